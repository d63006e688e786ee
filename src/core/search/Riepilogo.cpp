/*
 * Draws the printed summary, measuring in millimetres from the top of the printable area. It
 * starts with a slate title box, then one clipped Courier line per entry, breaking to a new page
 * whenever the next line would pass 190 mm, and ends with the date footer. TPittore keeps the one
 * painter for the whole job and turns millimetres into device units.
 */
#include "core/search/Riepilogo.h"

#include "core/common/Formati.h"

#include <QFont>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace Riepilogo {
namespace {

constexpr double altezzaPagina = 190.0; // 210 mm less the two margins
constexpr double altezzaRiga = 3.392;   // 12.822 units of 1/96 inch
constexpr double codaDati = 2.646;      // the data band is 10 units taller than its text
// Where the first line starts: the title box is 5 mm tall and starts at 1 mm, so 8 mm leaves 2 mm
// below it.
constexpr double altezzaTitolo = 8.0;
// Room the footer needs: its box starts 2 mm below y and is 5 mm tall.
constexpr double altezzaPiede = 8.0;
const QColor ardesia(0x70, 0x80, 0x90);

class TPittore
{
public:
    // perMm is device units per millimetre, taken from the vertical logical DPI: at 96 DPI, 96 /
    // 25.4 ≈ 3.78.
    explicit TPittore(QPagedPaintDevice *dispositivo)
        : dispositivo(dispositivo), pittore(dispositivo), perMm(dispositivo->logicalDpiY() / 25.4)
    {
    }

    QRectF Mm(double x, double y, double l, double a) const
    {
        return {x * perMm, y * perMm, l * perMm, a * perMm};
    }

    void Casella(const QRectF &area, const QString &testo, const QFont &font)
    {
        pittore.fillRect(area, ardesia);
        pittore.setFont(font);
        pittore.setPen(Qt::white);
        pittore.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, testo);
    }

    void Riga(const QRectF &area, const QString &testo, const QFont &font)
    {
        // A line longer than the box is cut at its right edge.
        pittore.save();
        // save and restore keep the clip to this line, so it cuts neither the following lines nor
        // the footer.
        pittore.setClipRect(area);
        pittore.setFont(font);
        pittore.setPen(Qt::black);
        pittore.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, testo);
        pittore.restore();
    }

    void NuovaPagina() { dispositivo->newPage(); }

private:
    QPagedPaintDevice *dispositivo;
    QPainter pittore;
    double perMm;
};

QFont Carattere(const QString &famiglia, double punti, bool grassetto)
{
    QFont font(famiglia);
    font.setPointSizeF(punti);
    font.setBold(grassetto);
    // PreferMatch asks the font matcher for the exact point size given, not a nearby one.
    font.setStyleStrategy(QFont::PreferMatch);
    return font;
}

} // namespace

int Disegna(QPagedPaintDevice *dispositivo, const QString &titolo, const QStringList &righe,
            const QDate &data)
{
    // The layout is set before TPittore opens its painter on the device, so the first page already
    // has it.
    dispositivo->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                           QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    TPittore pittore(dispositivo);
    // The title page is page 1 even when righe is empty.
    int pagine = 1;
    double y = 0;

    pittore.Casella(pittore.Mm(2, 1, 273, 5), titolo, Carattere("Verdana", 9, true));
    y += altezzaTitolo;

    const QFont courier = Carattere("Courier New", 8, false);
    for (const QString &riga : righe) {
        // The first page holds 53 lines: 8 + 53 × 3.392 = 187.78, and a 54th would end at 191.17.
        // Each later page starts at 0 and holds 56 (56 × 3.392 = 189.95).
        if (y + altezzaRiga > altezzaPagina) {
            pittore.NuovaPagina();
            ++pagine;
            y = 0;
        }
        pittore.Riga(pittore.Mm(3, y, 273, altezzaRiga), riga, courier);
        y += altezzaRiga;
    }
    y += codaDati;

    // The gap after the data band is added before this test, so a footer that would end past 190
    // mm moves alone to the top of a new page.
    if (y + altezzaPiede > altezzaPagina) {
        pittore.NuovaPagina();
        ++pagine;
        y = 0;
    }
    pittore.Casella(pittore.Mm(3, y + 2, 272, 5),
                    QStringLiteral("Stampa eseguita in data ") + Formati::DataBreve(data),
                    Carattere("Verdana", 8, true));
    // TPittore's painter is destroyed on return, which ends the painting.
    return pagine;
}

} // namespace Riepilogo
