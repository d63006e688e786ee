#pragma once

#include "core/exchange/Importazione.h"

#include <QAbstractTableModel>

// The rows of a file to import as the preview grid shows them: the row's number in the file,
// what it would become, then the fields it feeds. Text is taken from the table when shown.
class TModelloAnteprima : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TModelloAnteprima(QObject *parent = nullptr);

    // The model reads these, which the caller keeps alive until the next Imposta.
    void Imposta(const Scambio::TTabella *tabella, const Importazione::TMappa &mappa,
                 const Importazione::TAnteprima *anteprima);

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
    QString Cella(int riga, int campo) const;

    const Scambio::TTabella *tabella = nullptr;
    Importazione::TMappa mappa{};
    const Importazione::TAnteprima *anteprima = nullptr;
};
