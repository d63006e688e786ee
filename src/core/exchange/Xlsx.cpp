#include "core/exchange/Xlsx.h"

#include "core/common/Formati.h"
#include "core/common/Salvataggio.h"

#include <QFileInfo>
#include <QTemporaryFile>
#include <QXmlStreamReader>

#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>

namespace Xlsx {

using namespace Scambio;
using Esito = EsitoScrittura;

namespace {

// ---- Reading --------------------------------------------------------------------------------

// The parts of an XLSX unpacked, each: a sheet of 100,000 rows is a few tens of megabytes.
constexpr qint64 massimaParte = qint64(256) << 20;
// Beyond this ratio a large part is a bomb, not a spreadsheet.
constexpr qint64 massimoRapporto = 200;
constexpr qint64 parteSenzaRapporto = qint64(1) << 20;

QString XlsxIlleggibile(const QString &perche)
{
    return QStringLiteral("Attenzione: il file non è un foglio XLSX leggibile (%1).").arg(perche);
}

// An XLSX archive open on bytes in memory.
class TArchivioZip
{
public:
    explicit TArchivioZip(const QByteArray &dati)
    {
        zip_error_t errore;
        zip_error_init(&errore);
        zip_source_t *sorgente =
            zip_source_buffer_create(dati.constData(), zip_uint64_t(dati.size()), 0, &errore);
        if (sorgente) {
            archivio = zip_open_from_source(sorgente, ZIP_RDONLY, &errore);
            if (!archivio)
                zip_source_free(sorgente);
        }
        zip_error_fini(&errore);
    }
    ~TArchivioZip()
    {
        if (archivio)
            zip_discard(archivio);
    }
    TArchivioZip(const TArchivioZip &) = delete;
    TArchivioZip &operator=(const TArchivioZip &) = delete;

    bool Aperto() const { return archivio != nullptr; }

    enum class Parte
    {
        Letta,
        Assente,
        Errore,
    };

    // The part's bytes, never more than the bound whatever its header claims.
    Parte Leggi(const QString &nome, QByteArray &byte, QString &errore)
    {
        const QByteArray nomeUtf8 = nome.toUtf8();
        const zip_int64_t indice = zip_name_locate(archivio, nomeUtf8.constData(), ZIP_FL_NOCASE);
        if (indice < 0)
            return Parte::Assente;
        zip_stat_t stato;
        zip_stat_init(&stato);
        if (zip_stat_index(archivio, zip_uint64_t(indice), 0, &stato) != 0 ||
            !(stato.valid & ZIP_STAT_SIZE)) {
            errore = XlsxIlleggibile(QStringLiteral("archivio danneggiato"));
            return Parte::Errore;
        }
        const qint64 dimensione =
            stato.size > zip_uint64_t(massimaParte) ? massimaParte + 1 : qint64(stato.size);
        const qint64 compressa = (stato.valid & ZIP_STAT_COMP_SIZE)
                                     ? qint64(std::min<zip_uint64_t>(stato.comp_size, 1u << 31))
                                     : 0;
        if (dimensione > massimaParte ||
            (dimensione > parteSenzaRapporto && dimensione > compressa * massimoRapporto)) {
            errore = XlsxIlleggibile(
                QStringLiteral("una parte dell'archivio, decompressa, sarebbe troppo grande"));
            return Parte::Errore;
        }
        zip_file_t *file = zip_fopen_index(archivio, zip_uint64_t(indice), 0);
        if (!file) {
            errore = XlsxIlleggibile(QStringLiteral("archivio danneggiato o protetto"));
            return Parte::Errore;
        }
        byte.resize(dimensione);
        qint64 letti = 0;
        bool bene = true;
        for (;;) {
            char avanzo[256];
            char *dove = letti < dimensione ? byte.data() + letti : avanzo;
            const qint64 spazio = letti < dimensione ? dimensione - letti : qint64(sizeof avanzo);
            const zip_int64_t n = zip_fread(file, dove, zip_uint64_t(spazio));
            if (n < 0) {
                bene = false;
                break;
            }
            if (n == 0)
                break;
            letti += n;
            // More than the header said: the archive lies about its sizes.
            if (letti > dimensione) {
                bene = false;
                break;
            }
        }
        zip_fclose(file);
        if (!bene || letti != dimensione) {
            errore = XlsxIlleggibile(QStringLiteral("archivio danneggiato"));
            return Parte::Errore;
        }
        return Parte::Letta;
    }

private:
    zip_t *archivio = nullptr;
};

QString ErroreXml(const QString &parte, const QXmlStreamReader &xml)
{
    return XlsxIlleggibile(QStringLiteral("XML non valido in %1, riga %2")
                               .arg(parte, Formati::Numero(xml.lineNumber())));
}

// A target of a relationship, made a part name from the folder of its source.
QString NomeParte(const QString &cartella, const QString &destinazione)
{
    if (destinazione.startsWith(u'/'))
        return destinazione.mid(1);
    QStringList pezzi = cartella.split(u'/', Qt::SkipEmptyParts);
    for (const QString &pezzo : destinazione.split(u'/', Qt::SkipEmptyParts)) {
        if (pezzo == u"..") {
            if (!pezzi.isEmpty())
                pezzi.removeLast();
        } else if (pezzo != u".") {
            pezzi << pezzo;
        }
    }
    return pezzi.join(u'/');
}

QString CartellaDellaParte(const QString &parte)
{
    const qsizetype barra = parte.lastIndexOf(u'/');
    return barra < 0 ? QString() : parte.left(barra);
}

// OOXML writes characters XML cannot hold as _xHHHH_, with exactly four hex digits.
bool FugaA(QStringView testo, qsizetype i)
{
    if (i + 6 >= testo.size() || testo[i] != u'_' || testo[i + 1] != u'x' || testo[i + 6] != u'_')
        return false;
    for (qsizetype k = i + 2; k < i + 6; ++k) {
        const char16_t c = testo[k].unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

// The escapes undone left to right, each ending where the next may start.
QString SenzaFughe(QString testo)
{
    if (!testo.contains(QStringLiteral("_x")))
        return testo;
    QString risultato;
    risultato.reserve(testo.size());
    for (qsizetype i = 0; i < testo.size();) {
        if (FugaA(testo, i)) {
            risultato.append(QChar(QStringView(testo).sliced(i + 2, 4).toUShort(nullptr, 16)));
            i += 7;
        } else {
            risultato.append(testo[i]);
            ++i;
        }
    }
    return risultato;
}

// The text of a string item (<si> or <is>): its <t> and the <t> of its runs, phonetic
// readings left out. The reader stands on the item's start and ends on its end.
QString TestoStringa(QXmlStreamReader &xml)
{
    QString testo;
    int profondita = 1;
    while (profondita > 0 && !xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"t") {
                testo += xml.readElementText(QXmlStreamReader::IncludeChildElements);
                if (testo.size() > massimaCella)
                    return testo;
            } else if (xml.name() == u"rPh") {
                xml.skipCurrentElement();
            } else {
                ++profondita;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --profondita;
        }
    }
    return SenzaFughe(std::move(testo));
}

// The 0-based column of a reference such as "AB12"; -1 when it has none.
qsizetype ColonnaDi(QStringView riferimento)
{
    qsizetype colonna = 0;
    qsizetype lettere = 0;
    for (const QChar u : riferimento) {
        const char16_t c = u.unicode();
        if (c >= u'a' && c <= u'z')
            colonna = colonna * 26 + (c - u'a' + 1);
        else if (c >= u'A' && c <= u'Z')
            colonna = colonna * 26 + (c - u'A' + 1);
        else
            break;
        if (++lettere > 3)
            return -1;
    }
    return lettere == 0 ? -1 : colonna - 1;
}

// Hands each start element of an optional part of the package to elemento until it answers
// false; the message that ends the reading, empty when the part was read or is missing.
QString ScorriParte(TArchivioZip &archivio, const QString &nome,
                    const std::function<bool(QXmlStreamReader &)> &elemento)
{
    QByteArray byte;
    QString errore;
    switch (archivio.Leggi(nome, byte, errore)) {
    case TArchivioZip::Parte::Errore:
        return errore;
    case TArchivioZip::Parte::Assente:
        return QString();
    case TArchivioZip::Parte::Letta:
        break;
    }
    QXmlStreamReader xml(byte);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && !elemento(xml))
            break;
    return xml.hasError() ? ErroreXml(nome, xml) : QString();
}

// ---- Writing --------------------------------------------------------------------------------

// Wide enough for most texts, narrow enough that a column of long texts leaves room for the
// others on a screen.
constexpr int larghezzaMassima = 80;

// The longest line's length.
int Larghezza(const QString &testo)
{
    int massima = 0;
    for (const QStringView riga : QStringView(testo).split(u'\n'))
        massima = std::max(massima, int(riga.size()));
    return massima;
}

struct TChiudiFoglio
{
    void operator()(lxw_workbook *cartella) const { lxw_workbook_free(cartella); }
};

// Moves the complete file over the target in one step: rename(2) replaces it atomically,
// where QFile::rename would need the target removed first.
bool Sostituisci(const QString &daFile, const QString &file)
{
    std::error_code errore;
    std::filesystem::rename(std::filesystem::path(daFile.toStdU16String()),
                            std::filesystem::path(file.toStdU16String()), errore);
    return !errore;
}

// Spreadsheets read "_x0041_" in a cell as the character it escapes, and the library writes
// such text as it is: the underscore that opens each escape-like run is escaped itself, and
// only that one, so a run that shares its closing underscore with the next keeps it for it.
QString FugheProtette(const QString &cella)
{
    if (!cella.contains(QStringLiteral("_x")))
        return cella;
    QString testo;
    testo.reserve(cella.size() + 14);
    for (qsizetype i = 0; i < cella.size(); ++i) {
        if (FugaA(cella, i))
            testo += QStringLiteral("_x005F");
        testo += cella[i];
    }
    return testo;
}

} // namespace

TLettura Leggi(const QByteArray &dati)
{
    if (const QString errore = Dimensione(dati.size()); !errore.isEmpty())
        return Errore(errore);
    TArchivioZip archivio(dati);
    if (!archivio.Aperto())
        return Errore(XlsxIlleggibile(QStringLiteral("archivio danneggiato")));
    QString errore;
    using Parte = TArchivioZip::Parte;

    // The workbook: named by the content types, in its usual place otherwise.
    QString cartellaDiLavoro = QStringLiteral("xl/workbook.xml");
    errore =
        ScorriParte(archivio, QStringLiteral("[Content_Types].xml"), [&](QXmlStreamReader &xml) {
            if (xml.name() != u"Override")
                return true;
            const QXmlStreamAttributes attributi = xml.attributes();
            const QStringView tipo = attributi.value(QStringLiteral("ContentType"));
            if (!tipo.endsWith(QStringLiteral(".sheet.main+xml")) &&
                !tipo.endsWith(QStringLiteral(".template.main+xml")) &&
                !tipo.endsWith(QStringLiteral(".sheet.macroEnabled.main+xml")))
                return true;
            cartellaDiLavoro =
                NomeParte(QString(), attributi.value(QStringLiteral("PartName")).toString());
            return false;
        });
    if (!errore.isEmpty())
        return Errore(errore);

    // Its first sheet and its shared strings, through its relationships.
    QString idFoglio;
    errore = ScorriParte(archivio, cartellaDiLavoro, [&](QXmlStreamReader &xml) {
        if (xml.name() != u"sheet")
            return true;
        for (const QXmlStreamAttribute &attributo : xml.attributes()) {
            if (attributo.name() == u"id" && !attributo.namespaceUri().isEmpty())
                idFoglio = attributo.value().toString();
        }
        return false;
    });
    if (!errore.isEmpty())
        return Errore(errore);
    const QString base = CartellaDellaParte(cartellaDiLavoro);
    QString foglio = QStringLiteral("xl/worksheets/sheet1.xml");
    QString stringhe = QStringLiteral("xl/sharedStrings.xml");
    const QString relazioni =
        NomeParte(base, QStringLiteral("_rels/") + cartellaDiLavoro.section(u'/', -1) +
                            QStringLiteral(".rels"));
    errore = ScorriParte(archivio, relazioni, [&](QXmlStreamReader &xml) {
        if (xml.name() != u"Relationship")
            return true;
        const QXmlStreamAttributes attributi = xml.attributes();
        const QString destinazione =
            NomeParte(base, attributi.value(QStringLiteral("Target")).toString());
        if (!idFoglio.isEmpty() && attributi.value(QStringLiteral("Id")) == idFoglio)
            foglio = destinazione;
        else if (attributi.value(QStringLiteral("Type")).endsWith(QStringLiteral("/sharedStrings")))
            stringhe = destinazione;
        return true;
    });
    if (!errore.isEmpty())
        return Errore(errore);

    QStringList condivise;
    bool troppi = false;
    errore = ScorriParte(archivio, stringhe, [&](QXmlStreamReader &xml) {
        if (xml.name() != u"si")
            return true;
        condivise << TestoStringa(xml);
        troppi = condivise.size() > massimeCelle;
        return !troppi;
    });
    if (troppi)
        return Errore(XlsxIlleggibile(QStringLiteral("troppi testi")));
    if (!errore.isEmpty())
        return Errore(errore);

    QByteArray byte;
    const TArchivioZip::Parte letta = archivio.Leggi(foglio, byte, errore);
    if (letta == Parte::Errore)
        return Errore(errore);
    if (letta == Parte::Assente)
        return Errore(XlsxIlleggibile(QStringLiteral("manca il foglio di lavoro")));
    TRaccolta raccolta;
    QXmlStreamReader xml(byte);
    QStringList riga;
    qint64 numeroRiga = 0;
    bool inRiga = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"row") {
            inRiga = false;
            if (!raccolta.Aggiungi(std::move(riga), numeroRiga))
                return raccolta.Esito();
            riga = QStringList();
            continue;
        }
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            bool letto = false;
            const qint64 r = xml.attributes().value(QStringLiteral("r")).toLongLong(&letto);
            numeroRiga = letto ? r : numeroRiga + 1;
            inRiga = true;
            continue;
        }
        if (xml.name() != u"c" || !inRiga)
            continue;
        const QXmlStreamAttributes attributi = xml.attributes();
        const QString tipo = attributi.value(QStringLiteral("t")).toString();
        qsizetype colonna = ColonnaDi(attributi.value(QStringLiteral("r")));
        if (colonna < 0)
            colonna = riga.size();
        if (colonna >= massimeColonne)
            return Errore(TRaccolta::TroppeColonne(numeroRiga));
        QString valore;
        bool conValore = false;
        // The cell's children: its value, its inline string, its formula (left out).
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == u"c")
                break;
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"v") {
                valore = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                conValore = true;
            } else if (xml.name() == u"is") {
                valore = TestoStringa(xml);
                conValore = true;
            } else {
                xml.skipCurrentElement();
            }
        }
        if (xml.hasError())
            break;
        if (!conValore)
            continue;
        if (tipo == u"s") {
            bool letto = false;
            const qsizetype indice = valore.toLongLong(&letto);
            valore =
                letto && indice >= 0 && indice < condivise.size() ? condivise[indice] : QString();
        } else if (tipo == u"b") {
            valore = valore.trimmed() == u"1" ? QStringLiteral("VERO") : QStringLiteral("FALSO");
        } else if (tipo == u"str") {
            // An inline string's escapes are undone with its text; undone twice, an escaped
            // underscore would turn the text after it into a character.
            valore = SenzaFughe(std::move(valore));
        }
        if (valore.isEmpty())
            continue;
        while (riga.size() < colonna)
            riga.append(QString());
        if (colonna < riga.size())
            riga[colonna] = std::move(valore);
        else
            riga.append(std::move(valore));
    }
    if (xml.hasError())
        return Errore(ErroreXml(foglio, xml));
    if (inRiga && !raccolta.Aggiungi(std::move(riga), numeroRiga))
        return raccolta.Esito();
    return raccolta.Esito();
}

TEsitoScrittura Scrivi(const QString &file, TDeposito &archivio, const TAvanzamento &avanzamento)
{
    // libxlsxwriter writes to a name: a temporary file beside the target, so the last step is
    // a rename within one file system.
    const QFileInfo destinazione(file);
    QTemporaryFile temporaneo(destinazione.absolutePath() + QStringLiteral("/.") +
                              destinazione.fileName() + QStringLiteral(".XXXXXX"));
    if (!temporaneo.open())
        return Esito::ErroreScrittura;
    temporaneo.close();
    const QByteArray nomeTemporaneo = QFile::encodeName(temporaneo.fileName());

    // Rows go to disk as they are written, so a large dictionary takes little memory.
    lxw_workbook_options opzioni{};
    opzioni.constant_memory = LXW_TRUE;
    std::unique_ptr<lxw_workbook, TChiudiFoglio> cartella(
        workbook_new_opt(nomeTemporaneo.constData(), &opzioni));
    if (!cartella)
        return Esito::ErroreScrittura;
    lxw_worksheet *foglio = workbook_add_worksheet(cartella.get(), "Dizionario");
    lxw_format *grassetto = workbook_add_format(cartella.get());
    lxw_format *testo = workbook_add_format(cartella.get());
    lxw_format *aCapo = workbook_add_format(cartella.get());
    if (!foglio || !grassetto || !testo || !aCapo)
        return Esito::ErroreScrittura;
    format_set_bold(grassetto);
    // Text format, so a cell the user edits later stays text too ("0012" is not 12).
    for (lxw_format *formato : {testo, aCapo}) {
        format_set_num_format(formato, "@");
        format_set_align(formato, LXW_ALIGN_VERTICAL_TOP);
    }
    format_set_text_wrap(aCapo);

    constexpr int colonneFoglio = numeroCampi;
    std::array<int, colonneFoglio> larghezze{};
    bool scritta = true;
    for (int c = 0; c < colonneFoglio; ++c) {
        const QString nome = Intestazione(Campo(c));
        larghezze[std::size_t(c)] = int(nome.size());
        scritta =
            scritta && worksheet_write_string(foglio, 0, lxw_col_t(c), nome.toUtf8().constData(),
                                              grassetto) == LXW_NO_ERROR;
    }
    if (!scritta)
        return Esito::ErroreScrittura;

    lxw_row_t riga = 0;
    const TEsitoScrittura esito =
        LeggiVoci(archivio, avanzamento, [&](const TTesti &testi, qint64) {
            ++riga;
            for (int c = 0; c < colonneFoglio; ++c) {
                const QString &cella = testi[std::size_t(c)];
                if (cella.isEmpty())
                    continue;
                larghezze[std::size_t(c)] = std::max(larghezze[std::size_t(c)], Larghezza(cella));
                lxw_format *formato = Campo(c) == Campo::Spiegazione ? aCapo : testo;
                // As a string, always: "=1+1" and "12e3" stay the text they are.
                if (worksheet_write_string(foglio, riga, lxw_col_t(c),
                                           FugheProtette(cella).toUtf8().constData(),
                                           formato) != LXW_NO_ERROR)
                    return false;
            }
            return true;
        });
    if (esito != Esito::Riuscita)
        return esito;

    for (int c = 0; c < colonneFoglio; ++c) {
        lxw_format *formato = Campo(c) == Campo::Spiegazione ? aCapo : testo;
        worksheet_set_column(foglio, lxw_col_t(c), lxw_col_t(c),
                             std::min(larghezze[std::size_t(c)], larghezzaMassima) + 2, formato);
    }
    worksheet_freeze_panes(foglio, 1, 0);
    worksheet_autofilter(foglio, 0, 0, riga, colonneFoglio - 1);
    // workbook_close frees the workbook whatever happens.
    if (workbook_close(cartella.release()) != LXW_NO_ERROR)
        return Esito::ErroreScrittura;

    QFile scritto(temporaneo.fileName());
    if (!scritto.open(QIODevice::ReadWrite) || !Salvataggio::SuDisco(scritto))
        return Esito::ErroreScrittura;
    scritto.close();
    // The temporary file was made for the owner alone; the sheet is as readable as the file
    // it replaces, or as a new file would be.
    scritto.setPermissions(destinazione.exists() ? destinazione.permissions()
                                                 : QFile::ReadOwner | QFile::WriteOwner |
                                                       QFile::ReadGroup | QFile::ReadOther);
    if (!Sostituisci(temporaneo.fileName(), file))
        return Esito::ErroreScrittura;
    temporaneo.setAutoRemove(false);
    return Esito::Riuscita;
}

} // namespace Xlsx
