#pragma once

#include "core/data/Scheda.h"
#include "ui/common/Schermata.h"

#include <memory>

namespace Ui {
class TfrmSegnalati;
}
class TGestoreRisultati;

class TfrmSegnalati : public TDialogoFisso
{
    Q_OBJECT

public:
    // Lists the entries to complete of the dictionary at percorso.
    explicit TfrmSegnalati(QWidget *parent = nullptr, const QString &percorso = QString());
    ~TfrmSegnalati() override;

signals:
    void schedaScelta(const TScheda &scheda, qint64 posizione);

protected:
    void FormShow() override;
    void FormClose() override;

private:
    // The list chosen in cboElenco: the entries not completed, or those lacking an equivalent
    // in a language.
    void Elenca();

    std::unique_ptr<Ui::TfrmSegnalati> ui;
    TGestoreRisultati *risultati;
};
