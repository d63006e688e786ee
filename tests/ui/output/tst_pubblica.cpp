/*
 * Tests the publishing screen TfrmPubblica, reached from the editor's cmdPubblica button or built
 * directly on a four-record test dictionary. Opening files and choosing a save path go through
 * handlers that record into aperti and proposte and return scelto, so each test sets scelto before
 * pressing a button and reads the lists afterwards. init empties the three members and removes
 * libro.pdf before every test. Modal screens are inspected from zero-delay timers, which fire
 * inside the modal loop that the click starts. The contents of a book are checked by extracting
 * the PDF's text with the external pdftotext tool.
 */
#include "FileProva.h"
#include "Registratore.h"
#include "Schede.h"
#include "Schermate.h"
#include "core/common/OpenURL.h"
#include "core/common/Programma.h"
#include "core/output/SchedeConCorredo.h"
#include "ui/common/Immagine.h"
#include "ui/common/SceltaFile.h"
#include "ui/editor/Dizionario.h"
#include "ui/output/Pubblica.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Runs pdftotext with "-" as its output, so the text comes on standard output. If the tool cannot
// start or runs past the 60-second wait, the function returns whatever was read, possibly nothing.
QString TestoPdf(const QString &pdf)
{
    QProcess processo;
    processo.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    processo.waitForFinished(60000);
    return QString::fromUtf8(processo.readAllStandardOutput());
}

} // namespace

class TestPubblica : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Every file of the tests lives under this folder, so the folder must have been created.
        QVERIFY(cartella.isValid());
        ImpostaCartellaProgramma(cartella.path());
        ImpostaGestoreTermina([] {});
        CreaSchermate();
        // Commands handed to this handler are only collected in aperti, so a test can check what
        // would have been opened.
        TMisc::ImpostaGestore([this](const QString &comando) { aperti << comando; });
        // The file dialog is replaced: the proposed path is recorded and scelto is returned, so an
        // empty scelto plays the dialog given up.
        SceltaFile::ImpostaGestore([this](QWidget *, SceltaFile::Tipo, const QString &proposta) {
            proposte << proposta;
            return scelto;
        });
        // The four records serve the whole run. Two sectors differ only in case (Oreficeria,
        // oreficeria), Bulino and Zigrino are the completed ones, and only record 0, Bulino,
        // carries equivalents.
        ScriviConCorredi(
            Dizionario(),
            {
                {"Bulino", "Oreficeria", "", "", "", "Punta d'acciaio.", "", "S\u00EC"},
                {"arco", "Meccanica", "", "", "", "", "", "No"},
                {"Cesello", "oreficeria", "", "", "", "", "", "No"},
                {"Zigrino", "Legatoria", "", "", "", "", "", "S\u00EC"},
            },
            {{0, {Equivalente("fr", "burin"), Equivalente("en", "graver")}}});
    }

    void init()
    {
        aperti.clear();
        proposte.clear();
        scelto.clear();
        // A book left from an earlier row would break the check in senzaRisultato that no
        // libro.pdf exists.
        QFile::remove(cartella.filePath("libro.pdf"));
    }

    // The editor's command opens the screen on its dictionary; the screen lists the sectors.
    void dallEditor()
    {
        // The editor's command acts on the dictionary the editor has open, here the shared one.
        QVERIFY(programma->frmDizionario->ApriDizionario(TDizionario(Dizionario()), "Prova"));
        QStringList settori;
        QString voci;
        QString lingue;
        // The click below opens the screen modally and returns only when the screen closes. Its
        // contents are therefore read from a timer that fires inside that modal loop, and the
        // cancel button ends the loop.
        QTimer::singleShot(0, qApp, [&] {
            auto *schermata = qobject_cast<TfrmPubblica *>(QApplication::activeModalWidget());
            QVERIFY(schermata);
            auto *elenco = C<QComboBox>(schermata, "cboSettore");
            for (int i = 0; i < elenco->count(); ++i)
                settori << elenco->itemText(i);
            voci = C<QLabel>(schermata, "lblVoci")->text();
            lingue = C<QLineEdit>(schermata, "txtLingue")->placeholderText();
            QTest::mouseClick(C(schermata, "btnAnnulla"), Qt::LeftButton);
        });
        QTest::mouseClick(C(programma->frmDizionario, "cmdPubblica"), Qt::LeftButton);
        // The two spellings of the same sector show as one entry, and the sectors follow in
        // alphabetical order after the all-sectors entry.
        QCOMPARE(settori, (QStringList{"Tutti i settori", "Legatoria", "Meccanica", "Oreficeria"}));
        QCOMPARE(voci, "Il dizionario contiene 4 schede.");
        // The placeholder lists the codes found among the equivalents in sorted order: en comes
        // before fr, although fr was stored first.
        QCOMPARE(lingue, "Tutte: en, fr");
    }

    // The choices on the screen decide what the book holds; success offers to open it.
    void libro_data()
    {
        QTest::addColumn<bool>("completate");
        QTest::addColumn<QString>("settore");
        QTest::addColumn<QString>("da");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("lingue");
        QTest::addColumn<bool>("indice");
        QTest::addColumn<QStringList>("dentro");
        QTest::addColumn<QStringList>("fuori");
        // With no filter the book holds every headword and both equivalents, but no index section.
        QTest::newRow("everything")
            << false << "Tutti i settori"
            << "#"
            << "Z"
            << "" << false << QStringList{"arco", "Bulino", "Cesello", "Zigrino", "graver", "burin"}
            << QStringList{"Indice"};
        // Typing the language name "inglese" keeps the English equivalent and drops the French;
        // with the box checked, the English index is added.
        QTest::newRow("one language, with its index")
            << false << "Tutti i settori"
            << "#"
            << "Z"
            << "inglese" << true << QStringList{"graver", "Indice inglese"} << QStringList{"burin"};
        // Bulino is the only completed record in Oreficeria; Cesello shares the sector but is not
        // completed.
        QTest::newRow("completed, one sector")
            << true << "Oreficeria"
            << "#"
            << "Z"
            << "" << false << QStringList{"Bulino"} << QStringList{"arco", "Cesello", "Zigrino"};
        // The letter range ignores case: lowercase arco falls between A and B, alongside Bulino.
        QTest::newRow("letters A to B")
            << false << "Tutti i settori"
            << "A"
            << "B"
            << "" << false << QStringList{"arco", "Bulino"} << QStringList{"Cesello", "Zigrino"};
    }
    void libro()
    {
        QFETCH(bool, completate);
        QFETCH(QString, settore);
        QFETCH(QString, da);
        QFETCH(QString, a);
        QFETCH(QString, lingue);
        QFETCH(bool, indice);
        QFETCH(QStringList, dentro);
        QFETCH(QStringList, fuori);
        TRegistratore registratore;
        scelto = cartella.filePath("libro.pdf");
        // The screen is built directly, with no parent, on the shared dictionary, and shown
        // without a modal loop, so its buttons can be clicked at once.
        TfrmPubblica schermata(nullptr, Dizionario(), "Prova");
        schermata.show();
        C<QCheckBox>(&schermata, "chkSoloCompletate")->setChecked(completate);
        C<QComboBox>(&schermata, "cboSettore")->setCurrentText(settore);
        // The screen keeps the two letters in order, as lettereInOrdine checks, so the order of
        // these two calls can matter.
        C<QComboBox>(&schermata, "cboA")->setCurrentText(a);
        C<QComboBox>(&schermata, "cboDa")->setCurrentText(da);
        // keyClicks types the languages as a user would; an empty string types nothing.
        QTest::keyClicks(C(&schermata, "txtLingue"), lingue);
        C<QCheckBox>(&schermata, "chkIndiceLingue")->setChecked(indice);
        QTest::mouseClick(C(&schermata, "btnPdf"), Qt::LeftButton);

        // The dialog is offered the dictionary's name with a .pdf extension in the user's
        // documents folder, whatever scelto holds.
        QCOMPARE(
            proposte,
            QStringList{QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                            .filePath("Prova.pdf")});
        // The success message shows the path with native separators and asks whether to open it.
        // Since the recorder's answer is left unchanged here, the book then opens.
        QCOMPARE(registratore.Testi(),
                 QStringList{"Il libro del dizionario \u00E8 stato salvato nel file:\r\n\r\n" +
                             QDir::toNativeSeparators(scelto) +
                             "\r\n\r\nSi vuole aprirlo adesso?"});
        QCOMPARE(aperti, QStringList{scelto});
        // The words are sought in the extracted text, so every "dentro" check fails if pdftotext
        // yields nothing.
        const QString testo = TestoPdf(scelto);
        for (const QString &parola : dentro)
            QVERIFY2(testo.contains(parola), qPrintable(parola));
        for (const QString &parola : fuori)
            QVERIFY2(!testo.contains(parola), qPrintable(parola));
    }

    // Each way a command can end without its output has its own message, and nothing opens.
    void senzaRisultato_data()
    {
        QTest::addColumn<QString>("pulsante");
        QTest::addColumn<QString>("percorso");
        QTest::addColumn<QString>("settore");
        QTest::addColumn<QString>("lingue");
        QTest::addColumn<QString>("messaggio");
        // An empty path makes the dialog handler return empty: there is no message, and nothing is
        // written.
        QTest::newRow("book: dialog given up") << "btnPdf"
                                               << ""
                                               << ""
                                               << ""
                                               << "";
        QTest::newRow("site: dialog given up") << "btnSito"
                                               << ""
                                               << ""
                                               << ""
                                               << "";
        // Legatoria together with an end letter of C leaves no record, and each command gives the
        // same warning.
        QTest::newRow("book: nothing selected")
            << "btnPdf"
            << "libro.pdf"
            << "Legatoria"
            << ""
            << "Attenzione: nessuna scheda del dizionario corrisponde alla scelta fatta.";
        QTest::newRow("site: nothing selected")
            << "btnSito"
            << "nuovo"
            << "Legatoria"
            << ""
            << "Attenzione: nessuna scheda del dizionario corrisponde alla scelta fatta.";
        // The preview asks for no path, yet it still checks that the selection is not empty.
        QTest::newRow("preview: nothing selected")
            << "btnAnteprima"
            << ""
            << "Legatoria"
            << ""
            << "Attenzione: nessuna scheda del dizionario corrisponde alla scelta fatta.";
        // A file inside a subfolder that does not exist cannot be written.
        QTest::newRow("book: folder missing")
            << "btnPdf"
            << "manca/libro.pdf"
            << ""
            << ""
            << "Attenzione: non \u00E8 stato possibile scrivere nella posizione scelta.";
        // The folder made in senzaRisultato already holds another file, which must stay untouched.
        QTest::newRow("site: folder taken")
            << "btnSito"
            << "occupata"
            << ""
            << ""
            << "Attenzione: la cartella scelta contiene gi\u00E0 altri file e non \u00E8 stata "
               "toccata.";
        // One unknown code in the list is enough to stop the command, and the message quotes that
        // code in guillemets.
        QTest::newRow("book: a language unknown")
            << "btnPdf"
            << "libro.pdf"
            << ""
            << "en, xx"
            << "Attenzione: \u00ABxx\u00BB non \u00E8 una lingua.";
        QTest::newRow("preview: a language unknown")
            << "btnAnteprima"
            << ""
            << ""
            << "klingon"
            << "Attenzione: \u00ABklingon\u00BB non \u00E8 una lingua.";
    }
    void senzaRisultato()
    {
        QFETCH(QString, pulsante);
        QFETCH(QString, percorso);
        QFETCH(QString, settore);
        QFETCH(QString, lingue);
        QFETCH(QString, messaggio);
        TRegistratore registratore;
        // When the row gives no path, scelto stays empty from init, and the dialog handler returns
        // that empty value.
        if (!percorso.isEmpty())
            scelto = cartella.filePath(percorso);
        // The folder and its file are made for every row, and mkpath also succeeds when the folder
        // exists. The check at the end proves that no row changed the file.
        QDir(cartella.path()).mkpath("occupata");
        Scrivi(cartella.filePath("occupata/lettera.txt"), "di qualcun altro");
        TfrmPubblica schermata(nullptr, Dizionario(), "Prova");
        schermata.show();
        if (!settore.isEmpty()) {
            // Legatoria holds only Zigrino: with the letters up to C, nothing is left.
            C<QComboBox>(&schermata, "cboSettore")->setCurrentText(settore);
            C<QComboBox>(&schermata, "cboA")->setCurrentText("C");
        }
        QTest::keyClicks(C(&schermata, "txtLingue"), lingue);
        QTest::mouseClick(C(&schermata, pulsante.toLatin1()), Qt::LeftButton);
        // The rows with an empty message are the ones given up, and they must log nothing at all.
        QCOMPARE(registratore.avvisi.size(), messaggio.isEmpty() ? 0 : 1);
        if (!messaggio.isEmpty())
            QVERIFY2(registratore.Ultimo().startsWith(messaggio),
                     qPrintable(registratore.Ultimo()));
        QVERIFY(aperti.isEmpty());
        // None of the outputs may exist afterwards, whichever way the command ended.
        QCOMPARE(Leggi(cartella.filePath("occupata/lettera.txt")), "di qualcun altro");
        QVERIFY(!QFile::exists(cartella.filePath("libro.pdf")));
        QVERIFY(!QFile::exists(cartella.filePath("nuovo")));
    }

    // F1 on the screen shows its own help topic.
    void guida()
    {
        QVERIFY(programma->frmDizionario->ApriDizionario(TDizionario(Dizionario()), "Prova"));
        QString titolo;
        // Two nested timers are used: the outer one runs inside the screen's modal loop, the inner
        // one inside the help's loop opened by F1.
        QTimer::singleShot(0, qApp, [&] {
            QWidget *schermata = QApplication::activeModalWidget();
            QVERIFY(qobject_cast<TfrmPubblica *>(schermata));
            QTimer::singleShot(0, qApp, [&titolo, schermata] {
                QWidget *guida = QApplication::activeModalWidget();
                QVERIFY(guida && guida != schermata);
                titolo = C<QLabel>(guida, "lblTitolo")->text();
                // Closing the help and then the screen ends both loops, so the keypress and the
                // click return.
                guida->close();
                schermata->close();
            });
            // The screen is made the active window first, so that the F1 key reaches it.
            QApplication::setActiveWindow(schermata);
            QTest::keyClick(schermata, Qt::Key_F1);
        });
        QTest::mouseClick(C(programma->frmDizionario, "cmdPubblica"), Qt::LeftButton);
        QVERIFY2(titolo.contains("Pubblicazione del dizionario"), qPrintable(titolo));
    }

    // The range of initials never runs backwards.
    void lettereInOrdine()
    {
        // The screen is never shown here, and the letter boxes keep their order all the same.
        TfrmPubblica schermata(nullptr, Dizionario(), "Prova");
        auto *da = C<QComboBox>(&schermata, "cboDa");
        auto *a = C<QComboBox>(&schermata, "cboA");
        a->setCurrentText("C");
        // A start letter past the end drags the end up to it.
        da->setCurrentText("M");
        QCOMPARE(a->currentText(), "M");
        // An end letter before the start drags the start back to it.
        a->setCurrentText("B");
        QCOMPARE(da->currentText(), "B");
    }

private:
    // The shared dictionary, written once in initTestCase.
    QString Dizionario() const { return cartella.filePath("Prova.diz"); }

    QTemporaryDir cartella;
    // The commands handed to the open handler, in order.
    QStringList aperti;
    // The paths proposed to the file dialog, in order.
    QStringList proposte;
    // What the file dialog handler returns; empty plays a dialog given up.
    QString scelto;
};

// QTEST_MAIN creates the application that the modal screens and the timers need.
QTEST_MAIN(TestPubblica)
#include "tst_pubblica.moc"
