/*
 * Drives the server-side screens of the dictionary program end to end with simulated clicks and
 * keys, then checks what they show and the messages they raise. initTestCase points the program at
 * a temporary folder, builds the screens and, when a test server is present, saves the connection
 * named by connessione. init restores a clean state before each test: it hides all windows,
 * deletes the .diz files and installs a fresh registratore that records messages and gives
 * scripted answers. SulServer uploads prepared entries under a unique name, and MostraApertura
 * brings up the open screen once its server listing has finished. Tests that switch to another
 * connection switch back to connessione before they end.
 */
#include "FileProva.h"
#include "Registratore.h"
#include "Schede.h"
#include "Schermate.h"
#include "Server.h"
#include "core/common/Programma.h"
#include "core/data/ArchivioServer.h"
#include "core/data/Connessioni.h"
#include "core/data/Deposito.h"
#include "core/data/Dizionario.h"
#include "core/data/Trasferimento.h"
#include "ui/access/PasswordServer.h"
#include "ui/common/EtichettaLink.h"
#include "ui/common/Immagine.h"
#include "ui/data/ApriArchivio.h"
#include "ui/editor/Dizionario.h"
#include "ui/search/TrovaLemma.h"
#include "ui/shell/Avvio.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Connection name that initTestCase saves the test server under, that SulServer uploads through
// and that tests switch back to after choosing another one.
const QString connessione = QStringLiteral("prova");

// Runs the checks on the modal dialog that the action opens, once it is there (the busy
// pointer may run the events before); the checks close it.
void SuModale(const std::function<void()> &azione, const std::function<void(QDialog *)> &controlli)
{
    // Set once the checks have run. The timer stops at the same moment, so the checks never run
    // twice, and the final QVERIFY fails if no modal dialog appeared while the action ran.
    bool visto = false;
    QTimer attesa;
    // The action may block while its dialog is open, so the checks are polled from a timer every
    // 10 ms rather than run after the action returns.
    attesa.setInterval(10);
    QObject::connect(&attesa, &QTimer::timeout, [&] {
        // Null until the dialog is shown. qobject_cast also skips modal widgets that are not
        // dialogs.
        auto *modale = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!modale || visto)
            return;
        visto = true;
        attesa.stop();
        controlli(modale);
    });
    // Started before the action so that it is already ticking when the action blocks.
    attesa.start();
    azione();
    // On failure QVERIFY returns only from this helper, so the caller carries on past it.
    QVERIFY(visto);
}

void Clic(QWidget *controllo)
{
    // With no position given, QTest clicks the centre of the widget.
    QTest::mouseClick(controllo, Qt::LeftButton);
}

void Seleziona(QListWidget *elenco, const QString &voce)
{
    // Exactly one row must match the text exactly; none or a duplicate fails here.
    const auto trovate = elenco->findItems(voce, Qt::MatchExactly);
    QCOMPARE(trovate.size(), 1);
    // Scrolled into view first so that the item's rectangle lies inside the viewport and the click
    // lands on it.
    elenco->scrollToItem(trovate.first());
    // Clicking the viewport at the item goes through the same selection handling as a user's
    // click.
    QTest::mouseClick(elenco->viewport(), Qt::LeftButton, {},
                      elenco->visualItemRect(trovate.first()).center());
    // value(0) yields null when nothing is selected, so the comparison fails instead of crashing.
    QCOMPARE(elenco->selectedItems().value(0), trovate.first());
}

QStringList Voci(QListWidget *elenco)
{
    // Texts of all rows in display order, so a whole list can be compared at once.
    QStringList voci;
    for (int i = 0; i < elenco->count(); ++i)
        voci << elenco->item(i)->text();
    return voci;
}

} // namespace

// The screens over dictionaries on a team's server: the open screen's server list, the
// connection and password dialogs, upload and download, the editor's notice and the search.
class TestSchermiServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void elencaEApreUnDizionarioDelServer();
    void connessioneNuovaCheNonRisponde();
    void caricaEScaricaGliStessiByte();
    void avvisoDelSalvataggioAltrui();
    void ricercaERichiamoDalServer();
    void passwordChiestaERifiutata();
    void passwordDigitataNelDialogo();
    void indirizzoNelDialogo();
    // QTest runs cifraturaDetta once for each row added here.
    void cifraturaDetta_data();
    void cifraturaDetta();

private:
    // Forwards the open screen and the control's name to C. T defaults to QWidget for controls
    // that are only clicked.
    template <class T = QWidget> T *Apri(const char *nome)
    {
        return C<T>(programma->frmApriArchivio, nome);
    }
    // The same as Apri, for the editor screen.
    template <class T = QWidget> T *Editor(const char *nome)
    {
        return C<T>(programma->frmDizionario, nome);
    }
    // A server dictionary of these entries, under a name no other test of the cluster uses.
    QString SulServer(const QString &base, const QList<QStringList> &schede);
    // The open screen, shown from the start screen, once it has asked the server.
    void MostraApertura();

    // cartella is the program folder, whose .diz files fill the open screen's file list. altrove
    // holds files written only to be uploaded, which is why they never show up in that list.
    QTemporaryDir cartella;
    QTemporaryDir altrove;
    // Appended to every server name so that runs sharing a server do not collide.
    QString suffisso;
    // Recreated for each test by init. Its avvisi, Testi() and Ultimo() show the messages raised
    // since it was made or last cleared.
    std::unique_ptr<TRegistratore> registratore;
};

void TestSchermiServer::initTestCase()
{
    // Both temporary folders must exist before the program is pointed at one.
    QVERIFY(cartella.isValid() && altrove.isValid());
    ImpostaCartellaProgramma(cartella.path());
    ImpostaGestoreTermina([] {});
    CreaSchermate();
    // With pid 4321 and a clock of 98765 ms the suffix is " 4321-98765", so "Medicina" goes to the
    // server as "Medicina 4321-98765".
    suffisso = QStringLiteral(" %1-%2")
                   .arg(QCoreApplication::applicationPid())
                   .arg(QDateTime::currentMSecsSinceEpoch());
    // Saved only when a test server is present. Tests that use it begin with RICHIEDI_SERVER.
    if (ServerProva::Presente())
        QVERIFY(Connessioni::Salva(ServerProva::Connessione(connessione, "AUTORE")));
}

void TestSchermiServer::init()
{
    // A screen left open by the previous test, even one that failed, would break the visibility
    // checks.
    for (QWidget *w : QApplication::topLevelWidgets())
        w->hide();
    QDir dir(cartella.path());
    // Only this test's dictionaries stay in the file list. The count "Sono stati creati 1
    // dizionari" depends on this.
    for (const QString &f : dir.entryList({QStringLiteral("*.diz")}, QDir::Files))
        dir.remove(f);
    // The old registrar is destroyed before the new one is built, so two never exist at once.
    registratore.reset();
    registratore = std::make_unique<TRegistratore>();
    // passwordChiestaERifiutata installs a callback that captures one of its locals by reference,
    // so no callback may outlive the test that set it.
    Connessioni::ImpostaRichiestaPassword(nullptr);
}

QString TestSchermiServer::SulServer(const QString &base, const QList<QStringList> &schede)
{
    // Each test's base name plus the run's suffix, so names differ across tests of the cluster and
    // across runs.
    const QString nome = base + suffisso;
    const QString file = altrove.filePath(nome + QStringLiteral(".diz"));
    ScriviSchede(file, schede);
    Trasferimento::TRapporto rapporto;
    // On failure the detail is logged and an empty name is returned, which callers reject with
    // QVERIFY(!nome.isEmpty()).
    const auto esito = Trasferimento::Carica(file, connessione, nome, rapporto);
    if (esito != Trasferimento::Esito::Fatto)
        qWarning() << esito.dettaglio;
    return esito == Trasferimento::Esito::Fatto ? nome : QString();
}

void TestSchermiServer::MostraApertura()
{
    // Shown and then clicked as a user would, so the open screen starts from the start screen's
    // own code path.
    programma->frmAvvio->show();
    Clic(C(programma->frmAvvio, "btnApri"));
    QVERIFY(programma->frmApriArchivio->isVisible());
    // The list is asked of the server once the screen is drawn.
    QTRY_VERIFY(!Apri<QLabel>("lblStatoServer")->text().startsWith("Collegamento"));
    // One more pass so that events queued together with the status change are handled before the
    // caller checks the lists.
    QCoreApplication::processEvents();
}

void TestSchermiServer::elencaEApreUnDizionarioDelServer()
{
    RICHIEDI_SERVER();
    const QString nome = SulServer("Medicina", {{"Rotula", "Anatomia", "", "", "Osso", "Osso"},
                                                {"Femore", "Anatomia", "", "", "Osso", "Coscia"}});
    QVERIFY(!nome.isEmpty());
    // The local file shows that file and server dictionaries are listed apart.
    ScriviSchede(cartella.filePath("Locale.diz"), {{"Locale", "", "", "", "", "Sul disco"}});

    MostraApertura();
    // Listing a reachable server raises no message.
    QCOMPARE(registratore->Testi(), QStringList());
    QCOMPARE(Apri<QComboBox>("cboConnessione")->currentText(), connessione);
    auto *file = Apri<QListWidget>("lstFiles");
    auto *server = Apri<QListWidget>("lstServer");
    // The file list keeps listing files only.
    QCOMPARE(Voci(file), QStringList{"Locale.diz"});
    // Only Locale.diz counts, because the uploaded file was written in altrove.
    QCOMPARE(Apri<QLabel>("lblCreati")->text(), QStringLiteral("Sono stati creati 1 dizionari."));
    QVERIFY(Voci(server).contains(nome));
    QVERIFY(!Voci(server).contains("Locale"));

    // One choice on the screen: choosing in one list unchooses the other.
    Seleziona(file, "Locale.diz");
    // Selecting in the server list must clear the file list's selection, so only one choice
    // remains.
    Seleziona(server, nome);
    QVERIFY(file->selectedItems().isEmpty());

    // Enter opens the chosen server dictionary in the editor.
    QTest::keyClick(server, Qt::Key_Return);
    QVERIFY(programma->frmDizionario->isVisible() && !programma->frmApriArchivio->isVisible());
    // A server dictionary is named together with its connection, here "<name> (prova)".
    QCOMPARE(Editor<QLabel>("lblNome")->text(), nome + " (" + connessione + ")");
    QCOMPARE(Editor<QLabel>("lblFile")->text(), TDizionario::DelServer(connessione, nome).Nome());
    Clic(Editor("cmdUltimo"));
    QCOMPARE(Editor<QLineEdit>("txtParola")->text(), QStringLiteral("Femore"));
    // The two entries were uploaded as Rotula then Femore, so the last one is at position 2 and
    // positions count from 1.
    QCOMPARE(Editor<QLabel>("lblPosizione")->text(), QStringLiteral("2"));
    QCOMPARE(registratore->Testi(), QStringList());
    Clic(Editor("cmdEsci"));
    QVERIFY(programma->frmAvvio->isVisible());

    // Back on the open screen, a file is opened as always.
    Clic(C(programma->frmAvvio, "btnApri"));
    Seleziona(file, "Locale.diz");
    Clic(Apri("btnApri"));
    QCOMPARE(Editor<QLabel>("lblFile")->text(), cartella.filePath("Locale.diz"));
    QCOMPARE(Editor<QLabel>("lblNome")->text(), QStringLiteral("Locale"));
}

void TestSchermiServer::connessioneNuovaCheNonRisponde()
{
    // A folder of its own: the connection that fails must not be the other tests' choice.
    QTemporaryDir proprio;
    // The scope guard restores cartella on exit, including when a failed check returns early.
    ImpostaCartellaProgramma(proprio.path());
    const auto ripristina = qScopeGuard([this] { ImpostaCartellaProgramma(cartella.path()); });
    ScriviSchede(proprio.filePath("Locale.diz"), {{"Locale", "", "", "", "", "Sul disco"}});

    MostraApertura();
    // Nothing configured: nothing asked, and the way to add one is said.
    QCOMPARE(registratore->Testi(), QStringList());
    // With no connection saved, neither choosing nor editing one is possible.
    QVERIFY(!Apri<QComboBox>("cboConnessione")->isEnabled());
    QVERIFY(!Apri<QPushButton>("btnModificaConnessione")->isEnabled());
    QCOMPARE(Apri<QListWidget>("lstServer")->count(), 0);

    // A port where nothing listens.
    SuModale([&] { Clic(Apri("btnNuovaConnessione")); },
             [&](QDialog *dialogo) {
                 QCOMPARE(dialogo->objectName(), QStringLiteral("TfrmConnessione"));
                 // Passwords are not typed here. The dialog points to ~/.pgpass and none of its
                 // fields is masked.
                 QVERIFY(C<QLabel>(dialogo, "lblPassword")->text().contains("~/.pgpass"));
                 for (const QLineEdit *campo : dialogo->findChildren<QLineEdit *>())
                     QVERIFY(campo->echoMode() == QLineEdit::Normal); // no password field
                 // Saving with fields missing says which, and stays.
                 QTest::keyClicks(C(dialogo, "txtNome"), "Ufficio");
                 Clic(C(dialogo, "cmdSalva"));
                 QCOMPARE(registratore->Ultimo(),
                          QStringLiteral("Attenzione: indicare il nome o l'indirizzo del server."));
                 QVERIFY(dialogo->isVisible());
                 QTest::keyClicks(C(dialogo, "txtHost"), "127.0.0.1");
                 // Port 1 on the local host, where nothing listens.
                 C<QSpinBox>(dialogo, "spnPorta")->setValue(1);
                 QTest::keyClicks(C(dialogo, "txtDatabase"), "glossari");
                 QTest::keyClicks(C(dialogo, "txtUtente"), "mario");
                 auto *tls = C<QComboBox>(dialogo, "cboTls");
                 tls->setCurrentIndex(tls->findData(QStringLiteral("require")));
                 // Cleared so that only the messages from the listing after saving are counted
                 // below.
                 registratore->avvisi.clear();
                 Clic(C(dialogo, "cmdSalva"));
             });
    // Saved as a section of the settings file.
    const auto salvata = Connessioni::Trova("Ufficio");
    QVERIFY(salvata.has_value());
    QCOMPARE(salvata->host, QStringLiteral("127.0.0.1"));
    QCOMPARE(salvata->porta, 1);
    QCOMPARE(salvata->database, QStringLiteral("glossari"));
    QCOMPARE(salvata->utente, QStringLiteral("mario"));
    QCOMPARE(salvata->tls, QStringLiteral("require"));
    // The settings file gains an [Ufficio] section and holds no password key.
    QVERIFY(Leggi(Connessioni::PercorsoImpostazioni()).contains("[Ufficio]"));
    QVERIFY(!Leggi(Connessioni::PercorsoImpostazioni()).contains("password"));

    // Listing it fails with the server's message; the list stays empty.
    QCOMPARE(Apri<QComboBox>("cboConnessione")->currentText(), QStringLiteral("Ufficio"));
    // The failed listing gives a single error, not one per attempt.
    QCOMPARE(registratore->avvisi.size(), 1);
    QVERIFY2(registratore->Ultimo().startsWith("Attenzione: non \u00E8 possibile raggiungere il "
                                               "server del dizionario"),
             qPrintable(registratore->Ultimo()));
    QCOMPARE(registratore->avvisi[0].tipo, TipoMessaggio::Errore);
    QCOMPARE(Apri<QListWidget>("lstServer")->count(), 0);

    // The edit dialog shows the section as saved and keeps its name.
    SuModale([&] { Clic(Apri("btnModificaConnessione")); },
             [&](QDialog *dialogo) {
                 QCOMPARE(C<QLineEdit>(dialogo, "txtNome")->text(), QStringLiteral("Ufficio"));
                 // Read-only, so editing cannot rename the section.
                 QVERIFY(C<QLineEdit>(dialogo, "txtNome")->isReadOnly());
                 QCOMPARE(C<QLineEdit>(dialogo, "txtUtente")->text(), QStringLiteral("mario"));
                 QCOMPARE(C<QComboBox>(dialogo, "cboTls")->currentData().toString(),
                          QStringLiteral("require"));
                 // F1 shows the help on shared dictionaries over the dialog.
                 QString titolo;
                 // F1 opens a second modal dialog over this one. The timer waits until the active
                 // modal is something other than dialogo, reads its title and closes it.
                 QTimer guida;
                 guida.setInterval(10);
                 QObject::connect(&guida, &QTimer::timeout, [&] {
                     auto *sopra = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                     if (!sopra || sopra == dialogo)
                         return;
                     guida.stop();
                     titolo = C<QLabel>(sopra, "lblTitolo")->text();
                     sopra->close();
                 });
                 guida.start();
                 dialogo->activateWindow();
                 // The dialog is activated and awaited first, so the F1 press is handled as it
                 // would be in the active window.
                 QVERIFY(QTest::qWaitForWindowActive(dialogo));
                 QTest::keyClick(C(dialogo, "txtUtente"), Qt::Key_F1);
                 // If the help never appeared, titolo stays empty and the next comparison fails.
                 guida.stop();
                 QCOMPARE(titolo, QStringLiteral("Dizionari condivisi su un server"));
                 Clic(C(dialogo, "cmdAnnulla"));
             });

    // The screen is still usable: a file opens.
    registratore->avvisi.clear();
    // After the failed connection the file list still works as before.
    Seleziona(Apri<QListWidget>("lstFiles"), "Locale.diz");
    Clic(Apri("btnApri"));
    QVERIFY(programma->frmDizionario->isVisible());
    QCOMPARE(Editor<QLabel>("lblFile")->text(), proprio.filePath("Locale.diz"));
    QCOMPARE(registratore->Testi(), QStringList());
    Clic(Editor("cmdEsci"));
}

void TestSchermiServer::caricaEScaricaGliStessiByte()
{
    RICHIEDI_SERVER();
    const QString nome = "Glossario" + suffisso;
    const QString percorso = cartella.filePath(nome + ".diz");
    // Entries with differing numbers of fields, so the byte comparison after the round trip covers
    // more than one layout.
    ScriviSchede(percorso, {{"Uno", "", "", "", "Primo", "Primo", "", "S\xEC"},
                            {"Due", "", "", "", "", "Secondo"},
                            {"Tre", "", "", "", "", "Terzo", "nota"}});
    // Snapshot taken before the upload, compared after the download.
    const QByteArray originale = Leggi(percorso);
    MostraApertura();
    registratore->avvisi.clear();

    Seleziona(Apri<QListWidget>("lstFiles"), nome + ".diz");
    Clic(Apri("btnCarica"));
    // The message counts 3 entries, the same as written.
    QCOMPARE(registratore->Testi(),
             QStringList{QStringLiteral("Il dizionario \u00AB%1\u00BB \u00E8 stato caricato sul "
                                        "server prova con 3 schede.")
                             .arg(nome)});
    auto *server = Apri<QListWidget>("lstServer");
    // After uploading, the server list selects the new dictionary.
    QCOMPARE(server->selectedItems().value(0)->text(), nome);

    // Once more: the server keeps the one it has.
    registratore->avvisi.clear();
    Seleziona(Apri<QListWidget>("lstFiles"), nome + ".diz");
    // A second upload under the same name is refused with one message, and the server copy is
    // kept.
    Clic(Apri("btnCarica"));
    QCOMPARE(registratore->avvisi.size(), 1);
    QVERIFY(registratore->Ultimo().contains("c'\u00E8 gi\u00E0 un dizionario"));

    // Down again, where the file was: the same bytes.
    QVERIFY(QFile::remove(percorso));
    registratore->avvisi.clear();
    Seleziona(server, nome);
    Clic(Apri("btnScarica"));
    QCOMPARE(registratore->Testi(),
             QStringList{QStringLiteral("Il dizionario \u00AB%1\u00BB \u00E8 stato scaricato "
                                        "nella cartella del programma con 3 schede.")
                             .arg(nome)});
    // The bytes are identical, so upload and download lose and change nothing.
    QCOMPARE(Leggi(percorso), originale);
    QCOMPARE(Apri<QListWidget>("lstFiles")->selectedItems().value(0)->text(), nome + ".diz");

    // Over an existing file only when the user says so.
    Scrivi(percorso, "altro");
    registratore->avvisi.clear();
    registratore->risposta = RispostaMessaggio::No;
    Seleziona(server, nome);
    Clic(Apri("btnScarica"));
    QCOMPARE(registratore->avvisi.size(), 1);
    // Answering No to the Yes/No question leaves the file untouched; Yes then restores the
    // original bytes.
    QCOMPARE(registratore->avvisi[0].pulsanti, PulsantiMessaggio::SiNo);
    QCOMPARE(Leggi(percorso), QByteArray("altro"));
    registratore->risposta = RispostaMessaggio::Si;
    Seleziona(server, nome);
    Clic(Apri("btnScarica"));
    QCOMPARE(Leggi(percorso), originale);
}

void TestSchermiServer::avvisoDelSalvataggioAltrui()
{
    RICHIEDI_SERVER();
    const QString nome = SulServer(
        "Avvisi", {{"Rotula", "", "", "", "", "Osso"}, {"Femore", "", "", "", "", "Coscia"}});
    QVERIFY(!nome.isEmpty());
    const auto server = TDizionario::DelServer(connessione, nome);
    // Opened straight into the editor, without going through the open screen.
    QVERIFY(programma->frmDizionario->ApriDizionario(server, server.Visualizzato()));
    programma->frmDizionario->show();
    auto *avviso = Editor("panAvviso");
    auto *note = Editor<QLineEdit>("txtNote");
    Clic(Editor("cmdPrimo"));
    QCOMPARE(Editor<QLineEdit>("txtParola")->text(), QStringLiteral("Rotula"));

    // This editor's own save tells nothing.
    QTest::keyClicks(note, "mia");
    Clic(Editor("cmdSalva"));
    QCOMPARE(registratore->Ultimo(), QStringLiteral("Le modifiche apportate alla scheda "
                                                    "corrente sono state salvate in archivio."));
    // The wait leaves time for any notice of this editor's own save to arrive; none must.
    QTest::qWait(1000);
    QVERIFY(!avviso->isVisible());

    // Another workstation's save of another entry tells nothing either; of this one, it does.
    TArchivioServer altra;
    // A second archive on the same dictionary plays the other workstation.
    altra.Apri(connessione, nome);
    TScheda scheda;
    // The editor shows entry 0, Rotula. Writing entry 1, Femore, is the "another entry" case,
    // which must raise no notice.
    altra.Posiziona(1);
    altra.Leggi(scheda);
    ScriviCampo(scheda.Note, QStringLiteral("altra"));
    altra.Posiziona(1);
    altra.Scrivi(scheda);
    // Entry 0 is the one shown, so this write must raise the notice.
    altra.Posiziona(0);
    altra.Leggi(scheda);
    ScriviCampo(scheda.Definizione, QStringLiteral("Osso del ginocchio"));
    altra.Posiziona(0);
    altra.Scrivi(scheda);
    altra.Chiudi();
    // The notice arrives asynchronously, so the check retries until it appears.
    QTRY_VERIFY(avviso->isVisible());
    QVERIFY(Editor<QLabel>("lblAvviso")
                ->text()
                .startsWith("Un'altra postazione ha salvato questa scheda"));

    // Typed text is never dropped unasked: Annulla keeps it, and the notice.
    registratore->avvisi.clear();
    QTest::keyClicks(note, " ancora");
    // The scripted answer to the question about saving the typed changes.
    registratore->risposte = {RispostaMessaggio::Annulla};
    Clic(Editor<TEtichettaLink>("cmdRileggi"));
    QCOMPARE(registratore->Testi(), QStringList{"Salvare le modifiche alla scheda?"});
    // Annulla keeps both the typed text and the notice.
    QCOMPARE(note->text(), QStringLiteral("mia ancora"));
    QVERIFY(avviso->isVisible());

    // Dropping it shows their version, and the notice goes.
    registratore->risposte = {RispostaMessaggio::No};
    Clic(Editor<TEtichettaLink>("cmdRileggi"));
    QCOMPARE(Editor<QLineEdit>("txtDefinizione")->text(), QStringLiteral("Osso del ginocchio"));
    // No drops " ancora" and rereads the entry. Its note is still "mia" from the earlier save,
    // because the other workstation wrote its note on entry 1.
    QCOMPARE(note->text(), QStringLiteral("mia"));
    QVERIFY(!avviso->isVisible());
    Clic(Editor("cmdEsci"));
}

void TestSchermiServer::ricercaERichiamoDalServer()
{
    RICHIEDI_SERVER();
    const QString nome = SulServer("Ricerca", {{"Rotula", "Anatomia", "", "", "", "Osso"},
                                               {"Bisturi", "Chirurgia", "", "", "", "Lama"},
                                               {"Femore", "Anatomia", "", "", "", "Coscia"}});
    QVERIFY(!nome.isEmpty());
    const auto server = TDizionario::DelServer(connessione, nome);
    programma->frmDizionario->ApriDizionario(server, server.Visualizzato());
    programma->frmDizionario->show();
    // The search window is given the editor's dictionary path and linked to the program before it
    // is shown.
    TfrmTrovaLemma trova(programma->frmDizionario, programma->frmDizionario->PercorsoDizionario());
    trova.ImpostaChiamante(QStringLiteral("dizionario"));
    programma->Collega(trova);
    trova.show();
    // Lowercase "femore" finds "Femore": one row must come back.
    QTest::keyClicks(C(&trova, "txtParola"), "femore");
    Clic(C(&trova, "btnCerca"));
    QCOMPARE(registratore->Testi(), QStringList());
    auto *elenco = C<QListView>(&trova, "lstRecords");
    QCOMPARE(elenco->model()->rowCount(), 1);
    const QPoint punto = elenco->visualRect(elenco->model()->index(0, 0)).center();
    QTest::mouseClick(elenco->viewport(), Qt::LeftButton, {}, punto);
    // The single click selects the row and the double-click recalls it into the editor.
    QTest::mouseDClick(elenco->viewport(), Qt::LeftButton, {}, punto);
    QVERIFY(!trova.isVisible());
    QCOMPARE(Editor<QLineEdit>("txtParola")->text(), QStringLiteral("Femore"));
    // Position 3 follows upload order (Rotula, Bisturi, Femore), not alphabetical order.
    QCOMPARE(Editor<QLabel>("lblPosizione")->text(), QStringLiteral("3"));
    Clic(Editor("cmdEsci"));
}

void TestSchermiServer::passwordChiestaERifiutata()
{
    RICHIEDI_SERVER();
    QVERIFY(Connessioni::Salva(ServerProva::Connessione("chiesto-errata", "CHIESTO")));
    QList<bool> richieste;
    Connessioni::ImpostaRichiestaPassword(
        [&](const Connessioni::TConnessione &c, bool rifiutata) -> std::optional<QString> {
            if (c.nome == "chiesto-errata")
                richieste << rifiutata;
            // The same wrong password however often it is asked, up to a point.
            return richieste.size() < 5 ? std::optional<QString>("sbagliata") : std::nullopt;
        });
    MostraApertura();
    registratore->avvisi.clear();
    auto *scelta = Apri<QComboBox>("cboConnessione");
    scelta->setCurrentIndex(scelta->findText("chiesto-errata"));
    // setCurrentIndex does not emit activated, so it is emitted by hand as a user's choice would.
    emit scelta->activated(scelta->currentIndex());
    QVERIFY(!richieste.isEmpty());
    // The first ask is not flagged as refused; every later one is.
    QCOMPARE(richieste.first(), false);
    QVERIFY(!richieste.mid(1).contains(false));
    QCOMPARE(registratore->avvisi.size(), 1);
    QVERIFY2(registratore->Ultimo().startsWith(
                 "Attenzione: il server ha rifiutato l'utente o la password."),
             qPrintable(registratore->Ultimo()));
    QCOMPARE(Apri<QListWidget>("lstServer")->count(), 0);
    // The next showing asks the test's own server again.
    scelta->setCurrentIndex(scelta->findText(connessione));
    emit scelta->activated(scelta->currentIndex());
}

void TestSchermiServer::passwordDigitataNelDialogo()
{
    RICHIEDI_SERVER();
    const Connessioni::TConnessione chiesto = ServerProva::Connessione("chiesto", "CHIESTO");
    QVERIFY(Connessioni::Salva(chiesto));
    // The program's own dialog, as installed at start-up.
    ImpostaRichiestaPasswordServer(nullptr);
    MostraApertura();
    registratore->avvisi.clear();
    auto *scelta = Apri<QComboBox>("cboConnessione");
    scelta->setCurrentIndex(scelta->findText("chiesto"));
    SuModale([&] { emit scelta->activated(scelta->currentIndex()); },
             [&](QDialog *dialogo) {
                 QCOMPARE(dialogo->objectName(), QStringLiteral("TfrmPasswordServer"));
                 // The tooltip reads user@host:port/database.
                 QCOMPARE(C<QLabel>(dialogo, "lblServer")->toolTip(),
                          QStringLiteral("%1@%2:%3/%4")
                              .arg(chiesto.utente, chiesto.host)
                              .arg(chiesto.porta)
                              .arg(chiesto.database));
                 auto *campo = C<QLineEdit>(dialogo, "txtPassword");
                 QCOMPARE(campo->echoMode(), QLineEdit::Password);
                 // OK stays disabled until something is typed.
                 QVERIFY(!C<QPushButton>(dialogo, "cmdOK")->isEnabled());
                 QTest::keyClicks(campo, ServerProva::PasswordChiesta());
                 // Return submits the typed password.
                 QTest::keyClick(campo, Qt::Key_Return);
             });
    QCOMPARE(registratore->Testi(), QStringList());
    // "Sul server " is 11 characters, which is why left(11) is taken.
    QCOMPARE(Apri<QLabel>("lblStatoServer")->text().left(11), QStringLiteral("Sul server "));
}

// Names that look like placeholders are shown as they are, the port in its place.
void TestSchermiServer::indirizzoNelDialogo()
{
    // This local hides the namespace's connessione. No server is needed: only the built dialog's
    // label is read.
    Connessioni::TConnessione connessione;
    connessione.nome = "ufficio";
    connessione.utente = "anna%1";
    connessione.host = "server%2";
    connessione.porta = 5433;
    connessione.database = "glossora";
    TfrmPasswordServer dialogo(nullptr, connessione, false);
    // The "%1" and "%2" inside the names stay literal, and 5433 appears only after the colon.
    QCOMPARE(C<QLabel>(&dialogo, "lblServer")->toolTip(),
             QStringLiteral("anna%1@server%2:5433/glossora"));
}

void TestSchermiServer::cifraturaDetta_data()
{
    QTest::addColumn<QString>("tls");
    QTest::addColumn<QString>("testo");
    // Each row pairs the connection's tls value with the expected start of the status label's
    // second line.
    QTest::newRow("plain text") << "disable"
                                << "Collegamento non cifrato.";
    // The expected text stops at "(TLSv" because the version comes from the server.
    QTest::newRow("encrypted") << "require"
                               << "Collegamento cifrato (TLSv";
}

// Beside what the server holds, the open screen says whether the connection is encrypted, as
// the server tells it.
void TestSchermiServer::cifraturaDetta()
{
    RICHIEDI_SERVER();
    QFETCH(QString, tls);
    QFETCH(QString, testo);
    Connessioni::TConnessione cifrata = ServerProva::Connessione("cifratura", "AUTORE");
    cifrata.tls = tls;
    // Both rows save the same "cifratura" connection with a different tls value.
    QVERIFY(Connessioni::Salva(cifrata));
    // As the connection's dialog does: the next listing connects anew, as now set.
    Connessioni::ChiudiTutte();
    // Switches back to the test server even when a check fails and returns early.
    const auto ripristina = qScopeGuard([this] {
        auto *scelta = Apri<QComboBox>("cboConnessione");
        scelta->setCurrentIndex(scelta->findText(connessione));
        emit scelta->activated(scelta->currentIndex());
    });
    MostraApertura();
    registratore->avvisi.clear();
    auto *scelta = Apri<QComboBox>("cboConnessione");
    scelta->setCurrentIndex(scelta->findText("cifratura"));
    emit scelta->activated(scelta->currentIndex());
    QCOMPARE(registratore->Testi(), QStringList());
    // The status has two lines: what the server holds, then whether the link is encrypted.
    const QStringList righe = Apri<QLabel>("lblStatoServer")->text().split(u'\n');
    QCOMPARE(righe.size(), 2);
    QVERIFY2(righe[0].startsWith("Sul server "), qPrintable(righe[0]));
    QVERIFY2(righe[1].startsWith(testo), qPrintable(righe[1]));
}

// QTEST_MAIN builds the application and runs every slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSchermiServer)
#include "tst_schermiserver.moc"
