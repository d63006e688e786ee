/*
 * Recovers a server dictionary's own read error by opening it for reading once more and closing it
 * at once.
 */
#include "ui/output/ErroreDeposito.h"

#include "core/data/Dizionario.h"

QString TestoIlleggibile(const QString &nomeDizionario, const QString &fisso)
{
    const TDizionario dizionario(nomeDizionario);
    if (dizionario.Genere() == TDizionario::Tipo::File)
        return fisso;
    try {
        // Only the failure matters here: when the open now succeeds, fisso is returned as it came.
        dizionario.Apri(TDeposito::Uso::Lettura)->Chiudi();
    } catch (const ErroreArchivio &errore) {
        return TestoErrore(errore, fisso);
    }
    return fisso;
}
