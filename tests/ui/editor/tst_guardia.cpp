/*
 * Drives the dictionary editor's fields through the clipboard and the keyboard, then checks what
 * the guard leaves behind: the composed text, the marks held in the caratteriMancanti and
 * paroleSconosciute properties of the widget, and the status label panInfo. initTestCase sets up
 * one program folder and one open dictionary for the whole run. init empties every line field and
 * the explanation memo before each test, so text from one data row cannot carry into the next.
 * campi is data-driven and pastes each row's text into the field that row names, while the other
 * two tests work the notes field and the undo stack directly.
 */
#include "Schermate.h"
#include "core/common/Programma.h"
#include "ui/editor/CampoMemo.h"
#include "ui/editor/Dizionario.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QTemporaryDir>
#include <QTest>

// The character guard of the editor's fields: text composed as typed or pasted, and the
// characters the dictionary cannot hold marked and named in the status line.
class TestGuardia : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void campi_data();
    void campi();
    void ritornoAllaNormalita();
    void annullaDopoLaComposizione();

private:
    // Finds a descendant of the editor window by object name and type; findChild searches
    // recursively, so fields inside nested panels are found too.
    template <class T> T *C(const char *nome)
    {
        return programma->frmDizionario->findChild<T *>(QString::fromLatin1(nome));
    }
    // Holds the program folder and the dictionary file; it lives as long as the test object, so
    // the files last the whole run.
    QTemporaryDir cartella;
};

void TestGuardia::initTestCase()
{
    // The program folder is set before the screens are created, so they work inside the temporary
    // folder.
    ImpostaCartellaProgramma(cartella.path());
    ImpostaGestoreTermina([] {});
    // CreaSchermate must run before programma->frmDizionario is used below.
    CreaSchermate();
    // The dictionary is Prova.diz inside the temporary folder, which the test does not write
    // beforehand.
    programma->frmDizionario->ApriDizionario(TDizionario(cartella.filePath("Prova.diz")), "Prova");
    // The window is shown so that focus and key events reach its fields.
    programma->frmDizionario->show();
}

void TestGuardia::init()
{
    // Every QLineEdit of the editor is cleared; the memo is not a QLineEdit, so it is cleared on
    // its own.
    for (QLineEdit *campo : programma->frmDizionario->findChildren<QLineEdit *>())
        campo->clear();
    C<TCampoMemo>("txtSpiegazione")->clear();
}

void TestGuardia::campi_data()
{
    QTest::addColumn<QByteArray>("campo");
    QTest::addColumn<QString>("scritto");
    QTest::addColumn<QString>("atteso");
    QTest::addColumn<QVariantList>("segnati");     // start and length of each mark
    QTest::addColumn<QString>("nominati");         // in the status line, none: nothing there
    QTest::addColumn<QVariantList>("sconosciute"); // the words spelling underlines
    // A mark is packed as a QPoint whose x is the start and y the length, the form the properties
    // are compared in.
    const auto segno = [](int inizio, int lunghezza) {
        return QVariant::fromValue(QPoint(inizio, lunghezza));
    };
    // The accented letter and the euro sign need no composing and the dictionary holds them, so
    // nothing is marked and nothing is named.
    QTest::newRow("headword, plain")
        << QByteArray("txtParola") << "Perch\u00E9 \u20AC"
        << "Perch\u00E9 \u20AC" << QVariantList() << "" << QVariantList();
    // An e followed by a combining acute accent must come out as the single precomposed letter.
    QTest::newRow("headword, accent typed apart")
        << QByteArray("txtParola") << "perche\u0301 no"
        << "perch\u00E9 no" << QVariantList() << "" << QVariantList();
    // In "area π r²" the π sits at index 5 and is one unit long; the superscript two is held, so
    // only π is named.
    QTest::newRow("definition, greek")
        << QByteArray("txtDefinizione") << "area \u03C0 r\u00B2"
        << "area \u03C0 r\u00B2" << QVariantList{segno(5, 1)} << "\u03C0" << QVariantList();
    // The emoji is a surrogate pair, so its mark starts at 3 with length 2 in UTF-16 units; Ł then
    // starts at 6, after the space.
    QTest::newRow("notes, a pair and a letter")
        << QByteArray("txtNote") << "ok \U0001F600 \u0141"
        << "ok \U0001F600 \u0141" << QVariantList{segno(3, 2), segno(6, 1)} << "\U0001F600 \u0141"
        << QVariantList();
    // Composing comes before marking: "caffe" plus a combining grave becomes "caffè", one unit
    // shorter, so Σ after the newline sits at 6, not 7.
    QTest::newRow("explanation, accent typed apart and greek")
        << QByteArray("txtSpiegazione") << "caffe\u0300\n\u03A3 somma"
        << "caff\u00E8\n\u03A3 somma" << QVariantList{segno(6, 1)} << "\u03A3" << QVariantList();
    // Spelling in the prose fields only; the headword is a term, not prose.
    QTest::newRow("definition, a slip")
        << QByteArray("txtDefinizione") << "la memoira del paziente"
        << "la memoira del paziente" << QVariantList() << "" << QVariantList{segno(3, 7)};
    // "storia clinica" and the newline take 15 units and "del " 4 more, so the misspelled word
    // starts at 19 and runs 8 letters.
    QTest::newRow("explanation, a slip on the second line")
        << QByteArray("txtSpiegazione") << "storia clinica\ndel pazeinte"
        << "storia clinica\ndel pazeinte" << QVariantList() << "" << QVariantList{segno(19, 8)};
    // This is the same misspelling as in the definition row, yet the headword field reports no
    // unknown word.
    QTest::newRow("headword, not checked") << QByteArray("txtParola") << "memoira"
                                           << "memoira" << QVariantList() << "" << QVariantList();
}

void TestGuardia::campi()
{
    QFETCH(QByteArray, campo);
    QFETCH(QString, scritto);
    QFETCH(QString, atteso);
    QFETCH(QVariantList, segnati);
    QFETCH(QString, nominati);
    QFETCH(QVariantList, sconosciute);
    // The row's field name picks the widget, which is kept as a plain QWidget until it is cast
    // below.
    QWidget *controllo = C<QWidget>(campo.constData());
    controllo->setFocus();
    // As the user pastes it.
    QApplication::clipboard()->setText(scritto);
    // Line fields and the memo expose their text differently: text() on QLineEdit, Testo() on
    // TCampoMemo.
    if (auto *riga = qobject_cast<QLineEdit *>(controllo)) {
        riga->paste();
        QCOMPARE(riga->text(), atteso);
    } else {
        auto *memo = qobject_cast<TCampoMemo *>(controllo);
        memo->paste();
        QCOMPARE(memo->Testo(), atteso);
    }
    // Both lists are read back as properties of the widget; an empty list means nothing was
    // marked.
    QCOMPARE(controllo->property("caratteriMancanti").toList(), segnati);
    QCOMPARE(controllo->property("paroleSconosciute").toList(), sconosciute);
    // panInfo is the status label of the editor window.
    const QString stato = C<QLabel>("panInfo")->text();
    // With nothing expected, the test checks only that the guard's phrase is absent, since the
    // label may hold other text; otherwise the named characters must close it.
    if (nominati.isEmpty())
        QVERIFY2(!stato.contains(QStringLiteral("non pu\u00F2 conservare")), qPrintable(stato));
    else
        QVERIFY2(stato.endsWith(nominati), qPrintable(stato));
}

void TestGuardia::ritornoAllaNormalita()
{
    // Once the character is gone, so are its mark and its word in the status line.
    auto *note = C<QLineEdit>("txtNote");
    note->setFocus();
    note->insert(QStringLiteral("\u03A3"));
    QVERIFY(C<QLabel>("panInfo")->text().endsWith(QStringLiteral("\u03A3")));
    // backspace removes the Σ just inserted and leaves the field empty again.
    note->backspace();
    QCOMPARE(note->property("caratteriMancanti").toList(), QVariantList());
    // The whole status label must be empty, not just stripped of the character's name.
    QCOMPARE(C<QLabel>("panInfo")->text(), QString());
}

// Undo takes back the composition, then the paste: composing again must not undo the undo.
void TestGuardia::annullaDopoLaComposizione()
{
    // The same steps run once on a line field and once on the memo.
    for (QWidget *controllo : {C<QWidget>("txtParola"), C<QWidget>("txtSpiegazione")}) {
        controllo->setFocus();
        QApplication::clipboard()->setText(QStringLiteral("caffe\u0300"));
        auto *riga = qobject_cast<QLineEdit *>(controllo);
        auto *memo = qobject_cast<TCampoMemo *>(controllo);
        // testo reads the text in whichever way fits the kind of this control.
        const auto testo = [&] { return riga ? riga->text() : memo->Testo(); };
        riga ? riga->paste() : memo->paste();
        // The paste arrives composed: six code units become five.
        QCOMPARE(testo(), QStringLiteral("caff\u00E8"));
        QTest::keyClick(controllo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(testo(), QStringLiteral("caffe\u0300"));
        QTest::keyClick(controllo, Qt::Key_Z, Qt::ControlModifier);
        // The second Ctrl+Z empties the field, since init cleared it before the paste.
        QCOMPARE(testo(), QString());
    }
}

// QTEST_MAIN creates the QApplication that the widgets and the clipboard need, then runs the slots
// in declaration order.
QTEST_MAIN(TestGuardia)
#include "tst_guardia.moc"
