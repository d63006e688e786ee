/*
 * Drives the program's screens through QTest as a user would, and checks the passages between
 * them: which screen ends up shown, where the focus lands, and when the program asks to end or to
 * open an address. initTestCase replaces the termination and address-opening handlers with a
 * counter and a list, points the program folder at a temporary directory, sets the password to
 * "parola" and builds the screens once. init then hides every top-level window and shows only the
 * login screen before each test. Most tests assert on Visibile after each click, and TDiario
 * records show and hide events so the order of a passage can be checked.
 */
#include "Registratore.h"
#include "Schermate.h"
#include "core/access/Accesso.h"
#include "core/common/OpenURL.h"
#include "core/common/Programma.h"
#include "ui/access/CambiaPassword.h"
#include "ui/access/Password.h"
#include "ui/common/Immagine.h"
#include "ui/data/ApriArchivio.h"
#include "ui/data/CreaArchivio.h"
#include "ui/editor/Dizionario.h"
#include "ui/output/AnteprimaLemma.h"
#include "ui/output/ExpDizionario.h"
#include "ui/output/StampaLemma.h"
#include "ui/search/Segnalati.h"
#include "ui/search/TrovaLemma.h"
#include "ui/shell/Avvio.h"
#include "ui/shell/Guida.h"
#include "ui/shell/Info.h"
#include "ui/shell/Splash.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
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
    void prossimaPrimaDiNascondere_data();
    void prossimaPrimaDiNascondere();

private:
    QWidget *Visibile() const;
    // Counts calls to the termination handler installed in initTestCase; init sets it back to
    // zero, so each test sees only its own exits.
    int terminazioni = 0;
    // Addresses handed to the opening handler, in call order; init clears it.
    QStringList aperti;
    // Serves as the program folder for the whole test case, so any file a screen looks for or
    // creates stays inside it.
    QTemporaryDir cartella;
    TRegistratore registratore;
};

namespace {

// Records, in order, every showing and hiding of the screens it watches.
class TDiario : public QObject
{
public:
    QStringList voci;
    // Returns false so the event still reaches the watched widget; the filter only observes. Each
    // entry is "show " or "hide " followed by the widget's object name, which for the screens is
    // their class name.
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        if (evento->type() == QEvent::Show || evento->type() == QEvent::Hide)
            voci << (evento->type() == QEvent::Show ? QStringLiteral("show ")
                                                    : QStringLiteral("hide ")) +
                        oggetto->objectName();
        return false;
    }
};

} // namespace

void TestFlusso::initTestCase()
{
    // The handlers are installed before CreaSchermate, so every screen already finds them in
    // place.
    ImpostaGestoreTermina([this] { ++terminazioni; });
    TMisc::ImpostaGestore([this](const QString &s) { aperti << s; });
    ImpostaCartellaProgramma(cartella.path());
    // Every login in these tests types "parola", so this must succeed before any test runs.
    QVERIFY(Accesso::Imposta("parola"));
    CreaSchermate();
}

void TestFlusso::init()
{
    // Hiding every top-level window, dialogs included, keeps a window left open by a previous test
    // from breaking the one-screen checks.
    for (QWidget *w : QApplication::topLevelWidgets())
        w->hide();
    programma->frmPassword->show();
    // Waiting for exposure lets focus checks, such as the one in soloUnaSchermataVisibile, see the
    // screen as really shown.
    QVERIFY(QTest::qWaitForWindowExposed(programma->frmPassword));
    terminazioni = 0;
    aperti.clear();
}

// Walks the six screens that take part in the passages and returns the only visible one. It
// returns null when none is visible or when a second one is found, so a comparison against one
// screen also proves that the others are hidden.
QWidget *TestFlusso::Visibile() const
{
    QWidget *visibile = nullptr;
    for (QWidget *w : {static_cast<QWidget *>(programma->frmPassword),
                       static_cast<QWidget *>(programma->frmAvvio),
                       static_cast<QWidget *>(programma->frmCambiaPassword),
                       static_cast<QWidget *>(programma->frmCreaArchivio),
                       static_cast<QWidget *>(programma->frmApriArchivio),
                       static_cast<QWidget *>(programma->frmDizionario)}) {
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
    // A row with an invalid size marks a maximised screen, and schermate checks its panContainer
    // instead of the window size.
    QTest::addColumn<QSize>("dimensione"); // empty: maximised
    QTest::newRow("1") << (QWidget *)programma->frmPassword << "TfrmPassword"
                       << " Glossora - Autenticazione" << QSize(388, 405);
    QTest::newRow("2") << (QWidget *)programma->frmAvvio << "TfrmAvvio"
                       << " Glossora" << QSize();
    QTest::newRow("3") << (QWidget *)programma->frmCambiaPassword << "TfrmCambiaPassword"
                       << " Cambia password" << QSize(411, 418);
    QTest::newRow("4") << (QWidget *)programma->frmGuida << "TfrmGuida"
                       << " Guida all'utilizzo del software" << QSize(670, 572);
    QTest::newRow("5") << (QWidget *)programma->frmInfo << "TfrmInfo"
                       << " Informazioni su Glossora" << QSize(473, 579);
    QTest::newRow("6") << (QWidget *)programma->frmSplash << "TfrmSplash"
                       << " Glossora - Studio Glossora" << QSize(661, 467);
    QTest::newRow("7") << (QWidget *)programma->frmCreaArchivio << "TfrmCreaArchivio"
                       << " Glossora - Creazione nuovo dizionario" << QSize();
    QTest::newRow("8") << (QWidget *)programma->frmApriArchivio << "TfrmApriArchivio"
                       << " Glossora - Apertura dizionario" << QSize();
    QTest::newRow("9") << (QWidget *)programma->frmDizionario << "TfrmDizionario"
                       << " Glossora - Gestione dizionario" << QSize();
    QTest::newRow("10") << (QWidget *)programma->frmExpDizionario << "TfrmExpDizionario"
                        << " Esporta dizionario in Microsoft Excel" << QSize(862, 560);
    QTest::newRow("11") << (QWidget *)programma->frmSegnalati << "TfrmSegnalati"
                        << " Riepilogo schede da completare" << QSize(862, 560);
    QTest::newRow("12") << (QWidget *)programma->frmTrovaLemma << "TfrmTrovaLemma"
                        << " Trova lemma in dizionario" << QSize(862, 560);
    QTest::newRow("13") << (QWidget *)programma->frmAnteprimaLemma << "TfrmAnteprimaLemma"
                        << " Anteprima di stampa" << QSize(362, 287);
    QTest::newRow("14") << (QWidget *)programma->frmStampaLemma << "TfrmStampaLemma"
                        << " Stampa scheda" << QSize(362, 287);
}

void TestFlusso::schermate()
{
    QFETCH(QWidget *, schermata);
    QFETCH(QString, classe);
    QFETCH(QString, titolo);
    QFETCH(QSize, dimensione);
    QVERIFY(schermata);
    // The class name and the object name must both equal the same string, which lets
    // prossimaPrimaDiNascondere find screens by object name.
    QCOMPARE(schermata->metaObject()->className(), classe);
    QCOMPARE(schermata->objectName(), classe);
    QVERIFY(schermata->isWindow());
    QCOMPARE(schermata->windowTitle(), titolo);
    // Fixed-size screens must show a customised frame with no close, minimise or maximise buttons,
    // so leaving them goes only through their own controls.
    if (dimensione.isValid()) {
        QCOMPARE(schermata->size(), dimensione);
        const Qt::WindowFlags flag = schermata->windowFlags();
        QVERIFY(flag & Qt::CustomizeWindowHint);
        QVERIFY(!(flag & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
    } else {
        auto *contenitore = schermata->findChild<QWidget *>("panContainer");
        QVERIFY(contenitore);
        // Only TfrmDizionario's panel is one pixel narrower (994 instead of 995); the height is
        // 692 for all maximised screens.
        QCOMPARE(contenitore->width(), classe == "TfrmDizionario" ? 994 : 995);
        QCOMPARE(contenitore->height(), 692);
    }
}

void TestFlusso::soloUnaSchermataVisibile()
{
    // Right after init, the login screen is the only one shown and the typing cursor is already in
    // its password field.
    QCOMPARE(Visibile(), programma->frmPassword);
    QCOMPARE(programma->frmPassword->focusWidget(),
             programma->frmPassword->findChild<QLineEdit *>("txtPassword"));
}

void TestFlusso::accessoRichiedeUnaPassword()
{
    auto *campo = programma->frmPassword->findChild<QLineEdit *>("txtPassword");
    auto *ok = programma->frmPassword->findChild<QPushButton *>("cmdOK");
    // OK stays disabled both for an empty field and for one holding only blanks.
    QVERIFY(!ok->isEnabled());
    QTest::keyClicks(campo, "   ");
    QVERIFY(!ok->isEnabled());
    // Return on a field of blanks must not log in; the login screen stays alone.
    QTest::keyClick(campo, Qt::Key_Return);
    QCOMPARE(Visibile(), programma->frmPassword);
    // The field now holds "   parola" (three blanks, then the password). OK turns on, and the
    // click still reaches the start screen, so leading blanks do not spoil the login.
    QTest::keyClicks(campo, "parola");
    QVERIFY(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(Visibile(), programma->frmAvvio);
    QVERIFY(programma->frmAvvio->isMaximized());
}

void TestFlusso::accessoConInvio()
{
    auto *campo = programma->frmPassword->findChild<QLineEdit *>("txtPassword");
    // The field is cleared first because init hides windows but does not empty them, so text from
    // an earlier test could otherwise precede "parola".
    campo->clear();
    QTest::keyClicks(campo, "parola");
    // Key_Enter is the keypad key, while accessoRichiedeUnaPassword used Key_Return; both must
    // confirm the login.
    QTest::keyClick(campo, Qt::Key_Enter);
    QCOMPARE(Visibile(), programma->frmAvvio);
}

void TestFlusso::cambioPasswordEritorno()
{
    auto *campo = programma->frmPassword->findChild<QLineEdit *>("txtPassword");
    // Where the user left the window, it comes back.
    const QPoint posto(100, 80);
    programma->frmPassword->move(posto);
    // The typed "abc" must be gone when the login screen comes back.
    QTest::keyClicks(campo, "abc");
    QTest::mouseClick(programma->frmPassword->findChild<QPushButton *>("btnCambiaPassword"),
                      Qt::LeftButton);
    QCOMPARE(Visibile(), programma->frmCambiaPassword);
    // The change screen must become the active window before the focus check, because
    // QApplication::focusWidget refers to the active window.
    QVERIFY(QTest::qWaitForWindowActive(programma->frmCambiaPassword));
    auto *vecchia = programma->frmCambiaPassword->findChild<QLineEdit *>("txtPasswordOld");
    QCOMPARE(QApplication::focusWidget(), vecchia);
    // Return in the old-password field moves the focus to the new-password field; it does not
    // submit the form.
    QTest::keyClick(vecchia, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtPasswordNew"));

    QTest::mouseClick(programma->frmCambiaPassword->findChild<QPushButton *>("cmdEsci"),
                      Qt::LeftButton);
    QCOMPARE(Visibile(), programma->frmPassword);
    // The login screen reappears at the position it had when left, its field empty and focused.
    QCOMPARE(programma->frmPassword->pos(), posto);
    QCOMPARE(campo->text(), QString());
    QVERIFY(QTest::qWaitForWindowActive(programma->frmPassword));
    QCOMPARE(QApplication::focusWidget(), campo);

    // The close keystroke does the same as Chiudi.
    programma->frmPassword->findChild<QPushButton *>("btnCambiaPassword")->click();
    QCOMPARE(Visibile(), programma->frmCambiaPassword);
    // Escape on the change screen leads back to login just as cmdEsci does.
    QTest::keyClick(programma->frmCambiaPassword, Qt::Key_Escape);
    QCOMPARE(Visibile(), programma->frmPassword);
    // Neither way back from the change screen ends the program.
    QCOMPARE(terminazioni, 0);
}

void TestFlusso::avvioVersoCreaEApri()
{
    // The start screen is shown before the login screen is hidden, so one screen is visible at
    // every moment, the same order the program's own passages are checked for.
    programma->frmAvvio->show();
    programma->frmPassword->hide();
    // btnCrea and imgCrea both open the create screen, and imgApri and btnApri both open the open
    // screen; each pair is tried in turn.
    QTest::mouseClick(programma->frmAvvio->findChild<TImmagine *>("btnCrea"), Qt::LeftButton);
    QCOMPARE(Visibile(), programma->frmCreaArchivio);
    programma->frmCreaArchivio->close();
    // Closing the create or open screen brings back the start screen.
    QCOMPARE(Visibile(), programma->frmAvvio);
    QTest::mouseClick(programma->frmAvvio->findChild<TImmagine *>("imgApri"), Qt::LeftButton);
    QCOMPARE(Visibile(), programma->frmApriArchivio);
    programma->frmApriArchivio->close();
    QCOMPARE(Visibile(), programma->frmAvvio);
    QTest::mouseClick(programma->frmAvvio->findChild<TImmagine *>("imgCrea"), Qt::LeftButton);
    QCOMPARE(Visibile(), programma->frmCreaArchivio);
    programma->frmCreaArchivio->close();
    QTest::mouseClick(programma->frmAvvio->findChild<TImmagine *>("btnApri"), Qt::LeftButton);
    QCOMPARE(Visibile(), programma->frmApriArchivio);
    QCOMPARE(terminazioni, 0);
}

void TestFlusso::chiusuraDelloEditorTornaAllAvvio()
{
    programma->frmDizionario->show();
    programma->frmPassword->hide();
    auto *parola = programma->frmDizionario->findChild<QLineEdit *>("txtParola");
    // Leaves an unsaved word and a record position "4" in the editor before closing it.
    parola->setText("non salvata");
    // lblPosizione is reached as a plain QWidget, so its text is set and read through the "text"
    // property.
    programma->frmDizionario->findChild<QWidget *>("lblPosizione")->setProperty("text", "4");
    programma->frmDizionario->close();
    // Closing the editor returns to the start screen and does not end the program.
    QCOMPARE(Visibile(), programma->frmAvvio);
    QCOMPARE(terminazioni, 0);
    programma->frmDizionario->show();
    programma->frmAvvio->hide();
    // On reopening, the unsaved word and the position have been cleared, so closing discards what
    // was not saved.
    QCOMPARE(parola->text(), QString());
    QCOMPARE(
        programma->frmDizionario->findChild<QWidget *>("lblPosizione")->property("text").toString(),
        QString());
}

void TestFlusso::fineDelProgramma_data()
{
    // Each row names one way out: the Esci button or closing the window, on the login screen and
    // on the start screen.
    QTest::addColumn<QString>("come");
    QTest::newRow("login Esci") << "cmdEsci";
    QTest::newRow("login closed") << "chiudiLogin";
    QTest::newRow("start imgEsci") << "imgEsci";
    QTest::newRow("start closed") << "chiudiAvvio";
}

void TestFlusso::fineDelProgramma()
{
    QFETCH(QString, come);
    if (come == "cmdEsci") {
        QTest::mouseClick(programma->frmPassword->findChild<QPushButton *>("cmdEsci"),
                          Qt::LeftButton);
    } else if (come == "chiudiLogin") {
        programma->frmPassword->close();
    } else {
        programma->frmAvvio->show();
        programma->frmPassword->hide();
        if (come == "imgEsci")
            QTest::mouseClick(programma->frmAvvio->findChild<TImmagine *>("imgEsci"),
                              Qt::LeftButton);
        else
            programma->frmAvvio->close();
    }
    // Every way out calls the termination handler exactly once; since the handler only counts, the
    // screens stay around for the following tests.
    QCOMPARE(terminazioni, 1);
}

void TestFlusso::sitoDelProduttore()
{
    programma->frmAvvio->show();
    QTest::mouseClick(programma->frmAvvio->findChild<TImmagine *>("imgSito"), Qt::LeftButton);
    // The list must hold exactly one entry, so the click opens one address, once.
    QCOMPARE(aperti, QStringList{"https://www.glossora.example"});
}

void TestFlusso::prossimaPrimaDiNascondere_data()
{
    // passaggio selects the action below; da and a are the object names of the screen left and the
    // screen reached.
    QTest::addColumn<QString>("passaggio");
    QTest::addColumn<QString>("da");
    QTest::addColumn<QString>("a");
    QTest::newRow("login accepted") << "accesso"
                                    << "TfrmPassword"
                                    << "TfrmAvvio";
    QTest::newRow("to change password") << "cambio"
                                        << "TfrmPassword"
                                        << "TfrmCambiaPassword";
    QTest::newRow("back from change password") << "ritorno"
                                               << "TfrmCambiaPassword"
                                               << "TfrmPassword";
    QTest::newRow("start to create") << "crea"
                                     << "TfrmAvvio"
                                     << "TfrmCreaArchivio";
    QTest::newRow("create closed") << "chiudiCrea"
                                   << "TfrmCreaArchivio"
                                   << "TfrmAvvio";
    QTest::newRow("start to open") << "apri"
                                   << "TfrmAvvio"
                                   << "TfrmApriArchivio";
    QTest::newRow("open to editor") << "editor"
                                    << "TfrmApriArchivio"
                                    << "TfrmDizionario";
    QTest::newRow("editor closed") << "chiudiEditor"
                                   << "TfrmDizionario"
                                   << "TfrmAvvio";
}

void TestFlusso::prossimaPrimaDiNascondere()
{
    QFETCH(QString, passaggio);
    QFETCH(QString, da);
    QFETCH(QString, a);
    // Each passage starts from the screen it leaves, alone on the screen.
    for (QWidget *w : QApplication::topLevelWidgets())
        w->hide();
    QWidget *partenza = nullptr;
    // Finds the starting screen by object name, which schermate checks to equal the class name.
    for (QWidget *w : {static_cast<QWidget *>(programma->frmPassword),
                       static_cast<QWidget *>(programma->frmAvvio),
                       static_cast<QWidget *>(programma->frmCambiaPassword),
                       static_cast<QWidget *>(programma->frmCreaArchivio),
                       static_cast<QWidget *>(programma->frmApriArchivio),
                       static_cast<QWidget *>(programma->frmDizionario)}) {
        if (w->objectName() == da)
            partenza = w;
    }
    // A name in the table that matches none of the six screens fails here instead of crashing
    // further down.
    QVERIFY(partenza);
    // Creates an empty Uno.diz in the program folder for the editor passage, which picks the first
    // row of lstFiles. The temporary QFile closes at the end of the statement.
    QFile(cartella.filePath("Uno.diz")).open(QIODevice::WriteOnly);
    partenza->show();
    // Activation is requested and awaited so the click below lands on an active window.
    QApplication::setActiveWindow(partenza);
    QVERIFY(QTest::qWaitForWindowActive(partenza));

    TDiario diario;
    // The diary watches only the passage itself: it is installed after the start screen is shown
    // and removed right after the click.
    for (QWidget *w : QApplication::topLevelWidgets())
        w->installEventFilter(&diario);
    auto clic = [](QWidget *schermata, const char *nome) {
        QTest::mouseClick(schermata->findChild<QWidget *>(nome), Qt::LeftButton);
    };
    if (passaggio == u"accesso") {
        programma->frmPassword->findChild<QLineEdit *>("txtPassword")->setText("parola");
        clic(programma->frmPassword, "cmdOK");
    } else if (passaggio == u"cambio") {
        clic(programma->frmPassword, "btnCambiaPassword");
    } else if (passaggio == u"ritorno") {
        clic(programma->frmCambiaPassword, "cmdEsci");
    } else if (passaggio == u"crea") {
        clic(programma->frmAvvio, "btnCrea");
    } else if (passaggio == u"chiudiCrea") {
        clic(programma->frmCreaArchivio, "btnAnnulla");
    } else if (passaggio == u"apri") {
        clic(programma->frmAvvio, "btnApri");
    } else if (passaggio == u"editor") {
        auto *elenco = programma->frmApriArchivio->findChild<QListWidget *>("lstFiles");
        elenco->setCurrentRow(0);
        clic(programma->frmApriArchivio, "btnApri");
    } else if (passaggio == u"chiudiEditor") {
        clic(programma->frmDizionario, "cmdEsci");
    }
    for (QWidget *w : QApplication::topLevelWidgets())
        w->removeEventFilter(&diario);
    // indexOf finds the first matching entry. The destination's first show must come before the
    // source's first hide, so at no point does the passage leave zero screens visible. If this
    // fails, the message lists the recorded entries.
    const qsizetype mostrata = diario.voci.indexOf(QStringLiteral("show ") + a);
    const qsizetype nascosta = diario.voci.indexOf(QStringLiteral("hide ") + da);
    QVERIFY2(mostrata >= 0 && nascosta >= 0, qPrintable(diario.voci.join(u',')));
    QVERIFY2(mostrata < nascosta, qPrintable(diario.voci.join(u',')));
    // After the passage the destination is the only screen of the six still visible.
    QCOMPARE(Visibile()->objectName(), a);
}

QTEST_MAIN(TestFlusso)
#include "tst_flusso.moc"
