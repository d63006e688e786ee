#pragma once

#include "core/search/Ricerca.h"

#include <QAbstractListModel>
#include <QSize>

// The result lines for a list view: one row per line, no widget per line.
class TModelloVoci : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // Refills the list in place, so its storage serves search after search, and sorts it.
    // What riempi throws passes on, with the list as riempi left it.
    template <class Funzione> void Riempi(Funzione riempi);
    void Svuota();
    const TElencoVoci &Voci() const { return voci; }
    void ImpostaDimensioneRiga(const QSize &dimensione) { dimensioneRiga = dimensione; }
    // Each line's tooltip names the fields its entry still lacks.
    void ImpostaMancanti(bool mostra) { mancanti = mostra; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &indice, int ruolo = Qt::DisplayRole) const override;

private:
    struct TReset;
    TElencoVoci voci;
    QSize dimensioneRiga;
    bool mancanti = false;
};

struct TModelloVoci::TReset
{
    TModelloVoci *modello;
    explicit TReset(TModelloVoci *m) : modello(m) { modello->beginResetModel(); }
    ~TReset() { modello->endResetModel(); }
};

template <class Funzione> void TModelloVoci::Riempi(Funzione riempi)
{
    const TReset reset(this);
    voci.Svuota();
    riempi(voci);
    voci.Ordina();
}
