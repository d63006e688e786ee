/*
 * Drives the search screen (TfrmTrovaLemma) and the to-complete list (TfrmSegnalati) over a small
 * dictionary file, checking what their lists show, where focus goes and what a double-click
 * recalls into the dictionary editor. initTestCase points the program at a temporary folder and
 * builds the screens once for the whole run. init rewrites five entries, reopens them in the
 * editor and replaces the recorder, so each test starts from the same data with no messages. Each
 * test builds its screen with the editor as parent, wires it with programma->Collega, acts through
 * QTest clicks and keys, and reads the editor back through Editor.
 */
#include "Registratore.h"
#include "Schede.h"
#include "Schermate.h"
#include "core/common/Programma.h"
#include "core/data/CorrediFile.h"
#include "core/data/Dizionario.h"
#include "core/search/Fixture.h"
#include "ui/common/Immagine.h"
#include "ui/editor/CampoMemo.h"
#include "ui/editor/Dizionario.h"
#include "ui/search/Segnalati.h"
#include "ui/search/TrovaLemma.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Reads column 0 of each model row as display text, top to bottom, so tests compare the lines as
// shown; an empty model gives an empty list.
QStringList Righe(QListView *elenco)
{
    QStringList righe;
    for (int i = 0; i < elenco->model()->rowCount(); ++i)
        righe << elenco->model()->index(i, 0).data().toString();
    return righe;
}

// Scrolls the row into view first so its visualRect lies inside the viewport, then clicks before
// double-clicking at its centre, as a person's double-click would.
void DoppioClic(QListView *elenco, int riga)
{
    const QModelIndex indice = elenco->model()->index(riga, 0);
    elenco->scrollTo(indice);
    const QPoint punto = elenco->visualRect(indice).center();
    QTest::mouseClick(elenco->viewport(), Qt::LeftButton, {}, punto);
    QTest::mouseDClick(elenco->viewport(), Qt::LeftButton, {}, punto);
}

// Tries a line edit of that name first and falls back to a label, so txtParola and lblPosizione
// are read the same way.
QString Editor(const char *nome)
{
    if (auto *campo = programma->frmDizionario->findChild<QLineEdit *>(nome))
        return campo->text();
    return programma->frmDizionario->findChild<QLabel *>(nome)->text();
}

} // namespace

class TestSchermateRicerca : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cercaERichiama();
    void righeUgualiRichiamanoLaPropriaScheda();
    void trovaNellElenco();
    void ricercaNonRiuscita();
    void senzaContrassegnoNessunaConsegna();
    void schedeDaCompletare();
    void perEquivalente();
    void mancantiNelSuggerimento_data();
    void mancantiNelSuggerimento();
    void stampaAnnullata();
    void istruzioniSenzaACapo();
    void richiamoDaiComandiDelloEditor_data();
    void richiamoDaiComandiDelloEditor();

private:
    // Finds a child by object name and type and stops the whole run with qFatal when none matches,
    // so a renamed widget fails at once with its name; the default QWidget type is enough for
    // clicks and focus comparisons.
    template <class T = QWidget> T *C(QWidget *s, const char *nome)
    {
        auto *w = s->findChild<T *>(nome);
        if (!w)
            qFatal("missing %s", nome);
        return w;
    }
    // Serves as the program folder for the whole run and holds the dictionary file the tests
    // rewrite.
    QTemporaryDir cartella;
    QString percorso;
    // Built anew in init, so avvisi only holds what the current test produced.
    std::unique_ptr<TRegistratore> registratore;
};

void TestSchermateRicerca::initTestCase()
{
    // Folder and handler are set before the screens are created, once for all tests; the empty
    // lambda takes the place of whatever the program does on termination.
    ImpostaCartellaProgramma(cartella.path());
    ImpostaGestoreTermina([] {});
    CreaSchermate();
    percorso = cartella.filePath("Medicina.diz");
}

void TestSchermateRicerca::init()
{
    // The last field is the completed mark, kept as exact text: the to-complete list takes "No"
    // and "No " but not "no" or the ticked mark. The two Sutura entries differ only in creator and
    // mark, so they make identical list lines at positions 4 and 5.
    QVERIFY(ScriviDizionario(
        percorso, {{"Rotula", "Anatomia", "Galeno", "0170", "Osso del ginocchio", "", "S\xEC"},
                   {"Bisturi", "Chirurgia", "", "", "Lama sottile", "", "No"},
                   {"Femore", "Anatomia", "", "", "Osso della coscia", "", "No "},
                   // Two entries that give the same line.
                   {"Sutura", "Chirurgia", "Primo", "", "Cucitura", "", "No"},
                   {"Sutura", "Chirurgia", "Secondo", "", "Cucitura", "", "no"}}));
    // Reopening the rewritten file resets the editor, including after ricercaNonRiuscita left a
    // folder open in it.
    programma->frmDizionario->ApriDizionario(TDizionario(percorso), "Medicina");
    programma->frmDizionario->show();
    // The old recorder is destroyed before the new one is built, so only one exists at any moment.
    registratore.reset();
    registratore = std::make_unique<TRegistratore>();
}

void TestSchermateRicerca::cercaERichiama()
{
    TfrmTrovaLemma trova(programma->frmDizionario, programma->frmDizionario->PercorsoDizionario());
    programma->Collega(trova);
    // Marks the editor as the caller; without it, as senzaContrassegnoNessunaConsegna shows, a
    // double-click hands nothing back.
    trova.ImpostaChiamante("dizionario");
    trova.show();
    // Focus checks need an active window; otherwise focusWidget does not follow the key presses.
    QApplication::setActiveWindow(&trova);
    QVERIFY(QTest::qWaitForWindowActive(&trova));
    // Before any search only the start panel shows and the list panel stays hidden.
    QVERIFY(C(&trova, "panAvvio")->isVisible());
    QVERIFY(!C(&trova, "panContainer")->isVisible());
    QCOMPARE(trova.focusWidget(), C(&trova, "txtParola"));
    // Enter walks the filters in rows and back to the first.
    QTest::keyClick(C(&trova, "txtParola"), Qt::Key_Return);
    QCOMPARE(trova.focusWidget(), C(&trova, "txtSettore"));
    QTest::keyClick(C(&trova, "txtSettore"), Qt::Key_Return);
    QTest::keyClick(C(&trova, "txtCreatore"), Qt::Key_Return);
    QTest::keyClick(C(&trova, "txtAnno"), Qt::Key_Return);
    QTest::keyClick(C(&trova, "txtDefinizione"), Qt::Key_Return);
    QTest::keyClick(C(&trova, "txtNote"), Qt::Key_Return);
    QCOMPARE(trova.focusWidget(), C(&trova, "txtParola"));
    QVERIFY(trova.isVisible()); // Enter pressed no button

    // The upper-case "ANAT" still matches "Anatomia", giving Femore and Rotula, listed by word
    // even though Rotula comes first in the file.
    QTest::keyClicks(C(&trova, "txtSettore"), "ANAT");
    QTest::mouseClick(C(&trova, "btnCerca"), Qt::LeftButton);
    QVERIFY(registratore->avvisi.isEmpty());
    QCOMPARE(C<QLabel>(&trova, "lblConta")->text(), QStringLiteral("1"));
    QVERIFY(C(&trova, "panContainer")->isVisible());
    QVERIFY(!C(&trova, "panAvvio")->isVisible());
    auto *elenco = C<QListView>(&trova, "lstRecords");
    const QStringList righe = Righe(elenco);
    QCOMPARE(righe.size(), 2);
    QVERIFY(righe[0].startsWith("Femore"));
    QVERIFY(righe[1].startsWith("Rotula"));
    QCOMPARE(C<QLabel>(&trova, "lblTrovate")->text(),
             QStringLiteral("Il presente riepilogo contiene 2 schede."));
    // After a search, focus moves to the list's find field.
    QCOMPARE(trova.focusWidget(), C(&trova, "txtTrova"));

    // Row 1 is Rotula; the double-click hides the screen and loads that entry into the editor at
    // position 1, so positions count from 1, and its ticked mark sets chkCompletato.
    DoppioClic(elenco, 1);
    QVERIFY(!trova.isVisible());
    QCOMPARE(Editor("txtParola"), QStringLiteral("Rotula"));
    QCOMPARE(Editor("txtCreatore"), QStringLiteral("Galeno"));
    QCOMPARE(Editor("lblPosizione"), QStringLiteral("1"));
    QVERIFY(programma->frmDizionario->findChild<QCheckBox *>("chkCompletato")->isChecked());
    QCOMPARE(programma->frmDizionario->findChild<TCampoMemo *>("txtSpiegazione")->Testo(),
             QStringLiteral("spiegazione di Rotula"));
}

void TestSchermateRicerca::righeUgualiRichiamanoLaPropriaScheda()
{
    // Each pass needs a fresh screen, since the recall hides it.
    for (int riga : {0, 1}) {
        TfrmTrovaLemma trova(programma->frmDizionario,
                             programma->frmDizionario->PercorsoDizionario());
        programma->Collega(trova);
        trova.ImpostaChiamante("dizionario");
        trova.show();
        QTest::keyClicks(C(&trova, "txtParola"), "sutura");
        QTest::mouseClick(C(&trova, "btnCerca"), Qt::LeftButton);
        auto *elenco = C<QListView>(&trova, "lstRecords");
        QCOMPARE(Righe(elenco).size(), 2);
        // Identical lines must still recall their own entry: row 0 gives position 4 with creator
        // Primo, row 1 gives position 5 with Secondo, so the recall goes by the row's entry and
        // not by its text.
        QCOMPARE(Righe(elenco)[0], Righe(elenco)[1]);
        DoppioClic(elenco, riga);
        QCOMPARE(Editor("lblPosizione"), QString::number(4 + riga));
        QCOMPARE(Editor("txtCreatore"),
                 riga == 0 ? QStringLiteral("Primo") : QStringLiteral("Secondo"));
    }
}

void TestSchermateRicerca::trovaNellElenco()
{
    TfrmTrovaLemma trova(programma->frmDizionario, programma->frmDizionario->PercorsoDizionario());
    programma->Collega(trova);
    // No caller mark here, since this test only searches within the list.
    trova.show();
    // Active, so focus moves make a button the dialog's default as they would for a person.
    QApplication::setActiveWindow(&trova);
    QVERIFY(QTest::qWaitForWindowActive(&trova));
    // With every filter empty the search returns all five entries: Bisturi, Femore, Rotula and the
    // two Sutura.
    QTest::mouseClick(C(&trova, "btnCerca"), Qt::LeftButton);
    auto *elenco = C<QListView>(&trova, "lstRecords");
    QCOMPARE(Righe(elenco).size(), 5);
    auto *testo = C<QLineEdit>(&trova, "txtTrova");
    // "OSSO" matches the definitions of Femore and Rotula regardless of case.
    QTest::keyClicks(testo, "OSSO");
    QTest::keyClick(testo, Qt::Key_Return);
    QCOMPARE(trova.focusWidget(), C(&trova, "btnTrova"));
    QCOMPARE(elenco->currentIndex().row(), -1); // Enter does not press Trova
    // Each press moves to the next matching row: from nothing current to row 1, then row 2, then
    // back around to row 1.
    QTest::mouseClick(C(&trova, "btnTrova"), Qt::LeftButton);
    QCOMPARE(elenco->currentIndex().row(), 1); // Femore
    QTest::mouseClick(C(&trova, "btnTrova"), Qt::LeftButton);
    QCOMPARE(elenco->currentIndex().row(), 2); // Rotula
    QTest::mouseClick(C(&trova, "btnTrova"), Qt::LeftButton);
    QCOMPARE(elenco->currentIndex().row(), 1); // wrapped
}

void TestSchermateRicerca::ricercaNonRiuscita()
{
    // A folder named like a dictionary file cannot be read as an archive, so the search must fail
    // with a simple warning; the folder is removed at the end and init reopens the real
    // dictionary.
    QVERIFY(QDir(cartella.path()).mkdir("Cartella.diz"));
    programma->frmDizionario->ApriDizionario(TDizionario(cartella.filePath("Cartella.diz")),
                                             "Cartella");
    TfrmTrovaLemma trova(programma->frmDizionario, programma->frmDizionario->PercorsoDizionario());
    programma->Collega(trova);
    trova.show();
    QTest::mouseClick(C(&trova, "btnCerca"), Qt::LeftButton);
    QCOMPARE(registratore->Testi(),
             QStringList{"Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                         "Accertarsi di possedere i privilegi di scrittura nella cartella di "
                         "installazione del programma."});
    QCOMPARE(registratore->avvisi[0].tipo, TipoMessaggio::Semplice);
    // After the failure the start panel and its waiting label stay up until the screen closes.
    QVERIFY(C(&trova, "panAvvio")->isVisible());
    QVERIFY(C(&trova, "lblAttendere")->isVisible());
    trova.close();
    QVERIFY(!C(&trova, "lblAttendere")->isVisible());
    QDir(cartella.path()).rmdir("Cartella.diz");
}

void TestSchermateRicerca::senzaContrassegnoNessunaConsegna()
{
    // This text is the witness: with no caller mark the double-click closes the screen but must
    // leave the editor's word as it was.
    programma->frmDizionario->findChild<QLineEdit *>("txtParola")->setText("non toccare");
    TfrmTrovaLemma trova(programma->frmDizionario, programma->frmDizionario->PercorsoDizionario());
    programma->Collega(trova); // no caller mark
    trova.show();
    QTest::mouseClick(C(&trova, "btnCerca"), Qt::LeftButton);
    DoppioClic(C<QListView>(&trova, "lstRecords"), 0);
    QVERIFY(!trova.isVisible());
    QCOMPARE(Editor("txtParola"), QStringLiteral("non toccare"));
}

void TestSchermateRicerca::schedeDaCompletare()
{
    // Ticking the box leaves an unsaved change on the entry the editor shows, which the recall
    // below has to meet.
    programma->frmDizionario->findChild<QCheckBox *>("chkCompletato")->setChecked(true);
    TfrmSegnalati segnalati(programma->frmDizionario,
                            programma->frmDizionario->PercorsoDizionario());
    programma->Collega(segnalati);
    segnalati.show();
    auto *elenco = C<QListView>(&segnalati, "lstRecords");
    const QStringList righe = Righe(elenco);
    QCOMPARE(righe.size(), 3); // "No", "No " and "No"; not "no" nor "Sì"
    QVERIFY(righe[0].startsWith("Bisturi"));
    QVERIFY(righe[1].startsWith("Femore"));
    QVERIFY(righe[2].startsWith("Sutura"));
    // This screen has no count label at all.
    QVERIFY(!segnalati.findChild<QLabel *>("lblTrovate"));
    QCOMPARE(segnalati.focusWidget(), C(&segnalati, "txtTrova"));
    // Row 2 is the first Sutura, position 4, whose "No" mark leaves the box unticked once it is
    // recalled.
    DoppioClic(elenco, 2);
    QVERIFY(!segnalati.isVisible());
    // The ticked box is a change: the recall asks first, and the recorder drops it.
    QCOMPARE(registratore->Testi(), QStringList{"Salvare le modifiche alla scheda?"});
    // Cleared so the next comparison sees only the empty list's message.
    registratore->avvisi.clear();
    QCOMPARE(Editor("lblPosizione"), QStringLiteral("4"));
    QVERIFY(!programma->frmDizionario->findChild<QCheckBox *>("chkCompletato")->isChecked());

    // Every entry completed: an empty list, and Trova says so.
    QVERIFY(ScriviDizionario(percorso, {{"Rotula", "", "", "", "", "", "S\xEC"}}));
    TfrmSegnalati vuota(programma->frmDizionario, programma->frmDizionario->PercorsoDizionario());
    programma->Collega(vuota);
    vuota.show();
    QCOMPARE(Righe(C<QListView>(&vuota, "lstRecords")).size(), 0);
    QTest::mouseClick(C(&vuota, "btnTrova"), Qt::LeftButton);
    QCOMPARE(registratore->Testi(),
             QStringList{"Ricerca non applicabile: la lista non contiene nessuna voce."});
}

// The equivalent's field finds an entry by a term of another language, which the recall shows
// with its equivalents; the list to complete lists the entries lacking a language.
void TestSchermateRicerca::perEquivalente()
{
    {
        // Builds one equivalent from a Latin-1 language code and a term.
        const auto e = [](const char *lingua, const QString &termine) {
            TEquivalente equivalente;
            equivalente.lingua = QString::fromLatin1(lingua);
            equivalente.termine = termine;
            return equivalente;
        };
        // Opens for modification, loads entries 0 (Rotula) and 2 (Femore) before giving them their
        // equivalents, and commits and closes inside the block, so the screens below read the
        // stored result.
        const auto archivio = TDizionario(percorso).Apri(TDeposito::Uso::Modifica);
        const auto modifica = archivio->Modifica();
        TScheda scheda;
        archivio->Posiziona(0);
        archivio->Leggi(scheda);
        archivio->Corredi().Prepara(0, scheda, {QString(), {e("en", "kneecap")}});
        archivio->Posiziona(2);
        archivio->Leggi(scheda);
        archivio->Corredi().Prepara(
            2, scheda, {QString(), {e("en", "femur"), e("fr", QStringLiteral("f\u00E9mur"))}});
        modifica->Conferma();
        archivio->Chiudi();
    }
    // Removes the equivalents' file when the test returns, even when a failing check returns
    // early, so later tests see no equivalents.
    const auto togli = qScopeGuard([this] { TCorrediFile::Elimina(percorso); });

    TfrmTrovaLemma trova(programma->frmDizionario, programma->frmDizionario->PercorsoDizionario());
    programma->Collega(trova);
    trova.ImpostaChiamante("dizionario");
    trova.show();
    // The first item, with empty data, stands for any language; the dictionary's languages follow
    // in order.
    auto *lingua = C<QComboBox>(&trova, "cboLinguaEquivalente");
    // Any language, then the dictionary's own.
    QCOMPARE(lingua->itemData(0).toString(), QString());
    QCOMPARE(lingua->itemData(1).toString(), QStringLiteral("en"));
    QCOMPARE(lingua->itemData(2).toString(), QStringLiteral("fr"));
    // French holds only "fémur", so "FEMU" finds it only if both case and the accent are ignored.
    lingua->setCurrentIndex(2);
    QTest::keyClicks(C(&trova, "txtEquivalente"), "FEMU");
    QTest::mouseClick(C(&trova, "btnCerca"), Qt::LeftButton);
    auto *elenco = C<QListView>(&trova, "lstRecords");
    QCOMPARE(Righe(elenco).size(), 1);
    QVERIFY(Righe(elenco)[0].startsWith("Femore"));
    DoppioClic(elenco, 0);
    QCOMPARE(Editor("txtParola"), QStringLiteral("Femore"));
    // The recalled entry's label counts its equivalents and names their languages.
    QCOMPARE(Editor("lblEquivalenti"), QStringLiteral("2 equivalenti (en, fr)"));

    TfrmSegnalati segnalati(programma->frmDizionario,
                            programma->frmDizionario->PercorsoDizionario());
    programma->Collega(segnalati);
    segnalati.show();
    // By the completed mark alone there are three entries to complete: Bisturi, Femore and one
    // Sutura.
    QCOMPARE(Righe(C<QListView>(&segnalati, "lstRecords")).size(), 3);
    auto *scelta = C<QComboBox>(&segnalati, "cboElenco");
    const int senzaInglese = scelta->findData(QStringLiteral("en"));
    // Index 0 is the plain list, so a language entry must come after it.
    QVERIFY(senzaInglese > 0);
    scelta->setCurrentIndex(senzaInglese);
    // setCurrentIndex does not emit activated, which only a user's choice sends, so the test sends
    // it itself.
    emit scelta->activated(senzaInglese);
    const QStringList righe = Righe(C<QListView>(&segnalati, "lstRecords"));
    // Entries lacking English ignore the mark: both Sutura appear, while Femore and Rotula, which
    // have English, drop out.
    QCOMPARE(righe.size(), 3);
    QVERIFY(righe[0].startsWith("Bisturi"));
    QVERIFY(righe[1].startsWith("Sutura"));
    QVERIFY(righe[2].startsWith("Sutura"));
}

void TestSchermateRicerca::mancantiNelSuggerimento_data()
{
    QTest::addColumn<QStringList>("testi"); // word, sector, creator, year, explanation,
                                            // definition, notes
    QTest::addColumn<QString>("suggerimento");
    const QString x = QStringLiteral("x");
    // Missing fields are named in field order; " \r\n " counts as empty, seven empty fields get
    // their own message, and a full entry is told that only the mark is missing.
    QTest::newRow("sector, year, notes") << QStringList{"Bisturi", "", x, "", x, "Lama", ""}
                                         << QStringLiteral("Mancano: settore, anno, note");
    QTest::newRow("explanation only") << QStringList{"Bisturi", x, x, x, " \r\n ", "Lama", x}
                                      << QStringLiteral("Manca: spiegazione");
    QTest::newRow("nothing written")
        << QStringList{"", "", "", "", "", "", ""} << QStringLiteral("Mancano tutti i campi");
    QTest::newRow("only the mark")
        << QStringList{"Bisturi", x, x, x, x, "Lama", x}
        << QStringLiteral("Tutti i campi sono compilati: manca solo il segno \"Completato\".");
}

void TestSchermateRicerca::mancantiNelSuggerimento()
{
    QFETCH(QStringList, testi);
    QFETCH(QString, suggerimento);
    {
        // Truncates the file and writes one raw TScheda as bytes, so the file holds exactly this
        // one entry, left unmarked so it is listed.
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        TScheda s = SchedaDiTesti(testi);
        ScriviCompletato(s, false);
        f.write(reinterpret_cast<const char *>(&s), sizeof s);
    }
    TfrmSegnalati segnalati(programma->frmDizionario,
                            programma->frmDizionario->PercorsoDizionario());
    // No Collega is needed, since only the row's texts are read.
    segnalati.show();
    const QModelIndex riga = C<QListView>(&segnalati, "lstRecords")->model()->index(0, 0);
    QCOMPARE(riga.data(Qt::ToolTipRole).toString(), suggerimento);
    // The line itself is as it was: the columns and the definition, nothing more.
    const QString atteso = testi[0].leftJustified(30) +
                           "  Settore: " + testi[1].trimmed().leftJustified(30) + "  -  " +
                           testi[5];
    QCOMPARE(riga.data().toString(), atteso);
}

void TestSchermateRicerca::stampaAnnullata()
{
    TfrmSegnalati segnalati(programma->frmDizionario,
                            programma->frmDizionario->PercorsoDizionario());
    programma->Collega(segnalati);
    segnalati.show();
    QString dialogo;
    // The zero timer fires inside the print dialog's own modal loop, opened by the click below; it
    // records the dialog's class and cancels it.
    QTimer::singleShot(0, this, [&] {
        if (QWidget *modale = QApplication::activeModalWidget()) {
            dialogo = modale->metaObject()->className();
            static_cast<QDialog *>(modale)->reject();
        }
    });
    QTest::mouseClick(C(&segnalati, "btnStampa"), Qt::LeftButton);
    QCOMPARE(dialogo, QStringLiteral("QPrintDialog"));
    // A cancelled print leaves the list open and posts no message.
    QVERIFY(segnalati.isVisible());
    QVERIFY(registratore->avvisi.isEmpty());
}

void TestSchermateRicerca::istruzioniSenzaACapo()
{
    // Each line of every lettering stays one line, whatever face stands in for Verdana.
    TfrmTrovaLemma trova(programma->frmDizionario);
    TfrmSegnalati segnalati(programma->frmDizionario);
    for (QWidget *schermata :
         {static_cast<QWidget *>(&trova), static_cast<QWidget *>(&segnalati)}) {
        // Each non-empty line of every image's text, measured in that image's font, must fit the
        // width of its text area; a failure names the image and the line.
        for (const TImmagine *immagine : schermata->findChildren<TImmagine *>()) {
            const QFontMetrics metrica(immagine->FontScritta());
            for (const QString &riga : immagine->Scritta().split(u'\n', Qt::SkipEmptyParts))
                QVERIFY2(metrica.horizontalAdvance(riga) <= immagine->AreaScritta().width(),
                         qPrintable(immagine->objectName() + QStringLiteral(": ") + riga));
        }
    }
}

void TestSchermateRicerca::richiamoDaiComandiDelloEditor_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("posizione"); // of the first line, once recalled
    // The search screen gets "osso della" as definition filter, which only Femore (position 3)
    // holds; the to-complete list has no such field and recalls its first row, Bisturi (position
    // 2).
    QTest::newRow("search") << "cmdTrova"
                            << "3"; // Femore, with the filter "osso della"
    QTest::newRow("to complete") << "cmdNonCompletati"
                                 << "2"; // Bisturi
}

void TestSchermateRicerca::richiamoDaiComandiDelloEditor()
{
    QFETCH(QString, comando);
    QFETCH(QString, posizione);
    // The screens as the editor's commands make them, wired by their owner.
    QString aperta;
    // Runs inside the modal loop that the editor's command starts; the class name shows that a
    // screen opened at all.
    QTimer::singleShot(0, this, [&] {
        auto *schermata = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!schermata)
            return;
        aperta = schermata->metaObject()->className();
        if (auto *definizione = schermata->findChild<QLineEdit *>("txtDefinizione")) {
            definizione->setText("osso della");
            QTest::mouseClick(C(schermata, "btnCerca"), Qt::LeftButton);
        }
        DoppioClic(C<QListView>(schermata, "lstRecords"), 0);
        // Closed here only if the double-click did not already hide it, so the command's modal
        // loop can end.
        if (schermata->isVisible())
            schermata->close();
    });
    // The command is found on the editor by the name given in the data row.
    QTest::mouseClick(programma->frmDizionario->findChild<QWidget *>(qPrintable(comando)),
                      Qt::LeftButton);
    QVERIFY(!aperta.isEmpty());
    QCOMPARE(Editor("lblPosizione"), posizione);
}

QTEST_MAIN(TestSchermateRicerca)
#include "tst_schermatericerca.moc"
