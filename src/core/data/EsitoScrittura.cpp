/*
 * Maps store failures to the results of writing an output, and wraps a writer so that it gets the
 * dictionary already open for reading. The wrapper first refuses a destination that is the
 * dictionary's own file.
 */
#include "core/data/EsitoScrittura.h"

#include "core/data/Dizionario.h"

// A stop is not shown as an error; any other reason becomes ErroreDizionario with TestoErrore's
// text and no command sentence.
TEsitoScrittura Illeggibile(const ErroreArchivio &errore)
{
    if (errore.motivo == ErroreArchivio::Motivo::Annullato)
        return EsitoScrittura::Annullata;
    return {EsitoScrittura::ErroreDizionario, TestoErrore(errore, QString())};
}

TEsitoScrittura SulDizionario(const TDizionario &dizionario, const QString &destinazione,
                              const std::function<TEsitoScrittura(TDeposito &)> &scrivi)
{
    // The output in the dictionary's place would take every entry with it.
    if (dizionario.Stesso(destinazione))
        return EsitoScrittura::ErroreScrittura;
    std::unique_ptr<TDeposito> archivio;
    try {
        archivio = dizionario.Apri(TDeposito::Uso::Lettura);
    } catch (const ErroreArchivio &errore) {
        return Illeggibile(errore);
    }
    // Only failures to open are translated here; an ErroreArchivio thrown inside scrivi goes on to
    // the caller.
    return scrivi(*archivio);
}
