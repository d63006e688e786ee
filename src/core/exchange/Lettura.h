#pragma once

#include "core/common/Avanzamento.h"
#include "core/exchange/Comune.h"

#include <QString>

// A file a dictionary can be imported from, read in the format its bytes show: CSV, XLSX, ODS
// or FODS, TBX or the program's own spreadsheet export (see Csv.h, Xlsx.h, Ods.h, Tbx.h, Xls.h).
// The file becomes a table; a file that cannot be read gives a message saying why, in Italian,
// and no table.
namespace Lettura {

enum class Formato
{
    Csv,
    Xlsx,
    Ods,
    Tbx,
    Xls,
    Sconosciuto,
};

// By the file's first bytes, then by its extension.
Formato FormatoDi(const QString &percorso);

// Reads the file in the format found for it; only a regular file (a device or a pipe would
// give endless bytes, or none, or never answer). avanzamento hears of the bytes read; its false
// stops the reading with the message "annullata" (errore not empty).
Scambio::TLettura Leggi(const QString &percorso, const TAvanzamento &avanzamento = {});

} // namespace Lettura
