/*
 * Tests the dictionary export to TBX, XLSX and CSV. Each test writes entries with the test
 * helpers, exports them through EsportaScambio::Scrivi into a fresh temporary folder, and reads
 * the result back: with xmllint and Python's translate module for TBX, with headless LibreOffice
 * for the sheets and CSV, or by comparing exact bytes. Other tests drive the progress callback,
 * cancel halfway, make the destination unwritable, aim the output at the dictionary itself or
 * leave the dictionary missing. They then check the result code, the old file's bytes and that
 * only the expected names remain in the folder.
 */
#include "CelleCsv.h"
#include "FileProva.h"
#include "LimiteFile.h"
#include "Schede.h"
#include "core/data/Corredo.h"
#include "core/data/Dizionario.h"
#include "core/exchange/EsportaScambio.h"
#include "core/exchange/Ods.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <utility>

using EsportaScambio::Formato;
using Esito = EsitoScrittura;

// Lets QTest::addColumn<Formato> and QFETCH carry the format enum as test data.
Q_DECLARE_METATYPE(Formato)

namespace {

// Text a spreadsheet would read as a number, a formula or markup; separators, quotes and line
// breaks inside fields; an entry without a headword, which is not exported.
const QList<QStringList> schede = {
    {"Perch\u00E9", "Economia; finanza", "Rossi, Mario", "1850",
     "Prima riga\nSeconda \"citata\"\n\nQuarta, ultima", "Costa 5 \u20AC", "=1+1", "S\u00EC"},
    {"", "Settore senza parola", "Anonimo", "", "", "Definizione orfana", "", "No"},
    {"0012", "12e3", "", "XIX", "", "1,5", "  <b>&amp;</b>  ", "No"},
    {"=SUM(A1:A2)", "TRUE", "Anna \"Nina\" Bianchi", "", "Una riga sola", "", "", ""},
};
// What the export holds of them: the entries with a headword, fields trimmed.
const QList<QStringList> voci = {
    {"Perch\u00E9", "Economia; finanza", "Rossi, Mario", "1850",
     "Prima riga\nSeconda \"citata\"\n\nQuarta, ultima", "Costa 5 \u20AC", "=1+1", "S\u00EC"},
    {"0012", "12e3", "", "XIX", "", "1,5", "<b>&amp;</b>", "No"},
    {"=SUM(A1:A2)", "TRUE", "Anna \"Nina\" Bianchi", "", "Una riga sola", "", "", ""},
};
// What a spreadsheet shows of the exported CSV: an apostrophe before the texts it would run as
// formulas.
QList<QStringList> Protette(QList<QStringList> righe)
{
    // Protette takes the list by value, so these loops edit a copy and voci stays unchanged.
    for (QStringList &riga : righe) {
        for (QString &cella : riga) {
            // Only a leading '=' is marked, which covers every formula-like cell in voci: "=1+1"
            // becomes "'=1+1" and "=SUM(A1:A2)" becomes "'=SUM(A1:A2)".
            if (cella.startsWith(u'='))
                cella.prepend(u'\'');
        }
    }
    return righe;
}

// The first row of the XLSX and CSV exports, in column order; its size also marks where the
// language columns start in the multilingual sheet.
const QStringList intestazioni = {"Parola o locuzione",
                                  "Settore",
                                  "Creatore",
                                  "Anno coniazione",
                                  "Spiegazione dettagliata",
                                  "Definizione concisa",
                                  "Note",
                                  "Scheda completata"};

// Runs a program to its end; its output, or a failure that shows what it said.
QByteArray Esegui(const QString &programma, const QStringList &argomenti, bool *riuscito)
{
    // Runs without a shell, so the arguments reach the program as given, with no quoting.
    QProcess processo;
    processo.start(programma, argomenti);
    // Waits up to 180000 ms, three minutes. A program that never starts or runs past that counts
    // as failed, and the QProcess destructor kills it on return.
    const bool finito = processo.waitForFinished(180000);
    *riuscito = finito && processo.exitStatus() == QProcess::NormalExit && processo.exitCode() == 0;
    if (!*riuscito)
        qWarning().noquote() << programma << processo.readAllStandardError();
    // Standard output is returned even after a failure, so callers must look at riuscito, not at
    // the bytes.
    return processo.readAllStandardOutput();
}

// The units of a TBX file as Debian's python3-translate reads them, once xmllint finds the file
// well-formed; empty when either fails.
QJsonArray LettoDaTranslate(const QString &tbx)
{
    bool riuscito = false;
    // With --noout xmllint prints nothing, and only its exit code decides whether the file is
    // well-formed.
    Esegui(QStringLiteral("xmllint"), {QStringLiteral("--noout"), tbx}, &riuscito);
    if (!riuscito)
        return {};
    // The system's Python, which has the module.
    const char *programma = R"(
import json, sys
from translate.storage import tbx
f = tbx.tbxfile.parsefile(open(sys.argv[1], 'rb'))
print(json.dumps([{
    'id': u.getid(),
    'term': u.source,
    'notes': u._getnotelist(),
    'descrips': u._getnotelist('definition'),
    'responsibility': u.xmlelement.findtext('transacGrp/transacNote') or '',
    'date': u.xmlelement.findtext('transacGrp/date') or '',
} for u in f.units]))
)";
    // The script is run with -c and the TBX path becomes sys.argv[1]. A failed run or output that
    // is not a JSON array gives an empty array, which then fails the caller's size check.
    const QByteArray json =
        Esegui(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"), QString::fromUtf8(programma), tbx}, &riuscito);
    return riuscito ? QJsonDocument::fromJson(json).array() : QJsonArray();
}

// Per unit, each language section as translate's TBX unit reads it: its language and terms,
// and the English term its gettarget finds.
QJsonArray LingueDaTranslate(const QString &tbx)
{
    bool riuscito = false;
    Esegui(QStringLiteral("xmllint"), {QStringLiteral("--noout"), tbx}, &riuscito);
    if (!riuscito)
        return {};
    // The same check and run as LettoDaTranslate, but this script also imports lisa to read each
    // language node's xml:lang and every term element under it.
    const char *programma = R"(
import json, sys
from translate.storage import tbx, lisa
f = tbx.tbxfile.parsefile(open(sys.argv[1], 'rb'))
print(json.dumps([{
    'lingue': [[lisa.getXMLlang(n), [lisa.getText(t) for t in n.iterdescendants(u.namespaced('term'))]]
               for n in u.getlanguageNodes()],
    'en': u.gettarget('en'),
} for u in f.units]))
)";
    const QByteArray json =
        Esegui(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"), QString::fromUtf8(programma), tbx}, &riuscito);
    return riuscito ? QJsonDocument::fromJson(json).array() : QJsonArray();
}

// Two entries, the first with terms in four languages, one of them with a region.
void ScriviConEquivalenti(const QString &percorso)
{
    // The two entries are written first. The dictionary is then reopened for editing to attach the
    // equivalents to record 0.
    ScriviSchede(percorso, {{"perch\u00E9"}, {"dunque"}});
    const auto deposito = TDizionario(percorso).Apri(TDeposito::Uso::Modifica);
    const TScheda scheda = SchedaDiTesti({"perch\u00E9"});
    TCorredo corredo;
    // Five equivalents in four languages. English comes twice, with another language between, so
    // the export must gather "why" and "how come" under one English section.
    for (const auto &[lingua, termine] :
         std::initializer_list<std::pair<QString, QString>>{{"en", "why"},
                                                            {"de", "warum"},
                                                            {"en", "how come"},
                                                            {"fr", "pourquoi"},
                                                            {"pt-BR", "por qu\u00EA"}})
        corredo.equivalenti << TEquivalente{lingua, termine, StatoTermine::Preferito, {}, {}, {}};
    // The equivalents are prepared for record 0, and then the same record is positioned and
    // rewritten with the same headword. Chiudi ends the editing session before the test opens the
    // dictionary again for export.
    deposito->Corredi().Prepara(0, scheda, corredo);
    deposito->Posiziona(0);
    deposito->Scrivi(scheda);
    deposito->Chiudi();
}

QStringList Nomi(const QString &cartella)
{
    // Hidden entries and folders are listed too, so any leftover temporary file shows up. The name
    // sort is case-sensitive, which is why "Dizionario.xlsx" and "Prova.diz" come before "letto"
    // and "profilo".
    return QDir(cartella).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                                    QDir::Name);
}

} // namespace

// Each private slot is a test. QTest runs init before every one and feeds the rows of each _data
// slot to the test of the same name.
class TestScambio : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void tbxLettoDaTranslate();
    void tbxControlliDaAltriProgrammi();
    void tbxMultilingueLettoDaTranslate();
    void xlsxLingueLetteDaLibreOffice();
    void xlsxLettoDaLibreOffice();
    void csvLettoDaLibreOffice_data();
    void csvLettoDaLibreOffice();
    void csvSenzaFormule();
    void csvByteEsatti_data();
    void csvByteEsatti();
    void avanzamentoFinoAllaFine_data();
    void avanzamentoFinoAllaFine();
    void annullataConservaIlFile_data();
    void annullataConservaIlFile();
    void destinazioneNonScrivibile_data();
    void destinazioneNonScrivibile();
    void alPostoDelDizionario_data();
    void alPostoDelDizionario();
    void dizionarioMancante_data();
    void dizionarioMancante();

private:
    // All paths live in the current test's temporary folder, and Dizionario is the dictionary file
    // that every test writes or expects.
    QString Percorso(const QString &nome) const { return cartella->filePath(nome); }
    QString Dizionario() const { return Percorso(QStringLiteral("Prova.diz")); }
    // LibreOffice's reading of a file, as CSV cells (comma, double quotes, UTF-8, formulas
    // not evaluated on export: a formula cell would show its result).
    QList<QStringList> LettoDaLibreOffice(const QString &file, const QStringList &filtro = {});
    // The flat OpenDocument sheet LibreOffice makes of a file, with these import options.
    QByteArray FodsDaLibreOffice(const QString &file, const QString &filtro);
    static void FormatiTutti();
    // Replaced in init, so the previous test's folder and everything in it are removed when the
    // new one is assigned.
    std::unique_ptr<QTemporaryDir> cartella;
};

void TestScambio::init()
{
    cartella = std::make_unique<QTemporaryDir>();
    // Without a valid folder every path above would be wrong, so the test stops here.
    QVERIFY(cartella->isValid());
}

// Shared by four tests; the nome column gives each format's output file name.
void TestScambio::FormatiTutti()
{
    QTest::addColumn<Formato>("formato");
    QTest::addColumn<QString>("nome");
    QTest::newRow("tbx") << Formato::Tbx << "Dizionario.tbx";
    QTest::newRow("xlsx") << Formato::Xlsx << "Dizionario.xlsx";
    QTest::newRow("csv") << Formato::Csv << "Dizionario.csv";
}

QList<QStringList> TestScambio::LettoDaLibreOffice(const QString &file, const QStringList &filtro)
{
    // SOFFICE_EXE is a build-time macro; the tests that use LibreOffice check it for emptiness
    // before calling here.
    const QString soffice = QStringLiteral(SOFFICE_EXE);
    const QString uscita = Percorso(QStringLiteral("letto"));
    // Emptied first, so a CSV left by an earlier call is never read as this one's result.
    QDir(uscita).removeRecursively();
    bool riuscito = false;
    // The -env option points LibreOffice at a private profile inside the test folder, away from
    // the user's own, which is why "profilo" appears in later folder listings. The extra arguments
    // in filtro go before --convert-to.
    Esegui(
        soffice,
        QStringList{"-env:UserInstallation=" + QUrl::fromLocalFile(Percorso("profilo")).toString(),
                    "--headless"} +
            filtro +
            QStringList{"--convert-to",
                        "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,"
                        "false",
                        "--outdir", uscita, file},
        &riuscito);
    // The exit status is not used; the result rests on whether the converted file exists. For
    // example "Dizionario.xlsx" is read back from "letto/Dizionario.csv".
    const QString csv = uscita + u'/' + QFileInfo(file).completeBaseName() + QStringLiteral(".csv");
    // A failed conversion gives an empty list, which fails the caller's compare.
    if (!QFileInfo(csv).isFile())
        return {};
    return CelleCsv(QString::fromUtf8(Leggi(csv)));
}

QByteArray TestScambio::FodsDaLibreOffice(const QString &file, const QString &filtro)
{
    // A separate output folder, so this never reads what LettoDaLibreOffice wrote.
    const QString uscita = Percorso(QStringLiteral("fods"));
    QDir(uscita).removeRecursively();
    bool riuscito = false;
    // A flat OpenDocument sheet is one XML file, so tests can search its text for formulas. The
    // callers check it for the spreadsheet element before trusting it.
    Esegui(QStringLiteral(SOFFICE_EXE),
           {"-env:UserInstallation=" + QUrl::fromLocalFile(Percorso("profilo")).toString(),
            "--headless", "--infilter=" + filtro, "--convert-to", "fods", "--outdir", uscita, file},
           &riuscito);
    return ::Leggi(uscita + u'/' + QFileInfo(file).completeBaseName() + QStringLiteral(".fods"));
}

void TestScambio::tbxLettoDaTranslate()
{
    // Four entries go in; the second has no headword.
    ScriviSchede(Dizionario(), schede);
    const QString tbx = Percorso(QStringLiteral("Dizionario.tbx"));
    QCOMPARE(EsportaScambio::Scrivi(Formato::Tbx, tbx, TDizionario(Dizionario())), Esito::Riuscita);

    const QJsonArray unita = LettoDaTranslate(tbx);
    // Three units, one for each entry with a headword.
    QCOMPARE(unita.size(), voci.size());

    auto Testi = [](const QJsonValue &valore) {
        QStringList testi;
        for (const QJsonValue &v : valore.toArray())
            testi << v.toString();
        return testi;
    };
    // The ids keep the entries' own positions 1, 3 and 4: skipping the headword-less second entry
    // does not renumber the others.
    const QStringList id = {"scheda-1", "scheda-3", "scheda-4"};
    // Notes in the file's order: a year that is no ISO date, the notes, the explanation, the
    // completed mark.
    const QList<QStringList> note = {
        {"=1+1", voci[0][4], "Scheda completata: S\u00EC"},
        {"XIX", "<b>&amp;</b>", "Scheda completata: No"},
        {"Una riga sola"},
    };
    // Each entry's sector and concise definition become definition notes, in that order; empty
    // fields are left out, so the last entry has only "TRUE".
    const QList<QStringList> descrizioni = {
        {"Economia; finanza", "Costa 5 \u20AC"}, {"12e3", "1,5"}, {"TRUE"}};
    // Only "1850" becomes a date; "XIX" goes to the notes instead, as the list above shows.
    const QStringList date = {"1850", "", ""};
    for (qsizetype i = 0; i < voci.size(); ++i) {
        const QJsonObject u = unita[i].toObject();
        QCOMPARE(u["id"].toString(), id[i]);
        QCOMPARE(u["term"].toString(), voci[i][0]);
        QCOMPARE(Testi(u["notes"]), note[i]);
        QCOMPARE(Testi(u["descrips"]), descrizioni[i]);
        // The responsibility holds the creator and stays empty for the second unit, whose creator
        // is empty.
        QCOMPARE(u["responsibility"].toString(), voci[i][2]);
        QCOMPARE(u["date"].toString(), date[i]);
    }
}

void TestScambio::tbxControlliDaAltriProgrammi()
{
    // Written by another program: the record layer would not store these, and XML 1.0 has no
    // place for the control character.
    TScheda scheda = SchedaVuota();
    // Seventeen bytes include the string's terminating zero: "riga", CR, LF, "seguente", the 0x01
    // control byte and "x". The hex escape stops at the letter x, so the control byte is only
    // 0x01.
    std::memcpy(scheda.Parola, "riga\r\nseguente\x01x", 17);
    std::memcpy(scheda.Note, "n\rm", 3);
    QFile file(Dizionario());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The dictionary file is a single record's raw bytes, written without the record layer.
    file.write(reinterpret_cast<const char *>(&scheda), sizeof scheda);
    file.close();
    const QString tbx = Percorso(QStringLiteral("Dizionario.tbx"));
    QCOMPARE(EsportaScambio::Scrivi(Formato::Tbx, tbx, TDizionario(Dizionario())), Esito::Riuscita);
    const QJsonArray unita = LettoDaTranslate(tbx);
    QCOMPARE(unita.size(), 1);
    // The carriage returns arrive as they are, not turned into line feeds.
    QCOMPARE(unita[0]["term"].toString(), QStringLiteral("riga\r\nseguente x"));
    QCOMPARE(unita[0]["notes"].toArray(), QJsonArray{QStringLiteral("n\rm")});
}

void TestScambio::tbxMultilingueLettoDaTranslate()
{
    ScriviConEquivalenti(Dizionario());
    const QString tbx = Percorso(QStringLiteral("Dizionario.tbx"));
    QCOMPARE(EsportaScambio::Scrivi(Formato::Tbx, tbx, TDizionario(Dizionario())), Esito::Riuscita);
    const QJsonArray unita = LingueDaTranslate(tbx);
    // Both entries are exported, including the one without equivalents.
    QCOMPARE(unita.size(), 2);
    const auto lingue = [](const QJsonValue &unita) {
        QStringList lette;
        for (const QJsonValue &sezione : unita["lingue"].toArray()) {
            QStringList termini;
            for (const QJsonValue &termine : sezione[1].toArray())
                termini << termine.toString();
            // Each language section turns into "code:term|term", so order and grouping are
            // compared as plain strings.
            lette << sezione[0].toString() + u':' + termini.join(u'|');
        }
        return lette;
    };
    // The Italian headword comes first, then the languages in the order they were first added.
    // English keeps both its terms in the order they were added.
    QCOMPARE(lingue(unita[0]), (QStringList{"it:perch\u00E9", "en:why|how come", "de:warum",
                                            "fr:pourquoi", "pt-BR:por qu\u00EA"}));
    // gettarget gives the first English term.
    QCOMPARE(unita[0]["en"].toString(), QStringLiteral("why"));
    // An entry without equivalents still gets its Italian section and nothing else.
    QCOMPARE(lingue(unita[1]), QStringList{"it:dunque"});
}

void TestScambio::xlsxLingueLetteDaLibreOffice()
{
    ScriviConEquivalenti(Dizionario());
    const QString xlsx = Percorso(QStringLiteral("Dizionario.xlsx"));
    QCOMPARE(EsportaScambio::Scrivi(Formato::Xlsx, xlsx, TDizionario(Dizionario())),
             Esito::Riuscita);
    if (QStringLiteral(SOFFICE_EXE).isEmpty())
        QFAIL("LibreOffice is missing: scripts/dipendenze installs it");
    const QList<QStringList> letto = LettoDaLibreOffice(xlsx);
    // The header plus the two entries.
    QCOMPARE(letto.size(), 3);
    // The common languages first, then the others by code.
    QCOMPARE(letto[0].mid(intestazioni.size()),
             (QStringList{"Equivalente (en)", "Equivalente (fr)", "Equivalente (de)",
                          "Equivalente (pt-BR)"}));
    // Both English terms share one cell, joined with "; ".
    QCOMPARE(letto[1].mid(intestazioni.size()),
             (QStringList{"why; how come", "pourquoi", "warum", "por qu\u00EA"}));
    // The second entry has no equivalents, so it gets an empty cell under each language column.
    QCOMPARE(letto[2].mid(intestazioni.size()), (QStringList{"", "", "", ""}));
}

void TestScambio::xlsxLettoDaLibreOffice()
{
    ScriviSchede(Dizionario(), schede);
    const QString xlsx = Percorso(QStringLiteral("Dizionario.xlsx"));
    QCOMPARE(EsportaScambio::Scrivi(Formato::Xlsx, xlsx, TDizionario(Dizionario())),
             Esito::Riuscita);
    if (QStringLiteral(SOFFICE_EXE).isEmpty())
        QFAIL("LibreOffice is missing: scripts/dipendenze installs it");
    // The export leaves out the entry without a headword and trims the fields, as voci holds them.
    QCOMPARE(LettoDaLibreOffice(xlsx), QList<QStringList>{intestazioni} + voci);
    // The temporary file took the sheet's place.
    QCOMPARE(Nomi(cartella->path()),
             (QStringList{"Dizionario.xlsx", "Prova.diz", "letto", "profilo"}));
}

void TestScambio::csvLettoDaLibreOffice_data()
{
    QTest::addColumn<QChar>("separatore");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<bool>("grezzo");
    QTest::newRow("comma") << QChar(u',') << false << false;
    QTest::newRow("semicolon, byte-order mark") << QChar(u';') << true << false;
    QTest::newRow("comma, cells as they are") << QChar(u',') << false << true;
}

void TestScambio::csvLettoDaLibreOffice()
{
    QFETCH(QChar, separatore);
    QFETCH(bool, bom);
    QFETCH(bool, grezzo);
    ScriviSchede(Dizionario(), schede);
    const QString csv = Percorso(QStringLiteral("Dizionario.csv"));
    // The braced options are, in order, the separator, the byte-order mark and raw cells.
    QCOMPARE(EsportaScambio::Scrivi(Formato::Csv, csv, TDizionario(Dizionario()),
                                    {separatore, bom, grezzo}),
             Esito::Riuscita);
    if (QStringLiteral(SOFFICE_EXE).isEmpty())
        QFAIL("LibreOffice is missing: scripts/dipendenze installs it");
    // UTF-8, every column as text, no special numbers, no formulas evaluated.
    const QString filtro = QStringLiteral("CSV:%1,34,76,1,1/2/2/2/3/2/4/2/5/2/6/2/7/2/8/2,0,"
                                          "false,false,false,false,false,0,false")
                               .arg(int(separatore.unicode()));
    // With every column read as text, the apostrophes the exporter adds stay visible. Raw output
    // reads back exactly as voci.
    QCOMPARE(LettoDaLibreOffice(csv, {"--infilter=" + filtro}),
             QList<QStringList>{intestazioni} + (grezzo ? voci : Protette(voci)));
}

// Opened as a user opens it, formulas evaluated, the CSV shows each text with an apostrophe in
// front and no cell runs; written as it is for programs, the same texts become formulas.
void TestScambio::csvSenzaFormule()
{
    // Texts starting with each character that can open a formula, one that already has an
    // apostrophe, and one plain text. Each goes into both the headword and the notes column.
    const QStringList testi = {"=HYPERLINK(\"http://esempio.example/\";\"Clic\")",
                               "=cmd|' /C calc'!A0",
                               "=1+1",
                               "+1+1",
                               "-1+1",
                               "@SUM(1;2)",
                               "'=2+2",
                               "Testo"};
    QList<QStringList> righe;
    for (const QString &testo : testi)
        righe.append({testo, "", "", "", "", "", testo});
    ScriviSchede(Dizionario(), righe);
    if (QStringLiteral(SOFFICE_EXE).isEmpty())
        QFAIL("LibreOffice is missing: scripts/dipendenze installs it");
    // Columns of the standard kind, special numbers found, formulas evaluated.
    const QString filtro = QStringLiteral("CSV:44,34,76,1,,0,false,true,false,false,false,0,true");
    const QString csv = Percorso(QStringLiteral("Dizionario.csv"));

    // Default options, so cells are not raw.
    QCOMPARE(EsportaScambio::Scrivi(Formato::Csv, csv, TDizionario(Dizionario())), Esito::Riuscita);
    const QByteArray foglio = FodsDaLibreOffice(csv, filtro);
    QVERIFY(foglio.contains("<office:spreadsheet>"));
    // Prints the whole sheet if any cell became a formula.
    QVERIFY2(!foglio.contains("table:formula="), foglio.constData());
    const Scambio::TLettura mostrato = Ods::Leggi(foglio);
    QVERIFY2(mostrato.Riuscita(), qPrintable(mostrato.errore));
    // One row per entry is expected.
    QCOMPARE(mostrato.tabella.righe.size(), std::size_t(testi.size()));
    for (qsizetype i = 0; i < testi.size(); ++i) {
        // Every text but "Testo" shows an apostrophe in front, so "'=2+2" shows as "''=2+2".
        const QString atteso = testi[i] == u"Testo" ? testi[i] : u'\'' + testi[i];
        QCOMPARE(mostrato.tabella.righe[std::size_t(i)].value(0), atteso);
        QCOMPARE(mostrato.tabella.righe[std::size_t(i)].value(6), atteso);
    }

    Csv::TOpzioni grezzo;
    grezzo.grezzo = true;
    // The same file is overwritten, now with raw cells.
    QCOMPARE(EsportaScambio::Scrivi(Formato::Csv, csv, TDizionario(Dizionario()), grezzo),
             Esito::Riuscita);
    // With raw cells the link text becomes a live formula, which shows what the apostrophes
    // prevent.
    QVERIFY(FodsDaLibreOffice(csv, filtro).contains("table:formula=\"of:=HYPERLINK"));
}

void TestScambio::csvByteEsatti_data()
{
    QTest::addColumn<QChar>("separatore");
    QTest::addColumn<bool>("bom");
    QTest::addColumn<bool>("grezzo");
    QTest::addColumn<QStringList>("scheda");
    QTest::addColumn<QByteArray>("attesi");
    // Fields with a comma, a semicolon, a line break, quotes and a non-ASCII letter.
    const QStringList separatori = {"a,b", "c;d", "", "", "riga 1\nriga 2", "\"x\"", "", "S\u00EC"};
    const QByteArray intestazione = "Parola o locuzione,Settore,Creatore,Anno coniazione,"
                                    "Spiegazione dettagliata,Definizione concisa,Note,"
                                    "Scheda completata\r\n";
    // The apostrophe goes inside the quotes, and before a text that has its own before a
    // formula; not before one that has its own before anything else.
    const QStringList formule = {"=1+1", "+39 06", "-2,5", "@a", "'=b", "''+c", "'", "S\u00EC"};
    QTest::newRow("comma") << QChar(u',') << false << false << separatori
                           << QByteArray(
                                  "Parola o locuzione,Settore,Creatore,Anno coniazione,"
                                  "Spiegazione dettagliata,Definizione concisa,Note,"
                                  "Scheda completata\r\n"
                                  "\"a,b\",c;d,,,\"riga 1\nriga 2\",\"\"\"x\"\"\",,S\xC3\xAC\r\n");
    // The semicolon swaps which field needs quotes, and the byte-order mark comes before the
    // header.
    QTest::newRow("semicolon, byte-order mark")
        << QChar(u';') << true << false << separatori
        << QByteArray("\xEF\xBB\xBF"
                      "Parola o locuzione;Settore;Creatore;Anno coniazione;"
                      "Spiegazione dettagliata;Definizione concisa;Note;"
                      "Scheda completata\r\n"
                      "a,b;\"c;d\";;;\"riga 1\nriga 2\";\"\"\"x\"\"\";;S\xC3\xAC\r\n");
    // "-2,5" is quoted for its comma, with the apostrophe inside the quotes. "'=b" becomes "''=b"
    // and "''+c" becomes "'''+c", while a lone "'" stays, since nothing formula-like follows it.
    QTest::newRow("formulas") << QChar(u',') << false << false << formule
                              << intestazione +
                                     "'=1+1,'+39 06,\"'-2,5\",'@a,''=b,'''+c,',S\xC3\xAC\r\n";
    // Raw cells get no apostrophe; only the comma still forces quotes.
    QTest::newRow("formulas, cells as they are")
        << QChar(u',') << false << true << formule
        << intestazione + "=1+1,+39 06,\"-2,5\",@a,'=b,''+c,',S\xC3\xAC\r\n";
}

void TestScambio::csvByteEsatti()
{
    QFETCH(QChar, separatore);
    QFETCH(bool, bom);
    QFETCH(bool, grezzo);
    QFETCH(QStringList, scheda);
    QFETCH(QByteArray, attesi);
    ScriviSchede(Dizionario(), {scheda});
    const QString csv = Percorso(QStringLiteral("Dizionario.csv"));
    // A longer old file is replaced whole.
    Scrivi(csv, QByteArray(5000, 'x'));
    QCOMPARE(EsportaScambio::Scrivi(Formato::Csv, csv, TDizionario(Dizionario()),
                                    {separatore, bom, grezzo}),
             Esito::Riuscita);
    QCOMPARE(Leggi(csv), attesi);
}

void TestScambio::avanzamentoFinoAllaFine_data()
{
    FormatiTutti();
}

void TestScambio::avanzamentoFinoAllaFine()
{
    QFETCH(Formato, formato);
    QFETCH(QString, nome);
    QList<QStringList> molte;
    // 500 entries, so progress can be reported more than once.
    for (int i = 0; i < 500; ++i)
        molte.append({QStringLiteral("Voce %1").arg(i), "Settore", "", "", "", "", "", "No"});
    ScriviSchede(Dizionario(), molte);
    QList<qint64> fatte;
    const auto esito = EsportaScambio::Scrivi(formato, Percorso(nome), TDizionario(Dizionario()),
                                              {}, [&](qint64 f, qint64 totale) {
                                                  // Returning false would stop the export, so the run
                                                  // succeeds only if every call reports 500 as the
                                                  // total.
                                                  if (totale != 500)
                                                      return false;
                                                  fatte << f;
                                                  return true;
                                              });
    QCOMPARE(esito, Esito::Riuscita);
    // More than one report, never going back, and ending exactly at the entry count.
    QVERIFY(fatte.size() > 1);
    QVERIFY(std::is_sorted(fatte.begin(), fatte.end()));
    QCOMPARE(fatte.last(), 500);
}

void TestScambio::annullataConservaIlFile_data()
{
    FormatiTutti();
}

void TestScambio::annullataConservaIlFile()
{
    QFETCH(Formato, formato);
    QFETCH(QString, nome);
    QList<QStringList> molte;
    // 400 entries, so stopping at 200 leaves the output half written.
    for (int i = 0; i < 400; ++i)
        molte.append({QStringLiteral("Voce %1").arg(i), "", "", "", "", "", "", ""});
    ScriviSchede(Dizionario(), molte);
    const QByteArray vecchio = "il file di prima";
    Scrivi(Percorso(nome), vecchio);
    // Stopped halfway, with part of the file written.
    const auto esito = EsportaScambio::Scrivi(formato, Percorso(nome), TDizionario(Dizionario()),
                                              {}, [](qint64 fatte, qint64) { return fatte < 200; });
    QCOMPARE(esito, Esito::Annullata);
    QCOMPARE(Leggi(Percorso(nome)), vecchio);
    // The partial temporary output is gone; only the old file and the dictionary remain.
    QCOMPARE(Nomi(cartella->path()), (QStringList{nome, "Prova.diz"}));
}

void TestScambio::destinazioneNonScrivibile_data()
{
    QTest::addColumn<Formato>("formato");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("cartellaAlPosto");
    // Six rows: each format with each way of failing.
    for (const bool alPosto : {true, false}) {
        const char *caso = alPosto ? "a folder in the file's place" : "the disk refuses the rest";
        QTest::addRow("tbx, %s", caso) << Formato::Tbx << "Dizionario.tbx" << alPosto;
        QTest::addRow("xlsx, %s", caso) << Formato::Xlsx << "Dizionario.xlsx" << alPosto;
        QTest::addRow("csv, %s", caso) << Formato::Csv << "Dizionario.csv" << alPosto;
    }
}

void TestScambio::destinazioneNonScrivibile()
{
    QFETCH(Formato, formato);
    QFETCH(QString, nome);
    QFETCH(bool, cartellaAlPosto);
    QList<QStringList> molte;
    // 200 entries of over 400 characters each, far beyond the 4096-byte limit below.
    for (int i = 0; i < 200; ++i)
        molte.append({QStringLiteral("Voce %1").arg(i), "Settore", "Creatore", "2000",
                      QString(300, u's'), QString(100, u'd'), "", "No"});
    ScriviSchede(Dizionario(), molte);
    const QByteArray vecchio = "il file di prima";
    Esito esito = Esito::Riuscita;
    if (cartellaAlPosto) {
        // A folder with the output's name must stay a folder after the failed export.
        QVERIFY(QDir(cartella->path()).mkdir(nome));
        esito = EsportaScambio::Scrivi(formato, Percorso(nome), TDizionario(Dizionario()));
        QVERIFY(QFileInfo(Percorso(nome)).isDir());
    } else {
        Scrivi(Percorso(nome), vecchio);
        {
            // Files may grow to 4 KiB only; the export is far larger.
            const TLimiteFile limite(4096);
            esito = EsportaScambio::Scrivi(formato, Percorso(nome), TDizionario(Dizionario()));
        }
        QCOMPARE(Leggi(Percorso(nome)), vecchio);
    }
    // Both ways of failing give the same result code.
    QCOMPARE(esito, Esito::ErroreScrittura);
    // No temporary file is left behind.
    QCOMPARE(Nomi(cartella->path()), (QStringList{nome, "Prova.diz"}));
}

// The file chosen is the dictionary itself: it stays, every entry in it.
void TestScambio::alPostoDelDizionario_data()
{
    FormatiTutti();
}

void TestScambio::alPostoDelDizionario()
{
    QFETCH(Formato, formato);
    // The dictionary holds one entry, whose bytes are kept to check that they do not change.
    ScriviSchede(Dizionario(), {{"Bulino", "Oreficeria"}});
    const QByteArray prima = Leggi(Dizionario());
    // The path is spelled with "./", unlike Dizionario(), so the export must find that it is the
    // same file without comparing strings.
    QCOMPARE(EsportaScambio::Scrivi(formato, cartella->filePath("./Prova.diz"),
                                    TDizionario(Dizionario())),
             Esito::ErroreScrittura);
    QCOMPARE(Leggi(Dizionario()), prima);
    // Neither an output nor a temporary file is left.
    QCOMPARE(Nomi(cartella->path()), QStringList{"Prova.diz"});
}

void TestScambio::dizionarioMancante_data()
{
    FormatiTutti();
}

void TestScambio::dizionarioMancante()
{
    QFETCH(Formato, formato);
    QFETCH(QString, nome);
    // Nothing is written first, so the fresh folder has no dictionary.
    QCOMPARE(EsportaScambio::Scrivi(formato, Percorso(nome), TDizionario(Dizionario())),
             Esito::ErroreDizionario);
    // Neither the dictionary nor the output is created.
    QCOMPARE(Nomi(cartella->path()), QStringList());
}

// Builds main on QCoreApplication, with no GUI; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestScambio)
#include "tst_scambio.moc"
