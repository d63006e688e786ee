#pragma once

#include "ui/common/Schermata.h"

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

signals:
    // Closed to return to the start screen.
    void chiusa();
    // Closed to open the chosen dictionary: its full path and display name.
    void dizionarioScelto(const QString &percorso, const QString &nome);
    void guidaRichiesta();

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
    // The close intent, mirrored in lblMemory: "avvio" or "password".
    void ImpostaIntento(const QString &valore);

    std::unique_ptr<Ui::TfrmApriArchivio> ui;
    QString intento;
};
