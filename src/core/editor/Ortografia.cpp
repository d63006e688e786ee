/*
 * Checks Italian spelling with Hunspell's it_IT word list, loaded once by the constructor from a
 * settable folder, plus a set of extra known words: the open dictionary's headwords and the user's
 * added words, read from a file beside it. ImpostaDizionario fills that set after emptying it and
 * the cache of answers. Conosci and Aggiungi also empty the cache, because an earlier "unknown"
 * may no longer hold. Corretta answers through that cache, and Sconosciute splits a text into
 * words and asks Corretta about each one. If either Hunspell file is missing, every word counts as
 * known and no suggestion is given.
 */
#include "core/editor/Ortografia.h"

#include "core/data/Dizionario.h"

#include <QFile>
#include <QFileInfo>

#include <hunspell.hxx>

namespace {

// A function-local static, so tests can change the folder before any object is built. The
// constructor reads it only once, so a later change affects only objects made after it.
QString &CartellaVocabolari()
{
    static QString cartella = QStringLiteral("/usr/share/hunspell");
    return cartella;
}

// Both the plain apostrophe and the typographic U+2019 count.
bool Apostrofo(QChar c)
{
    return c == u'\'' || c == u'\u2019';
}

// Combining marks count as letters, so a letter followed by a separate accent stays in one word.
bool Lettera(QChar c)
{
    return c.isLetter() || c.isMark();
}

// Only words of letters are looked up: numbers, single letters and words in capitals
// (acronyms, codes) are left alone.
bool DaControllare(const QString &parola)
{
    if (parola.size() < 2)
        return false;
    bool minuscola = false;
    for (const QChar c : parola) {
        if (c.isDigit())
            return false;
        // "Lemmario" has a lowercase letter and is checked; "ONU" has none and is skipped.
        minuscola = minuscola || c.isLower();
    }
    return minuscola;
}

} // namespace

TOrtografia::TOrtografia()
{
    const QString base = CartellaVocabolari() + QStringLiteral("/it_IT");
    const QString aff = base + QStringLiteral(".aff");
    const QString dic = base + QStringLiteral(".dic");
    // Both files must exist, or hunspell stays null; every later method then falls back to "known"
    // or to an empty list.
    if (QFileInfo::exists(aff) && QFileInfo::exists(dic))
        hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(),
                                              QFile::encodeName(dic).constData());
}

TOrtografia::~TOrtografia() = default;

void TOrtografia::ImpostaCartellaVocabolari(const QString &cartella)
{
    CartellaVocabolari() = cartella;
}

void TOrtografia::AggiungiInMemoria(const QString &parola)
{
    // The key is lowercased with U+2019 turned into a plain apostrophe, the same form Corretta
    // looks up. So "L’arte" added matches "l'arte" typed.
    QString chiave = parola.toLower();
    chiave.replace(u'\u2019', u'\'');
    if (!chiave.isEmpty())
        aggiunte.insert(chiave);
}

void TOrtografia::ImpostaDizionario(const TDizionario &dizionario)
{
    aggiunte.clear();
    esiti.clear();
    // A server's dictionary has no folder for a words file: its added words last the session.
    fileParole = dizionario.Accanto(QStringLiteral(".parole"));
    // An empty path marks a server dictionary, which has no words file.
    const bool server = fileParole.isEmpty();
    // fileParole is still set, so Aggiungi can write to the file even when Hunspell is missing.
    if (!hunspell)
        return;
    QFile parole(fileParole);
    if (!server && parole.open(QIODevice::ReadOnly)) {
        // Each line is trimmed, which drops the CR of CRLF files. Empty lines add nothing, because
        // AggiungiInMemoria skips empty keys.
        for (const QByteArray &riga : parole.readAll().split('\n'))
            AggiungiInMemoria(QString::fromUtf8(riga).trimmed());
    }
    // The dictionary's own headwords are its vocabulary; reading never makes a missing one.
    try {
        const auto archivio = dizionario.Apri(TDeposito::Uso::Lettura);
        // Only the headwords: a server sends the entries without their explanations.
        TRestrizione restrizione;
        restrizione.senzaSpiegazione = true;
        archivio->ScorriRistretto(restrizione, [this](const TScheda &scheda, qint64) {
            AggiungiParoleDi(LeggiCampo(scheda.Parola));
        });
        archivio->Chiudi();
    } catch (const ErroreArchivio &) {
        // Spelling goes on without the headwords.
    }
}

void TOrtografia::AggiungiParoleDi(const QString &testo)
{
    qsizetype inizio = -1;
    // The loop runs to one past the end, so a word that closes the text is still added.
    for (qsizetype i = 0; i <= testo.size(); ++i) {
        const bool lettera = i < testo.size() && Lettera(testo[i]);
        if (lettera && inizio < 0)
            inizio = i;
        if (!lettera && inizio >= 0) {
            AggiungiInMemoria(testo.mid(inizio, i - inizio));
            inizio = -1;
        }
    }
    // The whole text is added as well. For "carta d'identità" that gives "carta", "d", "identità"
    // and the whole locution.
    AggiungiInMemoria(testo.trimmed());
}

void TOrtografia::Conosci(const QString &parola)
{
    AggiungiParoleDi(parola);
    esiti.clear();
}

bool TOrtografia::Corretta(const QString &parola) const
{
    if (!hunspell || !DaControllare(parola))
        return true;
    // The cache is keyed by the word exactly as written, so "Lemmario" and "lemmario" are cached
    // apart.
    const auto trovato = esiti.constFind(parola);
    if (trovato != esiti.constEnd())
        return *trovato;
    QString cercata = parola;
    cercata.replace(u'\u2019', u'\'');
    const bool corretta =
        aggiunte.contains(cercata.toLower()) || hunspell->spell(cercata.toStdString());
    esiti.insert(parola, corretta);
    return corretta;
}

QStringList TOrtografia::Suggerimenti(const QString &parola) const
{
    QStringList elenco;
    if (!hunspell)
        return elenco;
    QString cercata = parola;
    cercata.replace(u'\u2019', u'\'');
    // Suggestions come only from Hunspell; the added words are never offered.
    for (const std::string &s : hunspell->suggest(cercata.toStdString()))
        elenco << QString::fromStdString(s);
    return elenco;
}

bool TOrtografia::Aggiungi(const QString &parola)
{
    // The word goes into memory first, so it counts for the session even when the file cannot be
    // written or the dictionary is on a server.
    AggiungiInMemoria(parola);
    // Every spelling of it, "Lemmario" at a sentence's start and "lemmario" alike.
    esiti.clear();
    if (fileParole.isEmpty())
        return false;
    QFile file(fileParole);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QByteArray riga = parola.toUtf8() + '\n';
    // True only when the whole line was written and flushed.
    return file.write(riga) == riga.size() && file.flush();
}

QList<std::pair<qsizetype, qsizetype>> TOrtografia::Sconosciute(const QString &testo) const
{
    QList<std::pair<qsizetype, qsizetype>> sconosciute;
    if (!hunspell)
        return sconosciute;
    const qsizetype n = testo.size();
    qsizetype i = 0;
    while (i < n) {
        if (!Lettera(testo[i])) {
            ++i;
            continue;
        }
        // Letters, with apostrophes inside ("l'arte"): a word.
        qsizetype fine = i;
        // An apostrophe continues the word only when a letter follows it, so "l'arte" is one word
        // and "po'" stops before its apostrophe.
        while (fine < n && (Lettera(testo[fine]) ||
                            (Apostrofo(testo[fine]) && fine + 1 < n && Lettera(testo[fine + 1]))))
            ++fine;
        const QString parola = testo.mid(i, fine - i);
        // "po'": an apostrophe after the word may belong to it.
        const bool conApostrofo = fine < n && Apostrofo(testo[fine]);
        // The bare word is tried first; the form with the trailing apostrophe only when the bare
        // one is unknown. The range reported never includes that apostrophe.
        if (!Corretta(parola) && !(conApostrofo && Corretta(testo.mid(i, fine + 1 - i))))
            sconosciute.append({i, fine - i});
        i = fine;
    }
    return sconosciute;
}
