#pragma once

#include "core/common/Avanzamento.h"
#include "core/data/Corredo.h"
#include "core/data/EsitoScrittura.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <vector>

class TDeposito;
class TDizionario;

// What the published dictionary (book or website) holds and in which order: the entries the
// user selected, in Italian dictionary order, grouped under their initial letter.
namespace Pubblicazione {

// The headings: group 0 holds every headword that does not begin with a letter A to Z once
// accents are set aside (digits, other letters, nothing at all); groups 1 to 26 are A to Z.
constexpr int gruppoAltri = 0;
constexpr int gruppi = 27;
// "#" for group 0, the letter for the others.
QString Intestazione(int gruppo);

struct TSelezione
{
    bool soloCompletate = false;
    // Empty for every sector; otherwise compared trimmed (by Ordina), letter case aside.
    QString settore;
    // Groups from primoGruppo to ultimoGruppo, both included; the whole range by default.
    int primoGruppo = gruppoAltri;
    int ultimoGruppo = gruppi - 1;
};

// Reads a range of initials as the user writes it: "A-C", "a–c", "M", "#" (the heading of the
// rest, which comes before A: "#-C"). False, with selezione unchanged, for anything else, a
// range that runs backwards among them.
bool LeggiLettere(const QString &testo, TSelezione &selezione);

// One entry to publish: its 0-based record index and its heading group.
struct TVoce
{
    qint64 indice;
    int gruppo;
};

// The text with its accents removed (NFD, combining marks dropped): the key that makes
// "àncora" and "ancora" one word for ordering.
QString SenzaAccenti(QStringView testo);

// The heading group of a headword, by its first letter or digit with accents set aside.
int Gruppo(QStringView parola);

// The selected entries of the open dictionary, by group, then in Italian order with case,
// accents and punctuation set aside, ties in file order. Reads from the start; avanzamento
// hears of the reading. Throws ErroreArchivio, Motivo::Annullato when stopped.
std::vector<TVoce> Ordina(TDeposito &archivio, const TSelezione &selezione,
                          const TAvanzamento &avanzamento = {});

// The sectors the dictionary's entries name, trimmed, each once, in Italian order. Throws
// ErroreArchivio.
QStringList Settori(TDeposito &archivio, const TAvanzamento &avanzamento = {});

// The stretch from da to a thousandths of a job made of several passes: each pass reports its
// own count, and the whole job's progress runs once from start to end.
TAvanzamento Tratto(const TAvanzamento &avanzamento, int da, int a);

// The languages of the equivalents to publish as the user writes them: codes or names
// separated by commas or blanks ("en, fr", "inglese"). Empty text is every language. False, with
// lingue unchanged, when a part names no language; it is then in sbagliata.
bool LeggiLingue(const QString &testo, QStringList &lingue, QString *sbagliata = nullptr);

// Whether an equivalent in the language given by its code is published: every one when lingue
// is empty; "en" takes "en-US" too, "en-US" only itself.
bool LinguaScelta(const QString &codice, const QStringList &lingue);

// Whether language a comes before b: in the order the user chose them, otherwise the common
// languages first, then by code.
bool LinguaPrima(const QString &a, const QString &b, const QStringList &lingue);

// The order of quante terms in the language's own alphabet (case aside, numbers by value),
// equal ones as they came: the indexes, for termine(i) the i-th term.
std::vector<std::size_t> OrdineNellaLingua(const QString &lingua, std::size_t quante,
                                           const std::function<QString(std::size_t)> &termine);

// An entry's equivalents in one language.
struct TTerminiLingua
{
    QString lingua;
    QList<TEquivalente> termini;
};

// The equivalents of the chosen languages, by language in LinguaPrima's order, each
// language's terms preferred first and advised against last, otherwise as they were entered.
QList<TTerminiLingua> Equivalenti(const TCorredo &corredo, const QStringList &lingue);

// What a publication that succeeded says of the entries whose extras were saved with another
// headword and were left out (Corredo::DellaScheda); empty for none.
QString CorrediEstranei(qint64 voci);

// "1 voce", "12.345 voci": the count the book and the site give.
QString Voci(qint64 quante);

// How a publication ended.
using Esito = EsitoScrittura;
using TEsitoPubblicazione = TEsitoScrittura;

// The user's message for how a publication ended, for the screens (finestra) or the command
// line, which names what was written (destinazione) and the dictionary. riuscita and
// nonScritta are the command's own texts, with %1 for the destination. A screen's message of
// success carries what the publication had to say (CorrediEstranei); the command line gives
// that on its own.
QString Messaggio(const TEsitoPubblicazione &esito, bool finestra, const QString &riuscita,
                  const QString &nonScritta, const QString &destinazione,
                  const TDizionario &dizionario);

} // namespace Pubblicazione
