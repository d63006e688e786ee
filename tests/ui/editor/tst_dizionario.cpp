/*
 * Drives the dictionary editor with Qt Test: hints in the status line, focus highlighting, Enter
 * and Tab order, field limits, the memo's byte count, saving, navigation, shortcut keys, the
 * question asked before a card is left, and the equivalents window. initTestCase points the
 * program folder at a temporary directory, builds the screens and opens Prova.diz there. init
 * gives each test a fresh recorder and shows and activates the editor again. Tests read messages
 * from the recorder's list and queue its answers, and any test that opens another file reopens
 * Prova.diz before it ends. A zero-delay timer queued before a click or key reaches each modal
 * screen from inside that screen's event loop.
 */
#include "Registratore.h"
#include "Schede.h"
#include "Schermate.h"
#include "core/common/Programma.h"
#include "ui/editor/CampoMemo.h"
#include "ui/editor/Dizionario.h"
#include "ui/shell/Avvio.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstring>

// Qt Test runs each private slot as a test, in declaration order, and each slot ending in _data
// supplies the rows for the slot of the same name.
class TestDizionario : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void suggerimenti();
    void evidenziazione();
    void tastoInvio_data();
    void tastoInvio();
    void ordineDiTabulazione();
    void limiti_data();
    void limiti();
    void limiteDelMemoContaGliACapo();
    void salvaSenzaParolaRiportaIlFuoco();
    void salvataggioSenzaModifiche_data();
    void salvataggioSenzaModifiche();
    void comandiApronoLeSchermate_data();
    void comandiApronoLeSchermate();
    void schedaDaUnaRicerca();
    void campiMostratiDallInizio_data();
    void campiMostratiDallInizio();
    void tastiRapidi_data();
    void tastiRapidi();
    void spazioRimasto_data();
    void spazioRimasto();
    void campiMancanti_data();
    void campiMancanti();
    void lasciaLaScheda_data();
    void lasciaLaScheda();
    void doppioneMostrato();
    void equivalentiDallaFinestra();

private:
    // Finds an editor control by object name and ends the run with qFatal when none matches. A
    // renamed control therefore shows up as a crash naming it, not as a null dereference; a
    // control of another type than T also fails, since findChild filters by type.
    template <class T = QWidget> T *C(const char *nome) const
    {
        auto *w = programma->frmDizionario->findChild<T *>(nome);
        if (!w)
            qFatal("missing control %s", nome);
        return w;
    }
    // The status label where hints appear; the hint tests read it through this helper.
    QString Stato() const { return C<QLabel>("panInfo")->text(); }
    // Hovering a control's centre is what makes its hint show in the status label.
    void Passa(const char *nome) { QTest::mouseMove(C(nome), C(nome)->rect().center()); }
    // A corner: the background under other controls.
    void PassaAngolo(const char *nome) { QTest::mouseMove(C(nome), QPoint(3, 3)); }
    // Holds every .diz file the tests write, so each run starts from an empty folder.
    QTemporaryDir cartella;
    // Replaced in init, so notices and queued answers never carry over from one test to the next.
    std::unique_ptr<TRegistratore> registratore;
};

void TestDizionario::initTestCase()
{
    // Everything the program keeps in its folder goes to the temporary directory, including
    // Prova.diz.
    ImpostaCartellaProgramma(cartella.path());
    // An empty handler: whatever asks the program to end leaves the test process running, which
    // the exit and close rows rely on.
    ImpostaGestoreTermina([] {});
    // Must run before any use of programma->frmDizionario, which every test and helper reaches
    // through C.
    CreaSchermate();
    // Prova.diz is the home file that tests opening other files return to at their end.
    programma->frmDizionario->ApriDizionario(TDizionario(cartella.filePath("Prova.diz")), "Prova");
}

void TestDizionario::init()
{
    // The old recorder is destroyed before the new one is made, so two never exist at once.
    registratore.reset();
    registratore = std::make_unique<TRegistratore>();
    // Hiding and showing again brings the editor back even when the previous test closed it.
    programma->frmDizionario->hide();
    programma->frmDizionario->show();
    // The offscreen platform keeps its focus window across hide and show, so Qt is not told
    // that the editor is active again.
    QApplication::setActiveWindow(programma->frmDizionario);
    // Waits until the editor is active, so focus checks and key clicks reach its widgets.
    QVERIFY(QTest::qWaitForWindowActive(programma->frmDizionario));
}

void TestDizionario::suggerimenti()
{
    // The keys the screen answers to now; the notice's key is off until a notice shows.
    QList<QKeySequence> tastiAttivi;
    // Collected once here and used twice: to check the keys each hint names, and again to check
    // that no enabled key goes unnamed.
    const auto scorciatoie = programma->frmDizionario->findChildren<QShortcut *>();
    for (const QShortcut *scorciatoia : scorciatoie) {
        if (scorciatoia->isEnabled())
            tastiAttivi += scorciatoia->keys();
    }
    // Every command in sight and the check box: each shows a hint of its own, which ends with
    // the command's key, as the platform writes it, when it has one.
    QList<QWidget *> controlli;
    // Only visible commands count; a hidden cmd control is never hovered.
    for (QWidget *w : programma->frmDizionario->findChildren<QWidget *>()) {
        if (w->objectName().startsWith(u"cmd") && w->isVisible())
            controlli << w;
    }
    controlli << C("chkCompletato");
    // More than one control means at least one command was found beside the check box.
    QVERIFY(controlli.size() > 1);
    // Captures the text of a final parenthesis after a space: a hint ending in " (Ctrl+S)" yields
    // "Ctrl+S", while a hint with no such tail names no key.
    static const QRegularExpression coda(QStringLiteral(" \\(([^()]+)\\)$"));
    QStringList suggerimenti;
    QList<QKeySequence> nominati;
    for (QWidget *controllo : std::as_const(controlli)) {
        const QByteArray nome = controllo->objectName().toLatin1();
        // Hovering bkgNome first clears the status line, so each hint read next comes from the
        // control hovered and not from the one before.
        Passa("bkgNome");
        QCOMPARE(Stato(), QString());
        Passa(nome.constData());
        const QString suggerimento = Stato();
        QVERIFY2(!suggerimento.isEmpty(), nome.constData());
        // No two controls share a hint text.
        QVERIFY2(!suggerimenti.contains(suggerimento), qPrintable(suggerimento));
        suggerimenti << suggerimento;
        if (const auto trovato = coda.match(suggerimento); trovato.hasMatch()) {
            // The hint writes the key the way the platform does, so it is parsed back with
            // NativeText before being compared with the shortcut's keys.
            const QKeySequence tasto =
                QKeySequence::fromString(trovato.captured(1), QKeySequence::NativeText);
            // A named key must belong to a shortcut that is enabled now, and no two hints may name
            // the same key.
            QVERIFY2(tastiAttivi.contains(tasto), qPrintable(suggerimento));
            QVERIFY2(!nominati.contains(tasto), qPrintable(suggerimento));
            nominati << tasto;
        }
    }
    // No key of the screen goes unnamed: each command that has one says so.
    for (const QShortcut *scorciatoia : scorciatoie) {
        const QList<QKeySequence> tasti = scorciatoia->keys();
        // Disabled shortcuts, such as the notice's key, are exempt; every enabled one needs at
        // least one of its keys named by some hint.
        QVERIFY2(!scorciatoia->isEnabled() ||
                     std::any_of(tasti.cbegin(), tasti.cend(),
                                 [&](const QKeySequence &t) { return nominati.contains(t); }),
                 qPrintable(tasti.value(0).toString()));
    }
    // The check box's hint is the baseline the neutral controls must leave in place.
    Passa("chkCompletato");
    const QString casella = Stato();
    // The edits, the memo, the position and the field labels leave the status line alone.
    for (const char *neutro : {"txtParola", "txtSpiegazione", "lblPosizione", "lblCampo001",
                               "icoParola", "icoGare", "txtNote"}) {
        Passa(neutro);
        QCOMPARE(Stato(), casella);
    }
    // For each background part, a hint is first raised on cmdSalva so there is something to clear;
    // hovering the part's corner must then empty the status line.
    for (const char *sfondo :
         {"shpPulsanti04", "shpSfondo03", "lblNome", "icoCompletato", "bkgTesto", "shpInfo"}) {
        Passa("cmdSalva");
        PassaAngolo(sfondo);
        QVERIFY2(Stato().isEmpty(), qPrintable(QString(sfondo) + ": " + Stato()));
    }
}

void TestDizionario::evidenziazione()
{
    // Yellow marks the focused field; the pale pair of colours marks a field at rest.
    auto giallo = [](QWidget *w) { return w->styleSheet().contains("#FFFF00"); };
    auto riposo = [](QWidget *w) {
        return w->styleSheet().contains("#F0F8FF") && w->styleSheet().contains("#87CEEB");
    };
    // init leaves the focus on the word field, which is the only one yellow at that point.
    QCOMPARE(QApplication::focusWidget(), C("txtParola"));
    QVERIFY(giallo(C("txtParola")));
    QVERIFY(riposo(C("txtSettore")));
    QTest::keyClick(C("txtParola"), Qt::Key_Tab);
    QVERIFY(riposo(C("txtParola")));
    QVERIFY(giallo(C("txtSettore")));
    // The memo takes no highlight: its style sheet is the same before and after it gets the focus,
    // while the sector field, which lost the highlight on Tab, stays at rest.
    const QString stileMemo = C("txtSpiegazione")->styleSheet();
    C("txtSpiegazione")->setFocus();
    QCOMPARE(C("txtSpiegazione")->styleSheet(), stileMemo);
    QVERIFY(riposo(C("txtSettore")));
}

// Enter walks the same order as Tab; the notes field wraps round to the word field, and the memo
// keeps Enter for a new line.
void TestDizionario::tastoInvio_data()
{
    QTest::addColumn<QString>("da");
    QTest::addColumn<QString>("a");
    QTest::newRow("word") << "txtParola"
                          << "txtSettore";
    QTest::newRow("sector") << "txtSettore"
                            << "txtCreatore";
    QTest::newRow("creator") << "txtCreatore"
                             << "txtAnno";
    QTest::newRow("year") << "txtAnno"
                          << "txtSpiegazione";
    QTest::newRow("definition") << "txtDefinizione"
                                << "txtNote";
    QTest::newRow("notes") << "txtNote"
                           << "txtParola";
    QTest::newRow("memo keeps Enter") << "txtSpiegazione"
                                      << "txtSpiegazione";
}

void TestDizionario::tastoInvio()
{
    QFETCH(QString, da);
    QFETCH(QString, a);
    QWidget *campo = C(qPrintable(da));
    campo->setFocus();
    QTest::keyClick(campo, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), a);
    // The memo row expects the memo empty beforehand, so the Return is all it holds afterwards.
    if (da == "txtSpiegazione")
        QCOMPARE(C<TCampoMemo>("txtSpiegazione")->toPlainText(), QStringLiteral("\n"));
}

void TestDizionario::ordineDiTabulazione()
{
    QStringList visitati;
    C("txtParola")->setFocus();
    // The focused control's name is read before each Tab, so eight presses record eight stops,
    // starting from the word field.
    for (int i = 0; i < 8; ++i) {
        visitati << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visitati,
             (QStringList{"txtParola", "txtSettore", "txtCreatore", "txtAnno", "txtSpiegazione",
                          "txtDefinizione", "txtNote", "chkCompletato"}));
}

void TestDizionario::limiti_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<int>("limite");
    // Each row gives the most characters its field accepts.
    QTest::newRow("word") << "txtParola" << 120;
    QTest::newRow("sector") << "txtSettore" << 50;
    QTest::newRow("creator") << "txtCreatore" << 50;
    QTest::newRow("year") << "txtAnno" << 4;
    QTest::newRow("definition") << "txtDefinizione" << 250;
    QTest::newRow("notes") << "txtNote" << 250;
}

void TestDizionario::limiti()
{
    QFETCH(QString, campo);
    QFETCH(int, limite);
    auto *edit = C<QLineEdit>(qPrintable(campo));
    edit->setFocus();
    // The field is filled to its limit first; the extra Y must then be dropped, leaving exactly
    // limite x characters.
    QTest::keyClicks(edit, QString(limite, u'x'));
    QTest::keyClick(edit, Qt::Key_Y);
    QCOMPARE(edit->text(), QString(limite, u'x'));
}

void TestDizionario::limiteDelMemoContaGliACapo()
{
    // The memo's limit is 5,000 stored bytes, in which a line break counts twice: 4,997 letters
    // plus one Return store 4,999.
    auto *memo = C<TCampoMemo>("txtSpiegazione");
    memo->setFocus();
    memo->setPlainText(QString(4997, u'a'));
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return); // 4,999 stored
    QCOMPARE(memo->LunghezzaInArchivio(), 4999);
    // The second Return would store 5,001, so it is refused, but 'b' fits, bringing the count to
    // 5,000, and 'c' is refused too.
    QTest::keyClick(memo, Qt::Key_Return); // would be 5,001
    QTest::keyClick(memo, Qt::Key_B);
    QTest::keyClick(memo, Qt::Key_C);
    QCOMPARE(memo->toPlainText(), QString(4997, u'a') + QStringLiteral("\nb"));

    // A paste is cut to what still fits.
    memo->setPlainText(QString(4990, u'a'));
    memo->moveCursor(QTextCursor::End);
    // Of the pasted text, "1234" brings 4,990 to 4,994, the break to 4,996 and "6789" to 5,000, so
    // "012" is dropped.
    QApplication::clipboard()->setText(QStringLiteral("1234\n6789012"));
    memo->paste();
    QCOMPARE(memo->LunghezzaInArchivio(), 5000);
    QCOMPARE(memo->toPlainText(), QString(4990, u'a') + QStringLiteral("1234\n6789"));

    // Every kind of line break counts as the two bytes it takes on disk.
    memo->setPlainText(QString(4990, u'a'));
    memo->moveCursor(QTextCursor::End);
    // CR, the paragraph separator, the line separator and CR LF each count two: "1", CR, "2", CR,
    // "3", U+2029 and "4" bring 4,990 to 5,000, and Testo writes every kept break as a newline.
    QApplication::clipboard()->setText(QStringLiteral("1\r2\r3\u20294\u20285\r\n6"));
    memo->paste();
    QCOMPARE(memo->LunghezzaInArchivio(), 5000);
    QCOMPARE(memo->Testo(), QString(4990, u'a') + QStringLiteral("1\n2\n3\n4"));

    // A selection makes room for what replaces it.
    memo->selectAll();
    // At 5,000 bytes a typed key still goes in when it replaces a selection, because the selected
    // text's bytes are freed first.
    QTest::keyClick(memo, Qt::Key_Z);
    QCOMPARE(memo->toPlainText(), QStringLiteral("z"));
}

void TestDizionario::salvaSenzaParolaRiportaIlFuoco()
{
    C("txtNote")->setFocus();
    // The first save is refused with one notice and sends the focus to the word field, not to the
    // notes field that had it.
    QTest::mouseClick(C("cmdSalva"), Qt::LeftButton);
    QCOMPARE(registratore->avvisi.size(), 1);
    QCOMPARE(QApplication::focusWidget(), C("txtParola"));
    QVERIFY(!C("btnFocus")->isVisible());

    // The hidden button never holds the focus, so no key typed after a save goes astray.
    QTest::keyClicks(C("txtParola"), "Sutura");
    C<QLineEdit>("txtDefinizione")->setText("Cucitura dei lembi");
    C("txtNote")->setFocus();
    QTest::mouseClick(C("cmdSalva"), Qt::LeftButton);
    QCOMPARE(registratore->avvisi.size(), 2);
    QVERIFY(QApplication::focusWidget() != C("btnFocus"));
    // A Space sent to whatever holds the focus after the save leaves the word exactly as typed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(C<QLineEdit>("txtParola")->text(), QStringLiteral("Sutura"));
}

void TestDizionario::salvataggioSenzaModifiche_data()
{
    // Rows are raw bytes, written straight into the record, so nothing re-encodes them before the
    // save.
    QTest::addColumn<QByteArray>("spiegazione");
    // The 0xA0 byte and the CR LF pair must come back unchanged after a save.
    QTest::newRow("no-break space") << QByteArray("prima\xA0"
                                                  "dopo\r\nriga");
    // Lone LF breaks from another system that fit only as they are.
    QByteArray lunga(4990, 'a');
    // Ten LF bytes go in at 100, 200 and so on, reaching 5,000 bytes in all; written as CR LF they
    // would be 5,010, over the memo's limit.
    for (int i = 0; i < 10; ++i)
        lunga.insert(100 * (i + 1), '\n');
    QTest::newRow("lone LF at the limit") << lunga.left(5000);
}

void TestDizionario::salvataggioSenzaModifiche()
{
    QFETCH(QByteArray, spiegazione);
    // An entry opened and saved without an edit keeps its bytes.
    TScheda scheda = SchedaVuota();
    ScriviCampo(scheda.Parola, QStringLiteral("Voce"));
    ScriviCampo(scheda.Definizione, QStringLiteral("Definizione"));
    // The bytes are copied straight into the record, bypassing ScriviCampo, so the file holds them
    // exactly as given.
    std::memcpy(scheda.Spiegazione, spiegazione.constData(), std::size_t(spiegazione.size()));
    ScriviCompletato(scheda, true);
    const QString percorso = cartella.filePath("Intatto.diz");
    {
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file holds this one record and nothing else.
        f.write(reinterpret_cast<const char *>(&scheda), sizeof scheda);
    }
    programma->frmDizionario->ApriDizionario(TDizionario(percorso), "Intatto");
    // First shows the single entry; Save then rewrites it without any edit in between.
    QTest::mouseClick(C("cmdPrimo"), Qt::LeftButton);
    QTest::mouseClick(C("cmdSalva"), Qt::LeftButton);
    QCOMPARE(registratore->Ultimo(), QStringLiteral("Le modifiche apportate alla scheda corrente "
                                                    "sono state salvate in archivio."));
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray dati = f.readAll();
    // Still one record of 5,734 bytes, so the save rewrote the entry in place rather than
    // appending a copy.
    QCOMPARE(dati.size(), 5734);
    // The explanation's bytes sit at offset 228 and must match what was written, followed by a
    // zero byte.
    QCOMPARE(dati.mid(228, spiegazione.size() + 1), spiegazione + QByteArray(1, '\0'));
    // Back to the home file for the tests that follow.
    programma->frmDizionario->ApriDizionario(TDizionario(cartella.filePath("Prova.diz")), "Prova");
}

void TestDizionario::comandiApronoLeSchermate_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("schermata");
    QTest::newRow("find") << "cmdTrova"
                          << "TfrmTrovaLemma";
    QTest::newRow("preview") << "cmdAnteprima"
                             << "TfrmAnteprimaLemma";
    QTest::newRow("print") << "cmdStampa"
                           << "TfrmStampaLemma";
    QTest::newRow("export") << "cmdExcel"
                            << "TfrmExpDizionario";
    QTest::newRow("to complete") << "cmdNonCompletati"
                                 << "TfrmSegnalati";
    QTest::newRow("help") << "cmdGuida"
                          << "TfrmGuida";
    QTest::newRow("equivalents") << "cmdEquivalenti"
                                 << "TfrmEquivalenti";
}

void TestDizionario::comandiApronoLeSchermate()
{
    QFETCH(QString, comando);
    QFETCH(QString, schermata);
    QString aperta, chiamante;
    QWidget *proprietario = nullptr;
    // Queued before the click: the modal screen's own event loop runs this callback, which reads
    // the screen's class, owner and memory label, then closes it so the click returns.
    QTimer::singleShot(0, this, [&] {
        QWidget *modale = QApplication::activeModalWidget();
        QVERIFY(modale);
        aperta = modale->metaObject()->className();
        proprietario = modale->parentWidget();
        if (auto *memoria = modale->findChild<QLabel *>("lblMemory"))
            chiamante = memoria->text();
        modale->close();
    });
    QTest::mouseClick(C(qPrintable(comando)), Qt::LeftButton);
    QCOMPARE(aperta, schermata);
    // Each screen is owned by the editor, and Find also names its caller in lblMemory.
    QCOMPARE(proprietario, programma->frmDizionario);
    if (comando == "cmdTrova")
        QCOMPARE(chiamante, QStringLiteral("dizionario"));
    // Destroyed once closed: no screen of that class is left over.
    const auto rimaste = programma->frmDizionario->findChildren<QDialog *>();
    // No QDialog is left among the editor's children after the screen closes.
    QVERIFY(rimaste.isEmpty());
}

void TestDizionario::schedaDaUnaRicerca()
{
    TScheda scheda = SchedaVuota();
    ScriviCampo(scheda.Parola, QStringLiteral("Emostasi"));
    ScriviCampo(scheda.Spiegazione, QStringLiteral("prima\r\nseconda"));
    ScriviCompletato(scheda, true);
    // Shows a record handed in from outside, here at position 42, as a search would.
    programma->frmDizionario->MostraScheda(scheda, 42);
    QCOMPARE(C<QLineEdit>("txtParola")->text(), QStringLiteral("Emostasi"));
    // The CR LF stored in the record appears in the memo as a single newline.
    QCOMPARE(C<TCampoMemo>("txtSpiegazione")->toPlainText(), QStringLiteral("prima\nseconda"));
    QVERIFY(C<QCheckBox>("chkCompletato")->isChecked());
    QCOMPARE(C<QLabel>("lblPosizione")->text(), QStringLiteral("42"));
}

void TestDizionario::campiMostratiDallInizio_data()
{
    // Each row leaves the card a different way before its fields are checked.
    QTest::addColumn<QString>("comando"); // empty: a recall from a list
    QTest::newRow("first") << "cmdPrimo";
    QTest::newRow("last") << "cmdUltimo";
    QTest::newRow("next") << "cmdAvanti";
    QTest::newRow("recall") << QString();
}

void TestDizionario::campiMostratiDallInizio()
{
    QFETCH(QString, comando);
    // Texts far wider than their fields.
    TScheda scheda = SchedaVuota();
    // Each text is far longer than its field's width, and starts with a marker word so the start
    // can be checked.
    ScriviCampo(scheda.Parola, QStringLiteral("Inizio ") + QString(100, u'p'));
    ScriviCampo(scheda.Settore, QStringLiteral("Inizio ") + QString(40, u's'));
    ScriviCampo(scheda.Creatore, QStringLiteral("Inizio ") + QString(40, u'c'));
    ScriviCampo(scheda.Definizione, QStringLiteral("Inizio ") + QString(200, u'd'));
    ScriviCampo(scheda.Note, QStringLiteral("Inizio ") + QString(200, u'n'));
    const QString percorso = cartella.filePath("Lunghe.diz");
    {
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Two identical records, so Next, Last and the recall at position 2 all show the same long
        // texts.
        for (int i = 0; i < 2; ++i)
            f.write(reinterpret_cast<const char *>(&scheda), sizeof scheda);
    }
    programma->frmDizionario->ApriDizionario(TDizionario(percorso), "Lunghe");
    if (comando.isEmpty())
        programma->frmDizionario->MostraScheda(scheda, 2);
    else
        QTest::mouseClick(C(qPrintable(comando)), Qt::LeftButton);
    for (const char *campo :
         {"txtParola", "txtSettore", "txtCreatore", "txtDefinizione", "txtNote"}) {
        // Each line edit must show its text from the beginning, with the cursor at 0, not scrolled
        // to the end.
        QVERIFY2(C<QLineEdit>(campo)->text().startsWith(u"Inizio"), campo);
        QVERIFY2(C<QLineEdit>(campo)->cursorPosition() == 0, campo);
    }
    programma->frmDizionario->ApriDizionario(TDizionario(cartella.filePath("Prova.diz")), "Prova");
}

namespace {

// Entry i holds "voce i" and "definizione i", with every other field filled.
QString DizionarioDiTre(const QString &percorso)
{
    // Writes three records with words "voce 1" to "voce 3" and returns the path, or an empty
    // string when the file cannot be opened, which the callers verify.
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    for (int i = 1; i <= 3; ++i) {
        TScheda s = SchedaVuota();
        ScriviCampo(s.Parola, QStringLiteral("voce %1").arg(i));
        ScriviCampo(s.Definizione, QStringLiteral("definizione %1").arg(i));
        f.write(reinterpret_cast<const char *>(&s), sizeof s);
    }
    return percorso;
}

// Like the records DizionarioDiTre writes, but with a note "nota i" too, so a save of the note can
// be traced on disk.
TScheda Voce(int i)
{
    TScheda scheda = SchedaVuota();
    ScriviCampo(scheda.Parola, QStringLiteral("voce %1").arg(i));
    ScriviCampo(scheda.Definizione, QStringLiteral("definizione %1").arg(i));
    ScriviCampo(scheda.Note, QStringLiteral("nota %1").arg(i));
    return scheda;
}

// Reads the note of the record at a 1-based position, taking 5,734 bytes per record: position 2
// starts at byte 5,734. The two sentinel texts can never equal a real note, so a short or
// unreadable file fails the comparison.
QString NotaInArchivio(const QString &percorso, int posizione)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("(unreadable)");
    const QByteArray dati = f.readAll();
    // A file shorter than posizione whole records has no such entry.
    if (dati.size() < posizione * 5734)
        return QStringLiteral("(missing)");
    return LeggiCampo(
        reinterpret_cast<const TScheda *>(dati.constData() + (posizione - 1) * 5734)->Note);
}

} // namespace

void TestDizionario::tastiRapidi_data()
{
    QTest::addColumn<QKeySequence>("tasti");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("schermata"); // the screen the key opens, if any
    // The position shown after the key, starting from entry 2; empty when a new card has no
    // position.
    QTest::addColumn<QString>("posizione"); // from entry 2
    QTest::addColumn<QString>("messaggio");
    QTest::addColumn<bool>("chiusa");
    const QString nessuna;
    const QKeySequence primo(Qt::CTRL | Qt::Key_Home), ultimo(Qt::CTRL | Qt::Key_End);
    // New clears the card, so the position label empties and no screen opens.
    QTest::newRow("new") << QKeySequence(QKeySequence::New) << "txtNote" << nessuna << "" << nessuna
                         << false;
    QTest::newRow("save") << QKeySequence(QKeySequence::Save) << "txtParola" << nessuna << "2"
                          << "Le modifiche apportate alla scheda corrente sono state salvate in "
                             "archivio."
                          << false;
    QTest::newRow("find") << QKeySequence(QKeySequence::Find) << "txtAnno"
                          << "TfrmTrovaLemma"
                          << "2" << nessuna << false;
    QTest::newRow("print from the memo") << QKeySequence(QKeySequence::Print) << "txtSpiegazione"
                                         << "TfrmStampaLemma"
                                         << "2" << nessuna << false;
    QTest::newRow("preview") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P) << "txtDefinizione"
                             << "TfrmAnteprimaLemma"
                             << "2" << nessuna << false;
    QTest::newRow("first") << primo << "txtParola" << nessuna << "1" << nessuna << false;
    QTest::newRow("first from the memo")
        << primo << "txtSpiegazione" << nessuna << "1" << nessuna << false;
    QTest::newRow("last") << ultimo << "txtSettore" << nessuna << "3" << nessuna << false;
    QTest::newRow("last from the memo")
        << ultimo << "txtSpiegazione" << nessuna << "3" << nessuna << false;
    QTest::newRow("previous") << QKeySequence(Qt::Key_PageUp) << "txtCreatore" << nessuna << "1"
                              << nessuna << false;
    QTest::newRow("next") << QKeySequence(Qt::Key_PageDown) << "txtNote" << nessuna << "3"
                          << nessuna << false;
    QTest::newRow("next from the check box")
        << QKeySequence(Qt::Key_PageDown) << "chkCompletato" << nessuna << "3" << nessuna << false;
    // The memo keeps Page Down to scroll a long explanation.
    QTest::newRow("page down in the memo")
        << QKeySequence(Qt::Key_PageDown) << "txtSpiegazione" << nessuna << "2" << nessuna << false;
    QTest::newRow("export") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E) << "txtParola"
                            << "TfrmExpDizionario"
                            << "2" << nessuna << false;
    QTest::newRow("to complete") << QKeySequence(Qt::CTRL | Qt::Key_L) << "txtSettore"
                                 << "TfrmSegnalati"
                                 << "2" << nessuna << false;
    QTest::newRow("help") << QKeySequence(QKeySequence::HelpContents) << "txtNote"
                          << "TfrmGuida"
                          << "2" << nessuna << false;
    QTest::newRow("equivalents from the memo")
        << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T) << "txtSpiegazione"
        << "TfrmEquivalenti"
        << "2" << nessuna << false;
    // Close hides the editor and brings the start screen back.
    QTest::newRow("exit") << QKeySequence(QKeySequence::Close) << "txtAnno" << nessuna << "2"
                          << nessuna << true;
}

void TestDizionario::tastiRapidi()
{
    QFETCH(QKeySequence, tasti);
    QFETCH(QString, campo);
    QFETCH(QString, schermata);
    QFETCH(QString, posizione);
    QFETCH(QString, messaggio);
    QFETCH(bool, chiusa);
    // A fresh three-entry file for each row, so earlier rows cannot change what this one sees.
    const QString percorso = DizionarioDiTre(cartella.filePath("Tasti.diz"));
    QVERIFY(!percorso.isEmpty());
    TfrmDizionario *editor = programma->frmDizionario;
    editor->ApriDizionario(TDizionario(percorso), "Tasti");
    // Two Next clicks from the freshly opened file reach entry 2, checked before the key is sent.
    QTest::mouseClick(C("cmdAvanti"), Qt::LeftButton);
    QTest::mouseClick(C("cmdAvanti"), Qt::LeftButton);
    QCOMPARE(C<QLabel>("lblPosizione")->text(), QStringLiteral("2"));
    C(qPrintable(campo))->setFocus();
    QCOMPARE(QApplication::focusWidget(), C(qPrintable(campo)));

    QString aperta;
    // Closes any modal screen the key opens and records its class; when none opens, aperta stays
    // empty and matches the rows with no screen.
    QTimer::singleShot(0, this, [&] {
        if (QWidget *modale = QApplication::activeModalWidget()) {
            aperta = modale->metaObject()->className();
            modale->close();
        }
    });
    // The key goes to the field that has the focus, so each row also checks the shortcut works
    // from that kind of field.
    QTest::keySequence(QApplication::focusWidget(), tasti);
    QCOMPARE(aperta, schermata);
    QCOMPARE(C<QLabel>("lblPosizione")->text(), posizione);
    // The last message, empty when the key showed none.
    QCOMPARE(registratore->Ultimo(), messaggio);
    QCOMPARE(editor->isVisible(), !chiusa);
    if (chiusa) {
        QVERIFY(programma->frmAvvio->isVisible());
        // The start screen is hidden again so the next row begins with only the editor showing.
        programma->frmAvvio->hide();
    }
    editor->ApriDizionario(TDizionario(cartella.filePath("Prova.diz")), "Prova");
}

void TestDizionario::spazioRimasto_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("etichetta");
    // Before the typed character: the word row with 106 p's has 107 after typing and shows
    // nothing, while 107 p's reach 108, leaving 12 of 120.
    QTest::addColumn<QString>("testo"); // then one more character is typed
    QTest::addColumn<QString>("avviso");
    QTest::newRow("word, not yet") << "txtParola"
                                   << "lblRestoParola" << QString(106, u'p') << QString();
    QTest::newRow("word, nearly full")
        << "txtParola"
        << "lblRestoParola" << QString(107, u'p') << QStringLiteral("Restano 12 caratteri");
    // Four digits fill the year: no warning there.
    QTest::newRow("year") << "txtAnno"
                          << "lblRestoAnno"
                          << "185" << QString();
    // 49 plus the one typed reach the sector's limit of 50.
    QTest::newRow("sector full") << "txtSettore"
                                 << "lblRestoSettore" << QString(49, u's')
                                 << QStringLiteral("Campo pieno");
    // 44 plus one leave 5 of 50; the definition row's 239 plus one leave 10 of 250, and the notes
    // row's 225 plus one leave 24.
    QTest::newRow("creator") << "txtCreatore"
                             << "lblRestoCreatore" << QString(44, u'c')
                             << QStringLiteral("Restano 5 caratteri");
    QTest::newRow("definition") << "txtDefinizione"
                                << "lblRestoDefinizione" << QString(239, u'd')
                                << QStringLiteral("Restano 10 caratteri");
    QTest::newRow("notes") << "txtNote"
                           << "lblRestoNote" << QString(225, u'n')
                           << QStringLiteral("Restano 24 caratteri");
    // 4000 + 2 + 498 bytes, and the one typed.
    QTest::newRow("explanation") << "txtSpiegazione"
                                 << "lblRestoSpiegazione"
                                 << QString(4000, u'a') + u'\n' + QString(498, u'b')
                                 << QStringLiteral("Restano 499 caratteri (un a capo vale due)");
}

void TestDizionario::spazioRimasto()
{
    QFETCH(QString, campo);
    QFETCH(QString, etichetta);
    QFETCH(QString, testo);
    QFETCH(QString, avviso);
    // The memo takes plain text and the others take a line edit's text; nothing else is expected
    // here.
    QWidget *controllo = C(qPrintable(campo));
    if (auto *memo = qobject_cast<TCampoMemo *>(controllo))
        memo->setPlainText(testo);
    else
        qobject_cast<QLineEdit *>(controllo)->setText(testo);
    controllo->setFocus();
    // Ctrl+Shift+End selects to the end and Right drops the selection there, so the character is
    // typed at the end in a memo as in a line edit.
    QTest::keyClick(controllo, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(controllo, Qt::Key_Right);
    QTest::keyClicks(controllo, "9");
    QCOMPARE(C<QLabel>(qPrintable(etichetta))->text(), avviso);
    // New empties the card, and the warning goes with it.
    QTest::mouseClick(C("cmdNuovo"), Qt::LeftButton);
    QCOMPARE(C<QLabel>(qPrintable(etichetta))->text(), QString());
}

void TestDizionario::campiMancanti_data()
{
    // Seven texts, in the order that SchedaDiTesti receives them.
    QTest::addColumn<QStringList>("testi"); // word, sector, creator, year, explanation,
                                            // definition, notes
    QTest::addColumn<QString>("mancano");
    const QString x = QStringLiteral("x");
    QTest::newRow("complete") << QStringList{x, x, x, x, x, x, x} << QString();
    QTest::newRow("sector, year, notes")
        << QStringList{x, "", x, "", x, x, ""} << QStringLiteral("Mancano: settore, anno, note");
    // An explanation of only breaks and spaces counts as missing.
    QTest::newRow("explanation of blank lines")
        << QStringList{x, x, x, x, "\r\n  \r\n", x, x} << QStringLiteral("Manca: spiegazione");
    // All seven empty use their own wording rather than a list of names.
    QTest::newRow("empty") << QStringList{"", "", "", "", "", "", ""}
                           << QStringLiteral("Mancano tutti i campi");
}

void TestDizionario::campiMancanti()
{
    QFETCH(QStringList, testi);
    QFETCH(QString, mancano);
    // Shows a card built from the row's texts, at position 7.
    programma->frmDizionario->MostraScheda(SchedaDiTesti(testi), 7);
    auto *etichetta = C<QLabel>("lblMancanti");
    // The tooltip always holds the full list, even when the label's text is cut.
    QCOMPARE(etichetta->toolTip(), mancano);
    // The longest hint leaves the missing fields beside it, cut short rather than over it.
    Passa("chkCompletato");
    const QLabel *info = C<QLabel>("panInfo");
    QVERIFY(etichetta->x() >= info->x() + info->fontMetrics().horizontalAdvance(info->text()));
    QVERIFY(etichetta->fontMetrics().horizontalAdvance(etichetta->text()) <= etichetta->width());
    // With the hint cleared, the label shows the full list.
    PassaAngolo("shpInfo");
    QCOMPARE(etichetta->text(), mancano);

    // Typing into the card tells it at once.
    C<QLineEdit>("txtAnno")->setFocus();
    QTest::keyClicks(C("txtAnno"), "1850");
    // Only rows with an empty year can check that typing a year drops it from the label at once.
    if (testi[3].isEmpty())
        QVERIFY(!etichetta->text().contains(u"anno"));
}

void TestDizionario::lasciaLaScheda_data()
{
    QTest::addColumn<QString>("via");
    QTest::addColumn<QString>("caso");
    // "-" means the editor closed; an empty value means a new card with no position.
    QTest::addColumn<QString>("arrivo"); // the position once the card has given way
    // Every way of leaving the card, from entry 2 and from a new card.
    const std::tuple<const char *, const char *, const char *> vie[] = {
        {"cmdPrimo", "1", "1"},  {"cmdIndietro", "1", "1"}, {"cmdAvanti", "3", "1"},
        {"cmdUltimo", "3", "3"}, {"cmdNuovo", "", ""},      {"richiamo", "3", "3"},
        {"cmdEsci", "-", "-"},   {"chiusura", "-", "-"},    {"apertura", "2", ""}};
    for (const auto &[via, daVoce, daNuova] : vie) {
        // Five cases from entry 2 and two from a new card make seven rows per way, 63 in all.
        for (const char *caso : {"unchanged", "typed and erased", "Si", "No", "Annulla"})
            QTest::addRow("%s, %s", via, caso) << via << caso << daVoce;
        QTest::addRow("%s, new card untouched", via) << via << "new card" << daNuova;
        QTest::addRow("%s, new card typed, Annulla", via) << via << "new card typed"
                                                          << "";
    }
}

void TestDizionario::lasciaLaScheda()
{
    QFETCH(QString, via);
    QFETCH(QString, caso);
    QFETCH(QString, arrivo);
    auto *editor = programma->frmDizionario;
    const QString percorso = cartella.filePath("Lascia.diz");
    {
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Three records, each with a note "nota i", so a saved change to entry 2's note shows on
        // disk.
        for (int i = 1; i <= 3; ++i) {
            const TScheda voce = Voce(i);
            f.write(reinterpret_cast<const char *>(&voce), sizeof voce);
        }
    }
    QVERIFY(editor->ApriDizionario(TDizionario(percorso), "Lascia"));
    // The new-card cases stay on the card the file opens with; all the others move to entry 2
    // first.
    const bool nuova = caso.startsWith("new card");
    if (!nuova) {
        QTest::mouseClick(C("cmdAvanti"), Qt::LeftButton);
        QTest::mouseClick(C("cmdAvanti"), Qt::LeftButton);
        QCOMPARE(C<QLabel>("lblPosizione")->text(), QStringLiteral("2"));
    }
    const QString posizionePrima = C<QLabel>("lblPosizione")->text();
    bool modificata = true;
    if (caso == "unchanged" || caso == "new card") {
        modificata = false;
    } else if (caso == "typed and erased") {
        // An X typed and erased leaves the card as it was shown, so no question may be asked.
        QTest::keyClick(C("txtNote"), Qt::Key_End);
        QTest::keyClick(C("txtNote"), Qt::Key_X);
        QTest::keyClick(C("txtNote"), Qt::Key_Backspace);
        modificata = false;
    } else if (caso == "new card typed") {
        QTest::keyClicks(C("txtParola"), "nuova");
        // Annulla is queued so that leaving the typed new card is refused.
        registratore->risposte = {RispostaMessaggio::Annulla};
    } else {
        QTest::keyClick(C("txtNote"), Qt::Key_End);
        QTest::keyClicks(C("txtNote"), " rivista");
        // The edited note's only answer is the row's own: Si saves it, No drops it, Annulla stays.
        registratore->risposte = {caso == "Si"   ? RispostaMessaggio::Si
                                  : caso == "No" ? RispostaMessaggio::No
                                                 : RispostaMessaggio::Annulla};
    }
    const QString parolaPrima = C<QLineEdit>("txtParola")->text();
    const QString notePrima = C<QLineEdit>("txtNote")->text();
    // Clears the notices so only those raised by leaving the card are counted.
    registratore->avvisi.clear();

    bool aperto = true;
    if (via == "richiamo")
        editor->MostraScheda(Voce(3), 3);
    else if (via == "chiusura")
        editor->close();
    else if (via == "apertura")
        aperto = editor->ApriDizionario(TDizionario(cartella.filePath("Altro.diz")), "Altro");
    else
        QTest::mouseClick(C(qPrintable(via)), Qt::LeftButton);

    // The question comes first and only for a card that differs from what was shown.
    const QString domanda = QStringLiteral("Salvare le modifiche alla scheda?");
    // The question is asked once if the card was edited, and never otherwise.
    QCOMPARE(registratore->Testi().count(domanda), modificata ? 1 : 0);
    if (modificata) {
        QCOMPARE(registratore->avvisi.first().testo, domanda);
        QCOMPARE(registratore->avvisi.first().tipo, TipoMessaggio::Conferma);
        QCOMPARE(registratore->avvisi.first().pulsanti, PulsantiMessaggio::SiNoAnnulla);
    }
    // The queued answer was used up and it refused: the card must stay as it was.
    const bool resta = registratore->risposte.isEmpty() && modificata &&
                       (caso == "Annulla" || caso == "new card typed");
    if (resta) {
        QVERIFY(editor->isVisible());
        // A refused leave by opening another file makes ApriDizionario report false; every other
        // way leaves that flag true.
        QCOMPARE(aperto, via != "apertura");
        QCOMPARE(C<QLabel>("lblPosizione")->text(), posizionePrima);
        QCOMPARE(C<QLineEdit>("txtParola")->text(), parolaPrima);
        QCOMPARE(C<QLineEdit>("txtNote")->text(), notePrima);
        // The editor still works on the same file.
        QCOMPARE(editor->PercorsoDizionario(), percorso);
        // A refused question leaves the card edited: the next attempt asks again.
        registratore->risposte = {RispostaMessaggio::No};
        registratore->avvisi.clear();
        QTest::mouseClick(C("cmdNuovo"), Qt::LeftButton);
        // One No answers the second question, which is the only message New raises.
        QCOMPARE(registratore->Testi(), QStringList{domanda});
    } else if (arrivo == "-") {
        QVERIFY(!editor->isVisible());
    } else {
        QVERIFY(aperto);
        QCOMPARE(C<QLabel>("lblPosizione")->text(), arrivo);
    }
    // Entry 2's note changes on disk only when the answer was Si.
    QCOMPARE(NotaInArchivio(percorso, 2),
             caso == "Si" ? QStringLiteral("nota 2 rivista") : QStringLiteral("nota 2"));
    // Still three records: no way of leaving appends one.
    QCOMPARE(QFileInfo(percorso).size(), 3 * 5734);
    // No is queued in case leaving the current card asks before Prova.diz opens.
    registratore->risposte = {RispostaMessaggio::No};
    QVERIFY(editor->ApriDizionario(TDizionario(cartella.filePath("Prova.diz")), "Prova"));
}

void TestDizionario::doppioneMostrato()
{
    const QString percorso = cartella.filePath("Doppi.diz");
    {
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (int i = 1; i <= 3; ++i) {
            const TScheda voce = Voce(i);
            f.write(reinterpret_cast<const char *>(&voce), sizeof voce);
        }
    }
    programma->frmDizionario->ApriDizionario(TDizionario(percorso), "Doppi");
    // The typed word differs from the stored "voce 2" only in case, accent and the leading space,
    // yet it is still caught as a duplicate.
    QTest::keyClicks(C("txtParola"), QStringLiteral(" VÒCE 2"));
    QTest::keyClicks(C("txtDefinizione"), "altra");
    // The duplicate notice is answered Mostra, and the save question that follows is answered No.
    registratore->risposte = {RispostaMessaggio::Mostra, RispostaMessaggio::No};
    QTest::mouseClick(C("cmdSalva"), Qt::LeftButton);
    // Exactly two messages: the duplicate notice, offering Mostra, Salva and Annulla, and then the
    // save question.
    QCOMPARE(registratore->avvisi.size(), 2);
    QCOMPARE(registratore->avvisi[0].pulsanti, PulsantiMessaggio::MostraSalvaAnnulla);
    QCOMPARE(registratore->avvisi[1].testo, QStringLiteral("Salvare le modifiche alla scheda?"));
    // The existing entry 2 is shown in place of the typed card.
    QCOMPARE(C<QLineEdit>("txtParola")->text(), QStringLiteral("voce 2"));
    QCOMPARE(C<QLineEdit>("txtDefinizione")->text(), QStringLiteral("definizione 2"));
    QCOMPARE(C<QLabel>("lblPosizione")->text(), QStringLiteral("2"));
    // The file keeps its three records, so nothing was saved.
    QCOMPARE(QFileInfo(percorso).size(), 3 * 5734);
    // The entry shown is unchanged: moving on asks nothing.
    QTest::mouseClick(C("cmdAvanti"), Qt::LeftButton);
    QCOMPARE(registratore->avvisi.size(), 2);
    QCOMPARE(C<QLabel>("lblPosizione")->text(), QStringLiteral("3"));
    programma->frmDizionario->ApriDizionario(TDizionario(cartella.filePath("Prova.diz")), "Prova");
}

// The window opened by its key and used from the keyboard alone: what OK hands back is on
// the card, in the status bar, asked about before the card goes, saved and shown again.
void TestDizionario::equivalentiDallaFinestra()
{
    // A fresh three-entry file, moved to entry 2, whose equivalents label starts empty.
    const QString percorso = DizionarioDiTre(cartella.filePath("Equivalenti.diz"));
    QVERIFY(!percorso.isEmpty());
    TfrmDizionario *editor = programma->frmDizionario;
    editor->ApriDizionario(TDizionario(percorso), "Equivalenti");
    QTest::mouseClick(C("cmdAvanti"), Qt::LeftButton);
    QTest::mouseClick(C("cmdAvanti"), Qt::LeftButton);
    QCOMPARE(C<QLabel>("lblEquivalenti")->text(), QString());
    C("txtParola")->setFocus();

    QStringList senzaNome;
    bool fatto = false;
    // Runs inside the equivalents window's event loop; fatto becomes true only when every step has
    // run.
    QTimer::singleShot(0, this, [&] {
        auto *finestra = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(finestra);
        // A failed check leaves the window to be closed, not the test to hang.
        const auto chiudi = qScopeGuard([&] {
            if (!fatto)
                finestra->close();
        });
        // The window must be active before key clicks reach its focused widget.
        QApplication::setActiveWindow(finestra);
        QVERIFY(QTest::qWaitForWindowActive(finestra));
        // Every control whose name starts cbo, txt, btn or grd must carry an accessible name;
        // offenders are collected and checked once the window is gone.
        static const QRegularExpression controllo(QStringLiteral("^(cbo|txt|btn|grd)"));
        for (QWidget *w : finestra->findChildren<QWidget *>())
            if (controllo.match(w->objectName()).hasMatch() && w->accessibleName().isEmpty())
                senzaNome << w->objectName();
        auto *termine = finestra->findChild<QLineEdit *>("txtTermine");
        auto *lingua = finestra->findChild<QComboBox *>("cboLingua");
        // Nothing yet: the focus waits on Add.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("btnAggiungi"));
        // Insert on Add starts a line and puts the focus on the term field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
        QCOMPARE(QApplication::focusWidget(), termine);
        QTest::keyClicks(termine, "fever");
        // Insert again, from the term field, starts a second line, whose language and term are
        // then set with Alt+L and Alt+T.
        QTest::keyClick(termine, Qt::Key_Insert);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), lingua);
        // Ctrl+A selects the combo's text, so "fr" replaces it.
        QTest::keyClick(lingua, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(lingua, "fr");
        QTest::keyClick(lingua, Qt::Key_T, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), termine);
        QTest::keyClicks(termine, "fi");
        // QTest types only ASCII by itself.
        QTest::sendKeyEvent(QTest::Click, termine, Qt::Key_Egrave, QStringLiteral("\u00E8"),
                            Qt::NoModifier);
        QTest::keyClicks(termine, "vre");
        // The second line goes first.
        QTest::keyClick(termine, Qt::Key_Up, Qt::ControlModifier);
        auto *ok = finestra->findChild<QPushButton *>("btnOk");
        ok->setFocus();
        QTest::keyClick(ok, Qt::Key_Space);
        fatto = true;
    });
    // The key that opens the window; it returns once the timer's callback has pressed OK.
    QTest::keyClick(C("txtParola"), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(fatto);
    QCOMPARE(senzaNome, QStringList());
    // The label lists languages in line order after the move: fr first, then en.
    QCOMPARE(C<QLabel>("lblEquivalenti")->text(), QStringLiteral("2 equivalenti (fr, en)"));

    // Next finds the card changed by the equivalents and asks; Si saves before moving to entry 3.
    registratore->risposte = {RispostaMessaggio::Si};
    QTest::mouseClick(C("cmdAvanti"), Qt::LeftButton);
    QCOMPARE(registratore->Testi().value(0), QStringLiteral("Salvare le modifiche alla scheda?"));
    QCOMPARE(C<QLabel>("lblPosizione")->text(), QStringLiteral("3"));
    // Entry 3 has no equivalents, so the label clears.
    QCOMPARE(C<QLabel>("lblEquivalenti")->text(), QString());
    {
        // Reads back from disk: Posiziona(1) reaches the second record, whose word is "voce 2".
        const auto archivio = TDizionario(percorso).Apri(TDeposito::Uso::Lettura);
        archivio->Posiziona(1);
        TScheda seconda;
        archivio->Leggi(seconda);
        const TCorredo corredo = archivio->Corredi().Leggi(1, seconda);
        QCOMPARE(corredo.parola, QStringLiteral("voce 2"));
        QCOMPARE(corredo.equivalenti.size(), 2);
        // The stored order matches the label: the accented term first, then the line in en.
        QCOMPARE(corredo.equivalenti[0].termine, QStringLiteral("fi\u00E8vre"));
        QCOMPARE(corredo.equivalenti[1].lingua, QStringLiteral("en"));
    }
    // Going back reloads entry 2 from the file and shows its equivalents again.
    QTest::mouseClick(C("cmdIndietro"), Qt::LeftButton);
    QCOMPARE(C<QLabel>("lblEquivalenti")->text(), QStringLiteral("2 equivalenti (fr, en)"));
    editor->ApriDizionario(TDizionario(cartella.filePath("Prova.diz")), "Prova");
}

// Builds the QApplication and runs each test slot in turn; the moc include is needed because
// Q_OBJECT is declared in this file.
QTEST_MAIN(TestDizionario)
#include "tst_dizionario.moc"
