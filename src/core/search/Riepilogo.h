#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

// The printed summary of a results list: A4 landscape, 10 mm margins, the title once at the
// top, the lines in Courier New running on over as many pages as they need, and the footer
// with the date right after the last line.
namespace Riepilogo {

// Draws on the device, setting its page layout; returns the number of pages.
int Disegna(QPagedPaintDevice *dispositivo, const QString &titolo, const QStringList &righe,
            const QDate &data);

} // namespace Riepilogo
