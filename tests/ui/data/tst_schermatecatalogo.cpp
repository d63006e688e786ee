/*
 * Walks the start, create, open and dictionary screens with mouse and key clicks in a temporary
 * program folder, checking the recorded messages, the visible screen and which .diz files exist.
 * init hides every window, deletes every file in the folder and makes a new recorder, so each case
 * starts on the start screen with an empty folder. Clic and Seleziona press controls and list rows
 * by object name or text, while Testo reads a field or a label. One case follows a dictionary from
 * creation through two saved entries to deletion; the rest cover refused names, the name field's
 * key filter, the list's order and lack of a chosen row, a cancelled deletion and extension
 * handling.
 */
#include "Registratore.h"
#include "Schermate.h"
#include "core/common/Programma.h"
#include "ui/common/Immagine.h"
#include "ui/data/ApriArchivio.h"
#include "ui/data/CreaArchivio.h"
#include "ui/editor/Dizionario.h"
#include "ui/shell/Avvio.h"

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

// A missing control fails the case with its name as the message; QVERIFY2 returns from this helper
// only, so the caller carries on.
void Clic(QWidget *schermata, const char *nome)
{
    auto *controllo = schermata->findChild<QWidget *>(nome);
    QVERIFY2(controllo, nome);
    QTest::mouseClick(controllo, Qt::LeftButton);
}

// Reads a QLineEdit of that name if there is one, otherwise the QLabel of that name.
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
    QListWidget *Elenco() const
    {
        return programma->frmApriArchivio->findChild<QListWidget *>("lstFiles");
    }
    void Seleziona(const QString &voce);
    QTemporaryDir cartella;
    std::unique_ptr<TRegistratore> registratore;
};

void TestSchermateCatalogo::initTestCase()
{
    // The folder must exist before it becomes the program folder and the screens are created.
    QVERIFY(cartella.isValid());
    ImpostaCartellaProgramma(cartella.path());
    ImpostaGestoreTermina([] {});
    CreaSchermate();
}

void TestSchermateCatalogo::init()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        w->hide();
    QDir dir(cartella.path());
    // QDir::Hidden adds hidden files to the removal; folders are left.
    for (const QString &f : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(f);
    registratore.reset();
    registratore = std::make_unique<TRegistratore>();
    programma->frmAvvio->show();
}

void TestSchermateCatalogo::Seleziona(const QString &voce)
{
    // Exactly one row must carry that text; the click lands on the row's centre in viewport
    // coordinates, as a user's would, and that row must then be the selected one.
    const auto trovate = Elenco()->findItems(voce, Qt::MatchExactly);
    QCOMPARE(trovate.size(), 1);
    const QRect area = Elenco()->visualItemRect(trovate.first());
    QTest::mouseClick(Elenco()->viewport(), Qt::LeftButton, {}, area.center());
    QCOMPARE(Elenco()->selectedItems().value(0), trovate.first());
}

void TestSchermateCatalogo::percorsoDelNuovoUtente()
{
    // Create "Medicina", typed with blanks around it.
    Clic(programma->frmAvvio, "btnCrea");
    QVERIFY(programma->frmCreaArchivio->isVisible());
    auto *nome = programma->frmCreaArchivio->findChild<QLineEdit *>("txtFile");
    // The blanks around the name are trimmed, giving Medicina.diz.
    QTest::keyClicks(nome, "  Medicina  ");
    Clic(programma->frmCreaArchivio, "btnApplica");
    QCOMPARE(registratore->Testi(),
             QStringList{"Il file di archivio relativo al nuovo dizionario \u00E8 stato creato con "
                         "successo.\r\n\r\nE' ora possibile visualizzarlo nell'elenco dei "
                         "dizionari esistenti."});
    QCOMPARE(registratore->avvisi[0].tipo, TipoMessaggio::Informazione);
    const QString percorso = cartella.filePath("Medicina.diz");
    QVERIFY(QFile::exists(percorso));
    // A new dictionary file starts empty.
    QCOMPARE(QFileInfo(percorso).size(), 0);
    QVERIFY(programma->frmAvvio->isVisible() && !programma->frmCreaArchivio->isVisible());

    // See it listed, open it.
    Clic(programma->frmAvvio, "btnApri");
    QVERIFY(programma->frmApriArchivio->isVisible() && !programma->frmAvvio->isVisible());
    // The list and the count label both show the one dictionary.
    QCOMPARE(Elenco()->count(), 1);
    QCOMPARE(Elenco()->item(0)->text(), QStringLiteral("Medicina.diz"));
    QCOMPARE(Testo(programma->frmApriArchivio, "lblCreati"),
             QStringLiteral("Sono stati creati 1 dizionari."));
    Seleziona("Medicina.diz");
    Clic(programma->frmApriArchivio, "btnApri");
    QVERIFY(programma->frmDizionario->isVisible() && !programma->frmApriArchivio->isVisible());
    // The name is shown without its extension, next to the full path; no entry yet, so no
    // position.
    QCOMPARE(Testo(programma->frmDizionario, "lblNome"), QStringLiteral("Medicina"));
    QCOMPARE(Testo(programma->frmDizionario, "lblFile"), percorso);
    QCOMPARE(Testo(programma->frmDizionario, "lblPosizione"), QString());

    // Save two entries.
    registratore->avvisi.clear();
    auto *parola = programma->frmDizionario->findChild<QLineEdit *>("txtParola");
    auto *definizione = programma->frmDizionario->findChild<QLineEdit *>("txtDefinizione");
    QTest::keyClicks(parola, "Anamnesi");
    QTest::keyClicks(definizione, "Storia clinica del paziente");
    programma->frmDizionario->findChild<QCheckBox *>("chkCompletato")->setChecked(true);
    Clic(programma->frmDizionario, "cmdSalva");
    // The first save puts the entry at position 1.
    QCOMPARE(Testo(programma->frmDizionario, "lblPosizione"), QStringLiteral("1"));
    // New empties the fields and unticks the box for the next entry.
    Clic(programma->frmDizionario, "cmdNuovo");
    QCOMPARE(parola->text(), QString());
    QVERIFY(!programma->frmDizionario->findChild<QCheckBox *>("chkCompletato")->isChecked());
    QTest::keyClicks(parola, "Biopsia");
    QTest::keyClicks(definizione, "Prelievo di tessuto");
    Clic(programma->frmDizionario, "cmdSalva");
    QCOMPARE(Testo(programma->frmDizionario, "lblPosizione"), QStringLiteral("2"));
    QCOMPARE(registratore->Testi(),
             (QStringList{"La scheda corrente \u00E8 stata inserita in archivio.",
                          "La scheda corrente \u00E8 stata inserita in archivio."}));
    // After two saves the file is expected to hold 2 × 5734 = 11468 bytes.
    QCOMPARE(QFileInfo(percorso).size(), 2 * 5734);

    // Move with First, Next and Last.
    Clic(programma->frmDizionario, "cmdPrimo");
    QCOMPARE(parola->text(), QStringLiteral("Anamnesi"));
    QCOMPARE(Testo(programma->frmDizionario, "lblPosizione"), QStringLiteral("1"));
    QVERIFY(programma->frmDizionario->findChild<QCheckBox *>("chkCompletato")->isChecked());
    Clic(programma->frmDizionario, "cmdAvanti");
    QCOMPARE(parola->text(), QStringLiteral("Biopsia"));
    Clic(programma->frmDizionario, "cmdPrimo");
    Clic(programma->frmDizionario, "cmdUltimo");
    QCOMPARE(Testo(programma->frmDizionario, "lblPosizione"), QStringLiteral("2"));
    QCOMPARE(definizione->text(), QStringLiteral("Prelievo di tessuto"));

    // Close to the start screen, then delete it.
    Clic(programma->frmDizionario, "cmdEsci");
    QVERIFY(programma->frmAvvio->isVisible() && !programma->frmDizionario->isVisible());
    // The image opens the list just as the button does.
    Clic(programma->frmAvvio, "imgApri");
    Seleziona("Medicina.diz");
    registratore->avvisi.clear();
    Clic(programma->frmApriArchivio, "btnElimina");
    // A yes/no confirmation, then the report; the recorder's default answer lets the deletion go
    // ahead, and the list and count are updated at once.
    QCOMPARE(registratore->avvisi.size(), 2);
    QCOMPARE(registratore->avvisi[0].tipo, TipoMessaggio::Conferma);
    QCOMPARE(registratore->avvisi[0].pulsanti, PulsantiMessaggio::SiNo);
    QCOMPARE(registratore->avvisi[1].testo,
             QStringLiteral("Il dizionario \u00E8 stato eliminato con successo."));
    QVERIFY(!QFile::exists(percorso));
    QCOMPARE(Elenco()->count(), 0);
    QCOMPARE(Testo(programma->frmApriArchivio, "lblCreati"),
             QStringLiteral("Sono stati creati 0 dizionari."));
    Clic(programma->frmApriArchivio, "btnAnnulla");
    QVERIFY(programma->frmAvvio->isVisible() && !programma->frmApriArchivio->isVisible());
}

void TestSchermateCatalogo::creazioneRifiutata_data()
{
    QTest::addColumn<QString>("digitato");
    QTest::addColumn<QString>("messaggio");
    // The names with folder parts are pasted because the keyboard filter would drop the '/'.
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
        // The block closes the file, so its 9 bytes are written before the checks.
        QFile esistente(cartella.filePath("Esistente.diz"));
        QVERIFY(esistente.open(QIODevice::WriteOnly));
        esistente.write("contenuto");
    }
    Clic(programma->frmAvvio, "btnCrea");
    auto *nome = programma->frmCreaArchivio->findChild<QLineEdit *>("txtFile");
    nome->setText(digitato); // as a paste: the keyboard filter does not see it
    Clic(programma->frmCreaArchivio, "btnApplica");
    QCOMPARE(registratore->Testi(), QStringList{messaggio});
    // Every refusal is a warning with OK and Cancel, and the screen stays open with the text as
    // given.
    QCOMPARE(registratore->avvisi[0].tipo, TipoMessaggio::Avvertimento);
    QCOMPARE(registratore->avvisi[0].pulsanti, PulsantiMessaggio::OkAnnulla);
    QVERIFY(programma->frmCreaArchivio->isVisible());
    QCOMPARE(nome->text(), digitato);
    // "contenuto" is 9 bytes: the existing dictionary was not overwritten.
    QCOMPARE(QFileInfo(cartella.filePath("Esistente.diz")).size(), 9);
    // No other file appeared, and nothing was created in the folder above.
    QCOMPARE(QDir(cartella.path()).entryList(QDir::Files), QStringList{"Esistente.diz"});
    QVERIFY(!QFile::exists(cartella.filePath("../Fuori.diz")));
    Clic(programma->frmCreaArchivio, "btnAnnulla");
    QVERIFY(programma->frmAvvio->isVisible());
}

void TestSchermateCatalogo::filtroDellaTastiera()
{
    Clic(programma->frmAvvio, "btnCrea");
    auto *nome = programma->frmCreaArchivio->findChild<QLineEdit *>("txtFile");
    QCOMPARE(nome->text(), QString());
    // keyClicks takes ASCII only; the accented keys are sent one by one.
    for (const QChar c : QStringLiteral("a\"*/:<>?\\\u00B0\u00C7\u00D1\u00E7\u00F1|b"))
        QTest::sendKeyEvent(QTest::Click, nome, Qt::Key(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
    // Of all those keys only a, | and b get through.
    QCOMPARE(nome->text(), QStringLiteral("a|b"));
    QCOMPARE(nome->maxLength(), 250);
    // The field is emptied every time the screen is shown.
    programma->frmCreaArchivio->close();
    Clic(programma->frmAvvio, "btnCrea");
    QCOMPARE(nome->text(), QString());
}

void TestSchermateCatalogo::elencoOrdinatoESenzaScelta()
{
    // With an empty list both buttons give the same warning.
    Clic(programma->frmAvvio, "btnApri");
    Clic(programma->frmApriArchivio, "btnApri");
    Clic(programma->frmApriArchivio, "btnElimina");
    const QString vuoto = QStringLiteral("Attenzione: l'elenco non contiene nessun dizionario.");
    QCOMPARE(registratore->Testi(), (QStringList{vuoto, vuoto}));
    programma->frmApriArchivio->close();

    for (const char *nome : {"alfa.diz", "Beta.diz", "abc.diz"})
        QFile(cartella.filePath(nome)).open(QIODevice::WriteOnly);
    Clic(programma->frmAvvio, "btnApri");
    QStringList voci;
    for (int i = 0; i < Elenco()->count(); ++i)
        voci << Elenco()->item(i)->text();
    // The order ignores case: abc, alfa, Beta.
    QCOMPARE(voci, (QStringList{"abc.diz", "alfa.diz", "Beta.diz"}));
    // With the focus in the list, still no row looks chosen: not even a current one.
    QApplication::setActiveWindow(programma->frmApriArchivio);
    QVERIFY(QTest::qWaitForWindowActive(programma->frmApriArchivio));
    QCOMPARE(QApplication::focusWidget(), Elenco());
    QCOMPARE(Elenco()->currentRow(), -1);
    QVERIFY(Elenco()->selectedItems().isEmpty());
    QCOMPARE(Testo(programma->frmApriArchivio, "lblCreati"),
             QStringLiteral("Sono stati creati 3 dizionari."));
    registratore->avvisi.clear();
    // With no row chosen each button warns in its own words and the screen stays.
    Clic(programma->frmApriArchivio, "btnApri");
    Clic(programma->frmApriArchivio, "btnElimina");
    QCOMPARE(registratore->Testi(),
             (QStringList{"Attenzione: selezionare il dizionario dall'elenco prima di premere il "
                          "pulsante Apri archivio.",
                          "Attenzione: selezionare dall'elenco il dizionario da eliminare prima di "
                          "premere il pulsante del cestino."}));
    QVERIFY(programma->frmApriArchivio->isVisible());
    // Double-clicking does not open.
    const QRect area = Elenco()->visualItemRect(Elenco()->item(0));
    // The double click lands on the first row's centre.
    QTest::mouseDClick(Elenco()->viewport(), Qt::LeftButton, {}, area.center());
    QVERIFY(programma->frmApriArchivio->isVisible());
}

void TestSchermateCatalogo::eliminazioneAnnullata()
{
    QFile(cartella.filePath("Tenere.diz")).open(QIODevice::WriteOnly);
    Clic(programma->frmAvvio, "btnApri");
    Seleziona("Tenere.diz");
    // The confirmation is answered No.
    registratore->risposta = RispostaMessaggio::No;
    Clic(programma->frmApriArchivio, "btnElimina");
    // Only the confirmation appears; the file stays and its row remains selected.
    QCOMPARE(registratore->avvisi.size(), 1);
    QVERIFY(QFile::exists(cartella.filePath("Tenere.diz")));
    QCOMPARE(Elenco()->selectedItems().value(0)->text(), QStringLiteral("Tenere.diz"));
}

void TestSchermateCatalogo::nomeConEstensioneEMaiuscole()
{
    Clic(programma->frmAvvio, "btnCrea");
    // The name is typed with its extension already in it.
    QTest::keyClicks(programma->frmCreaArchivio->findChild<QLineEdit *>("txtFile"),
                     "Glossario.diz");
    // Enter alone creates nothing: only the button does.
    QTest::keyClick(programma->frmCreaArchivio->findChild<QLineEdit *>("txtFile"), Qt::Key_Return);
    // Return alone creates nothing; the button then appends .diz anyway.
    QVERIFY(!QFile::exists(cartella.filePath("Glossario.diz.diz")));
    Clic(programma->frmCreaArchivio, "btnApplica");
    QVERIFY(QFile::exists(cartella.filePath("Glossario.diz.diz")));
    // A file with the extension in upper case is listed and opens with its name shown as TERMINI.
    QFile(cartella.filePath("TERMINI.DIZ")).open(QIODevice::WriteOnly);
    Clic(programma->frmAvvio, "btnApri");
    Seleziona("TERMINI.DIZ");
    Clic(programma->frmApriArchivio, "btnApri");
    QCOMPARE(Testo(programma->frmDizionario, "lblNome"), QStringLiteral("TERMINI"));
    programma->frmDizionario->close();
    Clic(programma->frmAvvio, "btnApri");
    Seleziona("Glossario.diz.diz");
    Clic(programma->frmApriArchivio, "btnApri");
    // Only the last extension is taken off the shown name.
    QCOMPARE(Testo(programma->frmDizionario, "lblNome"), QStringLiteral("Glossario.diz"));
}

QTEST_MAIN(TestSchermateCatalogo)
#include "tst_schermatecatalogo.moc"
