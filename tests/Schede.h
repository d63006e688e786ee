#pragma once

#include "core/data/Archivio.h"
#include "core/data/Scheda.h"

#include <QFile>
#include <QList>
#include <QStringList>

// A record holding the texts in the card's order: word, sector, creator, year, explanation,
// definition, notes, and, when an eighth is given, the completed field's text as it is.
inline TScheda SchedaDiTesti(const QStringList &t)
{
    TScheda s = SchedaVuota();
    ScriviCampo(s.Parola, t.value(0));
    ScriviCampo(s.Settore, t.value(1));
    ScriviCampo(s.Creatore, t.value(2));
    ScriviCampo(s.Anno, t.value(3));
    ScriviCampo(s.Spiegazione, t.value(4));
    ScriviCampo(s.Definizione, t.value(5));
    ScriviCampo(s.Note, t.value(6));
    if (t.size() > 7)
        ScriviCampo(s.Completato, t[7]);
    return s;
}

// A dictionary file holding one record per list of texts, as SchedaDiTesti makes them, in
// place of what the file held. Throws ErroreArchivio when it cannot be written.
inline void ScriviSchede(const QString &percorso, const QList<QStringList> &schede)
{
    QFile::remove(percorso);
    TArchivio archivio;
    archivio.Apri(percorso);
    for (const QStringList &testi : schede)
        archivio.Scrivi(SchedaDiTesti(testi));
    archivio.Chiudi();
}
