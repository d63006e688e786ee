#pragma once

#include "common/Schermata.h"

#include <memory>

namespace Ui {
class TfrmApriArchivio;
}

class TfrmApriArchivio : public TSchermataMassimizzata
{
    Q_OBJECT

public:
    explicit TfrmApriArchivio(QWidget *parent = nullptr);
    ~TfrmApriArchivio() override;

protected:
    void FormShow() override;
    void FormClose() override;

private slots:
    void btnApriClick();
    void btnEliminaClick();
    void btnAnnullaClick();
    void imgGuidaClick();

private:
    void CostruisciElenco();
    // The selected item's text; empty when nothing is selected.
    QString Selezionato() const;
    // A1/E1 on an empty list, A2/E2 with nothing selected.
    bool Scelta(const QString &elencoVuoto, const QString &nessunaScelta);

    std::unique_ptr<Ui::TfrmApriArchivio> ui;
};

extern TfrmApriArchivio *frmApriArchivio;
