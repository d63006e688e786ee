#pragma once

#include "core/exchange/Importazione.h"

#include <QAbstractTableModel>

// The rows of a file to import as the preview grid shows them: the row's number in the file,
// what it would become, then the fields it feeds. Past the rows the preview keeps, one more
// line counts the others.
class TModelloAnteprima : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TModelloAnteprima(QObject *parent = nullptr);

    // The model reads it, and the caller keeps it alive until the next Imposta.
    void Imposta(const Importazione::TAnteprima *anteprima);

    enum Colonna
    {
        colRiga,
        colStato,
        colPrimoCampo
    };

    int rowCount(const QModelIndex &genitore = QModelIndex()) const override;
    int columnCount(const QModelIndex &genitore = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int ruolo = Qt::DisplayRole) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento,
                        int ruolo = Qt::DisplayRole) const override;

private:
    const Importazione::TAnteprima *anteprima = nullptr;
    // The line for the rows not kept: "… e altre N righe", with their counts.
    QString altre;
};
