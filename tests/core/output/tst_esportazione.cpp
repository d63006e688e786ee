/*
 * Exports of a dictionary to a spreadsheet are tested here: each test writes records with
 * ScriviDizionario into its own temporary folder, loads them into a TTabellaSchede through
 * TDizionario, and then checks either the grid model or the bytes Esportazione::Scrivi writes,
 * built from apertura, Riga and chiusura. Qt Test calls init before every test, so Dizionario()
 * and Foglio() always name files in a fresh folder. Further cases cover HTML escaping,
 * Windows-1252 encoding, control characters left by other programs, reading the sheet back with
 * LibreOffice, and a failed export that must keep the old sheet and leave no temporary file.
 */
#include "CelleCsv.h"
#include "FileProva.h"
#include "core/data/Archivio.h"
#include "core/data/Dizionario.h"
#include "core/output/Esportazione.h"
#include "core/output/TabellaSchede.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <QUrl>
#include <cstring>

#include "LimiteFile.h"
#include "Schede.h"

namespace {

// Parola, Settore, Creatore, Anno, Spiegazione, Definizione, Note, Completato.
using TCampi = std::array<QString, 8>;

// Records are written in list order, so row r of the loaded table comes from schede[r].
void ScriviDizionario(const QString &percorso, const QList<TCampi> &schede)
{
    QFile::remove(percorso);
    TArchivio archivio;
    archivio.Apri(percorso);
    for (const TCampi &c : schede)
        archivio.Scrivi(SchedaDiTesti(QStringList(c.begin(), c.end())));
    archivio.Chiudi();
}

// The fixed opening of the sheet, piece by piece.
const QByteArray apertura =
    R"(<html xmlns:o="urn:schemas-microsoft-com:office:office" )"
    R"(xmlns:x="urn:schemas-microsoft-com:office:excel" )"
    R"(xmlns="http://www.w3.org/TR/REC-html40">)"
    "<head>"
    R"(<meta http-equiv="Content-Type" content="text/html; charset=windows-1252">)"
    "<!--[if gte mso 9]><xml>"
    "<x:ExcelWorkbook>"
    "<x:ExcelWorksheets>"
    "<x:ExcelWorksheet>"
    "<x:Name>Dizionario</x:Name>"
    "<x:WorksheetOptions>"
    "<x:Selected/>"
    "<x:Panes>"
    "<x:Pane>"
    "<x:Number>1</x:Number>"
    "<x:ActiveRow>3</x:ActiveRow>"
    "</x:Pane>"
    "</x:Panes>"
    "<x:ProtectContents>False</x:ProtectContents>"
    "<x:ProtectObjects>False</x:ProtectObjects>"
    "<x:ProtectScenarios>False</x:ProtectScenarios>"
    "</x:WorksheetOptions>"
    "</x:ExcelWorksheet>"
    "</x:ExcelWorksheets>"
    "</x:ExcelWorkbook>"
    "</xml><![endif]-->"
    "</head>"
    "<body>"
    "<table x:str>"
    "<tr>"
    R"(<td style="text-align: left; font-weight: bold;" width=300>Parola o locuzione</td>)"
    R"(<td style="text-align: left; font-weight: bold;" width=250>Settore</td>)"
    R"(<td style="text-align: left; font-weight: bold;" width=250>Creatore</td>)"
    R"(<td style="text-align: left; font-weight: bold;" width=150>Anno coniazione</td>)"
    R"(<td style="text-align: left; font-weight: bold;" width=500>Definizione concisa</td>)"
    R"(<td style="text-align: left; font-weight: bold;" width=500>Note</td>)"
    R"(<td style="text-align: left; font-weight: bold;" width=200>Scheda completata</td>)"
    "</tr>";
// Closes the table opened at the end of apertura; an empty dictionary exports as apertura followed
// directly by this.
const QByteArray chiusura = "</table></body></html>";

// Data cells carry a text number format, unlike the bold header cells, so a spreadsheet keeps
// values such as "=1+1" or "0012" as typed; letturaConLibreOffice checks this.
QByteArray Cella(const QByteArray &testo)
{
    return R"(<td style="text-align: left; mso-number-format:'\@';" sdnum="1040;0;@">)" + testo +
           "</td>";
}

// The cells are given already encoded and escaped, since nothing here converts them: tests pass
// Windows-1252 bytes such as "\xE8" and entities such as "&amp;".
QByteArray Riga(const QList<QByteArray> &celle)
{
    QByteArray riga = "<tr>";
    for (const QByteArray &cella : celle)
        riga += Cella(cella);
    return riga + "</tr>";
}

} // namespace

// Each slot is a Qt Test case; a slot ending in _data supplies the rows for the slot of the same
// name.
class TestEsportazione : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void tabellaDalDizionario();
    void soloTreColonneModificabili();
    void byteEsatti();
    void caratteriDelCodiceHtml_data();
    void caratteriDelCodiceHtml();
    void dizionarioVuotoSoloIntestazione_data();
    void dizionarioVuotoSoloIntestazione();
    void controlliDaAltriProgrammi();
    void letturaConLibreOffice();
    void esportazioneFallitaConservaIlFile_data();
    void esportazioneFallitaConservaIlFile();

private:
    QString Dizionario() const { return cartella->filePath(QStringLiteral("Prova.diz")); }
    QString Foglio() const { return cartella->filePath(QStringLiteral("Dizionario.xls")); }
    // Held by pointer so that init can replace it; the previous QTemporaryDir is destroyed and
    // removes its folder with the files of the last test.
    std::unique_ptr<QTemporaryDir> cartella;
};

void TestEsportazione::init()
{
    cartella = std::make_unique<QTemporaryDir>();
    QVERIFY(cartella->isValid());
}

// The grid shows a row number "N." and seven fields; the explanation ("non mostrata") is not a
// column, and fields are trimmed, so "  Anamnesi\t" shows as "Anamnesi".
void TestEsportazione::tabellaDalDizionario()
{
    ScriviDizionario(Dizionario(),
                     {{"  Anamnesi\t", " Medicina", "Ippocrate ", "1850", "non mostrata",
                       "Storia clinica", "", "S\u00EC"},
                      {"Emostasi", "Chirurgia", "", "", "", "Arresto", "Vedi sutura", "No"},
                      {"Sutura", "", "", "", "", "", "", "?!"}});
    TTabellaSchede tabella;
    tabella.Carica(TDizionario(Dizionario()));
    QCOMPARE(tabella.rowCount(), 3);
    QCOMPARE(tabella.columnCount(), 8);
    QStringList intestazioni;
    for (int c = 0; c < tabella.columnCount(); ++c)
        intestazioni << tabella.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(intestazioni,
             (QStringList{"N.", "Parola o locuzione", "Settore", "Creatore", "Anno coniazione",
                          "Definizione concisa", "Note", "Scheda completata"}));
    auto Riga = [&](int r) {
        QStringList celle;
        for (int c = 0; c < tabella.columnCount(); ++c)
            celle << tabella.data(tabella.index(r, c)).toString();
        return celle;
    };
    QCOMPARE(Riga(0), (QStringList{"1", "Anamnesi", "Medicina", "Ippocrate", "1850",
                                   "Storia clinica", "", "S\u00EC"}));
    QCOMPARE(Riga(1),
             (QStringList{"2", "Emostasi", "Chirurgia", "", "", "Arresto", "Vedi sutura", "No"}));
    // The completed mark is shown as the field holds it.
    QCOMPARE(Riga(2), (QStringList{"3", "Sutura", "", "", "", "", "", "?!"}));

    // Shown again, the table is read afresh rather than added to.
    tabella.Carica(TDizionario(Dizionario()));
    // Three rows and not six: Carica replaces the rows rather than appending to them.
    QCOMPARE(tabella.rowCount(), 3);
}

// Every column is offered a new value; setData must accept it exactly where flags report
// ItemIsEditable, which holds only for the headword, sector and notes columns.
void TestEsportazione::soloTreColonneModificabili()
{
    ScriviDizionario(Dizionario(), {{"Anamnesi", "Medicina", "Ippocrate", "1850", "Spiegazione",
                                     "Storia clinica", "Nota", "No"}});
    const QByteArray prima = Leggi(Dizionario());
    TTabellaSchede tabella;
    tabella.Carica(TDizionario(Dizionario()));
    QList<int> modificabili;
    for (int c = 0; c < tabella.columnCount(); ++c) {
        const QModelIndex indice = tabella.index(0, c);
        const bool accettata = tabella.setData(indice, QStringLiteral("nuovo %1").arg(c));
        QCOMPARE(accettata, bool(tabella.flags(indice) & Qt::ItemIsEditable));
        if (accettata)
            modificabili << c;
    }
    QCOMPARE(modificabili, (QList<int>{1, 2, 6}));
    QCOMPARE(tabella.Cella(0, 0), QStringLiteral("1"));
    QCOMPARE(tabella.Cella(0, 1), QStringLiteral("nuovo 1"));
    QCOMPARE(tabella.Cella(0, 2), QStringLiteral("nuovo 2"));
    QCOMPARE(tabella.Cella(0, 3), QStringLiteral("Ippocrate"));
    QCOMPARE(tabella.Cella(0, 5), QStringLiteral("Storia clinica"));
    QCOMPARE(tabella.Cella(0, 6), QStringLiteral("nuovo 6"));
    QCOMPARE(tabella.Cella(0, 7), QStringLiteral("No"));
    // Edits stay in the model: the dictionary file is unchanged byte for byte.
    QCOMPARE(Leggi(Dizionario()), prima);
}

// The export leaves out the row number and the explanation, trims each field, turns the blank note
// " " into an empty cell and writes Windows-1252: è becomes 0xE8 and € 0x80.
void TestEsportazione::byteEsatti()
{
    ScriviDizionario(Dizionario(),
                     {{"  Anamnesi  ", "Medicina", "Ippocrate", "1850", "non esportata",
                       "Storia clinica \u00E8 raccolta", " ", "S\u00EC"},
                      {"Caff\u00E8 \u20AC", "", "Galeno", "", "", "", "Nota", "No"}});
    // An old, longer file is replaced whole.
    Scrivi(Foglio(), QByteArray(20000, 'x'));
    TTabellaSchede tabella;
    tabella.Carica(TDizionario(Dizionario()));
    // Typed into the grid: a character Windows-1252 lacks, blanks around.
    QVERIFY(tabella.setData(tabella.index(1, 6), QStringLiteral(" \u03A3 e \U0001F600 ")));
    // The export reads the model, so the note typed into row 1 is written in place of "Nota".
    QVERIFY(Esportazione::Scrivi(Foglio(), tabella));

    const QByteArray attesi = apertura +
                              Riga({"Anamnesi", "Medicina", "Ippocrate", "1850",
                                    "Storia clinica \xE8 raccolta", "", "S\xEC"}) +
                              Riga({"Caff\xE8 \x80", "", "Galeno", "", "", "? e ?", "No"}) +
                              chiusura;
    const QByteArray scritti = Leggi(Foglio());
    QCOMPARE(scritti, attesi);
    // The whole sheet is one line, without CR or LF.
    QVERIFY(!scritti.contains('\r') && !scritti.contains('\n'));
    // Just the dictionary and the sheet remain: the 20000-byte file was replaced and no temporary
    // file was left.
    QVERIFY(QDir(cartella->path()).entryList(QDir::Files).size() == 2);
}

// <, >, & and " are escaped and the apostrophe is not; an entity already present is escaped again,
// so "&amp;" is written as "&amp;amp;".
void TestEsportazione::caratteriDelCodiceHtml_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QByteArray>("cella");
    QTest::newRow("less than") << "x < y" << QByteArray("x &lt; y");
    QTest::newRow("ampersand") << "R&D" << QByteArray("R&amp;D");
    QTest::newRow("closing tag") << "</td>" << QByteArray("&lt;/td&gt;");
    QTest::newRow("double quotes") << "\"citato\"" << QByteArray("&quot;citato&quot;");
    QTest::newRow("an entity already") << "&amp;" << QByteArray("&amp;amp;");
    QTest::newRow("apostrophe stays") << "l'arte" << QByteArray("l'arte");
    // Markup, and a character beyond Latin-1, after a long plain run.
    QTest::newRow("markup after a long run")
        << "definizione piuttosto lunga: x < y e R&D"
        << QByteArray("definizione piuttosto lunga: x &lt; y e R&amp;D");
    QTest::newRow("euro after a long run")
        << "prezzo medio di vendita: \u20AC 5" << QByteArray("prezzo medio di vendita: \x80 5");
}

void TestEsportazione::caratteriDelCodiceHtml()
{
    QFETCH(QString, campo);
    QFETCH(QByteArray, cella);
    // The same text goes in as headword and definition, the first and fifth columns of the sheet.
    ScriviDizionario(Dizionario(), {{campo, "", "", "", "", campo, "", ""}});
    TTabellaSchede tabella;
    tabella.Carica(TDizionario(Dizionario()));
    QCOMPARE(tabella.Cella(0, 1), campo);
    QVERIFY(Esportazione::Scrivi(Foglio(), tabella));
    QCOMPARE(Leggi(Foglio()), apertura + Riga({cella, "", "", "", cella, "", ""}) + chiusura);
}

void TestEsportazione::dizionarioVuotoSoloIntestazione_data()
{
    QTest::addColumn<bool>("esiste");
    QTest::newRow("empty file") << true;
    // Loading a missing dictionary must not create it; QFileInfo then reports size 0 and isFile
    // false.
    QTest::newRow("no file: not made by reading") << false;
}

void TestEsportazione::dizionarioVuotoSoloIntestazione()
{
    QFETCH(bool, esiste);
    if (esiste)
        ScriviDizionario(Dizionario(), {});
    TTabellaSchede tabella;
    tabella.Carica(TDizionario(Dizionario()));
    QCOMPARE(tabella.rowCount(), 0);
    QCOMPARE(QFileInfo(Dizionario()).isFile(), esiste);
    QCOMPARE(QFileInfo(Dizionario()).size(), 0);
    QVERIFY(Esportazione::Scrivi(Foglio(), tabella));
    QCOMPARE(Leggi(Foglio()), apertura + chiusura);
}

// The 24 bytes copied are 23 characters and the terminating NUL; in the sheet CR, LF and the tab
// each become a space and 0x7F is dropped, hence the two spaces in "riga  seguente col onna".
void TestEsportazione::controlliDaAltriProgrammi()
{
    // Written by another program: the record layer would not store these.
    TScheda scheda = SchedaVuota();
    std::memcpy(scheda.Parola,
                "riga\r\nseguente\tcol\x7F"
                "onna",
                24);
    QFile file(Dizionario());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The raw record is written straight to the file, bypassing TArchivio, so the control
    // characters reach the reader as stored.
    file.write(reinterpret_cast<const char *>(&scheda), sizeof scheda);
    file.close();
    TTabellaSchede tabella;
    tabella.Carica(TDizionario(Dizionario()));
    QVERIFY(Esportazione::Scrivi(Foglio(), tabella));
    QCOMPARE(Leggi(Foglio()),
             apertura + Riga({"riga  seguente col onna", "", "", "", "", "", ""}) + chiusura);
}

void TestEsportazione::letturaConLibreOffice()
{
    // SOFFICE_EXE is set when building; an empty path fails the test rather than skipping it.
    const QString soffice = QStringLiteral(SOFFICE_EXE);
    if (soffice.isEmpty())
        QFAIL("LibreOffice is missing: scripts/dipendenze installs it");
    // Text a spreadsheet would read as a formula, a link, a number or markup.
    const QList<TCampi> schede = {
        {"=1+1", "=HYPERLINK(\"http://127.0.0.1/x\";\"x\")", "0012", "12e3", "", "<b>grassetto</b>",
         "\u20AC 5", "S\u00EC"},
        {"Perch\u00E9", " \t=2*3", "1,5", "1/2", "", "TRUE", "12:30", "No"},
    };
    ScriviDizionario(Dizionario(), schede);
    TTabellaSchede tabella;
    tabella.Carica(TDizionario(Dizionario()));
    QVERIFY(Esportazione::Scrivi(Foglio(), tabella));

    QProcess libreoffice;
    libreoffice.setProcessChannelMode(QProcess::MergedChannels);
    // A profile inside the temporary folder gives LibreOffice a fresh user installation for this
    // run.
    libreoffice.start(soffice, {"-env:UserInstallation=" +
                                    QUrl::fromLocalFile(cartella->filePath("profilo")).toString(),
                                "--headless", "--convert-to",
                                // Comma, double quotes, UTF-8.
                                "csv:Text - txt - csv (StarCalc):44,34,76", "--outdir",
                                cartella->filePath("csv"), Foglio()});
    // Conversion may take up to three minutes.
    QVERIFY2(libreoffice.waitForFinished(180000), "LibreOffice did not finish");
    const QByteArray csv = Leggi(cartella->filePath("csv/Dizionario.csv"));
    // An empty or missing CSV shows LibreOffice's merged output as the failure message.
    QVERIFY2(!csv.isEmpty(), libreoffice.readAll().constData());

    const QList<QStringList> righe = CelleCsv(QString::fromUtf8(csv));
    // One header row and then one row per record.
    QCOMPARE(righe.size(), schede.size() + 1);
    for (qsizetype r = 0; r < schede.size(); ++r) {
        const TCampi &c = schede[r];
        // The sheet's columns: every field but the explanation, trimmed as the grid shows them.
        const QStringList attese = {c[0].trimmed(), c[1].trimmed(), c[2].trimmed(), c[3].trimmed(),
                                    c[5].trimmed(), c[6].trimmed(), c[7].trimmed()};
        // Formula, link, leading zeros, exponent, fraction, boolean and time must come back as the
        // text typed, e.g. " \t=2*3" as "=2*3" after trimming.
        QCOMPARE(righe[r + 1], attese);
    }
}

// A folder where the sheet should go, or a 1 KiB file size limit that stops the write.
void TestEsportazione::esportazioneFallitaConservaIlFile_data()
{
    QTest::addColumn<bool>("cartellaAlPosto");
    QTest::addColumn<int>("quante");
    QTest::newRow("a folder in the file's place") << true << 40;
    QTest::newRow("the disk refuses the rest") << false << 40;
    // All of it still in the file's buffer when the disk refuses it.
    QTest::newRow("the disk refuses a small sheet") << false << 3;
}

// Each record has a 100-character definition, and apertura alone exceeds 1 KiB, so even three
// records give a sheet larger than the limit.
void TestEsportazione::esportazioneFallitaConservaIlFile()
{
    QFETCH(bool, cartellaAlPosto);
    QFETCH(int, quante);
    QList<TCampi> schede;
    for (int i = 0; i < quante; ++i)
        schede.append({QStringLiteral("Voce %1").arg(i), "Settore", "Creatore", "2000", "",
                       QString(100, u'd'), "", "No"});
    ScriviDizionario(Dizionario(), schede);
    TTabellaSchede tabella;
    tabella.Carica(TDizionario(Dizionario()));
    const QByteArray vecchio = "il foglio di prima";
    bool riuscita = true;
    if (cartellaAlPosto) {
        QVERIFY(QDir(cartella->path()).mkdir(QStringLiteral("Dizionario.xls")));
        riuscita = Esportazione::Scrivi(Foglio(), tabella);
        // The folder is still in place after the failed export.
        QVERIFY(QFileInfo(Foglio()).isDir());
    } else {
        Scrivi(Foglio(), vecchio);
        {
            // Files may grow to 1 KiB only; the sheet is larger. Root is bound by it too.
            const TLimiteFile limite(1024);
            // The limit ends with this scope, before the sheet is read back.
            riuscita = Esportazione::Scrivi(Foglio(), tabella);
        }
        // The old sheet survives the failed write whole.
        QCOMPARE(Leggi(Foglio()), vecchio);
    }
    QVERIFY(!riuscita);
    // No temporary file is left behind.
    QCOMPARE(QDir(cartella->path()).entryList(QDir::Files),
             cartellaAlPosto ? QStringList{"Prova.diz"}
                             : (QStringList{"Dizionario.xls", "Prova.diz"}));
}

// Runs the tests with a QCoreApplication; the moc file is included because TestEsportazione
// declares Q_OBJECT inside this .cpp.
QTEST_GUILESS_MAIN(TestEsportazione)
#include "tst_esportazione.moc"
