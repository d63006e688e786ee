#pragma once

#include "core/common/Avanzamento.h"
#include "core/output/Pubblicazione.h"

#include <QDate>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QPagedPaintDevice;
class TDeposito;

// The dictionary as a typeset book: a title page, then the entries in two columns under a
// heading for each initial letter, a running head with the first and last headword of each
// page and its number. Margins are wider on the binding side.
namespace Libro {

struct TOpzioni
{
    // The dictionary's name, on the title page.
    QString titolo;
    QDate data;
    QPageSize::PageSizeId formato = QPageSize::A4;
    // The languages whose equivalents are printed after each definition, as
    // Pubblicazione::LeggiLingue reads them; empty for every one.
    QStringList lingue;
    // At the end, for each of those languages, its terms in its own alphabetical order, each
    // with the headword and the page it is printed on.
    bool indiceLingue = false;
};

// Draws the book on the device, setting its page layout, reading each entry of voci from the
// open dictionary, and the equivalents of all at once. False when avanzamento stopped it; throws
// ErroreArchivio when the dictionary cannot be read. Either way interrotto runs first, while the
// device is still being painted, so a printer can drop the pages drawn so far. estranei, when
// given, counts the entries whose extras were left out as saved with another headword.
bool Disegna(QPagedPaintDevice &dispositivo, TDeposito &archivio,
             const std::vector<Pubblicazione::TVoce> &voci, const TOpzioni &opzioni,
             const TAvanzamento &avanzamento = {}, const std::function<void()> &interrotto = {},
             qint64 *estranei = nullptr);

// The whole command: reads the open dictionary, orders the selected entries and writes the
// book to pdf, whole or not at all. The caller sees that pdf is not the dictionary itself.
Pubblicazione::TEsitoPubblicazione SalvaPdf(const QString &pdf, TDeposito &archivio,
                                            const Pubblicazione::TSelezione &selezione,
                                            const TOpzioni &opzioni,
                                            const TAvanzamento &avanzamento = {});

} // namespace Libro
