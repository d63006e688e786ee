#include "output/TabellaSchede.h"

#include "common/Cp1252.h"
#include "data/Archivio.h"

#include <algorithm>
#include <cstring>

namespace {

const char *const intestazioni[TTabellaSchede::NumeroColonne] = {
    "N.",   "Parola o locuzione", "Settore", "Creatore", "Anno coniazione", "Definizione concisa",
    "Note", "Scheda completata"};

bool Modificabile(int colonna)
{
    return colonna == TTabellaSchede::colParola || colonna == TTabellaSchede::colSettore ||
           colonna == TTabellaSchede::colNote;
}

} // namespace

TTabellaSchede::TTabellaSchede(QObject *parent) : QAbstractTableModel(parent) {}

void TTabellaSchede::Carica(const QString &percorso)
{
    beginResetModel();
    righe.clear();
    testi.Svuota();
    try {
        TArchivio archivio;
        archivio.Apri(percorso);
        righe.reserve(std::size_t(archivio.NumeroSchede()));
        archivio.Scorri([this](const TScheda &scheda, qint64) { Aggiungi(scheda); });
        archivio.Chiudi();
    } catch (const ErroreArchivio &) {
        // Filling the grid reports nothing; the rows read so far are shown.
    }
    endResetModel();
}

void TTabellaSchede::Aggiungi(const TScheda &scheda)
{
    struct TTratto
    {
        const char *dati;
        qsizetype lunghezza;
    };
    // Each field up to its zero byte, trimmed. Windows-1252 decodes a byte of 32 or less to a
    // character of 32 or less and every other byte to one above 32, so trimming the bytes
    // trims the text.
    auto Rifilato = [](const char *campo, std::size_t larghezza) {
        const void *zero = std::memchr(campo, 0, larghezza);
        const char *inizio = campo;
        const char *fine = zero ? static_cast<const char *>(zero) : campo + larghezza;
        while (inizio < fine && static_cast<unsigned char>(*inizio) <= 32)
            ++inizio;
        while (fine > inizio && static_cast<unsigned char>(fine[-1]) <= 32)
            --fine;
        return TTratto{inizio, fine - inizio};
    };
    const TTratto tratti[] = {
        Rifilato(scheda.Parola, sizeof scheda.Parola),
        Rifilato(scheda.Settore, sizeof scheda.Settore),
        Rifilato(scheda.Creatore, sizeof scheda.Creatore),
        Rifilato(scheda.Anno, sizeof scheda.Anno),
        Rifilato(scheda.Definizione, sizeof scheda.Definizione),
        Rifilato(scheda.Note, sizeof scheda.Note),
        Rifilato(scheda.Completato, sizeof scheda.Completato),
    };
    qsizetype lunghezza = 0;
    for (const TTratto &tratto : tratti)
        lunghezza += tratto.lunghezza;
    char16_t *testo = testi.Spazio(lunghezza);
    TRiga riga{testo, {}};
    char16_t *scritto = testo;
    for (int colonna = colParola; colonna < NumeroColonne; ++colonna) {
        const TTratto &tratto = tratti[colonna - colParola];
        scritto = Cp1252::DecodificaIn(scritto, tratto.dati, tratto.lunghezza);
        riga.fine[std::size_t(colonna)] = int(scritto - testo);
    }
    righe.push_back(riga);
}

QStringView TTabellaSchede::CampoDi(const TRiga &riga, int colonna)
{
    const int inizio = riga.fine[colonna - 1];
    return QStringView(riga.testo + inizio, riga.fine[colonna] - inizio);
}

QString TTabellaSchede::Cella(int riga, int colonna) const
{
    if (riga < 0 || riga >= rowCount() || colonna < 0 || colonna >= NumeroColonne)
        return QString();
    if (colonna == colNum)
        return QString::number(riga + 1);
    return CampoDi(righe[std::size_t(riga)], colonna).toString();
}

QStringView TTabellaSchede::Campo(int riga, int colonna) const
{
    if (riga < 0 || riga >= rowCount() || colonna < colParola || colonna >= NumeroColonne)
        return QStringView();
    return CampoDi(righe[std::size_t(riga)], colonna);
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
    TRiga &riga = righe[std::size_t(indice.row())];
    const int colonna = indice.column();
    const int inizio = riga.fine[colonna - 1];
    const int fine = riga.fine[colonna];
    const int totale = riga.fine[NumeroColonne - 1];
    const QString testo = valore.toString();
    const int scarto = int(testo.size()) - (fine - inizio);
    char16_t *nuovo = testi.Spazio(totale + scarto);
    char16_t *scritto = std::copy(riga.testo, riga.testo + inizio, nuovo);
    const auto *caratteri = reinterpret_cast<const char16_t *>(testo.constData());
    scritto = std::copy(caratteri, caratteri + testo.size(), scritto);
    std::copy(riga.testo + fine, riga.testo + totale, scritto);
    riga.testo = nuovo;
    for (int c = colonna; c < NumeroColonne; ++c)
        riga.fine[std::size_t(c)] += scarto;
    emit dataChanged(indice, indice, {Qt::DisplayRole, Qt::EditRole});
    return true;
}
