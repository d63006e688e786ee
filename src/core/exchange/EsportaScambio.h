#pragma once

#include "core/common/Avanzamento.h"
#include "core/data/EsitoScrittura.h"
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

// Writes the open dictionary to file. Riuscita, Annullata (avanzamento said false; the old
// file stays), ErroreDizionario or ErroreScrittura (the old file stays). The caller sees that
// file is not the dictionary itself.
TEsitoScrittura Scrivi(Formato formato, const QString &file, const TDizionario &dizionario,
                       TDeposito &archivio, const Csv::TOpzioni &csv = {},
                       const TAvanzamento &avanzamento = {});
// The same on the dictionary, opened for this alone; never in its place (ErroreScrittura).
TEsitoScrittura Scrivi(Formato formato, const QString &file, const TDizionario &dizionario,
                       const Csv::TOpzioni &csv = {}, const TAvanzamento &avanzamento = {});

} // namespace EsportaScambio
