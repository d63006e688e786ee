/*
 * Serves a TElencoVoci to a list view: each row's display text, a tooltip naming the fields still
 * missing when that is switched on, and one fixed row size when set.
 */
#include "core/search/ModelloVoci.h"

#include "core/editor/CampiMancanti.h"

void TModelloVoci::Svuota()
{
    beginResetModel();
    voci.Svuota();
    endResetModel();
}

int TModelloVoci::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(voci.Quante());
}

QVariant TModelloVoci::data(const QModelIndex &indice, int ruolo) const
{
    if (!indice.isValid() || indice.row() >= voci.Quante())
        return {};
    if (ruolo == Qt::DisplayRole)
        return voci.Riga(indice.row());
    if (ruolo == Qt::ToolTipRole && mancanti) {
        const quint8 campi = voci.Mancanti(indice.row());
        // Listed, yet nothing empty: only the mark is left to set.
        return campi ? Mancanti::Testo(campi)
                     : QStringLiteral("Tutti i campi sono compilati: manca solo il segno "
                                      "\"Completato\".");
    }
    // An invalid size means none was set, so the view measures rows itself.
    if (ruolo == Qt::SizeHintRole && dimensioneRiga.isValid())
        return dimensioneRiga;
    return {};
}
