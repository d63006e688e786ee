/*
 * Checks the program's help: every topic's heading and paragraphs, which topic each screen's help
 * command opens and over which parent, the links in the help, information and credits dialogs, the
 * link label's colour while pressed, and that each request builds a new help screen. initTestCase
 * lays the folders out as installed, with the guide's folder apart from the data folder, and
 * replaces the opening of links with a handler that records each request in aperti. Modal screens
 * are driven through SuSchermataModale, which queues its checks before running the action that
 * opens the dialog. init clears the recorded requests and builds a new message recorder for each
 * test.
 */
#include "Registratore.h"
#include "Schermate.h"
#include "core/common/OpenURL.h"
#include "core/common/Programma.h"
#include "core/shell/Aiuto.h"
#include "ui/common/EtichettaLink.h"
#include "ui/common/Immagine.h"
#include "ui/data/ApriArchivio.h"
#include "ui/data/CreaArchivio.h"
#include "ui/editor/Dizionario.h"
#include "ui/output/ExpDizionario.h"
#include "ui/shell/Avvio.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs the checks on the modal screen that the action opens, then closes it.
QString SuSchermataModale(const std::function<void()> &azione,
                          const std::function<void(QDialog *)> &controlli)
{
    // Stays empty when no modal dialog was up, which tells the caller nothing opened.
    QString classe;
    // Queued before the action, since a modal dialog's exec does not return until it closes; the
    // zero timer then fires inside that dialog's event loop and sees it open.
    QTimer::singleShot(0, [&] {
        auto *modale = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!modale)
            return;
        classe = modale->metaObject()->className();
        controlli(modale);
        modale->close();
    });
    // Returns only once the dialog has been closed by the timer's lambda.
    azione();
    return classe;
}

void Clic(QWidget *schermata, const char *nome)
{
    // Clicks the child of that object name.
    QTest::mouseClick(schermata->findChild<QWidget *>(nome), Qt::LeftButton);
}

} // namespace

class TestAiuto : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void argomenti();
    void argomentoPerChiamante_data();
    void argomentoPerChiamante();
    void collegamenti_data();
    void collegamenti();
    void colorDelCollegamento();
    void nuovaIstanzaOgniVolta();

private:
    QTemporaryDir cartella;
    // Each string the open handler receives, in order.
    QStringList aperti;
    std::unique_ptr<TRegistratore> registratore;
};

void TestAiuto::initTestCase()
{
    // As installed: the guide ships apart from the data the program writes.
    const QString radice = cartella.path() + "/con spazi";
    QDir().mkpath(radice + "/bin");
    QDir().mkpath(radice + "/share/glossora");
    // Program, guide and data folders are given apart, and the guide's folder must differ from the
    // program's.
    QVERIFY(PreparaCartelle(radice + "/bin", radice + "/share/glossora", radice + "/dati"));
    QVERIFY(CartellaDotazione() != CartellaProgramma());
    ImpostaGestoreTermina([] {});
    // Requests to open a link or file are only recorded, so no outside program starts.
    TMisc::ImpostaGestore([this](const QString &s) { aperti << s; });
    CreaSchermate();
}

void TestAiuto::init()
{
    aperti.clear();
    registratore.reset();
    registratore = std::make_unique<TRegistratore>();
}

// What a translator may break in the topics' files: each topic has its one-line heading of its
// own and some text, and a reference to another topic's paragraphs finds that topic.
void TestAiuto::argomenti()
{
    QStringList titoli;
    // Walks every topic from 0 up to Server; each heading must be non-blank, one line and unlike
    // the others, and each paragraph non-blank, on one line and not starting with '@'.
    for (int i = 0; i <= int(ArgomentoGuida::Server); ++i) {
        const ArgomentoGuida argomento = ArgomentoGuida(i);
        const QString titolo = Aiuto::Titolo(argomento);
        QVERIFY2(!titolo.trimmed().isEmpty(), qPrintable(QString::number(i)));
        QVERIFY2(!titolo.contains(u'\n') && !titolo.contains(u'\r'), qPrintable(titolo));
        QVERIFY2(!titoli.contains(titolo), qPrintable(titolo));
        titoli << titolo;
        const QStringList paragrafi = Aiuto::Paragrafi(argomento);
        QVERIFY2(!paragrafi.isEmpty(), qPrintable(titolo));
        for (const QString &paragrafo : paragrafi) {
            QVERIFY2(!paragrafo.trimmed().isEmpty(), qPrintable(titolo));
            QVERIFY2(!paragrafo.startsWith(u'@'), qPrintable(titolo + ": " + paragrafo));
            QVERIFY2(!paragrafo.contains(u'\n'), qPrintable(titolo + ": " + paragrafo));
        }
    }
    // The overview takes in the whole topic on dictionaries, by reference.
    const QStringList panoramica = Aiuto::Paragrafi(ArgomentoGuida::Panoramica);
    // Every paragraph of the dictionaries topic must appear among the overview's.
    for (const QString &paragrafo : Aiuto::Paragrafi(ArgomentoGuida::Dizionari))
        QVERIFY2(panoramica.contains(paragrafo), qPrintable(paragrafo));
}

void TestAiuto::argomentoPerChiamante_data()
{
    // A null screen marks the export row, whose screen only exists once the editor's command in
    // "apertura" makes it.
    QTest::addColumn<QWidget *>("schermata");
    QTest::addColumn<QString>("apertura"); // the editor's command that opens the caller
    QTest::addColumn<QString>("comando");
    QTest::addColumn<int>("argomento");
    QTest::newRow("start") << (QWidget *)programma->frmAvvio << ""
                           << "imgGuida" << int(ArgomentoGuida::Panoramica);
    QTest::newRow("create") << (QWidget *)programma->frmCreaArchivio << ""
                            << "imgGuida" << int(ArgomentoGuida::Dizionari);
    QTest::newRow("open") << (QWidget *)programma->frmApriArchivio << ""
                          << "imgGuida" << int(ArgomentoGuida::Dizionari);
    QTest::newRow("editor") << (QWidget *)programma->frmDizionario << ""
                            << "cmdGuida" << int(ArgomentoGuida::Dizionari);
    QTest::newRow("export") << (QWidget *)nullptr << "cmdExcel"
                            << "cmdGuida" << int(ArgomentoGuida::Esportazione);
}

void TestAiuto::argomentoPerChiamante()
{
    QFETCH(QWidget *, schermata);
    QFETCH(QString, apertura);
    QFETCH(QString, comando);
    QFETCH(int, argomento);
    QString classe, titolo, testo;
    bool solaLettura = false;
    bool delChiamante = false;
    // Returns a check bound to the screen expected as parent; it copies that pointer and writes
    // its findings into the outer variables by reference.
    auto leggiGuida = [&](QWidget *chiamante) {
        return [&, chiamante](QDialog *guida) {
            titolo = guida->findChild<QLabel *>("lblTitolo")->text();
            auto *memo = guida->findChild<QPlainTextEdit *>("txtGuida");
            testo = memo->toPlainText();
            // Selectable with the mouse; no caret, which only keyboard selection draws.
            solaLettura = memo->isReadOnly() &&
                          (memo->textInteractionFlags() & Qt::TextSelectableByMouse) &&
                          !(memo->textInteractionFlags() & Qt::TextSelectableByKeyboard);
            // The guide's parent must be the screen that asked for it.
            delChiamante = guida->parentWidget() == chiamante;
        };
    };
    auto chiediGuida = [&](QWidget *chiamante) { Clic(chiamante, qPrintable(comando)); };
    if (schermata) {
        schermata->show();
        // The help command opens the guide as a modal dialog over the shown screen.
        classe = SuSchermataModale([&] { chiediGuida(schermata); }, leggiGuida(schermata));
        schermata->hide();
    } else {
        // The editor's command makes the calling screen; its help opens over it.
        programma->frmDizionario->show();
        // Nested: the outer call opens the export screen, and inside its checks a second call
        // opens the guide over it and records the class.
        SuSchermataModale([&] { Clic(programma->frmDizionario, qPrintable(apertura)); },
                          [&](QDialog *chiamante) {
                              classe = SuSchermataModale([&] { chiediGuida(chiamante); },
                                                         leggiGuida(chiamante));
                          });
        programma->frmDizionario->hide();
    }
    QCOMPARE(classe, QStringLiteral("TfrmGuida"));
    QVERIFY(delChiamante);
    QVERIFY(!titolo.isEmpty());
    QCOMPARE(titolo, Aiuto::Titolo(ArgomentoGuida(argomento)));
    // The memo shows its paragraphs split by empty lines, as the topic's text holds them.
    QVERIFY(!testo.isEmpty());
    // The topic's text uses CRLF while the memo holds LF, so it is converted before comparing.
    QCOMPARE(testo, QString(Aiuto::Testo(ArgomentoGuida(argomento))).replace("\r\n", "\n"));
    QVERIFY(solaLettura);
}

void TestAiuto::collegamenti_data()
{
    QTest::addColumn<QString>("comando"); // opens the dialog from the start screen
    QTest::addColumn<QString>("controllo");
    QTest::addColumn<QString>("atteso");
    // The guide's path is quoted, as the folder name contains a space.
    const QString guida = "\"" + CartellaDotazione() + "Guida.pdf\"";
    QTest::newRow("help, link") << "imgGuida"
                                << "lnkWeb" << guida;
    QTest::newRow("help, icon") << "imgGuida"
                                << "imgPDF" << guida;
    const QString posta = QStringLiteral(
        "\"mailto:info@glossora.example?subject=Software Glossora&body=Salve, desidererei avere "
        "le seguenti informazioni sul software in oggetto:\"");
    QTest::newRow("information, link") << "imgInfo"
                                       << "lnkWeb" << posta;
    QTest::newRow("information, icon") << "imgInfo"
                                       << "imgEmail" << posta;
    QTest::newRow("credits, link") << "imgCrediti"
                                   << "lnkWeb"
                                   << "https://www.glossora.example";
    QTest::newRow("credits, icon") << "imgCrediti"
                                   << "imgWeb"
                                   << "https://www.glossora.example";
}

void TestAiuto::collegamenti()
{
    QFETCH(QString, comando);
    QFETCH(QString, controllo);
    QFETCH(QString, atteso);
    programma->frmAvvio->show();
    bool aperta = false;
    // The dialog opens from the start screen, and the clicked control's request reaches the
    // recording handler.
    SuSchermataModale([&] { Clic(programma->frmAvvio, qPrintable(comando)); },
                      [&](QDialog *dialogo) {
                          Clic(dialogo, qPrintable(controllo));
                          // With no guide and no program for it, the dialog stays as it was.
                          aperta = dialogo->isVisible();
                      });
    programma->frmAvvio->hide();
    // Exactly one request, with exactly the expected text.
    QCOMPARE(aperti, QStringList{atteso});
    QVERIFY(aperta);
    QVERIFY(registratore->avvisi.isEmpty());
}

void TestAiuto::colorDelCollegamento()
{
    programma->frmAvvio->show();
    QList<QColor> colori;
    SuSchermataModale(
        [&] { Clic(programma->frmAvvio, "imgCrediti"); },
        [&](QDialog *dialogo) {
            // Reads the label's text colour before, during and after pressing the web icon, then
            // while the label itself is pressed.
            auto *link = dialogo->findChild<TEtichettaLink *>("lnkWeb");
            auto colore = [&] { colori << link->palette().color(QPalette::WindowText); };
            colore();
            QTest::mousePress(dialogo->findChild<TImmagine *>("imgWeb"), Qt::LeftButton);
            colore();
            QTest::mouseRelease(dialogo->findChild<TImmagine *>("imgWeb"), Qt::LeftButton);
            colore();
            QTest::mousePress(link, Qt::LeftButton);
            colore();
        });
    programma->frmAvvio->hide();
    // The link is dark blue at rest and orange while either it or its icon is pressed.
    const QColor blu(0x00, 0x00, 0x8B), arancio(0xFF, 0xA5, 0x00);
    QCOMPARE(colori, (QList<QColor>{blu, arancio, blu, arancio}));
}

void TestAiuto::nuovaIstanzaOgniVolta()
{
    programma->frmAvvio->show();
    QList<QDialog *> istanze;
    QList<int> inizi;
    // Opens the guide twice; moving the first one's cursor to the end must not carry over, since
    // each must start at 0.
    for (int i = 0; i < 2; ++i) {
        SuSchermataModale([&] { Clic(programma->frmAvvio, "imgGuida"); },
                          [&](QDialog *guida) {
                              istanze << guida;
                              auto *memo = guida->findChild<QPlainTextEdit *>("txtGuida");
                              inizi << memo->textCursor().position();
                              memo->moveCursor(QTextCursor::End);
                          });
    }
    programma->frmAvvio->hide();
    QCOMPARE(istanze.size(), 2);
    QCOMPARE(inizi, (QList<int>{0, 0}));
    // Neither closed guide remains a child of the start screen.
    QVERIFY(programma->frmAvvio->findChildren<QDialog *>().isEmpty());
}

QTEST_MAIN(TestAiuto)
#include "tst_aiuto.moc"
