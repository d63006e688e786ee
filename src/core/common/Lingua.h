#pragma once

// Qt's own texts (the print and file dialogs' buttons, the standard context menus) in Italian,
// like the program's; false when Qt's Italian translations are not installed.
bool CaricaTraduzioniQt();
