#pragma once

#include "core/common/Avanzamento.h"

#include <QString>

class TTabellaSchede;

// The spreadsheet export: an HTML page with Office spreadsheet markup that Excel opens as the
// worksheet "Dizionario", one header row and one row per row of the grid, in Windows-1252,
// with no line break anywhere.
namespace Esportazione {

// The file's name in the program folder.
QString NomeFile();

// Writes the sheet to percorso through a temporary file that takes the old one's place only
// when complete, so a failure leaves the old file as it was. Cell text is trimmed and its
// "&", "<", ">" and '"' written as entities, so the spreadsheet shows the field as it is; a
// control character (a line break from a file written elsewhere) is written as a blank.
// avanzamento hears of the rows written; its false stops and keeps the old file.
bool Scrivi(const QString &percorso, const TTabellaSchede &tabella,
            const TAvanzamento &avanzamento = {});

} // namespace Esportazione
