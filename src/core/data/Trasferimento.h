#pragma once

#include "core/common/Avanzamento.h"
#include "core/common/Esito.h"

#include <QString>

// Moving a whole dictionary between a .diz file and a team's server. Both ways keep every
// record's bytes, so a file sent up and brought back down is the same file byte for byte, and
// every entry's equivalents go with it.
namespace Trasferimento {

enum class Esito
{
    Fatto,
    Annullato,
    FileAssente,       // the .diz file to send is not there
    GiaPresente,       // the server already has a dictionary of that name
    DizionarioAssente, // the server has no dictionary of that name
    Errore,            // see the outcome's dettaglio
};
// On Errore, dettaglio says what went wrong, in the program's words (a server's answer added).
using TEsitoTrasferimento = TEsito<Esito>;

struct TRapporto
{
    qint64 schede = 0;
    // Bytes at the end of the file that make no whole record: not an entry, not sent.
    qint64 byteScartati = 0;
    // Entries whose equivalents were saved under another headword than the record's: they
    // belong to no entry here, and stay behind.
    qint64 corrediScartati = 0;
};

// Creates the server dictionary `dizionario` with the file's entries, in one transaction.
TEsitoTrasferimento Carica(const QString &percorsoDiz, const QString &connessione,
                           const QString &dizionario, TRapporto &rapporto,
                           const TAvanzamento &avanzamento = {});

// Writes the server dictionary into the file, whole or not at all (an existing file is
// replaced only once the new one is complete), and its equivalents beside it in place of the
// old file's. Never writes over a dictionary that is open.
TEsitoTrasferimento Scarica(const QString &connessione, const QString &dizionario,
                            const QString &percorsoDiz, TRapporto &rapporto,
                            const TAvanzamento &avanzamento = {});

// The user's message for how Carica and Scarica ended, for the screens (finestra) or the
// command line, with the same arguments. A screen's upload goes from the program folder and
// its download into it, so it names neither file. Empty when a screen's user stopped it.
QString MessaggioCarica(const TEsitoTrasferimento &esito, const TRapporto &rapporto, bool finestra,
                        const QString &percorsoDiz, const QString &connessione,
                        const QString &dizionario);
QString MessaggioScarica(const TEsitoTrasferimento &esito, const TRapporto &rapporto, bool finestra,
                         const QString &connessione, const QString &dizionario,
                         const QString &percorsoDiz);

} // namespace Trasferimento
