#pragma once

#include "core/common/Avanzamento.h"

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TScheda;

// The entries of a dictionary as the export grid shows them: the position and seven fields,
// trimmed. Three columns take edits, which change this table only, never the dictionary.
class TDeposito;
class TDizionario;

class TTabellaSchede : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Colonna
    {
        colNum,
        colParola,
        colSettore,
        colCreatore,
        colAnno,
        colDefinizione,
        colNote,
        colCompletato,
        NumeroColonne
    };

    explicit TTabellaSchede(QObject *parent = nullptr);

    // Reads every entry of the open dictionary. A failure of the file ends the reading
    // silently; the rows read so far stay. False when avanzamento stopped it.
    bool Carica(TDeposito &archivio, const TAvanzamento &avanzamento = {});
    // The same on the dictionary, opened for this alone; a missing one gives no rows.
    bool Carica(const TDizionario &dizionario, const TAvanzamento &avanzamento = {});
    // What a server's failure said during the last Carica, for the screen to tell; empty for
    // none and for a file's, which stays silent.
    QString ErroreServer() const { return erroreServer; }
    // Whether the last Carica read every entry: false when the store failed on the way, a
    // file's failure too. A file made from the rows must not pass for the dictionary.
    bool Intera() const { return intera; }

    // The text of a cell, as shown.
    QString Cella(int riga, int colonna) const;
    // A field as the file holds it, trimmed, for colParola to colCompletato: its Windows-1252
    // bytes. A cell edited in the grid shows Modifica's text instead, nullptr for the rest.
    std::string_view Byte(int riga, int colonna) const;
    const QString *Modifica(int riga, int colonna) const;

    int rowCount(const QModelIndex &genitore = QModelIndex()) const override;
    int columnCount(const QModelIndex &genitore = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int ruolo = Qt::DisplayRole) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento,
                        int ruolo = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;
    bool setData(const QModelIndex &indice, const QVariant &valore,
                 int ruolo = Qt::EditRole) override;

private:
    // Carica on the store apri gives, opened inside the reading's failure handling.
    bool Riempi(const std::function<TDeposito *()> &apri, const TAvanzamento &avanzamento);
    QString erroreServer;
    bool intera = false;
    // A row's seven fields one after the other in testo, as the file's bytes: decoded only
    // when shown. fine[c] is where field c ends and field c + 1 begins; fine[colNum] is 0.
    struct TRiga
    {
        std::size_t inizio;
        std::array<quint16, NumeroColonne> fine{};
    };

    void Aggiungi(const TScheda &scheda);

    std::string testo;
    std::vector<TRiga> righe;
    // The cells edited in the grid, by row and column; the file's bytes stay as they were.
    std::map<std::pair<int, int>, QString> modifiche;
};
