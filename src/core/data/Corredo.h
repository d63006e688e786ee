#pragma once

#include "core/data/Scheda.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// How far a term is recommended, as TBX's administrative statuses say it.
enum class StatoTermine
{
    NonIndicato,
    Preferito,
    Ammesso,
    Sconsigliato,
    Proibito,
};

// One term of another language for an entry. Unicode throughout: the record's Windows-1252
// is the record's own limit.
struct TEquivalente
{
    TEquivalente() = default;
    TEquivalente(QString lingua, QString termine, StatoTermine stato = StatoTermine::NonIndicato,
                 QString categoria = {}, QString genere = {}, QString nota = {})
        : lingua(std::move(lingua)), termine(std::move(termine)), stato(stato),
          categoria(std::move(categoria)), genere(std::move(genere)), nota(std::move(nota))
    {
    }

    // An ISO 639 code, with its region when given: "en", "pt-BR", "gsw".
    QString lingua;
    QString termine;
    StatoTermine stato = StatoTermine::NonIndicato;
    // Part of speech and gender in the words of the source, when given.
    QString categoria;
    QString genere;
    QString nota;

    friend bool operator==(const TEquivalente &, const TEquivalente &) = default;
};

// What an entry has beyond its record, kept beside the dictionary: its equivalents, and the
// headword the entry had when they were saved, so that extras found beside a dictionary that
// was replaced by another copy are never taken for its entry's.
struct TCorredo
{
    QString parola;
    QList<TEquivalente> equivalenti;

    bool Vuoto() const { return equivalenti.isEmpty(); }
    friend bool operator==(const TCorredo &, const TCorredo &) = default;
};

namespace Corredo {

// Whether extras saved with their headword belong to the entry whose record this is: the two
// headwords agree once trimmed. Empty extras belong to any entry.
bool DellaScheda(const TCorredo &corredo, const TScheda &scheda);

// The headword extras are saved with, from the record they are saved for.
QString ParolaDi(const TScheda &scheda);

// For search and sorting: lower case, accents and other marks aside, blanks folded.
QString Chiave(const QString &testo);

// A language code as it is stored: the language in lower case, a region in upper case
// ("EN_us" is "en-US"); empty when the text is no code.
QString CodiceLingua(const QString &testo);
// The code for a column header or a name: a code, or a language's Italian or English name
// ("inglese", "English", "Equivalente (en)"); empty when none is recognised.
QString LinguaDa(const QString &testo);
// The language's Italian name ("inglese", "portoghese (BR)"), or its code when it has none here.
QString NomeLingua(const QString &codice);
// The languages a specialised dictionary most often carries, first in the lists.
const QStringList &LingueComuni();
// Every language the program names, common ones first, then by Italian name.
QStringList LingueNote();

QString NomeStato(StatoTermine stato);
// The statuses' TBX values ("preferredTerm-admn-sts") and back; NonIndicato for an unknown one.
QString StatoTbx(StatoTermine stato);
StatoTermine StatoDaTbx(const QString &valore);

// The extras as JSON, for a copy kept aside and for a server's table; DaJson is false for text
// that is not such JSON.
QByteArray InJson(const TCorredo &corredo);
bool DaJson(const QByteArray &json, TCorredo &corredo);

} // namespace Corredo
