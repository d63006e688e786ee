/*
 * The screen for opening a dictionary. It lists the dictionary files in the program folder and,
 * for the chosen server connection, the dictionaries on that server. From here the user opens,
 * deletes, uploads or downloads a dictionary, or adds and edits connections. A choice is carried
 * to closing time in shared state: ImpostaIntento records the intent, lblFile and sceltoSulServer
 * record what was chosen, and close() then leads to FormClose. FormClose reads that state to emit
 * either chiusa or dizionarioScelto, so every path that closes with a choice must set the intent
 * first. ultimaConnessione carries the chosen connection from one showing of the screen to the
 * next.
 */
#include "ui/data/ApriArchivio.h"

#include "ui_ApriArchivio.h"

#include "core/common/Formati.h"
#include "core/common/Messaggi.h"
#include "core/common/Programma.h"
#include "core/common/Testo.h"
#include "core/data/Catalogo.h"
#include "core/data/Connessioni.h"
#include "core/data/Deposito.h"
#include "core/data/Dizionario.h"
#include "core/data/Trasferimento.h"
#include "ui/common/Attesa.h"
#include "ui/common/Progresso.h"
#include "ui/data/Connessione.h"

#include <QFile>
#include <QKeyEvent>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <system_error>

namespace {
// The two close intents that FormClose tells apart; their texts stand as they are and also appear
// in lblMemory.
const QString intentoAvvio = QStringLiteral("avvio");
const QString intentoApri = QStringLiteral("password");
// Shared by Apri and Elimina as the warning Scelta gives when both lists are empty.
const QString elencoVuoto = QStringLiteral("Attenzione: l'elenco non contiene nessun dizionario.");

// Warnings and notices here use the OkAnnulla buttons, but their answer is never read.
void Avverti(const QString &testo)
{
    Messaggio(testo, TipoMessaggio::Avvertimento, PulsantiMessaggio::OkAnnulla);
}

void Informa(const QString &testo)
{
    Messaggio(testo, TipoMessaggio::Informazione, PulsantiMessaggio::OkAnnulla);
}

// Puts the file in the other's place in one step, as the file system renames.
bool Sostituisci(const QString &nuovo, const QString &vecchio)
{
    // This overload of rename reports failure through the error_code instead of throwing, so a
    // failed replacement becomes a false return.
    std::error_code errore;
    // Both names go through QFile::encodeName, so the rename reaches the same files that
    // QFile::exists and QFile::remove see under those names.
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(nuovo).toStdString()),
                            std::filesystem::path(QFile::encodeName(vecchio).toStdString()),
                            errore);
    return !errore;
}

// A transfer behind the progress window; a store's failure it lets through is told in the
// server's words, or with fisso for the file.
Trasferimento::TEsitoTrasferimento
Trasferisci(QWidget *finestra, const QString &attesa, const QString &fisso,
            const std::function<Trasferimento::TEsitoTrasferimento(const TAvanzamento &)> &fai)
{
    // The progress window lives for the whole transfer; its Avanzamento is what fai receives to
    // report progress and to be cancelled.
    TProgresso progresso(finestra, attesa);
    // Only ErroreArchivio is caught here; any other exception passes on to the caller.
    try {
        return fai(progresso.Avanzamento());
    } catch (const ErroreArchivio &errore) {
        // A thrown store failure becomes an ordinary Errore result, so callers handle it in the
        // same switch as every other outcome.
        return {Trasferimento::Esito::Errore, TestoErrore(errore, fisso)};
    }
}

// One dictionary gets the singular sentence; any other count, for example 3, gives "ci sono 3
// dizionari", and 0 also takes the plural form.
QString TestoServer(qsizetype quanti)
{
    return quanti == 1 ? QStringLiteral("Sul server c'\u00E8 1 dizionario.")
                       : QStringLiteral("Sul server ci sono %1 dizionari.").arg(quanti);
}
} // namespace

TfrmApriArchivio::TfrmApriArchivio(QWidget *parent)
    : TSchermataMassimizzata(parent), ui(new Ui::TfrmApriArchivio)
{
    ui->setupUi(this);
    Formati::ImpostaFormatiProcesso();
    // The screen starts in the start intent, so closing it before any choice emits chiusa.
    ImpostaIntento(intentoAvvio);
    // Single selection lets Selezionato and SelezionatoServer take the first selected row as the
    // only one; no editing keeps the row texts as the names they were built from.
    ui->lstFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->lstFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(ui->btnApri, &TImmagine::clic, this, &TfrmApriArchivio::btnApriClick);
    connect(ui->btnElimina, &TImmagine::clic, this, &TfrmApriArchivio::btnEliminaClick);
    connect(ui->btnAnnulla, &TImmagine::clic, this, &TfrmApriArchivio::btnAnnullaClick);
    connect(ui->imgGuida, &TImmagine::clic, this, &TfrmApriArchivio::imgGuidaClick);

    ui->lstServer->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->lstServer->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One choice on the screen: a row chosen in one list unchooses the other's.
    connect(ui->lstFiles, &QListWidget::itemSelectionChanged, this, [this] {
        // Only a selection that is made clears the other list; clearing the other list empties its
        // selection, so its own handler returns without bouncing back.
        if (!ui->lstFiles->selectedItems().isEmpty())
            ui->lstServer->clearSelection();
    });
    connect(ui->lstServer, &QListWidget::itemSelectionChanged, this, [this] {
        if (!ui->lstServer->selectedItems().isEmpty())
            ui->lstFiles->clearSelection();
    });
    // Enter on either list opens its chosen dictionary.
    ui->lstFiles->installEventFilter(this);
    // Filtering the lists' own key events lets Enter open a dictionary before the list handles the
    // key itself.
    ui->lstServer->installEventFilter(this);
    // activated fires on every user pick, even of the entry already shown, so picking the same
    // connection again asks its server once more.
    connect(ui->cboConnessione, &QComboBox::activated, this,
            &TfrmApriArchivio::cboConnessioneChange);
    connect(ui->btnCarica, &QPushButton::clicked, this, &TfrmApriArchivio::btnCaricaClick);
    connect(ui->btnScarica, &QPushButton::clicked, this, &TfrmApriArchivio::btnScaricaClick);
    connect(ui->btnNuovaConnessione, &QPushButton::clicked, this,
            &TfrmApriArchivio::btnNuovaConnessioneClick);
    connect(ui->btnModificaConnessione, &QPushButton::clicked, this,
            &TfrmApriArchivio::btnModificaConnessioneClick);
}

bool TfrmApriArchivio::eventFilter(QObject *oggetto, QEvent *evento)
{
    // Return and keypad Enter both open the chosen dictionary and the event is consumed; every
    // other key and object goes to the base filter.
    if ((oggetto == ui->lstFiles || oggetto == ui->lstServer) &&
        evento->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent *>(evento)->key();
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
            // btnApriClick decides which list the choice comes from: a server selection takes
            // precedence over a file one.
            btnApriClick();
            return true;
        }
    }
    return TSchermataMassimizzata::eventFilter(oggetto, evento);
}

TfrmApriArchivio::~TfrmApriArchivio() = default;

// lblMemory shows the intent text on screen alongside the stored value.
void TfrmApriArchivio::ImpostaIntento(const QString &valore)
{
    intento = valore;
    ui->lblMemory->setText(valore);
}

// Each showing resets the intent and the server choice, so nothing chosen on an earlier visit
// carries over.
void TfrmApriArchivio::FormShow()
{
    ImpostaIntento(intentoAvvio);
    ui->lblFile->clear();
    sceltoSulServer.clear();
    CostruisciElenco();
    // CostruisciConnessioni makes ultimaConnessione current again, so ConnessioneScelta below
    // returns the connection used last time, when it still exists.
    CostruisciConnessioni();
    ui->lstFiles->setFocus();
    // Only a configured server is asked, and once the screen is drawn: a slow server or a
    // password to type comes over the screen, not before it.
    ui->lstServer->clear();
    if (!ConnessioneScelta().isEmpty())
        QTimer::singleShot(0, this, [this] {
            // If the screen is closed before the deferred call runs, the server is not contacted.
            if (isVisible())
                CostruisciElencoServer();
        });
}

void TfrmApriArchivio::CostruisciConnessioni()
{
    // The combo is rebuilt from Connessioni::Elenco, which gives the connections to offer.
    ui->cboConnessione->clear();
    for (const Connessioni::TConnessione &connessione : Connessioni::Elenco())
        ui->cboConnessione->addItem(connessione.nome);
    // With no connection, both the combo and the edit button are disabled, since there is nothing
    // to pick or edit.
    const bool presenti = ui->cboConnessione->count() > 0;
    ui->cboConnessione->setEnabled(presenti);
    ui->btnModificaConnessione->setEnabled(presenti);
    // When the last connection is missing from the list, the combo keeps the first entry, which
    // addItem made current.
    if (const int indice = ui->cboConnessione->findText(ultimaConnessione); indice >= 0)
        ui->cboConnessione->setCurrentIndex(indice);
    // Any server list belonged to the previous set of connections, so it is cleared until a server
    // is asked again.
    ui->lstServer->clear();
    ui->lblStatoServer->setText(presenti ? QString()
                                         : QStringLiteral("Nessun server: premere Nuova per "
                                                          "aggiungerne uno."));
}

QString TfrmApriArchivio::ConnessioneScelta() const
{
    return ui->cboConnessione->currentText();
}

void TfrmApriArchivio::CostruisciElencoServer()
{
    // The list is emptied first, so on failure or with no connection the screen shows no stale
    // server rows.
    ui->lstServer->clear();
    const QString connessione = ConnessioneScelta();
    if (connessione.isEmpty())
        return;
    // The connection is remembered as soon as it is asked, even if the server then fails, so the
    // next showing asks it again.
    ultimaConnessione = connessione;
    ui->lblStatoServer->setText(QStringLiteral("Collegamento al server in corso..."));
    QStringList nomi;
    Connessioni::TCifratura cifratura;
    try {
        // The dictionary list and the encryption state are read in the same InAttesa call;
        // cifratura is set through the reference capture.
        nomi = InAttesa(this, [&] {
            QStringList elenco = Connessioni::Dizionari(connessione);
            cifratura = Connessioni::Cifratura(connessione);
            return elenco;
        });
    } catch (const ErroreArchivio &errore) {
        ui->lblStatoServer->setText(QStringLiteral("Elenco del server non disponibile."));
        // A cancellation shows no error box; the status line alone reports that the list is
        // unavailable.
        if (errore.motivo != ErroreArchivio::Motivo::Annullato)
            Messaggio(TestoErrore(errore, QStringLiteral("Attenzione: non \u00E8 stato possibile "
                                                         "leggere l'elenco dei dizionari del "
                                                         "server.")),
                      TipoMessaggio::Errore, PulsantiMessaggio::OkAnnulla);
        return;
    }
    ui->lstServer->addItems(nomi);
    // As in CostruisciElenco, no row is left selected or current after filling.
    ui->lstServer->clearSelection();
    ui->lstServer->setCurrentIndex(QModelIndex());
    // Said every time: a connection that fell back to plain text is not the user's to guess.
    ui->lblStatoServer->setText(TestoServer(nomi.size()) + u'\n' +
                                Connessioni::TestoCifratura(cifratura));
}

void TfrmApriArchivio::cboConnessioneChange()
{
    CostruisciElencoServer();
}

QString TfrmApriArchivio::SelezionatoServer() const
{
    // Under single selection the first selected item is the only one.
    const auto scelti = ui->lstServer->selectedItems();
    return scelti.isEmpty() ? QString() : scelti.first()->text();
}

void TfrmApriArchivio::SelezionaVoce(QListWidget *elenco, const QString &voce)
{
    // Only an exact text match is taken; with no match the list is left as it is.
    const auto trovate = elenco->findItems(voce, Qt::MatchExactly);
    if (trovate.isEmpty())
        return;
    // In a single-selection list setCurrentItem also selects the row, and the selection handler
    // then clears the other list.
    elenco->setCurrentItem(trovate.first());
    elenco->scrollToItem(trovate.first());
}

void TfrmApriArchivio::btnNuovaConnessioneClick()
{
    ModificaConnessione(QString());
}

void TfrmApriArchivio::btnModificaConnessioneClick()
{
    ModificaConnessione(ConnessioneScelta());
}

void TfrmApriArchivio::ModificaConnessione(const QString &nome)
{
    // The dialog lives on the stack for the duration of exec, which keeps the &dialogo captured by
    // the lambda valid while the help signal can fire.
    TfrmConnessione dialogo(this, nome);
    connect(&dialogo, &TfrmConnessione::guidaRichiesta, this,
            [this, &dialogo] { emit guidaServerRichiesta(&dialogo); });
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // The saved name becomes the last connection, so CostruisciConnessioni below makes it current
    // before CostruisciElencoServer asks its server.
    ultimaConnessione = dialogo.NomeSalvato();
    // The server may be another now: what it lists is asked again.
    Connessioni::ChiudiTutte();
    CostruisciConnessioni();
    CostruisciElencoServer();
}

void TfrmApriArchivio::btnCaricaClick()
{
    // An upload starts from a local file, so the file list's selection is the one required.
    const QString voce = Selezionato();
    if (voce.isEmpty()) {
        Avverti(QStringLiteral("Attenzione: selezionare nell'elenco dei file il dizionario da "
                               "caricare sul server."));
        return;
    }
    const QString connessione = ConnessioneScelta();
    if (connessione.isEmpty()) {
        Avverti(QStringLiteral("Attenzione: per caricare un dizionario serve la connessione a "
                               "un server: premere Nuova per aggiungerla."));
        return;
    }
    // The file's display name becomes the dictionary's name on the server.
    const QString nome = Catalogo::NomeVisualizzato(voce);
    // The full path joins the program folder with the trimmed row text.
    const QString percorso = CartellaProgramma() + Testo::Rifila(voce);
    Trasferimento::TRapporto rapporto;
    const Trasferimento::TEsitoTrasferimento esito = Trasferisci(
        this, QStringLiteral("Caricamento del dizionario sul server in corso..."),
        QStringLiteral("Attenzione: non \u00E8 stato possibile leggere il dizionario."),
        [&](const TAvanzamento &avanzamento) {
            return Trasferimento::Carica(percorso, connessione, nome, rapporto, avanzamento);
        });
    const QString testo =
        Trasferimento::MessaggioCarica(esito, rapporto, true, percorso, connessione, nome);
    // Fatto reloads the server list and selects the uploaded name; FileAssente means the local
    // file is gone, so the file list is reloaded; GiaPresente only warns; the other outcomes fall
    // through to the error box.
    switch (esito.codice) {
    case Trasferimento::Esito::Fatto:
        Informa(testo);
        CostruisciElencoServer();
        SelezionaVoce(ui->lstServer, nome);
        return;
    case Trasferimento::Esito::Annullato:
        return;
    case Trasferimento::Esito::FileAssente:
        Avverti(testo);
        CostruisciElenco();
        return;
    case Trasferimento::Esito::GiaPresente:
        Avverti(testo);
        return;
    case Trasferimento::Esito::DizionarioAssente:
    case Trasferimento::Esito::Errore:
        break;
    }
    Messaggio(testo, TipoMessaggio::Errore, PulsantiMessaggio::OkAnnulla);
}

void TfrmApriArchivio::btnScaricaClick()
{
    const QString nome = SelezionatoServer();
    if (nome.isEmpty()) {
        Avverti(QStringLiteral("Attenzione: selezionare nell'elenco del server il dizionario da "
                               "scaricare."));
        return;
    }
    // The server's names come from other workstations: one must still make a file name here.
    if (!Catalogo::NomeAmmesso(nome)) {
        Avverti(QStringLiteral("Attenzione: il nome del dizionario contiene caratteri che un "
                               "nome di file non ammette: non pu\u00F2 essere scaricato."));
        return;
    }
    const QString connessione = ConnessioneScelta();
    // For example, "Clienti" becomes "Clienti.diz" in the program folder.
    const QString file = nome + QStringLiteral(".diz");
    const QString percorso = CartellaProgramma() + file;
    // Whether the file already exists decides both the confirmation and where the download is
    // written.
    const bool presente = QFile::exists(percorso);
    if (presente &&
        Messaggio(QStringLiteral("Nella cartella del programma c'\u00E8 gi\u00E0 il dizionario "
                                 "\u00AB%1\u00BB.\r\n\r\nSi vuole sostituirlo con quello del "
                                 "server? Il file di adesso andr\u00E0 perso.")
                      .arg(nome),
                  TipoMessaggio::Conferma, PulsantiMessaggio::SiNo) != RispostaMessaggio::Si)
        return;
    // The download never takes a dictionary's place by itself: once the user has chosen to
    // replace one, it is written beside it, then put in its place in one step.
    const QString scaricato = CartellaProgramma() + u'.' + file + QStringLiteral(".scaricato");
    // A leftover temporary file, for example ".Clienti.diz.scaricato", is removed before the
    // download writes that name again.
    QFile::remove(scaricato);
    Trasferimento::TRapporto rapporto;
    const Trasferimento::TEsitoTrasferimento esito = Trasferisci(
        this, QStringLiteral("Scaricamento del dizionario dal server in corso..."),
        QStringLiteral("Attenzione: non \u00E8 stato possibile scrivere il file del dizionario."),
        [&](const TAvanzamento &avanzamento) -> Trasferimento::TEsitoTrasferimento {
            // With no existing file, the download goes straight to its final path; otherwise it
            // goes to the temporary name.
            const auto esito = Trasferimento::Scarica(
                connessione, nome, presente ? scaricato : percorso, rapporto, avanzamento);
            // The replacement happens only after a complete download; if the rename fails, the
            // temporary file is deleted and the old dictionary stays unchanged.
            if (esito == Trasferimento::Esito::Fatto && presente &&
                !Sostituisci(scaricato, percorso)) {
                QFile::remove(scaricato);
                return {Trasferimento::Esito::Errore,
                        QStringLiteral("Attenzione: non \u00E8 stato possibile sostituire il "
                                       "file del dizionario, che \u00E8 rimasto com'era.")};
            }
            return esito;
        });
    const QString testo =
        Trasferimento::MessaggioScarica(esito, rapporto, true, connessione, nome, percorso);
    // Fatto reloads the file list and selects the new file; DizionarioAssente means the dictionary
    // is no longer on the server, so the server list is reloaded; everything else is an error.
    switch (esito.codice) {
    case Trasferimento::Esito::Fatto:
        Informa(testo);
        CostruisciElenco();
        SelezionaVoce(ui->lstFiles, file);
        return;
    case Trasferimento::Esito::Annullato:
        return;
    case Trasferimento::Esito::DizionarioAssente:
        Avverti(testo);
        CostruisciElencoServer();
        return;
    case Trasferimento::Esito::FileAssente:
    case Trasferimento::Esito::GiaPresente:
    case Trasferimento::Esito::Errore:
        break;
    }
    Messaggio(testo, TipoMessaggio::Errore, PulsantiMessaggio::OkAnnulla);
}

void TfrmApriArchivio::CostruisciElenco()
{
    ui->lstFiles->clear();
    // The rows are whatever Catalogo::ElencoDizionari returns for the program folder; the count
    // label is based on the rows actually added.
    const QStringList nomi = Catalogo::ElencoDizionari(CartellaProgramma());
    ui->lstFiles->addItems(nomi);
    ui->lblCreati->setText(Catalogo::TestoConteggio(ui->lstFiles->count()));
    ui->lstFiles->clearSelection();
    // Set through the view, so the focus that comes with the window makes no row current
    // either: a current row would be drawn as if chosen.
    ui->lstFiles->setCurrentIndex(QModelIndex());
}

QString TfrmApriArchivio::Selezionato() const
{
    const auto scelti = ui->lstFiles->selectedItems();
    return scelti.isEmpty() ? QString() : scelti.first()->text();
}

bool TfrmApriArchivio::Scelta(const QString &vuoto, const QString &nessunaScelta)
{
    // The empty warning is given only when both lists are empty; callers deal with a server
    // selection first, so only the file list's selection is checked here.
    if (ui->lstFiles->count() == 0 && ui->lstServer->count() == 0) {
        Avverti(vuoto);
        return false;
    }
    if (ui->lstFiles->selectedItems().isEmpty()) {
        Avverti(nessunaScelta);
        return false;
    }
    return true;
}

void TfrmApriArchivio::btnApriClick()
{
    // A server selection wins, and the dictionary's name is stored for FormClose to open.
    if (const QString nome = SelezionatoServer(); !nome.isEmpty()) {
        sceltoSulServer = TDizionario::DelServer(ConnessioneScelta(), nome).Nome();
        ui->lblFile->setText(sceltoSulServer);
        // The intent must be set before close(), because FormClose reads it to decide what to
        // emit.
        ImpostaIntento(intentoApri);
        close();
        return;
    }
    // Clearing the server choice sends FormClose down the file branch.
    sceltoSulServer.clear();
    if (!Scelta(elencoVuoto, QStringLiteral("Attenzione: selezionare il dizionario dall'elenco "
                                            "prima di premere il pulsante Apri archivio.")))
        return;
    ui->lblFile->setText(CartellaProgramma() + Testo::Rifila(Selezionato()));
    ImpostaIntento(intentoApri);
    close();
}

void TfrmApriArchivio::FormClose()
{
    // Exactly one branch emits; the intent and sceltoSulServer set before close() decide which
    // one.
    if (intento == intentoAvvio) {
        emit chiusa();
    } else if (intento == intentoApri && !sceltoSulServer.isEmpty()) {
        ui->lblFile->setText(sceltoSulServer);
        // A server dictionary is rebuilt here from the name stored at choice time.
        const TDizionario scelto(sceltoSulServer);
        emit dizionarioScelto(scelto, scelto.Visualizzato());
    } else if (intento == intentoApri) {
        // The file branch reads the selection again, which is still in place when the screen
        // closes.
        const QString voce = Selezionato();
        const QString percorso = CartellaProgramma() + Testo::Rifila(voce);
        ui->lblFile->setText(percorso);
        emit dizionarioScelto(TDizionario(percorso), Catalogo::NomeVisualizzato(voce));
    }
}

void TfrmApriArchivio::btnEliminaClick()
{
    // Server dictionaries are refused here before any local check runs.
    if (!SelezionatoServer().isEmpty()) {
        Avverti(QStringLiteral("Attenzione: un dizionario condiviso sul server pu\u00F2 essere "
                               "eliminato soltanto da chi gestisce il server."));
        return;
    }
    if (!Scelta(elencoVuoto, QStringLiteral("Attenzione: selezionare dall'elenco il dizionario "
                                            "da eliminare prima di premere il pulsante del "
                                            "cestino.")))
        return;
    const auto risposta = Messaggio(
        QStringLiteral("Si sta per eliminare il dizionario selezionato. Si ricorda che il file "
                       "eliminato non potr\u00E0 essere recuperato.\r\n\r\nSi conferma "
                       "l'eliminazione dell'archivio?"),
        TipoMessaggio::Conferma, PulsantiMessaggio::SiNo);
    // Only an explicit No stops the deletion.
    if (risposta == RispostaMessaggio::No)
        return;
    const QString percorso = CartellaProgramma() + Testo::Rifila(Selezionato());
    ui->lblFile->setText(percorso);
    // The success message is shown only when Elimina reports success; a failure shows nothing.
    if (TDizionario(percorso).Elimina())
        Messaggio(QStringLiteral("Il dizionario \u00E8 stato eliminato con successo."),
                  TipoMessaggio::Informazione, PulsantiMessaggio::OkAnnulla);
    // The intent is reset and the list reloaded, so the deleted file is no longer offered and a
    // later close returns to the start screen.
    ImpostaIntento(intentoAvvio);
    ui->lblFile->clear();
    CostruisciElenco();
}

void TfrmApriArchivio::btnAnnullaClick()
{
    close();
}

void TfrmApriArchivio::imgGuidaClick()
{
    emit guidaRichiesta();
}
