/*
 * A label drawn as an underlined link with the hand cursor, reporting left-button press, release
 * and click as signals; the colour only changes when a caller uses Colora.
 */
#include "ui/common/EtichettaLink.h"

#include <QMouseEvent>

TEtichettaLink::TEtichettaLink(QWidget *parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    QFont carattere = font();
    carattere.setUnderline(true);
    setFont(carattere);
    Colora(ColoreRiposo());
}

void TEtichettaLink::Colora(const QColor &colore)
{
    QPalette tavolozza = palette();
    tavolozza.setColor(QPalette::WindowText, colore);
    setPalette(tavolozza);
}

void TEtichettaLink::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QLabel::mousePressEvent(event);
    pressione = true;
    emit premuto();
}

void TEtichettaLink::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !pressione)
        return QLabel::mouseReleaseEvent(event);
    pressione = false;
    emit rilasciato();
    // A release outside the label ends the press without a click, so dragging off cancels it;
    // pressione keeps a stray release from emitting anything.
    if (rect().contains(event->position().toPoint()))
        emit clic();
}
