/*
 * Turns an ErroreArchivio into the text a message shows. A file failure shows the command's own
 * sentence, with a reason added when the file was refused for what it is. A server failure shows
 * its own text in place of that sentence. The server's words in dettaglio, when there are any,
 * follow at the end.
 */
#include "core/data/ErroreArchivio.h"

namespace {
// Paragraphs are split by a blank line in CRLF form; an empty fisso gives the reason alone.
QString Dopo(const QString &fisso, const QString &perche)
{
    return fisso.isEmpty() ? perche : fisso + QStringLiteral("\r\n\r\n") + perche;
}
} // namespace

QString TestoErrore(const ErroreArchivio &errore, const QString &fisso)
{
    QString testo;
    // Every Motivo has a case. The server cases replace fisso entirely; the file cases keep it.
    switch (errore.motivo) {
    case ErroreArchivio::Motivo::Accesso:
    case ErroreArchivio::Motivo::Bloccato:
    case ErroreArchivio::Motivo::Annullato:
    case ErroreArchivio::Motivo::Mancante:
        // A file's failure has no words of its own; a server's are added.
        testo = fisso;
        break;
    case ErroreArchivio::Motivo::Collegamento:
        testo = Dopo(fisso,
                     QStringLiteral("Il nome del dizionario \u00E8 un collegamento simbolico: il "
                                    "programma non scrive attraverso i collegamenti, che possono "
                                    "portare a qualunque file. Aprire direttamente il file a cui "
                                    "porta il collegamento."));
        break;
    case ErroreArchivio::Motivo::NonDizionario:
        testo = Dopo(
            fisso, QStringLiteral("Il file non ha la forma di un dizionario (schede di 5.734 byte "
                                  "con i campi chiusi dal byte zero): per non rovinarlo, il "
                                  "programma non vi scrive nulla."));
        break;
    // Returning here keeps dettaglio, already part of the reason, from being added again as the
    // server's reply.
    case ErroreArchivio::Motivo::Corredo:
        // The reason is the program's own, not a server's.
        return Dopo(fisso, QStringLiteral("Gli equivalenti delle schede, nel file accanto al "
                                          "dizionario, non sono utilizzabili: ") +
                               errore.dettaglio);
    case ErroreArchivio::Motivo::Connessione:
        testo = QStringLiteral(
            "Attenzione: non \u00E8 possibile raggiungere il server del dizionario, oppure il "
            "collegamento si \u00E8 interrotto.\r\n\r\nControllare la rete e il server, poi "
            "riprovare.");
        break;
    case ErroreArchivio::Motivo::Autenticazione:
        testo = QStringLiteral(
            "Attenzione: il server ha rifiutato l'utente o la password.\r\n\r\nControllare "
            "l'utente indicato nelle impostazioni del server e la password digitata.");
        break;
    case ErroreArchivio::Motivo::SolaLettura:
        testo = QStringLiteral(
            "Attenzione: il proprio utente pu\u00F2 consultare questo dizionario ma non "
            "modificarlo.\r\n\r\nPer salvare serve un utente con il permesso di scrittura: "
            "rivolgersi a chi gestisce il server.");
        break;
    case ErroreArchivio::Motivo::Assente:
        testo = QStringLiteral(
            "Attenzione: il dizionario non \u00E8 pi\u00F9 presente sul server.\r\n\r\nPotrebbe "
            "essere stato eliminato da chi gestisce il server.");
        break;
    case ErroreArchivio::Motivo::Conflitto:
        testo = QStringLiteral(
            "Attenzione: la scheda \u00E8 stata modificata da un'altra postazione dopo essere "
            "stata mostrata.");
        break;
    }
    // Reached by every case except Corredo; for a file, dettaglio is empty by the header's rule,
    // so nothing is added.
    if (!errore.dettaglio.isEmpty())
        testo += QStringLiteral("\r\n\r\nRisposta del server: ") + errore.dettaglio;
    return testo;
}
