/*
 * This is a list model over the result lines. Imposta and Svuota replace the whole list inside a
 * model reset. Rows show each line's text, plus a fixed size hint once ImpostaDimensioneRiga has
 * set one.
 */
#include "search/ModelloVoci.h"

void TModelloVoci::Imposta(QList<TVoce> nuove)
{
    beginResetModel();
    voci = std::move(nuove);
    endResetModel();
}

void TModelloVoci::Svuota()
{
    Imposta({});
}

int TModelloVoci::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(voci.size());
}

QVariant TModelloVoci::data(const QModelIndex &indice, int ruolo) const
{
    // Rows past the end get an empty value, which guards against a view asking during a reset.
    if (!indice.isValid() || indice.row() >= voci.size())
        return {};
    if (ruolo == Qt::DisplayRole)
        return voci.at(indice.row()).Riga;
    // An invalid size means no hint has been set, so the view measures rows itself.
    if (ruolo == Qt::SizeHintRole && dimensioneRiga.isValid())
        return dimensioneRiga;
    return {};
}
