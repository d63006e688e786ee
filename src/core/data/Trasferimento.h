#pragma once

#include "core/common/Avanzamento.h"

#include <QString>

// Moving a whole dictionary between a .diz file and a team's server. Both ways keep every
// record's bytes, so a file sent up and brought back down is the same file byte for byte.
namespace Trasferimento {

enum class Esito
{
    Fatto,
    Annullato,
    FileAssente,       // the .diz file to send is not there
    GiaPresente,       // the server already has a dictionary of that name
    DizionarioAssente, // the server has no dictionary of that name
    Errore,            // see the report's message
};

struct TRapporto
{
    qint64 schede = 0;
    // Bytes at the end of the file that make no whole record: not an entry, not sent.
    qint64 byteScartati = 0;
    QString messaggio; // for Errore: what went wrong, in the program's words
};

// Creates the server dictionary `dizionario` with the file's entries, in one transaction.
Esito Carica(const QString &percorsoDiz, const QString &connessione, const QString &dizionario,
             TRapporto &rapporto, const TAvanzamento &avanzamento = {});

// Writes the server dictionary into the file, whole or not at all (an existing file is
// replaced only once the new one is complete). Never writes over a dictionary that is open.
Esito Scarica(const QString &connessione, const QString &dizionario, const QString &percorsoDiz,
              TRapporto &rapporto, const TAvanzamento &avanzamento = {});

} // namespace Trasferimento
