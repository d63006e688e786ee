/*
 * Tests the readers that turn CSV, XLSX, ODS and flat ODS, TBX and Excel-style HTML tables into a
 * header list plus data rows. Each case reads bytes either straight through a format's Leggi or
 * from a file through Lettura::FormatoDi and Lettura::Leggi. The anonymous namespace builds ODS,
 * FODS and TBX documents in memory, while Zip, FoglioXlsx and the other builders come from the
 * included test headers. Every test function and data row runs in a fresh temporary folder that
 * init creates and Percorso resolves names against. The checks cover cell contents, error messages
 * with their "Attenzione: " prefix, format detection, size and shape limits, non-regular files,
 * progress and cancelling, chunk boundaries, XLSX date styles and warnings, and repeated passes
 * over a TFonteFile.
 */
#include "FileProva.h"
#include "FoglioProva.h"
#include "core/common/Testo.h"
#include "core/data/Dizionario.h"
#include "core/exchange/Csv.h"
#include "core/exchange/Lettura.h"
#include "core/exchange/Ods.h"
#include "core/exchange/Tbx.h"
#include "core/exchange/Xls.h"
#include "core/exchange/Xlsx.h"
#include "core/output/Esportazione.h"
#include "core/output/TabellaSchede.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <chrono>
#include <future>
#include <memory>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "Schede.h"

using Lettura::Formato;

namespace {

using TRighe = QList<QStringList>;
// Wraps the given entries in a martif document whose header holds a paragraph and a note outside
// any entry, so every TBX case also checks that header text is not read as an entry. The entries
// start on the fourth line of the result, which is why the error rows for nesting expect "riga 4".
QByteArray FileTbx(const QByteArray &voci)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<martif type=\"TBX\" xml:lang=\"it\"><martifHeader><fileDesc><sourceDesc>"
           "<p>intestazione</p></sourceDesc></fileDesc>"
           "<note>non di una voce</note></martifHeader>\n<text><body>\n" +
           voci + "</body></text></martif>\n";
}

// An HTML opening with Excel's namespace and a windows-1252 charset, left unclosed so cases append
// their own tables. The formato rows show that this opening makes a .dat file Xls, while plain
// "<html><body>" named .csv stays Csv.
const QByteArray aperturaHtml =
    R"(<html xmlns:x="urn:schemas-microsoft-com:office:excel"><head>)"
    R"(<meta http-equiv="Content-Type" content="text/html; charset=windows-1252"></head><body>)";

// Declarations for the office, table and text prefixes. They are spliced into both content.xml and
// the flat document, and "fods by its namespace" relies on them to detect a flat file named .xml.
const QByteArray spaziOds = R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
                            R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" )"
                            R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0")";
// Written as the mimetype entry of zipped workbooks and as office:mimetype of flat ones. Error
// cases swap it for a text document's type to get "non un foglio di calcolo".
const QByteArray tipoOds = "application/vnd.oasis.opendocument.spreadsheet";

// One named table whose column declaration is repeated 1024 times before the rows. tabella expects
// only four headers, so a repeated empty column declaration adds no cells. The name defaults to
// "Foglio1"; odsPiuFogli passes its own names so the warning can quote the first one.
QByteArray FoglioOds(const QByteArray &righe, const QByteArray &nome = "Foglio1")
{
    return R"(<table:table table:name=")" + nome +
           R"("><table:table-column )"
           R"(table:number-columns-repeated="1024"/>)" +
           righe + "</table:table>";
}

// content.xml of a workbook of these sheets.
QByteArray ContenutoOds(const QByteArray &fogli)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?><office:document-content )" + spaziOds +
           R"(><office:body><office:spreadsheet>)" + fogli +
           "<table:named-expressions/></office:spreadsheet></office:body>"
           "</office:document-content>";
}

// The zipped workbook with a mimetype naming the spreadsheet kind, a manifest without encryption
// data, and content.xml. Error rows build their own archives instead, to drop the mimetype, drop
// the content, or mark the content as encrypted.
QByteArray ArchivioOds(const QByteArray &fogli)
{
    return Zip({{"mimetype", tipoOds},
                {"META-INF/manifest.xml", "<manifest/>"},
                {"content.xml", ContenutoOds(fogli)}});
}

// The same workbook, flat.
QByteArray Fods(const QByteArray &fogli, const QByteArray &tipo = tipoOds)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<office:document " + spaziOds +
           " office:version=\"1.3\" office:mimetype=\"" + tipo +
           "\">\n <office:body>\n  <office:spreadsheet>\n" + fogli +
           "\n  </office:spreadsheet>\n </office:body>\n</office:document>\n";
}

// Picks the reader for a format. Every value other than Csv, Xlsx, Ods and Tbx falls to the
// default arm and goes to Xls::Leggi, including Sconosciuto.
Scambio::TLettura LeggiCome(Formato formato, const QByteArray &dati)
{
    switch (formato) {
    case Formato::Csv:
        return Csv::Leggi(dati);
    case Formato::Xlsx:
        return Xlsx::Leggi(dati);
    case Formato::Ods:
        return Ods::Leggi(dati);
    case Formato::Tbx:
        return Tbx::Leggi(dati);
    default:
        return Xls::Leggi(dati);
    }
}

} // namespace

// Data-driven slots pair a _data function, which adds columns and rows, with a body that fetches
// them. QTest calls init before each function and each row, so files from one case never reach the
// next.
class TestLettura : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void tabella_data();
    void tabella();
    void csvCella_data();
    void csvCella();
    void xlsxDaLibreOffice();
    void odsDaLibreOffice_data();
    void odsDaLibreOffice();
    void odsPiuFogli_data();
    void odsPiuFogli();
    void foglioDelProgramma();
    void errori_data();
    void errori();
    void formato_data();
    void formato();
    void fileTroppoGrande();
    void fileIlleggibile();
    void nonRegolare_data();
    void nonRegolare();
    void avanzamento();
    void confini_data();
    void confini();
    void xlsxNumeri_data();
    void xlsxNumeri();
    void xlsxAvvisi_data();
    void xlsxAvvisi();
    void xlsxGrande();
    void fonteFile();

private:
    // Valid only after init has made the folder. It joins a bare name into that folder, so the
    // same name in two rows points to two different files.
    QString Percorso(const QString &nome) const { return cartella->filePath(nome); }
    // Replaced in every init. The previous QTemporaryDir is destroyed at that point and, by
    // default, removes its folder and everything tests wrote there.
    std::unique_ptr<QTemporaryDir> cartella;
};

// A folder that cannot be created fails the case at once. Otherwise every later Percorso would
// point to a path that does not exist.
void TestLettura::init()
{
    cartella = std::make_unique<QTemporaryDir>();
    QVERIFY(cartella->isValid());
}

// Each row gives the format, the raw bytes, the expected first row as headers, and the data rows
// after it. Short rows stay short: no expected row is padded to the header's width.
void TestLettura::tabella_data()
{
    QTest::addColumn<Formato>("formato");
    QTest::addColumn<QByteArray>("dati");
    QTest::addColumn<QStringList>("intestazioni");
    QTest::addColumn<TRighe>("righe");

    const QStringList pn = {"Parola", "Note"};
    // B and AA of a row, nothing between.
    QStringList rigaLarga(27);
    // Index 1 is column B, where a boolean cell holding 1 is expected to read as "VERO".
    rigaLarga[1] = "VERO";
    // Index 26 is column AA (A is 0, Z is 25). The _x000D_ escape in the cached formula value is
    // expected back as a CR, not as a line feed.
    rigaLarga[26] = "uno\rdue";
    // CSV
    QTest::newRow("csv quotes") << Formato::Csv
                                << QByteArray("Parola,Note\r\n\"a \"\"b\"\"\",\"x,y\"\r\n") << pn
                                << TRighe{{"a \"b\"", "x,y"}};
    // CR LF, CR and LF inside one quoted field all come back as LF, and records ended by LF alone
    // still split.
    QTest::newRow("csv line breaks in a field")
        << Formato::Csv << QByteArray("Parola,Note\n\"uno\r\ndue\rtre\nquattro\",z\nA,B\n") << pn
        << TRighe{{"uno\ndue\ntre\nquattro", "z"}, {"A", "B"}};
    // CR alone ends records, and a last record with no line end at all is still read.
    QTest::newRow("csv CR only") << Formato::Csv << QByteArray("Parola,Note\rA,B\rC,D") << pn
                                 << TRighe{{"A", "B"}, {"C", "D"}};
    // The BOM is dropped and the semicolon is taken as the separator, although the data line holds
    // two commas and one semicolon.
    QTest::newRow("csv UTF-8 with BOM, semicolon")
        << Formato::Csv << QByteArray("\xEF\xBB\xBFParola;Note\nPerch\xC3\xA9;uno, due, tre\n")
        << pn << TRighe{{"Perch\u00E9", "uno, due, tre"}};
    // Bytes that are not valid UTF-8 are decoded as Windows-1252, as the expected é and euro sign
    // show.
    QTest::newRow("csv Windows-1252")
        << Formato::Csv << QByteArray("Parola;Note\nPerch\xE9;\x80 5\n") << pn
        << TRighe{{"Perch\u00E9", "\u20AC 5"}};
    // A tab separator wins even though commas and semicolons fill the data fields.
    QTest::newRow("csv tab, commas and semicolons in the text")
        << Formato::Csv << QByteArray("Parola\tNote\nA\tuno, due; tre\nB\t, ;\n") << pn
        << TRighe{{"A", "uno, due; tre"}, {"B", ", ;"}};
    // The header has two semicolons inside quotes and one comma outside them, and the comma is
    // chosen, so quoted text does not count toward choosing the separator.
    QTest::newRow("csv separator inside quotes not counted")
        << Formato::Csv << QByteArray("\"Parola;1;2\",Note\n\"x;y\",z\n")
        << QStringList{"Parola;1;2", "Note"} << TRighe{{"x;y", "z"}};
    // Leading blank lines are skipped before the header. A line of only separators (",,") is
    // dropped like an empty one, "x" stays a one-cell row, and "y," keeps its empty last field.
    QTest::newRow("csv short rows, blank lines, empty last field")
        << Formato::Csv << QByteArray("\n\nParola,Note,Altro\n\nx\n,,\ny,\n\n")
        << QStringList{"Parola", "Note", "Altro"} << TRighe{{"x"}, {"y", ""}};
    // Text after a closing quote is joined to the field instead of raising an error, so "a"b reads
    // as ab.
    QTest::newRow("csv text after a closing quote")
        << Formato::Csv << QByteArray("Parola,Note\n\"a\"b,c\n") << pn << TRighe{{"ab", "c"}};
    // A quote never closed swallows the rest of the file, line break included, and the read still
    // succeeds.
    QTest::newRow("csv unterminated quote runs to the end")
        << Formato::Csv << QByteArray("Parola,Note\nA,\"b,\nc") << pn << TRighe{{"A", "b,\nc"}};
    // The explicit length of 16 is needed because the UTF-16 bytes hold NULs, which would end a
    // plain C string at the first one.
    QTest::newRow("csv UTF-16 with BOM")
        << Formato::Csv << QByteArray("\xFF\xFEP\0,\0N\0\n\0\xE9\0,\0x\0", 16)
        << QStringList{"P", "N"} << TRighe{{"\u00E9", "x"}};
    // Twelve bytes for the same reason. The expected value is a replacement character for the lone
    // half of a pair, followed by the whole pair decoded after it.
    QTest::newRow("csv UTF-16 with half a surrogate pair")
        << Formato::Csv << QByteArray("\xFF\xFEP\0\n\0\x60\xDE\x3D\xD8\x00\xDE", 12)
        << QStringList{"P"} << TRighe{{"\uFFFD\U0001F600"}};

    // XLSX
    TCartella stringhe;
    // Shared string 0 is plain. String 1 is rich text whose runs join as "Anno coniazione",
    // keeping the preserved trailing space, while its phonetic rPh run is left out.
    stringhe.stringhe = R"(<si><t>Parola</t></si><si><r><rPr><b/></rPr>)"
                        R"(<t xml:space="preserve">Anno </t></r><r><t>coniazione</t></r>)"
                        R"(<rPh><t>ふりがな</t></rPh></si>)";
    // Headers come from shared strings 0 and 1 with the missing B1 read as "". B2 has only a style
    // and reads empty, C2's number keeps its digits, and the absent row 3 yields no row at all.
    // Row 4 holds a boolean and a formula string read from its cached value.
    QTest::newRow("xlsx shared, inline, skipped columns")
        << Formato::Xlsx
        << FoglioXlsx(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="C1" t="s"><v>1</v></c></row>)"
                      R"(<row r="2"><c r="A2" t="inlineStr"><is><t>Perché</t></is></c>)"
                      R"(<c r="B2" s="3"/><c r="C2"><v>1850</v></c></row>)"
                      R"(<row r="4"><c r="B4" t="b"><v>1</v></c><c r="AA4" t="str"><f>A1</f>)"
                      R"(<v>uno_x000D_due</v></c></row>)",
                      stringhe)
        << QStringList{"Parola", "", "Anno coniazione"}
        << TRighe{{"Perch\u00E9", "", "1850"}, rigaLarga};
    // The workbook lists sheet B first, and relationship rId7 gives the relative target
    // worksheets/../fogli/primo.xml, which resolved from xl/ is xl/fogli/primo.xml. The expected
    // "giusto" shows the reader follows the first listed sheet, not sheetId 1 or the file named
    // sheet1.xml.
    QTest::newRow("xlsx first sheet found through the relationships")
        << Formato::Xlsx
        << Zip({{"[Content_Types].xml", tipiXlsx},
                {"xl/workbook.xml",
                 CartellaDiLavoro(R"(<sheet name="B" sheetId="2" r:id="rId7"/>)"
                                  R"(<sheet name="A" sheetId="1" r:id="rId1"/>)")},
                {"xl/_rels/workbook.xml.rels",
                 Relazioni(R"(<Relationship Id="rId1" Target="/xl/worksheets/sheet1.xml"/>)"
                           R"(<Relationship Id="rId7" Target="worksheets/../fogli/primo.xml"/>)")},
                {"xl/worksheets/sheet1.xml",
                 Foglio(R"(<row><c t="inlineStr"><is><t>sbagliato</t></is></c></row>)")},
                {"xl/fogli/primo.xml",
                 Foglio(R"(<row><c t="inlineStr"><is><t>Parola</t></is></c></row>)"
                        R"(<row><c t="inlineStr"><is><t>giusto</t></is></c></row>)")}})
        << QStringList{"Parola"} << TRighe{{"giusto"}};
    // With no content types, workbook or relationships, the reader falls back to
    // xl/worksheets/sheet1.xml. Cells without an r attribute take the next column, numbers keep
    // their written form, and an error cell keeps its text.
    QTest::newRow("xlsx with only its sheet")
        << Formato::Xlsx
        << Zip({{"xl/worksheets/sheet1.xml",
                 Foglio(R"(<row><c><v>1</v></c><c><v>2.5</v></c></row>)"
                        R"(<row><c><v>3</v></c><c t="e"><v>#N/A</v></c></row>)")}})
        << QStringList{"1", "2.5"} << TRighe{{"3", "#N/A"}};

    // ODS and FODS. Empty cells and rows repeated a million times cost nothing; repeated text
    // is taken as many times; notes and the XML's own white space are left out.
    const QByteArray righeOds =
        R"(<table:table-header-rows><table:table-row><table:table-cell><text:p>Parola</text:p>)"
        R"(</table:table-cell><table:table-cell table:number-columns-repeated="2"/>)"
        R"(<table:table-cell><text:p>Note</text:p></table:table-cell></table:table-row>)"
        R"(</table:table-header-rows>)"
        R"(<table:table-row><table:table-cell><text:p>a<text:s text:c="2"/>b  )"
        "\n c</text:p><text:p>riga<text:tab/>due<text:line-break/>tre </text:p>"
        R"(</table:table-cell><table:table-cell office:value-type="float" office:value="1850.5">)"
        R"(<text:p>1.850,50</text:p></table:table-cell></table:table-row>)"
        R"(<table:table-row table:number-rows-repeated="1000000"><table:table-cell )"
        R"(table:number-columns-repeated="1000000"/></table:table-row>)"
        R"(<table:table-row-group><table:table-row table:number-rows-repeated="2">)"
        R"(<table:table-cell table:number-columns-repeated="2"><text:p>R</text:p>)"
        R"(</table:table-cell></table:table-row></table:table-row-group>)"
        R"(<table:table-row><table:table-cell table:number-columns-spanned="2">)"
        R"(<office:annotation><text:p>nota</text:p></office:annotation><text:p>)"
        R"(<text:span>uni</text:span>to<text:note><text:note-body><text:p>nota</text:p>)"
        R"(</text:note-body></text:note></text:p></table:table-cell><table:covered-table-cell/>)"
        R"(<table:table-cell office:value-type="date" office:date-value="2024-01-31"/>)"
        R"(<table:table-cell office:value-type="float" office:value="3.5"/>)"
        R"(<table:table-cell table:number-columns-repeated="1000000"/></table:table-row>)"
        R"(<table:table-row><table:table-cell><text:list><text:list-item><text:p>uno</text:p>)"
        R"(</text:list-item><text:list-item><text:h>due</text:h></text:list-item></text:list>)"
        R"(</table:table-cell></table:table-row>)"
        R"(<table:table-row table:number-rows-repeated="1048000"><table:table-cell )"
        R"(table:number-columns-repeated="1024"/></table:table-row>)";
    // The header row lies inside table-header-rows and has one empty cell repeated twice between
    // Parola and Note, giving four headers with two empty ones in the middle.
    const QStringList intestazioniOds = {"Parola", "", "", "Note"};
    // text:s c="2" gives two spaces, while the literal run "  \n " collapses to one. Paragraphs
    // and line-break join with LF, text:tab gives a tab, and the trailing space of "tre " stays.
    // The float cell yields its shown text, not office:value. Blank repeated rows vanish, and the
    // group's two rows by two cells repeat "R". Annotations and notes drop, the covered cell reads
    // "", and a valued cell without text gives its date or value. List items and headings join
    // with LF.
    const TRighe righeLette = {{"a  b c\nriga\tdue\ntre ", "1.850,50"},
                               {"R", "R"},
                               {"R", "R"},
                               {"unito", "", "2024-01-31", "3.5"},
                               {"uno\ndue"}};
    // The zipped and the flat form carry the same sheet and must read the same.
    QTest::newRow("ods") << Formato::Ods << ArchivioOds(FoglioOds(righeOds)) << intestazioniOds
                         << righeLette;
    QTest::newRow("fods") << Formato::Ods << Fods(FoglioOds(righeOds)) << intestazioniOds
                          << righeLette;
    // An archive with content.xml alone, with no mimetype or manifest, is still read. A header
    // with no data rows succeeds with an empty row list rather than an error.
    QTest::newRow("ods without its kind named")
        << Formato::Ods
        << Zip({{"content.xml",
                 ContenutoOds(FoglioOds(R"(<table:table-row><table:table-cell><text:p>Parola)"
                                        R"(</text:p></table:table-cell></table:table-row>)"))}})
        << QStringList{"Parola"} << TRighe{};

    // TBX
    QTest::newRow("tbx Italian section leads")
        << Formato::Tbx
        << FileTbx(R"(<termEntry id="1"><descrip type="subjectField">Medicina</descrip>)"
                   R"(<langSet xml:lang="en"><descrip type="definition">English</descrip>)"
                   R"(<tig><term>anamnesis</term></tig></langSet>)"
                   R"(<langSet xml:lang="it-IT"><descrip type="definition">Storia <hi>clinica</hi>)"
                   R"(</descrip><ntig><termGrp><term>anamnesi</term></termGrp></ntig>)"
                   R"(<tig><term>altro</term></tig><note>uno</note><note>due</note></langSet>)"
                   R"(</termEntry>)"
                   "\n"
                   R"(<termEntry><langSet xml:lang="de"><tig><term>Blut</term></tig></langSet>)"
                   R"(<langSet xml:lang="en"><tig><term>blood</term></tig></langSet>)"
                   R"(<transacGrp><transac type="transactionType">origination</transac>)"
                   R"(<transacNote type="responsibility">Galeno</transacNote><date>1850</date>)"
                   R"(</transacGrp></termEntry>)")
        << QStringList{"Parola o locuzione",
                       "Settore",
                       "Creatore",
                       "Anno coniazione",
                       "Spiegazione dettagliata",
                       "Definizione concisa",
                       "Equivalente (en)",
                       "Equivalente (it-IT)"}
        << TRighe{
               {"anamnesi", "Medicina", "", "", "uno\ndue", "Storia clinica", "anamnesis", "altro"},
               {"Blut", "", "Galeno", "1850", "", "", "blood", ""}};
    // In the program's own layout, a note on the entry goes to Note and a note in the Italian
    // section goes to the detailed explanation, keeping its line break. A "Scheda completata: Sì"
    // note on the term becomes its own column holding the text after the colon. A note in a
    // transaction without a date becomes the year, "circa 1900".
    QTest::newRow("tbx as the program writes it")
        << Formato::Tbx
        << FileTbx(R"(<termEntry id="scheda-1"><descrip type="subjectField">Medicina</descrip>)"
                   R"(<transacGrp><transac type="transactionType">origination</transac>)"
                   R"(<transacNote type="responsibility">Ippocrate</transacNote><date>1850</date>)"
                   R"(</transacGrp><note>Vedi sutura</note><langSet xml:lang="it">)"
                   R"(<descrip type="definition">Storia clinica</descrip><note>Riga uno)"
                   "\n"
                   R"(riga due</note><tig><term>Anamnesi</term><note>Scheda completata: Sì</note>)"
                   R"(</tig></langSet></termEntry>)"
                   "\n"
                   R"(<termEntry id="scheda-2"><transacGrp><transac type="transactionType">)"
                   R"(origination</transac><note>circa 1900</note></transacGrp>)"
                   R"(<langSet xml:lang="it"><tig><term>Sutura</term></tig></langSet></termEntry>)")
        << QStringList{"Parola o locuzione",
                       "Settore",
                       "Creatore",
                       "Anno coniazione",
                       "Spiegazione dettagliata",
                       "Definizione concisa",
                       "Note",
                       "Scheda completata"}
        << TRighe{{"Anamnesi", "Medicina", "Ippocrate", "1850", "Riga uno\nriga due",
                   "Storia clinica", "Vedi sutura", "S\u00EC"},
                  {"Sutura", "", "", "circa 1900", "", "", "", ""}};
    // TBX v3 with a default namespace, conceptEntry, langSec and termSec reads like the martif
    // layout.
    QTest::newRow("tbx v3 concept entries")
        << Formato::Tbx
        << QByteArray(R"(<?xml version="1.0"?><tbx xmlns="urn:iso:std:iso:30042:ed-2" )"
                      R"(type="TBX-Basic" style="dct" xml:lang="it"><text><body>)"
                      R"(<conceptEntry id="c1"><langSec xml:lang="it"><termSec><term>sutura</term>)"
                      R"(</termSec></langSec></conceptEntry></body></text></tbx>)")
        << QStringList{"Parola o locuzione"} << TRighe{{"sutura"}};

    // HTML tables
    QTest::newRow("xls entities, attributes, line breaks")
        << Formato::Xls
        << aperturaHtml +
               R"(<table x:str border=0><tr><th class=x>Parola</th><td >Note</td></tr>)"
               R"(<tr><td style="a>b">A &amp; B &lt;c&gt; &quot;d&quot;&apos;&#233;&#x20AC;</td>)"
               "<td>uno<br style='mso-data-placement:same-cell'>due\r\n  tre"
               "&nbsp;<b>\x80</b>&bogus;</td></tr>"
               "<!-- <tr><td>nascosta</td></tr> -->"
               "<tr><td>senza chiusura<td>&#0;</table><table><tr><td>altra</td></tr>"
        << pn
        << TRighe{{"A & B <c> \"d\"'\u00E9\u20AC", "uno\ndue tre \u20AC&bogus;"},
                  {"senza chiusura", "\uFFFD"}};
    // The meta charset picks UTF-8, and a <table> inside a comment before the real one does not
    // start the table.
    QTest::newRow("xls UTF-8 by its meta")
        << Formato::Xls
        << QByteArray("<html><head><meta charset=\"utf-8\"></head><!-- <table> --><table>"
                      "<tr><td>Parola</td></tr><tr><td>Perch\xC3\xA9</td></tr></table>")
        << QStringList{"Parola"} << TRighe{{"Perch\u00E9"}};
    // The BOM at the start of the file goes, but U+FEFF inside a cell stays, even after the
    // newline that leads the second cell, which is itself dropped.
    QTest::newRow("xls UTF-8, a cell starting with U+FEFF")
        << Formato::Xls
        << QByteArray("\xEF\xBB\xBF<table><tr><td>Parola</td><td>Note</td></tr>"
                      "<tr><td>\xEF\xBB\xBF"
                      "a</td><td>\n\xEF\xBB\xBF"
                      "b</td></tr>")
        << pn << TRighe{{QChar(0xFEFF) + QString("a"), QChar(0xFEFF) + QString("b")}};
}

void TestLettura::tabella()
{
    QFETCH(Formato, formato);
    QFETCH(QByteArray, dati);
    QFETCH(QStringList, intestazioni);
    QFETCH(TRighe, righe);
    QVERIFY(!dati.isEmpty());
    // Reads the bytes with the chosen reader first, so a fault in detection cannot hide a fault in
    // parsing.
    const Scambio::TLettura esito = LeggiCome(formato, dati);
    QVERIFY2(esito.Riuscita(), qPrintable(esito.errore));
    QCOMPARE(esito.tabella.intestazioni, intestazioni);
    QCOMPARE(TRighe(esito.tabella.righe.begin(), esito.tabella.righe.end()), righe);

    // The same bytes from a file, found by their content or name.
    const QString estensione = formato == Formato::Csv    ? QStringLiteral("csv")
                               : formato == Formato::Xlsx ? QStringLiteral("dati")
                               : formato == Formato::Ods  ? QStringLiteral("ods")
                               : formato == Formato::Tbx  ? QStringLiteral("tbx")
                                                          : QStringLiteral("xls");
    Scrivi(Percorso("prova." + estensione), dati);
    // The XLSX rows are saved with the name ending "dati", so the Xlsx result here can only come
    // from the content.
    QCOMPARE(Lettura::FormatoDi(Percorso("prova." + estensione)), formato);
    const Scambio::TLettura letto = Lettura::Leggi(Percorso("prova." + estensione));
    QVERIFY2(letto.Riuscita(), qPrintable(letto.errore));
    // Only the rows are compared again, checking that the file path and the byte path build the
    // same table.
    QCOMPARE(letto.tabella.righe, esito.tabella.righe);
}

// One cell as the CSV writer puts it, read back: the apostrophe in front of a formula goes, an
// apostrophe of the text stays; a CR in a cell comes back as the line feed every line break in a
// cell becomes.
void TestLettura::csvCella_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("letto");
    // Each text, including leading =, +, -, @, tab, apostrophes of the text itself and a lone "'",
    // is expected back exactly as written.
    for (const char *testo :
         {"=1", "+1", "-1", "@1", "\t=1", "'\t=1", "''=1", "'a", "''", "'", "a=1", "\n=1", "';=1"})
        QTest::newRow(testo) << QString(testo) << QString(testo);
    // A CR in a cell comes back as LF, so the expected value differs from the text.
    QTest::newRow("CR") << "\r=1"
                        << "\n=1";
    // The apostrophe belongs to the text and stays, while its CR LF comes back as one LF.
    QTest::newRow("apostrophe, CR") << "'\r\n=1"
                                    << "'\n=1";
}

void TestLettura::csvCella()
{
    QFETCH(QString, testo);
    QFETCH(QString, letto);
    for (const QChar separatore : {u',', u';'}) {
        // Both separators are tried because a cell holding ";" or "," needs quoting under one
        // separator and not under the other.
        const QString cella = Csv::Cella(testo, {separatore, false, false});
        // What a spreadsheet would run is not what it starts with.
        QVERIFY(!cella.startsWith(u'=') && !cella.startsWith(u'+') && !cella.startsWith(u'-') &&
                !cella.startsWith(u'@') && !cella.startsWith(u'\t') && !cella.startsWith(u'\r'));
        // The cell sits between x and y, so any quoting or separator error would shift or merge
        // the neighbours and show in the comparison.
        const QString riga = QString("x") + separatore + cella + separatore + "y";
        const Scambio::TLettura esito = Csv::Leggi(
            (QString("A") + separatore + "B" + separatore + "C\r\n" + riga + "\r\n").toUtf8());
        QVERIFY2(esito.Riuscita(), qPrintable(esito.errore));
        // Exactly one data row proves that a line break written inside the cell did not split the
        // record.
        QCOMPARE(esito.tabella.righe.size(), std::size_t(1));
        QCOMPARE(esito.tabella.righe[0], (QStringList{"x", letto, "y"}));
    }
}

void TestLettura::foglioDelProgramma()
{
    // The first word has two leading spaces and the fifth field's column is missing from the
    // exported sheet. The text field holds characters that HTML must escape, and one note keeps a
    // double space.
    ScriviSchede(Percorso("Prova.diz"),
                 {{"  Anamnesi", "Medicina", "Ippocrate", "1850", "non nel foglio",
                   "Raccolta & <analisi> \"vera\"", "Caff\u00E8 \u20AC", "S\u00EC"},
                  {"Sutura", "", "", "", "", "", "a  b", "No"}});
    TTabellaSchede schede;
    QVERIFY(schede.Carica(TDizionario(Percorso("Prova.diz"))));
    // Writes the dictionary as an Excel-style HTML table named .xls, which the reader must detect
    // and parse back.
    QVERIFY(Esportazione::Scrivi(Percorso("Dizionario.xls"), schede));
    QCOMPARE(Lettura::FormatoDi(Percorso("Dizionario.xls")), Formato::Xls);
    const Scambio::TLettura esito = Lettura::Leggi(Percorso("Dizionario.xls"));
    QVERIFY2(esito.Riuscita(), qPrintable(esito.errore));
    QCOMPARE(esito.tabella.intestazioni,
             QStringList({"Parola o locuzione", "Settore", "Creatore", "Anno coniazione",
                          "Definizione concisa", "Note", "Scheda completata"}));
    // Expected back with the leading spaces gone, the entities decoded, the double space kept, and
    // no value for the field the sheet does not carry.
    const TRighe attese = {{"Anamnesi", "Medicina", "Ippocrate", "1850",
                            "Raccolta & <analisi> \"vera\"", "Caff\u00E8 \u20AC", "S\u00EC"},
                           {"Sutura", "", "", "", "", "a  b", "No"}};
    QCOMPARE(TRighe(esito.tabella.righe.begin(), esito.tabella.righe.end()), attese);
}

void TestLettura::xlsxDaLibreOffice()
{
    // SOFFICE_EXE is fixed at build time. An empty value fails the test instead of skipping it, so
    // these cases always run where the suite does.
    const QString soffice = QStringLiteral(SOFFICE_EXE);
    if (soffice.isEmpty())
        QFAIL("LibreOffice is missing: scripts/dipendenze installs it");
    // Text, numbers, an empty cell between others, a line break inside a cell.
    Scrivi(Percorso("prova.csv"), "Parola,Anno,Note\n"
                                  "Perch\xC3\xA9,1850,\"uno\ndue\"\n"
                                  "Sutura,,\"a & <b>\"\n");
    QProcess libreoffice;
    libreoffice.setProcessChannelMode(QProcess::MergedChannels);
    // The user installation points to a profile inside the temporary folder, so the conversion
    // never uses the user's own LibreOffice profile.
    libreoffice.start(
        soffice, {"-env:UserInstallation=" + QUrl::fromLocalFile(Percorso("profilo")).toString(),
                  "--headless", "--infilter=CSV:44,34,76", "--convert-to", "xlsx", "--outdir",
                  Percorso("xlsx"), Percorso("prova.csv")});
    // Waits at most 180000 ms, three minutes, for the conversion.
    QVERIFY2(libreoffice.waitForFinished(180000), "LibreOffice did not finish");
    // When no output file appears, LibreOffice's merged output becomes the failure message.
    QVERIFY2(QFile::exists(Percorso("xlsx/prova.xlsx")), libreoffice.readAll().constData());
    QCOMPARE(Lettura::FormatoDi(Percorso("xlsx/prova.xlsx")), Formato::Xlsx);
    const Scambio::TLettura esito = Lettura::Leggi(Percorso("xlsx/prova.xlsx"));
    QVERIFY2(esito.Riuscita(), qPrintable(esito.errore));
    QCOMPARE(esito.tabella.intestazioni, QStringList({"Parola", "Anno", "Note"}));
    // The empty Anno cell of the second row comes back as "", keeping "a & <b>" in the third
    // column.
    const TRighe attese = {{"Perch\u00E9", "1850", "uno\ndue"}, {"Sutura", "", "a & <b>"}};
    QCOMPARE(TRighe(esito.tabella.righe.begin(), esito.tabella.righe.end()), attese);
}

// LibreOffice's own formats, written by it from a CSV, read as the same cells as the CSV: the
// spaces it writes as elements, cells and rows it writes once with a repeat count.
void TestLettura::odsDaLibreOffice_data()
{
    QTest::addColumn<QString>("formato");
    QTest::newRow("ods") << "ods";
    QTest::newRow("fods") << "fods";
}

void TestLettura::odsDaLibreOffice()
{
    // The same CSV is converted to the zipped or the flat form, as the row says.
    QFETCH(QString, formato);
    const QString soffice = QStringLiteral(SOFFICE_EXE);
    if (soffice.isEmpty())
        QFAIL("LibreOffice is missing: scripts/dipendenze installs it");
    // The data holds runs of spaces that LibreOffice writes as space elements, a tab, two
    // identical rows and leading empty cells, so both repeat counts and space elements are
    // exercised.
    Scrivi(Percorso("prova.csv"), "Parola,Anno,Note,Altro\n"
                                  "Perch\xC3\xA9,1850,\"uno\ndue\",\"  a   b  \"\n"
                                  "Sutura,,\"a & <b> \"\"c\"\"\",\"x\ty\"\n"
                                  "uguale,uguale,uguale,uguale\n"
                                  "uguale,uguale,uguale,uguale\n"
                                  ",,,fine\n");
    QProcess libreoffice;
    libreoffice.setProcessChannelMode(QProcess::MergedChannels);
    libreoffice.start(
        soffice, {"-env:UserInstallation=" + QUrl::fromLocalFile(Percorso("profilo")).toString(),
                  "--headless", "--infilter=CSV:44,34,76", "--convert-to", formato, "--outdir",
                  Percorso("ods"), Percorso("prova.csv")});
    QVERIFY2(libreoffice.waitForFinished(180000), "LibreOffice did not finish");
    const QString file = Percorso("ods/prova." + formato);
    QVERIFY2(QFile::exists(file), libreoffice.readAll().constData());
    QCOMPARE(Lettura::FormatoDi(file), Formato::Ods);
    const Scambio::TLettura esito = Lettura::Leggi(file);
    QVERIFY2(esito.Riuscita(), qPrintable(esito.errore));
    // The CSV read is the reference, so the expected cells come from the CSV reader rather than
    // from hand-written rows.
    const Scambio::TLettura csv = Lettura::Leggi(Percorso("prova.csv"));
    QVERIFY2(csv.Riuscita(), qPrintable(csv.errore));
    QCOMPARE(esito.tabella.intestazioni, csv.tabella.intestazioni);
    QCOMPARE(TRighe(esito.tabella.righe.begin(), esito.tabella.righe.end()),
             TRighe(csv.tabella.righe.begin(), csv.tabella.righe.end()));
    // The converted workbook has one sheet, so no warning may appear.
    QCOMPARE(esito.avvisi, QStringList());
}

// Only the first sheet is read; the result says so when there are more.
void TestLettura::odsPiuFogli_data()
{
    QTest::addColumn<QByteArray>("dati");
    QTest::addColumn<QString>("avviso");
    // %1 is replaced per row. Each use copies riga first, because QByteArray::replace changes the
    // array in place and riga is const.
    const QByteArray riga = R"(<table:table-row><table:table-cell><text:p>%1</text:p>)"
                            R"(</table:table-cell></table:table-row>)";
    // The first sheet is named "Voci", and the warning must quote that name.
    const QByteArray primo = FoglioOds(
        QByteArray(riga).replace("%1", "Parola") + QByteArray(riga).replace("%1", "primo"), "Voci");
    const QByteArray altri = FoglioOds(QByteArray(riga).replace("%1", "secondo"), "Altro") +
                             FoglioOds(QByteArray(riga).replace("%1", "terzo"), "Ancora");
    // With a single sheet, the empty warning means avvisi must be empty, not hold an empty string.
    QTest::newRow("ods, one sheet") << ArchivioOds(primo) << QString();
    QTest::newRow("ods, three sheets")
        << ArchivioOds(primo + altri)
        << "Il file ha 3 fogli: si importano le righe del primo, \u00ABVoci\u00BB.";
    QTest::newRow("fods, three sheets")
        << Fods(primo + altri)
        << "Il file ha 3 fogli: si importano le righe del primo, \u00ABVoci\u00BB.";
}

void TestLettura::odsPiuFogli()
{
    QFETCH(QByteArray, dati);
    QFETCH(QString, avviso);
    const Scambio::TLettura esito = Ods::Leggi(dati);
    QVERIFY2(esito.Riuscita(), qPrintable(esito.errore));
    QCOMPARE(esito.tabella.intestazioni, QStringList{"Parola"});
    QCOMPARE(TRighe(esito.tabella.righe.begin(), esito.tabella.righe.end()), TRighe{{"primo"}});
    // The rows are always Parola then primo, so the second and third sheets must add no rows.
    QCOMPARE(esito.avvisi, avviso.isEmpty() ? QStringList() : QStringList{avviso});
}

void TestLettura::errori_data()
{
    // The message column is a substring; errori also checks the prefix and that the table stays
    // empty.
    QTest::addColumn<Formato>("formato");
    QTest::addColumn<QByteArray>("dati");
    QTest::addColumn<QString>("messaggio");

    const QByteArray riga = "<row><c t=\"inlineStr\"><is><t>x</t></is></c></row>";
    QTest::newRow("csv empty") << Formato::Csv << QByteArray() << "il file è vuoto";
    // Nine bytes with NULs and control bytes, given with a size because a plain string would stop
    // at the first NUL.
    QTest::newRow("csv NUL bytes")
        << Formato::Csv << QByteArray("Parola\0\x01\x02", 9) << "non sembra un testo CSV";
    QTest::newRow("csv blank lines only")
        << Formato::Csv << QByteArray("\r\n,,\n") << "non contiene righe";
    QTest::newRow("csv cell over the limit")
        << Formato::Csv << "Parola\nA\n\"" + QByteArray(Scambio::massimaCella + 1, 'a') + "\"\n"
        << "alla riga 3 una cella supera i 65.536 caratteri";
    // Twenty thousand commas make 20,001 fields on one line, more than the 16,384 columns the
    // message names.
    QTest::newRow("csv row too wide")
        << Formato::Csv << "A\n" + QByteArray(20000, ',') << "più di 16.384 colonne";
    // The zip signature followed by garbage passes the format check but fails as an archive.
    QTest::newRow("xlsx garbage") << Formato::Xlsx << QByteArray("PK\x03\x04garbage")
                                  << "archivio danneggiato";
    // chopped(30) drops the archive's last 30 bytes, so its directory cannot be read.
    QTest::newRow("xlsx truncated")
        << Formato::Xlsx << FoglioXlsx(riga + riga).chopped(30) << "archivio danneggiato";
    QTest::newRow("xlsx without a sheet")
        << Formato::Xlsx << Zip({{"[Content_Types].xml", tipiXlsx}, {"altro.txt", "x"}})
        << "manca il foglio di lavoro";
    QTest::newRow("xlsx malformed sheet")
        << Formato::Xlsx << Zip({{"xl/worksheets/sheet1.xml", "<worksheet>\n<sheetData>\n<row>"}})
        << "XML non valido in xl/worksheets/sheet1.xml, riga 3";
    // Four MiB of spaces (4 << 20 = 4,194,304) compress to little inside the zip but expand past
    // the reader's size limit.
    QTest::newRow("xlsx a bomb") << Formato::Xlsx
                                 << Zip({{"xl/worksheets/sheet1.xml",
                                          Foglio(riga + QByteArray(4 << 20, ' ') + riga)}})
                                 << "troppo grande";
    // A sheet whose only row is empty counts as having no rows.
    QTest::newRow("xlsx empty sheet")
        << Formato::Xlsx << Zip({{"xl/worksheets/sheet1.xml", Foglio("<row/>")}})
        << "non contiene righe";
    const QByteArray testoOds = R"(<table:table-cell><text:p>x</text:p></table:table-cell>)";
    const QByteArray rigaOds = "<table:table-row>" + testoOds + "</table:table-row>";
    QTest::newRow("ods garbage") << Formato::Ods << QByteArray("PK\x03\x04garbage")
                                 << "non \u00E8 un foglio ODS leggibile (archivio danneggiato)";
    // A mimetype alone, without content.xml, is reported by name.
    QTest::newRow("ods without its content")
        << Formato::Ods << Zip({{"mimetype", tipoOds}}) << "manca content.xml";
    QTest::newRow("ods a text document")
        << Formato::Ods
        << Zip({{"mimetype", "application/vnd.oasis.opendocument.text"},
                {"content.xml", ContenutoOds(FoglioOds(rigaOds))}})
        << "non un foglio di calcolo";
    QTest::newRow("fods a text document")
        << Formato::Ods << Fods("", "application/vnd.oasis.opendocument.text")
        << "non un foglio di calcolo";
    QTest::newRow("fods with no spreadsheet")
        << Formato::Ods
        << "<?xml version=\"1.0\"?><office:document " + spaziOds +
               "><office:body><office:text/></office:body></office:document>"
        << "non un foglio di calcolo";
    // The manifest marks content.xml as encrypted, so the reader reports a password instead of
    // trying to parse the bytes.
    QTest::newRow("ods with a password")
        << Formato::Ods
        << Zip({{"mimetype", tipoOds},
                {"META-INF/manifest.xml",
                 "<manifest:manifest><manifest:file-entry manifest:full-path=\"content.xml\">"
                 "<manifest:encryption-data/></manifest:file-entry></manifest:manifest>"},
                {"content.xml", "\x8F\x01 cifrato"}})
        << "protetto da una password";
    // Removing the row's closing tag breaks content.xml, which is all one line, hence "riga 1".
    QTest::newRow("ods malformed")
        << Formato::Ods
        << Zip({{"content.xml",
                 ContenutoOds(FoglioOds(rigaOds)).replace("</table:table-row>", "")}})
        << "XML non valido in content.xml, riga 1";
    QTest::newRow("fods malformed")
        << Formato::Ods << Fods(FoglioOds(rigaOds)).replace("</table:table-row>", "")
        << "XML non valido alla riga 6";
    // Empty repeated cells cost nothing, but one text cell repeated 1,000,000 times on row 2
    // exceeds 16,384 columns.
    QTest::newRow("ods text repeated past the columns")
        << Formato::Ods
        << ArchivioOds(FoglioOds(rigaOds +
                                 R"(<table:table-row><table:table-cell )"
                                 R"(table:number-columns-repeated="1000000"><text:p>x</text:p>)"
                                 R"(</table:table-cell></table:table-row>)"))
        << "la riga 2 ha pi\u00F9 di 16.384 colonne";
    // One text row repeated a billion times exceeds the 1,048,576-row limit.
    QTest::newRow("ods text repeated past the rows")
        << Formato::Ods
        << ArchivioOds(FoglioOds(R"(<table:table-row table:number-rows-repeated="1000000000">)" +
                                 testoOds + "</table:table-row>"))
        << "il foglio ha pi\u00F9 di 1.048.576 righe";
    // Each bound holds alone, but 1100 rows of 16,384 text cells make 18,022,400 cells, above
    // 16,777,216.
    QTest::newRow("ods text repeated past the cells")
        << Formato::Ods
        << ArchivioOds(FoglioOds(R"(<table:table-row table:number-rows-repeated="1100">)"
                                 R"(<table:table-cell table:number-columns-repeated="16384">)"
                                 R"(<text:p>x</text:p></table:table-cell></table:table-row>)"))
        << "pi\u00F9 di 16.777.216 celle";
    // The space count 4,000,000,000 is larger than 2,147,483,647, so this case checks that such a
    // count ends in the cell-length error on row 2.
    QTest::newRow("ods spaces past the cell")
        << Formato::Ods
        << ArchivioOds(FoglioOds(rigaOds + R"(<table:table-row><table:table-cell><text:p>a<text:s )"
                                           R"(text:c="4000000000"/></text:p></table:table-cell>)"
                                           R"(</table:table-row>)"))
        << "alla riga 2 una cella supera i 65.536 caratteri";
    // A sheet exactly at both limits but with every cell empty raises no size error, only "non
    // contiene righe".
    QTest::newRow("ods empty sheet")
        << Formato::Ods
        << ArchivioOds(FoglioOds(R"(<table:table-row table:number-rows-repeated="1048576">)"
                                 R"(<table:table-cell table:number-columns-repeated="16384"/>)"
                                 R"(</table:table-row>)"))
        << "non contiene righe";
    QTest::newRow("tbx malformed")
        << Formato::Tbx << QByteArray("<?xml version=\"1.0\"?>\n<martif>\n<text></body>")
        << "non è un XML valido (riga 3";
    // Three hundred nested elements start on the fourth line that FileTbx gives the entries.
    QTest::newRow("tbx nested too deep")
        << Formato::Tbx
        << FileTbx(QByteArray("<a>").repeated(300) + QByteArray("</a>").repeated(300))
        << "annidati troppo in profondità (riga 4)";
    // An empty body leaves the header as the only content, and its text must not count as an
    // entry.
    QTest::newRow("tbx without entries") << Formato::Tbx << FileTbx("") << "non contiene voci";
    // One note one character over the cell limit inside an otherwise valid entry.
    QTest::newRow("tbx cell over the limit")
        << Formato::Tbx
        << FileTbx("<termEntry><langSet><tig><term>a</term></tig></langSet>\n<note>" +
                   QByteArray(Scambio::massimaCella + 1, 'n') + "</note></termEntry>")
        << "una cella supera";
    // Nine notes of 60,000 characters each make 540,000 in one entry, and the message names the
    // entry.
    QTest::newRow("tbx entry over the limit")
        << Formato::Tbx
        << FileTbx("<termEntry>" +
                   QByteArray("<note>" + QByteArray(60000, 'n') + "</note>").repeated(9) +
                   "</termEntry>")
        << "una voce supera";
    // HTML without any table element.
    QTest::newRow("xls without a table") << Formato::Xls << aperturaHtml + "<p>niente</p>"
                                         << "non contiene una tabella";
    // A table element with no rows.
    QTest::newRow("xls empty table") << Formato::Xls << aperturaHtml + "<table x:str></table>"
                                     << "non contiene righe";
}

void TestLettura::errori()
{
    QFETCH(Formato, formato);
    QFETCH(QByteArray, dati);
    QFETCH(QString, messaggio);
    const Scambio::TLettura esito = LeggiCome(formato, dati);
    // The message is matched as a substring so that rows can name only the part they test.
    QVERIFY2(esito.errore.contains(messaggio), qPrintable(esito.errore));
    QVERIFY(esito.errore.startsWith(QStringLiteral("Attenzione: ")));
    // A failed read must leave both headers and rows empty, never a partial table.
    QVERIFY(esito.tabella.intestazioni.isEmpty());
    QVERIFY(esito.tabella.righe.empty());
}

void TestLettura::formato_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QByteArray>("dati");
    QTest::addColumn<Formato>("formato");

    // Content wins over the name: a zip named .csv is taken as Xlsx.
    QTest::newRow("zip named csv") << "a.csv" << QByteArray("PK\x03\x04....") << Formato::Xlsx;
    // A BOM and blank lines before "<?xml" are skipped, and an XML file named .txt counts as TBX.
    QTest::newRow("xml with BOM and blanks")
        << "a.txt" << QByteArray("\xEF\xBB\xBF \r\n<?xml version=\"1.0\"?>") << Formato::Tbx;
    QTest::newRow("martif") << "a" << QByteArray("<martif type=\"TBX\">") << Formato::Tbx;
    // The Excel-namespaced HTML opening is detected in a file named .dat.
    QTest::newRow("office html") << "Dizionario.dat" << aperturaHtml << Formato::Xls;
    // Plain HTML without that opening falls back to the .csv name.
    QTest::newRow("plain html named csv") << "a.csv" << QByteArray("<html><body>") << Formato::Csv;
    QTest::newRow("text named txt") << "a.TXT" << QByteArray("a;b") << Formato::Csv;
    // The .xls name alone is not enough: these bytes yield Sconosciuto.
    QTest::newRow("binary Excel named xls")
        << "a.xls" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") << Formato::Sconosciuto;
    QTest::newRow("unknown") << "a.doc" << QByteArray("testo") << Formato::Sconosciuto;
    // No bytes are written, so the missing file is classified by its name alone.
    QTest::newRow("missing file") << "manca.csv" << QByteArray() << Formato::Csv;
    // A zip named .zip whose mimetype names the spreadsheet kind is Ods.
    QTest::newRow("ods by its kind") << "a.zip" << ArchivioOds(FoglioOds("")) << Formato::Ods;
    QTest::newRow("fods by its namespace") << "a.xml" << Fods("") << Formato::Ods;
    // The name check ignores case, and a zip named .ODS is Ods without its mimetype.
    QTest::newRow("ods by its name") << "a.ODS" << QByteArray("PK\x03\x04....") << Formato::Ods;
    // An XML file named .fods is Ods even without the office namespace.
    QTest::newRow("fods by its name")
        << "a.fods" << QByteArray("<?xml version=\"1.0\"?><x/>") << Formato::Ods;
}

void TestLettura::formato()
{
    QFETCH(QString, nome);
    QFETCH(QByteArray, dati);
    QFETCH(Formato, formato);
    // The missing-file row has no bytes, so nothing is written and the path stays absent.
    if (!dati.isEmpty())
        Scrivi(Percorso(nome), dati);
    QCOMPARE(Lettura::FormatoDi(Percorso(nome)), formato);
    // An unknown format must still give a prefixed error from Leggi rather than a table.
    if (formato == Formato::Sconosciuto) {
        const QString errore = Lettura::Leggi(Percorso(nome)).errore;
        QVERIFY2(errore.startsWith(QStringLiteral("Attenzione: ")), qPrintable(errore));
    }
}

void TestLettura::fileTroppoGrande()
{
    // Sparse: the disk holds none of it, and the reader must not load it either.
    QFile file(Percorso("grande.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(Scambio::massimoFile + 1));
    file.close();
    bool chiamato = false;
    // The progress callback records any call; the size check must reject the file before any byte
    // is read.
    const Scambio::TLettura esito = Lettura::Leggi(Percorso("grande.csv"), [&](qint64, qint64) {
        chiamato = true;
        return true;
    });
    // The message states the limit as 512 MB.
    QVERIFY2(esito.errore.contains(QStringLiteral("supera i 512 MB")), qPrintable(esito.errore));
    QVERIFY(!chiamato);

    // An empty file is reported as empty, not as a parse failure.
    Scrivi(Percorso("vuoto.csv"), QByteArray());
    QVERIFY(Lettura::Leggi(Percorso("vuoto.csv")).errore.contains(QStringLiteral("vuoto")));
}

// The message names the file, and says why when the system does.
void TestLettura::fileIlleggibile()
{
    // The path is shown with native separators between guillemets.
    QCOMPARE(Lettura::Leggi(Percorso("manca.csv")).errore,
             "Attenzione: il file \u00AB" + QDir::toNativeSeparators(Percorso("manca.csv")) +
                 "\u00BB non esiste.");
    // A folder opens, but yields no bytes.
    QCOMPARE(Lettura::Leggi(cartella->path()).errore,
             "Attenzione: \u00AB" + QDir::toNativeSeparators(cartella->path()) +
                 "\u00BB non \u00E8 un file regolare ma una cartella.");
}

// A device gives endless bytes or none, a pipe waits for a writer: each is named for what it
// is, before it is opened.
void TestLettura::nonRegolare_data()
{
    QTest::addColumn<QString>("percorso");
    QTest::addColumn<QString>("collegamento");
    QTest::newRow("/dev/zero") << "/dev/zero" << QString();
    QTest::newRow("/dev/urandom") << "/dev/urandom" << QString();
    // A link named .csv to /dev/zero must be reported for its target, not read because of its
    // name.
    QTest::newRow("a link to /dev/zero") << "/dev/zero"
                                         << "zero.csv";
    // An empty path marks the pipe case, which is created as a FIFO inside the folder under the
    // given name.
    QTest::newRow("a pipe") << QString() << "coda.csv";
}

void TestLettura::nonRegolare()
{
    QFETCH(QString, percorso);
    QFETCH(QString, collegamento);
#ifdef Q_OS_UNIX
    if (percorso.isEmpty()) {
        percorso = Percorso(collegamento);
        // Creates the FIFO with owner read and write only; a non-zero return fails the case.
        QCOMPARE(mkfifo(QFile::encodeName(percorso).constData(), 0600), 0);
    } else if (!collegamento.isEmpty()) {
        QVERIFY(QFile::link(percorso, Percorso(collegamento)));
        percorso = Percorso(collegamento);
    }
#else
    QSKIP("devices and pipes as files are a Unix thing");
#endif
    QVERIFY(QFileInfo::exists(percorso));
    // Runs in another thread because opening a FIFO with no writer blocks. FormatoDi is called
    // first because it also touches the file. The callback stops the read after 1 MiB (1 << 20),
    // so an endless device cannot keep the thread reading.
    auto lettura = std::async(std::launch::async, [percorso] {
        Lettura::FormatoDi(percorso);
        return Lettura::Leggi(percorso, [](qint64 letti, qint64) { return letti < (1 << 20); });
    });
    // Thirty seconds without a result counts as having waited on the file.
    if (lettura.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
#ifdef Q_OS_UNIX
        // A writer that comes and goes lets each open that waits for one end.
        while (lettura.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
            // Opening and closing the FIFO for writing, without blocking, releases a reader stuck
            // in open. Without this the loop would never end, since the future from std::async
            // also waits for its thread when destroyed.
            const int scrittore =
                open(QFile::encodeName(percorso).constData(), O_WRONLY | O_NONBLOCK);
            if (scrittore >= 0)
                close(scrittore);
        }
#endif
        QFAIL("the reading waited for the file");
    }
    const QString errore = lettura.get().errore;
    // Expected for every case: the native path and the statement that only a regular file can be
    // imported.
    QCOMPARE(errore, "Attenzione: \u00AB" + QDir::toNativeSeparators(percorso) +
                         "\u00BB non \u00E8 un file regolare ma un dispositivo, una pipe o un "
                         "socket: si pu\u00F2 importare solo un file.");
}

void TestLettura::avanzamento()
{
    // Grows past 3 MiB (3 << 20), so the file spans several MiB pieces and the callback runs more
    // than once.
    QByteArray csv = "Parola,Note\n";
    while (csv.size() < (3 << 20))
        csv += "voce,nota\n";
    Scrivi(Percorso("a.csv"), csv);
    QList<qint64> fatte;
    // Returns true only while the total equals the file's size, so a wrong total would cancel the
    // read and fail the test.
    const Scambio::TLettura esito = Lettura::Leggi(Percorso("a.csv"), [&](qint64 n, qint64 totale) {
        fatte << n;
        return totale == csv.size();
    });
    QVERIFY2(esito.Riuscita(), qPrintable(esito.errore));
    QVERIFY(fatte.size() > 1);
    QCOMPARE(fatte.last(), csv.size());
    // Byte counts must never go backwards, and the last must equal the whole file.
    QVERIFY(std::is_sorted(fatte.begin(), fatte.end()));

    const Scambio::TLettura fermata =
        Lettura::Leggi(Percorso("a.csv"), [](qint64, qint64) { return false; });
    QCOMPARE(fermata.errore, QStringLiteral("Lettura annullata."));
    QVERIFY(fermata.tabella.righe.empty());
}

// The readers take a file in pieces of a MiB: each case is put a few bytes either side of the
// first piece's end, so that what it holds is cut there.
void TestLettura::confini_data()
{
    QTest::addColumn<Formato>("formato");
    QTest::addColumn<bool>("utf16");
    QTest::addColumn<QString>("prima");
    QTest::addColumn<QString>("dopo");
    QTest::addColumn<TRighe>("righe");

    // The two quotes of a doubled quote fall on either side of the cut.
    QTest::newRow("csv doubled quote") << Formato::Csv << false << "x,\"a\""
                                       << "\"b\"\r\n"
                                       << TRighe{{"x", "a\"b"}};
    QTest::newRow("csv closing quote, then a field") << Formato::Csv << false << "x,\"a\""
                                                     << ",b\r\n"
                                                     << TRighe{{"x", "a", "b"}};
    // A CR LF inside quotes is cut between CR and LF and must still make one LF.
    QTest::newRow("csv CR LF inside quotes") << Formato::Csv << false << "x,\"a\r"
                                             << "\nb\"\r\n"
                                             << TRighe{{"x", "a\nb"}};
    // The same cut between records must not leave an empty record.
    QTest::newRow("csv CR LF between records") << Formato::Csv << false << "x,a\r"
                                               << "\ny,b\r\n"
                                               << TRighe{{"x", "a"}, {"y", "b"}};
    QTest::newRow("csv separator") << Formato::Csv << false << "x,"
                                   << "a\r\n"
                                   << TRighe{{"x", "a"}};
    // With shifts of one to three bytes, the cut can fall inside the four-byte UTF-8 character.
    QTest::newRow("csv UTF-8 character of four bytes") << Formato::Csv << false << "x,\U0001F600a"
                                                       << "b\u00E9\r\n"
                                                       << TRighe{{"x", "\U0001F600ab\u00E9"}};
    // In UTF-16, shifting by whole units can put the cut between the two halves of the pair.
    QTest::newRow("csv UTF-16 surrogate pair") << Formato::Csv << true << "x,\U0001F600"
                                               << "a\r\n"
                                               << TRighe{{"x", "\U0001F600a"}};
    // The cut can fall inside a tag or an entity.
    QTest::newRow("xls cell and its tags") << Formato::Xls << false << "<tr><td>x</td><td>a &amp;"
                                           << " b</td></tr>" << TRighe{{"x", "a & b"}};
    // The cut can fall inside a comment that itself holds a row.
    QTest::newRow("xls comment") << Formato::Xls << false << "<!-- <tr><td>no</td></tr>"
                                 << " --><tr><td>x</td></tr>" << TRighe{{"x"}};
}

void TestLettura::confini()
{
    QFETCH(Formato, formato);
    QFETCH(bool, utf16);
    QFETCH(QString, prima);
    QFETCH(QString, dopo);
    QFETCH(TRighe, righe);
    // Only the CSV and HTML readers are exercised here, so every row is one of those two formats.
    const bool xls = formato == Formato::Xls;
    const auto byte = [&](const QString &testo) {
        if (!utf16)
            return testo.toUtf8();
        // Copies the UTF-16 code units as they sit in memory, so the file is only correct where
        // QString's units are little-endian, matching the FF FE mark.
        return QByteArray(reinterpret_cast<const char *>(testo.utf16()), testo.size() * 2);
    };
    // Bytes per code unit, so that shifts and lengths move by whole characters in both encodings.
    const qsizetype unita = utf16 ? 2 : 1;
    for (qsizetype spostamento = -3; spostamento <= 3; ++spostamento) {
        // "\xFF\xFE" has no NUL, so the plain constructor keeps both bytes.
        QByteArray dati = utf16 ? QByteArray("\xFF\xFE") : QByteArray();
        dati += byte(xls ? QStringLiteral("<table><tr><td>Parola</td><td>Note</td></tr>")
                         : QStringLiteral("Parola,Note\r\n"));
        // A UTF-16 file's pieces start after its mark.
        const qsizetype confine = (utf16 ? 2 : 0) + (qsizetype(1) << 20) + spostamento * unita;
        TRighe attese;
        // Appends a row "r" plus a run of a's to the expected rows and returns its encoded bytes,
        // so the data and the expectations grow together.
        const auto riempitivo = [&](qsizetype lettere) {
            const QString testo(lettere, u'a');
            attese << QStringList{"r", testo};
            return byte(xls ? "<tr><td>r</td><td>" + testo + "</td></tr>" : "r," + testo + "\r\n");
        };
        // Measures the units an empty filler row takes, four for "r,\r\n". The clear then removes
        // the row that measuring added.
        const qsizetype contorno = riempitivo(0).size() / unita;
        attese.clear();
        for (;;) {
            // Units still to fill before prima must begin.
            const qsizetype resto = (confine - byte(prima).size() - dati.size()) / unita;
            // Rows of 1000 letters are added while more than twice a row remains. The last row
            // therefore has more than 1000 + contorno units to fill, and its resto - contorno
            // letters can never be negative.
            if (resto <= 2 * (1000 + contorno)) {
                dati += riempitivo(resto - contorno);
                break;
            }
            dati += riempitivo(1000);
        }
        // Proves that prima ends exactly at the point that is cut, so dopo begins there.
        QCOMPARE(dati.size() + byte(prima).size(), confine);
        dati += byte(prima + dopo);
        attese += righe;
        const Scambio::TLettura esito = xls ? Xls::Leggi(dati) : Csv::Leggi(dati);
        QVERIFY2(esito.Riuscita(), qPrintable(esito.errore));
        QCOMPARE(esito.tabella.intestazioni, QStringList({"Parola", "Note"}));
        QCOMPARE(TRighe(esito.tabella.righe.begin(), esito.tabella.righe.end()), attese);
    }
}

// A number in a cell whose style is a date or a time is that date or time; any other number,
// and a string, stays as it is.
void TestLettura::xlsxNumeri_data()
{
    QTest::addColumn<int>("formato");
    QTest::addColumn<QString>("codice");
    QTest::addColumn<QByteArray>("tipo");
    QTest::addColumn<QByteArray>("valore");
    QTest::addColumn<bool>("dal1904");
    QTest::addColumn<QString>("atteso");

    QTest::newRow("built-in date")
        << 14 << "" << QByteArray() << QByteArray("44270") << false << "15/03/2021";
    QTest::newRow("built-in date, calendar from 1904")
        << 14 << "" << QByteArray() << QByteArray("44270") << true << "16/03/2025";
    QTest::newRow("built-in date, a time of day left out")
        << 14 << "" << QByteArray() << QByteArray("44270.75") << false << "15/03/2021";
    QTest::newRow("built-in date and time")
        << 22 << "" << QByteArray() << QByteArray("44270.75") << false << "15/03/2021 18:00";
    QTest::newRow("built-in date and time, at midnight")
        << 22 << "" << QByteArray() << QByteArray("44270") << false << "15/03/2021";
    QTest::newRow("built-in time")
        << 20 << "" << QByteArray() << QByteArray("0.75") << false << "18:00";
    QTest::newRow("built-in time with seconds")
        << 21 << "" << QByteArray() << QByteArray("0.750011574") << false << "18:00:01";
    QTest::newRow("elapsed hours")
        << 164 << "[h]:mm:ss" << QByteArray() << QByteArray("1.5") << false << "36:00:00";
    QTest::newRow("own date") << 164 << "yyyy-mm-dd" << QByteArray() << QByteArray("44270") << false
                              << "15/03/2021";
    QTest::newRow("own month and year")
        << 164 << "mmm yy" << QByteArray() << QByteArray("44270") << false << "15/03/2021";
    QTest::newRow("own date with a language and a colour")
        << 164 << "[$-410][Blue]dd/mm/yyyy;@" << QByteArray() << QByteArray("44270") << false
        << "15/03/2021";
    QTest::newRow("days in quotes are text")
        << 164 << "#,##0 \"days\"" << QByteArray() << QByteArray("44270") << false << "44270";
    QTest::newRow("a colour is no day")
        << 164 << "[Red]0.00" << QByteArray() << QByteArray("44270") << false << "44270";
    QTest::newRow("number format")
        << 2 << "" << QByteArray() << QByteArray("44270") << false << "44270";
    QTest::newRow("29 February 1900, which never was")
        << 14 << "" << QByteArray() << QByteArray("60") << false << "60";
    QTest::newRow("the day before it")
        << 14 << "" << QByteArray() << QByteArray("59") << false << "28/02/1900";
    QTest::newRow("the day after it")
        << 14 << "" << QByteArray() << QByteArray("61") << false << "01/03/1900";
    QTest::newRow("past Excel's last day")
        << 14 << "" << QByteArray() << QByteArray("2958466") << false << "2958466";
    QTest::newRow("a string in a date's style")
        << 14 << "" << QByteArray("str") << QByteArray("44270") << false << "44270";
    QTest::newRow("ISO date of type d")
        << 0 << "" << QByteArray("d") << QByteArray("2021-03-15T00:00:00") << false << "15/03/2021";
    QTest::newRow("ISO date and time of type d")
        << 0 << "" << QByteArray("d") << QByteArray("2021-03-15T10:30:00") << false
        << "15/03/2021 10:30";
}

void TestLettura::xlsxNumeri()
{
    QFETCH(int, formato);
    QFETCH(QString, codice);
    QFETCH(QByteArray, tipo);
    QFETCH(QByteArray, valore);
    QFETCH(bool, dal1904);
    QFETCH(QString, atteso);
    TCartella cartella;
    // The cell styles' own formats come first and are not the cells'.
    cartella.stili = (codice.isEmpty() ? QByteArray()
                                       : R"(<numFmts count="1"><numFmt numFmtId=")" +
                                             QByteArray::number(formato) + R"(" formatCode=")" +
                                             codice.toHtmlEscaped().toUtf8() + R"("/></numFmts>)") +
                     R"(<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>)"
                     R"(<cellXfs count="2"><xf numFmtId="0"/><xf numFmtId=")" +
                     QByteArray::number(formato) +
                     R"(" applyNumberFormat="1"/></cellXfs><cellStyles count="1"/>)";
    if (dal1904)
        cartella.proprieta = R"(<workbookPr date1904="1"/>)";
    // C2 uses style 0 with the same 44270 and must stay a number, proving the date comes from B2's
    // style and not from the value.
    const QByteArray dati =
        FoglioXlsx(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Parola</t></is></c></row>)"
                   R"(<row r="2"><c r="A2" t="inlineStr"><is><t>x</t></is></c><c r="B2" s="1")" +
                       (tipo.isEmpty() ? QByteArray() : " t=\"" + tipo + '"') + "><v>" + valore +
                       R"(</v></c><c r="C2" s="0"><v>44270</v></c></row>)",
                   cartella);
    const Scambio::TLettura esito = Xlsx::Leggi(dati);
    QVERIFY2(esito.Riuscita(), qPrintable(esito.errore));
    QCOMPARE(TRighe(esito.tabella.righe.begin(), esito.tabella.righe.end()),
             TRighe({{"x", atteso, "44270"}}));
}

// What the reader leaves out it says: the other sheets, by name, and the formulas whose result
// the file does not hold.
void TestLettura::xlsxAvvisi_data()
{
    QTest::addColumn<QStringList>("fogli");
    QTest::addColumn<QByteArray>("celle");
    QTest::addColumn<QStringList>("riga");
    QTest::addColumn<QStringList>("avvisi");

    // %1 is filled with the count phrase. The one-cell case uses different wording, so it is
    // written out whole.
    const QString formule = "Attenzione: %1 e sono state lette vuote: aprire il file in Excel o "
                            "in LibreOffice e salvarlo, perch\u00E9 ne calcoli i risultati.";
    QTest::newRow("one sheet, every result there")
        << QStringList{"Voci"} << QByteArray(R"(<c r="B2"><f>1+1</f><v>2</v></c>)")
        << QStringList{"x", "2"} << QStringList{};
    QTest::newRow("formulas without their result")
        << QStringList{"Voci"}
        << QByteArray(R"(<c r="B2"><f>A2&amp;"!"</f></c><c r="C2"><f>1+1</f><v>2</v></c>)"
                      R"(<c r="D2" t="str"><f t="shared" si="0"/><v></v></c>)")
        << QStringList{"x", "", "2"}
        << QStringList{formule.arg("2 celle hanno una formula senza il risultato salvato")};
    QTest::newRow("one formula without its result")
        << QStringList{"Voci"} << QByteArray(R"(<c r="B2"><f>A2</f></c>)") << QStringList{"x"}
        << QStringList{"Attenzione: 1 cella ha una formula senza il risultato salvato ed \u00E8 "
                       "stata letta vuota: aprire il file in Excel o in LibreOffice e salvarlo, "
                       "perch\u00E9 ne calcoli il risultato."};
    QTest::newRow("more sheets")
        << QStringList{"Voci", "Altro foglio", "Note"}
        << QByteArray(R"(<c r="B2" t="inlineStr"><is><t>y</t></is></c>)") << QStringList{"x", "y"}
        << QStringList{"Attenzione: il file ha 3 fogli e si importa solo il primo, \u00ABVoci"
                       "\u00BB; non sono stati letti: \u00ABAltro foglio\u00BB, \u00ABNote\u00BB."};
}

void TestLettura::xlsxAvvisi()
{
    QFETCH(QStringList, fogli);
    QFETCH(QByteArray, celle);
    QFETCH(QStringList, riga);
    QFETCH(QStringList, avvisi);
    TCartella cartella;
    // Sheet names for the workbook that FoglioXlsx builds; the first one is read.
    cartella.fogli = fogli;
    const QByteArray dati =
        FoglioXlsx(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Parola</t></is></c></row>)"
                   R"(<row r="2"><c r="A2" t="inlineStr"><is><t>x</t></is></c>)" +
                       celle + "</row>",
                   cartella);
    const Scambio::TLettura esito = Xlsx::Leggi(dati);
    QVERIFY2(esito.Riuscita(), qPrintable(esito.errore));
    QCOMPARE(TRighe(esito.tabella.righe.begin(), esito.tabella.righe.end()), TRighe{riga});
    QCOMPARE(esito.avvisi, avvisi);

    // Each whole pass over a file says it again.
    Scrivi(Percorso("avvisi.xlsx"), dati);
    // Opens the saved bytes as a file source, so warnings are checked on a pass through Scorri and
    // not only from Xlsx::Leggi.
    Lettura::TFonteFile fonte(Percorso("avvisi.xlsx"));
    QVERIFY(fonte.Apri().Riuscita());
    TRighe lette;
    // Each row arrives as an rvalue to be taken; returning true asks for the next one.
    const Scambio::TEsitoLettura letto = fonte.Scorri([&](QStringList &&celle) {
        lette << celle;
        return true;
    });
    QVERIFY2(letto.Riuscita(), qPrintable(letto.errore));
    QCOMPARE(lette, TRighe{riga});
    QCOMPARE(letto.avvisi, avvisi);
}

// A sheet and shared strings many times the size of the pieces they are inflated in.
void TestLettura::xlsxGrande()
{
    // Twenty thousand rows make both parts many times larger than the pieces they are inflated in.
    constexpr int righe = 20000;
    QByteArray foglio = R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c>)"
                        R"(<c r="C1" t="inlineStr"><is><t>Note</t></is></c></row>)";
    QByteArray stringhe = "<si><t>Parola</t></si><si><t>Settore</t></si>";
    TRighe attese;
    for (int r = 2; r <= righe; ++r) {
        const QByteArray numero = QByteArray::number(r);
        // Shared strings 0 and 1 are the headers, so row r's string lands at index r, which the
        // row's A cell uses.
        stringhe += "<si><t>parola " + numero + "</t></si>";
        foglio += "<row r=\"" + numero + "\"><c r=\"A" + numero + "\" t=\"s\"><v>" +
                  QByteArray::number(r) + "</v></c><c r=\"B" + numero + "\"><v>" + numero +
                  "</v></c><c r=\"C" + numero + "\" t=\"inlineStr\"><is><t>nota " + numero +
                  "</t></is></c></row>";
        attese << QStringList{"parola " + numero, numero, "nota " + numero};
    }
    TCartella cartella;
    cartella.stringhe = stringhe;
    Scrivi(Percorso("grande.xlsx"), FoglioXlsx(foglio, cartella));
    const Scambio::TLettura esito = Lettura::Leggi(Percorso("grande.xlsx"));
    QVERIFY2(esito.Riuscita(), qPrintable(esito.errore));
    QCOMPARE(esito.tabella.intestazioni, QStringList({"Parola", "Settore", "Note"}));
    QCOMPARE(TRighe(esito.tabella.righe.begin(), esito.tabella.righe.end()), attese);
}

// The rows of a file come again at every pass, the header apart when it names a field; a file
// changed since it was opened is not read as if it were the same.
void TestLettura::fonteFile()
{
    // Collects one full pass. A failed pass becomes a one-row table holding the error, so QCOMPARE
    // prints the message.
    const auto righe = [](Scambio::TFonte &fonte) {
        TRighe lette;
        const Scambio::TEsitoLettura esito = fonte.Scorri([&](QStringList &&riga) {
            lette << riga;
            return true;
        });
        return esito.Riuscita() ? lette : TRighe{{esito.errore}};
    };
    Scrivi(Percorso("voci.csv"), "Parola,Note\nA,1\nB,2\n");
    Lettura::TFonteFile intestata(Percorso("voci.csv"));
    QVERIFY(intestata.Apri().Riuscita());
    QCOMPARE(intestata.intestazioni, QStringList({"Parola", "Note"}));
    QCOMPARE(righe(intestata), TRighe({{"A", "1"}, {"B", "2"}}));
    // A second pass over the same source gives the same rows again.
    QCOMPARE(righe(intestata), TRighe({{"A", "1"}, {"B", "2"}}));

    // Rewriting the file with an extra row makes the next pass fail with the changed-file message
    // rather than read new rows.
    Scrivi(Percorso("voci.csv"), "Parola,Note\nA,1\nB,2\nC,3\n");
    QCOMPARE(righe(intestata), TRighe{{"Attenzione: il file \u00E8 cambiato da quando \u00E8 "
                                       "stato letto: leggerlo di nuovo prima di importarlo."}});

    // "casa,edilizia" names no field, so the source keeps no headers and its first line comes back
    // as a row.
    Scrivi(Percorso("senza.csv"), "casa,edilizia\nB,2\n");
    Lettura::TFonteFile senza(Percorso("senza.csv"));
    QVERIFY(senza.Apri().Riuscita());
    QCOMPARE(senza.intestazioni, QStringList());
    QCOMPARE(righe(senza), TRighe({{"casa", "edilizia"}, {"B", "2"}}));

    Scrivi(Percorso("sola.csv"), "\nParola,Note\n\n");
    Lettura::TFonteFile sola(Percorso("sola.csv"));
    // A file whose only content is a header fails at Apri with the same message as SenzaRighe.
    QCOMPARE(sola.Apri().errore, Scambio::SenzaRighe());
}

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(TestLettura)
#include "tst_lettura.moc"
