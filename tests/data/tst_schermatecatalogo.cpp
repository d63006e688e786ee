/*
 * Drives the catalogue screens (start, create, open and dictionary) with simulated mouse and key
 * events, then checks widget contents, the files in a temporary folder and the messages the
 * recorder has collected. The screens are built once in initTestCase and shared by every test.
 * init brings them back to a known state before each test: all windows hidden, an empty folder, a
 * fresh recorder and the start screen shown. The helpers find controls by object name, so a
 * renamed control makes the test fail instead of clicking the wrong widget.
 */
#include "Registratore.h"
#include "common/Immagine.h"
#include "data/ApriArchivio.h"
#include "data/CreaArchivio.h"
#include "editor/Dizionario.h"
#include "shell/Avvio.h"
#include "shell/Programma.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// If no child has this object name, QVERIFY2 records the failure and returns from this helper
// without clicking, while the calling test keeps running.
void Clic(QWidget *schermata, const char *nome)
{
    auto *controllo = schermata->findChild<QWidget *>(nome);
    QVERIFY2(controllo, nome);
    QTest::mouseClick(controllo, Qt::LeftButton);
}

// A line edit with the name is read first, and only when there is none is a label with that name
// read.
QString Testo(QWidget *schermata, const char *nome)
{
    if (auto *campo = schermata->findChild<QLineEdit *>(nome))
        return campo->text();
    return schermata->findChild<QLabel *>(nome)->text();
}

} // namespace

class TestSchermateCatalogo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void percorsoDelNuovoUtente();
    void creazioneRifiutata_data();
    void creazioneRifiutata();
    void filtroDellaTastiera();
    void elencoOrdinatoESenzaScelta();
    void eliminazioneAnnullata();
    void nomeConEstensioneEMaiuscole();

private:
    // The list is looked up again on each call, so it always reflects the current state of the
    // open screen.
    QListWidget *Elenco() const { return frmApriArchivio->findChild<QListWidget *>("lstFiles"); }
    // Selects through a real click on the centre of the item's rectangle, so the screen sees the
    // same selection a user would make; exactly one item must match.
    void Seleziona(const QString &voce);
    // Serves as the program folder for the whole run, and QTemporaryDir deletes it when the test
    // object is destroyed.
    QTemporaryDir cartella;
    std::unique_ptr<TRegistratore> registratore;
};

void TestSchermateCatalogo::initTestCase()
{
    QVERIFY(cartella.isValid());
    // From here on the screens read and write dictionaries in the temporary folder only.
    ImpostaCartellaProgramma(cartella.path());
    // An empty handler, so any termination the screens request does nothing during the run.
    ImpostaGestoreTermina([] {});
    // Built once; every test reuses the same screen objects, which is why init must reset them.
    CreaSchermate();
}

void TestSchermateCatalogo::init()
{
    // A screen left open by the previous test would otherwise distort the visibility checks.
    for (QWidget *w : QApplication::topLevelWidgets())
        w->hide();
    QDir dir(cartella.path());
    // Hidden files are removed too; only files are listed, so subfolders are left alone.
    for (const QString &f : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(f);
    // The old recorder is destroyed before the new one is built, so the two never exist at the
    // same time.
    registratore.reset();
    registratore = std::make_unique<TRegistratore>();
    frmAvvio->show();
}

void TestSchermateCatalogo::Seleziona(const QString &voce)
{
    const auto trovate = Elenco()->findItems(voce, Qt::MatchExactly);
    QCOMPARE(trovate.size(), 1);
    const QRect area = Elenco()->visualItemRect(trovate.first());
    QTest::mouseClick(Elenco()->viewport(), Qt::LeftButton, {}, area.center());
    QCOMPARE(Elenco()->selectedItems().value(0), trovate.first());
}

void TestSchermateCatalogo::percorsoDelNuovoUtente()
{
    // Create "Medicina", typed with blanks around it.
    Clic(frmAvvio, "btnCrea");
    QVERIFY(frmCreaArchivio->isVisible());
    auto *nome = frmCreaArchivio->findChild<QLineEdit *>("txtFile");
    QTest::keyClicks(nome, "  Medicina  ");
    // The blanks around the name are dropped: the file is Medicina.diz and it starts empty.
    Clic(frmCreaArchivio, "btnApplica");
    QCOMPARE(registratore->Testi(),
             QStringList{"Il file di archivio relativo al nuovo dizionario \u00E8 stato creato con "
                         "successo.\r\n\r\nE' ora possibile visualizzarlo nell'elenco dei "
                         "dizionari esistenti."});
    QCOMPARE(registratore->avvisi[0].tipo, TipoMessaggio::Informazione);
    const QString percorso = cartella.filePath("Medicina.diz");
    QVERIFY(QFile::exists(percorso));
    QCOMPARE(QFileInfo(percorso).size(), 0);
    QVERIFY(frmAvvio->isVisible() && !frmCreaArchivio->isVisible());

    // See it listed, open it.
    Clic(frmAvvio, "btnApri");
    QVERIFY(frmApriArchivio->isVisible() && !frmAvvio->isVisible());
    QCOMPARE(Elenco()->count(), 1);
    QCOMPARE(Elenco()->item(0)->text(), QStringLiteral("Medicina.diz"));
    QCOMPARE(Testo(frmApriArchivio, "lblCreati"), QStringLiteral("Sono stati creati 1 dizionari."));
    Seleziona("Medicina.diz");
    Clic(frmApriArchivio, "btnApri");
    QVERIFY(frmDizionario->isVisible() && !frmApriArchivio->isVisible());
    // The name is shown without the .diz extension, and the file label shows the full path.
    QCOMPARE(Testo(frmDizionario, "lblNome"), QStringLiteral("Medicina"));
    QCOMPARE(Testo(frmDizionario, "lblFile"), percorso);
    // An empty archive shows no position.
    QCOMPARE(Testo(frmDizionario, "lblPosizione"), QString());

    // Save two entries.
    registratore->avvisi.clear();
    auto *parola = frmDizionario->findChild<QLineEdit *>("txtParola");
    auto *definizione = frmDizionario->findChild<QLineEdit *>("txtDefinizione");
    QTest::keyClicks(parola, "Anamnesi");
    QTest::keyClicks(definizione, "Storia clinica del paziente");
    frmDizionario->findChild<QCheckBox *>("chkCompletato")->setChecked(true);
    Clic(frmDizionario, "cmdSalva");
    QCOMPARE(Testo(frmDizionario, "lblPosizione"), QStringLiteral("1"));
    // New empties the fields, including the checkbox set for the first entry.
    Clic(frmDizionario, "cmdNuovo");
    QCOMPARE(parola->text(), QString());
    QVERIFY(!frmDizionario->findChild<QCheckBox *>("chkCompletato")->isChecked());
    QTest::keyClicks(parola, "Biopsia");
    QTest::keyClicks(definizione, "Prelievo di tessuto");
    Clic(frmDizionario, "cmdSalva");
    QCOMPARE(Testo(frmDizionario, "lblPosizione"), QStringLiteral("2"));
    QCOMPARE(registratore->Testi(),
             (QStringList{"La scheda corrente \u00E8 stata inserita in archivio.",
                          "La scheda corrente \u00E8 stata inserita in archivio."}));
    // Each saved entry adds a fixed 5734 bytes, so two entries give 11468.
    QCOMPARE(QFileInfo(percorso).size(), 2 * 5734);

    // Move with First, Next and Last.
    Clic(frmDizionario, "cmdPrimo");
    QCOMPARE(parola->text(), QStringLiteral("Anamnesi"));
    QCOMPARE(Testo(frmDizionario, "lblPosizione"), QStringLiteral("1"));
    QVERIFY(frmDizionario->findChild<QCheckBox *>("chkCompletato")->isChecked());
    Clic(frmDizionario, "cmdAvanti");
    QCOMPARE(parola->text(), QStringLiteral("Biopsia"));
    Clic(frmDizionario, "cmdPrimo");
    Clic(frmDizionario, "cmdUltimo");
    QCOMPARE(Testo(frmDizionario, "lblPosizione"), QStringLiteral("2"));
    QCOMPARE(definizione->text(), QStringLiteral("Prelievo di tessuto"));

    // Close to the start screen, then delete it.
    Clic(frmDizionario, "cmdEsci");
    QVERIFY(frmAvvio->isVisible() && !frmDizionario->isVisible());
    // The image opens the same list as the btnApri button.
    Clic(frmAvvio, "imgApri");
    Seleziona("Medicina.diz");
    registratore->avvisi.clear();
    Clic(frmApriArchivio, "btnElimina");
    // With the recorder's default answer, the yes/no confirmation is followed by the success
    // message and the file is deleted.
    QCOMPARE(registratore->avvisi.size(), 2);
    QCOMPARE(registratore->avvisi[0].tipo, TipoMessaggio::Conferma);
    QCOMPARE(registratore->avvisi[0].pulsanti, PulsantiMessaggio::SiNo);
    QCOMPARE(registratore->avvisi[1].testo,
             QStringLiteral("Il dizionario \u00E8 stato eliminato con successo."));
    QVERIFY(!QFile::exists(percorso));
    QCOMPARE(Elenco()->count(), 0);
    QCOMPARE(Testo(frmApriArchivio, "lblCreati"), QStringLiteral("Sono stati creati 0 dizionari."));
    Clic(frmApriArchivio, "btnAnnulla");
    QVERIFY(frmAvvio->isVisible() && !frmApriArchivio->isVisible());
}

// Each row is a name that must be refused, together with the warning it must produce; both kinds
// of path separator are refused.
void TestSchermateCatalogo::creazioneRifiutata_data()
{
    QTest::addColumn<QString>("digitato");
    QTest::addColumn<QString>("messaggio");
    QTest::newRow("blanks only") << "   "
                                 << "Attenzione: per creare il nuovo dizionario \u00E8 necessario "
                                    "indicarne il nome.";
    QTest::newRow("already used") << "Esistente"
                                  << "Attenzione: il nome del dizionario indicato \u00E8 gi\u00E0 "
                                     "stato utilizzato in precedenza.\r\n\r\nInserire un nome "
                                     "diverso oppure, se si desidera aprire un dizionario gi\u00E0 "
                                     "creato, premere il pulsante Apri dizionario esistente.";
    QTest::newRow("pasted parent folder") << "../Fuori"
                                          << "Attenzione: il nome del dizionario contiene "
                                             "caratteri non ammessi.";
    QTest::newRow("pasted subfolder") << "a/b"
                                      << "Attenzione: il nome del dizionario contiene caratteri "
                                         "non ammessi.";
}

void TestSchermateCatalogo::creazioneRifiutata()
{
    QFETCH(QString, digitato);
    QFETCH(QString, messaggio);
    {
        QFile esistente(cartella.filePath("Esistente.diz"));
        QVERIFY(esistente.open(QIODevice::WriteOnly));
        esistente.write("contenuto");
    }
    Clic(frmAvvio, "btnCrea");
    auto *nome = frmCreaArchivio->findChild<QLineEdit *>("txtFile");
    nome->setText(digitato); // as a paste: the keyboard filter does not see it
    Clic(frmCreaArchivio, "btnApplica");
    QCOMPARE(registratore->Testi(), QStringList{messaggio});
    QCOMPARE(registratore->avvisi[0].tipo, TipoMessaggio::Avvertimento);
    QCOMPARE(registratore->avvisi[0].pulsanti, PulsantiMessaggio::OkAnnulla);
    QVERIFY(frmCreaArchivio->isVisible());
    // A refused name stays in the field so it can be corrected.
    QCOMPARE(nome->text(), digitato);
    // 9 is the length of "contenuto", so the existing dictionary was not overwritten.
    QCOMPARE(QFileInfo(cartella.filePath("Esistente.diz")).size(), 9);
    QCOMPARE(QDir(cartella.path()).entryList(QDir::Files), QStringList{"Esistente.diz"});
    // The name with a parent folder did not write a file outside the folder.
    QVERIFY(!QFile::exists(cartella.filePath("../Fuori.diz")));
    Clic(frmCreaArchivio, "btnAnnulla");
    QVERIFY(frmAvvio->isVisible());
}

void TestSchermateCatalogo::filtroDellaTastiera()
{
    Clic(frmAvvio, "btnCrea");
    auto *nome = frmCreaArchivio->findChild<QLineEdit *>("txtFile");
    QCOMPARE(nome->text(), QString());
    // keyClicks takes ASCII only; the accented keys are sent one by one.
    for (const QChar c : QStringLiteral("a\"*/:<>?\\\u00B0\u00C7\u00D1\u00E7\u00F1|b"))
        QTest::sendKeyEvent(QTest::Click, nome, Qt::Key(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
    QCOMPARE(nome->text(), QStringLiteral("a|b"));
    QCOMPARE(nome->maxLength(), 250);
    // The field is emptied every time the screen is shown.
    frmCreaArchivio->close();
    Clic(frmAvvio, "btnCrea");
    QCOMPARE(nome->text(), QString());
}

void TestSchermateCatalogo::elencoOrdinatoESenzaScelta()
{
    // With an empty folder, Open and Delete both give the same empty-list warning.
    Clic(frmAvvio, "btnApri");
    Clic(frmApriArchivio, "btnApri");
    Clic(frmApriArchivio, "btnElimina");
    const QString vuoto = QStringLiteral("Attenzione: l'elenco non contiene nessun dizionario.");
    QCOMPARE(registratore->Testi(), (QStringList{vuoto, vuoto}));
    frmApriArchivio->close();

    // The temporary QFile creates an empty file and is closed at the end of each statement.
    for (const char *nome : {"alfa.diz", "Beta.diz", "abc.diz"})
        QFile(cartella.filePath(nome)).open(QIODevice::WriteOnly);
    Clic(frmAvvio, "btnApri");
    QStringList voci;
    for (int i = 0; i < Elenco()->count(); ++i)
        voci << Elenco()->item(i)->text();
    // The order ignores case: abc, alfa, then Beta.
    QCOMPARE(voci, (QStringList{"abc.diz", "alfa.diz", "Beta.diz"}));
    QCOMPARE(Testo(frmApriArchivio, "lblCreati"), QStringLiteral("Sono stati creati 3 dizionari."));
    registratore->avvisi.clear();
    // With entries listed but none selected, each button gives its own warning and the screen
    // stays open.
    Clic(frmApriArchivio, "btnApri");
    Clic(frmApriArchivio, "btnElimina");
    QCOMPARE(registratore->Testi(),
             (QStringList{"Attenzione: selezionare il dizionario dall'elenco prima di premere il "
                          "pulsante Apri archivio.",
                          "Attenzione: selezionare dall'elenco il dizionario da eliminare prima di "
                          "premere il pulsante del cestino."}));
    QVERIFY(frmApriArchivio->isVisible());
    // Double-clicking does not open.
    const QRect area = Elenco()->visualItemRect(Elenco()->item(0));
    QTest::mouseDClick(Elenco()->viewport(), Qt::LeftButton, {}, area.center());
    QVERIFY(frmApriArchivio->isVisible());
}

void TestSchermateCatalogo::eliminazioneAnnullata()
{
    QFile(cartella.filePath("Tenere.diz")).open(QIODevice::WriteOnly);
    Clic(frmAvvio, "btnApri");
    Seleziona("Tenere.diz");
    // Answering No to the confirmation stops the deletion.
    registratore->risposta = RispostaMessaggio::No;
    Clic(frmApriArchivio, "btnElimina");
    // Only the confirmation is recorded, with no success message, and the file and its selection
    // remain.
    QCOMPARE(registratore->avvisi.size(), 1);
    QVERIFY(QFile::exists(cartella.filePath("Tenere.diz")));
    QCOMPARE(Elenco()->selectedItems().value(0)->text(), QStringLiteral("Tenere.diz"));
}

void TestSchermateCatalogo::nomeConEstensioneEMaiuscole()
{
    Clic(frmAvvio, "btnCrea");
    // The typed extension is kept as part of the name, and .diz is added again.
    QTest::keyClicks(frmCreaArchivio->findChild<QLineEdit *>("txtFile"), "Glossario.diz");
    // Enter alone creates nothing: only the button does.
    QTest::keyClick(frmCreaArchivio->findChild<QLineEdit *>("txtFile"), Qt::Key_Return);
    QVERIFY(!QFile::exists(cartella.filePath("Glossario.diz.diz")));
    Clic(frmCreaArchivio, "btnApplica");
    QVERIFY(QFile::exists(cartella.filePath("Glossario.diz.diz")));
    // An upper-case .DIZ extension is still listed, and it is removed from the name shown.
    QFile(cartella.filePath("TERMINI.DIZ")).open(QIODevice::WriteOnly);
    Clic(frmAvvio, "btnApri");
    Seleziona("TERMINI.DIZ");
    Clic(frmApriArchivio, "btnApri");
    QCOMPARE(Testo(frmDizionario, "lblNome"), QStringLiteral("TERMINI"));
    frmDizionario->close();
    Clic(frmAvvio, "btnApri");
    Seleziona("Glossario.diz.diz");
    Clic(frmApriArchivio, "btnApri");
    // Only the last extension is removed from the name.
    QCOMPARE(Testo(frmDizionario, "lblNome"), QStringLiteral("Glossario.diz"));
}

// Creates the QApplication and runs each private slot in turn; the moc include below is needed
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestSchermateCatalogo)
#include "tst_schermatecatalogo.moc"
