/*
 * Tests the exchange screen TfrmScambio in both directions. It exports the dictionary to TBX, XLSX
 * and CSV, and imports CSV, XLSX and OpenDocument files through a preview grid built on
 * TModelloAnteprima. As in the publishing tests, the open and file-dialog handlers record into
 * aperti and proposte and return scelto, so each test sets scelto before pressing btnScegli or
 * btnEsporta. init writes a fresh two-record dictionary and righe.csv into a new working folder,
 * so an import in one test never reaches the next. Results are read back from the dictionary file
 * with Schede and from the grid with Colonna.
 */
#include "FileProva.h"
#include "FoglioProva.h"
#include "Registratore.h"
#include "Schede.h"
#include "Schermate.h"
#include "core/common/OpenURL.h"
#include "core/common/Programma.h"
#include "core/exchange/Comune.h"
#include "ui/common/SceltaFile.h"
#include "ui/editor/Dizionario.h"
#include "ui/output/ModelloAnteprima.h"
#include "ui/output/Scambio.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Every record as its texts, in the card's order.
QList<QStringList> Schede(const QString &percorso)
{
    // Opens the archive read-only, collects each record's texts in the order Scambio::Testi gives
    // them, then closes it; the offset passed along with each record is ignored.
    QList<QStringList> schede;
    TArchivio archivio;
    archivio.Apri(percorso, TArchivio::Uso::Lettura);
    archivio.Scorri([&](const TScheda &scheda, qint64) {
        const auto testi = Scambio::Testi(scheda);
        schede << QStringList(testi.cbegin(), testi.cend());
    });
    archivio.Chiudi();
    return schede;
}

// The column shown for each row of the preview.
QStringList Colonna(QTableView *griglia, int colonna)
{
    // Reads display data straight from the model. Columns the view hides are therefore read too,
    // and so is the closing summary row when the model has one.
    QStringList testi;
    for (int riga = 0; riga < griglia->model()->rowCount(); ++riga)
        testi << griglia->model()->index(riga, colonna).data().toString();
    return testi;
}

// 130 characters, more than the 120 the headword field keeps; the preview's "tagliata" status and
// the cut to left(120) on import both show this.
const QString lunga = QString(130, u'L');

// One row of each kind: new, already in the dictionary, a headword too long for its field,
// a character Windows-1252 lacks, no headword.
const QByteArray righe = "Termine,Dominio,Definizione\r\n"
                         "Cesello,Oreficeria,Strumento per incidere.\r\n"
                         "Bulino,Incisione,Nuova definizione.\r\n" +
                         lunga.toUtf8() +
                         ",Varie,\r\n"
                         "Sigma \xCE\xA3,Matematica,Lettera greca.\r\n"
                         ",Vuota,Senza parola.\r\n";

// The two records every test starts from, in the card's field order as the exported CSV header
// lists it; Bulino is the completed one.
const QStringList bulino = {"Bulino", "Oreficeria", "", "", "", "Punta d'acciaio.", "", "S\u00EC"};
const QStringList arco = {"arco", "Meccanica", "", "", "", "", "", "No"};

} // namespace

class TestSchermataScambio : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(cartella.isValid());
        ImpostaCartellaProgramma(cartella.path());
        ImpostaGestoreTermina([] {});
        CreaSchermate();
        // As in the publishing tests, commands to open files are only collected, and the file
        // dialog returns scelto.
        TMisc::ImpostaGestore([this](const QString &comando) { aperti << comando; });
        SceltaFile::ImpostaGestore([this](QWidget *, SceltaFile::Tipo, const QString &proposta) {
            proposte << proposta;
            return scelto;
        });
    }

    void init()
    {
        aperti.clear();
        proposte.clear();
        scelto.clear();
        // Each test gets a new working folder; replacing the unique_ptr destroys the previous
        // QTemporaryDir, which deletes its folder.
        lavoro = std::make_unique<QTemporaryDir>();
        QVERIFY(lavoro->isValid());
        // Bulino is already in the dictionary, so the Bulino row of righe.csv is the one
        // duplicate.
        ScriviSchede(Dizionario(), {bulino, arco});
        Scrivi(lavoro->filePath("righe.csv"), righe);
    }

    // The editor's command opens the screen on its dictionary, and F1 there shows its topic.
    void dallEditor()
    {
        TRegistratore registratore;
        QVERIFY(programma->frmDizionario->ApriDizionario(TDizionario(Dizionario()), "Prova"));
        // The path the dialog returns when btnScegli is pressed inside the screen.
        scelto = lavoro->filePath("righe.csv");
        QString titolo;
        QString riepilogo;
        // The screen is modal: its preview and help are driven from a timer that fires in its
        // loop, and the inner timer fires in the help's loop opened by F1.
        QTimer::singleShot(0, qApp, [&] {
            QWidget *schermata = QApplication::activeModalWidget();
            QVERIFY(qobject_cast<TfrmScambio *>(schermata));
            // The preview compares the rows with the editor's dictionary.
            QTest::mouseClick(C(schermata, "btnScegli"), Qt::LeftButton);
            // The summary is read right after the click, so the preview must be built before
            // btnScegli's click returns.
            riepilogo = C<QLabel>(schermata, "lblRiepilogo")->text();
            QTimer::singleShot(0, qApp, [&titolo, schermata] {
                QWidget *guida = QApplication::activeModalWidget();
                QVERIFY(guida && guida != schermata);
                titolo = C<QLabel>(guida, "lblTitolo")->text();
                guida->close();
                schermata->close();
            });
            QApplication::setActiveWindow(schermata);
            QTest::keyClick(schermata, Qt::Key_F1);
        });
        QTest::mouseClick(C(programma->frmDizionario, "cmdScambio"), Qt::LeftButton);
        // One duplicate is found, because the editor's dictionary holds Bulino.
        QVERIFY2(riepilogo.contains("gi\u00E0 presenti 1"), qPrintable(riepilogo));
        QVERIFY2(titolo.contains("Scambio con altri programmi: TBX, XLSX e CSV"),
                 qPrintable(titolo));
    }

    // Each format writes its file where chosen; success offers to open it.
    void esporta_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<bool>("puntoEVirgola");
        QTest::addColumn<bool>("bom");
        QTest::addColumn<bool>("apri");
        QTest::addColumn<QByteArray>("inizio");
        QTest::addColumn<QByteArray>("dentro");

        const QByteArray intestazione = "Parola o locuzione,Settore,Creatore,Anno coniazione,"
                                        "Spiegazione dettagliata,Definizione concisa,Note,"
                                        "Scheda completata";
        // TBX is XML, so the file starts with the XML declaration, and it names Bulino.
        QTest::newRow("TBX") << "optTbx" << false << false << true << QByteArray("<?xml")
                             << QByteArray("Bulino");
        // An XLSX file is a zip archive, so only its first bytes are checked; the empty "dentro"
        // is found in any content.
        QTest::newRow("XLSX") << "optXlsx" << false << false << true << QByteArray("PK")
                              << QByteArray();
        // The CSV begins with the header of the card's eight fields and holds arco's row.
        QTest::newRow("CSV") << "optCsv" << false << false << true << intestazione
                             << QByteArray("arco,Meccanica,");
        // The chosen separator applies to the header as well, and the BOM comes before it.
        QTest::newRow("CSV, semicolon and BOM")
            << "optCsv" << true << true << true
            << "\xEF\xBB\xBF" + QByteArray(intestazione).replace(',', ';')
            << QByteArray("arco;Meccanica;");
        // With the answer No the file is still written, but it is not opened.
        QTest::newRow("CSV, not opened") << "optCsv" << false << false << false << intestazione
                                         << QByteArray("Bulino,Oreficeria,");
    }
    void esporta()
    {
        QFETCH(QString, formato);
        QFETCH(bool, puntoEVirgola);
        QFETCH(bool, bom);
        QFETCH(bool, apri);
        QFETCH(QByteArray, inizio);
        QFETCH(QByteArray, dentro);
        TRegistratore registratore;
        // The recorder gives this answer to the success question; Si leads to the file being
        // opened.
        registratore.risposta = apri ? RispostaMessaggio::Si : RispostaMessaggio::No;
        // The file is read back at exactly this path, so no extension is added to what the dialog
        // returns.
        scelto = lavoro->filePath("uscita");
        TfrmScambio schermata(nullptr, Dizionario(), "Prova");
        schermata.show();
        // The option's object name picks the format, for example optCsv.
        C<QRadioButton>(&schermata, formato.toLatin1())->setChecked(true);
        auto *separatore = C<QComboBox>(&schermata, "cboSeparatore");
        // The separator combo holds the character as item data, so the entry is found with
        // findData rather than by its text.
        separatore->setCurrentIndex(separatore->findData(QChar(puntoEVirgola ? u';' : u',')));
        C<QCheckBox>(&schermata, "chkBom")->setChecked(bom);
        QTest::mouseClick(C(&schermata, "btnEsporta"), Qt::LeftButton);

        // The extension comes from the option's name: "optCsv".mid(3) is "Csv", lowered to "csv",
        // which gives Prova.csv.
        const QString estensione = formato.mid(3).toLower();
        // SceltaFile::Documenti gives the proposed folder, and the proposed name is the
        // dictionary's name, Prova.
        QCOMPARE(proposte,
                 QStringList{QDir(SceltaFile::Documenti()).filePath("Prova." + estensione)});
        QCOMPARE(registratore.Testi(),
                 QStringList{"Il dizionario \u00E8 stato esportato nel file:\r\n\r\n" +
                             QDir::toNativeSeparators(scelto) +
                             "\r\n\r\nSi vuole aprirlo adesso?"});
        QCOMPARE(aperti, apri ? QStringList{scelto} : QStringList{});
        const QByteArray scritto = Leggi(scelto);
        // When the check fails, the first 80 bytes of the file are shown.
        QVERIFY2(scritto.startsWith(inizio), scritto.left(80).constData());
        QVERIFY2(scritto.contains(dentro), scritto.constData());
    }

    // A text a spreadsheet would run gets an apostrophe in the CSV, unless the cells are asked
    // for as they are; the choice is there for the CSV alone.
    void esportaGrezzo_data()
    {
        QTest::addColumn<bool>("grezzo");
        QTest::addColumn<QByteArray>("riga");
        // Cells starting with =, - or @ get a leading apostrophe; empty cells and the word No do
        // not.
        QTest::newRow("protected") << false << QByteArray("\r\n'=1+1,'-ferro,,,,'@a,,No\r\n");
        QTest::newRow("as they are") << true << QByteArray("\r\n=1+1,-ferro,,,,@a,,No\r\n");
    }
    void esportaGrezzo()
    {
        QFETCH(bool, grezzo);
        QFETCH(QByteArray, riga);
        // The dictionary is replaced by one record whose headword, sector and definition each
        // start with one of those characters.
        ScriviSchede(Dizionario(), {{"=1+1", "-ferro", "", "", "", "@a", "", "No"}});
        TRegistratore registratore;
        registratore.risposta = RispostaMessaggio::No;
        scelto = lavoro->filePath("uscita.csv");
        TfrmScambio schermata(nullptr, Dizionario(), "Prova");
        schermata.show();
        auto *scelta = C<QCheckBox>(&schermata, "chkGrezzo");
        // The box must carry an accessible name.
        QVERIFY(!scelta->accessibleName().isEmpty());
        // The box is disabled until the CSV option is checked, and it starts unchecked.
        QVERIFY(!scelta->isEnabled());
        C<QRadioButton>(&schermata, "optCsv")->setChecked(true);
        QVERIFY(scelta->isEnabled());
        QVERIFY(!scelta->isChecked());
        if (grezzo)
            QTest::mouseClick(scelta, Qt::LeftButton, {}, QPoint(8, scelta->height() / 2));
        QCOMPARE(scelta->isChecked(), grezzo);
        QTest::mouseClick(C(&schermata, "btnEsporta"), Qt::LeftButton);
        const QByteArray scritto = Leggi(scelto);
        // The record's line is sought between line breaks, after the header.
        QVERIFY2(scritto.contains(riga), scritto.constData());
    }

    // Given up, nothing is written or opened; a place that cannot be written gets the warning.
    void esportaSenzaFile_data()
    {
        QTest::addColumn<QString>("percorso");
        QTest::addColumn<QString>("messaggio");
        // An empty path plays the dialog given up: there is no message.
        QTest::newRow("dialog given up") << ""
                                         << "";
        // A file inside a subfolder that does not exist cannot be written.
        QTest::newRow("folder missing")
            << "manca/uscita.tbx"
            << "Attenzione: non \u00E8 stato possibile scrivere il file scelto.";
    }
    void esportaSenzaFile()
    {
        QFETCH(QString, percorso);
        QFETCH(QString, messaggio);
        TRegistratore registratore;
        // Without a path, scelto stays empty from init.
        if (!percorso.isEmpty())
            scelto = lavoro->filePath(percorso);
        TfrmScambio schermata(nullptr, Dizionario(), "Prova");
        schermata.show();
        QTest::mouseClick(C(&schermata, "btnEsporta"), Qt::LeftButton);
        QCOMPARE(registratore.avvisi.size(), messaggio.isEmpty() ? 0 : 1);
        if (!messaggio.isEmpty()) {
            QVERIFY2(registratore.Ultimo().startsWith(messaggio),
                     qPrintable(registratore.Ultimo()));
            // A failed write is logged as a warning, not as information.
            QCOMPARE(registratore.avvisi.last().tipo, TipoMessaggio::Avvertimento);
        }
        QVERIFY(aperti.isEmpty());
        // Nothing is added to the working folder: no partial file and no new folder.
        QCOMPARE(QDir(lavoro->path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{"Prova.diz", "righe.csv"}));
    }

    // The preview: one row each with what it would become, the columns guessed, a summary.
    void anteprima()
    {
        TRegistratore registratore;
        scelto = lavoro->filePath("righe.csv");
        TfrmScambio schermata(nullptr, Dizionario(), "Prova");
        schermata.show();
        // btnScegli asks the dialog handler for a file and builds the preview from it straight
        // away.
        QTest::mouseClick(C(&schermata, "btnScegli"), Qt::LeftButton);

        QVERIFY2(registratore.avvisi.isEmpty(), qPrintable(registratore.Ultimo()));
        auto *griglia = C<QTableView>(&schermata, "grdAnteprima");
        // There is one status per CSV row, in file order. The "tagliata" status names the field
        // cut and its limit, and the missing-characters status names the character.
        QCOMPARE(Colonna(griglia, TModelloAnteprima::colStato),
                 (QStringList{"nuova", "gi\u00E0 presente",
                              "nuova, tagliata (Parola o locuzione: 120 caratteri)",
                              "nuova, caratteri mancanti (\u03A3)", "senza parola: saltata"}));
        // The first field column shows the text as it was read, before the cut to 120 and before
        // any character is replaced.
        QCOMPARE(Colonna(griglia, TModelloAnteprima::colPrimoCampo),
                 (QStringList{"Cesello", "Bulino", lunga, "Sigma \u03A3", ""}));
        // The counts add up to 5: three new, one present and one with no headword. The cut row and
        // the row with a missing character are counted among the new ones as well.
        QCOMPARE(C<QLabel>(&schermata, "lblRiepilogo")->text(),
                 "Righe 5: nuove 3, gi\u00E0 presenti 1, tagliate 1, con caratteri mancanti 1, "
                 "senza parola 1.");
        QCOMPARE(C<QLabel>(&schermata, "lblFileImport")->text(), QDir::toNativeSeparators(scelto));
        // The header names map Termine to the headword, Dominio to the sector and Definizione to
        // the definition, and the other five fields get no column. Combo texts number columns from
        // 1, while their data counts from 0, as senzaIntestazione shows.
        const QStringList attese = {"1: Termine",        "2: Dominio",        "(nessuna colonna)",
                                    "(nessuna colonna)", "(nessuna colonna)", "3: Definizione",
                                    "(nessuna colonna)", "(nessuna colonna)"};
        // Listed in the card's field order, the same order as attese.
        const char *campi[] = {"cboParola",      "cboSettore",     "cboCreatore", "cboAnno",
                               "cboSpiegazione", "cboDefinizione", "cboNote",     "cboCompletato"};
        for (int campo = 0; campo < Scambio::numeroCampi; ++campo) {
            QCOMPARE(C<QComboBox>(&schermata, campi[campo])->currentText(), attese[campo]);
            // Only the fields fed by a column show in the grid.
            QCOMPARE(griglia->isColumnHidden(TModelloAnteprima::colPrimoCampo + campo),
                     attese[campo] == u"(nessuna colonna)");
        }
        // Import is enabled here; it turns off below once every row is skipped.
        QVERIFY(C(&schermata, "btnImporta")->isEnabled());

        // Another column for the headword: every row is compared again.
        auto *parola = C<QComboBox>(&schermata, "cboParola");
        // Data 2 is the third column, Definizione, which is now read as the headword.
        parola->setCurrentIndex(parola->findData(2));
        // setCurrentIndex does not emit activated, which Qt sends only on user interaction, so the
        // test emits it by hand.
        emit parola->activated(parola->currentIndex());
        // With definitions as headwords none matches Bulino, and the long row's empty definition
        // leaves that row with no headword.
        QCOMPARE(Colonna(griglia, TModelloAnteprima::colStato),
                 (QStringList{"nuova", "nuova", "senza parola: saltata", "nuova", "nuova"}));
        QCOMPARE(Colonna(griglia, TModelloAnteprima::colPrimoCampo),
                 (QStringList{"Strumento per incidere.", "Nuova definizione.", "", "Lettera greca.",
                              "Senza parola."}));
        // Data -1 leaves the headword with no column, so all five rows are skipped.
        parola->setCurrentIndex(parola->findData(-1));
        emit parola->activated(parola->currentIndex());
        QCOMPARE(C<QLabel>(&schermata, "lblRiepilogo")->text(),
                 "Righe 5: nuove 0, gi\u00E0 presenti 0, tagliate 0, con caratteri mancanti 0, "
                 "senza parola 5.");
        // The headword column is hidden now, like any field that no column feeds.
        QVERIFY(griglia->isColumnHidden(TModelloAnteprima::colPrimoCampo));
        QVERIFY(!C(&schermata, "btnImporta")->isEnabled());
        QVERIFY(registratore.avvisi.isEmpty());
    }

    // With no known name in the first row, that row is an entry: the columns in the card's order.
    void senzaIntestazione()
    {
        TRegistratore registratore;
        scelto = lavoro->filePath("senza.csv");
        // Neither Cesello nor Oreficeria is a known column name, and the lines end with a bare LF.
        Scrivi(scelto, "Cesello,Oreficeria\nBulino,Incisione\n");
        TfrmScambio schermata(nullptr, Dizionario(), "Prova");
        schermata.show();
        QTest::mouseClick(C(&schermata, "btnScegli"), Qt::LeftButton);
        auto *griglia = C<QTableView>(&schermata, "grdAnteprima");
        QCOMPARE(Colonna(griglia, TModelloAnteprima::colStato),
                 (QStringList{"nuova", "gi\u00E0 presente"}));
        // The second field column holds the sector, in the card's order.
        QCOMPARE(Colonna(griglia, TModelloAnteprima::colPrimoCampo + 1),
                 (QStringList{"Oreficeria", "Incisione"}));
        // Columns are assigned by position: data 0 goes to the headword and data 1 to the sector.
        QCOMPARE(C<QComboBox>(&schermata, "cboParola")->currentData(), 0);
        QCOMPARE(C<QComboBox>(&schermata, "cboSettore")->currentData(), 1);
        QVERIFY(registratore.avvisi.isEmpty());
    }

    // Answered "No", the import writes nothing and leaves no copy.
    void importaNo()
    {
        TRegistratore registratore;
        registratore.risposta = RispostaMessaggio::No;
        scelto = lavoro->filePath("righe.csv");
        // The dictionary's bytes before the import, used to prove that the file is left as it was.
        const QByteArray prima = Leggi(Dizionario());
        TfrmScambio schermata(nullptr, Dizionario(), "Prova");
        schermata.show();
        QTest::mouseClick(C(&schermata, "btnScegli"), Qt::LeftButton);
        QTest::mouseClick(C(&schermata, "btnImporta"), Qt::LeftButton);
        // The only message is the Yes/No question; no completion message follows it.
        QCOMPARE(registratore.avvisi.size(), 1);
        QCOMPARE(registratore.avvisi[0].pulsanti, PulsantiMessaggio::SiNo);
        QCOMPARE(Leggi(Dizionario()), prima);
        // No backup or temporary copy is left beside the dictionary.
        QCOMPARE(QDir(lavoro->path()).entryList(QDir::Files),
                 (QStringList{"Prova.diz", "righe.csv"}));
    }

    // Each choice for the headwords already there gives its records; the copy of before stays.
    void importa_data()
    {
        QTest::addColumn<QString>("doppioni");
        QTest::addColumn<QString>("conteggi");
        QTest::addColumn<QList<QStringList>>("schede");

        // Cesello as read from the CSV: its definition lands in the sixth field, and a new record
        // is not completed.
        const QStringList cesello = {"Cesello", "Oreficeria", "", "", "", "Strumento per incidere.",
                                     "",        "No"};
        // The 130-character headword is stored cut to its first 120 characters.
        const QStringList tagliata = {lunga.left(120), "Varie", "", "", "", "", "", "No"};
        // The Σ of the Sigma row is stored as a question mark.
        const QStringList sigma = {"Sigma ?", "Matematica", "", "", "", "Lettera greca.", "", "No"};
        // Skip: the Bulino duplicate and the empty headword are the two rows skipped, and the
        // three new records follow the two originals.
        QTest::newRow("skip") << "saltare la riga"
                              << "schede aggiunte 3, sostituite 0, righe saltate 2."
                              << QList<QStringList>{bulino, arco, cesello, tagliata, sigma};
        // The completed mark has no column: a new entry is not completed, a replaced one keeps
        // its mark.
        QTest::newRow("replace") << "sostituire la scheda"
                                 << "schede aggiunte 3, sostituite 1, righe saltate 1."
                                 << QList<QStringList>{{"Bulino", "Incisione", "", "", "",
                                                        "Nuova definizione.", "", "S\u00EC"},
                                                       arco,
                                                       cesello,
                                                       tagliata,
                                                       sigma};
        // Add: a second Bulino, not completed, is appended in CSV order after Cesello, so four
        // records are added and only the row with no headword is skipped.
        QTest::newRow("add")
            << "aggiungere una nuova scheda"
            << "schede aggiunte 4, sostituite 0, righe saltate 1."
            << QList<QStringList>{
                   bulino,   arco,
                   cesello,  {"Bulino", "Incisione", "", "", "", "Nuova definizione.", "", "No"},
                   tagliata, sigma};
    }
    void importa()
    {
        QFETCH(QString, doppioni);
        QFETCH(QString, conteggi);
        QFETCH(QList<QStringList>, schede);
        TRegistratore registratore;
        scelto = lavoro->filePath("righe.csv");
        TfrmScambio schermata(nullptr, Dizionario(), "Prova");
        schermata.show();
        bool cambiato = false;
        // After a successful import the screen must signal that the dictionary changed.
        connect(&schermata, &TfrmScambio::dizionarioCambiato, this, [&] { cambiato = true; });
        QTest::mouseClick(C(&schermata, "btnScegli"), Qt::LeftButton);
        auto *scelta = C<QComboBox>(&schermata, "cboDoppioni");
        // As the user picks it, by what the list shows.
        scelta->setCurrentIndex(scelta->findText(doppioni));
        // This confirms the text matched an entry; findText returns -1 otherwise, and setting that
        // index would clear the choice.
        QCOMPARE(scelta->currentText(), doppioni);
        // The recorder's answer is left unchanged here, and with it the import goes ahead.
        QTest::mouseClick(C(&schermata, "btnImporta"), Qt::LeftButton);

        QCOMPARE(Schede(Dizionario()), schede);
        QVERIFY(cambiato);
        // Two messages are logged: the question and the completion report.
        QCOMPARE(registratore.avvisi.size(), 2);
        const QString fine = registratore.Ultimo();
        QVERIFY2(fine.startsWith("Importazione completata: " + conteggi), qPrintable(fine));
        // No file named Prova.diz with a further suffix, hidden or not, is in the folder.
        QCOMPARE(QDir(lavoro->path()).entryList({"Prova.diz.*"}, QDir::Files | QDir::Hidden),
                 QStringList());
        // Against the dictionary as it is now, what was written is there already.
        QVERIFY2(C<QLabel>(&schermata, "lblRiepilogo")->text().contains("nuove 0"),
                 qPrintable(C<QLabel>(&schermata, "lblRiepilogo")->text()));
    }

    // A file no reader takes: its message, and no preview.
    void illeggibile_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QByteArray>("dati");
        QTest::addColumn<QString>("messaggio");
        // The size of 10 is given explicitly, because the data holds a zero byte that would end a
        // C string.
        QTest::newRow("binary as CSV") << "dati.csv" << QByteArray("Termine\0\x01\x02\xFF\xFE", 10)
                                       << "Attenzione: il file non sembra un testo CSV";
        // The data starts like a zip archive but is not one.
        QTest::newRow("broken XLSX") << "foglio.xlsx" << QByteArray("PK\x03\x04 non un archivio")
                                     << "Attenzione: il file non \u00E8 un foglio XLSX leggibile";
        // An eight-byte signature padded with 504 zero bytes, for 512 bytes in all.
        QTest::newRow("Excel 97-2003")
            << "vecchio.xls"
            << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") + QByteArray(504, '\0')
            << "Attenzione: il file \u00E8 un foglio Excel 97-2003";
        // A flat OpenDocument file whose mimetype names a text document, not a spreadsheet.
        QTest::newRow("a text document of LibreOffice")
            << "testo.fodt"
            << QByteArray("<?xml version=\"1.0\"?><office:document xmlns:office=\"urn:oasis:"
                          "names:tc:opendocument:xmlns:office:1.0\" office:mimetype=\"application/"
                          "vnd.oasis.opendocument.text\"><office:body><office:text/></office:body>"
                          "</office:document>")
            << "Attenzione: il file \u00E8 un documento OpenDocument ma non un foglio di calcolo";
        // No file to write: the folder itself is chosen.
        QTest::newRow("a folder") << "" << QByteArray() << "Attenzione: \u00AB";
    }
    void illeggibile()
    {
        QFETCH(QString, nome);
        QFETCH(QByteArray, dati);
        QFETCH(QString, messaggio);
        TRegistratore registratore;
        scelto = lavoro->filePath(nome);
        // The expected message quotes the folder's native path in guillemets.
        if (nome.isEmpty())
            messaggio += QDir::toNativeSeparators(lavoro->path()) +
                         "\u00BB non \u00E8 un file regolare ma una cartella.";
        else
            Scrivi(scelto, dati);
        TfrmScambio schermata(nullptr, Dizionario(), "Prova");
        schermata.show();
        // The label as it was before the choice, which a failed read must leave unchanged.
        const QString primaEtichetta = C<QLabel>(&schermata, "lblFileImport")->text();
        QTest::mouseClick(C(&schermata, "btnScegli"), Qt::LeftButton);
        QCOMPARE(registratore.avvisi.size(), 1);
        QVERIFY2(registratore.Ultimo().startsWith(messaggio), qPrintable(registratore.Ultimo()));
        // A failed read leaves no rows and no summary, and import stays disabled.
        QCOMPARE(C<QTableView>(&schermata, "grdAnteprima")->model()->rowCount(), 0);
        QCOMPARE(C<QLabel>(&schermata, "lblFileImport")->text(), primaEtichetta);
        QCOMPARE(C<QLabel>(&schermata, "lblRiepilogo")->text(), QString());
        QVERIFY(!C(&schermata, "btnImporta")->isEnabled());
    }

    // A workbook of LibreOffice with more sheets than the first: the user is told which one is
    // read, and its rows are shown.
    void piuFogli()
    {
        TRegistratore registratore;
        scelto = lavoro->filePath("fogli.fods");
        // One row with one cell, whose text goes in place of %1.
        const QByteArray riga = "<table:table-row><table:table-cell><text:p>%1</text:p>"
                                "</table:table-cell></table:table-row>";
        // A named sheet: the name goes in place of %1 and the rows in place of %2.
        const QByteArray foglio = "<table:table table:name=\"%1\">%2</table:table>";
        // Sheet Voci holds the header Termine and one entry, Cesello; the second sheet, Altro,
        // holds a single row that is not read.
        Scrivi(scelto, "<?xml version=\"1.0\"?><office:document "
                       "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                       "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                       "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">"
                       "<office:body><office:spreadsheet>" +
                           QByteArray(foglio)
                               .replace("%1", "Voci")
                               .replace("%2", QByteArray(riga).replace("%1", "Termine") +
                                                  QByteArray(riga).replace("%1", "Cesello")) +
                           QByteArray(foglio).replace("%1", "Altro").replace("%2", riga) +
                           "</office:spreadsheet></office:body></office:document>");
        TfrmScambio schermata(nullptr, Dizionario(), "Prova");
        schermata.show();
        QTest::mouseClick(C(&schermata, "btnScegli"), Qt::LeftButton);
        // The note about the sheets is not a message box: nothing is logged, and the text goes to
        // lblAvvisi.
        QCOMPARE(registratore.Testi(), QStringList());
        QCOMPARE(C<QLabel>(&schermata, "lblAvvisi")->text(),
                 "Il file ha 2 fogli: si importano le righe del primo, \u00ABVoci\u00BB.");
        // Only the first sheet's row below its header is shown.
        QCOMPARE(
            Colonna(C<QTableView>(&schermata, "grdAnteprima"), TModelloAnteprima::colPrimoCampo),
            QStringList{"Cesello"});
    }

    // Past the rows the grid shows, one line counts the others; every row is imported.
    void molteRighe()
    {
        TRegistratore registratore;
        scelto = lavoro->filePath("molte.csv");
        QByteArray csv = "Termine,Dominio\r\n";
        // 1500 rows follow the header: row 1200 repeats Bulino, row 1300 has no headword, and
        // every other row is a new "voce N".
        for (int r = 1; r <= 1500; ++r)
            csv += r == 1200   ? "Bulino,Incisione\r\n"
                   : r == 1300 ? ",Vuota\r\n"
                               : "voce " + QByteArray::number(r) + ",Varie\r\n";
        Scrivi(scelto, csv);
        TfrmScambio schermata(nullptr, Dizionario(), "Prova");
        schermata.show();
        QTest::mouseClick(C(&schermata, "btnScegli"), Qt::LeftButton);

        QVERIFY2(registratore.avvisi.isEmpty(), qPrintable(registratore.Ultimo()));
        auto *griglia = C<QTableView>(&schermata, "grdAnteprima");
        // The grid holds the first 1000 rows plus one summary row for the rest.
        QCOMPARE(griglia->model()->rowCount(), 1001);
        // Row numbers count from 1, so model row 999 is file row 1000.
        QCOMPARE(griglia->model()->index(999, TModelloAnteprima::colRiga).data(), 1000);
        QCOMPARE(griglia->model()->index(999, TModelloAnteprima::colPrimoCampo).data(),
                 "voce 1000");
        // The rest are rows 1001 to 1500, that is 500 rows. They include the duplicate at 1200 and
        // the empty row at 1300, which leaves 498 new ones.
        QCOMPARE(griglia->model()->index(1000, TModelloAnteprima::colStato).data(),
                 "\u2026 e altre 500 righe: nuove 498, gi\u00E0 presenti 1, tagliate 0, con "
                 "caratteri mancanti 0, senza parola 1");
        // The summary counts all 1500 rows, with thousands grouped by a dot.
        QCOMPARE(C<QLabel>(&schermata, "lblRiepilogo")->text(),
                 "Righe 1.500: nuove 1.498, gi\u00E0 presenti 1, tagliate 0, con caratteri "
                 "mancanti 0, senza parola 1.");
        QVERIFY(C<QLabel>(&schermata, "lblAvvisi")->isHidden());

        // The import covers every row, not only those the grid shows.
        QTest::mouseClick(C(&schermata, "btnImporta"), Qt::LeftButton);
        QVERIFY2(registratore.Ultimo().startsWith("Importazione completata: schede aggiunte "
                                                  "1.498, sostituite 0, righe saltate 2."),
                 qPrintable(registratore.Ultimo()));
        const QList<QStringList> dopo = Schede(Dizionario());
        // The two original records plus the 1498 new ones make 1500.
        QCOMPARE(dopo.size(), 1500);
        // The new records follow in file order, so the last one is the last row of the file.
        QCOMPARE(dopo.last()[0], "voce 1500");
    }

    // What a workbook's reading leaves out shows above the summary; a date gives its year.
    void avvisiDelFoglio()
    {
        TRegistratore registratore;
        scelto = lavoro->filePath("foglio.xlsx");
        // The workbook has three sheet names, and a style table whose second entry is the one that
        // B2 uses through s="1".
        TCartella cartella;
        cartella.fogli = {"Voci", "Bozze", "Vecchie"};
        cartella.stili = R"(<cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs>)";
        // Row 1 is the header Termine, Anno. Row 2 holds Cesello, a number in B2 with style 1, and
        // in C2 a formula with no saved value.
        Scrivi(scelto, FoglioXlsx(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Termine</t></is>)"
                                  R"(</c><c r="B1" t="inlineStr"><is><t>Anno</t></is></c></row>)"
                                  R"(<row r="2"><c r="A2" t="inlineStr"><is><t>Cesello</t></is>)"
                                  R"(</c><c r="B2" s="1"><v>44270</v></c><c r="C2"><f>B2</f>)"
                                  R"(</c></row>)",
                                  cartella));
        TfrmScambio schermata(nullptr, Dizionario(), "Prova");
        schermata.show();
        QTest::mouseClick(C(&schermata, "btnScegli"), Qt::LeftButton);

        QVERIFY2(registratore.avvisi.isEmpty(), qPrintable(registratore.Ultimo()));
        auto *griglia = C<QTableView>(&schermata, "grdAnteprima");
        // Field 3 is the year: the styled number is read as its year, 2021.
        QCOMPARE(Colonna(griglia, TModelloAnteprima::colPrimoCampo + 3), QStringList{"2021"});
        auto *avvisi = C<QLabel>(&schermata, "lblAvvisi");
        QVERIFY(!avvisi->isHidden());
        // Each warning takes a line of its own in the label.
        QCOMPARE(avvisi->text().split(u'\n'),
                 (QStringList{"Attenzione: il file ha 3 fogli e si importa solo il primo, "
                              "\u00ABVoci\u00BB; non sono stati letti: \u00ABBozze\u00BB, "
                              "\u00ABVecchie\u00BB.",
                              "Attenzione: 1 cella ha una formula senza il risultato salvato ed "
                              "\u00E8 stata letta vuota: aprire il file in Excel o in "
                              "LibreOffice e salvarlo, perch\u00E9 ne calcoli il risultato."}));
        // The grid makes room for them, and takes it back for a file with nothing to say.
        QVERIFY(griglia->geometry().bottom() < avvisi->geometry().top());
        // righe.csv has nothing to warn of, so the label hides and the grid grows back over its
        // place.
        scelto = lavoro->filePath("righe.csv");
        QTest::mouseClick(C(&schermata, "btnScegli"), Qt::LeftButton);
        QVERIFY(avvisi->isHidden());
        QVERIFY(griglia->geometry().bottom() > avvisi->geometry().top());
    }

private:
    // The dictionary inside the current working folder, which is new for each test.
    QString Dizionario() const { return lavoro->filePath("Prova.diz"); }

    // The program folder.
    QTemporaryDir cartella;
    // The dictionary and the files exchanged, made anew for each test.
    std::unique_ptr<QTemporaryDir> lavoro;
    // The commands handed to the open handler, in order.
    QStringList aperti;
    // The paths proposed to the file dialog, in order.
    QStringList proposte;
    // What the file dialog handler returns; empty plays a dialog given up.
    QString scelto;
};

// QTEST_MAIN runs the slots in order, calling init before each one.
QTEST_MAIN(TestSchermataScambio)
#include "tst_schermatascambio.moc"
