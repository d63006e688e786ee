// Writes the seed corpus of the fuzz targets with the program's own writers:
//   glossora_semi tests/fuzz/corpus
// Each seed is a head, as the target's comment lays it out, and the file the target reads.

#include "core/access/Accesso.h"
#include "core/access/Crypt.h"
#include "core/data/Archivio.h"
#include "core/data/Dizionario.h"
#include "core/data/Scheda.h"
#include "core/output/Esportazione.h"
#include "core/output/TabellaSchede.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <cstdio>

namespace {

// Returns true only if the file opens, every byte is written and the flush succeeds. The && chain
// stops at the first failure, so a file that did not open is never written to, and a short write
// counts as a failure.
bool Scrivi(const QString &percorso, const QByteArray &dati)
{
    QFile file(percorso);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(dati) == dati.size() && file.flush();
}

// A head of the given size: the pieces at their places, zeros elsewhere.
QByteArray Testa(qsizetype dimensione,
                 std::initializer_list<std::pair<qsizetype, QByteArray>> pezzi)
{
    // The head starts as all zeros. Each piece then overwrites as many bytes as it holds at its
    // offset. For example, Testa(58, {{0, "\x03"}, {1, "ana"}}) gives byte 0 = 3, bytes 1 to 3 =
    // "ana", and zeros up to byte 57. Every piece used below ends inside its head, so the size
    // stays at dimensione.
    QByteArray testa(dimensione, '\0');
    for (const auto &[dove, pezzo] : pezzi)
        testa.replace(dove, pezzo.size(), pezzo);
    return testa;
}

QByteArray Record(const QString &parola, const QString &settore, const QString &creatore,
                  const QString &anno, const QString &spiegazione, const QString &definizione,
                  const QString &note, bool completato)
{
    // Starts from the program's empty record and fills each field through ScriviCampo. The
    // explanation alone first goes through MemoPerArchivio.
    TScheda s = SchedaVuota();
    ScriviCampo(s.Parola, parola);
    ScriviCampo(s.Settore, settore);
    ScriviCampo(s.Creatore, creatore);
    ScriviCampo(s.Anno, anno);
    ScriviCampo(s.Spiegazione, MemoPerArchivio(spiegazione));
    ScriviCampo(s.Definizione, definizione);
    ScriviCampo(s.Note, note);
    ScriviCompletato(s, completato);
    // The seed holds the record's raw bytes, sizeof s of them. Concatenating records therefore
    // gives consecutive fixed-size records, and prima.left(300) gives one cut short.
    return QByteArray(reinterpret_cast<const char *>(&s), sizeof s);
}

// The program's own spreadsheet export of these records.
QByteArray Foglio(const QByteArray &record)
{
    // The dictionary, its loaded table and the export all live in a folder that is removed on
    // return, so the sheet is read back before leaving. Any failed step returns an empty array,
    // and main writes that as an empty seed.
    QTemporaryDir cartella;
    const QString dizionario = cartella.filePath(QStringLiteral("Semi.diz"));
    const QString foglio = cartella.filePath(QStringLiteral("Dizionario.xls"));
    TTabellaSchede tabella;
    if (!Scrivi(dizionario, record) || !tabella.Carica(TDizionario(dizionario)) ||
        !Esportazione::Scrivi(foglio, tabella))
        return QByteArray();
    QFile letto(foglio);
    return letto.open(QIODevice::ReadOnly) ? letto.readAll() : QByteArray();
}

// An archive of these parts, as fuzz_xlsx takes one whole.
QByteArray Archivio(const std::vector<std::pair<const char *, QByteArray>> &parti)
{
    // Builds the archive on disk with libzip and returns its bytes. The temporary folder goes away
    // on return.
    QTemporaryDir cartella;
    const QByteArray percorso = cartella.filePath(QStringLiteral("a.zip")).toLocal8Bit();
    int errore = 0;
    // ZIP_TRUNCATE starts from an empty archive even if a file of that name exists.
    zip_t *archivio = zip_open(percorso.constData(), ZIP_CREATE | ZIP_TRUNCATE, &errore);
    if (!archivio)
        return QByteArray();
    // zip_source_buffer is given 0 as its free flag, so libzip does not take ownership of the
    // bytes. The data stays owned by parti, which outlives zip_close, where the entries are
    // written. ZIP_FL_OVERWRITE replaces an entry of the same name.
    for (const auto &[nome, dati] : parti)
        zip_file_add(archivio, nome,
                     zip_source_buffer(archivio, dati.constData(), zip_uint64_t(dati.size()), 0),
                     ZIP_FL_OVERWRITE);
    zip_close(archivio);
    // The archive is read back only after zip_close has written it out.
    QFile letto(QString::fromLocal8Bit(percorso));
    return letto.open(QIODevice::ReadOnly) ? letto.readAll() : QByteArray();
}

} // namespace

int main(int argc, char **argv)
{
    // Exit code 2 means wrong usage. Code 1 means a seed could not be written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir corpus(QString::fromLocal8Bit(argv[1]));
    // First record: a headword padded with spaces, a capitalised sector, a year, a newline in the
    // explanation, the characters & < > and quotes, and the completed flag set.
    const QByteArray prima = Record(
        QStringLiteral("  Anamnesi  "), QStringLiteral("Medicina"), QStringLiteral("Ippocrate"),
        QStringLiteral("1850"), QStringLiteral("Storia clinica\ndel paziente."),
        QStringLiteral("Raccolta & <analisi>"), QStringLiteral("\"citato\""), true);
    // Second record: a euro sign, the same sector in lower case, an empty year, a blank line
    // inside the explanation, and the completed flag cleared.
    const QByteArray seconda =
        Record(QStringLiteral("Caff\u00E8 \u20AC"), QStringLiteral("medicina"),
               QStringLiteral("Galeno"), QString(), QStringLiteral("Due righe\n\ne una vuota"),
               QStringLiteral("Bevanda"), QStringLiteral("Nota"), false);

    // Filters on headword and sector, find "caff"; then UTF-8 filters on the definition and
    // a trailing partial record.
    const QByteArray cerca =
        Testa(58, {{0, "\x03"}, {1, "ana"}, {9, "MED"}, {49, "caff"}, {57, "\xFF"}});
    // Byte 0 is 0x50, and the filters at 33 and 49 are raw two-byte UTF-8 sequences. The seed
    // pairs this head with seconda followed by only the first 300 bytes of prima.
    const QByteArray cercaUtf8 = Testa(58, {{0, "\x50"}, {33, "\xC3\xA8"}, {49, "\xCE\xA3"}});
    // Three edits: a note with markup and a character Windows-1252 lacks, a refused one on the
    // year, the headword of a row that is not there.
    const QByteArray modifiche = Testa(31, {{0, "\x07"},
                                            {1, "\x01\x05 \xCE\xA3<&>"},
                                            {11, QByteArray("\x00\x03"
                                                            "2024",
                                                            6)},
                                            {21, QByteArray("\x05\x00x", 3)}});

    // The same three numbers appear in the [Cifratura] lines of the fuzz_accesso/cifrato seed, so
    // the stored value and the parameters that enciphered it match.
    const TParametriCifratura parametri{23100, 2053, 7979};
    // The stored hash is of "SEGRETO", while the accedi head types "segreto" in lower case.
    const QByteArray hash = Accesso::Hash(QStringLiteral("SEGRETO")).toLatin1();
    const QByteArray cifrato = Encrypt(QStringLiteral("SEGRETO"), parametri).toLatin1();
    // The typed password, the entry written and its value.
    const QByteArray accedi = Testa(64, {{0, "segreto"}, {33, "nuovo"}});
    // In fuzz_accesso's layout, accedi has a zero at byte 16 and so writes entry 0, Accesso's
    // Valore, with the value "nuovo". Here byte 16 is 9, which is at least 8, so the section name
    // comes from "Cifra" and the key from "Altro" through Nome. The typed password " Segreto"
    // carries a leading blank.
    const QByteArray accediCifrato =
        Testa(64, {{0, " Segreto"}, {16, "\x09"}, {17, "Cifra"}, {25, "Altro"}, {33, "1"}});

    // A sheet, a zero, its shared strings: what fuzz_xlsx packs into a workbook.
    const QByteArray foglio =
        R"(<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c><c r="C1" t="s">)"
        R"(<v>1</v></c></row><row r="2"><c r="A2" t="inlineStr"><is><t>Perché</t></is></c>)"
        R"(<c r="B2"><v>1850</v></c><c r="C2" t="b"><v>1</v></c><c r="D2" t="str"><f>A1</f>)"
        R"(<v>a_x000D_b</v></c></row></sheetData></worksheet>)";
    // Shared string 0 is plain text. String 1 is split into runs, one with preserved trailing
    // space, and has a phonetic rPh run beside them. Cells A1 and C1 of the sheet point at these
    // by index.
    const QByteArray stringhe =
        R"(<sst><si><t>Parola o locuzione</t></si><si><r><t xml:space="preserve">Anno </t></r>)"
        R"(<r><t>coniazione</t></r><rPh><t>x</t></rPh></si></sst>)";
    // Entries: the content types naming the workbook part, a workbook with one sheet r:id rId1,
    // and relations mapping rId1 to the sheet and rId2 to the shared strings.
    const QByteArray xlsx =
        Archivio({{"[Content_Types].xml",
                   R"(<Types><Override PartName="/xl/workbook.xml" ContentType="application/)"
                   R"(vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/></Types>)"},
                  {"xl/workbook.xml",
                   R"(<workbook xmlns:r="urn:r"><sheets><sheet r:id="rId1"/></sheets></workbook>)"},
                  {"xl/_rels/workbook.xml.rels",
                   R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/>)"
                   R"(<Relationship Id="rId2" Type="x/sharedStrings" Target="sharedStrings.xml"/>)"
                   R"(</Relationships>)"},
                  {"xl/worksheets/sheet1.xml", foglio},
                  {"xl/sharedStrings.xml", stringhe}});
    // A sheet of LibreOffice's: a header in a group of rows, repeated cells and rows, spaces,
    // a tab and paragraphs in a cell, a note; then a second sheet.
    const QByteArray contenutoOds =
        R"(<?xml version="1.0" encoding="UTF-8"?><office:document-content )"
        R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
        R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" )"
        R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body>)"
        R"(<office:spreadsheet><table:table table:name="Voci"><table:table-column )"
        R"(table:number-columns-repeated="3"/><table:table-header-rows><table:table-row>)"
        R"(<table:table-cell><text:p>Parola o locuzione</text:p></table:table-cell>)"
        R"(<table:table-cell table:number-columns-repeated="2"><text:p>Note</text:p>)"
        R"(</table:table-cell></table:table-row></table:table-header-rows>)"
        R"(<table:table-row table:number-rows-repeated="2"><table:table-cell><text:p>)"
        R"(<text:s text:c="2"/>Perché<text:tab/>sì</text:p><text:p>due</text:p>)"
        R"(<office:annotation><text:p>nota</text:p></office:annotation></table:table-cell>)"
        R"(<table:covered-table-cell/><table:table-cell office:value-type="float" )"
        R"(office:value="1850"/><table:table-cell table:number-columns-repeated="1021"/>)"
        R"(</table:table-row><table:table-row table:number-rows-repeated="1048573">)"
        R"(<table:table-cell table:number-columns-repeated="1024"/></table:table-row>)"
        R"(</table:table><table:table table:name="Altro"/></office:spreadsheet>)"
        R"(</office:body></office:document-content>)";
    // Counting repeats, the first sheet spans 1 + 2 + 1048573 = 1048576 rows, and its second row
    // spans 1 + 1 + 1 + 1021 = 1024 cells, nearly all empty. The mimetype entry is added first.
    const QByteArray ods = Archivio({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                     {"content.xml", contenutoOds}});
    // A martif document: one entry with subject field, transaction, author and date, an English
    // and an Italian language set, and inline markup inside the definition.
    const QByteArray tbx =
        R"(<?xml version="1.0" encoding="UTF-8"?><martif type="TBX-Basic" xml:lang="it">)"
        R"(<text><body><termEntry id="t1"><descrip type="subjectField">Medicina</descrip>)"
        R"(<transacGrp><transac type="transactionType">origination</transac>)"
        R"(<transacNote type="responsibility">Ippocrate</transacNote><date>1850</date>)"
        R"(</transacGrp><langSet xml:lang="en"><tig><term>anamnesis</term></tig></langSet>)"
        R"(<langSet xml:lang="it"><descrip type="definition">Storia <hi>clinica</hi></descrip>)"
        R"(<tig><term>anamnesi</term></tig><note>nota</note></langSet></termEntry>)"
        R"(</body></text></martif>)";
    // The same kind of entry in the tbx, conceptEntry, langSec and termSec element names.
    const QByteArray tbx3 =
        R"(<?xml version="1.0"?><tbx type="TBX-Basic" style="dct" xml:lang="it"><text><body>)"
        R"(<conceptEntry id="c1"><langSec xml:lang="it"><termSec><term>sutura</term>)"
        R"(</termSec><descrip type="context">Spiegazione</descrip></langSec></conceptEntry>)"
        R"(</body></text></tbx>)";
    // Several languages, terms per language and their categories, one section of no language.
    const QByteArray tbxLingue =
        R"(<?xml version="1.0"?><martif type="TBX" xml:lang="en"><text><body><termEntry>)"
        R"(<langSet xml:lang="it"><tig><term>gatto</term></tig><tig><term>micio</term>)"
        R"(<termNote type="administrativeStatus">admittedTerm-admn-sts</termNote></tig>)"
        R"(</langSet><langSet xml:lang="en"><ntig><termGrp><term>cat</term>)"
        R"(<termNote type="partOfSpeech">noun</termNote></termGrp><note>a; b\c</note></ntig>)"
        R"(<tig><term>puss</term><termNote type="administrativeStatus">)"
        R"(deprecatedTerm-admn-sts</termNote><termNote type="x-statoTermine">proibito)"
        R"(</termNote></tig></langSet><langSet xml:lang="x-nessuna"><tig><term>?</term></tig>)"
        R"(</langSet><langSet xml:lang="gsw"><descrip type="source">S</descrip><tig>)"
        R"(<term>Chatz</term><termNote type="grammaticalGender">feminine</termNote></tig>)"
        R"(</langSet></termEntry></body></text></martif>)";

    // Each name is target folder/seed. Every target gets an empty seed next to its real ones.
    const std::pair<const char *, QByteArray> semi[] = {
        {"fuzz_archivio/vuoto", QByteArray()},
        {"fuzz_archivio/due_schede", cerca + prima + seconda},
        {"fuzz_archivio/parziale", cercaUtf8 + seconda + prima.left(300)},
        {"fuzz_esportazione/vuoto", QByteArray()},
        {"fuzz_esportazione/due_schede", modifiche + prima + seconda},
        {"fuzz_accesso/vuoto", QByteArray()},
        {"fuzz_accesso/hash", accedi + "[Accesso]\r\nValore=" + hash + "\r\n"},
        {"fuzz_accesso/cifrato",
         accediCifrato +
             "; copia di un'installazione precedente\r\n[Cifratura]\r\n"
             "StatoIniziale=23100\r\nMoltiplicatore=2053\r\nAddendo=7979\r\n"
             "[Accesso]\r\nValore=" +
             cifrato + "\r\n"},
        {"fuzz_accesso/righe_lf", accedi + "; solo LF\n[accesso]\nAltro = 1\n\n[Dopo]\nX=2"},
        {"fuzz_csv/vuoto", QByteArray()},
        {"fuzz_csv/virgolette", "\xEF\xBB\xBFParola,Note\r\n\"a \"\"b\"\"\",\"x,\r\ny\"\r\nc,\r\n"},
        {"fuzz_csv/punto_e_virgola_1252", "Parola;Note\nPerch\xE9;uno, due\n\n;\n"},
        {"fuzz_csv/tabulazione", "Parola\tAnno\tNote\rA\t1850\rB\t\t\"n\"\"\"\r"},
        {"fuzz_xls/vuoto", QByteArray()},
        {"fuzz_xls/dizionario", Foglio(prima + seconda)},
        {"fuzz_xls/utf8",
         "<html><head><meta charset=utf-8></head><body><!-- <table> --><table border=1>"
         "<tr><th>Parola</th><td x:str>Note</td><tr><td>Perch\xC3\xA9 &#x20AC;&nbsp;</td>"
         "<td>a<br>b\r\n  c &amp; d</td></tr></table>"},
        {"fuzz_tbx/vuoto", QByteArray()},
        {"fuzz_tbx/martif", tbx},
        {"fuzz_tbx/tbx3", tbx3},
        {"fuzz_tbx/lingue", tbxLingue},
        {"fuzz_xlsx/vuoto", QByteArray()},
        {"fuzz_xlsx/parti", foglio + QByteArray(1, '\0') + stringhe},
        {"fuzz_xlsx/archivio", xlsx},
        {"fuzz_ods/vuoto", QByteArray()},
        {"fuzz_ods/piatto", contenutoOds},
        {"fuzz_ods/archivio", ods},
    };
    // A database of extras as the program writes it: two entries, one waiting for its record.
    QByteArray corredo;
    {
        QTemporaryDir cartella;
        const QString dizionario = cartella.filePath(QStringLiteral("d.diz"));
        {
            // The archive lives in its own scope, so it is destroyed before the extras connection
            // is closed and the file is read.
            TArchivio archivio;
            archivio.Apri(dizionario);
            TScheda scheda = SchedaVuota();
            // The same record is reused, with only its headword changed, so three records are
            // appended.
            for (const char *parola : {"cesello", "bulino", "sbalzo"}) {
                ScriviCampo(scheda.Parola, QString::fromLatin1(parola));
                archivio.Accoda(scheda);
            }
            // Record 0 gets two languages, English with status, category and term, and French with
            // a term only. Record 2 gets German.
            archivio.Corredi().Prepara(0, scheda,
                                       {QString(),
                                        {{QStringLiteral("en"), QStringLiteral("chasing tool"),
                                          StatoTermine::Preferito, QStringLiteral("noun")},
                                         {QStringLiteral("fr"), QStringLiteral("ciselet")}}});
            archivio.Corredi().Prepara(
                2, scheda, {QString(), {{QStringLiteral("de"), QStringLiteral("Treiben")}}});
            // Record 2 is then written back in place after its extras were prepared.
            archivio.Posiziona(2);
            archivio.Scrivi(scheda);
            archivio.Chiudi();
        }
        // Closing the connection for this dictionary comes before the extras file is opened
        // through TCorrediFile::Percorso.
        TCorrediFile::ChiudiConnessione(dizionario);
        QFile file(TCorrediFile::Percorso(dizionario));
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        corredo = file.readAll();
    }
    // These seeds are written before the others. A failure here returns 1 without the message
    // printed below.
    const std::pair<const char *, QByteArray> altri[] = {{"fuzz_corredo/due_voci", corredo},
                                                         {"fuzz_corredo/vuoto", QByteArray()}};
    for (const auto &[nome, dati] : altri) {
        const QString percorso = corpus.filePath(QString::fromLatin1(nome));
        // mkpath creates each target's subfolder under the corpus folder before the seed is
        // written.
        if (!QDir().mkpath(QFileInfo(percorso).path()) || !Scrivi(percorso, dati))
            return 1;
    }
    for (const auto &[nome, dati] : semi) {
        const QString percorso = corpus.filePath(QString::fromLatin1(nome));
        // Stops at the first seed that cannot be written, and names its path.
        if (!QDir().mkpath(QFileInfo(percorso).path()) || !Scrivi(percorso, dati)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(percorso));
            return 1;
        }
    }
    return 0;
}
