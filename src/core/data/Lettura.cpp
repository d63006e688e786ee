/*
 * Reads a table to import from CSV, an HTML table, XLSX or TBX, and returns a TEsito holding
 * either a Scambio::TTabella or a message. The format is judged from the file's first bytes, then
 * from its extension. The CSV, HTML and XLSX readers hand each row to a TRaccolta, which drops
 * empty rows, makes the first row with text the header and enforces the bounds on cell length and
 * cell count. TBX builds its own table, with one column per field found. Each reader checks size
 * and emptiness itself, and Leggi loads the file in pieces with progress and cancellation before
 * dispatching.
 */
#include "core/data/Lettura.h"

#include "core/common/Cp1252.h"
#include "core/common/Formati.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string_view>

namespace Lettura {

// The same text TRaccolta::Esito gives when no row has text.
QString SenzaRighe()
{
    return QStringLiteral("Attenzione: il file non contiene righe da importare.");
}
namespace {

// Excel's own bound: a wider row is no spreadsheet, only a way to fill the memory.
constexpr qsizetype massimeColonne = 16384;
// An empty cell costs more than the byte that makes it: the bound keeps a file of separators
// from taking gigabytes.
constexpr qsizetype massimeCelle = qsizetype(1) << 24;
// The parts of an XLSX unpacked, each: a sheet of 100,000 rows is a few tens of megabytes.
constexpr qint64 massimaParte = qint64(256) << 20;
// Beyond this ratio a large part is a bomb, not a spreadsheet.
constexpr qint64 massimoRapporto = 200;
// Parts up to 1 MiB skip the ratio test. Above it the compressed size must be at least a 200th: a
// 2 MiB part needs 10,486 compressed bytes.
constexpr qint64 parteSenzaRapporto = qint64(1) << 20;

// The bound is shown in megabytes, shifted right by 20 bits, rounded down.
QString TroppoGrande()
{
    return QStringLiteral("Attenzione: il file supera i %1 MB che si possono importare.")
        .arg(massimoFile >> 20);
}

QString Vuoto()
{
    return QStringLiteral("Attenzione: il file è vuoto.");
}

QString XlsxIlleggibile(const QString &perche)
{
    return QStringLiteral("Attenzione: il file non è un foglio XLSX leggibile (%1).").arg(perche);
}

// Gathers the rows of every reader: the first row with text is the header, empty rows are
// dropped, and the bounds on cells are checked in one place.
class TRaccolta
{
public:
    // False, with the message in errore, when the row breaks a bound.
    bool Aggiungi(QStringList &&riga, qint64 numero)
    {
        // The length test runs on every cell, even in a row that turns out empty. A row of only
        // empty cells, or of none, is accepted and dropped without counting its cells.
        bool vuota = true;
        for (const QString &cella : riga) {
            if (cella.size() > massimaCella) {
                errore = CellaLunga(numero);
                return false;
            }
            vuota = vuota && cella.isEmpty();
        }
        if (vuota)
            return true;
        // Cells count by the row's width, empty ones included: "a,,,," counts five.
        celle += riga.size();
        if (celle > massimeCelle) {
            errore = QStringLiteral("Attenzione: il file ha più di %1 celle, troppe da importare.")
                         .arg(Formati::Numero(massimeCelle));
            return false;
        }
        // The first row that survives becomes the header; the later ones are data rows, in file
        // order.
        if (!intestata) {
            tabella.intestazioni = std::move(riga);
            intestata = true;
        } else {
            tabella.righe.push_back(std::move(riga));
        }
        return true;
    }

    static QString CellaLunga(qint64 numero)
    {
        return QStringLiteral("Attenzione: alla riga %1 una cella supera i %2 caratteri.")
            .arg(Formati::Numero(numero), Formati::Numero(massimaCella));
    }

    static QString TroppeColonne(qint64 numero)
    {
        return QStringLiteral("Attenzione: la riga %1 ha più di %2 colonne.")
            .arg(Formati::Numero(numero), Formati::Numero(massimeColonne));
    }

    // A bound error wins over all else. On success the table is moved out, so only the first call
    // returns it.
    TEsito Esito()
    {
        TEsito esito;
        if (!errore.isEmpty())
            esito.errore = errore;
        // A single row may be an entry, not a header: the import decides (Importazione::Righe).
        else if (tabella.righe.empty() && tabella.intestazioni.isEmpty())
            esito.errore = SenzaRighe();
        else
            esito.tabella = std::move(tabella);
        return esito;
    }

    // Set by Aggiungi when a bound is broken; LeggiXls reads it to tell the collector's error from
    // its own width error.
    QString errore;

private:
    Scambio::TTabella tabella;
    // Cells of the rows kept so far, tested against massimeCelle.
    qsizetype celle = 0;
    // Whether the header has been taken.
    bool intestata = false;
};

TEsito Errore(const QString &messaggio)
{
    TEsito esito;
    esito.errore = messaggio;
    return esito;
}

// substr clamps to the text's size, so a shorter text simply compares unequal.
bool IniziaCon(std::string_view testo, std::string_view inizio)
{
    return testo.substr(0, inizio.size()) == inizio;
}

// ASCII letters only; bytes above 127 pass unchanged.
char Minuscolo(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}

// Only testo is lowered: inizio must already be lower-case.
bool IniziaConMinuscolo(std::string_view testo, std::string_view inizio)
{
    if (testo.size() < inizio.size())
        return false;
    for (std::size_t i = 0; i < inizio.size(); ++i) {
        if (Minuscolo(testo[i]) != inizio[i])
            return false;
    }
    return true;
}

// Tries every offset in turn; callers keep the cost bounded by searching only the file's first few
// kilobytes.
std::size_t TrovaMinuscolo(std::string_view testo, std::string_view cercato, std::size_t da = 0)
{
    for (std::size_t i = da; i + cercato.size() <= testo.size(); ++i) {
        if (IniziaConMinuscolo(testo.substr(i), cercato))
            return i;
    }
    return std::string_view::npos;
}

// A view over the array's bytes, valid while dati lives unchanged.
std::string_view Vista(const QByteArray &dati)
{
    return std::string_view(dati.constData(), std::size_t(dati.size()));
}

bool Spazio(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// ---- CSV ------------------------------------------------------------------------------------

// The separator most rows agree on, among the first few records outside quotes.
char16_t Separatore(QStringView testo)
{
    // Comma, semicolon and tab, in that order; the order breaks ties below.
    constexpr char16_t candidati[] = {u',', u';', u'\t'};
    constexpr int righeCampione = 20;
    // conti[row][k]: how many times candidate k appears outside quotes in that sampled row.
    std::array<std::array<qsizetype, 3>, righeCampione> conti{};
    int righe = 0;
    bool virgolette = false;
    const char16_t *c = reinterpret_cast<const char16_t *>(testo.utf16());
    // At most the first 65,536 UTF-16 units are sampled.
    const char16_t *const fine = c + std::min<qsizetype>(testo.size(), 1 << 16);
    bool contenuto = false;
    // Every quote toggles quoting, so a doubled quote inside a field leaves the state unchanged,
    // and line breaks inside quotes do not end a row.
    for (; c != fine && righe < righeCampione; ++c) {
        const char16_t u = *c;
        if (u == u'"') {
            virgolette = !virgolette;
        } else if (!virgolette && (u == u'\n' || u == u'\r')) {
            righe += contenuto;
            contenuto = false;
            continue;
        } else if (!virgolette) {
            for (int k = 0; k < 3; ++k)
                conti[righe][k] += u == candidati[k];
        }
        contenuto = true;
    }
    // A last line without a line break counts too, unless twenty rows are already sampled.
    if (contenuto && righe < righeCampione)
        ++righe;
    // With no content at all, such as a text of line breaks only, the comma is used.
    if (righe == 0)
        return u',';
    // Consistent: the same number of times on every row sampled, at least once.
    int scelto = -1;
    // A candidate qualifies when it appears at least once on the first row and the same number of
    // times on every other sampled row. Among qualifiers the one more frequent on the first row
    // wins. Example: rows "a;b,c" and "d;e" count semicolons 1 and 1 and commas 1 and 0, so the
    // semicolon is chosen.
    for (int k = 0; k < 3; ++k) {
        bool costante = conti[0][k] > 0;
        for (int r = 1; r < righe && costante; ++r)
            costante = conti[r][k] == conti[0][k];
        if (costante && (scelto < 0 || conti[0][k] > conti[0][scelto]))
            scelto = k;
    }
    if (scelto >= 0)
        return candidati[scelto];
    // Otherwise the one the first row holds most, a comma when it holds none.
    scelto = 0;
    // Ties go to the earlier candidate, so with none present the comma stays.
    for (int k = 1; k < 3; ++k) {
        if (conti[0][k] > conti[0][scelto])
            scelto = k;
    }
    return candidati[scelto];
}

// The file's text: UTF-16 when it says so with a BOM, UTF-8 when it is valid UTF-8,
// Windows-1252 otherwise. False for a file that is no text at all.
bool TestoCsv(const QByteArray &dati, QString &testo)
{
    const std::string_view byte = Vista(dati);
    // The UTF-16 BOMs are tested before the zero-byte test, since UTF-16 text of Latin letters is
    // full of zero bytes.
    if (IniziaCon(byte, "\xFF\xFE") || IniziaCon(byte, "\xFE\xFF")) {
        QStringDecoder decodifica(IniziaCon(byte, "\xFF\xFE") ? QStringDecoder::Utf16LE
                                                              : QStringDecoder::Utf16BE);
        // The two BOM bytes are dropped before decoding.
        testo = decodifica.decode(QByteArrayView(dati).sliced(2));
        // Half a surrogate pair is no character: written out again it would change.
        for (qsizetype i = 0; i < testo.size(); ++i) {
            // A high surrogate followed by a low one is kept and skipped as a pair; any other
            // surrogate unit becomes U+FFFD.
            if (testo[i].isHighSurrogate() && i + 1 < testo.size() && testo[i + 1].isLowSurrogate())
                ++i;
            else if (testo[i].isSurrogate())
                testo[i] = QChar(QChar::ReplacementCharacter);
        }
        // A decoding error or a U+0000 in the text makes the file no text.
        return !decodifica.hasError() && !testo.contains(QChar(0));
    }
    // Outside UTF-16, a single zero byte means binary data.
    if (dati.contains('\0'))
        return false;
    // A leading UTF-8 BOM is dropped; the decoder is stateless, for this one buffer.
    const QByteArrayView corpo =
        IniziaCon(byte, "\xEF\xBB\xBF") ? QByteArrayView(dati).sliced(3) : QByteArrayView(dati);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    testo = utf8.decode(corpo);
    // Invalid UTF-8 anywhere makes the whole file Windows-1252, not just the bad part.
    if (utf8.hasError())
        testo = Cp1252::Decodifica(corpo.data(), corpo.size());
    return true;
}

} // namespace

TEsito LeggiCsv(const QByteArray &dati)
{
    // Each public reader checks size and emptiness itself, so bytes handed to it directly are
    // bounded as well.
    if (dati.size() > massimoFile)
        return Errore(TroppoGrande());
    if (dati.isEmpty())
        return Errore(Vuoto());
    QString testo;
    if (!TestoCsv(dati, testo))
        return Errore(QStringLiteral("Attenzione: il file non sembra un testo CSV (contiene byte "
                                     "nulli, come un file binario)."));
    // One separator for the whole file, chosen from a sample of its start.
    const char16_t separatore = Separatore(testo);
    TRaccolta raccolta;
    const char16_t *c = reinterpret_cast<const char16_t *>(testo.utf16());
    const char16_t *const fine = c + testo.size();
    // linea counts physical lines, including those inside quoted fields; lineaRiga is the line
    // where the current record began, which the messages report.
    qint64 linea = 1;
    QStringList riga;
    qint64 lineaRiga = 1;
    QString campo;
    while (c != fine) {
        // One field, from c to its separator or line end.
        if (*c == u'"') {
            ++c;
            const char16_t *inizio = c;
            campo.clear();
            bool fatto = false;
            while (!fatto) {
                const char16_t *p = inizio;
                while (p != fine && *p != u'"' && *p != u'\r' && *p != u'\n')
                    ++p;
                campo.append(QStringView(inizio, p));
                if (p == fine) {
                    c = p;
                    fatto = true;
                } else if (*p == u'"') {
                    // A doubled quote adds one quote and scanning resumes after both.
                    if (p + 1 != fine && p[1] == u'"') {
                        campo.append(u'"');
                        inizio = p + 2;
                    } else {
                        c = p + 1;
                        fatto = true;
                    }
                } else {
                    // CRLF counts as one line and becomes one LF in the field.
                    campo.append(u'\n');
                    ++linea;
                    inizio = (*p == u'\r' && p + 1 != fine && p[1] == u'\n') ? p + 2 : p + 1;
                }
                // Tested inside the loop, so one huge quoted field stops early instead of filling
                // memory first.
                if (campo.size() > massimaCella)
                    return Errore(TRaccolta::CellaLunga(lineaRiga));
            }
            // Text after the closing quote belongs to the field, as spreadsheets read it.
            const char16_t *p = c;
            while (p != fine && *p != separatore && *p != u'\r' && *p != u'\n')
                ++p;
            // Example: "ab"cd followed by a separator gives the field abcd.
            campo.append(QStringView(c, p));
            c = p;
            riga.append(campo);
        } else {
            // An unquoted field is taken as written, blanks and stray quotes included.
            const char16_t *p = c;
            while (p != fine && *p != separatore && *p != u'\r' && *p != u'\n')
                ++p;
            riga.append(QString(reinterpret_cast<const QChar *>(c), p - c));
            c = p;
        }
        // Width is tested after each field, so a row never holds more than massimeColonne + 1
        // fields.
        if (riga.size() > massimeColonne)
            return Errore(TRaccolta::TroppeColonne(lineaRiga));
        // After a separator the next field starts at once: a record ends only at a line break or
        // at the end of the text.
        if (c != fine && *c == separatore) {
            ++c;
            // A separator at the very end still opens a last, empty field.
            if (c == fine)
                riga.append(QString());
            continue;
        }
        // Consumes the line break: CRLF as one unit, a lone CR or LF as one.
        if (c != fine)
            c += (*c == u'\r' && c + 1 != fine && c[1] == u'\n') ? 2 : 1;
        const qsizetype larghezza = riga.size();
        // An empty line reaches here as a row of one empty field, which Aggiungi drops.
        if (!raccolta.Aggiungi(std::move(riga), lineaRiga))
            return raccolta.Esito();
        // Rows are mostly as wide as the one before.
        riga = QStringList();
        riga.reserve(larghezza);
        // The next record starts on the line after the last one this record used, lines inside
        // quoted fields included.
        lineaRiga = ++linea;
    }
    // A last record with no final line break still goes in; after a final break riga is empty
    // here.
    if (!riga.isEmpty() && !raccolta.Aggiungi(std::move(riga), lineaRiga))
        return raccolta.Esito();
    return raccolta.Esito();
}

// ---- HTML table (the program's export, Excel's HTML) ----------------------------------------

namespace {

// The character a named or numeric entity stands for; empty when it is none of those known.
QString Entita(QStringView nome)
{
    // Numeric references, "#233" in decimal or "#xE9" in hex; an unreadable number gives empty, so
    // the caller keeps the '&' as text.
    if (nome.startsWith(u'#')) {
        bool letto = false;
        const uint codice = nome.size() > 1 && (nome[1] == u'x' || nome[1] == u'X')
                                ? nome.sliced(2).toUInt(&letto, 16)
                                : nome.sliced(1).toUInt(&letto, 10);
        if (!letto)
            return QString();
        // Zero, values past the Unicode range and surrogate code points read as U+FFFD rather than
        // vanishing.
        if (codice == 0 || codice > 0x10FFFF || (codice >= 0xD800 && codice <= 0xDFFF))
            return QString(QChar(QChar::ReplacementCharacter));
        const char32_t carattere = codice;
        return QString::fromUcs4(&carattere, 1);
    }
    // Only these six names are known, in any letter case; any other name leaves the text as
    // written.
    static constexpr std::pair<std::u16string_view, char16_t> nomi[] = {
        {u"amp", u'&'},  {u"lt", u'<'},    {u"gt", u'>'},
        {u"quot", u'"'}, {u"apos", u'\''}, {u"nbsp", u' '},
    };
    for (const auto &[n, carattere] : nomi) {
        if (nome.compare(QStringView(n.data(), qsizetype(n.size())), Qt::CaseInsensitive) == 0)
            return QString(QChar(carattere));
    }
    return QString();
}

// The text a cell shows: markup gone (a <br> a line break), entities read, a line break of
// the source (Excel wraps long cells) one blank. Runs of blanks stay: the program's own
// export writes a field's blanks as they are.
QString TestoCella(const QString &sorgente)
{
    QString testo;
    // Fast path: with no markup, entity or source line break the cell is only trimmed.
    const bool semplice = std::none_of(sorgente.cbegin(), sorgente.cend(), [](QChar u) {
        return u == u'<' || u == u'&' || u == u'\n' || u == u'\r';
    });
    if (semplice) {
        testo = sorgente;
    } else {
        testo.reserve(sorgente.size());
        // A wrap of the source waits for the next text to become a blank.
        bool aCapo = false;
        // Every piece of text passes through here, which turns a pending wrap into one blank,
        // except at the start or right after a <br>.
        const auto aggiungi = [&](QStringView pezzo) {
            if (aCapo && !testo.isEmpty() && !testo.endsWith(u'\n'))
                testo.append(u' ');
            aCapo = false;
            testo.append(pezzo);
        };
        for (qsizetype i = 0; i < sorgente.size();) {
            const QChar u = sorgente[i];
            // A source break and all blanks and breaks after it become one pending wrap; blanks
            // before the break stay.
            if (u == u'\r' || u == u'\n') {
                while (i < sorgente.size() && (sorgente[i] == u' ' || sorgente[i] == u'\t' ||
                                               sorgente[i] == u'\r' || sorgente[i] == u'\n'))
                    ++i;
                aCapo = true;
                continue;
            }
            // A tag is dropped whole, up to the next '>' or to the end of the cell. Only br (also
            // "br/" or "BR class=x") leaves a line break, and it cancels a pending wrap; a closing
            // "/br" does not.
            if (u == u'<') {
                const qsizetype chiusa = sorgente.indexOf(u'>', i);
                const qsizetype fine = chiusa < 0 ? sorgente.size() : chiusa;
                const QStringView tag = QStringView(sorgente).sliced(i + 1, fine - i - 1);
                if (tag.startsWith(QStringLiteral("br"), Qt::CaseInsensitive) &&
                    (tag.size() == 2 || !tag[2].isLetterOrNumber())) {
                    aCapo = false;
                    testo.append(u'\n');
                }
                i = chiusa < 0 ? sorgente.size() : chiusa + 1;
                continue;
            }
            // The ';' is sought within 12 characters, the '&' included. With none, indexOf gives
            // -1 and puntoevirgola lands on i - 1, failing the test below, as does "&;".
            if (u == u'&') {
                // Entities are short: a search as far as the next ";" would make a cell of
                // "&" quadratic.
                const qsizetype puntoevirgola =
                    QStringView(sorgente)
                        .sliced(i, std::min<qsizetype>(12, sorgente.size() - i))
                        .indexOf(u';') +
                    i;
                if (puntoevirgola > i + 1) {
                    const QString carattere =
                        Entita(QStringView(sorgente).sliced(i + 1, puntoevirgola - i - 1));
                    if (!carattere.isEmpty()) {
                        aggiungi(carattere);
                        i = puntoevirgola + 1;
                        continue;
                    }
                }
            }
            // An unknown entity or a lone '&' is kept as a literal character.
            aggiungi(QStringView(&u, 1));
            ++i;
        }
    }
    // Blanks and breaks at the ends show nothing.
    qsizetype inizio = 0;
    qsizetype fine = testo.size();
    // Only space, tab and LF count: CR never reaches here, being folded on the markup path and
    // absent on the fast path.
    const auto vuoto = [](QChar u) { return u == u' ' || u == u'\t' || u == u'\n'; };
    while (inizio < fine && vuoto(testo[inizio]))
        ++inizio;
    while (fine > inizio && vuoto(testo[fine - 1]))
        --fine;
    // The same string comes back when nothing needs trimming.
    return inizio == 0 && fine == testo.size() ? testo : testo.sliced(inizio, fine - inizio);
}

// The end of the tag that opens at inizio (the '>'), quoted attribute values skipped;
// npos when the file ends first.
std::size_t FineTag(std::string_view pagina, std::size_t inizio)
{
    // Holds the open quote character, 0 outside a value.
    char virgolette = 0;
    for (std::size_t i = inizio + 1; i < pagina.size(); ++i) {
        const char c = pagina[i];
        if (virgolette) {
            if (c == virgolette)
                virgolette = 0;
        } else if (c == '"' || c == '\'') {
            // Only a quote that opens a value: after "=" with blanks between.
            std::size_t j = i;
            // Example: in a td with class = "a>b", the quote follows '=' past blanks, so the '>'
            // inside the value is skipped; the apostrophe in "it's" opens nothing.
            while (j > inizio && Spazio(pagina[j - 1]))
                --j;
            if (j > inizio && pagina[j - 1] == '=')
                virgolette = c;
        } else if (c == '>') {
            return i;
        }
    }
    return std::string_view::npos;
}

// UTF-8 only with a UTF-8 BOM, or when the first "charset", in any case, within the first 8 KiB
// names utf-8 or utf8; everything else is read as Windows-1252.
bool Utf8Dichiarato(std::string_view pagina)
{
    if (IniziaCon(pagina, "\xEF\xBB\xBF"))
        return true;
    const std::string_view testa = pagina.substr(0, std::min<std::size_t>(pagina.size(), 8192));
    const std::size_t charset = TrovaMinuscolo(testa, "charset");
    if (charset == std::string_view::npos)
        return false;
    // 7 is the length of "charset". Blanks, '=' and quotes before the value are skipped, so
    // charset="UTF-8" matches.
    std::size_t i = charset + 7;
    while (i < testa.size() &&
           (Spazio(testa[i]) || testa[i] == '=' || testa[i] == '"' || testa[i] == '\''))
        ++i;
    return IniziaConMinuscolo(testa.substr(i), "utf-8") ||
           IniziaConMinuscolo(testa.substr(i), "utf8");
}

} // namespace

TEsito LeggiXls(const QByteArray &dati)
{
    if (dati.size() > massimoFile)
        return Errore(TroppoGrande());
    if (dati.isEmpty())
        return Errore(Vuoto());
    const std::string_view pagina = Vista(dati);
    // The encoding is decided once for the page; each cell's bytes are decoded apart.
    const bool utf8 = Utf8Dichiarato(pagina);
    const auto decodifica = [utf8](std::string_view byte) {
        if (!utf8)
            return Cp1252::Decodifica(byte);
        // fromUtf8 drops a BOM at the start, which for a cell is a character of its text.
        QString testo = QString::fromUtf8(byte.data(), qsizetype(byte.size()));
        if (IniziaCon(byte, "\xEF\xBB\xBF") && !testo.startsWith(QChar(0xFEFF)))
            testo.prepend(QChar(0xFEFF));
        return testo;
    };
    TRaccolta raccolta;
    // Nothing is collected before the first opening table tag.
    bool tabella = false;
    QStringList riga;
    bool inRiga = false;
    // Byte offset where the open cell's content begins; npos while no cell is open.
    std::size_t inizioCella = std::string_view::npos;
    qint64 numero = 0;
    // Cuts the open cell at fine, the start of the tag that ends it, so a missing closing td is
    // closed by the next td, tr or /table. Returns false when the row grows past massimeColonne.
    const auto chiudiCella = [&](std::size_t fine) {
        if (inizioCella == std::string_view::npos)
            return true;
        riga.append(TestoCella(decodifica(pagina.substr(inizioCella, fine - inizioCella))));
        inizioCella = std::string_view::npos;
        return riga.size() <= massimeColonne;
    };
    // Only a row opened by tr or by a cell is handed on; numero counts every such row, empty or
    // not, for messages.
    const auto chiudiRiga = [&]() {
        if (!inRiga)
            return true;
        inRiga = false;
        ++numero;
        const bool presa = raccolta.Aggiungi(std::move(riga), numero);
        riga = QStringList();
        return presa;
    };
    std::size_t i = 0;
    bool finita = false;
    while (!finita) {
        const std::size_t tag = pagina.find('<', i);
        // With no tag left, an open cell takes the rest of the page; an unfinished row is closed
        // after the loop.
        if (tag == std::string_view::npos) {
            if (!chiudiCella(pagina.size()))
                return Errore(TRaccolta::TroppeColonne(numero + 1));
            break;
        }
        // A comment is skipped whole, tags in it unread; an unclosed comment ends the page.
        if (IniziaCon(pagina.substr(tag), "<!--")) {
            const std::size_t fineCommento = pagina.find("-->", tag + 4);
            i = fineCommento == std::string_view::npos ? pagina.size() : fineCommento + 3;
            continue;
        }
        // A tag that never closes ends reading, with the open cell cut at that tag's start.
        const std::size_t fineTag = FineTag(pagina, tag);
        if (fineTag == std::string_view::npos) {
            if (!chiudiCella(tag))
                return Errore(TRaccolta::TroppeColonne(numero + 1));
            break;
        }
        std::size_t n = tag + 1;
        const bool chiude = n < fineTag && pagina[n] == '/';
        n += chiude;
        std::size_t fineNome = n;
        // The name is the leading ASCII letters after '<' or '</'.
        while (fineNome < fineTag && ((pagina[fineNome] >= 'a' && pagina[fineNome] <= 'z') ||
                                      (pagina[fineNome] >= 'A' && pagina[fineNome] <= 'Z')))
            ++fineNome;
        // Names of six letters or more stay empty: none of them is needed, "table" having five,
        // and "thead" or "tbody" never equal td, th or tr.
        char nome[6] = {};
        const std::size_t lunghezza = fineNome - n;
        if (lunghezza < sizeof nome) {
            for (std::size_t k = 0; k < lunghezza; ++k)
                nome[k] = Minuscolo(pagina[n + k]);
        }
        const std::string_view tipo(nome);
        // Reading resumes after the tag; text between tags is gathered only as part of a cell's
        // byte range.
        i = fineTag + 1;
        if (!tabella) {
            // Everything before the first opening table tag, tr and td included, is skipped.
            tabella = tipo == "table" && !chiude;
            continue;
        }
        bool bene = true;
        // Opening and closing tr both close the open cell and row; only an opening one starts a
        // new row.
        if (tipo == "tr") {
            bene = chiudiCella(tag) && chiudiRiga();
            inRiga = !chiude;
        } else if (tipo == "td" || tipo == "th") {
            // td and th alike: any such tag closes the open cell, and an opening one starts the
            // next cell after its '>'. Header cells get no special treatment; TRaccolta takes the
            // first row with text as the header.
            bene = chiudiCella(tag);
            if (!chiude) {
                inRiga = true;
                inizioCella = i;
            }
        } else if (tipo == "table" && chiude) {
            bene = chiudiCella(tag) && chiudiRiga();
            finita = true;
        }
        // A false from the collector carries its message in raccolta.errore; a false without one
        // came from the width test in chiudiCella.
        if (!bene)
            return raccolta.errore.isEmpty() ? Errore(TRaccolta::TroppeColonne(numero + 1))
                                             : raccolta.Esito();
    }
    // A page without a table tag is refused, whatever else it holds.
    if (!tabella)
        return Errore(QStringLiteral("Attenzione: il file non contiene una tabella da importare."));
    // A row still open when reading ends, with no closing tr or table, is added here.
    if (!chiudiRiga())
        return raccolta.Esito();
    return raccolta.Esito();
}

// ---- XLSX -----------------------------------------------------------------------------------

namespace {

// An XLSX archive open on bytes in memory.
class TArchivioZip
{
public:
    // The source reads dati in place and, with 0 as its third argument, never frees it, so dati
    // must outlive the archive. On a failed open the source is freed here; a successful open makes
    // the archive own it.
    explicit TArchivioZip(const QByteArray &dati)
    {
        zip_error_t errore;
        zip_error_init(&errore);
        zip_source_t *sorgente =
            zip_source_buffer_create(dati.constData(), zip_uint64_t(dati.size()), 0, &errore);
        if (sorgente) {
            archivio = zip_open_from_source(sorgente, ZIP_RDONLY, &errore);
            if (!archivio)
                zip_source_free(sorgente);
        }
        zip_error_fini(&errore);
    }
    // zip_discard closes without writing anything back.
    ~TArchivioZip()
    {
        if (archivio)
            zip_discard(archivio);
    }
    // Not copyable, so the zip_t is discarded exactly once.
    TArchivioZip(const TArchivioZip &) = delete;
    TArchivioZip &operator=(const TArchivioZip &) = delete;

    bool Aperto() const { return archivio != nullptr; }

    // Assente tells an optional part that is missing from a damaged one.
    enum class Parte
    {
        Letta,
        Assente,
        Errore,
    };

    // The part's bytes, never more than the bound whatever its header claims.
    Parte Leggi(const QString &nome, QByteArray &byte, QString &errore)
    {
        const QByteArray nomeUtf8 = nome.toUtf8();
        // Part names are matched ignoring case.
        const zip_int64_t indice = zip_name_locate(archivio, nomeUtf8.constData(), ZIP_FL_NOCASE);
        if (indice < 0)
            return Parte::Assente;
        zip_stat_t stato;
        zip_stat_init(&stato);
        // Without a size the bound cannot be tested, so the part is refused.
        if (zip_stat_index(archivio, zip_uint64_t(indice), 0, &stato) != 0 ||
            !(stato.valid & ZIP_STAT_SIZE)) {
            errore = XlsxIlleggibile(QStringLiteral("archivio danneggiato"));
            return Parte::Errore;
        }
        // A claimed size above the bound is clamped to bound + 1, which fits a qint64 and still
        // fails the next test.
        const qint64 dimensione =
            stato.size > zip_uint64_t(massimaParte) ? massimaParte + 1 : qint64(stato.size);
        // Capped at 2^31, so compressa * massimoRapporto cannot overflow. A missing compressed
        // size counts as 0, which refuses any part over 1 MiB.
        const qint64 compressa = (stato.valid & ZIP_STAT_COMP_SIZE)
                                     ? qint64(std::min<zip_uint64_t>(stato.comp_size, 1u << 31))
                                     : 0;
        // Example: a 100 MiB part compressed to 100 KiB is refused (ratio 1,024); compressed to 1
        // MiB it passes.
        if (dimensione > massimaParte ||
            (dimensione > parteSenzaRapporto && dimensione > compressa * massimoRapporto)) {
            errore = XlsxIlleggibile(
                QStringLiteral("una parte dell'archivio, decompressa, sarebbe troppo grande"));
            return Parte::Errore;
        }
        zip_file_t *file = zip_fopen_index(archivio, zip_uint64_t(indice), 0);
        if (!file) {
            errore = XlsxIlleggibile(QStringLiteral("archivio danneggiato o protetto"));
            return Parte::Errore;
        }
        // The buffer is sized from the header. Once it is full, a scratch buffer catches any
        // further bytes, so a header that claims too little is detected.
        byte.resize(dimensione);
        qint64 letti = 0;
        bool bene = true;
        // Reads until zip_fread gives 0; a negative result or bytes past the declared size fail.
        for (;;) {
            char avanzo[256];
            char *dove = letti < dimensione ? byte.data() + letti : avanzo;
            const qint64 spazio = letti < dimensione ? dimensione - letti : qint64(sizeof avanzo);
            const zip_int64_t n = zip_fread(file, dove, zip_uint64_t(spazio));
            if (n < 0) {
                bene = false;
                break;
            }
            if (n == 0)
                break;
            letti += n;
            // More than the header said: the archive lies about its sizes.
            if (letti > dimensione) {
                bene = false;
                break;
            }
        }
        zip_fclose(file);
        // Fewer bytes than declared fail as well, so a part that is read holds exactly dimensione
        // bytes.
        if (!bene || letti != dimensione) {
            errore = XlsxIlleggibile(QStringLiteral("archivio danneggiato"));
            return Parte::Errore;
        }
        return Parte::Letta;
    }

private:
    zip_t *archivio = nullptr;
};

// Names the part and the reader's current line.
QString ErroreXml(const QString &parte, const QXmlStreamReader &xml)
{
    return XlsxIlleggibile(QStringLiteral("XML non valido in %1, riga %2")
                               .arg(parte, Formati::Numero(xml.lineNumber())));
}

// A target of a relationship, made a part name from the folder of its source.
QString NomeParte(const QString &cartella, const QString &destinazione)
{
    // A leading slash means a path from the package root: the slash is dropped and the rest is
    // used as written, without resolving '.' or '..'.
    if (destinazione.startsWith(u'/'))
        return destinazione.mid(1);
    // Example: folder "xl" with "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", with
    // "../docProps/app.xml" gives "docProps/app.xml"; a '..' at the root is dropped.
    QStringList pezzi = cartella.split(u'/', Qt::SkipEmptyParts);
    for (const QString &pezzo : destinazione.split(u'/', Qt::SkipEmptyParts)) {
        if (pezzo == u"..") {
            if (!pezzi.isEmpty())
                pezzi.removeLast();
        } else if (pezzo != u".") {
            pezzi << pezzo;
        }
    }
    return pezzi.join(u'/');
}

// Example: "xl/workbook.xml" gives "xl"; a part at the root gives an empty folder.
QString CartellaDellaParte(const QString &parte)
{
    const qsizetype barra = parte.lastIndexOf(u'/');
    return barra < 0 ? QString() : parte.left(barra);
}

// OOXML writes characters XML cannot hold as _xHHHH_.
QString SenzaFughe(QString testo)
{
    // Example: "a_x0041_b" becomes "aAb"; when the four middle characters are not hex, the text
    // stays as written.
    if (!testo.contains(QStringLiteral("_x")))
        return testo;
    QString risultato;
    for (qsizetype i = 0; i < testo.size();) {
        // i + 6 < size makes sure the whole seven-character escape fits.
        if (testo[i] == u'_' && i + 6 < testo.size() && testo[i + 1] == u'x' &&
            testo[i + 6] == u'_') {
            bool letto = false;
            // A UTF-16 unit, so an escape reaches U+FFFF at most.
            const ushort codice = QStringView(testo).sliced(i + 2, 4).toUShort(&letto, 16);
            if (letto) {
                risultato.append(QChar(codice));
                i += 7;
                continue;
            }
        }
        risultato.append(testo[i]);
        ++i;
    }
    return risultato;
}

// The text of a string item (<si> or <is>): its <t> and the <t> of its runs, phonetic
// readings left out. The reader stands on the item's start and ends on its end.
QString TestoStringa(QXmlStreamReader &xml)
{
    QString testo;
    // Counts open elements from the item's own; it reaches 0 at the item's end tag, where the
    // reader is left.
    int profondita = 1;
    while (profondita > 0 && !xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"t") {
                // readElementText leaves the reader on the closing t, so that end tag is never
                // counted against profondita; skipCurrentElement works the same way below.
                testo += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                // Past massimaCella the text comes back at once, escapes not undone and the reader
                // still inside the item; as a cell it is then refused by TRaccolta.
                if (testo.size() > massimaCella)
                    return testo;
            } else if (xml.name() == u"rPh") {
                // Phonetic runs are skipped whole, text included.
                xml.skipCurrentElement();
            } else {
                ++profondita;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --profondita;
        }
    }
    return SenzaFughe(std::move(testo));
}

// The 0-based column of a reference such as "AB12"; -1 when it has none.
qsizetype ColonnaDi(QStringView riferimento)
{
    // Base 26 with A as 1: "A1" gives 0, "Z9" 25, "AB12" 28 - 1 = 27. Reading stops at the first
    // non-letter; more than three letters, or none, give -1.
    qsizetype colonna = 0;
    qsizetype lettere = 0;
    for (const QChar u : riferimento) {
        const char16_t c = u.unicode();
        if (c >= u'a' && c <= u'z')
            colonna = colonna * 26 + (c - u'a' + 1);
        else if (c >= u'A' && c <= u'Z')
            colonna = colonna * 26 + (c - u'A' + 1);
        else
            break;
        if (++lettere > 3)
            return -1;
    }
    return lettere == 0 ? -1 : colonna - 1;
}

// Hands each start element of an optional part of the package to elemento until it answers
// false; the message that ends the reading, empty when the part was read or is missing.
QString ScorriParte(TArchivioZip &archivio, const QString &nome,
                    const std::function<bool(QXmlStreamReader &)> &elemento)
{
    QByteArray byte;
    QString errore;
    // A missing part is no error: the callers keep their defaults.
    switch (archivio.Leggi(nome, byte, errore)) {
    case TArchivioZip::Parte::Errore:
        return errore;
    case TArchivioZip::Parte::Assente:
        return QString();
    case TArchivioZip::Parte::Letta:
        break;
    }
    QXmlStreamReader xml(byte);
    // The callback sees the reader on a start element and may read on; returning false ends the
    // pass without an error.
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && !elemento(xml))
            break;
    return xml.hasError() ? ErroreXml(nome, xml) : QString();
}

} // namespace

TEsito LeggiXlsx(const QByteArray &dati)
{
    if (dati.size() > massimoFile)
        return Errore(TroppoGrande());
    if (dati.isEmpty())
        return Errore(Vuoto());
    TArchivioZip archivio(dati);
    if (!archivio.Aperto())
        return Errore(XlsxIlleggibile(QStringLiteral("archivio danneggiato")));
    QString errore;
    using Parte = TArchivioZip::Parte;

    // The workbook: named by the content types, in its usual place otherwise.
    QString cartellaDiLavoro = QStringLiteral("xl/workbook.xml");
    // The first Override whose content type ends like a workbook's, plain, template or
    // macro-enabled, names the workbook, and the pass stops there.
    errore =
        ScorriParte(archivio, QStringLiteral("[Content_Types].xml"), [&](QXmlStreamReader &xml) {
            if (xml.name() != u"Override")
                return true;
            const QXmlStreamAttributes attributi = xml.attributes();
            const QStringView tipo = attributi.value(QStringLiteral("ContentType"));
            if (!tipo.endsWith(QStringLiteral(".sheet.main+xml")) &&
                !tipo.endsWith(QStringLiteral(".template.main+xml")) &&
                !tipo.endsWith(QStringLiteral(".sheet.macroEnabled.main+xml")))
                return true;
            // PartName is absolute, so NomeParte with no folder only strips its leading slash.
            cartellaDiLavoro =
                NomeParte(QString(), attributi.value(QStringLiteral("PartName")).toString());
            return false;
        });
    if (!errore.isEmpty())
        return Errore(errore);

    // Its first sheet and its shared strings, through its relationships.
    QString idFoglio;
    // Only the first sheet element is read; its namespaced attribute named id, not a plain id, is
    // the key for finding it among the workbook's relationships.
    errore = ScorriParte(archivio, cartellaDiLavoro, [&](QXmlStreamReader &xml) {
        if (xml.name() != u"sheet")
            return true;
        for (const QXmlStreamAttribute &attributo : xml.attributes()) {
            if (attributo.name() == u"id" && !attributo.namespaceUri().isEmpty())
                idFoglio = attributo.value().toString();
        }
        return false;
    });
    if (!errore.isEmpty())
        return Errore(errore);
    const QString base = CartellaDellaParte(cartellaDiLavoro);
    // Defaults for a package whose relationships do not name these parts.
    QString foglio = QStringLiteral("xl/worksheets/sheet1.xml");
    QString stringhe = QStringLiteral("xl/sharedStrings.xml");
    // Example: "xl/workbook.xml" has its relationships in "xl/_rels/workbook.xml.rels".
    const QString relazioni =
        NomeParte(base, QStringLiteral("_rels/") + cartellaDiLavoro.section(u'/', -1) +
                            QStringLiteral(".rels"));
    errore = ScorriParte(archivio, relazioni, [&](QXmlStreamReader &xml) {
        if (xml.name() != u"Relationship")
            return true;
        const QXmlStreamAttributes attributi = xml.attributes();
        const QString destinazione =
            NomeParte(base, attributi.value(QStringLiteral("Target")).toString());
        // The sheet is found by its id; any other relationship whose type ends in /sharedStrings
        // names the strings. A later match of either replaces an earlier one.
        if (!idFoglio.isEmpty() && attributi.value(QStringLiteral("Id")) == idFoglio)
            foglio = destinazione;
        else if (attributi.value(QStringLiteral("Type")).endsWith(QStringLiteral("/sharedStrings")))
            stringhe = destinazione;
        return true;
    });
    if (!errore.isEmpty())
        return Errore(errore);

    QStringList condivise;
    bool troppi = false;
    // Shared strings are indexed by their order: each si adds one entry, empty ones included, so
    // the indexes stay aligned.
    errore = ScorriParte(archivio, stringhe, [&](QXmlStreamReader &xml) {
        if (xml.name() != u"si")
            return true;
        condivise << TestoStringa(xml);
        troppi = condivise.size() > massimeCelle;
        return !troppi;
    });
    // troppi is tested first, since stopping the pass leaves errore empty.
    if (troppi)
        return Errore(XlsxIlleggibile(QStringLiteral("troppi testi")));
    if (!errore.isEmpty())
        return Errore(errore);

    QByteArray byte;
    // Unlike the optional parts, the sheet must exist.
    const TArchivioZip::Parte letta = archivio.Leggi(foglio, byte, errore);
    if (letta == Parte::Errore)
        return Errore(errore);
    if (letta == Parte::Assente)
        return Errore(XlsxIlleggibile(QStringLiteral("manca il foglio di lavoro")));
    TRaccolta raccolta;
    QXmlStreamReader xml(byte);
    QStringList riga;
    // The row's r attribute when it parses, else the previous number plus one; messages use it.
    qint64 numeroRiga = 0;
    bool inRiga = false;
    while (!xml.atEnd()) {
        xml.readNext();
        // Each closing row goes to the collector. Rows missing from a sparse sheet add no empty
        // rows.
        if (xml.isEndElement() && xml.name() == u"row") {
            inRiga = false;
            if (!raccolta.Aggiungi(std::move(riga), numeroRiga))
                return raccolta.Esito();
            riga = QStringList();
            continue;
        }
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            bool letto = false;
            const qint64 r = xml.attributes().value(QStringLiteral("r")).toLongLong(&letto);
            numeroRiga = letto ? r : numeroRiga + 1;
            inRiga = true;
            continue;
        }
        // Cells outside a row are ignored.
        if (xml.name() != u"c" || !inRiga)
            continue;
        const QXmlStreamAttributes attributi = xml.attributes();
        const QString tipo = attributi.value(QStringLiteral("t")).toString();
        // The column comes from the cell's reference, so a sparse row keeps its columns in place;
        // a reference without letters puts the cell next in line.
        qsizetype colonna = ColonnaDi(attributi.value(QStringLiteral("r")));
        if (colonna < 0)
            colonna = riga.size();
        // Tested before padding, since padding fills the row up to colonna.
        if (colonna >= massimeColonne)
            return Errore(TRaccolta::TroppeColonne(numeroRiga));
        QString valore;
        bool conValore = false;
        // The cell's children: its value, its inline string, its formula (left out).
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == u"c")
                break;
            if (!xml.isStartElement())
                continue;
            // v holds the value as text; for a shared-string cell, its index.
            if (xml.name() == u"v") {
                valore = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                conValore = true;
            } else if (xml.name() == u"is") {
                valore = TestoStringa(xml);
                conValore = true;
            } else {
                // Formulas and anything else are skipped, content included.
                xml.skipCurrentElement();
            }
        }
        // A parse error ends the loop; it is reported after it.
        if (xml.hasError())
            break;
        // A cell without a value, such as one with only a style, adds nothing.
        if (!conValore)
            continue;
        // A bad or out-of-range index gives an empty cell. Numbers keep the text written in v, not
        // the spreadsheet's display format.
        if (tipo == u"s") {
            bool letto = false;
            const qsizetype indice = valore.toLongLong(&letto);
            valore =
                letto && indice >= 0 && indice < condivise.size() ? condivise[indice] : QString();
        } else if (tipo == u"b") {
            // A boolean shows as VERO for "1" and FALSO for anything else.
            valore = valore.trimmed() == u"1" ? QStringLiteral("VERO") : QStringLiteral("FALSO");
        } else if (tipo == u"str") {
            // An inline string's escapes are undone with its text; undone twice, an escaped
            // underscore would turn the text after it into a character.
            valore = SenzaFughe(std::move(valore));
        }
        // An empty value fills no column; only a later cell pads up to it.
        if (valore.isEmpty())
            continue;
        // Example: values in A and D give "a", "", "", "d"; a reference behind the row's end
        // overwrites that column.
        while (riga.size() < colonna)
            riga.append(QString());
        if (colonna < riga.size())
            riga[colonna] = std::move(valore);
        else
            riga.append(std::move(valore));
    }
    if (xml.hasError())
        return Errore(ErroreXml(foglio, xml));
    // A last row left open by the sheet's end is still collected.
    if (inRiga && !raccolta.Aggiungi(std::move(riga), numeroRiga))
        return raccolta.Esito();
    return raccolta.Esito();
}

// ---- TBX ------------------------------------------------------------------------------------

namespace {

using Scambio::Campo;

// Which field a data category feeds: by the type attribute of descrip, admin, termNote,
// transacNote, or by the element's own name (TBX v3 DCA style). <note> goes by where it is.
struct TCategoria
{
    std::u16string_view nome;
    Campo campo;
};
// Matched exactly, letter case included; any other category is not imported.
constexpr TCategoria categorie[] = {
    {u"subjectField", Campo::Settore},
    {u"definition", Campo::Definizione},
    {u"context", Campo::Spiegazione},
    {u"responsibility", Campo::Creatore},
};

// A note feeds a field by its parent, as the program's own TBX writes them: of the entry the
// notes, of a language section the explanation, of a transaction the year (one that is no
// date), of a term the completed mark after its label, or else the notes.
Campo CampoDellaNota(QStringView genitore, QString &testo)
{
    // genitore is the element directly around the note, from the reader's stack of open elements.
    if (genitore == u"termEntry" || genitore == u"conceptEntry")
        return Campo::Note;
    if (genitore == u"langSet" || genitore == u"langSec")
        return Campo::Spiegazione;
    if (genitore == u"transacGrp")
        return Campo::Anno;
    // Elsewhere, a note is Completato only when it starts with that field's heading and ": ". The
    // heading is cut from testo in place and the rest trimmed.
    const QString etichetta = Scambio::Intestazione(Campo::Completato) + QStringLiteral(": ");
    if (testo.startsWith(etichetta)) {
        testo = testo.sliced(etichetta.size()).trimmed();
        return Campo::Completato;
    }
    return Campo::Note;
}

// Nesting deeper than any TBX has: past it the file is no glossary.
constexpr std::size_t massimoAnnidamento = 256;
// The elements whose type attribute names the category.
constexpr std::u16string_view conTipo[] = {u"descrip",     u"admin",       u"termNote",
                                           u"transacNote", u"descripNote", u"adminNote"};

// Sets campo only on a match.
bool CampoDi(QStringView nome, Campo &campo)
{
    for (const TCategoria &categoria : categorie) {
        if (nome == QStringView(categoria.nome.data(), qsizetype(categoria.nome.size()))) {
            campo = categoria.campo;
            return true;
        }
    }
    return false;
}

// Values are gathered during an entry and resolved only at its end, once the leading language
// section is known.
struct TValore
{
    Campo campo;
    QString testo;
    // -1 for the entry itself, else the language section it came from.
    int sezione;
};

// One language section: its lang attribute, under any namespace prefix, and its first term.
struct TSezione
{
    QString lingua;
    QString termine;
};

} // namespace

TEsito LeggiTbx(const QByteArray &dati)
{
    if (dati.size() > massimoFile)
        return Errore(TroppoGrande());
    if (dati.isEmpty())
        return Errore(Vuoto());
    QXmlStreamReader xml(dati);
    // One text per field, in Campo order; the columns are picked only after the whole file is
    // read.
    std::vector<std::array<QString, Scambio::numeroCampi>> voci;
    std::array<bool, Scambio::numeroCampi> trovati{};
    // trovati marks every field that some entry gave non-empty text. Parola is always a column,
    // even if no section had a term.
    trovati[int(Campo::Parola)] = true;
    bool inVoce = false;
    std::vector<TValore> valori;
    std::vector<TSezione> sezioni;
    // Index into sezioni of the open language section, -1 inside the entry but outside any
    // section.
    int sezione = -1;
    // Inside a transaction, its date is the year the entry was made.
    bool inTransazione = false;
    // What one entry may hold, in characters, a language section counted as a few: past it the
    // entry is no dictionary's.
    constexpr qsizetype massimaVoce = Scambio::numeroCampi * massimaCella;
    // Each section adds 64 to the count, so an entry of countless empty sections still meets the
    // bound.
    constexpr qsizetype costoSezione = 64;
    qsizetype caratteriVoce = 0;
    const auto voceLunga = [&]() {
        return QStringLiteral("Attenzione: alla riga %1 una voce supera i %2 caratteri.")
            .arg(Formati::Numero(xml.lineNumber()), Formati::Numero(massimaVoce));
    };
    const auto troppoLunga = [&](const QString &testo) { return testo.size() > massimaCella; };
    // The elements open around the reader, to place a note.
    std::vector<QString> aperti;
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView nome = xml.name();
        // The stack is popped at every end tag. Elements read whole with readElementText are
        // popped where they are read, since their end tags are consumed there.
        if (xml.isEndElement()) {
            if (!aperti.empty())
                aperti.pop_back();
            if (nome == u"termEntry" || nome == u"conceptEntry") {
                inVoce = false;
                // The Italian section leads, the first one otherwise.
                int principale = sezioni.empty() ? -1 : 0;
                for (int s = 0; s < int(sezioni.size()); ++s) {
                    // Matched on the code's first two letters in any case, so "it", "IT" and
                    // "it-IT" all lead.
                    if (sezioni[s].lingua.startsWith(QStringLiteral("it"), Qt::CaseInsensitive)) {
                        principale = s;
                        break;
                    }
                }
                std::array<QString, Scambio::numeroCampi> voce;
                // Rank of a field's current value: 3 from the leading section, 2 from the entry
                // itself, 1 from another section, 0 for none. A higher rank replaces it. An equal
                // rank appends after a line break for Note and Spiegazione and is otherwise
                // ignored, so the first value stays.
                std::array<int, Scambio::numeroCampi> rango{};
                if (principale >= 0)
                    voce[int(Campo::Parola)] = sezioni[principale].termine;
                for (const TValore &valore : valori) {
                    // Example: a definition in an English section and one in the Italian section
                    // keep the Italian one, wherever it appears. With no sections, principale is
                    // -1, so entry-level values rank 3.
                    const int r = valore.sezione == principale ? 3 : valore.sezione < 0 ? 2 : 1;
                    QString &campo = voce[int(valore.campo)];
                    if (r > rango[int(valore.campo)]) {
                        campo = valore.testo;
                        rango[int(valore.campo)] = r;
                    } else if (r == rango[int(valore.campo)] &&
                               (valore.campo == Campo::Note ||
                                valore.campo == Campo::Spiegazione)) {
                        campo += u'\n' + valore.testo;
                    }
                    trovati[int(valore.campo)] = true;
                }
                // Length is tested after merging, since joined notes can exceed a cell.
                for (QString &campo : voce) {
                    if (troppoLunga(campo))
                        return Errore(TRaccolta::CellaLunga(xml.lineNumber()));
                }
                voci.push_back(std::move(voce));
                // Per-entry state is reset, so the next entry starts empty.
                valori.clear();
                sezioni.clear();
                caratteriVoce = 0;
                sezione = -1;
            } else if (nome == u"langSet" || nome == u"langSec") {
                // Values after a section closes belong to the entry itself.
                sezione = -1;
            } else if (nome == u"transacGrp") {
                inTransazione = false;
            }
            continue;
        }
        if (!xml.isStartElement())
            continue;
        // Read before this element is pushed, so it names the parent.
        const QString genitore = aperti.empty() ? QString() : aperti.back();
        aperti.push_back(nome.toString());
        // Past 256 open elements the file is refused before the stack grows further.
        if (aperti.size() > massimoAnnidamento)
            return Errore(QStringLiteral("Attenzione: il file TBX ha elementi annidati troppo in "
                                         "profondità (riga %1).")
                              .arg(Formati::Numero(xml.lineNumber())));
        // Entries are bounded by how many would fill massimeCelle at one cell per field.
        if (nome == u"termEntry" || nome == u"conceptEntry") {
            inVoce = true;
            if (voci.size() >= std::size_t(massimeCelle / Scambio::numeroCampi))
                return Errore(QStringLiteral("Attenzione: il file ha troppe voci da importare."));
            continue;
        }
        // Outside an entry only nesting is tracked; everything else is ignored.
        if (!inVoce)
            continue;
        // A section is added even without a lang attribute; then it leads only as the first
        // section when none is Italian.
        if (nome == u"langSet" || nome == u"langSec") {
            TSezione nuova;
            for (const QXmlStreamAttribute &attributo : xml.attributes()) {
                if (attributo.name() == u"lang")
                    nuova.lingua = attributo.value().toString();
            }
            sezioni.push_back(nuova);
            caratteriVoce += costoSezione;
            if (caratteriVoce > massimaVoce)
                return Errore(voceLunga());
            sezione = int(sezioni.size()) - 1;
            continue;
        }
        if (nome == u"transacGrp") {
            inTransazione = true;
            continue;
        }
        // Only a section's first term counts; later terms, and terms outside any section, are read
        // and dropped.
        if (nome == u"term") {
            const QString termine = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            aperti.pop_back();
            if (sezione >= 0 && sezioni[sezione].termine.isEmpty())
                sezioni[sezione].termine = termine.trimmed();
            continue;
        }
        // Starts as Anno, so that a date inside a transaction, which matches no category, feeds
        // the year.
        Campo campo = Campo::Anno;
        const bool nota = nome == u"note";
        bool noto = nota || (nome == u"date" && inTransazione);
        // For the elements in conTipo, only the type attribute decides; other elements match by
        // their own name.
        if (std::any_of(std::begin(conTipo), std::end(conTipo), [&](std::u16string_view t) {
                return nome == QStringView(t.data(), qsizetype(t.size()));
            }))
            noto = CampoDi(xml.attributes().value(QStringLiteral("type")), campo);
        else if (!noto)
            noto = CampoDi(nome, campo);
        // An unknown element is not consumed: the reader goes into it, so a known category nested
        // inside is still found.
        if (!noto)
            continue;
        QString testo = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        aperti.pop_back();
        // A note's field depends on its parent; testo may lose a heading there.
        if (nota)
            campo = CampoDellaNota(genitore, testo);
        // Empty text adds no value, so an empty element marks no column.
        if (!testo.isEmpty())
            valori.push_back({campo, testo, sezione});
        caratteriVoce += testo.size();
        if (caratteriVoce > massimaVoce)
            return Errore(voceLunga());
        if (troppoLunga(testo))
            return Errore(TRaccolta::CellaLunga(xml.lineNumber()));
    }
    if (xml.hasError())
        return Errore(
            QStringLiteral("Attenzione: il file TBX non è un XML valido (riga %1, "
                           "colonna %2).")
                .arg(Formati::Numero(xml.lineNumber()), Formati::Numero(xml.columnNumber())));
    if (voci.empty())
        return Errore(QStringLiteral(
            "Attenzione: il file TBX non contiene voci (termEntry o conceptEntry) da importare."));
    TEsito esito;
    // The columns keep Campo order and only the fields found. Each row takes the same columns,
    // with the texts moved out of voci.
    std::vector<int> colonne;
    for (int c = 0; c < Scambio::numeroCampi; ++c) {
        if (trovati[c]) {
            colonne.push_back(c);
            esito.tabella.intestazioni << Scambio::Intestazione(Campo(c));
        }
    }
    esito.tabella.righe.reserve(voci.size());
    for (auto &voce : voci) {
        QStringList riga;
        riga.reserve(qsizetype(colonne.size()));
        for (const int c : colonne)
            riga << std::move(voce[c]);
        esito.tabella.righe.push_back(std::move(riga));
    }
    return esito;
}

// ---- The file -------------------------------------------------------------------------------

namespace {

Formato FormatoDeiByte(std::string_view testa, const QString &percorso)
{
    // A zip signature, of a file entry or of an empty archive, means XLSX whatever the extension.
    if (IniziaCon(testa, "PK\x03\x04") || IniziaCon(testa, "PK\x05\x06"))
        return Formato::Xlsx;
    // The tests below look past an optional UTF-8 BOM and leading blanks.
    std::string_view testo = testa;
    if (IniziaCon(testo, "\xEF\xBB\xBF"))
        testo.remove_prefix(3);
    while (!testo.empty() && Spazio(testo.front()))
        testo.remove_prefix(1);
    // Any file that opens with an XML declaration is taken as TBX, like a martif or tbx root.
    if (IniziaCon(testo, "<?xml") || IniziaCon(testo, "<martif") || IniziaCon(testo, "<tbx") ||
        IniziaConMinuscolo(testo, "<!doctype martif"))
        return Formato::Tbx;
    const QString estensione = QFileInfo(percorso).suffix().toLower();
    // HTML counts as a table only when Office's namespace appears in the first bytes or the
    // extension is xls, htm or html; otherwise the extension tests below decide.
    const bool html = IniziaConMinuscolo(testo, "<html") ||
                      IniziaConMinuscolo(testo, "<!doctype html") ||
                      IniziaConMinuscolo(testo, "<table");
    if (html &&
        (TrovaMinuscolo(testa, "urn:schemas-microsoft-com:office") != std::string_view::npos ||
         estensione == u"xls" || estensione == u"htm" || estensione == u"html"))
        return Formato::Xls;
    // A binary Excel 97 file is no table this program reads, whatever its name.
    if (IniziaCon(testa, "\xD0\xCF\x11\xE0"))
        return Formato::Sconosciuto;
    // Here the extension alone decides, in any case. A .xlsx without the zip signature still goes
    // to the XLSX reader, which reports it unreadable.
    if (estensione == u"csv" || estensione == u"txt" || estensione == u"tsv")
        return Formato::Csv;
    if (estensione == u"xlsx")
        return Formato::Xlsx;
    if (estensione == u"tbx")
        return Formato::Tbx;
    return Formato::Sconosciuto;
}

// The format is judged on at most the first 4,096 bytes.
constexpr qint64 dimensioneTesta = 4096;

} // namespace

// A file that cannot be opened gives an empty head, so only its extension can decide.
Formato FormatoDi(const QString &percorso)
{
    QFile file(percorso);
    QByteArray testa;
    if (file.open(QIODevice::ReadOnly))
        testa = file.read(dimensioneTesta);
    return FormatoDeiByte(Vista(testa), percorso);
}

TEsito Leggi(const QString &percorso, const TAvanzamento &avanzamento)
{
    const QString illeggibile =
        QStringLiteral("Attenzione: non è stato possibile leggere il file.");
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        return Errore(illeggibile);
    // The size is tested before reading, so an oversized file is refused without being loaded.
    const qint64 dimensione = file.size();
    if (dimensione > massimoFile)
        return Errore(TroppoGrande());
    if (dimensione == 0)
        return Errore(Vuoto());
    QByteArray dati;
    // The buffer is sized once and filled in 1 MiB pieces. Progress is reported after each piece,
    // and a false from the callback cancels the read.
    dati.resize(dimensione);
    qint64 letti = 0;
    constexpr qint64 pezzo = qint64(1) << 20;
    while (letti < dimensione) {
        const qint64 n = file.read(dati.data() + letti, std::min(pezzo, dimensione - letti));
        if (n < 0)
            return Errore(illeggibile);
        // An early end of file stops the loop; the data is then cut to what was read.
        if (n == 0)
            break;
        letti += n;
        if (avanzamento && !avanzamento(letti, dimensione))
            return Errore(QStringLiteral("Lettura annullata."));
    }
    // A file that shrank while read is read as far as it went.
    dati.truncate(letti);
    // The same judgement as FormatoDi, made on bytes already in memory instead of a second read.
    switch (FormatoDeiByte(Vista(dati).substr(0, dimensioneTesta), percorso)) {
    case Formato::Csv:
        return LeggiCsv(dati);
    case Formato::Xlsx:
        return LeggiXlsx(dati);
    case Formato::Tbx:
        return LeggiTbx(dati);
    case Formato::Xls:
        return LeggiXls(dati);
    case Formato::Sconosciuto:
        break;
    }
    // Reached only for Sconosciuto: a binary Excel 97 file gets its own advice, any other file the
    // list of accepted formats.
    if (IniziaCon(Vista(dati), "\xD0\xCF\x11\xE0"))
        return Errore(QStringLiteral("Attenzione: il file è un foglio Excel 97-2003, che non si "
                                     "può importare: salvarlo come XLSX o CSV e riprovare."));
    return Errore(QStringLiteral("Attenzione: formato del file non riconosciuto: si importano "
                                 "file CSV, XLSX, TBX e il foglio esportato dal programma."));
}

} // namespace Lettura
