#pragma once

#include "core/exchange/Comune.h"

#include <QByteArray>

// OpenDocument spreadsheets as LibreOffice saves them: ODS (a zip archive whose content.xml
// holds the sheets) and its flat form FODS (the same document in one XML file). The first
// sheet is read, each cell as the text it shows; the others are named in the result's avvisi.
namespace Ods {

// The first sheet's rows, from the bytes of either form, already in memory.
Scambio::TLettura Leggi(const QByteArray &dati);

} // namespace Ods
