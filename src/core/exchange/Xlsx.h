#pragma once

#include "core/common/Avanzamento.h"
#include "core/data/EsitoScrittura.h"
#include "core/exchange/Comune.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

// XLSX: written as one sheet "Dizionario" (a bold, frozen header row, every cell a string,
// widths that fit, an autofilter), the card's fields then a column per language of the
// equivalents, their terms only (see Scambio::ColonnaLingua); read from the workbook's first sheet,
// with bounds against archives that unpack to far more than they hold.
namespace Xlsx {

// The first sheet's rows, from bytes already in memory.
Scambio::TLettura Leggi(const QByteArray &dati);

// The first sheet's rows from the file open in file, one at a time and none kept: the sheet is
// inflated as it is read, only the shared strings stay in memory. A number in a date or time
// format becomes the date or time ("15/03/2021", "14:30"); what is left out (the other sheets,
// formulas with no saved result) is in the avvisi. avanzamento hears of the file's bytes.
Scambio::TEsitoLettura Scorri(QIODevice &file, const Scambio::TRicevi &riga,
                              const TAvanzamento &avanzamento = {});

// Every entry of the open dictionary, through EsportaScambio::Scrivi, which
// checks the dictionary and the target first.
TEsitoScrittura Scrivi(const QString &file, TDeposito &archivio, const TAvanzamento &avanzamento);

} // namespace Xlsx
