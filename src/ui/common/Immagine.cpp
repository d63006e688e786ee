/*
 * A widget that paints an SVG stretched over its whole area and, over that, optional centred
 * lettering. Setters store the value and schedule a repaint. The lettering's font is worked out by
 * shrinking until each line fits, cached, and dropped by any change of text, indent, size or font.
 * Left-button press and release give premuto, rilasciato and, inside the widget, clic.
 */
#include "ui/common/Immagine.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QSvgRenderer>

#include <algorithm>

TImmagine::TImmagine(QWidget *parent) : QWidget(parent) {}

TImmagine::~TImmagine() = default;

void TImmagine::ImpostaSorgente(const QString &percorso)
{
    sorgente = percorso;
    // The old renderer goes before the new one is made; an empty path leaves no picture at all.
    delete disegno;
    disegno = percorso.isEmpty() ? nullptr : new QSvgRenderer(percorso, this);
    update();
}

void TImmagine::ImpostaScritta(const QString &testo)
{
    scritta = testo;
    fontScritta.reset();
    update();
}

void TImmagine::ImpostaColoreScritta(const QColor &colore)
{
    coloreScritta = colore;
    update();
}

// The flag only changes the cursor: the mouse handlers report clicks either way.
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
    fontScritta.reset();
    update();
}

void TImmagine::paintEvent(QPaintEvent *)
{
    QPainter pittore(this);
    pittore.setRenderHint(QPainter::Antialiasing);
    // A path that failed to load gives an invalid renderer and is skipped, leaving only the
    // lettering.
    if (disegno && disegno->isValid())
        disegno->render(&pittore, QRectF(rect()));
    if (!scritta.isEmpty()) {
        pittore.setFont(FontScritta());
        pittore.setPen(coloreScritta);
        pittore.drawText(AreaScritta(), Qt::AlignCenter | Qt::TextWordWrap, scritta);
    }
}

QRect TImmagine::AreaScritta() const
{
    // Width 100 with rientro 10 gives a left edge at 14 and a right edge 4 in, so 82 pixels for
    // the text.
    return rect().adjusted(rientroScritta + 4, 2, -4, -2);
}

void TImmagine::resizeEvent(QResizeEvent *event)
{
    fontScritta.reset();
    QWidget::resizeEvent(event);
}

void TImmagine::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        fontScritta.reset();
    QWidget::changeEvent(event);
}

QFont TImmagine::FontScritta() const
{
    if (fontScritta)
        return *fontScritta;
    QFont carattere = font();
    const int larghezza = AreaScritta().width();
    // Lines split on explicit newlines are measured one by one; the widest decides.
    const QStringList righe = scritta.split(u'\n');
    auto entra = [&] {
        const QFontMetrics metrica(carattere);
        return std::all_of(righe.cbegin(), righe.cend(), [&](const QString &riga) {
            return metrica.horizontalAdvance(riga) <= larghezza;
        });
    };
    // Half a point at a time, down to two thirds of the size asked for; beyond that the
    // words wrap instead.
    const qreal minimo = carattere.pointSizeF() * 2 / 3;
    // From 12 points the floor is 8: sizes go 11.5, 11, down to 8.0, where one more step would
    // fall below the floor, so at most eight steps.
    while (!entra() && carattere.pointSizeF() - 0.5 >= minimo)
        carattere.setPointSizeF(carattere.pointSizeF() - 0.5);
    fontScritta = carattere;
    return carattere;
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
    // The press flag makes a release count only after a press here, and a release outside gives no
    // clic.
    if (rect().contains(event->position().toPoint()))
        emit clic();
}
