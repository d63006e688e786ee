/*
 * Picks the writer for each exchange format and gives each format its extension. The second Scrivi
 * hands SulDizionario a lambda that calls the first Scrivi with the store it receives; the first
 * passes that store to the Tbx, Xlsx or Csv writer. Only Tbx also gets the dictionary, and only
 * Csv gets the options.
 */
#include "core/exchange/EsportaScambio.h"

#include "core/data/Deposito.h"
#include "core/exchange/Tbx.h"
#include "core/exchange/Xlsx.h"

namespace EsportaScambio {

QString Estensione(Formato formato)
{
    switch (formato) {
    case Formato::Tbx:
        return QStringLiteral("tbx");
    case Formato::Xlsx:
        return QStringLiteral("xlsx");
    case Formato::Csv:
        // Csv leaves the switch so that it shares the final return with any value outside the
        // enum: both get "csv".
        break;
    }
    return QStringLiteral("csv");
}

TEsitoScrittura Scrivi(Formato formato, const QString &file, const TDizionario &dizionario,
                       TDeposito &archivio, const Csv::TOpzioni &csv,
                       const TAvanzamento &avanzamento)
{
    switch (formato) {
    case Formato::Tbx:
        return Tbx::Scrivi(file, dizionario, archivio, avanzamento);
    case Formato::Xlsx:
        return Xlsx::Scrivi(file, archivio, avanzamento);
    case Formato::Csv:
        return Csv::Scrivi(file, archivio, csv, avanzamento);
    }
    // Reached only by a Formato value outside the three cases: nothing is written, and the result
    // is ErroreScrittura.
    return EsitoScrittura::ErroreScrittura;
}

TEsitoScrittura Scrivi(Formato formato, const QString &file, const TDizionario &dizionario,
                       const Csv::TOpzioni &csv, const TAvanzamento &avanzamento)
{
    return SulDizionario(dizionario, file, [&](TDeposito &archivio) {
        return Scrivi(formato, file, dizionario, archivio, csv, avanzamento);
    });
}

} // namespace EsportaScambio
