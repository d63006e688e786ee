#pragma once

#include "core/data/Scheda.h"
#include "ui/common/Schermata.h"

#include <memory>

namespace Ui {
class TfrmTrovaLemma;
}
class TGestoreRisultati;

class TfrmTrovaLemma : public TDialogoFisso
{
    Q_OBJECT

public:
    // Searches the dictionary at percorso.
    explicit TfrmTrovaLemma(QWidget *parent = nullptr, const QString &percorso = QString());
    ~TfrmTrovaLemma() override;

    // "dizionario" hands a chosen entry back to the editor, mirrored in lblMemory.
    void ImpostaChiamante(const QString &chiamante);

signals:
    // A recalled entry, for the caller "dizionario" only.
    void schedaScelta(const TScheda &scheda, qint64 posizione);

protected:
    void FormShow() override;
    void FormClose() override;

private slots:
    void btnCercaMouseDown();
    void btnCercaClick();

private:
    std::unique_ptr<Ui::TfrmTrovaLemma> ui;
    TGestoreRisultati *risultati;
    QString chiamante;
};
