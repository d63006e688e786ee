#include "core/exchange/Xls.h"

#include "core/common/Cp1252.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace Xls {

using namespace Scambio;

namespace {

// The character a named or numeric entity stands for; empty when it is none of those known.
QString Entita(QStringView nome)
{
    if (nome.startsWith(u'#')) {
        bool letto = false;
        const uint codice = nome.size() > 1 && (nome[1] == u'x' || nome[1] == u'X')
                                ? nome.sliced(2).toUInt(&letto, 16)
                                : nome.sliced(1).toUInt(&letto, 10);
        if (!letto)
            return QString();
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
    const bool semplice = std::none_of(sorgente.cbegin(), sorgente.cend(), [](QChar u) {
        return u == u'<' || u == u'&' || u == u'\n' || u == u'\r';
    });
    if (semplice) {
        testo = sorgente;
    } else {
        testo.reserve(sorgente.size());
        // A wrap of the source waits for the next text to become a blank.
        bool aCapo = false;
        const auto aggiungi = [&](QStringView pezzo) {
            if (aCapo && !testo.isEmpty() && !testo.endsWith(u'\n'))
                testo.append(u' ');
            aCapo = false;
            testo.append(pezzo);
        };
        for (qsizetype i = 0; i < sorgente.size();) {
            const QChar u = sorgente[i];
            if (u == u'\r' || u == u'\n') {
                while (i < sorgente.size() && (sorgente[i] == u' ' || sorgente[i] == u'\t' ||
                                               sorgente[i] == u'\r' || sorgente[i] == u'\n'))
                    ++i;
                aCapo = true;
                continue;
            }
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
    char virgolette = 0;
    for (std::size_t i = inizio + 1; i < pagina.size(); ++i) {
        const char c = pagina[i];
        if (virgolette) {
            if (c == virgolette)
                virgolette = 0;
        } else if (c == '"' || c == '\'') {
            // Only a quote that opens a value: after "=" with blanks between.
            std::size_t j = i;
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
    if (IniziaCon(pagina, "\xEF\xBB\xBF"))
        return true;
    const std::string_view testa = pagina.substr(0, std::min<std::size_t>(pagina.size(), 8192));
    const std::size_t charset = TrovaMinuscolo(testa, "charset");
    if (charset == std::string_view::npos)
        return false;
    std::size_t i = charset + 7;
    while (i < testa.size() &&
           (Spazio(testa[i]) || testa[i] == '=' || testa[i] == '"' || testa[i] == '\''))
        ++i;
    return IniziaConMinuscolo(testa.substr(i), "utf-8") ||
           IniziaConMinuscolo(testa.substr(i), "utf8");
}

} // namespace

TLettura Leggi(const QByteArray &dati)
{
    if (const QString errore = Dimensione(dati.size()); !errore.isEmpty())
        return Errore(errore);
    const std::string_view pagina = Vista(dati);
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
    bool tabella = false;
    QStringList riga;
    bool inRiga = false;
    std::size_t inizioCella = std::string_view::npos;
    qint64 numero = 0;
    const auto chiudiCella = [&](std::size_t fine) {
        if (inizioCella == std::string_view::npos)
            return true;
        riga.append(TestoCella(decodifica(pagina.substr(inizioCella, fine - inizioCella))));
        inizioCella = std::string_view::npos;
        return riga.size() <= massimeColonne;
    };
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
        if (tag == std::string_view::npos) {
            if (!chiudiCella(pagina.size()))
                return Errore(TRaccolta::TroppeColonne(numero + 1));
            break;
        }
        if (IniziaCon(pagina.substr(tag), "<!--")) {
            const std::size_t fineCommento = pagina.find("-->", tag + 4);
            i = fineCommento == std::string_view::npos ? pagina.size() : fineCommento + 3;
            continue;
        }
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
        if (!tabella) {
            tabella = tipo == "table" && !chiude;
            continue;
        }
        bool bene = true;
        if (tipo == "tr") {
            bene = chiudiCella(tag) && chiudiRiga();
            inRiga = !chiude;
        } else if (tipo == "td" || tipo == "th") {
            bene = chiudiCella(tag);
            if (!chiude) {
                inRiga = true;
                inizioCella = i;
            }
        } else if (tipo == "table" && chiude) {
            bene = chiudiCella(tag) && chiudiRiga();
            finita = true;
        }
        if (!bene)
            return raccolta.errore.isEmpty() ? Errore(TRaccolta::TroppeColonne(numero + 1))
                                             : raccolta.Esito();
    }
    if (!tabella)
        return Errore(QStringLiteral("Attenzione: il file non contiene una tabella da importare."));
    if (!chiudiRiga())
        return raccolta.Esito();
    return raccolta.Esito();
}

} // namespace Xls
