/*
 * Builds test dictionaries on disk. SchedaDi turns a TVoceDiProva into a blank TScheda and fills
 * it field by field, adding "spiegazione di " plus the headword as the explanation.
 * ScriviDizionario then writes those records back to back as raw bytes, in the order given.
 */
#pragma once

#include "core/data/Scheda.h"

#include <QFile>
#include <QList>
#include <QString>

#include <cstring>

// A small dictionary written record by record from the fields given.
struct TVoceDiProva
{
    QString parola, settore, creatore, anno, definizione, note;
    QByteArray completato = QByteArray("No", 2);
};

inline TScheda SchedaDi(const TVoceDiProva &v)
{
    TScheda s = SchedaVuota();
    ScriviCampo(s.Parola, v.parola);
    ScriviCampo(s.Settore, v.settore);
    ScriviCampo(s.Creatore, v.creatore);
    ScriviCampo(s.Anno, v.anno);
    ScriviCampo(s.Spiegazione, QStringLiteral("spiegazione di ") + v.parola);
    ScriviCampo(s.Definizione, v.definizione);
    ScriviCampo(s.Note, v.note);
    // At most three bytes of the completion flag are copied. An empty array copies none and leaves
    // whatever SchedaVuota put there.
    std::memcpy(s.Completato, v.completato.constData(),
                std::size_t(qMin(3, int(v.completato.size()))));
    return s;
}

inline bool ScriviDizionario(const QString &percorso, const QList<TVoceDiProva> &voci)
{
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    for (const TVoceDiProva &v : voci) {
        const TScheda s = SchedaDi(v);
        f.write(reinterpret_cast<const char *>(&s), sizeof s);
    }
    return true;
}
