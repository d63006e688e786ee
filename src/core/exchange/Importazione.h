#pragma once

#include "core/common/Avanzamento.h"
#include "core/common/Esito.h"
#include "core/exchange/Comune.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

// Bringing the rows of a file into a dictionary: which column feeds which field, what each row
// would become, and, once the user confirms, the writing. The rows come from a Scambio::TFonte,
// read once for the preview and once more for the writing, never kept whole.
class TDeposito;
class TDizionario;

namespace Importazione {

// The columns of one language's equivalents (see Scambio::ColonnaLingua): the terms, and for
// each Scambio::Dettaglio the column beside them, -1 for none.
struct TColonneLingua
{
    QString lingua;
    int termini = -1;
    std::array<int, Scambio::numeroDettagli> dettagli{-1, -1, -1, -1};
};

// Column index of the table for each field, in Scambio::Campo order, -1 for none; and the
// columns of the equivalents, by language.
struct TMappa : std::array<int, Scambio::numeroCampi>
{
    std::vector<TColonneLingua> lingue;
};

// The mapping guessed from the header row: the program's own names, the usual English and
// Italian names of the fields (term, subject, definition, note ...), case and accents aside;
// a column that names a language (Scambio::ColonnaLingua) gives equivalents. With no header,
// the columns in the card's order.
TMappa IndovinaMappa(const QStringList &intestazioni);

// Whether any of the names is one IndovinaMappa knows. Prepara and Applica take
// tabella.intestazioni for a header and import tabella.righe only: when no name is known, the
// first row is likely an entry, and the caller moves it among the rows to have it imported.
bool Riconosciuta(const QStringList &intestazioni);

// The table as the import takes it: a first row that names no field is an entry, and goes
// among the rows. False when no row is left to import.
bool Righe(Scambio::TTabella &tabella);

// What a row would become. A row may be cut and lack characters at once.
enum Stato : unsigned
{
    Nuova = 1u << 0,             // a new entry
    Doppione = 1u << 1,          // its headword is in the dictionary already
    Tagliata = 1u << 2,          // a field's text is longer than the field holds
    CaratteriMancanti = 1u << 3, // characters Windows-1252 cannot hold
    SenzaParola = 1u << 4,       // no headword: skipped
};

struct TRiga
{
    unsigned stati = 0;
    // The 0-based record index of the entry with the same headword, -1 for none.
    qint64 doppioneDi = -1;
    // Per field: where the text is cut (characters kept), -1 when it is not.
    std::array<qsizetype, Scambio::numeroCampi> taglio{};
    // The characters the dictionary cannot hold, each once.
    QStringList mancanti;
    // Per field, the text its column gives as the import stores it (trimmed, composed, a
    // date's year for the year); kept for the rows a preview shows.
    Scambio::TTesti testi;
    // The equivalents in other languages the row gives.
    qsizetype equivalenti = 0;
};

// The equivalents a row gives, through the mapping's language columns: trimmed and composed,
// each term once per language, a status read from its Italian name or TBX value
// (Corredo::StatoDaTbx). corredo.parola is left to the store.
TCorredo CorredoDi(const QStringList &celle, const TMappa &mappa);

// What a row would become, in words: "nuova", "già presente", "tagliata (Parola o locuzione:
// 120 caratteri)", "caratteri mancanti (Σ)", "senza parola: saltata".
QString Descrizione(const TRiga &riga);

// The rows a preview keeps whole, for a grid to show: the others are only counted. Fewer when
// their texts pass righeMostrateCaratteri.
constexpr qsizetype righeMostrate = 1000;
constexpr qsizetype righeMostrateCaratteri = qsizetype(8) << 20;

struct TAnteprima
{
    // The first rows, as many as righeMostrate.
    std::vector<TRiga> righe;
    // Every row of the file, and how many of them are of each kind.
    qint64 totale = 0;
    qint64 nuove = 0;
    qint64 doppioni = 0;
    qint64 tagliate = 0;
    qint64 conMancanti = 0;
    qint64 senzaParola = 0;
    // The most cells a row has.
    qsizetype colonne = 0;
    // The equivalents in other languages the rows with a headword give, and how many of those
    // rows give some.
    qint64 equivalenti = 0;
    qint64 conEquivalenti = 0;
    // What the reading of the file left out, for the user (Scambio::TEsitoLettura).
    QStringList avvisi;
    // Why the file could not be read to its end; the counts are then partial, and nothing is
    // to be imported.
    QString errore;
};

// What the rows would become against the dictionary (one pass over it, from its first entry,
// then one over the rows). Each cell is trimmed and composed, and compared and cut as the
// record would store it. Two rows with the same new headword are both Nuova: only the
// dictionary's entries make a duplicate, and the file's own repetitions are the user's to see.
// avanzamento hears of the records read, then of the rows; its false stops with
// Motivo::Annullato. ogniRiga, when given, hears of every row as it is weighed, with its cells.
// Throws ErroreArchivio.
TAnteprima Prepara(Scambio::TFonte &fonte, const TMappa &mappa, TDeposito &archivio,
                   const TAvanzamento &avanzamento = {},
                   const std::function<void(const TRiga &, const QStringList &)> &ogniRiga = {});
TAnteprima Prepara(const Scambio::TTabella &tabella, const TMappa &mappa, TDeposito &archivio,
                   const TAvanzamento &avanzamento = {});

// What to do with a row whose headword is in the dictionary, chosen once for all.
enum class Doppioni
{
    Salta,
    // The row's fields take the entry's place; a field the table has no column for keeps the
    // entry's text. Likewise each language the row gives equivalents in takes the place of
    // the entry's in that language, and the entry keeps those of the other languages. Two rows
    // on one entry: the later one stays.
    Sostituisci,
    Aggiungi,
};

struct TRapporto
{
    qint64 aggiunte = 0;
    qint64 sostituite = 0;
    // Rows not written: duplicates left out by Salta and rows with no headword.
    qint64 saltate = 0;
    // The equivalents written with the entries added or replaced.
    qint64 equivalenti = 0;
    // A file that could not be put back after a stop or a failure: its journal puts it back
    // at its next opening.
    bool daRiaprire = false;
};

enum class Esito
{
    Riuscita,
    Annullata,
    // The dictionary could not be read or written; it is as it was, unless it could not even
    // be put back: then rapporto.daRiaprire.
    Errore,
    // Another workstation kept the dictionary locked for the whole wait; nothing was written.
    Bloccato,
};
// On Errore with a server's dictionary, its dettaglio says what went wrong: the server's words,
// or which entry another workstation saved meanwhile.
using TEsitoImportazione = TEsito<Esito>;

// In one change of the store opened for writing, writes the replacements in place and appends
// the new entries, all under the one lock: all or nothing, for a file even across a crash. A
// stop or a failure rolls the change back. anteprima is Prepara's for the same rows and
// mapping; the rows are read again and weighed against the dictionary as it is under the lock
// (so a row another workstation's import has just added is a duplicate here too), and rows
// that are not those the preview counted (the file changed since) fail the import with their
// reason in the esito's dettaglio. avanzamento hears of the rows written, and of the wait while
// another workstation holds the lock (0 rows); its false stops. Unless it is Riuscita,
// rapporto's counts are zero.
TEsitoImportazione Applica(Scambio::TFonte &fonte, const TMappa &mappa, const TAnteprima &anteprima,
                           Doppioni doppioni, TDeposito &archivio, TRapporto &rapporto,
                           const TAvanzamento &avanzamento = {});
TEsitoImportazione Applica(const Scambio::TTabella &tabella, const TMappa &mappa,
                           const TAnteprima &anteprima, Doppioni doppioni, TDeposito &archivio,
                           TRapporto &rapporto, const TAvanzamento &avanzamento = {});

// The same on the dictionary, opened for this alone: for a screen, whose store stays open no
// longer than one command. Prepara throws ErroreArchivio; Applica reports its failure.
TAnteprima Prepara(Scambio::TFonte &fonte, const TMappa &mappa, const TDizionario &dizionario,
                   const TAvanzamento &avanzamento = {});
TAnteprima Prepara(const Scambio::TTabella &tabella, const TMappa &mappa,
                   const TDizionario &dizionario, const TAvanzamento &avanzamento = {});
TEsitoImportazione Applica(Scambio::TFonte &fonte, const TMappa &mappa, const TAnteprima &anteprima,
                           Doppioni doppioni, const TDizionario &dizionario, TRapporto &rapporto,
                           const TAvanzamento &avanzamento = {});
TEsitoImportazione Applica(const Scambio::TTabella &tabella, const TMappa &mappa,
                           const TAnteprima &anteprima, Doppioni doppioni,
                           const TDizionario &dizionario, TRapporto &rapporto,
                           const TAvanzamento &avanzamento = {});

// The user's message for how Applica ended, for the screens (finestra) or the command line,
// which names the dictionary. Empty when a screen's user stopped it and needs no telling.
QString Messaggio(const TEsitoImportazione &esito, const TRapporto &rapporto,
                  const TDizionario &dizionario, bool finestra);

} // namespace Importazione
