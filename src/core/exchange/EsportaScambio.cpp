#include "core/exchange/EsportaScambio.h"

#include "core/common/Salvataggio.h"
#include "core/data/Deposito.h"
#include "core/exchange/Tbx.h"
#include "core/exchange/Xlsx.h"

#include <new>

namespace EsportaScambio {

QString Estensione(Formato formato)
{
    switch (formato) {
    case Formato::Tbx:
        return QStringLiteral("tbx");
    case Formato::Xlsx:
        return QStringLiteral("xlsx");
    case Formato::Csv:
        break;
    }
    return QStringLiteral("csv");
}

EsitoScrittura Scrivi(Formato formato, const QString &file, const QString &percorsoDizionario,
                      const Csv::TOpzioni &csv, const TAvanzamento &avanzamento)
{
    // Opening would create a missing dictionary file.
    if (!DepositoPresente(percorsoDizionario, std::nothrow))
        return EsitoScrittura::ErroreDizionario;
    // The file in the dictionary's place would take every entry with it.
    if (Salvataggio::StessoFile(percorsoDizionario, file))
        return EsitoScrittura::ErroreScrittura;
    switch (formato) {
    case Formato::Tbx:
        return Tbx::Scrivi(file, percorsoDizionario, avanzamento);
    case Formato::Xlsx:
        return Xlsx::Scrivi(file, percorsoDizionario, avanzamento);
    case Formato::Csv:
        return Csv::Scrivi(file, percorsoDizionario, csv, avanzamento);
    }
    return EsitoScrittura::ErroreScrittura;
}

} // namespace EsportaScambio
