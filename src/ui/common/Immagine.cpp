#include "ui/common/Immagine.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

TImmagine::TImmagine(QWidget *parent) : QWidget(parent) {}

TImmagine::~TImmagine() = default;

void TImmagine::ImpostaSorgente(const QString &percorso)
{
    sorgente = percorso;
    delete disegno;
    disegno = percorso.isEmpty() ? nullptr : new QSvgRenderer(percorso, this);
    update();
}

void TImmagine::ImpostaScritta(const QString &testo)
{
    scritta = testo;
    update();
}

void TImmagine::ImpostaColoreScritta(const QColor &colore)
{
    coloreScritta = colore;
    update();
}

void TImmagine::ImpostaComando(bool attivo)
{
    comando = attivo;
    if (attivo)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void TImmagine::ImpostaRientroScritta(int rientro)
{
    rientroScritta = rientro;
    update();
}

void TImmagine::paintEvent(QPaintEvent *)
{
    QPainter pittore(this);
    pittore.setRenderHint(QPainter::Antialiasing);
    if (disegno && disegno->isValid())
        disegno->render(&pittore, QRectF(rect()));
    if (!scritta.isEmpty()) {
        pittore.setFont(font());
        pittore.setPen(coloreScritta);
        pittore.drawText(rect().adjusted(rientroScritta + 4, 2, -4, -2),
                         Qt::AlignCenter | Qt::TextWordWrap, scritta);
    }
}

void TImmagine::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    pressione = true;
    emit premuto();
}

void TImmagine::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !pressione)
        return QWidget::mouseReleaseEvent(event);
    pressione = false;
    emit rilasciato();
    if (rect().contains(event->position().toPoint()))
        emit clic();
}
