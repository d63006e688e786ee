#pragma once

#include "core/common/Avanzamento.h"
#include "core/common/EsitoScrittura.h"
#include "core/exchange/Csv.h"

#include <QString>

// The dictionary written for the tools terminologists use: TBX (TBX-Basic, UTF-8), XLSX and
// CSV (RFC 4180, UTF-8). Every entry, in file order; each file whole or not at all.
namespace EsportaScambio {

enum class Formato
{
    Tbx,
    Xlsx,
    Csv,
};

// The format's usual extension, without the dot: "tbx", "xlsx", "csv".
QString Estensione(Formato formato);

// Writes the dictionary at percorsoDizionario to file. Riuscita, Annullata (avanzamento said
// false; the old file stays), ErroreDizionario or ErroreScrittura (the old file stays).
EsitoScrittura Scrivi(Formato formato, const QString &file, const QString &percorsoDizionario,
                      const Csv::TOpzioni &csv = {}, const TAvanzamento &avanzamento = {});

} // namespace EsportaScambio
