/*
 * This is a table model over every entry of a dictionary file. Carica decodes each record's seven
 * trimmed fields from Windows-1252 into one contiguous char16_t run in the block storage testi.
 * TRiga keeps where each field ends, and cells are views cut from that run by those offsets. The
 * number column is computed from the row index, not stored. An edit to an editable column builds a
 * new run for the row with the field replaced and shifts the later offsets.
 */
#include "output/TabellaSchede.h"

#include "common/Cp1252.h"
#include "data/Archivio.h"

#include <algorithm>

namespace {

// Header texts indexed by Colonna, with colNum first.
const char *const intestazioni[TTabellaSchede::NumeroColonne] = {
    "N.",   "Parola o locuzione", "Settore", "Creatore", "Anno coniazione", "Definizione concisa",
    "Note", "Scheda completata"};

// Only the headword, sector and note columns accept edits; flags and setData both check this.
bool Modificabile(int colonna)
{
    return colonna == TTabellaSchede::colParola || colonna == TTabellaSchede::colSettore ||
           colonna == TTabellaSchede::colNote;
}

} // namespace

TTabellaSchede::TTabellaSchede(QObject *parent) : QAbstractTableModel(parent) {}

void TTabellaSchede::Carica(const QString &percorso)
{
    // The reset brackets the clearing, so views drop their indices before the rows and the text
    // they point into are freed.
    beginResetModel();
    righe.clear();
    // Emptying testi invalidates every view that Campo handed out before.
    testi.Svuota();
    try {
        TArchivio archivio;
        archivio.Apri(percorso);
        righe.reserve(std::size_t(archivio.NumeroSchede()));
        // Scorri calls back once per record; the record position is not needed here.
        archivio.Scorri([this](const TScheda &scheda, qint64) { Aggiungi(scheda); });
        archivio.Chiudi();
    } catch (const ErroreArchivio &) {
        // Filling the grid reports nothing; the rows read so far are shown.
    }
    endResetModel();
}

void TTabellaSchede::Aggiungi(const TScheda &scheda)
{
    const std::string_view campi[] = {
        ByteRifilati(scheda.Parola),      ByteRifilati(scheda.Settore),
        ByteRifilati(scheda.Creatore),    ByteRifilati(scheda.Anno),
        ByteRifilati(scheda.Definizione), ByteRifilati(scheda.Note),
        ByteRifilati(scheda.Completato),
    };
    // Windows-1252 decoding yields one char16_t per byte, so the byte total is exactly the row's
    // length. For example, fields of 5, 3, 0, 4, 10, 0 and 1 bytes need 23 characters.
    qsizetype lunghezza = 0;
    for (const std::string_view campo : campi)
        lunghezza += qsizetype(campo.size());
    char16_t *testo = testi.Spazio(lunghezza);
    // fine starts at zero, so fine[colNum] stays 0, which is where colParola begins.
    TRiga riga{testo, {}};
    char16_t *scritto = testo;
    for (int colonna = colParola; colonna < NumeroColonne; ++colonna) {
        const std::string_view campo = campi[colonna - colParola];
        scritto = Cp1252::DecodificaIn(scritto, campo.data(), qsizetype(campo.size()));
        // Cumulative end offsets. With "casa" as the headword and "arte" as the sector, fine[1] is
        // 4 and fine[2] is 8.
        riga.fine[std::size_t(colonna)] = int(scritto - testo);
    }
    righe.push_back(riga);
}

QStringView TTabellaSchede::CampoDi(const TRiga &riga, int colonna)
{
    // colonna must be at least colParola, so colonna - 1 is a valid index. Using the example
    // above, colSettore gives start 4 and length 8 - 4 = 4.
    const int inizio = riga.fine[colonna - 1];
    return QStringView(riga.testo + inizio, riga.fine[colonna] - inizio);
}

QString TTabellaSchede::Cella(int riga, int colonna) const
{
    // Out-of-range coordinates give an empty string, not an error.
    if (riga < 0 || riga >= rowCount() || colonna < 0 || colonna >= NumeroColonne)
        return QString();
    // The number is the 1-based row index; row 0 shows "1".
    if (colonna == colNum)
        return QString::number(riga + 1);
    return CampoDi(righe[std::size_t(riga)], colonna).toString();
}

QStringView TTabellaSchede::Campo(int riga, int colonna) const
{
    // Unlike Cella, this rejects colNum, which has no stored text.
    if (riga < 0 || riga >= rowCount() || colonna < colParola || colonna >= NumeroColonne)
        return QStringView();
    return CampoDi(righe[std::size_t(riga)], colonna);
}

int TTabellaSchede::rowCount(const QModelIndex &genitore) const
{
    // This is a flat table: a valid parent has no children.
    return genitore.isValid() ? 0 : int(righe.size());
}

int TTabellaSchede::columnCount(const QModelIndex &genitore) const
{
    return genitore.isValid() ? 0 : NumeroColonne;
}

QVariant TTabellaSchede::data(const QModelIndex &indice, int ruolo) const
{
    // Display and edit show the same text; every other role gets nothing.
    if (!indice.isValid() || (ruolo != Qt::DisplayRole && ruolo != Qt::EditRole))
        return QVariant();
    return Cella(indice.row(), indice.column());
}

QVariant TTabellaSchede::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const
{
    if (orientamento != Qt::Horizontal || ruolo != Qt::DisplayRole || sezione < 0 ||
        sezione >= NumeroColonne)
        return QVariant();
    return QString::fromLatin1(intestazioni[sezione]);
}

Qt::ItemFlags TTabellaSchede::flags(const QModelIndex &indice) const
{
    // Editable is added on top of the base flags only for the three editable columns.
    Qt::ItemFlags risultato = QAbstractTableModel::flags(indice);
    if (indice.isValid() && Modificabile(indice.column()))
        risultato |= Qt::ItemIsEditable;
    return risultato;
}

bool TTabellaSchede::setData(const QModelIndex &indice, const QVariant &valore, int ruolo)
{
    // Negative rows already fail isValid, so only the upper bound needs checking here.
    if (!indice.isValid() || ruolo != Qt::EditRole || !Modificabile(indice.column()) ||
        indice.row() >= rowCount())
        return false;
    TRiga &riga = righe[std::size_t(indice.row())];
    const int colonna = indice.column();
    // The start is the previous field's end. totale is the end of the last field, that is, the
    // length of the whole row.
    const int inizio = riga.fine[colonna - 1];
    const int fine = riga.fine[colonna];
    const int totale = riga.fine[NumeroColonne - 1];
    const QString testo = valore.toString();
    // scarto is the change in length. Editing the sector "arte" (4) into "scienza" (7) gives 3, so
    // a 23-character row needs 26.
    const int scarto = int(testo.size()) - (fine - inizio);
    char16_t *nuovo = testi.Spazio(totale + scarto);
    // The row is rebuilt in new space as the untouched prefix, then the new text, then the
    // untouched suffix. The old run is left where it was.
    char16_t *scritto = std::copy(riga.testo, riga.testo + inizio, nuovo);
    const auto *caratteri = reinterpret_cast<const char16_t *>(testo.constData());
    scritto = std::copy(caratteri, caratteri + testo.size(), scritto);
    std::copy(riga.testo + fine, riga.testo + totale, scritto);
    riga.testo = nuovo;
    // Offsets before the edited column are unchanged. This column's end and every later end move
    // by scarto, so in the example fine[2] goes from 8 to 11.
    for (int c = colonna; c < NumeroColonne; ++c)
        riga.fine[std::size_t(c)] += scarto;
    // Only the edited cell reports a change. The other cells keep their text even though their
    // offsets moved.
    emit dataChanged(indice, indice, {Qt::DisplayRole, Qt::EditRole});
    return true;
}
