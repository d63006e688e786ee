#pragma once

#include "core/exchange/Comune.h"

#include <QByteArray>

// The program's own spreadsheet, Dizionario.xls: an HTML table with Office markup (and any
// HTML table Excel saves), in Windows-1252 unless the page declares UTF-8. Read only: the
// export screen writes it (Esportazione).
namespace Xls {

// The table's rows, from bytes already in memory.
Scambio::TLettura Leggi(const QByteArray &dati);

} // namespace Xls
