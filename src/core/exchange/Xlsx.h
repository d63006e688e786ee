#pragma once

#include "core/common/Avanzamento.h"
#include "core/data/EsitoScrittura.h"
#include "core/exchange/Comune.h"

#include <QByteArray>
#include <QString>

// XLSX: written as one sheet "Dizionario" (a bold, frozen header row, every cell a string,
// widths that fit, an autofilter); read from the workbook's first sheet, with bounds against
// archives that unpack to far more than they hold.
namespace Xlsx {

// The first sheet's rows, from bytes already in memory.
Scambio::TLettura Leggi(const QByteArray &dati);

// Every entry of the open dictionary, through EsportaScambio::Scrivi, which
// checks the dictionary and the target first.
TEsitoScrittura Scrivi(const QString &file, TDeposito &archivio, const TAvanzamento &avanzamento);

} // namespace Xlsx
