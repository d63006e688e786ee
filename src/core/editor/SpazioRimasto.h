#pragma once

#include <QString>
#include <QtGlobal>

// How much a field still takes, told to the writer only when the field is nearly full.
namespace SpazioRimasto {

// Nearly full: a tenth of the limit or less is left, rounded up (12 characters of the word's
// 120, 1 of the year's 4, 500 bytes of the explanation's 5000). A fixed count would warn at
// the second digit of the year and too late in a long explanation.
qsizetype Soglia(qsizetype limite);

// A one-line field: the record counts Windows-1252 bytes (a letter with a separate accent
// is one, a character the code page lacks is one), the field counts the UTF-16 units typed;
// what is left is the smaller room, so the number never promises what either refuses.
qsizetype InCampo(const QString &testo, qsizetype limite);
// The explanation, whose limit counts bytes on disk: a line break is CR LF, two.
qsizetype InMemo(const QString &testo, qsizetype limite);

// "Restano 7 caratteri", or empty while the field is not nearly full.
QString AvvisoCampo(const QString &testo, qsizetype limite);
QString AvvisoMemo(const QString &testo, qsizetype limite);

} // namespace SpazioRimasto
