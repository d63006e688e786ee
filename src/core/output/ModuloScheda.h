#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

class QPagedPaintDevice;
class QPainter;
struct TCarta;

enum class TipoOggetto
{
    Riquadro,
    LineaVerticale,
    LineaOrizzontale,
    Testo
};

// One object of the printed card. Geometry in millimetres from the sheet's top-left corner;
// a line has no width (vertical) or no height (horizontal).
struct TOggettoScheda
{
    QString Nome;
    TipoOggetto Tipo = TipoOggetto::Riquadro;
    QRectF Area;
    // The fill of a box, the ink of a line or of a text.
    QColor Colore;
    // Behind a text; invalid for none.
    QColor Sfondo;
    qreal Punti = 0;
    bool Grassetto = false;
    Qt::Alignment Allineamento = Qt::AlignLeft | Qt::AlignTop;
    bool UnaRiga = true;
    QString Testo;
};

// The card of one entry: an A4 portrait sheet with thirty objects drawn in order, so each box
// lies under the texts placed on it. Nothing grows: a text that does not fit is cut.
class TModuloScheda
{
public:
    TModuloScheda();

    const std::vector<TOggettoScheda> &Oggetti() const { return oggetti; }
    // The object's text; an empty string for an unknown name.
    QString Testo(const QString &nome) const;
    void ImpostaTesto(const QString &nome, const QString &testo);

    // Fills the nine texts from the editor as shown, each trimmed; the explanation keeps its
    // inner line breaks.
    void Compila(const QString &nomeDizionario, const TCarta &carta);

    // Sets the device to A4 portrait without margins and draws the one page; false when the
    // device cannot be painted on.
    bool Stampa(QPagedPaintDevice &dispositivo) const;

    // Draws the sheet with its top-left corner at origine, in the device's pixels.
    void Disegna(QPainter &pittore, const QPointF &origine = QPointF()) const;

private:
    std::vector<TOggettoScheda> oggetti;
};
