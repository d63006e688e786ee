#pragma once

#include "common/MemoriaGrande.h"

#include <QAbstractTableModel>
#include <QString>

#include <array>

struct TScheda;

// The entries of a dictionary as the export grid shows them: the position and seven fields,
// trimmed. Three columns take edits, which change this table only, never the dictionary.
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

    // Reads every entry of the dictionary file, creating it empty when missing. A failure of
    // the file ends the reading silently; the rows read so far stay.
    void Carica(const QString &percorso);

    // The text of a cell, as shown.
    QString Cella(int riga, int colonna) const;
    // A field's text without a copy, for colParola to colCompletato; valid until the next
    // change of the table.
    QStringView Campo(int riga, int colonna) const;

    int rowCount(const QModelIndex &genitore = QModelIndex()) const override;
    int columnCount(const QModelIndex &genitore = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int ruolo = Qt::DisplayRole) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento,
                        int ruolo = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;
    bool setData(const QModelIndex &indice, const QVariant &valore,
                 int ruolo = Qt::EditRole) override;

private:
    // A row's seven fields one after the other, in the large blocks of testi: a hundred
    // thousand rows cost a few allocations. fine[c] is where field c ends and field c + 1
    // begins; fine[colNum] is 0. An edit writes the row anew further on.
    struct TRiga
    {
        const char16_t *testo;
        std::array<int, NumeroColonne> fine{};
    };

    void Aggiungi(const TScheda &scheda);
    static QStringView CampoDi(const TRiga &riga, int colonna);

    TTestiABlocchi testi;
    TVettoreGrande<TRiga> righe;
};
