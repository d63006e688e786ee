#pragma once

#include "core/common/Avanzamento.h"
#include "core/exchange/Comune.h"

#include <QByteArray>
#include <QIODevice>

// The program's own spreadsheet, Dizionario.xls: an HTML table with Office markup (and any
// HTML table Excel saves), in Windows-1252 unless the page declares UTF-8. Read only: the
// export screen writes it (Esportazione).
namespace Xls {

// The table's rows, from bytes already in memory.
Scambio::TLettura Leggi(const QByteArray &dati);

// The same from the file open in file, a row at a time and none kept: the page is read in
// pieces. avanzamento hears of its bytes.
Scambio::TEsitoLettura Scorri(QIODevice &file, const Scambio::TRicevi &riga,
                              const TAvanzamento &avanzamento = {});

} // namespace Xls
