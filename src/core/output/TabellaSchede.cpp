/*
 * Keeps the export grid's entries as one byte string plus per-row offsets, decoding Windows-1252
 * only when a cell is shown. Both Carica overloads go through Riempi, which resets the model,
 * feeds every record to Aggiungi and notes whether the reading finished or which server error
 * stopped it. Cells edited through setData live in a separate map that Cella consults before the
 * bytes.
 */
#include "core/output/TabellaSchede.h"

#include "core/common/Cp1252.h"
#include "core/data/Dizionario.h"

namespace {

// Header texts indexed by Colonna; headerData reads them as Latin-1.
const char *const intestazioni[TTabellaSchede::NumeroColonne] = {
    "N.",   "Parola o locuzione", "Settore", "Creatore", "Anno coniazione", "Definizione concisa",
    "Note", "Scheda completata"};

// flags and setData both ask this, so a column offered for editing is exactly one whose edits are
// accepted.
bool Modificabile(int colonna)
{
    return colonna == TTabellaSchede::colParola || colonna == TTabellaSchede::colSettore ||
           colonna == TTabellaSchede::colNote;
}

} // namespace

TTabellaSchede::TTabellaSchede(QObject *parent) : QAbstractTableModel(parent) {}

bool TTabellaSchede::Carica(TDeposito &archivio, const TAvanzamento &avanzamento)
{
    return Riempi([&] { return &archivio; }, avanzamento);
}

bool TTabellaSchede::Carica(const TDizionario &dizionario, const TAvanzamento &avanzamento)
{
    // Declared outside the lambda so the opened store outlives it and stays valid while Riempi
    // reads through the returned pointer.
    std::unique_ptr<TDeposito> archivio;
    return Riempi(
        [&] {
            archivio = dizionario.Apri(TDeposito::Uso::Lettura);
            return archivio.get();
        },
        avanzamento);
}

bool TTabellaSchede::Riempi(const std::function<TDeposito *()> &apri,
                            const TAvanzamento &avanzamento)
{
    // The reset starts before clearing so attached views never see rows vanish unannounced;
    // endResetModel below is reached after a caught ErroreArchivio too.
    beginResetModel();
    righe.clear();
    testo.clear();
    modifiche.clear();
    erroreServer.clear();
    // Stays false unless Scorri returns normally, so a partial read is never reported as complete.
    intera = false;
    bool annullato = false;
    try {
        // Opening inside the try lets a failure to open be caught like a failure while reading.
        TDeposito &archivio = *apri();
        archivio.Posiziona(0);
        // Nothing reserved from the file's size: a huge file would claim it all up front.
        archivio.Scorri([this](const TScheda &scheda, qint64) { Aggiungi(scheda); }, avanzamento);
        intera = true;
    } catch (const ErroreArchivio &errore) {
        // Filling the grid reports nothing; the rows read so far are shown.
        annullato = errore.motivo == ErroreArchivio::Motivo::Annullato;
        if (!annullato)
            erroreServer = TestoErrore(errore, QString());
    }
    endResetModel();
    return !annullato;
}

void TTabellaSchede::Aggiungi(const TScheda &scheda)
{
    const std::string_view campi[] = {
        ByteRifilati(scheda.Parola),      ByteRifilati(scheda.Settore),
        ByteRifilati(scheda.Creatore),    ByteRifilati(scheda.Anno),
        ByteRifilati(scheda.Definizione), ByteRifilati(scheda.Note),
        ByteRifilati(scheda.Completato),
    };
    TRiga riga{testo.size(), {}};
    for (int colonna = colParola; colonna < NumeroColonne; ++colonna) {
        testo.append(campi[colonna - colParola]);
        // fine holds cumulative offsets from riga.inizio: with Parola "casa" and Settore "arte",
        // fine[colParola] is 4 and fine[colSettore] is 8.
        riga.fine[std::size_t(colonna)] = quint16(testo.size() - riga.inizio);
    }
    righe.push_back(riga);
}

std::string_view TTabellaSchede::Byte(int riga, int colonna) const
{
    if (riga < 0 || riga >= rowCount() || colonna < colParola || colonna >= NumeroColonne)
        return {};
    const TRiga &r = righe[std::size_t(riga)];
    // Field c starts where c - 1 ends, and for colParola that is fine[colNum], left at 0; Settore
    // in the example above starts at 4 with length 8 - 4 = 4.
    const std::size_t inizio = r.fine[std::size_t(colonna - 1)];
    return std::string_view(testo).substr(r.inizio + inizio, r.fine[std::size_t(colonna)] - inizio);
}

const QString *TTabellaSchede::Modifica(int riga, int colonna) const
{
    const auto trovata = modifiche.find({riga, colonna});
    return trovata == modifiche.end() ? nullptr : &trovata->second;
}

QString TTabellaSchede::Cella(int riga, int colonna) const
{
    if (riga < 0 || riga >= rowCount() || colonna < 0 || colonna >= NumeroColonne)
        return QString();
    if (colonna == colNum)
        return QString::number(riga + 1);
    if (const QString *modificata = Modifica(riga, colonna))
        return *modificata;
    const std::string_view byte = Byte(riga, colonna);
    return Cp1252::Decodifica(byte);
}

int TTabellaSchede::rowCount(const QModelIndex &genitore) const
{
    return genitore.isValid() ? 0 : int(righe.size());
}

int TTabellaSchede::columnCount(const QModelIndex &genitore) const
{
    return genitore.isValid() ? 0 : NumeroColonne;
}

QVariant TTabellaSchede::data(const QModelIndex &indice, int ruolo) const
{
    // EditRole gives the same text so an editor opens on what the cell shows.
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
    Qt::ItemFlags risultato = QAbstractTableModel::flags(indice);
    if (indice.isValid() && Modificabile(indice.column()))
        risultato |= Qt::ItemIsEditable;
    return risultato;
}

bool TTabellaSchede::setData(const QModelIndex &indice, const QVariant &valore, int ruolo)
{
    if (!indice.isValid() || ruolo != Qt::EditRole || !Modificabile(indice.column()) ||
        indice.row() >= rowCount())
        return false;
    // Only the map changes: Byte keeps returning the file's bytes, and the next Carica drops every
    // edit.
    modifiche[{indice.row(), indice.column()}] = valore.toString();
    emit dataChanged(indice, indice, {Qt::DisplayRole, Qt::EditRole});
    return true;
}
