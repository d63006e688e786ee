/*
 * Tests the editor's output screens by driving their real widgets: the Excel export screen, and
 * the preview and print flows that start from the editor. Message boxes go to a handler that
 * records each notice and answers yes/no questions from a queued list. initTestCase points the
 * program at a temporary folder, loads Qt's translations and builds the screens. init rebuilds a
 * three-card archive and reopens it in the editor before every test, and cleanup removes the
 * handler and hides the editor. Modal windows are checked through QuandoModale, and commands
 * passed to the program's opener are collected in aperti.
 */
#include "FileProva.h"
#include "Schermate.h"
#include "core/common/Lingua.h"
#include "core/common/Messaggi.h"
#include "core/common/OpenURL.h"
#include "core/common/Programma.h"
#include "core/data/Archivio.h"
#include "ui/common/Immagine.h"
#include "ui/editor/Dizionario.h"
#include "ui/output/ExpDizionario.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <functional>

namespace {

// One message the program asked to show, as recorded by the handler that Rispondi installs: its
// text, its kind and the buttons it offers.
struct TAvviso
{
    QString testo;
    TipoMessaggio tipo;
    PulsantiMessaggio pulsanti;
};

// Hands the modal window to controlla as soon as it is up.
void QuandoModale(std::function<void(QWidget *)> controlla)
{
    // A zero-delay timer queues the check. The click that opens a modal window blocks inside that
    // window's own event loop, which runs the check once the window is up. So this must be armed
    // before the click, and a nested call made inside the check arms the next window in a chain.
    QTimer::singleShot(0, qApp, [controlla] {
        QWidget *modale = QApplication::activeModalWidget();
        // QVERIFY here only returns from the lambda: the failure is recorded, but the blocking
        // click keeps waiting for the window to close.
        QVERIFY(modale);
        controlla(modale);
    });
}

// Expected texts, compared character for character with what the handler records, line-break pairs
// included.
const QString domanda = QStringLiteral(
    "L'esportazione dei dati in Excel pu\u00F2 richiedere diversi minuti a seconda del numero "
    "di schede presenti in archivio.\r\n\r\nSi vuole esportare i dati adesso?");
const QString successo = QStringLiteral("Le schede in archivio sono state esportate con "
                                        "successo.\r\n\r\nSi vuole aprire il file di Excel?");
const QString fallimento =
    QStringLiteral("Attenzione: il sistema non permette di esportare i dati.\n\r\n\rAccertarsi "
                   "che il file di Excel non sia gi\u00E0 aperto.");

} // namespace

// Each private slot is a test run by QTest, and a slot ending in _data supplies the rows for the
// slot of the same name; the members below are reset by init.
class TestSchermateUscita : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void grigliaDalDizionarioDellEditor();
    void suggerimenti();
    void esportazione_data();
    void esportazione();
    void esportazioneFallita();
    void modificheNellaGriglia();
    void guidaEdEsci();
    void annullaNonProduceNulla_data();
    void annullaNonProduceNulla();
    void anteprimaDellaSchedaMostrata();
    void stampaAnnullata();
    void stampaSuFile();

private:
    // The archive that init rebuilds and the editor opens.
    QString Dizionario() const { return cartella.filePath(QStringLiteral("Prova.diz")); }
    // The spreadsheet the export writes; init deletes it, whether it is a file or a folder.
    QString Foglio() const { return cartella.filePath(QStringLiteral("Dizionario.xls")); }
    // Installs the recording handler with a fresh queue of yes/no answers.
    void Rispondi(QList<RispostaMessaggio> risposte);
    // Opens the export screen modelessly, as the editor would modally.
    std::unique_ptr<TfrmExpDizionario> ApriEsportazione();
    // Shows a card at position 7 in the editor, then types over its word without saving.
    void MostraSchedaSette();

    // Holds the program folder, archive, spreadsheet and PDF; QTemporaryDir deletes it along with
    // the test object.
    QTemporaryDir cartella;
    // Every message recorded since the last init or clear, in the order asked.
    QList<TAvviso> avvisi;
    // Answers taken from the front, one per yes/no question.
    QList<RispostaMessaggio> risposte;
    // Each command handed to the opener, as received.
    QStringList aperti;
};

void TestSchermateUscita::initTestCase()
{
    // Every later step writes into this folder.
    QVERIFY(cartella.isValid());
    ImpostaCartellaProgramma(cartella.path());
    // An empty handler is installed for ending the program, so no request to terminate runs
    // anything here.
    ImpostaGestoreTermina([] {});
    // As the program does at its start.
    QVERIFY(CaricaTraduzioniQt());
    CreaSchermate();
    // Tests compare aperti to see whether the exported sheet was opened.
    TMisc::ImpostaGestore([this](const QString &comando) { aperti << comando; });
}

void TestSchermateUscita::init()
{
    avvisi.clear();
    aperti.clear();
    // Reinstalls the handler that cleanup removed; with an empty queue, any yes/no question is
    // answered Si.
    Rispondi({});
    QFile::remove(Foglio());
    // A folder may stand at the sheet's path if esportazioneFallita stopped before clearing it.
    QDir(Foglio()).removeRecursively();
    TArchivio archivio;
    // Deleting first leaves the three cards written below as the only ones.
    QFile::remove(Dizionario());
    archivio.Apri(Dizionario());
    // The words carry surrounding spaces and an ampersand, and the definition a less-than sign.
    // The export and grid tests check that the spaces are gone and that the signs come out as HTML
    // entities.
    const QStringList parole = {"  Anamnesi ", "Emostasi", "R&D"};
    for (const QString &parola : parole) {
        TScheda scheda = SchedaVuota();
        ScriviCampo(scheda.Parola, parola);
        ScriviCampo(scheda.Settore, QStringLiteral("Medicina"));
        ScriviCampo(scheda.Creatore, QStringLiteral("Ippocrate"));
        ScriviCampo(scheda.Anno, QStringLiteral("1850"));
        ScriviCampo(scheda.Definizione, QStringLiteral("x < y"));
        ScriviCompletato(scheda, true);
        archivio.Scrivi(scheda);
    }
    archivio.Chiudi();
    // The path is padded with blanks on both sides; later tests still find the three cards through
    // it.
    programma->frmDizionario->ApriDizionario(
        TDizionario(QStringLiteral("  ") + Dizionario() + QStringLiteral(" \t")),
        QStringLiteral("Prova"));
    programma->frmDizionario->show();
    // Keys and clicks sent afterwards reach the editor only once it is the active window.
    QApplication::setActiveWindow(programma->frmDizionario);
    QVERIFY(QTest::qWaitForWindowActive(programma->frmDizionario));
}

void TestSchermateUscita::cleanup()
{
    // No recording lambda outlives the test; the next init installs a fresh one.
    ImpostaGestoreMessaggi(nullptr);
    programma->frmDizionario->hide();
}

void TestSchermateUscita::Rispondi(QList<RispostaMessaggio> elenco)
{
    risposte = std::move(elenco);
    // Each message is recorded. A question with other than yes/no buttons gets Ok. A yes/no
    // question takes the next queued answer, or Si once the queue is empty. For example, with
    // nothing queued, an export question gets Si and a failure notice gets Ok.
    ImpostaGestoreMessaggi([this](const QString &t, TipoMessaggio k, PulsantiMessaggio p) {
        avvisi.append({t, k, p});
        if (p != PulsantiMessaggio::SiNo)
            return RispostaMessaggio::Ok;
        return risposte.isEmpty() ? RispostaMessaggio::Si : risposte.takeFirst();
    });
}

std::unique_ptr<TfrmExpDizionario> TestSchermateUscita::ApriEsportazione()
{
    // Built as a child of the editor with the editor's path; the returned pointer deletes it when
    // the test ends.
    auto schermata = std::make_unique<TfrmExpDizionario>(
        programma->frmDizionario, programma->frmDizionario->PercorsoDizionario());
    programma->Collega(*schermata);
    schermata->show();
    QApplication::setActiveWindow(schermata.get());
    // Only warns, so a test still runs if activation lags.
    if (!QTest::qWaitForWindowActive(schermata.get()))
        qWarning("the export screen did not become active");
    return schermata;
}

void TestSchermateUscita::grigliaDalDizionarioDellEditor()
{
    // Starts at -1, so a modal check that never ran fails the comparison instead of matching zero
    // rows.
    int righe = -1;
    QStringList parole, larghezze;
    int altezzaRiga = 0;
    bool alternate = false;
    // Runs inside the export screen that cmdExcel opens modally; clicking cmdEsci closes it, which
    // lets the click below return.
    QuandoModale([&](QWidget *modale) {
        auto *griglia = C<QTableView>(modale, "grdRecords");
        righe = griglia->model()->rowCount();
        for (int r = 0; r < righe; ++r)
            parole << griglia->model()->index(r, 0).data().toString() + u' ' +
                          griglia->model()->index(r, 1).data().toString();
        for (int c = 0; c < griglia->model()->columnCount(); ++c)
            larghezze << QString::number(griglia->columnWidth(c));
        altezzaRiga = griglia->rowHeight(0);
        alternate = griglia->alternatingRowColors();
        QCOMPARE(C<QLabel>(modale, "panInfo")->text(),
                 QStringLiteral("Esportazione archivio in Microsoft Excel."));
        QCOMPARE(modale->size(), QSize(862, 560));
        QTest::mouseClick(C(modale, "cmdEsci"), Qt::LeftButton);
    });
    QTest::mouseClick(C(programma->frmDizionario, "cmdExcel"), Qt::LeftButton);
    QCOMPARE(righe, 3);
    // Column 0 numbers the rows from 1, and the first word appears without its spaces.
    QCOMPARE(parole, (QStringList{"1 Anamnesi", "2 Emostasi", "3 R&D"}));
    // Eight columns, with their widths in order.
    QCOMPARE(larghezze.join(u' '), QStringLiteral("60 250 200 200 140 350 350 140"));
    QCOMPARE(altezzaRiga, 21);
    QVERIFY(alternate);
    // After exit, no dialog is left among the editor's children.
    QVERIFY(programma->frmDizionario->findChildren<QDialog *>().isEmpty());
    QVERIFY(avvisi.isEmpty());
}

void TestSchermateUscita::suggerimenti()
{
    auto schermata = ApriEsportazione();
    QWidget *s = schermata.get();
    auto Stato = [s] { return C<QLabel>(s, "panInfo")->text(); };
    // Moved through the screen's own window: the offscreen platform would hand a pointer
    // move to the first window under it, the editor beneath.
    auto Muovi = [s](QWidget *controllo, QPoint punto) {
        QTest::mouseMove(s->windowHandle(), controllo->mapTo(s, punto));
    };
    // Moves the pointer onto the centre of the named control.
    auto Passa = [&](const char *nome) {
        QWidget *controllo = C(s, nome);
        Muovi(controllo, controllo->rect().center());
    };
    const std::pair<const char *, const char *> comandi[] = {
        {"cmdEsporta", "Esporta l'archivio in formato Microsoft Excel."},
        {"cmdGuida", "Visualizza la pagina della guida sensibile al contesto."},
        {"cmdEsci", "Esci da questo ambiente di lavoro."}};
    // Hovering each command sets its hint, and the bare background clears it, so each round starts
    // from an empty hint.
    for (const auto &[nome, testo] : comandi) {
        Passa(nome);
        QCOMPARE(Stato(), QString::fromUtf8(testo));
        Passa("shpSfondo");
        QCOMPARE(Stato(), QString());
    }
    auto *griglia = C<QTableView>(s, "grdRecords");
    // For each other background area, the hint is first set by cmdEsci, then a point 3 pixels in
    // from the area's corner must clear it; a failure reports the area's name.
    for (QWidget *sfondo :
         {static_cast<QWidget *>(griglia->viewport()), C(s, "shpInfo"), C(s, "panContainer")}) {
        Passa("cmdEsci");
        Muovi(sfondo, QPoint(3, 3));
        QVERIFY2(Stato().isEmpty(), qPrintable(sfondo->objectName()));
    }
    // The hand beside the export command is a decoration: it leaves the hint alone.
    Passa("cmdEsporta");
    Passa("icoHand");
    QCOMPARE(Stato(), QStringLiteral("Esporta l'archivio in formato Microsoft Excel."));
}

void TestSchermateUscita::esportazione_data()
{
    // Columns: the answers queued, whether the sheet should be rewritten, and whether it should be
    // opened.
    QTest::addColumn<QList<RispostaMessaggio>>("risposte");
    QTest::addColumn<bool>("esportato");
    QTest::addColumn<bool>("aperto");
    using R = RispostaMessaggio;
    // A No to the first question ends the flow, leaving no second question.
    QTest::newRow("no to the first question") << QList<R>{R::No} << false << false;
    QTest::newRow("exported, not opened") << QList<R>{R::Si, R::No} << true << false;
    QTest::newRow("exported and opened") << QList<R>{R::Si, R::Si} << true << true;
}

void TestSchermateUscita::esportazione()
{
    QFETCH(QList<RispostaMessaggio>, risposte);
    QFETCH(bool, esportato);
    QFETCH(bool, aperto);
    // Known old content shows whether the export overwrote the file.
    QFile vecchio(Foglio());
    QVERIFY(vecchio.open(QIODevice::WriteOnly));
    vecchio.write("foglio di prima");
    vecchio.close();
    auto schermata = ApriEsportazione();
    // Queued after the screen is open, so these answers meet the export's questions first.
    Rispondi(risposte);
    QTest::mouseClick(C(schermata.get(), "cmdEsporta"), Qt::LeftButton);

    // Exactly one message when the first answer is No, and a second when export went ahead.
    QCOMPARE(avvisi.size(), esportato ? 2 : 1);
    QCOMPARE(avvisi[0].testo, domanda);
    QCOMPARE(avvisi[0].tipo, TipoMessaggio::Conferma);
    QCOMPARE(avvisi[0].pulsanti, PulsantiMessaggio::SiNo);
    if (esportato) {
        QCOMPARE(avvisi[1].testo, successo);
        QCOMPARE(avvisi[1].tipo, TipoMessaggio::Conferma);
        QCOMPARE(avvisi[1].pulsanti, PulsantiMessaggio::SiNo);
        const QByteArray foglio = Leggi(Foglio());
        // Four rows for three cards: one row more than there are cards.
        QCOMPARE(foglio.count("<tr>"), 4);
        // The cell holds the word without its surrounding spaces.
        QVERIFY(foglio.contains("<td style=\"text-align: left; mso-number-format:'\\@';\" "
                                "sdnum=\"1040;0;@\">Anamnesi</td>"));
        // The ampersand and less-than sign come out as HTML entities.
        QVERIFY(foglio.contains("R&amp;D") && foglio.contains("x &lt; y"));
        QVERIFY(foglio.endsWith("</tr></table></body></html>"));
    } else {
        QCOMPARE(Leggi(Foglio()), QByteArray("foglio di prima"));
    }
    // Opening passes the sheet's path wrapped in double quotes.
    QCOMPARE(aperti,
             aperto ? QStringList{u'"' + cartella.path() + "/Dizionario.xls\""} : QStringList());
    // The screen stays open whatever the answers.
    QVERIFY(schermata->isVisible());
}

void TestSchermateUscita::esportazioneFallita()
{
    // A folder with the sheet's name stops the export from creating the file.
    QVERIFY(QDir(cartella.path()).mkdir(QStringLiteral("Dizionario.xls")));
    auto schermata = ApriEsportazione();
    QTest::mouseClick(C(schermata.get(), "cmdEsporta"), Qt::LeftButton);
    // The question is answered Si from the empty queue, then comes the failure notice with only
    // Ok, and nothing is opened.
    QCOMPARE(avvisi.size(), 2);
    QCOMPARE(avvisi[1].testo, fallimento);
    QCOMPARE(avvisi[1].tipo, TipoMessaggio::Semplice);
    QCOMPARE(avvisi[1].pulsanti, PulsantiMessaggio::Ok);
    QVERIFY(aperti.isEmpty());
    QVERIFY(schermata->isVisible());

    // Once the way is clear, the export can be tried again from the same screen.
    QVERIFY(QDir(Foglio()).removeRecursively());
    // Cleared so the question and the success notice come back at indices 0 and 1.
    avvisi.clear();
    QTest::mouseClick(C(schermata.get(), "cmdEsporta"), Qt::LeftButton);
    QCOMPARE(avvisi.size(), 2);
    QCOMPARE(avvisi[1].testo, successo);
    QVERIFY(QFileInfo(Foglio()).isFile());
}

void TestSchermateUscita::modificheNellaGriglia()
{
    // Kept to prove that grid edits never reach the archive.
    const QByteArray dizionario = Leggi(Dizionario());
    auto schermata = ApriEsportazione();
    auto *griglia = C<QTableView>(schermata.get(), "grdRecords");
    // Clicks the cell's centre and checks that it became current, so typed keys land in it.
    auto Cella = [griglia](int riga, int colonna) {
        const QModelIndex indice = griglia->model()->index(riga, colonna);
        QTest::mouseClick(griglia->viewport(), Qt::LeftButton, {},
                          griglia->visualRect(indice).center());
        QCOMPARE(griglia->currentIndex(), indice);
    };
    // The first key opens the cell's editor, which takes the rest.
    auto Digita = [](const QString &testo) {
        // Keys go one at a time to whichever widget holds focus, because the first key moves focus
        // into the cell editor.
        for (const QChar c : testo)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    };
    // Typing over a cell: committed with Enter.
    Cella(0, 1);
    Digita(QStringLiteral("Anamnesi remota"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // A column that takes no edits.
    Cella(0, 3);
    Digita(QStringLiteral("Galeno"));
    // Focus stays on the grid, since no editor opened in that column.
    QCOMPARE(QApplication::focusWidget(), griglia);
    // Still being edited when the export starts.
    Cella(1, 6);
    Digita(QStringLiteral("nota <nuova>"));
    // The cell editor is still open when the export is clicked; the sheet below must still carry
    // its uncommitted text.
    QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    QTest::mouseClick(C(schermata.get(), "cmdEsporta"), Qt::LeftButton);

    const QByteArray foglio = Leggi(Foglio());
    QVERIFY(foglio.contains("<tr><td style=\"text-align: left; mso-number-format:'\\@';\" "
                            "sdnum=\"1040;0;@\">Anamnesi remota</td>"));
    // The rejected text never reaches the sheet.
    QVERIFY(foglio.contains("Ippocrate") && !foglio.contains("Galeno"));
    QVERIFY(foglio.contains("<td style=\"text-align: left; mso-number-format:'\\@';\" "
                            "sdnum=\"1040;0;@\">nota &lt;nuova&gt;</td>"));
    // The grid's model keeps the edited text after the export.
    QCOMPARE(griglia->model()->index(1, 6).data().toString(), QStringLiteral("nota <nuova>"));
    // Byte for byte, the archive is unchanged.
    QCOMPARE(Leggi(Dizionario()), dizionario);
}

void TestSchermateUscita::guidaEdEsci()
{
    auto schermata = ApriEsportazione();
    QString aperta;
    QWidget *proprietario = nullptr;
    // The help window is closed at once, after its class and parent are recorded.
    QuandoModale([&](QWidget *modale) {
        aperta = QString::fromLatin1(modale->metaObject()->className());
        proprietario = modale->parentWidget();
        modale->close();
    });
    QTest::mouseClick(C(schermata.get(), "cmdGuida"), Qt::LeftButton);
    QCOMPARE(aperta, QStringLiteral("TfrmGuida"));
    // The help window belongs to the export screen, not the editor.
    QCOMPARE(proprietario, schermata.get());
    QVERIFY(schermata->isVisible());
    QTest::mouseClick(C(schermata.get(), "cmdEsci"), Qt::LeftButton);
    // Exit hides the export screen.
    QVERIFY(!schermata->isVisible());
}

void TestSchermateUscita::annullaNonProduceNulla_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("azione");
    // Both editor commands open a choice window whose confirm button carries the action's label.
    QTest::newRow("preview") << "cmdAnteprima"
                             << "Mostra anteprima";
    QTest::newRow("print") << "cmdStampa"
                           << "Stampa";
}

void TestSchermateUscita::annullaNonProduceNulla()
{
    QFETCH(QString, comando);
    QFETCH(QString, azione);
    QStringList aperte;
    QuandoModale([&](QWidget *modale) {
        aperte << QString::fromLatin1(modale->metaObject()->className());
        QCOMPARE(C<TImmagine>(modale, "btnStampa")->Scritta(), azione);
        QCOMPARE(C<TImmagine>(modale, "btnAnnulla")->Scritta(), QStringLiteral("Annulla"));
        QCOMPARE(C(modale, "btnStampa")->cursor().shape(), Qt::PointingHandCursor);
        // Anything that opened on top of it would show here.
        QTimer::singleShot(0, qApp, [&aperte] {
            if (QWidget *altra = QApplication::activeModalWidget())
                aperte << QString::fromLatin1(altra->metaObject()->className());
        });
        QTest::mouseClick(C(modale, "btnAnnulla"), Qt::LeftButton);
    });
    QTest::mouseClick(C(programma->frmDizionario, qPrintable(comando)), Qt::LeftButton);
    // Only the choice window opened; cancelling led nowhere.
    QCOMPARE(aperte.size(), 1);
    QVERIFY(aperte.first().endsWith(QStringLiteral("Lemma")));
    // No dialog remains under the editor.
    QVERIFY(programma->frmDizionario->findChildren<QDialog *>().isEmpty());
}

void TestSchermateUscita::MostraSchedaSette()
{
    TScheda scheda = SchedaVuota();
    ScriviCampo(scheda.Parola, QStringLiteral("Emostasi"));
    // The explanation holds a blank line between its two parts.
    ScriviCampo(scheda.Spiegazione, QStringLiteral("Arresto\r\n\r\ndel sangue"));
    // A card typed over in a test before is dropped, as the user answers the question.
    ImpostaGestoreMessaggi(
        [](const QString &, TipoMessaggio, PulsantiMessaggio) { return RispostaMessaggio::No; });
    // Position 7 is what lblPosizione and the printed page must then show.
    programma->frmDizionario->MostraScheda(scheda, 7);
    // Reinstalls the recording handler with the same queue after the forced No.
    Rispondi(risposte);
    // Unsaved: typed over the shown entry.
    auto *parola = C<QLineEdit>(programma->frmDizionario, "txtParola");
    // The typed word stays unsaved; preview and print must use it, not the stored card.
    parola->selectAll();
    QTest::keyClicks(parola, QStringLiteral("Sutura [non salvata]"));
}

void TestSchermateUscita::anteprimaDellaSchedaMostrata()
{
    MostraSchedaSette();
    bool massimizzata = false;
    qreal zoom = 0, zoomIngrandito = 0;
    int pagine = 0;
    QStringList comandi;
    QWidget *piccola = nullptr;
    // The first check arms a second one before clicking btnStampa, which opens the preview as
    // another modal window.
    QuandoModale([&](QWidget *modale) {
        piccola = modale;
        QuandoModale([&](QWidget *anteprima) {
            auto *pagina = C<QPrintPreviewWidget>(anteprima, "anteprima");
            massimizzata = anteprima->windowState() & Qt::WindowMaximized;
            zoom = pagina->zoomFactor();
            pagine = pagina->pageCount();
            for (QAction *azione : C<QToolBar>(anteprima, "barComandi")->actions()) {
                // Only visible, labelled actions count, and separators are skipped.
                if (azione->isVisible() && !azione->isSeparator() && !azione->text().isEmpty())
                    comandi << azione->text();
            }
            // Zooms in once and records the new factor, then closes the preview.
            anteprima->findChild<QAction *>("actIngrandisci")->trigger();
            zoomIngrandito = pagina->zoomFactor();
            anteprima->findChild<QAction *>("actChiudi")->trigger();
        });
        QTest::mouseClick(C(modale, "btnStampa"), Qt::LeftButton);
        // The choice window is hidden once the preview has closed.
        QVERIFY(!modale->isVisible());
    });
    QTest::mouseClick(C(programma->frmDizionario, "cmdAnteprima"), Qt::LeftButton);
    QVERIFY(piccola);
    QVERIFY(massimizzata);
    // The preview opens at zoom 1.
    QCOMPARE(zoom, 1.0);
    QVERIFY(zoomIngrandito > 1.0);
    // The card fits on one page.
    QCOMPARE(pagine, 1);
    QCOMPARE(comandi, (QStringList{"Stampa", "Riduci", "Ingrandisci", "Schermo intero", "Chiudi"}));
    QVERIFY(programma->frmDizionario->findChildren<QDialog *>().isEmpty());
    // The editor's card is as it was.
    QCOMPARE(C<QLineEdit>(programma->frmDizionario, "txtParola")->text(),
             QStringLiteral("Sutura [non salvata]"));
    // The editor still shows position 7.
    QCOMPARE(C<QLabel>(programma->frmDizionario, "lblPosizione")->text(), QStringLiteral("7"));
}

void TestSchermateUscita::stampaAnnullata()
{
    MostraSchedaSette();
    QString dialogo;
    QStringList pulsanti;
    bool chiusa = false;
    QuandoModale([&](QWidget *modale) {
        // The nested check meets the print dialog that btnStampa opens.
        QuandoModale([&](QWidget *stampa) {
            dialogo = QString::fromLatin1(stampa->metaObject()->className());
            for (const QPushButton *pulsante : stampa->findChildren<QPushButton *>())
                pulsanti << pulsante->text().remove(u'&');
            // Rejecting cancels the printing.
            static_cast<QDialog *>(stampa)->reject();
        });
        QTest::mouseClick(C(modale, "btnStampa"), Qt::LeftButton);
        // The choice window must be hidden after the print is cancelled.
        chiusa = !modale->isVisible();
    });
    QTest::mouseClick(C(programma->frmDizionario, "cmdStampa"), Qt::LeftButton);
    QCOMPARE(dialogo, QStringLiteral("QPrintDialog"));
    // Qt's own dialog speaks the program's language.
    QVERIFY2(pulsanti.contains(QStringLiteral("Annulla")) &&
                 pulsanti.contains(QStringLiteral("Stampa")) && !pulsanti.contains("Cancel"),
             qPrintable(pulsanti.join(u',')));
    QVERIFY(chiusa);
    // A cancelled print raises no message.
    QVERIFY(avvisi.isEmpty());
}

void TestSchermateUscita::stampaSuFile()
{
    // The test is skipped when pdftotext is not installed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("poppler-utils is needed to read the printout back");
    MostraSchedaSette();
    const QString pdf = cartella.filePath(QStringLiteral("stampa.pdf"));
    QuandoModale([&](QWidget *modale) {
        QuandoModale([&](QWidget *stampa) {
            // The system's dialog, told to print to a file as a user would: the last printer is
            // the file.
            auto *stampanti = stampa->findChild<QComboBox *>(QStringLiteral("printers"));
            QVERIFY(stampanti);
            // The last entry is the file printer.
            stampanti->setCurrentIndex(stampanti->count() - 1);
            QVERIFY(stampanti->currentText().contains(QStringLiteral("PDF")));
            auto *file = stampa->findChild<QLineEdit *>(QStringLiteral("filename"));
            QVERIFY(file);
            file->setText(pdf);
            // Accepting prints the card to the given path.
            static_cast<QDialog *>(stampa)->accept();
        });
        QTest::mouseClick(C(modale, "btnStampa"), Qt::LeftButton);
    });
    QTest::mouseClick(C(programma->frmDizionario, "cmdStampa"), Qt::LeftButton);
    // The PDF exists by the time the click returns.
    QVERIFY(QFileInfo::exists(pdf));
    QProcess testo;
    // -layout keeps the page's layout, and "-" sends the text to standard output.
    testo.start(QStringLiteral("pdftotext"), {"-layout", pdf, "-"});
    QVERIFY(testo.waitForFinished());
    const QString stampato = QString::fromUtf8(testo.readAllStandardOutput());
    // The printout carries the dictionary's name, the position as "p. 7" and the unsaved word.
    QVERIFY2(stampato.contains(QStringLiteral("Prova")) &&
                 stampato.contains(QStringLiteral("p. 7")) &&
                 stampato.contains(QStringLiteral("Sutura [non salvata]")),
             qPrintable(stampato));
    // pdftotext ends every page with a form feed, so one form feed means one page.
    QCOMPARE(stampato.count(u'\f'), 1);
}

// QTEST_MAIN creates the application object and runs every test slot; the moc include is needed
// because the class is declared in this file.
QTEST_MAIN(TestSchermateUscita)
#include "tst_schermateuscita.moc"
