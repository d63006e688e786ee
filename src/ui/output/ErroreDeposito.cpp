#include "ui/output/ErroreDeposito.h"

#include "core/data/Deposito.h"

QString TestoIlleggibile(const QString &nomeDizionario, const QString &fisso)
{
    if (!SuServer(nomeDizionario))
        return fisso;
    try {
        ApriDeposito(nomeDizionario, TDeposito::Uso::Lettura)->Chiudi();
    } catch (const ErroreArchivio &errore) {
        return TestoErrore(errore, fisso);
    }
    return fisso;
}
