/*
 * Reads the rows of the first HTML table in a page, such as a spreadsheet saved as HTML, into a
 * TRaccolta, streaming the file in 1 MB pieces. LeggiXls reads the head to choose UTF-8 or CP1252,
 * then walks the tags. Each cell's source runs from its opening td or th to the next tr, td, th or
 * table tag, and is decoded and flattened to text by TestoCella. Rows go one by one to
 * TRaccolta::Aggiungi, which may stop the reading. Leggi runs this over bytes in memory, and
 * Scorri over an open device with a row callback.
 */
#include "core/exchange/Xls.h"

#include "core/common/Cp1252.h"
#include "core/common/Formati.h"

#include <QBuffer>

#include <algorithm>
#include <string_view>
#include <utility>

namespace Xls {

using namespace Scambio;

namespace {

// The character a named or numeric entity stands for; empty when it is none of those known.
QString Entita(QStringView nome)
{
    // Numeric forms come without the '&' and ';': "#x41" reads "41" in base 16, and "#65" reads
    // "65" in base 10.
    if (nome.startsWith(u'#')) {
        bool letto = false;
        const uint codice = nome.size() > 1 && (nome[1] == u'x' || nome[1] == u'X')
                                ? nome.sliced(2).toUInt(&letto, 16)
                                : nome.sliced(1).toUInt(&letto, 10);
        if (!letto)
            return QString();
        // Zero, values past the Unicode range and surrogates still consume the entity, as a
        // replacement character.
        if (codice == 0 || codice > 0x10FFFF || (codice >= 0xD800 && codice <= 0xDFFF))
            return QString(QChar(QChar::ReplacementCharacter));
        const char32_t carattere = codice;
        return QString::fromUcs4(&carattere, 1);
    }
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
    // Source with no markup, entity or line break is copied whole.
    const bool semplice = std::none_of(sorgente.cbegin(), sorgente.cend(), [](QChar u) {
        return u == u'<' || u == u'&' || u == u'\n' || u == u'\r';
    });
    if (semplice) {
        testo = sorgente;
    } else {
        testo.reserve(sorgente.size());
        // A wrap of the source waits for the next text to become a blank.
        bool aCapo = false;
        // A pending wrap becomes one blank only between text, never at the start of the cell or
        // right after a line break from a br.
        const auto aggiungi = [&](QStringView pezzo) {
            if (aCapo && !testo.isEmpty() && !testo.endsWith(u'\n'))
                testo.append(u' ');
            aCapo = false;
            testo.append(pezzo);
        };
        for (qsizetype i = 0; i < sorgente.size();) {
            const QChar u = sorgente[i];
            if (u == u'\r' || u == u'\n') {
                // The break and any blanks, tabs or further breaks after it are skipped, so "a\n
                // b" gives 'a', then a pending wrap, then " b".
                while (i < sorgente.size() && (sorgente[i] == u' ' || sorgente[i] == u'\t' ||
                                               sorgente[i] == u'\r' || sorgente[i] == u'\n'))
                    ++i;
                aCapo = true;
                continue;
            }
            if (u == u'<') {
                // A '<' with no '>' after it drops the rest of the source.
                const qsizetype chiusa = sorgente.indexOf(u'>', i);
                const qsizetype fine = chiusa < 0 ? sorgente.size() : chiusa;
                const QStringView tag = QStringView(sorgente).sliced(i + 1, fine - i - 1);
                // "br", "BR/" and "br class=x" match, "bread" does not. Clearing aCapo keeps a
                // wrap just before the br from adding a blank.
                if (tag.startsWith(QStringLiteral("br"), Qt::CaseInsensitive) &&
                    (tag.size() == 2 || !tag[2].isLetterOrNumber())) {
                    aCapo = false;
                    testo.append(u'\n');
                }
                i = chiusa < 0 ? sorgente.size() : chiusa + 1;
                continue;
            }
            if (u == u'&') {
                // Entities are short: a search as far as the next ";" would make a cell of
                // "&" quadratic.
                const qsizetype puntoevirgola =
                    QStringView(sorgente)
                        .sliced(i, std::min<qsizetype>(12, sorgente.size() - i))
                        .indexOf(u';') +
                    i;
                // With no ';' among the 12 characters from the '&', indexOf gives -1 and
                // puntoevirgola becomes i - 1, failing this test. "&;" fails too, and an unknown
                // name falls through, so the '&' stays as a plain character.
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
            aggiungi(QStringView(&u, 1));
            ++i;
        }
    }
    // Blanks and breaks at the ends show nothing.
    qsizetype inizio = 0;
    qsizetype fine = testo.size();
    const auto vuoto = [](QChar u) { return u == u' ' || u == u'\t' || u == u'\n'; };
    while (inizio < fine && vuoto(testo[inizio]))
        ++inizio;
    while (fine > inizio && vuoto(testo[fine - 1]))
        --fine;
    return inizio == 0 && fine == testo.size() ? testo : testo.sliced(inizio, fine - inizio);
}

// The end of the tag that opens at inizio (the '>'), quoted attribute values skipped;
// npos when the file ends first.
std::size_t FineTag(std::string_view pagina, std::size_t inizio)
{
    // Holds the quote that opened the current attribute value, or 0 outside one, so a '>' inside
    // "a=\"x>y\"" does not end the tag.
    char virgolette = 0;
    for (std::size_t i = inizio + 1; i < pagina.size(); ++i) {
        const char c = pagina[i];
        if (virgolette) {
            if (c == virgolette)
                virgolette = 0;
        } else if (c == '"' || c == '\'') {
            // Only a quote that opens a value: after "=" with blanks between.
            std::size_t j = i;
            // A quote not after '=', as in <p don't>, opens nothing.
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

bool Utf8Dichiarato(std::string_view pagina)
{
    // A UTF-8 byte order mark settles it before any charset is looked for.
    if (IniziaCon(pagina, "\xEF\xBB\xBF"))
        return true;
    const std::string_view testa = pagina.substr(0, std::min<std::size_t>(pagina.size(), 8192));
    const std::size_t charset = TrovaMinuscolo(testa, "charset");
    if (charset == std::string_view::npos)
        return false;
    // Skips the seven letters of "charset", then blanks, '=' and quotes: in charset="utf-8" it
    // stops at the 'u'.
    std::size_t i = charset + 7;
    while (i < testa.size() &&
           (Spazio(testa[i]) || testa[i] == '=' || testa[i] == '"' || testa[i] == '\''))
        ++i;
    return IniziaConMinuscolo(testa.substr(i), "utf-8") ||
           IniziaConMinuscolo(testa.substr(i), "utf8");
}

// The page is read in pieces; what is kept of it is the open cell or tag, never more than
// this: a cell's source is its text and a little markup.
constexpr qsizetype massimaFinestra = qsizetype(16) << 20;
// Each read asks for at most this, 1 MB, and the window is capped at 16 MB.
constexpr qint64 pezzo = qint64(1) << 20;

// Returns the message for the first failure, or an empty string once the table is read.
QString LeggiXls(QIODevice &file, TRaccolta &raccolta, const TAvanzamento &avanzamento)
{
    const qint64 dimensione = file.size();
    if (const QString errore = Dimensione(dimensione); !errore.isEmpty())
        return errore;
    if (!file.seek(0))
        return FileIlleggibile();
    // The part of the page in memory, from its byte inizio on.
    QByteArray finestra;
    bool fineFile = false;
    qint64 letti = 0;
    QString errore;
    // Reads at most one piece, never past the size found at the start. fineFile is set by a short
    // read: a 2.5 MB file reads 1, 1 and 0.5 MB, and a 2 MB one ends on a third read of 0 bytes.
    const auto leggiAltro = [&]() {
        const qsizetype prima = finestra.size();
        const qint64 quanti = std::min(pezzo, std::max<qint64>(dimensione - letti, 0));
        finestra.resize(prima + quanti);
        const qint64 n = file.read(finestra.data() + prima, quanti);
        finestra.resize(prima + std::max<qint64>(n, 0));
        if (n < 0) {
            errore = FileIlleggibile();
            return false;
        }
        fineFile = n < pezzo;
        letti += n;
        // A progress callback that returns false cancels the reading.
        if (avanzamento && !avanzamento(letti, dimensione)) {
            errore = LetturaAnnullata();
            return false;
        }
        return true;
    };
    // The head says the charset.
    while (!fineFile && finestra.size() < 8192) {
        if (!leggiAltro())
            return errore;
    }
    const bool utf8 = Utf8Dichiarato(Vista(finestra));
    const auto decodifica = [utf8](std::string_view byte) {
        if (!utf8)
            return Cp1252::Decodifica(byte);
        // fromUtf8 drops a BOM at the start, which for a cell is a character of its text.
        QString testo = QString::fromUtf8(byte.data(), qsizetype(byte.size()));
        // Only a cell whose bytes begin with the mark gets it back.
        if (IniziaCon(byte, "\xEF\xBB\xBF") && !testo.startsWith(QChar(0xFEFF)))
            testo.prepend(QChar(0xFEFF));
        return testo;
    };
    bool tabella = false;
    QStringList riga;
    bool inRiga = false;
    std::size_t inizioCella = std::string_view::npos;
    qint64 numero = 0;
    // A no-op with no cell open. Otherwise it appends the cell's text and fails once the row holds
    // more than massimeColonne cells.
    const auto chiudiCella = [&](std::string_view pagina, std::size_t fine) {
        if (inizioCella == std::string_view::npos)
            return true;
        riga.append(TestoCella(decodifica(pagina.substr(inizioCella, fine - inizioCella))));
        inizioCella = std::string_view::npos;
        return riga.size() <= massimeColonne;
    };
    // Rows are numbered from 1. False when the collection refused the row.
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
    // More of the page, the bytes already gone through dropped: false when none is left or
    // the reading failed (errore).
    const auto altro = [&]() {
        if (fineFile)
            return false;
        const std::size_t tenuti = std::min(i, inizioCella);
        finestra.remove(0, qsizetype(tenuti));
        i -= tenuti;
        if (inizioCella != std::string_view::npos)
            inizioCella -= tenuti;
        // Checked before reading more, so the window tops out near 16 MB plus one piece.
        if (finestra.size() > massimaFinestra) {
            errore = inizioCella != std::string_view::npos
                         ? TRaccolta::CellaLunga(numero + 1)
                         : QStringLiteral("Attenzione: il file ha un elemento HTML di pi\u00F9 "
                                          "di %1 MB, dopo la riga %2 della tabella.")
                               .arg(massimaFinestra >> 20)
                               .arg(Formati::Numero(numero));
            return false;
        }
        return leggiAltro();
    };
    bool finita = false;
    while (!finita) {
        const std::string_view pagina = Vista(finestra);
        const std::size_t tag = pagina.find('<', i);
        if (tag == std::string_view::npos) {
            if (altro())
                continue;
            if (!errore.isEmpty())
                return errore;
            if (!chiudiCella(pagina, pagina.size()))
                return TRaccolta::TroppeColonne(numero + 1);
            break;
        }
        // A tag's start or a comment's end cut by the piece's end waits for the next piece.
        if (pagina.size() - tag < 4 && !fineFile) {
            if (altro())
                continue;
            return errore;
        }
        // Tags inside a comment are never seen.
        if (IniziaCon(pagina.substr(tag), "<!--")) {
            const std::size_t fineCommento = pagina.find("-->", tag + 4);
            // A comment still open at the end of the file swallows the rest.
            if (fineCommento == std::string_view::npos && !fineFile) {
                if (altro())
                    continue;
                return errore;
            }
            i = fineCommento == std::string_view::npos ? pagina.size() : fineCommento + 3;
            continue;
        }
        const std::size_t fineTag = FineTag(pagina, tag);
        // At the end of the file, an unfinished tag ends the open cell at its '<' and ends the
        // reading.
        if (fineTag == std::string_view::npos) {
            if (!fineFile) {
                if (altro())
                    continue;
                return errore;
            }
            if (!chiudiCella(pagina, tag))
                return TRaccolta::TroppeColonne(numero + 1);
            break;
        }
        // Skips an optional '/' and takes only letters as the name. Names of six or more letters
        // leave nome empty and so are ignored, and a table tag's five letters still fit with the
        // closing zero.
        std::size_t n = tag + 1;
        const bool chiude = n < fineTag && pagina[n] == '/';
        n += chiude;
        std::size_t fineNome = n;
        while (fineNome < fineTag && ((pagina[fineNome] >= 'a' && pagina[fineNome] <= 'z') ||
                                      (pagina[fineNome] >= 'A' && pagina[fineNome] <= 'Z')))
            ++fineNome;
        char nome[6] = {};
        const std::size_t lunghezza = fineNome - n;
        if (lunghezza < sizeof nome) {
            for (std::size_t k = 0; k < lunghezza; ++k)
                nome[k] = Minuscolo(pagina[n + k]);
        }
        const std::string_view tipo(nome);
        i = fineTag + 1;
        // Everything before the first opening table tag is skipped. Later table openings do
        // nothing, so the first closing table tag ends the reading.
        if (!tabella) {
            tabella = tipo == "table" && !chiude;
            continue;
        }
        bool bene = true;
        // Both <tr> and </tr> close the open cell and row; only the opening tag starts a new row.
        if (tipo == "tr") {
            bene = chiudiCella(pagina, tag) && chiudiRiga();
            inRiga = !chiude;
        } else if (tipo == "td" || tipo == "th") {
            // Any other tag inside a cell, such as a span, stays in its source for TestoCella.
            // Text after a closing td belongs to no cell.
            bene = chiudiCella(pagina, tag);
            if (!chiude) {
                // A td with no tr before it still starts a row.
                inRiga = true;
                inizioCella = i;
            }
        } else if (tipo == "table" && chiude) {
            bene = chiudiCella(pagina, tag) && chiudiRiga();
            finita = true;
        }
        // With no error of its own and no stop from the collection, the failure can only be too
        // many columns.
        if (!bene)
            return raccolta.errore.isEmpty() && !raccolta.fermata
                       ? TRaccolta::TroppeColonne(numero + 1)
                       : raccolta.errore;
    }
    if (!tabella)
        return QStringLiteral("Attenzione: il file non contiene una tabella da importare.");
    // A row still open when the page ends without a closing tr or table tag is kept.
    if (!chiudiRiga())
        return raccolta.errore;
    // Reports completion even when the table ended before the last byte.
    if (avanzamento)
        avanzamento(dimensione, dimensione);
    return QString();
}

} // namespace

// Reads from memory, with no progress callback.
TLettura Leggi(const QByteArray &dati)
{
    QBuffer buffer;
    buffer.setData(dati);
    buffer.open(QIODevice::ReadOnly);
    return Tabella([&](TRaccolta &raccolta) { return LeggiXls(buffer, raccolta, {}); });
}

// Each row goes to riga as it is read, and none is kept.
TEsitoLettura Scorri(QIODevice &file, const TRicevi &riga, const TAvanzamento &avanzamento)
{
    TRaccolta raccolta(riga);
    const QString errore = LeggiXls(file, raccolta, avanzamento);
    return raccolta.EsitoRighe(errore);
}

} // namespace Xls
