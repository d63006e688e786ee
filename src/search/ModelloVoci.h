#pragma once

#include "search/Ricerca.h"

#include <QAbstractListModel>
#include <QSize>

// The result lines for a list view: one row per line, no widget per line.
class TModelloVoci : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void Imposta(TElencoVoci voci);
    void Svuota();
    const TElencoVoci &Voci() const { return voci; }
    void ImpostaDimensioneRiga(const QSize &dimensione) { dimensioneRiga = dimensione; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int ruolo = Qt::DisplayRole) const override;

private:
    TElencoVoci voci;
    QSize dimensioneRiga;
};
