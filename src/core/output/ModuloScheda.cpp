/*
 * Lays out a fixed card as a list of boxes, lines and texts measured in millimetres, lets callers
 * read and replace texts by object name, and paints the list onto any QPainter. Compila fills the
 * named texts from a TCarta before drawing. Stampa fixes an A4 page without margins, opens the
 * painter and hands over to Disegna with the printable area's offset. Disegna converts each
 * object's millimetres with the device's logical dpi and draws the objects in list order, passing
 * texts to DisegnaTesto, which lays them out with QTextLayout and cuts what does not fit.
 */
#include "core/output/ModuloScheda.h"

#include "core/common/Testo.h"
#include "core/editor/SchedaCorrente.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

namespace {

const QColor fiordaliso(0x64, 0x95, 0xED);
const QColor beige(0xF5, 0xF5, 0xDC);
const QColor giallino(0xFF, 0xFF, 0xE0);
const QColor bianco(Qt::white);
const QColor nero(Qt::black);

constexpr qreal millimetriPerPollice = 25.4;
// A thin line: one pixel at 96 dpi.
constexpr qreal spessoreLinea = millimetriPerPollice / 96;

constexpr Qt::Alignment inMezzo = Qt::AlignLeft | Qt::AlignVCenter;

// Base of the other three builders: it fills name, area and colour as for a box, and they then
// retype and complete the result.
TOggettoScheda Riquadro(const char *nome, qreal x, qreal y, qreal larghezza, qreal altezza,
                        const QColor &colore)
{
    TOggettoScheda oggetto;
    oggetto.Nome = QString::fromLatin1(nome);
    oggetto.Tipo = TipoOggetto::Riquadro;
    oggetto.Area = QRectF(x, y, larghezza, altezza);
    oggetto.Colore = colore;
    return oggetto;
}

// A zero-width area whose top-left to bottom-right diagonal Disegna draws as the line, so x stays
// fixed and the line runs from y down altezza millimetres; Orizzontale does the same with zero
// height.
TOggettoScheda Verticale(const char *nome, qreal x, qreal y, qreal altezza)
{
    TOggettoScheda oggetto = Riquadro(nome, x, y, 0, altezza, nero);
    oggetto.Tipo = TipoOggetto::LineaVerticale;
    return oggetto;
}

TOggettoScheda Orizzontale(const char *nome, qreal x, qreal y, qreal larghezza)
{
    TOggettoScheda oggetto = Riquadro(nome, x, y, larghezza, 0, nero);
    oggetto.Tipo = TipoOggetto::LineaOrizzontale;
    return oggetto;
}

TOggettoScheda Scritta(const char *nome, qreal x, qreal y, qreal larghezza, qreal altezza,
                       qreal punti, bool grassetto, const QColor &colore,
                       Qt::Alignment allineamento, const char *testo)
{
    TOggettoScheda oggetto = Riquadro(nome, x, y, larghezza, altezza, colore);
    oggetto.Tipo = TipoOggetto::Testo;
    oggetto.Punti = punti;
    oggetto.Grassetto = grassetto;
    oggetto.Allineamento = allineamento;
    oggetto.Testo = QString::fromLatin1(testo);
    return oggetto;
}

// The vector's order is the drawing order, so each fill rectangle comes before the texts that sit
// on it, e.g. Shape6 before titCommittente and txtParola.
std::vector<TOggettoScheda> OggettiDiProgetto()
{
    // The only wrapping text: it has its own background and lies inside Shape2, which is drawn
    // first at 11, 39.8 with 188 by 218 mm.
    TOggettoScheda spiegazione = Scritta("txtSpiegazione", 13.0, 42.0, 184.0, 213.8, 8, false, nero,
                                         Qt::AlignLeft | Qt::AlignTop, "");
    spiegazione.Sfondo = beige;
    spiegazione.UnaRiga = false;
    return {
        Riquadro("Shape2", 11.0, 39.8, 188.0, 218.0, beige),
        Verticale("Line1", 10.0, 15.0, 274.0),
        Orizzontale("Line2", 10.0, 289.2, 190.0),
        Orizzontale("Line3", 10.0, 14.8, 190.0),
        Verticale("Line4", 200.0, 15.0, 274.0),
        Scritta("lblNome", 10.0, 10.4, 169.0, 3.4, 7, false, nero, inMezzo, "NOME DIZIONARIO"),
        Riquadro("Shape6", 11.0, 16.0, 188.0, 6.0, fiordaliso),
        Scritta("titCommittente", 12.0, 17.2, 15.4, 4.0, 8, true, giallino, inMezzo, "LEMMA:"),
        Scritta("txtParola", 28.0, 17.2, 170.0, 4.0, 8, true, bianco, inMezzo,
                "Parola o locuzione"),
        Riquadro("Shape7", 11.0, 281.8, 188.0, 6.0, beige),
        Riquadro("Shape13", 11.0, 275.0, 188.0, 5.8, fiordaliso),
        Scritta("Memo5", 12.0, 276.0, 186.0, 4.0, 8, true, bianco, inMezzo, "NOTE:"),
        spiegazione,
        Scritta("txtNote", 12.0, 283.0, 186.0, 3.8, 8, false, nero, inMezzo, "Note"),
        Riquadro("Shape15", 173.0, 23.6, 26.0, 6.0, fiordaliso),
        Scritta("Memo1", 174.2, 24.8, 11.4, 4.0, 8, true, giallino, inMezzo, "ANNO:"),
        Riquadro("Shape1", 11.0, 260.0, 188.0, 6.0, fiordaliso),
        Scritta("Memo7", 12.0, 261.2, 186.4, 3.8, 8, true, bianco, inMezzo, "DEFINIZIONE CONCISA:"),
        Riquadro("Shape3", 11.0, 23.6, 74.0, 6.0, fiordaliso),
        Scritta("titImpresa", 12.0, 24.8, 17.0, 4.0, 8, true, giallino, inMezzo, "SETTORE:"),
        Scritta("txtSettore", 30.0, 24.8, 54.0, 4.0, 8, true, bianco, inMezzo, "Settore"),
        Riquadro("Shape4", 87.0, 23.6, 84.0, 6.0, fiordaliso),
        Scritta("Memo6", 88.2, 24.8, 19.4, 4.0, 8, true, giallino, inMezzo, "CREATORE:"),
        Scritta("txtCreatore", 109.0, 24.8, 61.0, 4.0, 8, true, bianco, inMezzo, "Creatore"),
        Scritta("txtPagina", 180.0, 10.4, 20.0, 3.4, 7, false, nero,
                Qt::AlignRight | Qt::AlignVCenter, "p. 00000"),
        Riquadro("Shape5", 11.0, 32.0, 188.0, 6.0, fiordaliso),
        Scritta("Memo2", 12.0, 33.0, 63.0, 4.0, 9, true, giallino, inMezzo, "SPIEGAZIONE:"),
        Scritta("txtAnno", 187.0, 24.8, 11.0, 3.8, 8, true, bianco, inMezzo, "20XX"),
        Riquadro("Shape8", 11.0, 267.0, 188.0, 6.0, beige),
        Scritta("txtDefinizione", 12.0, 268.2, 186.0, 3.8, 8, false, nero, inMezzo, "Definizione"),
    };
}

// The text as QTextLayout wants it: a one-line box shows every break as a blank, a wrapping
// box turns them into the layout's own line separator.
QString TestoDaImpaginare(const TOggettoScheda &oggetto)
{
    QString testo = oggetto.Testo;
    // Pairs are folded first so that a CR LF gives one break, not two: "a\r\nb" in a wrapping box
    // becomes two lines with no blank line between them.
    testo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QChar aCapo = oggetto.UnaRiga ? QChar(u' ') : QChar(QChar::LineSeparator);
    for (QChar &c : testo) {
        if (c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = aCapo;
    }
    return testo;
}

void DisegnaTesto(QPainter &pittore, const QRectF &area, const TOggettoScheda &oggetto)
{
    if (oggetto.Testo.isEmpty())
        return;
    // The layout is built on the painter's device, so its metrics, and the line heights compared
    // with the box, are in that device's pixels.
    QFont carattere(QStringLiteral("Arial"));
    carattere.setPointSizeF(oggetto.Punti);
    carattere.setBold(oggetto.Grassetto);
    const QString testo = TestoDaImpaginare(oggetto);
    QTextLayout impaginazione(testo, carattere, pittore.device());
    QTextOption opzioni;
    // A one-line box breaks anywhere, so its first line is all of the text that fits.
    opzioni.setWrapMode(oggetto.UnaRiga ? QTextOption::WrapAnywhere
                                        : QTextOption::WrapAtWordBoundaryOrAnywhere);
    impaginazione.setTextOption(opzioni);

    std::vector<QTextLine> righe;
    qreal altezza = 0;
    impaginazione.beginLayout();
    // Each line gets the box width; the loop adds lines until the next would pass the box's
    // bottom, keeping at least the first even when it is taller than the box.
    for (QTextLine riga = impaginazione.createLine(); riga.isValid();
         riga = impaginazione.createLine()) {
        riga.setLineWidth(area.width());
        // Only whole lines are printed; the first one always is.
        if (!righe.empty() && altezza + riga.height() > area.height())
            break;
        riga.setPosition(QPointF(0, altezza));
        altezza += riga.height();
        righe.push_back(riga);
        if (oggetto.UnaRiga)
            break;
    }
    impaginazione.endLayout();

    qreal dy = 0;
    // Only vertical centring is handled; any other alignment keeps the lines at the box's top. At
    // 300 dpi a 4 mm box is about 47.2 px high, so a 40 px line gets a dy of about 3.6 px; a line
    // taller than the box gives a negative dy and the clip trims it on both sides.
    if (oggetto.Allineamento & Qt::AlignVCenter)
        dy = (area.height() - altezza) / 2;
    pittore.save();
    pittore.setClipRect(area);
    pittore.setPen(oggetto.Colore);
    for (const QTextLine &riga : righe) {
        qreal dx = 0;
        // A text cut at the right edge starts at the left one, whatever its alignment.
        const bool intera = riga.textStart() + riga.textLength() >= testo.size();
        if ((oggetto.Allineamento & Qt::AlignRight) && intera) {
            // Trailing blanks do not push the text off the edge ("p. " of a new entry).
            qsizetype fine = testo.size();
            while (fine > riga.textStart() && testo.at(fine - 1).isSpace())
                --fine;
            // cursorToX gives the pen position after the last kept character, so dx moves that
            // point onto the right edge; with "p. " and an empty position only "p." is measured
            // and lands flush right.
            dx = area.width() - riga.cursorToX(int(fine));
        }
        riga.draw(&pittore, area.topLeft() + QPointF(dx, dy));
    }
    pittore.restore();
}

} // namespace

// Each card starts from the design's placeholder texts, which Compila or ImpostaTesto replace.
TModuloScheda::TModuloScheda() : oggetti(OggettiDiProgetto()) {}

QString TModuloScheda::Testo(const QString &nome) const
{
    // Linear scan; the first object with that name wins.
    for (const TOggettoScheda &oggetto : oggetti) {
        if (oggetto.Nome == nome)
            return oggetto.Testo;
    }
    return QString();
}

void TModuloScheda::ImpostaTesto(const QString &nome, const QString &testo)
{
    // Sets every object with the name and ignores an unknown one; the design's names are distinct,
    // so at most one object changes.
    for (TOggettoScheda &oggetto : oggetti) {
        if (oggetto.Nome == nome)
            oggetto.Testo = testo;
    }
}

void TModuloScheda::Compila(const QString &nomeDizionario, const TCarta &carta)
{
    ImpostaTesto(QStringLiteral("lblNome"), Testo::Rifila(nomeDizionario));
    // Only the position gets a prefix, so an entry without one still prints "p. ", whose trailing
    // blank DisegnaTesto ignores when right-aligning.
    ImpostaTesto(QStringLiteral("txtPagina"),
                 QStringLiteral("p. ") + Testo::Rifila(carta.Posizione));
    ImpostaTesto(QStringLiteral("txtParola"), Testo::Rifila(carta.Parola));
    ImpostaTesto(QStringLiteral("txtSettore"), Testo::Rifila(carta.Settore));
    ImpostaTesto(QStringLiteral("txtCreatore"), Testo::Rifila(carta.Creatore));
    ImpostaTesto(QStringLiteral("txtAnno"), Testo::Rifila(carta.Anno));
    ImpostaTesto(QStringLiteral("txtSpiegazione"), Testo::Rifila(carta.Spiegazione));
    ImpostaTesto(QStringLiteral("txtDefinizione"), Testo::Rifila(carta.Definizione));
    ImpostaTesto(QStringLiteral("txtNote"), Testo::Rifila(carta.Note));
}

bool TModuloScheda::Stampa(QPagedPaintDevice &dispositivo) const
{
    // The layout is set before begin, so the painter opens on an A4 portrait page.
    dispositivo.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                          QMarginsF(), QPageLayout::Millimeter));
    QPainter pittore;
    if (!pittore.begin(&dispositivo))
        return false;
    // A printer that cannot print to the edge keeps its margins; the painter's origin is then
    // inside the sheet.
    const QRect area = dispositivo.pageLayout().paintRectPixels(dispositivo.logicalDpiX());
    // At 300 dpi a printer margin of 4 mm puts the paint rect's corner near (47, 47); shifting the
    // origin by its negation keeps every millimetre measured from the sheet's own corner.
    Disegna(pittore, -QPointF(area.topLeft()));
    return pittore.end();
}

void TModuloScheda::Disegna(QPainter &pittore, const QPointF &origine) const
{
    const QPaintDevice *dispositivo = pittore.device();
    // Millimetres to pixels: at 300 dpi one millimetre is 300 / 25.4, about 11.81 px, so an x of
    // 10 mm lands 118.1 px right of origine.
    const qreal scalaX = dispositivo->logicalDpiX() / millimetriPerPollice;
    const qreal scalaY = dispositivo->logicalDpiY() / millimetriPerPollice;
    auto inPixel = [&](const QRectF &mm) {
        return QRectF(origine.x() + mm.x() * scalaX, origine.y() + mm.y() * scalaY,
                      mm.width() * scalaX, mm.height() * scalaY);
    };
    pittore.save();
    pittore.setRenderHint(QPainter::Antialiasing);
    for (const TOggettoScheda &oggetto : oggetti) {
        const QRectF area = inPixel(oggetto.Area);
        switch (oggetto.Tipo) {
        case TipoOggetto::Riquadro:
            pittore.fillRect(area, oggetto.Colore);
            break;
        case TipoOggetto::LineaVerticale:
        case TipoOggetto::LineaOrizzontale:
            // The thickness is scaled like the geometry: 1 px at 96 dpi, about 3.1 px at 300 dpi.
            // Flat caps keep the line from running past its ends.
            pittore.setPen(
                QPen(oggetto.Colore, spessoreLinea * scalaX, Qt::SolidLine, Qt::FlatCap));
            pittore.drawLine(area.topLeft(), area.bottomRight());
            break;
        case TipoOggetto::Testo:
            // A text's background is painted under its letters, and an empty text still shows it,
            // since DisegnaTesto returns early only after this.
            if (oggetto.Sfondo.isValid())
                pittore.fillRect(area, oggetto.Sfondo);
            DisegnaTesto(pittore, area, oggetto);
            break;
        }
    }
    pittore.restore();
}
