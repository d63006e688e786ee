#include "core/exchange/Ods.h"

#include "core/common/Formati.h"
#include "core/common/Testo.h"
#include "core/exchange/Zip.h"

#include <QXmlStreamReader>

#include <algorithm>

namespace Ods {

using namespace Scambio;

namespace {

constexpr QLatin1String nsOffice("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
constexpr QLatin1String nsTable("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
constexpr QLatin1String nsText("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
constexpr QLatin1String tipoFoglio("application/vnd.oasis.opendocument.spreadsheet");

// A sheet's rows in LibreOffice and Excel: a row with text below them is a repetition meant
// to fill the memory, not a sheet.
constexpr qint64 massimeRighe = qint64(1) << 20;

QString OdsIlleggibile(const QString &perche)
{
    return QStringLiteral("Attenzione: il file non \u00E8 un foglio ODS leggibile (%1).")
        .arg(perche);
}

QString NonUnFoglio()
{
    return QStringLiteral("Attenzione: il file \u00E8 un documento OpenDocument ma non un foglio "
                          "di calcolo: aprirlo con LibreOffice, copiare la tabella in un foglio "
                          "di Calc e importare quello.");
}

// Reads the body of content.xml, or of the flat document, that holds the sheets.
class TLettore
{
public:
    TLettore(const QByteArray &byte, const QString &parte) : xml(byte), parte(parte) {}

    TLettura Leggi()
    {
        bool foglioDiCalcolo = false;
        qint64 fogli = 0;
        QString primo;
        while (!xml.atEnd() && !foglioDiCalcolo) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (Elemento(nsOffice, u"document")) {
                const QStringView tipo =
                    xml.attributes().value(nsOffice, QLatin1String("mimetype"));
                if (!tipo.isEmpty() && !tipo.startsWith(tipoFoglio))
                    return Errore(NonUnFoglio());
            }
            if (!Elemento(nsOffice, u"spreadsheet"))
                continue;
            foglioDiCalcolo = true;
            // Its sheets, and what else a workbook holds (named ranges, settings), skipped.
            while (!xml.atEnd()) {
                const auto token = xml.readNext();
                if (token == QXmlStreamReader::EndElement)
                    break;
                if (token != QXmlStreamReader::StartElement)
                    continue;
                if (!Elemento(nsTable, u"table") || ++fogli > 1) {
                    xml.skipCurrentElement();
                    continue;
                }
                primo = xml.attributes().value(nsTable, QLatin1String("name")).toString();
                if (!Foglio())
                    return Errore(errore);
            }
        }
        if (xml.hasError()) {
            const QString dove = parte.isEmpty()
                                     ? QStringLiteral("XML non valido alla riga %1")
                                     : QStringLiteral("XML non valido in %1, riga %2").arg(parte);
            return Errore(OdsIlleggibile(dove.arg(Formati::Numero(xml.lineNumber()))));
        }
        if (!foglioDiCalcolo)
            return Errore(NonUnFoglio());
        TLettura esito = raccolta.Esito();
        if (esito.Riuscita() && fogli > 1)
            esito.avvisi << QStringLiteral("Il file ha %1 fogli: si importano le righe del primo, "
                                           "%2.")
                                .arg(Formati::Numero(fogli), Testo::Citato(primo));
        return esito;
    }

private:
    bool Elemento(QLatin1String spazio, QStringView nome) const
    {
        return xml.name() == nome && xml.namespaceUri() == spazio;
    }

    // How many times the element stands for itself, kept below limite + 1 so that sums of
    // them stay small.
    qint64 Ripetizioni(QLatin1String attributo, qint64 limite) const
    {
        bool letto = false;
        const qint64 n = xml.attributes().value(nsTable, attributo).toLongLong(&letto);
        return letto && n > 1 ? std::min(n, limite + 1) : 1;
    }

    // The rows of the sheet, in groups or not; the reader stands on the table's start and
    // ends on its end. False, with the message in errore, for a row that breaks a bound.
    bool Foglio()
    {
        int gruppi = 0;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement) {
                if (gruppi-- == 0)
                    return true;
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (Elemento(nsTable, u"table-row")) {
                if (!Riga())
                    return false;
            } else if (Elemento(nsTable, u"table-header-rows") ||
                       Elemento(nsTable, u"table-row-group") || Elemento(nsTable, u"table-rows")) {
                ++gruppi;
            } else {
                xml.skipCurrentElement();
            }
        }
        return true;
    }

    // Repeated cells and rows with text are taken as many times as they stand for; empty
    // ones (LibreOffice fills a sheet's width and height with them) only move the count.
    bool Riga()
    {
        const qint64 ripetute = Ripetizioni(QLatin1String("number-rows-repeated"), massimeRighe);
        const qint64 numero = std::min(numeroRiga + 1, massimeRighe + 1);
        QStringList riga;
        qint64 colonna = 0;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement)
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (!Elemento(nsTable, u"table-cell") && !Elemento(nsTable, u"covered-table-cell")) {
                xml.skipCurrentElement();
                continue;
            }
            const qint64 volte =
                Ripetizioni(QLatin1String("number-columns-repeated"), massimeColonne);
            QString testo;
            if (!Cella(testo)) {
                errore = TRaccolta::CellaLunga(numero);
                return false;
            }
            if (!testo.isEmpty()) {
                if (colonna + volte > massimeColonne) {
                    errore = TRaccolta::TroppeColonne(numero);
                    return false;
                }
                while (riga.size() < colonna)
                    riga.append(QString());
                for (qint64 k = 0; k < volte; ++k)
                    riga.append(testo);
            }
            colonna = std::min(colonna + volte, massimeColonne + 1);
        }
        if (riga.isEmpty()) {
            numeroRiga = std::min(numeroRiga + ripetute, massimeRighe + 1);
            return true;
        }
        if (numeroRiga + ripetute > massimeRighe) {
            errore = QStringLiteral("Attenzione: il foglio ha pi\u00F9 di %1 righe.")
                         .arg(Formati::Numero(massimeRighe));
            return false;
        }
        for (qint64 k = 0; k < ripetute; ++k) {
            ++numeroRiga;
            QStringList copia = riga;
            if (!raccolta.Aggiungi(std::move(copia), numeroRiga)) {
                errore = raccolta.errore;
                return false;
            }
        }
        return true;
    }

    // The cell's text as the sheet shows it: its paragraphs joined by line feeds, or, when it
    // has none, the value it holds. Notes and pictures in the cell are left out. The reader
    // stands on the cell's start and ends on its end. False when the text is over the bound.
    bool Cella(QString &testo)
    {
        const QXmlStreamAttributes attributi = xml.attributes();
        bool paragrafi = false;
        int elenchi = 0;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::EndElement) {
                if (elenchi-- == 0)
                    break;
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (Elemento(nsText, u"p") || Elemento(nsText, u"h")) {
                if (paragrafi)
                    testo += u'\n';
                paragrafi = true;
                if (!Paragrafo(testo))
                    return false;
            } else if (Elemento(nsText, u"list") || Elemento(nsText, u"list-item") ||
                       Elemento(nsText, u"list-header")) {
                ++elenchi;
            } else {
                xml.skipCurrentElement();
            }
        }
        if (!paragrafi) {
            for (const char *valore :
                 {"string-value", "value", "date-value", "time-value", "boolean-value"}) {
                const QStringView scritto = attributi.value(nsOffice, QLatin1String(valore));
                if (!scritto.isEmpty()) {
                    testo = scritto.toString();
                    break;
                }
            }
        }
        return testo.size() <= massimaCella;
    }

    // Appends a paragraph's text. White space in the XML is collapsed as the format says (one
    // space, none at the start); the spaces, tabs and line breaks of the text are elements.
    bool Paragrafo(QString &testo)
    {
        bool senzaSpazio = true;
        int profondita = 1;
        while (profondita > 0 && !xml.atEnd()) {
            switch (xml.readNext()) {
            case QXmlStreamReader::Characters:
                for (const QChar c : xml.text()) {
                    if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
                        if (senzaSpazio)
                            continue;
                        testo += u' ';
                        senzaSpazio = true;
                    } else {
                        testo += c;
                        senzaSpazio = false;
                    }
                }
                break;
            case QXmlStreamReader::StartElement:
                if (Elemento(nsText, u"s")) {
                    bool letto = false;
                    const qint64 c =
                        xml.attributes().value(nsText, QLatin1String("c")).toLongLong(&letto);
                    const qint64 spazi = letto && c > 1 ? c : 1;
                    if (spazi > massimaCella - testo.size())
                        return false;
                    testo += QString(qsizetype(spazi), u' ');
                } else if (Elemento(nsText, u"tab")) {
                    testo += u'\t';
                } else if (Elemento(nsText, u"line-break")) {
                    testo += u'\n';
                } else if (!Elemento(nsOffice, u"annotation") && !Elemento(nsText, u"note")) {
                    // A span, a link, a field: their text is the paragraph's.
                    ++profondita;
                    break;
                }
                senzaSpazio = false;
                xml.skipCurrentElement();
                break;
            case QXmlStreamReader::EndElement:
                --profondita;
                break;
            default:
                break;
            }
            if (testo.size() > massimaCella)
                return false;
        }
        return true;
    }

    QXmlStreamReader xml;
    QString parte;
    TRaccolta raccolta;
    QString errore;
    qint64 numeroRiga = 0;
};

} // namespace

TLettura Leggi(const QByteArray &dati)
{
    if (const QString errore = Dimensione(dati.size()); !errore.isEmpty())
        return Errore(errore);
    if (!IniziaCon(Vista(dati), "PK"))
        return TLettore(dati, QString()).Leggi();

    Zip::TArchivio archivio(dati);
    if (!archivio.Aperto())
        return Errore(OdsIlleggibile(QStringLiteral("archivio danneggiato")));
    using Parte = Zip::TArchivio::Parte;
    QByteArray byte;
    QString perche;
    switch (archivio.Leggi(QStringLiteral("mimetype"), byte, perche)) {
    case Parte::Errore:
        return Errore(OdsIlleggibile(perche));
    case Parte::Letta:
        if (!byte.trimmed().startsWith(tipoFoglio.data()))
            return Errore(NonUnFoglio());
        break;
    case Parte::Assente:
        break;
    }
    // Its content is enciphered, and the manifest says how.
    if (archivio.Leggi(QStringLiteral("META-INF/manifest.xml"), byte, perche) == Parte::Letta &&
        byte.contains("encryption-data"))
        return Errore(QStringLiteral("Attenzione: il file ODS \u00E8 protetto da una password: "
                                     "aprirlo con LibreOffice, salvarlo senza password e "
                                     "riprovare."));
    const QString contenuto = QStringLiteral("content.xml");
    switch (archivio.Leggi(contenuto, byte, perche)) {
    case Parte::Errore:
        return Errore(OdsIlleggibile(perche));
    case Parte::Assente:
        return Errore(OdsIlleggibile(QStringLiteral("manca content.xml")));
    case Parte::Letta:
        break;
    }
    return TLettore(byte, contenuto).Leggi();
}

} // namespace Ods
