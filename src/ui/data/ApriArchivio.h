#pragma once

#include "core/data/Dizionario.h"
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
    // Closed to open the chosen dictionary (a file's full path, or a server's dictionary) with
    // its display name.
    void dizionarioScelto(const TDizionario &dizionario, const QString &nome);
    void guidaRichiesta();
    // F1 in a dialog of the server area: the help on team dictionaries, over the dialog.
    void guidaServerRichiesta(QWidget *sopra);

protected:
    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private slots:
    void btnApriClick();
    void btnEliminaClick();
    void btnAnnullaClick();
    void imgGuidaClick();
    void btnCaricaClick();
    void btnScaricaClick();
    void btnNuovaConnessioneClick();
    void btnModificaConnessioneClick();
    void cboConnessioneChange();

private:
    void CostruisciElenco();
    // The selected item's text; empty when nothing is selected.
    QString Selezionato() const;
    // A1/E1 on an empty list, A2/E2 with nothing selected.
    bool Scelta(const QString &elencoVuoto, const QString &nessunaScelta);
    // The close intent, mirrored in lblMemory: "avvio" or "password".
    void ImpostaIntento(const QString &valore);
    // The connections of the settings file, the one chosen before kept chosen.
    void CostruisciConnessioni();
    // The chosen connection's dictionaries, asked of its server; empty on failure, told.
    void CostruisciElencoServer();
    QString ConnessioneScelta() const;
    // The selected server dictionary; empty when none.
    QString SelezionatoServer() const;
    // Edits the connection (a new one when empty), then lists its dictionaries.
    void ModificaConnessione(const QString &nome);
    void SelezionaVoce(class QListWidget *elenco, const QString &voce);

    std::unique_ptr<Ui::TfrmApriArchivio> ui;
    QString intento;
    // The server name of the dictionary to open; empty for a file.
    QString sceltoSulServer;
    // The connection last chosen, chosen again when the screen comes back.
    QString ultimaConnessione;
};
