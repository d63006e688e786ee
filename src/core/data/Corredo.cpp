/*
 * Converts languages, term statuses and an entry's extras between the forms the program stores,
 * shows and exchanges. A fixed table of known languages backs lookup by code (Nota), recognition
 * of a header or name (LinguaDa), Italian display names and the lists offered to the user; its
 * first `comuni` rows form the common group. Chiave gives the folded form used to compare names. A
 * second table pairs each status with its Italian name and TBX value and is read in both
 * directions. InJson and DaJson carry a TCorredo to and from compact JSON.
 */
#include "core/data/Corredo.h"

#include "core/common/Testo.h"

#include <QCollator>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace {

struct TLinguaNota
{
    const char *codice;
    const char16_t *italiano;
    const char *inglese;
};

// The first six are the ones a specialised dictionary most often carries.
constexpr std::array<TLinguaNota, 52> lingue = {{
    {"en", u"inglese", "English"},
    {"fr", u"francese", "French"},
    {"de", u"tedesco", "German"},
    {"es", u"spagnolo", "Spanish"},
    {"pt", u"portoghese", "Portuguese"},
    {"nl", u"olandese", "Dutch"},
    {"it", u"italiano", "Italian"},
    {"la", u"latino", "Latin"},
    {"el", u"greco", "Greek"},
    {"grc", u"greco antico", "Ancient Greek"},
    {"ru", u"russo", "Russian"},
    {"zh", u"cinese", "Chinese"},
    {"ja", u"giapponese", "Japanese"},
    {"ko", u"coreano", "Korean"},
    {"ar", u"arabo", "Arabic"},
    {"he", u"ebraico", "Hebrew"},
    {"fa", u"persiano", "Persian"},
    {"tr", u"turco", "Turkish"},
    {"hi", u"hindi", "Hindi"},
    {"ca", u"catalano", "Catalan"},
    {"gl", u"galiziano", "Galician"},
    {"eu", u"basco", "Basque"},
    {"ro", u"rumeno", "Romanian"},
    {"pl", u"polacco", "Polish"},
    {"cs", u"ceco", "Czech"},
    {"sk", u"slovacco", "Slovak"},
    {"sl", u"sloveno", "Slovenian"},
    {"hr", u"croato", "Croatian"},
    {"sr", u"serbo", "Serbian"},
    {"bs", u"bosniaco", "Bosnian"},
    {"bg", u"bulgaro", "Bulgarian"},
    {"uk", u"ucraino", "Ukrainian"},
    {"hu", u"ungherese", "Hungarian"},
    {"fi", u"finlandese", "Finnish"},
    {"et", u"estone", "Estonian"},
    {"lv", u"lettone", "Latvian"},
    {"lt", u"lituano", "Lithuanian"},
    {"sv", u"svedese", "Swedish"},
    {"da", u"danese", "Danish"},
    {"no", u"norvegese", "Norwegian"},
    {"nb", u"norvegese bokm\u00E5l", "Norwegian Bokmal"},
    {"is", u"islandese", "Icelandic"},
    {"ga", u"irlandese", "Irish"},
    {"cy", u"gallese", "Welsh"},
    {"sq", u"albanese", "Albanian"},
    {"mt", u"maltese", "Maltese"},
    {"sc", u"sardo", "Sardinian"},
    {"fur", u"friulano", "Friulian"},
    {"lld", u"ladino", "Ladin"},
    {"vi", u"vietnamita", "Vietnamese"},
    {"th", u"thailandese", "Thai"},
    {"id", u"indonesiano", "Indonesian"},
}};
// How many leading rows of lingue make up LingueComuni; LingueNote keeps them at the head in table
// order and sorts only the rest.
constexpr int comuni = 6;

// Linear scan with an exact, case-sensitive match on the bare code, so "EN" or "pt-BR" is not
// found; callers pass the language part already lower-cased by CodiceLingua.
const TLinguaNota *Nota(QStringView lingua)
{
    for (const TLinguaNota &nota : lingue)
        if (lingua == QLatin1StringView(nota.codice))
            return &nota;
    return nullptr;
}

// Group 1 is the language, group 2 an optional four-letter script, group 3 an optional region of
// two letters or three digits; either "-" or "_" may separate them.
const QRegularExpression &FormaCodice()
{
    // A language of two or three letters, then what BCP 47 lets follow: script, region.
    static const QRegularExpression forma(
        QStringLiteral("^([A-Za-z]{2,3})(?:[-_]([A-Za-z]{4}))?(?:[-_]([A-Za-z]{2}|[0-9]{3}))?$"));
    return forma;
}

struct TStatoNoto
{
    StatoTermine stato;
    const char16_t *nome;
    const char *tbx;
};

// TBX-Basic's picklist has four values, and its "deprecated" is "should not be used", the
// closest to forbidden; "superseded" is a term replaced by another, no longer in use, and
// reads as one to avoid, not as one forbidden.
constexpr std::array<TStatoNoto, 5> stati = {{
    {StatoTermine::NonIndicato, u"", ""},
    {StatoTermine::Preferito, u"preferito", "preferredTerm-admn-sts"},
    {StatoTermine::Ammesso, u"ammesso", "admittedTerm-admn-sts"},
    {StatoTermine::Sconsigliato, u"sconsigliato", "deprecatedTerm-admn-sts"},
    {StatoTermine::Proibito, u"proibito", "deprecatedTerm-admn-sts"},
}};

} // namespace

namespace Corredo {

QString ParolaDi(const TScheda &scheda)
{
    return Testo::Rifila(LeggiCampo(scheda.Parola));
}

bool DellaScheda(const TCorredo &corredo, const TScheda &scheda)
{
    return corredo.Vuoto() || Testo::Rifila(corredo.parola) == ParolaDi(scheda);
}

// NFKD splits an accented letter into its base and combining marks, which are dropped, and
// whitespace runs become one space. For example, "  Città   Alta " gives "citta alta".
QString Chiave(const QString &testo)
{
    QString scomposto = testo.normalized(QString::NormalizationForm_KD);
    QString chiave;
    chiave.reserve(scomposto.size());
    bool spazio = false;
    for (const QChar c : std::as_const(scomposto)) {
        const auto categoria = c.category();
        if (categoria == QChar::Mark_NonSpacing || categoria == QChar::Mark_SpacingCombining ||
            categoria == QChar::Mark_Enclosing)
            continue;
        if (c.isSpace()) {
            // A space is only remembered once something has been kept, and only written before the
            // next kept character, so leading and trailing blanks vanish.
            spazio = !chiave.isEmpty();
            continue;
        }
        if (spazio)
            chiave += u' ';
        spazio = false;
        chiave += c;
    }
    return chiave.toCaseFolded();
}

// The input is trimmed and then matched whole. For example, "EN_us" gives "en-US" and "zh_hant_tw"
// gives "zh-Hant-TW"; "English" fails the pattern and gives empty.
QString CodiceLingua(const QString &testo)
{
    const auto trovato = FormaCodice().match(testo.trimmed());
    if (!trovato.hasMatch())
        return {};
    QString codice = trovato.captured(1).toLower();
    if (const QString scrittura = trovato.captured(2); !scrittura.isEmpty())
        codice += u'-' + scrittura.left(1).toUpper() + scrittura.mid(1).toLower();
    if (const QString regione = trovato.captured(3); !regione.isEmpty())
        codice += u'-' + regione.toUpper();
    return codice;
}

// Names are tried before codes. Both sides go through Chiave, so "INGLESE" and "english" both give
// "en". Only then is the text read as a code.
QString LinguaDa(const QString &testo)
{
    QString nome = testo.trimmed();
    // "Equivalente (en)", "Termine [fr]": the code between brackets.
    static const QRegularExpression traParentesi(
        QStringLiteral("[(\\[]\\s*([^)\\]]+?)\\s*[)\\]]\\s*$"));
    // "Equivalente (en)" becomes "en", which matches no name, passes CodiceLingua and is found by
    // Nota.
    if (const auto tra = traParentesi.match(nome); tra.hasMatch())
        nome = tra.captured(1);
    const QString chiave = Chiave(nome);
    for (const TLinguaNota &nota : lingue)
        if (chiave == Chiave(QString::fromUtf16(nota.italiano)) ||
            chiave == Chiave(QLatin1StringView(nota.inglese)))
            return QLatin1StringView(nota.codice);
    // "Note" has four letters and no separator, so it fails the pattern here and is never taken
    // for a language.
    const QString codice = CodiceLingua(nome);
    if (codice.isEmpty())
        return {};
    // Two or three letters alone name a language only if they are a code: "de" is, "il" is not
    // known here, and a header such as "Note" is no language at all.
    if (Nota(QStringView(codice).left(codice.indexOf(u'-') < 0 ? codice.size()
                                                               : codice.indexOf(u'-'))))
        return codice;
    // A code absent from the table, such as "gsw", is kept only when QLocale resolves it to a real
    // language; an unrecognised name yields the C locale.
    const QLocale locale(codice);
    return locale.language() != QLocale::C && locale.language() != QLocale::AnyLanguage ? codice
                                                                                        : QString();
}

// Only the part before the first dash is looked up, and the rest is appended unchanged. For
// example, "pt-BR" gives "portoghese (BR)" and "zh-Hant-TW" gives "cinese (Hant-TW)"; a code not
// in the table, such as "gsw", comes back as it was.
QString NomeLingua(const QString &codice)
{
    const qsizetype trattino = codice.indexOf(u'-');
    const QStringView lingua = QStringView(codice).left(trattino < 0 ? codice.size() : trattino);
    const TLinguaNota *nota = Nota(lingua);
    if (!nota)
        return codice;
    QString nome = QString::fromUtf16(nota->italiano);
    if (trattino >= 0)
        nome += QStringLiteral(" (") + codice.mid(trattino + 1) + u')';
    return nome;
}

const QStringList &LingueComuni()
{
    // Built once on first call; later calls return the same list.
    static const QStringList elenco = [] {
        QStringList codici;
        for (int i = 0; i < comuni; ++i)
            codici << QLatin1StringView(lingue[i].codice);
        return codici;
    }();
    return elenco;
}

QStringList LingueNote()
{
    QStringList altre;
    for (std::size_t i = comuni; i < lingue.size(); ++i)
        altre << QLatin1StringView(lingue[i].codice);
    // Sorted by Italian display name under Italian collation rather than by code; NomeLingua is
    // recomputed at each comparison.
    QCollator ordine{QLocale(QLocale::Italian, QLocale::Italy)};
    std::sort(altre.begin(), altre.end(), [&](const QString &a, const QString &b) {
        return ordine.compare(NomeLingua(a), NomeLingua(b)) < 0;
    });
    return LingueComuni() + altre;
}

QString NomeStato(StatoTermine stato)
{
    // NonIndicato's row has an empty name, so its name is empty too.
    for (const TStatoNoto &noto : stati)
        if (noto.stato == stato)
            return QString::fromUtf16(noto.nome);
    return {};
}

// Sconsigliato and Proibito share "deprecatedTerm-admn-sts". Because StatoDaTbx returns the first
// matching row, Proibito written out this way reads back as Sconsigliato.
QString StatoTbx(StatoTermine stato)
{
    for (const TStatoNoto &noto : stati)
        if (noto.stato == stato)
            return QLatin1StringView(noto.tbx);
    return {};
}

StatoTermine StatoDaTbx(const QString &valore)
{
    const QString cercato = valore.trimmed();
    // Handled before the loop, since NonIndicato's empty TBX value and name would otherwise match
    // blank input.
    if (cercato.isEmpty())
        return StatoTermine::NonIndicato;
    // Accepts either the TBX value or the Italian name, ignoring case, so both "Proibito" and
    // "PREFERREDTERM-ADMN-STS" are understood.
    for (const TStatoNoto &noto : stati)
        if (cercato.compare(QLatin1StringView(noto.tbx), Qt::CaseInsensitive) == 0 ||
            cercato.compare(QString::fromUtf16(noto.nome), Qt::CaseInsensitive) == 0)
            return noto.stato;
    // The shorter spellings other tools and TBX v3 use.
    static const QHash<QString, StatoTermine> altri = {
        {QStringLiteral("preferred"), StatoTermine::Preferito},
        {QStringLiteral("preferredterm"), StatoTermine::Preferito},
        {QStringLiteral("standardizedterm-admn-sts"), StatoTermine::Preferito},
        {QStringLiteral("admitted"), StatoTermine::Ammesso},
        {QStringLiteral("admittedterm"), StatoTermine::Ammesso},
        {QStringLiteral("notrecommendedterm-admn-sts"), StatoTermine::Sconsigliato},
        {QStringLiteral("deprecated"), StatoTermine::Sconsigliato},
        {QStringLiteral("deprecatedterm"), StatoTermine::Sconsigliato},
        {QStringLiteral("obsoleteterm-admn-sts"), StatoTermine::Sconsigliato},
        {QStringLiteral("supersededterm-admn-sts"), StatoTermine::Sconsigliato},
        {QStringLiteral("supersededterm"), StatoTermine::Sconsigliato},
        {QStringLiteral("superseded"), StatoTermine::Sconsigliato},
        {QStringLiteral("forbidden"), StatoTermine::Proibito},
        {QStringLiteral("forbiddenterm"), StatoTermine::Proibito},
    };
    // Keys are lower case and the input is lowered, so "Forbidden" matches. Anything still unknown
    // reads as NonIndicato.
    return altri.value(cercato.toLower(), StatoTermine::NonIndicato);
}

// Status is written as the enum's integer position, so reordering StatoTermine changes the meaning
// of stored JSON. Optional texts are omitted when empty, and DaJson reads a missing one back as
// empty, so a round trip gives back equal extras.
QByteArray InJson(const TCorredo &corredo)
{
    QJsonArray equivalenti;
    for (const TEquivalente &e : corredo.equivalenti) {
        QJsonObject oggetto{{QStringLiteral("lingua"), e.lingua},
                            {QStringLiteral("termine"), e.termine},
                            {QStringLiteral("stato"), int(e.stato)}};
        if (!e.categoria.isEmpty())
            oggetto.insert(QStringLiteral("categoria"), e.categoria);
        if (!e.genere.isEmpty())
            oggetto.insert(QStringLiteral("genere"), e.genere);
        if (!e.nota.isEmpty())
            oggetto.insert(QStringLiteral("nota"), e.nota);
        equivalenti.append(oggetto);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("parola"), corredo.parola},
                                     {QStringLiteral("equivalenti"), equivalenti}})
        .toJson(QJsonDocument::Compact);
}

bool DaJson(const QByteArray &json, TCorredo &corredo)
{
    QJsonParseError errore;
    const QJsonDocument documento = QJsonDocument::fromJson(json, &errore);
    // Malformed text, or valid JSON that is not an object such as an array, is refused.
    if (errore.error != QJsonParseError::NoError || !documento.isObject())
        return false;
    const QJsonObject radice = documento.object();
    TCorredo letto;
    letto.parola = radice.value(QStringLiteral("parola")).toString();
    // A missing "equivalenti" reads as an empty array, so an object with only "parola" parses as
    // empty extras.
    for (const QJsonValue valore : radice.value(QStringLiteral("equivalenti")).toArray()) {
        const QJsonObject o = valore.toObject();
        TEquivalente e;
        e.lingua = o.value(QStringLiteral("lingua")).toString();
        e.termine = o.value(QStringLiteral("termine")).toString();
        const int stato = o.value(QStringLiteral("stato")).toInt();
        // A missing status reads as 0, which is NonIndicato; a value outside 0 to 4 falls back to
        // NonIndicato instead of making an out-of-range enum.
        e.stato = stato >= 0 && stato <= int(StatoTermine::Proibito) ? StatoTermine(stato)
                                                                     : StatoTermine::NonIndicato;
        e.categoria = o.value(QStringLiteral("categoria")).toString();
        e.genere = o.value(QStringLiteral("genere")).toString();
        e.nota = o.value(QStringLiteral("nota")).toString();
        // One equivalent without a language or term fails the whole parse, and the caller's
        // corredo is left untouched because it is only assigned once every element has been read.
        if (e.lingua.isEmpty() || e.termine.isEmpty())
            return false;
        letto.equivalenti.append(e);
    }
    corredo = letto;
    return true;
}

} // namespace Corredo
