#include "core/output/Sito.h"

#include "core/common/Cp1252.h"
#include "core/common/Formati.h"
#include "core/common/Salvataggio.h"
#include "core/common/Uscita.h"
#include "core/data/Dizionario.h"
#include "core/data/Scheda.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// At file scope: the resources' initialiser cannot be declared inside a namespace. The library
// is static, so the linker keeps the files only because this refers to them.
static void IniziaRisorseSito()
{
    Q_INIT_RESOURCE(sito);
}

namespace Sito {
namespace {

using Pubblicazione::Esito;
using Pubblicazione::TVoce;

// What tells a site of this program from a folder of the user's: only such a folder is replaced.
constexpr std::string_view marcatore = "<meta name=\"generator\" content=\"Glossora\">";

// Told every so many entries: often enough to stop at once, rarely enough to cost nothing.
constexpr std::size_t passoAvanzamento = 256;
constexpr std::size_t ancoraMassima = 60;

// What a byte of a field becomes in the page or in the index, looked up once per byte:
// UTF-8, with what would be read as markup escaped. Bytes that stay as they are go in runs.
// A piece is copied whole, 8 bytes, and the cursor moves on by its length.
struct TPezzo
{
    char byte[8];
    std::size_t lunghezza;
};
constexpr std::size_t pezzoMassimo = sizeof(TPezzo::byte);

struct TTabella
{
    std::array<TPezzo, 256> pezzo{};
    std::array<bool, 256> uguale{};
};

void Imposta(TTabella &tabella, int b, const std::string &pezzo)
{
    TPezzo &p = tabella.pezzo[std::size_t(b)];
    std::memcpy(p.byte, pezzo.data(), pezzo.size());
    p.lunghezza = pezzo.size();
    tabella.uguale[std::size_t(b)] = pezzo.size() == 1 && pezzo[0] == char(b);
}

struct TTabelle
{
    TTabella html;
    TTabella json;
    // The letters and digits an anchor keeps, accents set aside; empty for a separator.
    std::array<std::string, 256> ancora;
};

std::string Utf8(QChar c)
{
    return QString(c).toUtf8().toStdString();
}

TTabelle CreaTabelle()
{
    TTabelle t;
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        const QChar c = Cp1252::Decodifica(&byte, 1).at(0);
        const char16_t u = c.unicode();
        // Control characters, the undefined bytes among them, have no place in a page.
        const bool controllo = u < 0x20 || (u >= 0x7F && u < 0xA0);
        std::string html = controllo ? std::string(" ") : Utf8(c);
        std::string json = html;
        switch (u) {
        case u'&':
            html = "&amp;";
            break;
        case u'<':
            html = "&lt;";
            break;
        case u'>':
            html = "&gt;";
            break;
        case u'"':
            html = "&quot;";
            json = "\\\"";
            break;
        case u'\'':
            html = "&#39;";
            break;
        case u'\\':
            json = "\\\\";
            break;
        default:
            break;
        }
        Imposta(t.html, b, html);
        Imposta(t.json, b, json);

        QString base;
        switch (u) {
        case u'\u00C6':
        case u'\u00E6':
            base = QStringLiteral("ae");
            break;
        case u'\u0152':
        case u'\u0153':
            base = QStringLiteral("oe");
            break;
        case u'\u00DF':
            base = QStringLiteral("ss");
            break;
        case u'\u00D8':
        case u'\u00F8':
            base = QStringLiteral("o");
            break;
        default:
            base = Pubblicazione::SenzaAccenti(QStringView(&c, 1)).toLower();
        }
        for (const QChar k : base)
            if ((k >= u'a' && k <= u'z') || (k >= u'0' && k <= u'9'))
                t.ancora[b] += char(k.unicode());
    }
    return t;
}

const TTabelle &Tabelle()
{
    static const TTabelle tabelle = CreaTabelle();
    return tabelle;
}

std::string Html(const QString &testo)
{
    return testo.toHtmlEscaped().replace(u'\'', QStringLiteral("&#39;")).toUtf8().toStdString();
}

// A text of the user's as a JSON string's inside: the index is a script, so the lines that
// JavaScript once ended a string at are escaped too, and so is markup, should the script
// ever be read as a page.
std::string Json(const QString &testo)
{
    QString risultato;
    risultato.reserve(testo.size());
    for (const QChar c : testo) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\') {
            risultato += u'\\';
            risultato += c;
        } else if (u < 0x20 || u == u'<' || u == u'>' || u == u'&' || u == 0x2028 || u == 0x2029) {
            risultato += QStringLiteral("\\u%1").arg(int(u), 4, 16, QChar(u'0'));
        } else {
            risultato += c;
        }
    }
    return risultato.toUtf8().toStdString();
}

// The field's bytes through the table; the room, pezzoMassimo a byte, is made by the caller.
void AggiungiTesto(TUscita &uscita, std::string_view byte, const TTabella &tabella)
{
    const unsigned char *c = reinterpret_cast<const unsigned char *>(byte.data());
    const unsigned char *const fine = c + byte.size();
    char *coda = uscita.Coda();
    while (c != fine) {
        const unsigned char *inizio = c;
        while (c != fine && tabella.uguale[*c])
            ++c;
        std::memcpy(coda, inizio, std::size_t(c - inizio));
        coda += c - inizio;
        if (c == fine)
            break;
        const TPezzo &pezzo = tabella.pezzo[*c++];
        std::memcpy(coda, pezzo.byte, pezzoMassimo);
        coda += pezzo.lunghezza;
    }
    uscita.Avanza(coda);
}

// One file of the site: every write is checked, and the file reaches the disk before it
// counts as written.
class TFileSito
{
public:
    bool Apri(const QString &percorso)
    {
        file.setFileName(percorso);
        return file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
    }
    bool Chiudi()
    {
        const bool riuscita = uscita.Svuota() && Salvataggio::SuDisco(file);
        file.close();
        return riuscita && file.error() == QFileDevice::NoError;
    }

    QFile file;
    TUscita uscita{file};
};

bool ScriviFile(const QString &percorso, std::string_view contenuto)
{
    TFileSito sito;
    return sito.Apri(percorso) && sito.uscita.Scrivi(contenuto) && sito.Chiudi();
}

std::string NomePagina(int gruppo)
{
    if (gruppo <= Pubblicazione::gruppoAltri)
        return "altri";
    return std::string(1, char('a' + gruppo - 1));
}

std::string Voci(qint64 n)
{
    return Pubblicazione::Voci(n).toStdString();
}

// The head of every page, up to the opening of its body.
std::string Apertura(const std::string &titolo)
{
    std::string testo =
        "<!DOCTYPE html>\n<html lang=\"it\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    testo += marcatore;
    testo += "\n<title>" + titolo +
             "</title>\n<link rel=\"stylesheet\" href=\"stile.css\">\n"
             "<script src=\"cerca.js\" defer></script>\n</head>\n<body>\n";
    return testo;
}

// The search box with the place of its results; without a script, the box still sends the words
// to index.html, where they wait for one.
constexpr std::string_view ricerca =
    "<form class=\"cerca\" action=\"index.html\" role=\"search\">\n"
    "<input type=\"search\" name=\"q\" id=\"cerca\" placeholder=\"Cerca nel dizionario\" "
    "aria-label=\"Cerca nel dizionario\" autocomplete=\"off\" spellcheck=\"false\">\n"
    "</form>\n<div id=\"risultati\" aria-live=\"polite\"></div>\n";

// The letters, a link for each that has entries; the page's own is marked.
std::string Lettere(const std::array<qint64, Pubblicazione::gruppi> &conteggi, int corrente)
{
    std::string testo = "<nav class=\"lettere\" aria-label=\"Lettere\">\n";
    for (int g = 0; g < Pubblicazione::gruppi; ++g) {
        const std::string lettera = Pubblicazione::Intestazione(g).toStdString();
        if (conteggi[std::size_t(g)] == 0) {
            testo += "<span>" + lettera + "</span>";
        } else {
            testo += "<a href=\"" + NomePagina(g) + ".html\"";
            if (g == corrente)
                testo += " aria-current=\"page\"";
            testo += ">" + lettera + "</a>";
        }
        testo += g + 1 < Pubblicazione::gruppi ? " " : "\n";
    }
    return testo + "</nav>\n";
}

// The letters before and after with entries, and the way back to the index.
std::string Vicine(const std::array<qint64, Pubblicazione::gruppi> &conteggi, int corrente)
{
    std::string testo = "<nav class=\"vicine\" aria-label=\"Lettere vicine\">\n";
    for (int g = corrente - 1; g >= 0; --g) {
        if (conteggi[std::size_t(g)] > 0) {
            testo += "<a href=\"" + NomePagina(g) + ".html\" rel=\"prev\">&larr; " +
                     Pubblicazione::Intestazione(g).toStdString() + "</a>\n";
            break;
        }
    }
    testo += "<a href=\"index.html\">Indice</a>\n";
    for (int g = corrente + 1; g < Pubblicazione::gruppi; ++g) {
        if (conteggi[std::size_t(g)] > 0) {
            testo += "<a href=\"" + NomePagina(g) + ".html\" rel=\"next\">" +
                     Pubblicazione::Intestazione(g).toStdString() + " &rarr;</a>\n";
            break;
        }
    }
    return testo + "</nav>\n";
}

// A name for the entry's anchor made of its headword's letters, so a link to it reads and stays
// the same from one publication to the next; a number tells apart the headwords that make
// the same one, and the page's own ids are never taken.
std::string Ancora(std::string_view parola, std::unordered_set<std::string> &prese)
{
    const auto &tabella = Tabelle().ancora;
    std::string ancora;
    bool separa = false;
    for (const char c : parola) {
        const std::string &pezzo = tabella[static_cast<unsigned char>(c)];
        if (pezzo.empty()) {
            separa = !ancora.empty();
            continue;
        }
        if (ancora.size() + pezzo.size() + 1 > ancoraMassima)
            break;
        if (separa)
            ancora += '-';
        separa = false;
        ancora += pezzo;
    }
    if (ancora.empty())
        ancora = "voce";
    if (prese.insert(ancora).second)
        return ancora;
    for (int n = 2;; ++n) {
        std::string altra = ancora + '-' + std::to_string(n);
        if (prese.insert(altra).second)
            return altra;
    }
}

// The explanation's lines: a blank line ends a paragraph, a single break stays a break.
void AggiungiSpiegazione(TUscita &uscita, std::string_view testo)
{
    const TTabella &html = Tabelle().html;
    bool aperto = false;
    while (!testo.empty()) {
        // The line ends at its LF, or at a lone CR before it; find_first_of would call memchr
        // for each byte.
        const void *lf = std::memchr(testo.data(), '\n', testo.size());
        std::size_t fine =
            lf ? std::size_t(static_cast<const char *>(lf) - testo.data()) : testo.size();
        if (const void *cr = std::memchr(testo.data(), '\r', fine))
            fine = std::size_t(static_cast<const char *>(cr) - testo.data());
        std::string_view riga = testo.substr(0, fine);
        testo.remove_prefix(fine);
        if (testo.size() >= 2 && testo[0] == '\r' && testo[1] == '\n')
            testo.remove_prefix(2);
        else if (!testo.empty())
            testo.remove_prefix(1);
        while (!riga.empty() && static_cast<unsigned char>(riga.front()) <= 32)
            riga.remove_prefix(1);
        while (!riga.empty() && static_cast<unsigned char>(riga.back()) <= 32)
            riga.remove_suffix(1);
        if (riga.empty()) {
            if (aperto)
                uscita.Aggiungi("</p>\n");
            aperto = false;
            continue;
        }
        uscita.Aggiungi(aperto ? "<br>\n" : "<p>");
        aperto = true;
        AggiungiTesto(uscita, riga, html);
    }
    if (aperto)
        uscita.Aggiungi("</p>\n");
}

// More than the markup of an entry or of its line in the index takes around its fields' text.
constexpr std::size_t marcaturaMassima = 512;

// The entry's equivalents, a line for each language: its Italian name, then its terms with
// their status where one is given.
std::string Equivalenti(const QList<Pubblicazione::TTerminiLingua> &gruppi)
{
    if (gruppi.isEmpty())
        return {};
    std::string testo = "<dl class=\"equivalenti\">\n";
    for (const Pubblicazione::TTerminiLingua &gruppo : gruppi) {
        const std::string lingua = Html(gruppo.lingua);
        testo += "<div><dt>" + Html(Corredo::NomeLingua(gruppo.lingua)) + "</dt><dd>";
        bool primo = true;
        for (const TEquivalente &e : gruppo.termini) {
            if (!primo)
                testo += ", ";
            primo = false;
            testo += "<span lang=\"" + lingua + "\">" + Html(e.termine.trimmed()) + "</span>";
            if (const QString stato = Corredo::NomeStato(e.stato); !stato.isEmpty())
                testo += " <span class=\"stato\">(" + Html(stato) + ")</span>";
        }
        testo += "</dd></div>\n";
    }
    return testo + "</dl>\n";
}

bool AggiungiVoce(TUscita &uscita, const TScheda &scheda, const std::string &ancora,
                  const std::string &equivalenti)
{
    const TTabella &html = Tabelle().html;
    // A line break of the explanation takes no more than a byte of text may.
    std::size_t byte = 0;
    for (const std::string_view campo :
         {ByteRifilati(scheda.Parola), ByteRifilati(scheda.Settore), ByteRifilati(scheda.Creatore),
          ByteRifilati(scheda.Anno), ByteRifilati(scheda.Spiegazione),
          ByteRifilati(scheda.Definizione), ByteRifilati(scheda.Note)})
        byte += campo.size();
    if (!uscita.Spazio(marcaturaMassima + ancora.size() + equivalenti.size() + byte * pezzoMassimo))
        return false;
    uscita.Aggiungi("<article class=\"voce\" id=\"");
    uscita.Aggiungi(ancora);
    uscita.Aggiungi("\">\n<h2>");
    AggiungiTesto(uscita, ByteRifilati(scheda.Parola), html);
    uscita.Aggiungi("</h2>\n");
    const std::string_view settore = ByteRifilati(scheda.Settore);
    const std::string_view anno = ByteRifilati(scheda.Anno);
    if (!settore.empty() || !anno.empty()) {
        uscita.Aggiungi("<p class=\"dati\">");
        if (!settore.empty()) {
            uscita.Aggiungi("<span class=\"settore\">");
            AggiungiTesto(uscita, settore, html);
            uscita.Aggiungi("</span>");
        }
        if (!settore.empty() && !anno.empty())
            uscita.Aggiungi(" &middot; ");
        if (!anno.empty()) {
            uscita.Aggiungi("<span class=\"anno\">");
            AggiungiTesto(uscita, anno, html);
            uscita.Aggiungi("</span>");
        }
        uscita.Aggiungi("</p>\n");
    }
    if (const std::string_view creatore = ByteRifilati(scheda.Creatore); !creatore.empty()) {
        uscita.Aggiungi("<p class=\"creatore\">Creatore: ");
        AggiungiTesto(uscita, creatore, html);
        uscita.Aggiungi("</p>\n");
    }
    if (const std::string_view definizione = ByteRifilati(scheda.Definizione);
        !definizione.empty()) {
        uscita.Aggiungi("<p class=\"definizione\">");
        AggiungiTesto(uscita, definizione, html);
        uscita.Aggiungi("</p>\n");
    }
    uscita.Aggiungi(equivalenti);
    if (const std::string_view spiegazione = ByteRifilati(scheda.Spiegazione);
        !spiegazione.empty()) {
        uscita.Aggiungi("<div class=\"spiegazione\">\n");
        AggiungiSpiegazione(uscita, spiegazione);
        uscita.Aggiungi("</div>\n");
    }
    if (const std::string_view note = ByteRifilati(scheda.Note); !note.empty()) {
        uscita.Aggiungi("<p class=\"note\"><span class=\"etichetta\">Note:</span> ");
        AggiungiTesto(uscita, note, html);
        uscita.Aggiungi("</p>\n");
    }
    uscita.Aggiungi("</article>\n");
    return true;
}

// The entry in the search's index: headword, definition, page and anchor, and the terms in
// other languages when it has any, already as JSON.
bool AggiungiAllIndice(TUscita &uscita, const TScheda &scheda, const std::string &pagina,
                       const std::string &ancora, bool prima, const std::string &termini)
{
    const TTabella &json = Tabelle().json;
    const std::string_view parola = ByteRifilati(scheda.Parola);
    const std::string_view definizione = ByteRifilati(scheda.Definizione);
    if (!uscita.Spazio(marcaturaMassima + ancora.size() + termini.size() +
                       (parola.size() + definizione.size()) * pezzoMassimo))
        return false;
    uscita.Aggiungi(prima ? "[\"" : ",\n[\"");
    AggiungiTesto(uscita, parola, json);
    uscita.Aggiungi("\",\"");
    AggiungiTesto(uscita, definizione, json);
    uscita.Aggiungi("\",\"");
    uscita.Aggiungi(pagina);
    uscita.Aggiungi("\",\"");
    uscita.Aggiungi(ancora);
    if (!termini.empty()) {
        uscita.Aggiungi("\",\"");
        uscita.Aggiungi(termini);
    }
    uscita.Aggiungi("\"]");
    return true;
}

// A term of a language's index page, with the entry it leads to.
struct TTermineSito
{
    QString termine;
    StatoTermine stato;
    // Already HTML.
    std::string parola;
    std::string collegamento;
};

// The name of a language's index page: its code, in letters, digits and hyphens only;
// empty for a code that is none.
std::string PaginaLingua(const QString &codice)
{
    const QString normale = Corredo::CodiceLingua(codice).toLower();
    if (normale.isEmpty())
        return {};
    for (const QChar c : normale)
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-'))
            return {};
    return "lingua-" + normale.toStdString();
}

QString Termini(qint64 n)
{
    return n == 1 ? QStringLiteral("1 termine") : Formati::Numero(n) + QStringLiteral(" termini");
}

QString TitoloLingua(const QString &codice)
{
    return Corredo::NomeLingua(codice) + QStringLiteral("\u2013italiano");
}

constexpr std::string_view inizioIndice = "var indiceDizionario = [\n";
constexpr std::string_view fineIndice = "\n];\n";

// The style and the search are files of their own in resources/sito, where a designer edits
// them; they are written to every site as they are there.
std::string Risorsa(const QString &nome)
{
    IniziaRisorseSito();
    QFile file(QStringLiteral(":/sito/") + nome);
    const bool aperto = file.open(QIODevice::ReadOnly);
    Q_ASSERT(aperto);
    return aperto ? file.readAll().toStdString() : std::string();
}

// The names a site of this program is made of, and what a file manager leaves beside them.
bool NomeDelSito(const QString &nome)
{
    static const QStringList nomi = [] {
        QStringList elenco{"index.html", "altri.html", "stile.css", "cerca.js",
                           "indice.js",  ".DS_Store",  "Thumbs.db", "desktop.ini"};
        for (char c = 'a'; c <= 'z'; ++c)
            elenco << QString(QChar(c)) + QStringLiteral(".html");
        return elenco;
    }();
    static const QRegularExpression lingua(QStringLiteral("^lingua-[a-z0-9-]+\\.html$"));
    return nomi.contains(nome) || lingua.match(nome).hasMatch();
}

enum class TCartella
{
    Assente,
    Sostituibile,
    Occupata,
};

TCartella StatoCartella(const QString &cartella)
{
    const QFileInfo info(cartella);
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        return TCartella::Occupata;
    if (!info.exists())
        return TCartella::Assente;
    // A folder that cannot be read would list as empty: it is the user's until shown otherwise.
    if (!info.isReadable() || !info.isExecutable())
        return TCartella::Occupata;
    const QFileInfoList contenuto = QDir(cartella).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (contenuto.isEmpty())
        return TCartella::Sostituibile;
    // Anything of the user's among the pages, and the folder is the user's.
    for (const QFileInfo &voce : contenuto)
        if (voce.isSymLink() || !voce.isFile() || !NomeDelSito(voce.fileName()))
            return TCartella::Occupata;
    QFile indice(QDir(cartella).filePath(QStringLiteral("index.html")));
    if (!indice.open(QIODevice::ReadOnly))
        return TCartella::Occupata;
    const QByteArray testa = indice.read(4096);
    return testa.contains(QByteArrayView(marcatore.data(), qsizetype(marcatore.size())))
               ? TCartella::Sostituibile
               : TCartella::Occupata;
}

// Moves the old site aside, under a name beside it that nothing has, while the new one moves in.
bool Scosta(const QString &cartella, QString &vecchia)
{
    for (int tentativo = 0; tentativo < 8; ++tentativo) {
        vecchia = cartella + QStringLiteral(".vecchio-") +
                  QString::number(QRandomGenerator::global()->generate(), 36);
        if (!QFileInfo::exists(vecchia) && QDir().rename(cartella, vecchia))
            return true;
    }
    return false;
}

// Puts the new site in the folder's place; the old one is removed only once the new is there.
Esito Sostituisci(QTemporaryDir &nuova, const QString &cartella)
{
    switch (StatoCartella(cartella)) {
    case TCartella::Occupata:
        return Esito::CartellaOccupata;
    case TCartella::Assente:
        if (!QDir().rename(nuova.path(), cartella))
            return Esito::ErroreScrittura;
        nuova.setAutoRemove(false);
        return Esito::Riuscita;
    case TCartella::Sostituibile:
        break;
    }
    QString vecchia;
    if (!Scosta(cartella, vecchia))
        return Esito::ErroreScrittura;
    if (!QDir().rename(nuova.path(), cartella)) {
        QDir().rename(vecchia, cartella);
        return Esito::ErroreScrittura;
    }
    nuova.setAutoRemove(false);
    // The new site is in place whether or not the old one goes away in full. Only the site's
    // own files go: anything put there since the check stays, and so does the folder.
    QDir daTogliere(vecchia);
    for (const QFileInfo &voce :
         daTogliere.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (!voce.isSymLink() && NomeDelSito(voce.fileName()))
            daTogliere.remove(voce.fileName());
    QDir().rmdir(vecchia);
    return Esito::Riuscita;
}

class TSito
{
public:
    TSito(const TOpzioni &opzioni, const std::vector<TVoce> &voci, const QString &cartella)
        : voci(voci), cartella(cartella)
    {
        const QString nome = opzioni.titolo.trimmed();
        titolo = Html(nome.isEmpty() ? QStringLiteral("Dizionario") : nome);
        if (opzioni.data.isValid())
            data = Html(QLocale(QLocale::Italian, QLocale::Italy)
                            .toString(opzioni.data, QStringLiteral("d MMMM yyyy")));
        conteggi.fill(0);
        for (const TVoce &voce : voci)
            ++conteggi[std::size_t(voce.gruppo)];
    }

    bool ScriviFissi()
    {
        return ScriviFile(Percorso("stile.css"), Risorsa(QStringLiteral("stile.css"))) &&
               ScriviFile(Percorso("cerca.js"), Risorsa(QStringLiteral("cerca.js")));
    }

    // The letter pages and the index, reading each entry in turn; false, with avanzamento's
    // answer in annullata, when it stops.
    bool ScriviPagine(TDeposito &archivio, const TAvanzamento &avanzamento, bool &annullata)
    {
        TFileSito indice;
        if (!indice.Apri(Percorso("indice.js")))
            return false;
        if (!indice.uscita.Scrivi(inizioIndice))
            return false;
        TScheda scheda;
        std::unordered_set<std::string> prese;
        std::size_t i = 0;
        while (i < voci.size()) {
            const int gruppo = voci[i].gruppo;
            const std::string nome = NomePagina(gruppo);
            TFileSito pagina;
            if (!pagina.Apri(Percorso(nome + ".html")))
                return false;
            const std::string lettera = Pubblicazione::Intestazione(gruppo).toStdString();
            std::string testa = Apertura(lettera + " &ndash; " + titolo);
            testa +=
                "<header>\n<p class=\"titolo\"><a href=\"index.html\">" + titolo + "</a></p>\n";
            testa += ricerca;
            testa += Lettere(conteggi, gruppo);
            testa += "</header>\n<main>\n<h1>" + lettera + "</h1>\n";
            if (!pagina.uscita.Scrivi(testa))
                return false;
            prese = {"cerca", "risultati"};
            for (; i < voci.size() && voci[i].gruppo == gruppo; ++i) {
                if (avanzamento && i % passoAvanzamento == 0 &&
                    !avanzamento(qint64(i), qint64(voci.size()))) {
                    annullata = true;
                    return false;
                }
                archivio.Posiziona(voci[i].indice);
                archivio.Leggi(scheda);
                const std::string ancora = Ancora(ByteRifilati(scheda.Parola), prese);
                std::string equivalenti;
                std::string termini;
                if (!corredi.Vuoto())
                    LeggiCorredo(voci[i].indice, scheda, nome + ".html#" + ancora, equivalenti,
                                 termini);
                if (!AggiungiVoce(pagina.uscita, scheda, ancora, equivalenti) ||
                    !AggiungiAllIndice(indice.uscita, scheda, nome, ancora, i == 0, termini))
                    return false;
            }
            if (!pagina.uscita.Scrivi("</main>\n" + Vicine(conteggi, gruppo) +
                                      "</body>\n</html>\n") ||
                !pagina.Chiudi())
                return false;
        }
        return indice.uscita.Scrivi(fineIndice) && indice.Chiudi();
    }

    // A page for each language: its terms in its own alphabetical order, each leading to its
    // entry.
    bool ScriviLingue()
    {
        for (const QString &lingua : Lingue()) {
            std::vector<TTermineSito> &righe = lingue[lingua];
            const std::string nome = Html(TitoloLingua(lingua));
            const std::string codice = Html(lingua);
            TFileSito pagina;
            if (!pagina.Apri(Percorso(PaginaLingua(lingua) + ".html")))
                return false;
            std::string testo = Apertura("Indice " + nome + " &ndash; " + titolo);
            testo +=
                "<header>\n<p class=\"titolo\"><a href=\"index.html\">" + titolo + "</a></p>\n";
            testo += ricerca;
            testo += Lettere(conteggi, -1);
            testo += "</header>\n<main>\n<h1>Indice " + nome + "</h1>\n<p class=\"sommario\">" +
                     Html(Termini(qint64(righe.size()))) + "</p>\n<ul class=\"termini\">\n";
            for (const std::size_t i : Pubblicazione::OrdineNellaLingua(
                     lingua, righe.size(), [&](std::size_t k) { return righe[k].termine; })) {
                const TTermineSito &riga = righe[i];
                testo += "<li><span class=\"termine\" lang=\"" + codice + "\">" +
                         Html(riga.termine) + "</span>";
                if (const QString stato = Corredo::NomeStato(riga.stato); !stato.isEmpty())
                    testo += " <span class=\"stato\">(" + Html(stato) + ")</span>";
                testo +=
                    " &rarr; <a href=\"" + riga.collegamento + "\">" + riga.parola + "</a></li>\n";
                if (testo.size() > (1 << 20)) {
                    if (!pagina.uscita.Scrivi(testo))
                        return false;
                    testo.clear();
                }
            }
            testo += "</ul>\n</main>\n<nav class=\"vicine\" aria-label=\"Ritorno all'indice\">\n"
                     "<a href=\"index.html\">Indice</a>\n</nav>\n</body>\n</html>\n";
            if (!pagina.uscita.Scrivi(testo) || !pagina.Chiudi())
                return false;
        }
        return true;
    }

    // Every entry's extras, read once before the pages.
    TInsiemeCorredi corredi;
    // The entries whose extras were saved with another headword, left out.
    qint64 estranei = 0;

    bool ScriviIndice()
    {
        std::string testo = Apertura(titolo);
        testo +=
            "<header>\n<h1>" + titolo + "</h1>\n<p class=\"sommario\">" + Voci(qint64(voci.size()));
        if (!data.empty())
            testo += " &middot; " + data;
        testo += "</p>\n</header>\n<main>\n";
        testo += ricerca;
        testo += "<noscript><p>La ricerca ha bisogno di JavaScript; le lettere qui sotto "
                 "funzionano anche senza.</p></noscript>\n";
        testo += Lettere(conteggi, -1);
        if (const QStringList elenco = Lingue(); !elenco.isEmpty()) {
            testo += "<nav class=\"lingue\" aria-label=\"Indici per lingua\">\n"
                     "<h2>Indici per lingua</h2>\n<ul>\n";
            for (const QString &lingua : elenco)
                testo += "<li><a href=\"" + PaginaLingua(lingua) + ".html\">" +
                         Html(TitoloLingua(lingua)) + "</a> <span>" +
                         Html(Termini(qint64(lingue[lingua].size()))) + "</span></li>\n";
            testo += "</ul>\n</nav>\n";
        }
        if (voci.empty())
            testo += "<p>Nessuna voce da pubblicare.</p>\n";
        testo += "</main>\n<footer>Pubblicato con Glossora.</footer>\n</body>\n</html>\n";
        return ScriviFile(Percorso("index.html"), testo);
    }

private:
    QString Percorso(const std::string &nome) const
    {
        return QDir(cartella).filePath(QString::fromStdString(nome));
    }

    // The entry's equivalents for its page and for the search, and its terms for the pages of
    // their languages; nothing when its extras were saved with another headword.
    void LeggiCorredo(qint64 indice, const TScheda &scheda, const std::string &collegamento,
                      std::string &equivalenti, std::string &termini)
    {
        const TCorredo corredo = corredi.Per(indice, scheda);
        if (!Corredo::DellaScheda(corredo, scheda)) {
            ++estranei;
            return;
        }
        const QList<Pubblicazione::TTerminiLingua> gruppi = Pubblicazione::Equivalenti(corredo, {});
        equivalenti = Equivalenti(gruppi);
        QStringList cercabili;
        std::string parola;
        for (const Pubblicazione::TTerminiLingua &gruppo : gruppi) {
            const QString codice = Corredo::CodiceLingua(gruppo.lingua);
            const bool conPagina = !PaginaLingua(codice).empty();
            for (const TEquivalente &e : gruppo.termini) {
                const QString termine = e.termine.trimmed();
                cercabili << termine;
                if (!conPagina)
                    continue;
                if (parola.empty())
                    parola = Html(Corredo::ParolaDi(scheda));
                lingue[codice].push_back({termine, e.stato, parola, collegamento});
            }
        }
        termini = Json(cercabili.join(QStringLiteral(" \u00B7 ")));
    }

    // The languages with a page, in the order of the common ones.
    QStringList Lingue() const
    {
        QStringList elenco = lingue.keys();
        std::sort(elenco.begin(), elenco.end(), [](const QString &a, const QString &b) {
            return Pubblicazione::LinguaPrima(a, b, {});
        });
        return elenco;
    }

    const std::vector<TVoce> &voci;
    QString cartella;
    std::string titolo;
    std::string data;
    std::array<qint64, Pubblicazione::gruppi> conteggi;
    QHash<QString, std::vector<TTermineSito>> lingue;
};

} // namespace

Pubblicazione::TEsitoPubblicazione Scrivi(const QString &cartella, TDeposito &archivio,
                                          const Pubblicazione::TSelezione &selezione,
                                          const TOpzioni &opzioni, const TAvanzamento &avanzamento)
{
    const QString destinazione = QDir::cleanPath(QFileInfo(cartella).absoluteFilePath());
    if (StatoCartella(destinazione) == TCartella::Occupata)
        return Esito::CartellaOccupata;

    std::vector<TVoce> voci;
    try {
        voci =
            Pubblicazione::Ordina(archivio, selezione, Pubblicazione::Tratto(avanzamento, 0, 300));
    } catch (const ErroreArchivio &errore) {
        return Illeggibile(errore);
    }
    if (voci.empty())
        return Esito::NessunaVoce;

    // Beside the folder, so the last step is a rename on one disk.
    const QString genitore = QFileInfo(destinazione).path();
    if (!QDir().mkpath(genitore))
        return Esito::ErroreScrittura;
    QTemporaryDir nuova(destinazione + QStringLiteral(".nuovo-XXXXXX"));
    if (!nuova.isValid())
        return Esito::ErroreScrittura;
    // A temporary folder is the owner's alone; a site is read by whoever serves it.
    QFile::setPermissions(nuova.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::ExeOther);
    TSito sito(opzioni, voci, nuova.path());
    bool annullata = false;
    try {
        sito.corredi = archivio.Corredi().Tutti();
        if (!sito.ScriviFissi() ||
            !sito.ScriviPagine(archivio, Pubblicazione::Tratto(avanzamento, 300, 1000), annullata))
            return annullata ? Esito::Annullata : Esito::ErroreScrittura;
    } catch (const ErroreArchivio &errore) {
        return Illeggibile(errore);
    }
    if (!sito.ScriviLingue())
        return Esito::ErroreScrittura;
    if (!sito.ScriviIndice())
        return Esito::ErroreScrittura;
    if (avanzamento && !avanzamento(1000, 1000))
        return Esito::Annullata;
    const Esito esito = Sostituisci(nuova, destinazione);
    if (esito != Esito::Riuscita)
        return esito;
    return {esito, Pubblicazione::CorrediEstranei(sito.estranei)};
}

} // namespace Sito
