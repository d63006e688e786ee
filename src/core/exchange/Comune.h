#pragma once

#include "core/common/Avanzamento.h"
#include "core/data/Corredi.h"
#include "core/data/EsitoScrittura.h"
#include "core/data/Scheda.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

// What the exchange formats share: the card's eight fields in a fixed order, with the names
// the program writes in a header row and recognises when it reads one back; the rows a reader
// makes of a file, one at a time or as a table, and the bounds every reader keeps.
namespace Scambio {

using Campo = CampoScheda;
constexpr int numeroCampi = 8;

// "Parola o locuzione", "Settore", "Creatore", "Anno coniazione", "Spiegazione dettagliata",
// "Definizione concisa", "Note", "Scheda completata".
QString Intestazione(Campo campo);

// The card's fields as text, in the order above: trimmed, the explanation with "\n" between
// its lines, the completed mark "Sì" or "No" as the record holds it (empty when unmarked).
using TTesti = std::array<QString, numeroCampi>;
TTesti Testi(const TScheda &scheda);

// ---- Equivalents in other languages --------------------------------------------------------
//
// A table carries an entry's equivalents one column per language, its header "Equivalente
// (en)" (any code, also one the program has no name for) or the language's known code or name
// (Corredo::LinguaDa), the terms in one cell separated by "; ". Beside it, columns named "Stato
// (en)", "Categoria (en)", "Genere (en)" and "Nota (en)" may give, item by item in the same order,
// each term's status, part of speech, gender and note. Within an item a backslash keeps a semicolon
// for the text ("\;"), and a backslash before another, or at the item's end, is doubled; any other
// backslash is itself.

// What a column beside a language's terms gives of each term.
enum class Dettaglio
{
    Stato,
    Categoria,
    Genere,
    Nota,
};
constexpr int numeroDettagli = 4;

// "Equivalente (en)"; with a detail, "Stato (en)" and the like.
QString IntestazioneLingua(const QString &lingua);
QString IntestazioneDettaglio(Dettaglio dettaglio, const QString &lingua);
// Whether a header names a language's column: its code in lingua, and in dettaglio -1 for the
// terms or the Dettaglio it gives. A header that names no language (a field's, "ID") is none.
bool ColonnaLingua(const QString &intestazione, QString &lingua, int &dettaglio);

// The items of a cell as one text and back (see above); Voci trims each item and keeps the
// empty ones, so that the columns of one language stay item by item in step.
QString Elenco(const QStringList &voci);
QStringList Voci(const QString &cella);

// The languages of the equivalents in corredi: the common ones first (Corredo::LingueNote),
// then the others by code.
QStringList LingueDi(const TInsiemeCorredi &corredi);
QStringList LingueInOrdine(const QStringList &codici);
// The equivalents of one language as the cells of its columns: the terms, then each Dettaglio.
QString Termini(const TCorredo &corredo, const QString &lingua);
QString Dettagli(const TCorredo &corredo, const QString &lingua, Dettaglio dettaglio);

// A table read from a file: its header row, if it has one, and the rows below, each cell as
// the file holds it.
struct TTabella
{
    QStringList intestazioni;
    std::vector<QStringList> righe;
};

// What a reader made of a file: a table, or a message saying why not, in Italian.
struct TLettura
{
    // Empty when the file was read; otherwise what the user is told.
    QString errore;
    TTabella tabella;
    // What the reading left out or could not take as the file meant it, for the user to know.
    QStringList avvisi;
    bool Riuscita() const { return errore.isEmpty(); }
};

// Takes the rows of a file one at a time, as they are read; false stops the reading, which then
// ends without a message.
using TRicevi = std::function<bool(QStringList &&riga)>;

// How a reading of a file row by row ended.
struct TEsitoLettura
{
    // Empty when the file was read to its end, or until TRicevi stopped it.
    QString errore;
    QStringList avvisi;
    bool Riuscita() const { return errore.isEmpty(); }
};

// The rows to import, handed over in order at every pass and kept by nobody: a file is read
// again from its start each time, so its size never weighs on the memory.
class TFonte
{
public:
    TFonte() = default;
    virtual ~TFonte() = default;
    TFonte(const TFonte &) = delete;
    TFonte &operator=(const TFonte &) = delete;

    // Each row under the header, to riga. avanzamento hears of the units of Dimensione read;
    // its false stops with the message "annullata".
    virtual TEsitoLettura Scorri(const TRicevi &riga, const TAvanzamento &avanzamento = {}) = 0;
    // What a pass goes through, in the units avanzamento hears of.
    virtual qint64 Dimensione() const = 0;
};

// A table already in memory as rows to import: its rows below the header, as they are.
class TFonteTabella : public TFonte
{
public:
    explicit TFonteTabella(const TTabella &tabella) : tabella(tabella) {}
    TEsitoLettura Scorri(const TRicevi &riga, const TAvanzamento &avanzamento = {}) override;
    qint64 Dimensione() const override { return qint64(tabella.righe.size()); }

private:
    const TTabella &tabella;
};

// The biggest file and the longest cell the readers take; beyond them a clear message.
constexpr qint64 massimoFile = qint64(512) << 20;
constexpr qsizetype massimaCella = 64 * 1024;
// The characters of one row, its cells together: a reader holds one row at a time, and this
// keeps that row from filling the memory.
constexpr qsizetype massimaRiga = qsizetype(4) << 20;

// The message for a file with nothing to import.
QString SenzaRighe();
// The message for a file that could not be opened or read.
QString FileIlleggibile();
// The message for a reading stopped by the user.
QString LetturaAnnullata();

// ---- For the readers of each format ---------------------------------------------------------

// Excel's own bound: a wider row is no spreadsheet, only a way to fill the memory.
constexpr qsizetype massimeColonne = 16384;
// An empty cell costs more than the byte that makes it: the bound keeps a file of separators
// from taking gigabytes when it is made a table in memory.
constexpr qsizetype massimeCelle = qsizetype(1) << 24;

// The message for a file too big or empty to import; empty for one of a size to read.
QString Dimensione(qint64 byte);
TLettura Errore(const QString &messaggio);

// Gathers the rows of every reader: the first row with text is the header, empty rows are
// dropped, and the bounds on cells are checked in one place. The rows go to a TRicevi, or
// without one make a table in memory.
class TRaccolta
{
public:
    explicit TRaccolta(TRicevi ricevi = {}) : ricevi(std::move(ricevi)) {}

    // False, with the message in errore, when the row breaks a bound; false without one when
    // the TRicevi stopped. conVuote hands an empty row over too (an entry with no field).
    bool Aggiungi(QStringList &&riga, qint64 numero, bool conVuote = false);

    static QString CellaLunga(qint64 numero);
    static QString TroppeColonne(qint64 numero);
    static QString RigaLunga(qint64 numero);

    // The table, or the message: messaggio (a reader's own), else errore, else SenzaRighe when
    // no row had text.
    TLettura Esito(const QString &messaggio = QString());
    // The same for rows handed to a TRicevi.
    TEsitoLettura EsitoRighe(const QString &messaggio = QString());

    QString errore;
    QStringList avvisi;
    bool fermata = false;

private:
    TRicevi ricevi;
    TTabella tabella;
    qsizetype celle = 0;
    qint64 righe = 0;
};

// A reader's whole pass made a table in memory, for a file's bytes already there.
TLettura Tabella(const std::function<QString(TRaccolta &)> &leggi);

// The units of a pass, to avanzamento as the bytes of a file of dimensione: a reader that
// counts in other units (inflated bytes) tells it in the file's.
bool Avanza(const TAvanzamento &avanzamento, qint64 fatte, qint64 totale, qint64 dimensione);

bool IniziaCon(std::string_view testo, std::string_view inizio);
char Minuscolo(char c);
bool IniziaConMinuscolo(std::string_view testo, std::string_view inizio);
std::size_t TrovaMinuscolo(std::string_view testo, std::string_view cercato, std::size_t da = 0);
std::string_view Vista(const QByteArray &dati);
bool Spazio(char c);

// ---- For the writers of each format ---------------------------------------------------------

// Hands the texts of every entry to scrivi, in file order, with the record's 1-based position.
// A record without a headword is skipped: the user never made it an entry (a blank record
// left by another program, or one whose headword was cleared). scrivi's false (the output
// refused a write) ends the pass with ErroreScrittura.
TEsitoScrittura LeggiVoci(TDeposito &archivio, const TAvanzamento &avanzamento,
                          const std::function<bool(const TTesti &, qint64)> &scrivi);
// For a writer's success: the entries whose extras were left out as another headword's; empty
// for none.
QString Estranee(qint64 schede);
// The same with each entry's equivalents, read once before the pass (corredi, when given,
// receives them all first, for a header). Extras saved with another headword are not the
// entry's (Corredo::DellaScheda): the entry goes without them, and estranee counts it.
TEsitoScrittura
LeggiVoci(TDeposito &archivio, const TAvanzamento &avanzamento,
          const std::function<bool(const TTesti &, const TCorredo &, qint64)> &scrivi,
          const std::function<bool(const TInsiemeCorredi &)> &corredi = {},
          qint64 *estranee = nullptr);

} // namespace Scambio
