#include "core/output/Libro.h"

#include "core/common/Cp1252.h"
#include "core/common/Salvataggio.h"
#include "core/data/Dizionario.h"
#include "core/data/Scheda.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>

#include <algorithm>
#include <memory>

namespace Libro {
namespace {

// Everything is laid out in tenths of a point, whatever the device, so the preview, the
// printer and the file break lines and pages alike.
constexpr qreal unitaPerPollice = 720;
constexpr qreal unitaPerMm = unitaPerPollice / 25.4;
constexpr qreal Mm(qreal mm)
{
    return mm * unitaPerMm;
}

constexpr const char *famigliaTesto = "Times New Roman";
constexpr const char *famigliaTitoli = "Arial";

// The page: margins wider on the binding side, which is the left of a right-hand (odd) page.
struct TGeometria
{
    qreal larghezza;
    qreal altezza;
    qreal alto = Mm(14);
    qreal basso = Mm(16);
    qreal interno = Mm(22);
    qreal esterno = Mm(14);
    qreal testata = Mm(10);
    qreal intercolonna = Mm(6);

    qreal LarghezzaColonna() const { return (larghezza - interno - esterno - intercolonna) / 2; }
    qreal AltezzaColonna() const { return altezza - alto - basso - testata; }
    qreal Sinistro(int pagina) const { return pagina % 2 == 1 ? interno : esterno; }
    qreal Destro(int pagina) const { return larghezza - (pagina % 2 == 1 ? esterno : interno); }
    qreal XColonna(int pagina, int colonna) const
    {
        return Sinistro(pagina) + colonna * (LarghezzaColonna() + intercolonna);
    }
    qreal YCorpo() const { return alto + testata; }
};

QFont Carattere(const char *famiglia, qreal punti, bool grassetto = false, bool corsivo = false)
{
    QFont font(QString::fromLatin1(famiglia));
    font.setPixelSize(qRound(punti * 10));
    font.setBold(grassetto);
    font.setItalic(corsivo);
    // Outline metrics, the same at every size and on every device.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Capitals a little smaller than the text's and spaced out: the small capitals a font without
// its own would have, drawn the same on every device.
QFont Maiuscoletto(QFont font)
{
    font.setLetterSpacing(QFont::PercentageSpacing, 106);
    return font;
}

QTextCharFormat Formato(const QFont &font)
{
    QTextCharFormat formato;
    formato.setFont(font, QTextCharFormat::FontPropertiesAll);
    return formato;
}

struct TCaratteri
{
    QFont testo = Carattere(famigliaTesto, 9);
    QFont parola = Carattere(famigliaTesto, 9.5, true);
    QFont dati = Carattere(famigliaTesto, 8);
    QFont creatore = Carattere(famigliaTesto, 8, false, true);
    QFont note = Carattere(famigliaTesto, 8, false, true);
    // The equivalents: the language's code in small capitals, the terms in italics.
    QFont lingua = Maiuscoletto(Carattere(famigliaTesto, 6.6));
    QFont equivalente = Carattere(famigliaTesto, 8.5, false, true);
    QFont sezione = Carattere(famigliaTitoli, 12, true);
    QFont testata = Carattere(famigliaTesto, 9, true);
    QFont numero = Carattere(famigliaTesto, 9);
    QFont lettera = Carattere(famigliaTitoli, 18, true);
    QFont frontespizio = Carattere(famigliaTitoli, 28, true);
    QFont sottotitolo = Carattere(famigliaTesto, 13);
    QFont piccolo = Carattere(famigliaTesto, 10, false, true);
};

// Stray control characters from a file written elsewhere print as blanks.
void SenzaControlli(QString &testo)
{
    for (QChar &c : testo)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
}

QString Campo(std::string_view byte)
{
    QString testo = Cp1252::Decodifica(byte);
    SenzaControlli(testo);
    return testo;
}

// How the book marks a term advised against; a preferred one comes first in its language.
QString SiglaStato(StatoTermine stato)
{
    switch (stato) {
    case StatoTermine::Sconsigliato:
        return QStringLiteral("(sconsigl.)");
    case StatoTermine::Proibito:
        return QStringLiteral("(proib.)");
    case StatoTermine::NonIndicato:
    case StatoTermine::Preferito:
    case StatoTermine::Ammesso:
        break;
    }
    return {};
}

QString Termine(const QString &testo)
{
    QString termine = testo;
    SenzaControlli(termine);
    return termine.trimmed();
}

// A term of the index of a language: where its entry is printed.
struct TRigaIndice
{
    QString termine;
    StatoTermine stato;
    QString parola;
    int pagina;
};

// One line of an entry.
struct TLinea
{
    const QTextLayout *layout;
    int indice;
    // Space above the line when it does not open a column.
    qreal spazio;
};

// An entry set in lines at the column's width: the first line is the headword's.
struct TVoceComposta
{
    QString parola;
    std::vector<std::unique_ptr<QTextLayout>> paragrafi;
    std::vector<TLinea> linee;
};

class TCompositore
{
public:
    TCompositore(const TCaratteri &caratteri, qreal larghezza)
        : caratteri(caratteri), larghezza(larghezza), formatoParola(Formato(caratteri.parola)),
          formatoDati(Formato(caratteri.dati)), formatoCreatore(Formato(caratteri.creatore)),
          formatoTesto(Formato(caratteri.testo)), formatoLingua(Formato(caratteri.lingua)),
          formatoEquivalente(Formato(caratteri.equivalente))
    {
        opzioni.setAlignment(Qt::AlignJustify);
        opzioni.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        opzioni.setUseDesignMetrics(true);
    }

    void Componi(const TScheda &scheda, const QList<Pubblicazione::TTerminiLingua> &equivalenti,
                 TVoceComposta &voce) const
    {
        voce.paragrafi.clear();
        voce.linee.clear();
        voce.parola = Campo(ByteRifilati(scheda.Parola));

        // Headword, then sector, year and creator in a smaller style, then the definition.
        QString testo = voce.parola;
        QList<QTextLayout::FormatRange> formati;
        formati.append({0, int(testo.size()), formatoParola});
        auto aggiungi = [&](const QString &pezzo, const QTextCharFormat &formato) {
            formati.append({int(testo.size()), int(pezzo.size()), formato});
            testo += pezzo;
        };
        // An en space: wider than the blanks of a justified line, so the parts stay apart.
        const QString spazio(QChar(u'\u2002'));
        const QString settore = Campo(ByteRifilati(scheda.Settore));
        const QString anno = Campo(ByteRifilati(scheda.Anno));
        const QString creatore = Campo(ByteRifilati(scheda.Creatore));
        const QString definizione = Campo(ByteRifilati(scheda.Definizione));
        if (!settore.isEmpty())
            aggiungi(spazio + settore, formatoDati);
        if (!anno.isEmpty())
            aggiungi((settore.isEmpty() ? spazio : QStringLiteral(", ")) + anno, formatoDati);
        if (!creatore.isEmpty())
            aggiungi(QStringLiteral(" (") + creatore + u')', formatoCreatore);
        if (!definizione.isEmpty())
            aggiungi(spazio + definizione, formatoTesto);
        Paragrafo(voce, testo, formati, caratteri.testo, 0, 0);
        if (!equivalenti.isEmpty())
            Equivalenti(voce, equivalenti);

        const QString spiegazione =
            MemoDaArchivio(Cp1252::Decodifica(ByteRifilati(scheda.Spiegazione)));
        for (QString riga : spiegazione.split(u'\n', Qt::SkipEmptyParts)) {
            SenzaControlli(riga);
            riga = riga.trimmed();
            if (!riga.isEmpty())
                Paragrafo(voce, riga, {}, caratteri.testo, Mm(3), Mm(1));
        }

        const QString note = Campo(ByteRifilati(scheda.Note));
        if (!note.isEmpty())
            Paragrafo(voce, note, {}, caratteri.note, 0, Mm(1));
    }

    // A line of a language's index: the term, then the headword and the page of its entry.
    // The lines it runs on to are indented.
    void ComponiRiga(const TRigaIndice &riga, TVoceComposta &voce) const
    {
        voce.paragrafi.clear();
        voce.linee.clear();
        voce.parola = riga.termine;
        // Only the term has a style of its own: every change of style is one more run to shape,
        // and an index has a line for every term.
        QString testo = riga.termine;
        const QList<QTextLayout::FormatRange> formati{{0, int(testo.size()), formatoEquivalente}};
        if (const QString sigla = SiglaStato(riga.stato); !sigla.isEmpty())
            testo += QChar(u'\u00A0') + sigla;
        testo += QStringLiteral(" \u2192 ") + riga.parola + QStringLiteral(", ") +
                 QString::number(riga.pagina);
        Paragrafo(voce, testo, formati, caratteri.testo, 0, 0, Mm(3));
    }

private:
    // "EN anchor, ground tackle; FR ancre (sconsigl.)": a language's code stays with its first
    // term, a mark with its term. The terms and what separates them are in the paragraph's
    // italics; only the codes and the marks change the style, each change one more run to shape.
    void Equivalenti(TVoceComposta &voce,
                     const QList<Pubblicazione::TTerminiLingua> &equivalenti) const
    {
        QString testo;
        QList<QTextLayout::FormatRange> formati;
        auto aggiungi = [&](const QString &pezzo, const QTextCharFormat &formato) {
            formati.append({int(testo.size()), int(pezzo.size()), formato});
            testo += pezzo;
        };
        const QChar unito(u'\u00A0');
        for (const Pubblicazione::TTerminiLingua &gruppo : equivalenti) {
            if (!testo.isEmpty())
                testo += QStringLiteral("; ");
            aggiungi(Termine(gruppo.lingua).toUpper(), formatoLingua);
            testo += unito;
            bool primo = true;
            for (const TEquivalente &equivalente : gruppo.termini) {
                if (!primo)
                    testo += QStringLiteral(", ");
                primo = false;
                testo += Termine(equivalente.termine);
                if (const QString sigla = SiglaStato(equivalente.stato); !sigla.isEmpty()) {
                    testo += unito;
                    aggiungi(sigla, formatoDati);
                }
            }
        }
        Paragrafo(voce, testo, formati, caratteri.equivalente, 0, Mm(0.8));
    }

    // rientro moves the first line in, sporgenza the others.
    void Paragrafo(TVoceComposta &voce, const QString &testo,
                   const QList<QTextLayout::FormatRange> &formati, const QFont &font, qreal rientro,
                   qreal spazio, qreal sporgenza = 0) const
    {
        auto layout = std::make_unique<QTextLayout>(testo, font);
        layout->setTextOption(opzioni);
        layout->setFormats(formati);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        qreal y = 0;
        for (;;) {
            QTextLine linea = layout->createLine();
            if (!linea.isValid())
                break;
            const qreal dentro = linea.lineNumber() == 0 ? rientro : sporgenza;
            linea.setLineWidth(larghezza - dentro);
            linea.setPosition(QPointF(dentro, y));
            y += linea.height();
        }
        layout->endLayout();
        for (int i = 0; i < layout->lineCount(); ++i)
            voce.linee.push_back({layout.get(), i, i == 0 ? spazio : 0});
        voce.paragrafi.push_back(std::move(layout));
    }

    const TCaratteri &caratteri;
    qreal larghezza;
    // Made once: every entry's first paragraph takes them.
    QTextCharFormat formatoParola;
    QTextCharFormat formatoDati;
    QTextCharFormat formatoCreatore;
    QTextCharFormat formatoTesto;
    QTextCharFormat formatoLingua;
    QTextCharFormat formatoEquivalente;
    QTextOption opzioni;
};

// Places the entries' lines down the columns, page after page, drawing each as it is placed:
// only the entry being placed is held.
class TImpaginatore
{
public:
    TImpaginatore(QPagedPaintDevice &dispositivo, QPainter &pittore, const TGeometria &geometria,
                  const TCaratteri &caratteri)
        : dispositivo(dispositivo), pittore(pittore), geometria(geometria), caratteri(caratteri)
    {
    }

    void Frontespizio(const TOpzioni &opzioni, qint64 voci)
    {
        const qreal sinistro = geometria.Sinistro(pagina);
        const qreal larghezza = geometria.Destro(pagina) - sinistro;
        qreal y = geometria.altezza * 0.3;
        // Each line as tall as its text, at least altezza: a long title takes several lines.
        auto riga = [&](const QString &testo, const QFont &font, qreal altezza) {
            pittore.setFont(font);
            QRectF occupato;
            pittore.drawText(QRectF(sinistro, y, larghezza, geometria.altezza),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, testo, &occupato);
            y += std::max(altezza, occupato.height() + Mm(4));
        };
        const QLocale italiano(QLocale::Italian, QLocale::Italy);
        pittore.setPen(Qt::black);
        riga(opzioni.titolo, caratteri.frontespizio, Mm(18));
        pittore.setPen(QPen(Qt::black, Mm(0.3)));
        pittore.drawLine(QPointF(sinistro + larghezza / 3, y),
                         QPointF(sinistro + 2 * larghezza / 3, y));
        pittore.setPen(Qt::black);
        y += Mm(8);
        riga(Pubblicazione::Voci(voci), caratteri.sottotitolo, Mm(10));
        riga(italiano.toString(opzioni.data, QStringLiteral("d MMMM yyyy")), caratteri.piccolo,
             Mm(10));
    }

    // Places an entry under the heading of its group and returns the page its headword is on.
    int Voce(const TVoceComposta &voce, int gruppo)
    {
        return Colloca(voce, gruppo, Pubblicazione::Intestazione(gruppo), caratteri.lettera,
                       Mm(1.6));
    }

    // A section after the entries, such as a language's index: from a page of its own, under
    // its title.
    void Sezione(int gruppo)
    {
        if (pagina > 1) {
            ChiudiPagina();
            dispositivo.newPage();
            ++pagina;
            colonna = 0;
            y = 0;
            primaParola.clear();
            ultimaParola.clear();
        }
        gruppoCorrente = gruppo - 1;
    }

    // A line of a section, under its title.
    void Riga(const TVoceComposta &riga, int gruppo, const QString &titolo)
    {
        Colloca(riga, gruppo, titolo, caratteri.sezione, Mm(0.4));
    }

    void Fine()
    {
        if (pagina > 1)
            ChiudiPagina();
    }

private:
    // distanza: the space above it when it follows another in the column.
    int Colloca(const TVoceComposta &voce, int gruppo, const QString &intestazione,
                const QFont &font, qreal distanza)
    {
        // The entries begin on the page after the title's.
        if (pagina == 1) {
            dispositivo.newPage();
            ++pagina;
        }
        const qreal altezzaColonna = geometria.AltezzaColonna();
        // The headword's line goes with the next one, so it never ends a column alone.
        qreal testa = 0;
        for (std::size_t i = 0; i < std::min<std::size_t>(2, voce.linee.size()); ++i)
            testa += Altezza(voce.linee[i]) + (i > 0 ? voce.linee[i].spazio : 0);

        if (gruppo != gruppoCorrente) {
            gruppoCorrente = gruppo;
            const qreal prima = y > 0 ? Mm(4) : 0;
            const qreal titolo = Mm(11);
            if (y + prima + titolo + testa > altezzaColonna)
                AvanzaColonna();
            else
                y += prima;
            DisegnaLettera(intestazione, font, titolo);
            y += titolo;
        } else {
            const qreal prima = y > 0 ? distanza : 0;
            if (y + prima + testa > altezzaColonna)
                AvanzaColonna();
            else
                y += prima;
        }

        if (primaParola.isEmpty())
            primaParola = voce.parola;
        ultimaParola = voce.parola;
        const int inizio = pagina;
        for (std::size_t i = 0; i < voce.linee.size(); ++i) {
            const TLinea &linea = voce.linee[i];
            const QTextLine riga = linea.layout->lineAt(linea.indice);
            const qreal spazio = i > 0 && y > 0 ? linea.spazio : 0;
            if (y > 0 && y + spazio + riga.height() > altezzaColonna) {
                continuata = voce.parola;
                AvanzaColonna();
            } else {
                y += spazio;
            }
            riga.draw(&pittore, QPointF(geometria.XColonna(pagina, colonna),
                                        geometria.YCorpo() + y - riga.y()));
            y += riga.height();
        }
        continuata = voce.parola;
        return inizio;
    }

    static qreal Altezza(const TLinea &linea)
    {
        return linea.layout->lineAt(linea.indice).height();
    }

    void DisegnaLettera(const QString &lettera, const QFont &font, qreal altezza)
    {
        const QRectF area(geometria.XColonna(pagina, colonna), geometria.YCorpo() + y,
                          geometria.LarghezzaColonna(), altezza);
        pittore.setFont(font);
        pittore.setPen(Qt::black);
        pittore.drawText(area.adjusted(0, 0, 0, -Mm(2)), Qt::AlignCenter,
                         QFontMetricsF(font).elidedText(lettera, Qt::ElideRight, area.width()));
        pittore.setPen(QPen(Qt::black, Mm(0.2)));
        const QPointF sopra(0, Mm(1));
        pittore.drawLine(area.bottomLeft() - sopra, area.bottomRight() - sopra);
    }

    void AvanzaColonna()
    {
        y = 0;
        if (colonna == 0) {
            colonna = 1;
            return;
        }
        ChiudiPagina();
        dispositivo.newPage();
        ++pagina;
        colonna = 0;
        primaParola.clear();
        ultimaParola.clear();
    }

    // The running head and the number go on once the page's headwords are known. A page
    // that no headword starts on is headed by the entry running across it.
    void ChiudiPagina()
    {
        if (primaParola.isEmpty())
            primaParola = ultimaParola = continuata;
        const qreal sinistro = geometria.Sinistro(pagina);
        const qreal destro = geometria.Destro(pagina);
        const QRectF testata(sinistro, geometria.alto, destro - sinistro, Mm(6));
        pittore.setPen(Qt::black);
        pittore.setFont(caratteri.testata);
        // Each headword in its half, shortened if it would reach the other one or the margin.
        const QFontMetricsF misure(caratteri.testata);
        const qreal meta = (testata.width() - Mm(6)) / 2;
        pittore.drawText(testata, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         misure.elidedText(primaParola, Qt::ElideRight, meta));
        pittore.drawText(testata, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                         misure.elidedText(ultimaParola, Qt::ElideRight, meta));
        pittore.setPen(QPen(Qt::black, Mm(0.2)));
        pittore.drawLine(testata.bottomLeft(), testata.bottomRight());
        pittore.setPen(Qt::black);
        pittore.setFont(caratteri.numero);
        pittore.drawText(
            QRectF(sinistro, geometria.altezza - geometria.basso + Mm(4), destro - sinistro, Mm(6)),
            Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, QString::number(pagina));
    }

    QPagedPaintDevice &dispositivo;
    QPainter &pittore;
    const TGeometria &geometria;
    const TCaratteri &caratteri;
    int pagina = 1;
    int colonna = 0;
    qreal y = 0;
    int gruppoCorrente = -1;
    QString primaParola;
    QString ultimaParola;
    // The entry that runs on from the column before.
    QString continuata;
};

// Each language's terms in that language's alphabetical order, then in the order of the book.
void IndiciLingue(QHash<QString, std::vector<TRigaIndice>> &indici, const QStringList &scelte,
                  const TCompositore &compositore, TImpaginatore &impaginatore)
{
    QStringList lingue = indici.keys();
    std::sort(lingue.begin(), lingue.end(), [&scelte](const QString &a, const QString &b) {
        return Pubblicazione::LinguaPrima(a, b, scelte);
    });
    TVoceComposta riga;
    int gruppo = -2;
    for (const QString &lingua : std::as_const(lingue)) {
        std::vector<TRigaIndice> &righe = indici[lingua];
        const QString titolo = QStringLiteral("Indice ") + Corredo::NomeLingua(lingua) +
                               QStringLiteral("\u2013italiano");
        impaginatore.Sezione(gruppo);
        for (const std::size_t i : Pubblicazione::OrdineNellaLingua(
                 lingua, righe.size(), [&](std::size_t k) { return righe[k].termine; })) {
            compositore.ComponiRiga(righe[i], riga);
            impaginatore.Riga(riga, gruppo, titolo);
        }
        --gruppo;
    }
}

} // namespace

bool Disegna(QPagedPaintDevice &dispositivo, TDeposito &archivio,
             const std::vector<Pubblicazione::TVoce> &voci, const TOpzioni &opzioni,
             const TAvanzamento &avanzamento, const std::function<void()> &interrotto,
             qint64 *estranei)
{
    const QPageSize formato(opzioni.formato);
    dispositivo.setPageLayout(
        QPageLayout(formato, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter));
    QPainter pittore(&dispositivo);
    if (!pittore.isActive())
        return false;
    pittore.scale(dispositivo.logicalDpiX() / unitaPerPollice,
                  dispositivo.logicalDpiY() / unitaPerPollice);

    const QSizeF mm = formato.size(QPageSize::Millimeter);
    const TGeometria geometria{Mm(mm.width()), Mm(mm.height())};
    const TCaratteri caratteri;
    const TCompositore compositore(caratteri, geometria.LarghezzaColonna());
    TImpaginatore impaginatore(dispositivo, pittore, geometria, caratteri);
    impaginatore.Frontespizio(opzioni, qint64(voci.size()));

    TScheda scheda;
    TVoceComposta voce;
    const qint64 totale = qint64(voci.size());
    // The terms of each language for its index, in the order of the entries.
    QHash<QString, std::vector<TRigaIndice>> indici;
    try {
        // One read for every entry's extras: a query per entry would cost more than the entry.
        const TInsiemeCorredi corredi = archivio.Corredi().Tutti();
        QList<Pubblicazione::TTerminiLingua> equivalenti;
        for (qint64 i = 0; i < totale; ++i) {
            // Told every so many entries: often enough to answer at once, rarely enough to
            // cost nothing.
            if (avanzamento && i % 32 == 0 && !avanzamento(i, totale)) {
                // Before the painter ends, which would hand a printer the pages so far.
                if (interrotto)
                    interrotto();
                return false;
            }
            const Pubblicazione::TVoce &daStampare = voci[std::size_t(i)];
            archivio.Posiziona(daStampare.indice);
            archivio.Leggi(scheda);
            equivalenti.clear();
            if (!corredi.Vuoto()) {
                // Extras saved with another headword belong to an entry no longer here.
                const TCorredo corredo = corredi.Per(daStampare.indice, scheda);
                if (Corredo::DellaScheda(corredo, scheda))
                    equivalenti = Pubblicazione::Equivalenti(corredo, opzioni.lingue);
                else if (estranei)
                    ++*estranei;
            }
            compositore.Componi(scheda, equivalenti, voce);
            const int pagina = impaginatore.Voce(voce, daStampare.gruppo);
            if (opzioni.indiceLingue)
                for (const Pubblicazione::TTerminiLingua &gruppo : std::as_const(equivalenti)) {
                    // "EN" and "en" make one index.
                    const QString codice = Corredo::CodiceLingua(gruppo.lingua);
                    auto &righe = indici[codice.isEmpty() ? gruppo.lingua : codice];
                    for (const TEquivalente &e : gruppo.termini)
                        righe.push_back({Termine(e.termine), e.stato, voce.parola, pagina});
                }
        }
    } catch (const ErroreArchivio &) {
        if (interrotto)
            interrotto();
        throw;
    }
    if (!indici.isEmpty())
        IndiciLingue(indici, opzioni.lingue, compositore, impaginatore);
    impaginatore.Fine();
    if (avanzamento)
        avanzamento(totale, totale);
    return pittore.end();
}

Pubblicazione::TEsitoPubblicazione SalvaPdf(const QString &pdf, TDeposito &archivio,
                                            const Pubblicazione::TSelezione &selezione,
                                            const TOpzioni &opzioni,
                                            const TAvanzamento &avanzamento)
{
    using Pubblicazione::Esito;
    std::vector<Pubblicazione::TVoce> voci;
    try {
        voci =
            Pubblicazione::Ordina(archivio, selezione, Pubblicazione::Tratto(avanzamento, 0, 50));
    } catch (const ErroreArchivio &errore) {
        return Illeggibile(errore);
    }
    if (voci.empty())
        return Esito::NessunaVoce;

    QSaveFile file(pdf);
    if (!file.open(QIODevice::WriteOnly))
        return Esito::ErroreScrittura;
    bool fermato = false;
    const TAvanzamento stampa = Pubblicazione::Tratto(avanzamento, 50, 1000);
    const TAvanzamento passi = [&](qint64 fatte, qint64 totale) {
        fermato = stampa && !stampa(fatte, totale);
        return !fermato;
    };
    bool disegnato = false;
    qint64 estranei = 0;
    try {
        QPdfWriter scrittore(&file);
        scrittore.setTitle(opzioni.titolo);
        scrittore.setCreator(QStringLiteral("Glossora"));
        disegnato = Disegna(scrittore, archivio, voci, opzioni, passi, {}, &estranei);
    } catch (const ErroreArchivio &errore) {
        file.cancelWriting();
        return Illeggibile(errore);
    }
    if (fermato) {
        file.cancelWriting();
        return Esito::Annullata;
    }
    if (!disegnato || !Salvataggio::Conferma(file))
        return Esito::ErroreScrittura;
    return {Esito::Riuscita, Pubblicazione::CorrediEstranei(estranei)};
}

} // namespace Libro
