#pragma once

#include "core/common/Avanzamento.h"
#include "core/data/EsitoScrittura.h"
#include "core/data/Scheda.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <string_view>
#include <vector>

// What the exchange formats share: the card's eight fields in a fixed order, with the names
// the program writes in a header row and recognises when it reads one back; the table a reader
// makes of a file, and the bounds every reader keeps.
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
    // What the user should know of a file read: more sheets than the one taken.
    QString avviso;
    bool Riuscita() const { return errore.isEmpty(); }
};

// The biggest file and the longest cell the readers take; beyond them a clear message.
constexpr qint64 massimoFile = qint64(512) << 20;
constexpr qsizetype massimaCella = 64 * 1024;

// The message for a file with nothing to import.
QString SenzaRighe();

// ---- For the readers of each format ---------------------------------------------------------

// Excel's own bound: a wider row is no spreadsheet, only a way to fill the memory.
constexpr qsizetype massimeColonne = 16384;
// An empty cell costs more than the byte that makes it: the bound keeps a file of separators
// from taking gigabytes.
constexpr qsizetype massimeCelle = qsizetype(1) << 24;

// The message for a file too big or empty to import; empty for one of a size to read.
QString Dimensione(qint64 byte);
TLettura Errore(const QString &messaggio);

// Gathers the rows of every reader: the first row with text is the header, empty rows are
// dropped, and the bounds on cells are checked in one place.
class TRaccolta
{
public:
    // False, with the message in errore, when the row breaks a bound.
    bool Aggiungi(QStringList &&riga, qint64 numero);

    static QString CellaLunga(qint64 numero);
    static QString TroppeColonne(qint64 numero);

    TLettura Esito();

    QString errore;

private:
    TTabella tabella;
    qsizetype celle = 0;
    bool intestata = false;
};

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

} // namespace Scambio
