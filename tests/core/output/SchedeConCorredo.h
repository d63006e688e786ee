#pragma once

#include "core/data/Archivio.h"
#include "core/data/Corredo.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QStringList>

#include "Schede.h"

inline TEquivalente Equivalente(const QString &lingua, const QString &termine,
                                StatoTermine stato = StatoTermine::NonIndicato)
{
    TEquivalente equivalente;
    equivalente.lingua = lingua;
    equivalente.termine = termine;
    equivalente.stato = stato;
    return equivalente;
}

// A dictionary file as ScriviSchede makes it, the entries at the indexes of equivalenti with
// those equivalents beside them, saved as the editor saves them. Throws ErroreArchivio.
inline void ScriviConCorredi(const QString &percorso, const QList<QStringList> &schede,
                             const QHash<int, QList<TEquivalente>> &equivalenti)
{
    QFile::remove(percorso);
    TArchivio archivio;
    archivio.Apri(percorso);
    for (int i = 0; i < schede.size(); ++i) {
        const TScheda scheda = SchedaDiTesti(schede[i]);
        if (equivalenti.contains(i))
            archivio.Corredi().Prepara(i, scheda, TCorredo{{}, equivalenti[i]});
        archivio.Scrivi(scheda);
    }
    archivio.Chiudi();
}

// The record at indice replaced by one with the texts, its extras left as they were: the
// extras of a dictionary copied over by another, whose entry there has another headword.
inline void SostituisciScheda(const QString &percorso, qint64 indice, const QStringList &testi)
{
    TArchivio archivio;
    archivio.Apri(percorso, TDeposito::Uso::Modifica);
    archivio.Posiziona(indice);
    archivio.Scrivi(SchedaDiTesti(testi));
    archivio.Chiudi();
}
