/*
 * A widget that fills itself with a flat colour or a top-to-bottom gradient, with an optional
 * one-pixel border and rounded corners. Each setter repaints. DipingiSfumatura is the shared
 * background painter for the screens and dialogs.
 */
#include "ui/common/Rettangolo.h"

#include <QLinearGradient>
#include <QPainter>

TRettangolo::TRettangolo(QWidget *parent) : QWidget(parent) {}

void TRettangolo::ImpostaRiempimento(const QColor &colore)
{
    riempimento = colore;
    update();
}

void TRettangolo::ImpostaRiempimentoFine(const QColor &colore)
{
    riempimentoFine = colore;
    update();
}

void TRettangolo::ImpostaBordo(const QColor &colore)
{
    bordo = colore;
    update();
}

void TRettangolo::ImpostaRaggio(int valore)
{
    raggio = valore;
    update();
}

void TRettangolo::paintEvent(QPaintEvent *)
{
    QPainter pittore(this);
    // Antialiasing only for rounded corners, so square edges stay sharp.
    pittore.setRenderHint(QPainter::Antialiasing, raggio > 0);
    // The half-pixel inset puts the one-pixel border on whole pixels, inside the widget.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A default, invalid end colour means a flat fill.
    if (riempimentoFine.isValid()) {
        QLinearGradient sfumatura(area.topLeft(), area.bottomLeft());
        sfumatura.setColorAt(0, riempimento);
        sfumatura.setColorAt(1, riempimentoFine);
        pittore.setBrush(sfumatura);
    } else {
        pittore.setBrush(riempimento);
    }
    // An invalid border colour draws no outline.
    pittore.setPen(bordo.isValid() ? QPen(bordo, 1) : QPen(Qt::NoPen));
    pittore.drawRoundedRect(area, raggio, raggio);
}

void DipingiSfumatura(QWidget *widget, const QColor &alto)
{
    QPainter pittore(widget);
    // From y 0 to the widget's height, so the given colour is at the top and white at the bottom.
    QLinearGradient sfumatura(0, 0, 0, widget->height());
    sfumatura.setColorAt(0, alto);
    sfumatura.setColorAt(1, Qt::white);
    pittore.fillRect(widget->rect(), sfumatura);
}
