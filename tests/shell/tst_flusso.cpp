/*
 * Drives the program's top-level windows as a user would and checks how they hand over to one
 * another: the login, the password change, the start screen, the create and open dialogs, the
 * editor, and the ways the program ends. initTestCase installs a handler that counts requests to
 * end the program and one that records the addresses handed to it. It then points the program
 * folder at a temporary directory, sets the password "parola" and creates the screens once. init
 * hides every top-level window and shows the login again before each test, so every test starts
 * from the same screen. Visibile checks that at most one of the main windows is showing.
 */
#include "Registratore.h"
#include "access/Accesso.h"
#include "access/CambiaPassword.h"
#include "access/Password.h"
#include "common/Immagine.h"
#include "data/ApriArchivio.h"
#include "data/CreaArchivio.h"
#include "editor/Dizionario.h"
#include "output/AnteprimaLemma.h"
#include "output/ExpDizionario.h"
#include "output/StampaLemma.h"
#include "search/Segnalati.h"
#include "search/TrovaLemma.h"
#include "shell/Avvio.h"
#include "shell/Guida.h"
#include "shell/Info.h"
#include "shell/OpenURL.h"
#include "shell/Programma.h"
#include "shell/Splash.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class TestFlusso : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void schermate_data();
    void schermate();
    void soloUnaSchermataVisibile();
    void accessoRichiedeUnaPassword();
    void accessoConInvio();
    void cambioPasswordEritorno();
    void avvioVersoCreaEApri();
    void chiusuraDelloEditorTornaAllAvvio();
    void fineDelProgramma_data();
    void fineDelProgramma();
    void sitoDelProduttore();

private:
    QWidget *Visibile() const;
    // Incremented by the end-of-program handler, so a test can check that closing a screen ended
    // the program exactly once, or not at all.
    int terminazioni = 0;
    // Each string the program hands to TMisc's handler, in the order received.
    QStringList aperti;
    // Serves as the program folder for the whole run; QTemporaryDir deletes it when this object is
    // destroyed.
    QTemporaryDir cartella;
    TRegistratore registratore;
};

void TestFlusso::initTestCase()
{
    // Ending the program only increments the counter, so the test process stays alive after a
    // screen asks to quit.
    ImpostaGestoreTermina([this] { ++terminazioni; });
    TMisc::ImpostaGestore([this](const QString &s) { aperti << s; });
    ImpostaCartellaProgramma(cartella.path());
    QVERIFY(Accesso::Imposta("parola"));
    // The screens are created once, after the handlers, the folder and the password are in place,
    // and every test reuses them.
    CreaSchermate();
}

void TestFlusso::init()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        w->hide();
    frmPassword->show();
    // Waiting for the window to be exposed lets the key and mouse events of the following test
    // reach it.
    QVERIFY(QTest::qWaitForWindowExposed(frmPassword));
    terminazioni = 0;
    aperti.clear();
}

// Looks only at the six main windows, so a dialog such as the guide never counts. Returns the
// single visible one, or null when none or more than one is showing.
QWidget *TestFlusso::Visibile() const
{
    QWidget *visibile = nullptr;
    for (QWidget *w :
         {static_cast<QWidget *>(frmPassword), static_cast<QWidget *>(frmAvvio),
          static_cast<QWidget *>(frmCambiaPassword), static_cast<QWidget *>(frmCreaArchivio),
          static_cast<QWidget *>(frmApriArchivio), static_cast<QWidget *>(frmDizionario)}) {
        if (w->isVisible()) {
            if (visibile)
                return nullptr; // two at once is a fault
            visibile = w;
        }
    }
    return visibile;
}

void TestFlusso::schermate_data()
{
    QTest::addColumn<QWidget *>("schermata");
    QTest::addColumn<QString>("classe");
    QTest::addColumn<QString>("titolo");
    // The title strings begin with a blank, which the window titles are expected to carry as well.
    QTest::addColumn<QSize>("dimensione"); // empty: maximised
    QTest::newRow("1") << (QWidget *)frmPassword << "TfrmPassword"
                       << " Glossora - Autenticazione" << QSize(388, 405);
    QTest::newRow("2") << (QWidget *)frmAvvio << "TfrmAvvio"
                       << " Glossora" << QSize();
    QTest::newRow("3") << (QWidget *)frmCambiaPassword << "TfrmCambiaPassword"
                       << " Cambia password" << QSize(411, 418);
    QTest::newRow("4") << (QWidget *)frmGuida << "TfrmGuida"
                       << " Guida all'utilizzo del software" << QSize(670, 572);
    QTest::newRow("5") << (QWidget *)frmInfo << "TfrmInfo"
                       << " Informazioni su Glossora" << QSize(473, 579);
    QTest::newRow("6") << (QWidget *)frmSplash << "TfrmSplash"
                       << " Glossora - Studio Glossora" << QSize(661, 467);
    QTest::newRow("7") << (QWidget *)frmCreaArchivio << "TfrmCreaArchivio"
                       << " Glossora - Creazione nuovo dizionario" << QSize();
    QTest::newRow("8") << (QWidget *)frmApriArchivio << "TfrmApriArchivio"
                       << " Glossora - Apertura dizionario" << QSize();
    QTest::newRow("9") << (QWidget *)frmDizionario << "TfrmDizionario"
                       << " Glossora - Gestione dizionario" << QSize();
    QTest::newRow("10") << (QWidget *)frmExpDizionario << "TfrmExpDizionario"
                        << " Esporta dizionario in Microsoft Excel" << QSize(862, 560);
    QTest::newRow("11") << (QWidget *)frmSegnalati << "TfrmSegnalati"
                        << " Riepilogo schede da completare" << QSize(862, 560);
    QTest::newRow("12") << (QWidget *)frmTrovaLemma << "TfrmTrovaLemma"
                        << " Trova lemma in dizionario" << QSize(862, 560);
    QTest::newRow("13") << (QWidget *)frmAnteprimaLemma << "TfrmAnteprimaLemma"
                        << " Anteprima di stampa" << QSize(362, 287);
    QTest::newRow("14") << (QWidget *)frmStampaLemma << "TfrmStampaLemma"
                        << " Stampa scheda" << QSize(362, 287);
}

void TestFlusso::schermate()
{
    QFETCH(QWidget *, schermata);
    QFETCH(QString, classe);
    QFETCH(QString, titolo);
    QFETCH(QSize, dimensione);
    QVERIFY(schermata);
    // Both the class name and the object name must match the form's name, so findChild lookups and
    // styling by name keep working.
    QCOMPARE(schermata->metaObject()->className(), classe);
    QCOMPARE(schermata->objectName(), classe);
    QVERIFY(schermata->isWindow());
    QCOMPARE(schermata->windowTitle(), titolo);
    // Fixed-size windows must have their exact size and no close, minimise or maximise buttons.
    if (dimensione.isValid()) {
        QCOMPARE(schermata->size(), dimensione);
        const Qt::WindowFlags flag = schermata->windowFlags();
        QVERIFY(flag & Qt::CustomizeWindowHint);
        QVERIFY(!(flag & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
    } else {
        // Maximised windows are checked through their inner panContainer: 994 wide for the editor,
        // 995 for the others, and 692 high for all.
        auto *contenitore = schermata->findChild<QWidget *>("panContainer");
        QVERIFY(contenitore);
        QCOMPARE(contenitore->width(), classe == "TfrmDizionario" ? 994 : 995);
        QCOMPARE(contenitore->height(), 692);
    }
}

void TestFlusso::soloUnaSchermataVisibile()
{
    QCOMPARE(Visibile(), frmPassword);
    // After init, focus must already be in the password field so the user can type straight away.
    QCOMPARE(frmPassword->focusWidget(), frmPassword->findChild<QLineEdit *>("txtPassword"));
}

void TestFlusso::accessoRichiedeUnaPassword()
{
    auto *campo = frmPassword->findChild<QLineEdit *>("txtPassword");
    auto *ok = frmPassword->findChild<QPushButton *>("cmdOK");
    QVERIFY(!ok->isEnabled());
    // Blanks alone leave OK disabled, and Return then does not leave the login.
    QTest::keyClicks(campo, "   ");
    QVERIFY(!ok->isEnabled());
    QTest::keyClick(campo, Qt::Key_Return);
    QCOMPARE(Visibile(), frmPassword);
    // With the set password typed, OK becomes enabled and opens the start screen maximised.
    QTest::keyClicks(campo, "parola");
    QVERIFY(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(Visibile(), frmAvvio);
    QVERIFY(frmAvvio->isMaximized());
}

void TestFlusso::accessoConInvio()
{
    auto *campo = frmPassword->findChild<QLineEdit *>("txtPassword");
    // init only shows the login again, so the field may still hold text left by an earlier test.
    campo->clear();
    QTest::keyClicks(campo, "parola");
    // The keypad Enter works like Return.
    QTest::keyClick(campo, Qt::Key_Enter);
    QCOMPARE(Visibile(), frmAvvio);
}

void TestFlusso::cambioPasswordEritorno()
{
    auto *campo = frmPassword->findChild<QLineEdit *>("txtPassword");
    // Text typed before switching screens must be gone when the login comes back.
    QTest::keyClicks(campo, "abc");
    QTest::mouseClick(frmPassword->findChild<QPushButton *>("btnCambiaPassword"), Qt::LeftButton);
    QCOMPARE(Visibile(), frmCambiaPassword);
    QVERIFY(QTest::qWaitForWindowActive(frmCambiaPassword));
    auto *vecchia = frmCambiaPassword->findChild<QLineEdit *>("txtPasswordOld");
    QCOMPARE(QApplication::focusWidget(), vecchia);
    // Return in the old-password field moves focus to the next field and does not confirm.
    QTest::keyClick(vecchia, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtPasswordNew"));

    // Leaving the password change returns to the login with the field empty and focused.
    QTest::mouseClick(frmCambiaPassword->findChild<QPushButton *>("cmdEsci"), Qt::LeftButton);
    QCOMPARE(Visibile(), frmPassword);
    QCOMPARE(campo->text(), QString());
    QVERIFY(QTest::qWaitForWindowActive(frmPassword));
    QCOMPARE(QApplication::focusWidget(), campo);

    // The close keystroke does the same as Chiudi.
    frmPassword->findChild<QPushButton *>("btnCambiaPassword")->click();
    QCOMPARE(Visibile(), frmCambiaPassword);
    QTest::keyClick(frmCambiaPassword, Qt::Key_Escape);
    QCOMPARE(Visibile(), frmPassword);
    // Neither way out of the password change ends the program.
    QCOMPARE(terminazioni, 0);
}

void TestFlusso::avvioVersoCreaEApri()
{
    frmAvvio->show();
    frmPassword->hide();
    // The start screen offers both a button and an image for each of creating and opening.
    QTest::mouseClick(frmAvvio->findChild<TImmagine *>("btnCrea"), Qt::LeftButton);
    QCOMPARE(Visibile(), frmCreaArchivio);
    // Closing either dialog shows the start screen again.
    frmCreaArchivio->close();
    QCOMPARE(Visibile(), frmAvvio);
    QTest::mouseClick(frmAvvio->findChild<TImmagine *>("imgApri"), Qt::LeftButton);
    QCOMPARE(Visibile(), frmApriArchivio);
    frmApriArchivio->close();
    QCOMPARE(Visibile(), frmAvvio);
    QTest::mouseClick(frmAvvio->findChild<TImmagine *>("imgCrea"), Qt::LeftButton);
    QCOMPARE(Visibile(), frmCreaArchivio);
    frmCreaArchivio->close();
    QTest::mouseClick(frmAvvio->findChild<TImmagine *>("btnApri"), Qt::LeftButton);
    QCOMPARE(Visibile(), frmApriArchivio);
    QCOMPARE(terminazioni, 0);
}

void TestFlusso::chiusuraDelloEditorTornaAllAvvio()
{
    frmDizionario->show();
    frmPassword->hide();
    auto *parola = frmDizionario->findChild<QLineEdit *>("txtParola");
    // An unsaved word and a position are put on the editor so the check below can see that closing
    // clears them.
    parola->setText("non salvata");
    frmDizionario->findChild<QWidget *>("lblPosizione")->setProperty("text", "4");
    frmDizionario->close();
    // Closing the editor shows the start screen and does not end the program.
    QCOMPARE(Visibile(), frmAvvio);
    QCOMPARE(terminazioni, 0);
    frmDizionario->show();
    frmAvvio->hide();
    // Shown again, the editor comes back empty.
    QCOMPARE(parola->text(), QString());
    QCOMPARE(frmDizionario->findChild<QWidget *>("lblPosizione")->property("text").toString(),
             QString());
}

void TestFlusso::fineDelProgramma_data()
{
    QTest::addColumn<QString>("come");
    QTest::newRow("login Esci") << "cmdEsci";
    QTest::newRow("login closed") << "chiudiLogin";
    QTest::newRow("start imgEsci") << "imgEsci";
    QTest::newRow("start closed") << "chiudiAvvio";
}

void TestFlusso::fineDelProgramma()
{
    QFETCH(QString, come);
    // Each of the four routes, through the login's Esci button or closing it, or through the start
    // screen's image or closing it, must end the program exactly once.
    if (come == "cmdEsci") {
        QTest::mouseClick(frmPassword->findChild<QPushButton *>("cmdEsci"), Qt::LeftButton);
    } else if (come == "chiudiLogin") {
        frmPassword->close();
    } else {
        frmAvvio->show();
        frmPassword->hide();
        if (come == "imgEsci")
            QTest::mouseClick(frmAvvio->findChild<TImmagine *>("imgEsci"), Qt::LeftButton);
        else
            frmAvvio->close();
    }
    QCOMPARE(terminazioni, 1);
}

void TestFlusso::sitoDelProduttore()
{
    frmAvvio->show();
    // The site is handed to the recorded handler, not to a browser, and no other address is
    // opened.
    QTest::mouseClick(frmAvvio->findChild<TImmagine *>("imgSito"), Qt::LeftButton);
    QCOMPARE(aperti, QStringList{"https://www.glossora.example"});
}

// The widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestFlusso)
#include "tst_flusso.moc"
