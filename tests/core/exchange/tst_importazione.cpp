/*
 * Tests of the import, from a table of rows to the dictionary file. IndovinaMappa turns a header
 * into a map from each field to a column and to per-language term columns. Prepara uses that map
 * to build a preview with each row's states, duplicate index, cuts and missing characters. Applica
 * then writes that preview into the dictionary under one of the three duplicate policies,
 * reporting progress through an optional callback. Every test starts from a fresh temporary
 * dictionary of five entries made by init, calls Prepara before Applica with the same table and
 * map, and reads the result back as record texts, raw bytes or each entry's equivalents.
 */
#include "DepositoProva.h"
#include "FileProva.h"
#include "LimiteFile.h"
#include "Schede.h"
#include "core/data/Archivio.h"
#include "core/data/Corredo.h"
#include "core/data/Dizionario.h"
#include "core/exchange/Comune.h"
#include "core/exchange/Importazione.h"
#include "core/exchange/Lettura.h"
#include "core/exchange/Tbx.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Importazione;

using Equivalenti = QList<TEquivalente>;

namespace {

using Larghezze = QList<qsizetype>;

// Builds a map from a list of column indexes in field order; fields past the list's end get -1,
// meaning no column. For example, Mappa({0, 1, -1, 3}) takes the headword from column 0, gives the
// third field no column, and gives fields 4 onward no column too.
TMappa Mappa(const QList<int> &colonne)
{
    TMappa mappa;
    for (int campo = 0; campo < Scambio::numeroCampi; ++campo)
        mappa[std::size_t(campo)] = colonne.value(campo, -1);
    return mappa;
}

// Column i fills field i, which matches the headers Tabella writes, so tests can hand Prepara and
// Applica a table without guessing the map.
const TMappa ordineScheda = Mappa({0, 1, 2, 3, 4, 5, 6, 7});

// Every record as its texts, in the card's order.
QList<QStringList> Schede(const QString &percorso)
{
    QList<QStringList> schede;
    TArchivio archivio;
    archivio.Apri(percorso, TArchivio::Uso::Lettura);
    // Scorri calls back once per record in file order, so the list's index matches the record's
    // position.
    archivio.Scorri([&](const TScheda &scheda, qint64) {
        const auto testi = Scambio::Testi(scheda);
        schede << QStringList(testi.cbegin(), testi.cend());
    });
    archivio.Chiudi();
    return schede;
}

// The raw bytes of one record, sliced at indice times DimensioneScheda; an index past the end
// gives fewer bytes or none.
QByteArray Record(const QString &percorso, qint64 indice)
{
    return Leggi(percorso).mid(indice * DimensioneScheda, DimensioneScheda);
}

// What an import may leave beside the dictionary: nothing, once it has ended. A lock is
// whoever holds it.
QStringList Resti(const QString &percorso)
{
    const QFileInfo info(percorso);
    // Any file beside the dictionary whose name is the dictionary's followed by a dot and
    // anything, hidden ones included: journals or temporary copies an import could leave behind.
    QStringList resti = info.dir().entryList({info.fileName() + ".*"}, QDir::Files | QDir::Hidden);
    // The lock is dropped from the list because a lock file only tells who holds the dictionary,
    // not that an import was left unfinished.
    resti.removeAll(info.fileName() + ".lock");
    return resti;
}

Scambio::TTabella Tabella(const QList<QStringList> &righe)
{
    // The header lists the program's own name for each field in field order, so IndovinaMappa
    // would recognise it; rows keep their cells as given, and a row may have fewer cells than
    // there are fields.
    Scambio::TTabella tabella;
    for (int campo = 0; campo < Scambio::numeroCampi; ++campo)
        tabella.intestazioni << Scambio::Intestazione(Scambio::Campo(campo));
    tabella.righe.assign(righe.cbegin(), righe.cend());
    return tabella;
}

// A dictionary with "ancora" first and an entry of the same word further on, so the first
// one is the duplicate's.
const QList<QStringList> dizionario = {
    {"ancora", "nautica", "Bianchi", "1990", "vecchia", "ferro", "nota", "No"},
    {"vela", "nautica", "Verdi", "1991", "", "tela", "", "S\u00EC"},
    {"remo", "", "", "", "", "", "", "No"},
    {"ANCORA", "", "", "", "", "", "", "No"},
    {"caff\u00E8", "", "", "", "", "", "", "No"},
};

// Builds an equivalent; the status defaults to NonIndicato and the details to empty, as an
// equivalent read from a plain column would have them.
TEquivalente Eq(const QString &lingua, const QString &termine,
                StatoTermine stato = StatoTermine::NonIndicato, const QString &categoria = {},
                const QString &genere = {}, const QString &nota = {})
{
    return {lingua, termine, stato, categoria, genere, nota};
}

// The entry's equivalents, by language and in their order within one.
Equivalenti CorredoDellaScheda(const QString &percorso, qint64 indice)
{
    const auto deposito = TDizionario(percorso).Apri(TDeposito::Uso::Lettura);
    TScheda scheda;
    // Positions on the record and reads it before asking for its extras, because Corredi().Leggi
    // takes the record to check that the extras belong to it.
    deposito->Posiziona(indice);
    deposito->Leggi(scheda);
    const TCorredo corredo = deposito->Corredi().Leggi(indice, scheda);
    if (!Corredo::DellaScheda(corredo, scheda))
        return {Eq("?", "estraneo")};
    Equivalenti equivalenti = corredo.equivalenti;
    // stable_sort orders by language alone, so the terms of one language keep the order they were
    // stored in: en "kedge" stays before en "anchor".
    std::stable_sort(
        equivalenti.begin(), equivalenti.end(),
        [](const TEquivalente &a, const TEquivalente &b) { return a.lingua < b.lingua; });
    return equivalenti;
}

} // namespace

// Each slot with a _data twin runs once per row of that table, and init runs before each of those
// rows.
class TestImportazione : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void indovinaMappa_data();
    void indovinaMappa();
    void anteprima_data();
    void anteprima();
    void conteggi();
    void politiche_data();
    void politiche();
    void annullataAMeta_data();
    void annullataAMeta();
    void discoPieno_data();
    void discoPieno();
    void bloccoDiUnAltro_data();
    void bloccoDiUnAltro();
    void insiemeAUnAltroProcesso();
    void dueImportazioniDelloStessoFile_data();
    void dueImportazioniDelloStessoFile();
    void dizionarioSolaLettura();
    void anteprimaLunga_data();
    void anteprimaLunga();
    void annoDaUnaData_data();
    void annoDaUnaData();
    void fileCambiato();
    void colonneLingua_data();
    void colonneLingua();
    void tbxMultilingue_data();
    void tbxMultilingue();
    void sostituisceLeLingueDellaRiga_data();
    void sostituisceLeLingueDellaRiga();
    void dizionarioSenzaCorredi();

private:
    // Held through a pointer so that init can replace it, which deletes the previous test's
    // directory and everything in it.
    std::unique_ptr<QTemporaryDir> cartella;
    QString percorso;
};

// Runs before every test function and every data row, so no test sees another's writes.
void TestImportazione::init()
{
    cartella = std::make_unique<QTemporaryDir>();
    QVERIFY(cartella->isValid());
    percorso = cartella->filePath("Glossario.diz");
    ScriviSchede(percorso, dizionario);
}

// The expected map is one column index per field in field order, with -1 for a field no column
// fills; riconosciuta says whether the header named any field.
void TestImportazione::indovinaMappa_data()
{
    QTest::addColumn<QStringList>("intestazioni");
    QTest::addColumn<QList<int>>("colonne");
    QTest::addColumn<bool>("riconosciuta");
    QStringList propri;
    for (int campo = 0; campo < Scambio::numeroCampi; ++campo)
        propri << Scambio::Intestazione(Scambio::Campo(campo));
    QTest::newRow("the program's names") << propri << QList<int>{0, 1, 2, 3, 4, 5, 6, 7} << true;
    // Seven headers with no explanation column: field 4 gets -1, and "Definizione concisa", the
    // fifth header, fills field 5 from column 4.
    QTest::newRow("the spreadsheet export's")
        << QStringList{"Parola o locuzione",  "Settore", "Creatore",         "Anno coniazione",
                       "Definizione concisa", "Note",    "Scheda completata"}
        << QList<int>{0, 1, 2, 3, -1, 4, 5, 6} << true;
    // Traced: Author in column 5 fills the creator field, Context in column 4 the explanation,
    // Definition in column 2 the definition and Note in column 3 the note; nothing fills the year
    // or the completion mark.
    QTest::newRow("English, as a term base has them")
        << QStringList{"Term", "Subject field", "Definition", "Note", "Context", "Author"}
        << QList<int>{0, 1, 5, -1, 4, 2, 3, -1} << true;
    // Headers match after trimming and ignoring case and accents: "Year" in column 5 fills the
    // year, "STATO" in column 4 the completion mark and "Commento" in column 3 the note.
    QTest::newRow("case, accents and blanks aside")
        << QStringList{"  PAROLA ", "\u00C0mbito", "d\u00E9finition", "Commento", "STATO", "Year"}
        << QList<int>{0, 1, -1, 5, -1, 2, 3, 4} << true;
    // "note" in column 1 fills the note field, and "notes", a second name for the same field, is
    // left unused instead of overriding it.
    QTest::newRow("a second column of one name is not taken")
        << QStringList{"lemma", "note", "notes"} << QList<int>{0, -1, -1, -1, -1, -1, 1, -1}
        << true;
    QTest::newRow("unknown names: the card's order")
        << QStringList{"uno", "due", "tre"} << QList<int>{0, 1, 2, 3, 4, 5, 6, 7} << false;
    QTest::newRow("no header: the card's order")
        << QStringList{} << QList<int>{0, 1, 2, 3, 4, 5, 6, 7} << false;
}

// Beyond the map, checks how Righe treats the header row it is given.
void TestImportazione::indovinaMappa()
{
    QFETCH(QStringList, intestazioni);
    QFETCH(QList<int>, colonne);
    QFETCH(bool, riconosciuta);
    const TMappa mappa = IndovinaMappa(intestazioni);
    QCOMPARE(QList<int>(mappa.cbegin(), mappa.cend()), colonne);
    QCOMPARE(Riconosciuta(intestazioni), riconosciuta);
    // A first row that names no field is an entry, and the import takes it among the rows.
    Scambio::TTabella tabella{intestazioni, {{"casa", "edilizia"}}};
    // Righe changes the table in place: a header that names no field is moved into the rows and
    // the header list is emptied, so "uno, due, tre" becomes the first of two rows, while an empty
    // header leaves the one row alone.
    QVERIFY(Righe(tabella));
    QCOMPARE(tabella.righe.size(), riconosciuta || intestazioni.isEmpty() ? 1u : 2u);
    QCOMPARE(tabella.intestazioni.isEmpty(), !riconosciuta);
    // A header alone leaves nothing to import.
    Scambio::TTabella soloIntestazione{intestazioni, {}};
    // Righe returns whether anything is left to import: a recognised header with no rows gives
    // false, an empty header gives false, and an unrecognised one gives true because it becomes a
    // row itself.
    QCOMPARE(Righe(soloIntestazione), !riconosciuta && !intestazioni.isEmpty());
}

// stati is a bit set of row states; doppioneDi is the index of the dictionary entry the row
// duplicates, or -1; taglio holds, per field, how many characters are kept, or -1 when the text
// fits; mancanti lists the characters the code page cannot hold, in order of appearance.
void TestImportazione::anteprima_data()
{
    QTest::addColumn<QStringList>("riga");
    QTest::addColumn<unsigned>("stati");
    QTest::addColumn<qint64>("doppioneDi");
    QTest::addColumn<Larghezze>("taglio");
    QTest::addColumn<QStringList>("mancanti");
    const Larghezze intera(Scambio::numeroCampi, -1);
    // A taglio with every field whole except one, cut at dove characters.
    const auto tagliata = [&](int campo, qsizetype dove) {
        Larghezze taglio = intera;
        taglio[campo] = dove;
        return taglio;
    };
    QTest::newRow("new") << QStringList{"barca", "nautica"} << unsigned(Nuova) << qint64(-1)
                         << intera << QStringList{};
    // "Àncora" matches both "ancora" at 0 and "ANCORA" at 3 once case and accent are ignored, and
    // the duplicate index is the first of them.
    QTest::newRow("in the dictionary, case and accent aside")
        << QStringList{"\u00C0ncora"} << unsigned(Doppione) << qint64(0) << intera << QStringList{};
    QTest::newRow("in the dictionary, blanks aside")
        << QStringList{"  Vela\t"} << unsigned(Doppione) << qint64(1) << intera << QStringList{};
    // An "e" followed by a combining grave accent matches "caffè" at index 4, written with the
    // single precomposed letter.
    QTest::newRow("a letter and its accent apart")
        << QStringList{"caffe\u0300"} << unsigned(Doppione) << qint64(4) << intera << QStringList{};
    QTest::newRow("headword of 130 characters: 120 kept")
        << QStringList{QString(130, u'a')} << unsigned(Nuova | Tagliata) << qint64(-1)
        << tagliata(0, 120) << QStringList{};
    QTest::newRow("year of five digits")
        << QStringList{"barca", "", "", "20245"} << unsigned(Nuova | Tagliata) << qint64(-1)
        << tagliata(3, 4) << QStringList{};
    // Each line break takes CR LF: 1666 lines of "x" fill 4998 bytes, one more "x" 4999, and
    // its break no longer fits in the 5000.
    QTest::newRow("explanation's line breaks count twice")
        << QStringList{"barca", "", "", "", QStringLiteral("x\n").repeated(2000)}
        << unsigned(Nuova | Tagliata) << qint64(-1) << tagliata(4, 3333) << QStringList{};
    // The emoji is listed as one character even though it takes two UTF-16 code units.
    QTest::newRow("characters the code page lacks")
        << QStringList{"\u03A3 somma", "", "", "", "", "", "ok \U0001F600"}
        << unsigned(Nuova | CaratteriMancanti) << qint64(-1) << intera
        << QStringList{"\u03A3", "\U0001F600"};
    QTest::newRow("cut and lacking at once")
        << QStringList{"\u03A3" + QString(130, u'b')}
        << unsigned(Nuova | Tagliata | CaratteriMancanti) << qint64(-1) << tagliata(0, 120)
        << QStringList{"\u03A3"};
    // A headword of blanks alone counts as no headword, and the row gets SenzaParola without
    // Nuova.
    QTest::newRow("no headword") << QStringList{"  ", QString(60, u's')} << unsigned(SenzaParola)
                                 << qint64(-1) << intera << QStringList{};
    QTest::newRow("no cell at all")
        << QStringList{} << unsigned(SenzaParola) << qint64(-1) << intera << QStringList{};
}

void TestImportazione::anteprima()
{
    QFETCH(QStringList, riga);
    QFETCH(unsigned, stati);
    QFETCH(qint64, doppioneDi);
    QFETCH(Larghezze, taglio);
    QFETCH(QStringList, mancanti);
    // Each row is one single-row table put through the card-order map against the five-entry
    // dictionary.
    const TAnteprima anteprima = Prepara(Tabella({riga}), ordineScheda, TDizionario(percorso));
    QCOMPARE(anteprima.righe.size(), std::size_t(1));
    const TRiga &trovata = anteprima.righe.front();
    QCOMPARE(trovata.stati, stati);
    QCOMPARE(trovata.doppioneDi, doppioneDi);
    QCOMPARE(Larghezze(trovata.taglio.cbegin(), trovata.taglio.cend()), taglio);
    QCOMPARE(trovata.mancanti, mancanti);
}

// Each flag is counted on its own, so one row can count several times: the Σ row counts as new,
// cut and lacking at once.
void TestImportazione::conteggi()
{
    // Two rows of one new word are both new: only the dictionary makes a duplicate.
    const TAnteprima anteprima = Prepara(Tabella({{"barca"},
                                                  {"Barca"},
                                                  {"remo"},
                                                  {QString(121, u'c')},
                                                  {"\u03A3" + QString(121, u'd')},
                                                  {""}}),
                                         ordineScheda, TDizionario(percorso));
    // "barca", "Barca" and the two long rows are new, "remo" is the duplicate of entry 2, and the
    // empty headword counts only under senzaParola.
    QCOMPARE(anteprima.nuove, 4);
    QCOMPARE(anteprima.doppioni, 1);
    QCOMPARE(anteprima.tagliate, 2);
    QCOMPARE(anteprima.conMancanti, 1);
    QCOMPARE(anteprima.senzaParola, 1);
    // "Barca" matches the row before it but is plain new, because duplicates are looked for only
    // in the dictionary.
    QCOMPARE(anteprima.righe[1].stati, unsigned(Nuova));
}

void TestImportazione::politiche_data()
{
    // conti holds the report's added, replaced and skipped counts, in that order.
    QTest::addColumn<Doppioni>("doppioni");
    QTest::addColumn<QList<QStringList>>("attese");
    QTest::addColumn<QList<qint64>>("conti");
    // The import carries no creator: a replaced entry keeps its own, a new one has none.
    const QStringList ancora = {"\u00C0ncora",        "marina", "", "2024",
                                "riga uno\nriga due", "nuova",  "", "S\u00EC"};
    // The completion mark is normalised: the row's "no" is stored as "No".
    const QStringList barca = {"barca", "nautica", "", "", "", "", "", "No"};
    // The row's "boh", which is neither yes nor no, is stored as "No".
    const QStringList vela = {"VELA", "", "", "", "", "", "", "No"};
    // Skip: both duplicates keep their old text and only "barca" is appended, so the count is 1
    // added and 3 skipped, the three being the two duplicates and the row with no headword.
    QList<QStringList> salta = dizionario;
    salta << barca;
    // Replace: the duplicates are overwritten in place at 0 and 1, keeping the old creators
    // because the map gives the creator field no column.
    QList<QStringList> sostituisci = dizionario;
    sostituisci[0] = ancora;
    sostituisci[0][2] = "Bianchi";
    sostituisci[1] = vela;
    sostituisci[1][2] = "Verdi";
    sostituisci << barca;
    // Add: the duplicates are appended as new entries after "barca" is, in the table's order:
    // Àncora, barca, VELA.
    QList<QStringList> aggiungi = dizionario;
    aggiungi << ancora << barca << vela;
    QTest::newRow("skip") << Doppioni::Salta << salta << QList<qint64>{1, 0, 3};
    QTest::newRow("replace") << Doppioni::Sostituisci << sostituisci << QList<qint64>{1, 2, 1};
    QTest::newRow("add") << Doppioni::Aggiungi << aggiungi << QList<qint64>{3, 0, 1};
}

void TestImportazione::politiche()
{
    QFETCH(Doppioni, doppioni);
    QFETCH(QList<QStringList>, attese);
    QFETCH(QList<qint64>, conti);
    const Scambio::TTabella tabella = Tabella({
        {"\u00C0ncora", " marina ", "Rossi", "2024", "riga uno\nriga due", "nuova", "", "s\u00EC"},
        {"barca", "nautica", "Rossi", "", "", "", "", "no"},
        {"", "senza parola"},
        {"VELA", "", "Rossi", "", "", "", "", "boh"},
    });
    // Column 2 is left unmapped, so the rows' "Rossi" never reaches any record.
    const TMappa mappa = Mappa({0, 1, -1, 3, 4, 5, 6, 7});
    const TAnteprima anteprima = Prepara(tabella, mappa, TDizionario(percorso));
    TRapporto rapporto;
    QCOMPARE(Applica(tabella, mappa, anteprima, doppioni, TDizionario(percorso), rapporto),
             Esito::Riuscita);
    QCOMPARE(Schede(percorso), attese);
    QCOMPARE((QList<qint64>{rapporto.aggiunte, rapporto.sostituite, rapporto.saltate}), conti);
    // The file's size must be exactly the record count times DimensioneScheda, with nothing left
    // over after the last record.
    QCOMPARE(Leggi(percorso).size(), attese.size() * DimensioneScheda);
    QCOMPARE(Resti(percorso), QStringList());

    // The word's bytes in Windows-1252; the explanation's break is CR LF, the mark "Sì".
    const QByteArray record = Record(percorso, doppioni == Doppioni::Aggiungi ? 5 : 0);
    if (doppioni != Doppioni::Salta) {
        // The headword is stored in Windows-1252, where À is the single byte 0xC0, followed by a
        // NUL terminator.
        QCOMPARE(record.left(7), QByteArray("\xC0ncora\0", 7));
        // The explanation starts at byte 228 of the record, and the row's lone line break is
        // stored as CR LF.
        QCOMPARE(record.mid(228, 19), QByteArray("riga uno\r\nriga due\0", 19));
        // The completion mark starts at byte 5731: "Sì" in Windows-1252, then a NUL.
        QCOMPARE(record.mid(5731, 3), QByteArray("S\xEC\0", 3));
    }
}

void TestImportazione::annullataAMeta_data()
{
    // fermata is the number of the progress call that returns false and stops the import.
    QTest::addColumn<int>("fermata");
    // The progress is told after each replacement and after each write of 183 records.
    QTest::newRow("after the first replacement") << 1;
    QTest::newRow("after both replacements") << 2;
    QTest::newRow("after the first write of new entries") << 3;
    // Worked out with 400 new rows: the writes of 183 end at 183, 366 and 400, so calls 3, 4 and 5
    // follow the writes, and call 5 follows the last of them.
    QTest::newRow("after the last write, before the disk has it") << 5;
}

void TestImportazione::annullataAMeta()
{
    QFETCH(int, fermata);
    QList<QStringList> righe = {{"\u00C0ncora", "nuova"}, {"vela", "nuova"}};
    for (int i = 0; i < 400; ++i)
        righe << QStringList{"nuova " + QString::number(i), "settore"};
    const Scambio::TTabella tabella = Tabella(righe);
    const QByteArray prima = Leggi(percorso);
    const TAnteprima anteprima = Prepara(tabella, ordineScheda, TDizionario(percorso));
    int chiamate = 0;
    QList<qint64> totali;
    TRapporto rapporto;
    const Esito esito = Applica(tabella, ordineScheda, anteprima, Doppioni::Sostituisci,
                                TDizionario(percorso), rapporto, [&](qint64, qint64 totale) {
                                    totali << totale;
                                    // Returns true until the fermata-th call, which returns false
                                    // and asks Applica to stop.
                                    return ++chiamate < fermata;
                                });
    QCOMPARE(esito, Esito::Annullata);
    // Every call reports the same total, 402: two replacements plus four hundred new entries.
    QCOMPARE(totali, QList<qint64>(fermata, 402));
    QCOMPARE(Leggi(percorso), prima);
    // A cancelled import must leave the file as it was, so nothing is left that would need the
    // dictionary reopened.
    QVERIFY(!rapporto.daRiaprire);
    QCOMPARE(Resti(percorso), QStringList());
    // Even replacements already reported before the stop are not counted, because none of them
    // stays in the file.
    QCOMPARE(rapporto.aggiunte + rapporto.sostituite, 0);
}

void TestImportazione::discoPieno_data()
{
    QTest::addColumn<qint64>("limite");
    // A limit far below one record's size, so the very first write to the journal fails.
    QTest::newRow("no room for the journal's first record") << qint64(1000);
    // The five entries plus two records' worth and a little more, so the failure comes partway
    // through the writes.
    QTest::newRow("room for part of the new entries")
        << qint64(dizionario.size() * DimensioneScheda + 2 * DimensioneScheda + 1000);
}

void TestImportazione::discoPieno()
{
    QFETCH(qint64, limite);
    QList<QStringList> righe = {{"\u00C0ncora", "nuova"}, {"vela", "nuova"}};
    for (int i = 0; i < 10; ++i)
        righe << QStringList{"nuova " + QString::number(i)};
    const Scambio::TTabella tabella = Tabella(righe);
    const QByteArray prima = Leggi(percorso);
    const TAnteprima anteprima = Prepara(tabella, ordineScheda, TDizionario(percorso));
    TRapporto rapporto;
    Esito esito;
    {
        // The limit lives only within these braces, so it covers just the Applica call and not the
        // reads and checks below.
        const TLimiteFile pieno{rlim_t(limite)};
        esito = Applica(tabella, ordineScheda, anteprima, Doppioni::Sostituisci,
                        TDizionario(percorso), rapporto);
    }
    QCOMPARE(esito, Esito::Errore);
    // Even when some records had been written before the failure, the file must end up with its
    // old bytes and no leftover beside it.
    QCOMPARE(Leggi(percorso), prima);
    QCOMPARE(Resti(percorso), QStringList());
}

void TestImportazione::bloccoDiUnAltro_data()
{
    QTest::addColumn<bool>("vivo");
    QTest::newRow("left by a process that ended") << false;
    QTest::newRow("held by a live process") << true;
}

void TestImportazione::bloccoDiUnAltro()
{
    QFETCH(bool, vivo);
    // In the live case this process takes the lock itself, so to the import the lock's holder is a
    // running process.
    QLockFile altro(percorso + ".lock");
    if (vivo) {
        QVERIFY(altro.tryLock(0));
    } else {
        // A lock file in QLockFile's own layout: process id, application name and host name. With
        // no process of that id on this host, QLockFile may treat it as stale and take it over.
        Scrivi(percorso + ".lock",
               "999999999\nglossora\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    const Scambio::TTabella tabella = Tabella({{"vela", "nuova"}, {"barca"}});
    const QByteArray prima = Leggi(percorso);
    const TAnteprima anteprima = Prepara(tabella, ordineScheda, TDizionario(percorso));
    QList<qint64> fatte;
    TRapporto rapporto;
    // While the lock is held, the import reports 0 records done at each call; the third call
    // returns false to give up.
    const Esito esito = Applica(tabella, ordineScheda, anteprima, Doppioni::Sostituisci,
                                TDizionario(percorso), rapporto, [&](qint64 quante, qint64) {
                                    fatte << quante;
                                    return !vivo || fatte.size() < 3;
                                });
    if (vivo) {
        // Waiting, nothing written yet; the user gives up.
        QCOMPARE(esito, Esito::Annullata);
        // Three calls, each with 0 done, show the import kept waiting for the lock and wrote
        // nothing before giving up.
        QCOMPARE(fatte, QList<qint64>(3, 0));
        QCOMPARE(Leggi(percorso), prima);
        QCOMPARE(Resti(percorso), QStringList());
    } else {
        QCOMPARE(esito, Esito::Riuscita);
        // With the stale lock taken over, "vela" replaces its entry and "barca" is added, giving
        // one record more; the lock file is gone once the import ends.
        QCOMPARE(Schede(percorso).size(), dizionario.size() + 1);
        QVERIFY(!QFile::exists(percorso + ".lock"));
    }
}

// A dictionary nobody may write is refused before anything is written.
void TestImportazione::dizionarioSolaLettura()
{
    const QByteArray prima = Leggi(percorso);
    // Read-only for everyone, so even the owner cannot open the file for writing.
    QVERIFY(QFile::setPermissions(percorso, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    const Scambio::TTabella tabella = Tabella({{"vela", "nuova"}, {"barca"}});
    const TAnteprima anteprima = Prepara(tabella, ordineScheda, TDizionario(percorso));
    TRapporto rapporto;
    const Esito esito = Applica(tabella, ordineScheda, anteprima, Doppioni::Sostituisci,
                                TDizionario(percorso), rapporto);
    // Write permission is given back before the checks, because a failing QCOMPARE returns at once
    // and would leave the file read-only for the directory's removal.
    QFile::setPermissions(percorso, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(esito, Esito::Errore);
    // Refused before any write, so nothing needs reopening and the dictionary's bytes stay the
    // same.
    QVERIFY(!rapporto.daRiaprire);
    QCOMPARE(Resti(percorso), QStringList());
    QCOMPARE(Leggi(percorso), prima);
}

void TestImportazione::insiemeAUnAltroProcesso()
{
    // Another workstation saving entries meanwhile: the import's go in as one run, and
    // nothing of either is lost.
    const int altre = 100;
    const int importate = 3000;
    QList<QStringList> righe;
    for (int i = 0; i < importate; ++i)
        righe << QStringList{"importata " + QString::number(i)};
    const Scambio::TTabella tabella = Tabella(righe);
    const TAnteprima anteprima = Prepara(tabella, ordineScheda, TDizionario(percorso));
    QProcess processo;
    // A helper process appends the given number of entries named with the given prefix to the same
    // dictionary while this import runs.
    processo.start(ACCODA_EXE, {percorso, "altra ", QString::number(altre)});
    QVERIFY(processo.waitForStarted());
    // Waits for the helper's first output, or up to ten seconds, so the import starts while the
    // helper is still appending.
    processo.waitForReadyRead(10000);
    TRapporto rapporto;
    QCOMPARE(
        Applica(tabella, ordineScheda, anteprima, Doppioni::Salta, TDizionario(percorso), rapporto),
        Esito::Riuscita);
    QVERIFY(processo.waitForFinished(60000));
    QCOMPARE(processo.exitCode(), 0);

    QStringList parole;
    for (const QStringList &scheda : Schede(percorso))
        parole << scheda[0];
    QCOMPARE(parole.size(), dizionario.size() + altre + importate);
    // The imported rows must sit in one unbroken run in the table's order, wherever the helper's
    // entries fell around them.
    const qsizetype prima = parole.indexOf("importata 0");
    QVERIFY(prima >= 0);
    for (int i = 0; i < importate; ++i)
        QCOMPARE(parole[prima + i], "importata " + QString::number(i));
    for (int i = 0; i < altre; ++i)
        QVERIFY(parole.contains("altra " + QString::number(i)));
}

void TestImportazione::dueImportazioniDelloStessoFile_data()
{
    // The counts checked are the second import's alone, so Applica has to leave in the report only
    // its own results, not those of the first call made with the same report.
    QTest::addColumn<Doppioni>("doppioni");
    QTest::addColumn<qint64>("schedeInPiu");
    QTest::addColumn<QList<qint64>>("secondoConto"); // added, replaced, skipped
    QTest::newRow("skip") << Doppioni::Salta << qint64(3) << QList<qint64>{0, 0, 3};
    QTest::newRow("replace") << Doppioni::Sostituisci << qint64(3) << QList<qint64>{0, 3, 0};
    QTest::newRow("add") << Doppioni::Aggiungi << qint64(6) << QList<qint64>{3, 0, 0};
}

// Two workstations preview one file before either imports it: the second import finds the
// first one's entries under the lock it writes with, and treats them as duplicates.
void TestImportazione::dueImportazioniDelloStessoFile()
{
    QFETCH(Doppioni, doppioni);
    QFETCH(qint64, schedeInPiu);
    QFETCH(QList<qint64>, secondoConto);
    const qint64 prima = qint64(dizionario.size());
    const Scambio::TTabella tabella =
        Tabella({{"primo nuovo", "a"}, {"secondo nuovo", "b"}, {"terzo nuovo", "c"}});
    // Both previews are made before either import, so both see all three rows as new.
    const TAnteprima una = Prepara(tabella, ordineScheda, TDizionario(percorso));
    const TAnteprima altra = Prepara(tabella, ordineScheda, TDizionario(percorso));
    QCOMPARE(altra.nuove, 3);
    TRapporto rapporto;
    QCOMPARE(Applica(tabella, ordineScheda, una, doppioni, TDizionario(percorso), rapporto),
             Esito::Riuscita);
    QCOMPARE(rapporto.aggiunte, 3);
    // The second import applies a preview that is out of date: under the lock it finds the first
    // import's three entries and handles them by the policy, skipping, replacing or adding them
    // again.
    QCOMPARE(Applica(tabella, ordineScheda, altra, doppioni, TDizionario(percorso), rapporto),
             Esito::Riuscita);
    QCOMPARE((QList<qint64>{rapporto.aggiunte, rapporto.sostituite, rapporto.saltate}),
             secondoConto);
    QCOMPARE(qint64(Schede(percorso).size()), prima + schedeInPiu);
}

// The preview keeps whole only the rows a grid shows, and counts every one.
void TestImportazione::anteprimaLunga_data()
{
    // righe is the number of rows, lunghezza the length of each explanation, and tenute how many
    // rows the preview keeps whole.
    QTest::addColumn<int>("righe");
    QTest::addColumn<int>("lunghezza");
    // -1: as many as fill the room for their texts.
    QTest::addColumn<int>("tenute");
    QTest::newRow("fewer than a grid shows") << 30 << 10 << 30;
    QTest::newRow("more than a grid shows") << 2500 << 10 << int(righeMostrate);
    QTest::newRow("long explanations") << 1500 << 10000 << -1;
}

void TestImportazione::anteprimaLunga()
{
    QFETCH(int, righe);
    QFETCH(int, lunghezza);
    QFETCH(int, tenute);
    // One row in three is in the dictionary already, one in five has no headword.
    const auto parola = [](int r) {
        // r % 5 == 4 is tested first, so a row such as r = 9 has no headword even though 9 is a
        // multiple of 3.
        return r % 5 == 4   ? QString()
               : r % 3 == 0 ? QStringLiteral("vela")
                            : "nuova " + QString::number(r);
    };
    QList<QStringList> tabella;
    for (int r = 0; r < righe; ++r)
        tabella << QStringList{parola(r), "", "", "", QString(lunghezza, u's')};
    // Only row 7 gets a sixth cell, and the preview's column count must still be 6: it follows the
    // widest row, not the most common width.
    tabella[7] << "un'altra colonna";
    const TAnteprima anteprima = Prepara(Tabella(tabella), ordineScheda, TDizionario(percorso));
    QCOMPARE(anteprima.totale, qint64(righe));
    QCOMPARE(anteprima.colonne, 6);
    qint64 senzaParola = 0, doppioni = 0;
    for (int r = 0; r < righe; ++r) {
        senzaParola += r % 5 == 4;
        // Rows with no headword are not duplicates, matching the precedence of the lambda above.
        doppioni += r % 5 != 4 && r % 3 == 0;
    }
    QCOMPARE(anteprima.senzaParola, senzaParola);
    QCOMPARE(anteprima.doppioni, doppioni);
    QCOMPARE(anteprima.nuove, righe - senzaParola - doppioni);
    // With explanations of 10000 characters every row with a headword is cut to the explanation's
    // 5000-byte limit; rows with no headword are not counted as cut.
    QCOMPARE(anteprima.tagliate, lunghezza > 5000 ? righe - senzaParola : 0);

    // The rows kept are the first, with the texts the fields would take.
    const int tenuteOra = int(anteprima.righe.size());
    if (tenute >= 0) {
        QCOMPARE(tenuteOra, tenute);
    } else {
        QVERIFY(tenuteOra < righeMostrate);
        // A bound on a row's text length: the explanation plus up to 10 characters of headword, as
        // in "nuova 1499".
        const qsizetype riga = lunghezza + 10;
        // Together these two checks bound the point where the preview stops: the kept rows reach
        // the character budget, while all of them but the last stay under it, so the preview stops
        // at the first row that reaches the budget and keeps that row too.
        QVERIFY(tenuteOra * riga >= righeMostrateCaratteri);
        QVERIFY((tenuteOra - 1) * qsizetype(lunghezza) < righeMostrateCaratteri);
    }
    for (int r = 0; r < tenuteOra; ++r) {
        QCOMPARE(anteprima.righe[std::size_t(r)].testi[0], parola(r));
        // The kept text is the cell's full text, even when it is longer than the explanation field
        // can hold.
        QCOMPARE(anteprima.righe[std::size_t(r)].testi[4], QString(lunghezza, u's'));
    }
}

// A date the year field is given, as a spreadsheet's cell or as text, leaves its year there.
void TestImportazione::annoDaUnaData_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("anno");
    QTest::addColumn<bool>("tagliato");
    QTest::newRow("as the readers write a date") << "15/03/2021"
                                                 << "2021" << false;
    QTest::newRow("with a time") << "15/03/2021 18:30"
                                 << "2021" << false;
    QTest::newRow("ISO 8601") << "2021-03-15"
                              << "2021" << false;
    QTest::newRow("ISO 8601 with a time") << "2021-03-15T10:30:00"
                                          << "2021" << false;
    QTest::newRow("a year") << " 1850 "
                            << "1850" << false;
    // Text that is no date and no year is not parsed: it is cut to the field's four characters and
    // marked as cut.
    QTest::newRow("no date") << "circa 1900"
                             << "circ" << true;
    // A date followed by other text is not taken as a date; only its first four characters are
    // kept.
    QTest::newRow("a date with more after it") << "15/03/2021 e poi"
                                               << "15/0" << true;
}

void TestImportazione::annoDaUnaData()
{
    QFETCH(QString, testo);
    QFETCH(QString, anno);
    QFETCH(bool, tagliato);
    const Scambio::TTabella tabella = Tabella({{"barca", "", "", testo}});
    const TAnteprima anteprima = Prepara(tabella, ordineScheda, TDizionario(percorso));
    QCOMPARE(bool(anteprima.righe.front().stati & Tagliata), tagliato);
    // When the year is cut, the preview's text is not checked, only the year written to the record
    // below.
    if (!tagliato)
        QCOMPARE(anteprima.righe.front().testi[3], anno);
    TRapporto rapporto;
    QCOMPARE(
        Applica(tabella, ordineScheda, anteprima, Doppioni::Salta, TDizionario(percorso), rapporto),
        Esito::Riuscita);
    // The new entry is the last record, and its year field holds the four characters either way.
    QCOMPARE(Schede(percorso).last()[3], anno);
}

// The rows are read again for the import: a file changed since its preview writes nothing,
// and the message says why.
void TestImportazione::fileCambiato()
{
    const QString file = cartella->filePath("righe.csv");
    Scrivi(file, "Parola,Settore\nbarca,nautica\n");
    // The source holds the file's path rather than a copy of its rows, so Applica reads the file
    // again and can notice that it has changed.
    Lettura::TFonteFile fonte(file);
    QVERIFY(fonte.Apri().Riuscita());
    const TMappa mappa = IndovinaMappa(fonte.intestazioni);
    const TAnteprima anteprima = Prepara(fonte, mappa, TDizionario(percorso));
    QCOMPARE(anteprima.nuove, qint64(1));
    const QByteArray prima = Leggi(percorso);
    // A row is added after the preview; the import must then refuse to write at all, instead of
    // importing the rows it did not preview.
    Scrivi(file, "Parola,Settore\nbarca,nautica\nremo,nautica\n");
    TRapporto rapporto;
    const TEsitoImportazione esito =
        Applica(fonte, mappa, anteprima, Doppioni::Aggiungi, TDizionario(percorso), rapporto);
    QCOMPARE(esito.codice, Esito::Errore);
    QCOMPARE(Leggi(percorso), prima);
    QCOMPARE(Resti(percorso), QStringList());
    QCOMPARE(rapporto.aggiunte, 0);
    QCOMPARE(Messaggio(esito, rapporto, TDizionario(percorso), true),
             "Attenzione: l'importazione non \u00E8 riuscita e il dizionario \u00E8 rimasto "
             "com'era.\r\n\r\nIl file \u00E8 cambiato da quando \u00E8 stato letto: "
             "leggerlo di nuovo prima di importarlo.");
}

// The test main and the moc include sit in the middle of the file; the member functions defined
// below are declared in the class, so they are still compiled and run.
QTEST_APPLESS_MAIN(TestImportazione)
#include "tst_importazione.moc"

void TestImportazione::colonneLingua_data()
{
    // The header row under test, from which the language columns are guessed.
    QTest::addColumn<QStringList>("intestazioni");
    // Per language: its code, then its terms' column and each detail's.
    QTest::addColumn<QList<QStringList>>("lingue");
    // The languages come out in the order of their terms' columns. A language is recognised from a
    // code ("en"), an Italian name ("tedesco"), an English name ("Spanish"), or a header of the
    // program's own form with the code in brackets, where "pt_br" is read as "pt-BR". A detail
    // header such as "Stato (en)" attaches to the language with that code.
    QTest::newRow("codes, names and the program's own headers")
        << QStringList{"Parola",     "en",        "Equivalente (fr)", "tedesco",
                       "Stato (en)", "Nota (fr)", "Spanish",          "Termine [pt_br]"}
        << QList<QStringList>{{"en", "1", "4", "-1", "-1", "-1"},
                              {"fr", "2", "-1", "-1", "-1", "5"},
                              {"de", "3", "-1", "-1", "-1", "-1"},
                              {"es", "6", "-1", "-1", "-1", "-1"},
                              {"pt-BR", "7", "-1", "-1", "-1", "-1"}};
    // Two language codes do not make the header recognised when no field is named, so the row is
    // an entry and yields no languages.
    QTest::newRow("no field named: the row is an entry, its cells no languages")
        << QStringList{"casa", "en", "fr"} << QList<QStringList>{};
    // "Genere (de)" has no German terms column to attach to, and "Definition (en)" names a field
    // rather than a language's terms, so neither adds a language.
    QTest::newRow("fields, identifiers, other texts and details of no terms are none")
        << QStringList{"ID",          "Term", "Note",  "Stato",
                       "Genere (de)", "Anno", "Fonte", "Definition (en)"}
        << QList<QStringList>{};
}

void TestImportazione::colonneLingua()
{
    QFETCH(QStringList, intestazioni);
    QFETCH(QList<QStringList>, lingue);
    const TMappa mappa = IndovinaMappa(intestazioni);
    QList<QStringList> trovate;
    // Each language becomes its code, its terms' column and then its detail columns in the map's
    // order, with status first and note last as in TEquivalente.
    for (const TColonneLingua &colonne : mappa.lingue) {
        QStringList colonna{colonne.lingua, QString::number(colonne.termini)};
        for (const int d : colonne.dettagli)
            colonna << QString::number(d);
        trovate << colonna;
    }
    QCOMPARE(trovate, lingue);
}

void TestImportazione::tbxMultilingue_data()
{
    QTest::addColumn<QByteArray>("tbx");
    QTest::addColumn<QString>("parola");
    QTest::addColumn<Equivalenti>("equivalenti");
    // What the preview must say it could not hold.
    QTest::addColumn<QStringList>("avvisi");

    // The Italian term becomes the headword, so its gender has nowhere to go and is reported once,
    // while the French term keeps its own gender. Statuses map as follows: preferred gives
    // Preferito, admitted gives Ammesso, and deprecated gives Sconsigliato.
    QTest::newRow("TBX-Basic v2, tig, several terms per language")
        << QByteArray(R"(<martif type="TBX-Basic" xml:lang="en"><text><body><termEntry>)"
                      R"(<langSet xml:lang="en"><tig><term>blood pressure</term>)"
                      R"(<termNote type="partOfSpeech">noun</termNote>)"
                      R"(<termNote type="administrativeStatus">preferredTerm-admn-sts</termNote>)"
                      R"(</tig><tig><term>BP</term><termNote type="administrativeStatus">)"
                      R"(admittedTerm-admn-sts</termNote><note>abbreviation</note></tig></langSet>)"
                      R"(<langSet xml:lang="it"><tig><term>pressione sanguigna</term>)"
                      R"(<termNote type="grammaticalGender">feminine</termNote></tig></langSet>)"
                      R"(<langSet xml:lang="fr"><tig><term>tension art&#233;rielle</term>)"
                      R"(<termNote type="grammaticalGender">feminine</termNote>)"
                      R"(<termNote type="administrativeStatus">deprecatedTerm-admn-sts</termNote>)"
                      R"(</tig></langSet></termEntry></body></text></martif>)")
        << "pressione sanguigna"
        << Equivalenti{Eq("en", "blood pressure", StatoTermine::Preferito, "noun"),
                       Eq("en", "BP", StatoTermine::Ammesso, {}, {}, "abbreviation"),
                       Eq("fr", "tension art\u00E9rielle", StatoTermine::Sconsigliato, {},
                          "feminine")}
        << QStringList{"termNote \u00ABgrammaticalGender\u00BB (1)"};
    // Terms nested in ntig and termGrp are read as well, a note beside termGrp still belongs to
    // its term, and a superseded status also gives Sconsigliato.
    QTest::newRow("TBX v2, ntig")
        << QByteArray(R"(<martif type="TBX"><text><body><termEntry>)"
                      R"(<langSet xml:lang="it"><ntig><termGrp><term>sutura</term></termGrp>)"
                      R"(</ntig></langSet><langSet xml:lang="de"><ntig><termGrp><term>Naht</term>)"
                      R"(<termNote type="grammaticalGender">feminine</termNote>)"
                      R"(<termNote type="partOfSpeech">noun</termNote></termGrp></ntig>)"
                      R"(<ntig><termGrp><term>Sutur</term><termNote type="administrativeStatus">)"
                      R"(supersededTerm-admn-sts</termNote></termGrp><note>veraltet</note></ntig>)"
                      R"(</langSet></termEntry></body></text></martif>)")
        << "sutura"
        << Equivalenti{Eq("de", "Naht", StatoTermine::NonIndicato, "noun", "feminine"),
                       Eq("de", "Sutur", StatoTermine::Sconsigliato, {}, {}, "veraltet")}
        << QStringList{};
    // In a TBX v3 file, the first Italian term is the headword and the second Italian term is kept
    // as an Italian equivalent.
    QTest::newRow("TBX v3, DCA")
        << QByteArray(R"(<?xml version="1.0" encoding="UTF-8"?>)"
                      R"(<tbx type="TBX-Core" style="dca" xml:lang="en" )"
                      R"(xmlns="urn:iso:std:iso:30042:ed-2"><text><body><conceptEntry id="c5">)"
                      R"(<langSec xml:lang="en"><termSec><term>memory</term>)"
                      R"(<termNote type="partOfSpeech">noun</termNote>)"
                      R"(<termNote type="administrativeStatus">preferredTerm-admn-sts</termNote>)"
                      R"(</termSec><termSec><term>storage</term><note>broader</note></termSec>)"
                      R"(</langSec><langSec xml:lang="it"><termSec><term>memoria</term></termSec>)"
                      R"(<termSec><term>archivio</term><termNote type="administrativeStatus">)"
                      R"(admittedTerm-admn-sts</termNote></termSec></langSec></conceptEntry>)"
                      R"(</body></text></tbx>)")
        << "memoria"
        << Equivalenti{Eq("en", "memory", StatoTermine::Preferito, "noun"),
                       Eq("en", "storage", StatoTermine::NonIndicato, {}, {}, "broader"),
                       Eq("it", "archivio", StatoTermine::Ammesso)}
        << QStringList{};
    // "tlh" is kept although unknown, and "gsw-ch" is stored as "gsw-CH". The langSet with no
    // language code and the one whose code is not usable are dropped, and their three terms are
    // reported together. Of the two definitions, only one is reported as having no place.
    QTest::newRow("languages unknown, unusable or missing; data with no place")
        << QByteArray(R"(<martif type="TBX"><text><body><termEntry>)"
                      R"(<langSet xml:lang="it"><descrip type="definition">Aria che si muove.)"
                      R"(</descrip><tig><term>vento</term></tig></langSet>)"
                      R"(<langSet xml:lang="tlh"><tig><term>SuS</term></tig></langSet>)"
                      R"(<langSet xml:lang="gsw-ch"><tig><term>Wind</term></tig></langSet>)"
                      R"(<langSet><tig><term>senza lingua</term></tig></langSet>)"
                      R"(<langSet xml:lang="x-lingua-inventata"><tig><term>vvv</term></tig>)"
                      R"(<tig><term>www</term></tig></langSet>)"
                      R"(<langSet xml:lang="en"><descrip type="source">Oxford</descrip>)"
                      R"(<descrip type="definition">Moving air.</descrip><tig><term>wind</term>)"
                      R"(</tig></langSet></termEntry></body></text></martif>)")
        << "vento" << Equivalenti{Eq("en", "wind"), Eq("gsw-CH", "Wind"), Eq("tlh", "SuS")}
        << QStringList{"2 sezioni di lingua (langSet) senza un codice di lingua utilizzabile: i "
                       "loro 3 termini",
                       "descrip \u00ABsource\u00BB (1)", "descrip \u00ABdefinition\u00BB (1)"};
    // The langSet with no code takes its language, Italian, from the root element, so "gatto" is
    // the headword. The program's own x-statoTermine wins over the administrative status on the
    // same term, "forbidden" is read as Proibito, and the unknown "banana" leaves the status
    // unstated and is reported.
    QTest::newRow("statuses: the program's exact one, other tools' words, an unknown one")
        << QByteArray(R"(<martif type="TBX" xml:lang="it"><text><body><termEntry><langSet>)"
                      R"(<tig><term>gatto</term></tig></langSet><langSet xml:lang="en">)"
                      R"(<tig><term>cat</term><termNote type="x-statoTermine">proibito</termNote>)"
                      R"(<termNote type="administrativeStatus">deprecatedTerm-admn-sts</termNote>)"
                      R"(</tig><tig><term>kitty</term><termNote type="administrativeStatus">)"
                      R"(forbidden</termNote></tig><tig><term>puss</term>)"
                      R"(<termNote type="administrativeStatus">banana</termNote></tig>)"
                      R"(</langSet></termEntry></body></text></martif>)")
        << "gatto"
        << Equivalenti{Eq("en", "cat", StatoTermine::Proibito),
                       Eq("en", "kitty", StatoTermine::Proibito), Eq("en", "puss")}
        << QStringList{"\u00ABbanana\u00BB"};
}

// A TBX file of another tool, imported into an empty dictionary: its headword, every term of
// every language it can keep, and what it could not, said in the preview.
void TestImportazione::tbxMultilingue()
{
    QFETCH(QByteArray, tbx);
    QFETCH(QString, parola);
    QFETCH(Equivalenti, equivalenti);
    QFETCH(QStringList, avvisi);
    const QString file = cartella->filePath("altro.tbx");
    Scrivi(file, tbx);
    Lettura::TFonteFile fonte(file);
    const Scambio::TEsitoLettura aperta = fonte.Apri();
    QVERIFY2(aperta.Riuscita(), qPrintable(aperta.errore));
    const TMappa mappa = IndovinaMappa(fonte.intestazioni);
    // An empty dictionary, so the single entry is new and is stored at index 0.
    const QString vuoto = cartella->filePath("Vuoto.diz");
    ScriviSchede(vuoto, {});
    const TAnteprima anteprima = Prepara(fonte, mappa, TDizionario(vuoto));
    QCOMPARE(anteprima.nuove, qint64(1));
    QCOMPARE(anteprima.equivalenti, qint64(equivalenti.size()));
    const QString detto = anteprima.avvisi.join(u'\n');
    // Each expected warning must appear in the joined text; when none is expected, no warning may
    // be given at all.
    for (const QString &avviso : avvisi)
        QVERIFY2(detto.contains(avviso), qPrintable(detto));
    if (avvisi.isEmpty())
        QVERIFY2(detto.isEmpty(), qPrintable(detto));
    TRapporto rapporto;
    QCOMPARE(Applica(fonte, mappa, anteprima, Doppioni::Salta, TDizionario(vuoto), rapporto),
             Esito::Riuscita);
    QCOMPARE(rapporto.equivalenti, qint64(equivalenti.size()));
    QCOMPARE(Schede(vuoto).value(0).value(0), parola);
    QCOMPARE(CorredoDellaScheda(vuoto, 0), equivalenti);
}

void TestImportazione::sostituisceLeLingueDellaRiga_data()
{
    QTest::addColumn<Doppioni>("doppioni");
    QTest::addColumn<Equivalenti>("attesi");
    // The extras entry 0 holds before the import: an English term marked preferred and a French
    // one.
    const Equivalenti presenti = {Eq("en", "anchor", StatoTermine::Preferito), Eq("fr", "ancre")};
    QTest::newRow("skip: the entry keeps its own") << Doppioni::Salta << presenti;
    // The row's English terms replace all of the entry's English ones, so "anchor" comes back
    // without its Preferito status; German is added and French, which the row does not hold,
    // stays.
    QTest::newRow("replace: the row's languages replace the entry's, the others stay")
        << Doppioni::Sostituisci
        << Equivalenti{Eq("de", "Anker"), Eq("en", "kedge"), Eq("en", "anchor"), Eq("fr", "ancre")};
}

void TestImportazione::sostituisceLeLingueDellaRiga()
{
    QFETCH(Doppioni, doppioni);
    QFETCH(Equivalenti, attesi);
    {
        const auto deposito = TDizionario(percorso).Apri(TDeposito::Uso::Modifica);
        const TScheda scheda = SchedaDiTesti(dizionario[0]);
        // The extras are prepared before the record is written, so that writing the record stores
        // the extras with it.
        deposito->Corredi().Prepara(
            0, scheda, {{}, {Eq("en", "anchor", StatoTermine::Preferito), Eq("fr", "ancre")}});
        deposito->Posiziona(0);
        deposito->Scrivi(scheda);
        deposito->Chiudi();
    }
    // "kedge; anchor" is split at the semicolon into two English terms, which with "Anker" gives
    // the three equivalents the preview counts.
    const Scambio::TTabella tabella{{"Parola", "Equivalente (en)", "de"},
                                    {{"ancora", "kedge; anchor", "Anker"}}};
    const TMappa mappa = IndovinaMappa(tabella.intestazioni);
    const TAnteprima anteprima = Prepara(tabella, mappa, TDizionario(percorso));
    QCOMPARE(anteprima.equivalenti, qint64(3));
    TRapporto rapporto;
    QCOMPARE(Applica(tabella, mappa, anteprima, doppioni, TDizionario(percorso), rapporto),
             Esito::Riuscita);
    QCOMPARE(CorredoDellaScheda(percorso, 0), attesi);
    // The other entries have none.
    QCOMPARE(CorredoDellaScheda(percorso, 1), Equivalenti{});
}

// A store that keeps no extras takes the rows and says, in the preview, that their
// equivalents stay out.
void TestImportazione::dizionarioSenzaCorredi()
{
    // The file's store, less its extras.
    class TSenzaCorredi : public TInoltro
    {
    public:
        using TInoltro::TInoltro;
        // Answers with a store that keeps no extras, so the import finds nowhere to put
        // equivalents.
        TCorredi &Corredi() override { return nessuno; }
        qint64 AccodaConCorredo(const TScheda &scheda, const TCorredo &corredo,
                                const TAvanzamento &attesa) override
        {
            // Calls TDeposito's own version instead of the wrapped store's.
            return TDeposito::AccodaConCorredo(scheda, corredo, attesa);
        }

    private:
        TCorrediAssenti nessuno;
    };
    TSenzaCorredi deposito(TDizionario(percorso).Apri(TDeposito::Uso::Modifica));
    const Scambio::TTabella tabella{{"Parola", "en"}, {{"gatto", "cat; puss"}}};
    const TMappa mappa = IndovinaMappa(tabella.intestazioni);
    const TAnteprima anteprima = Prepara(tabella, mappa, deposito);
    // The warning counts the file's equivalents: "cat; puss" gives 2.
    QCOMPARE(anteprima.avvisi,
             QStringList{"Attenzione: questo dizionario non conserva gli equivalenti in altre "
                         "lingue: i 2 del file non saranno importati."});
    TRapporto rapporto;
    QCOMPARE(Applica(tabella, mappa, anteprima, Doppioni::Salta, deposito, rapporto),
             Esito::Riuscita);
    // The row itself is still added, with none of its equivalents.
    QCOMPARE(rapporto.aggiunte, qint64(1));
    QCOMPARE(rapporto.equivalenti, qint64(0));
    // Closed before the file is read again through a separate archive, so that the new record is
    // in the file when it is read.
    deposito.Chiudi();
    QCOMPARE(Schede(percorso).last().value(0), QStringLiteral("gatto"));
}
