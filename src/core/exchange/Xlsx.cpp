#include "core/exchange/Xlsx.h"

#include "core/common/Formati.h"
#include "core/common/Salvataggio.h"
#include "core/common/Testo.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>
#include <QXmlStreamReader>

#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>

namespace Xlsx {

using namespace Scambio;
using Esito = EsitoScrittura;

namespace {

// ---- Reading --------------------------------------------------------------------------------

// The parts of an XLSX unpacked, each: those kept in memory (the shared strings above all)
// no more than this; the sheet, read as it is inflated, up to the larger bound (the program's
// own export of 100,000 entries makes a sheet of 290 MB).
constexpr qint64 massimaParte = qint64(256) << 20;
constexpr qint64 massimoFoglio = qint64(4) << 30;
// Beyond this ratio a large part is a bomb, not a spreadsheet.
constexpr qint64 massimoRapporto = 200;
constexpr qint64 parteSenzaRapporto = qint64(1) << 20;

QString XlsxIlleggibile(const QString &perche)
{
    return QStringLiteral("Attenzione: il file non è un foglio XLSX leggibile (%1).").arg(perche);
}

// The package's bytes as libzip asks for them, from a device open for reading: the file is
// read where the archive's directory and its parts lie, never whole.
struct TSorgente
{
    QIODevice *file;
    zip_error_t errore;
};

zip_int64_t Sorgente(void *stato, void *dati, zip_uint64_t lunghezza, zip_source_cmd_t comando)
{
    auto &s = *static_cast<TSorgente *>(stato);
    const auto fallita = [&](int codice) {
        zip_error_set(&s.errore, codice, 0);
        return zip_int64_t(-1);
    };
    switch (comando) {
    case ZIP_SOURCE_OPEN:
        return s.file->seek(0) ? 0 : fallita(ZIP_ER_SEEK);
    case ZIP_SOURCE_READ: {
        const qint64 letti = s.file->read(static_cast<char *>(dati), qint64(lunghezza));
        return letti < 0 ? fallita(ZIP_ER_READ) : zip_int64_t(letti);
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_STAT: {
        if (lunghezza < sizeof(zip_stat_t))
            return fallita(ZIP_ER_INVAL);
        auto *stat = static_cast<zip_stat_t *>(dati);
        zip_stat_init(stat);
        stat->size = zip_uint64_t(s.file->size());
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s.errore, dati, lunghezza);
    case ZIP_SOURCE_SEEK: {
        const zip_int64_t dove = zip_source_seek_compute_offset(
            zip_uint64_t(s.file->pos()), zip_uint64_t(s.file->size()), dati, lunghezza, &s.errore);
        if (dove < 0)
            return -1;
        return s.file->seek(dove) ? 0 : fallita(ZIP_ER_SEEK);
    }
    case ZIP_SOURCE_TELL:
        return zip_int64_t(s.file->pos());
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
            ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, -1);
    default:
        return fallita(ZIP_ER_OPNOTSUPP);
    }
}

// An XLSX archive open on a device.
class TArchivioZip
{
public:
    explicit TArchivioZip(QIODevice &file)
    {
        sorgente.file = &file;
        zip_error_init(&sorgente.errore);
        zip_error_t errore;
        zip_error_init(&errore);
        zip_source_t *zip = zip_source_function_create(Sorgente, &sorgente, &errore);
        if (zip) {
            archivio = zip_open_from_source(zip, ZIP_RDONLY, &errore);
            if (!archivio)
                zip_source_free(zip);
        }
        zip_error_fini(&errore);
    }
    ~TArchivioZip()
    {
        if (archivio)
            zip_discard(archivio);
        zip_error_fini(&sorgente.errore);
    }
    TArchivioZip(const TArchivioZip &) = delete;
    TArchivioZip &operator=(const TArchivioZip &) = delete;

    bool Aperto() const { return archivio != nullptr; }
    zip_t *Zip() const { return archivio; }

private:
    TSorgente sorgente{};
    zip_t *archivio = nullptr;
};

// One part of the package, inflated as it is read, never more than its header says nor
// more than the bounds, whatever the header claims.
class TParteZip : public QIODevice
{
public:
    enum class Parte
    {
        Aperta,
        Assente,
        Errore,
    };

    explicit TParteZip(TArchivioZip &archivio) : archivio(archivio) {}
    ~TParteZip() override
    {
        if (file)
            zip_fclose(file);
    }

    Parte Apri(const QString &nome, qint64 massima = massimaParte)
    {
        const QByteArray nomeUtf8 = nome.toUtf8();
        const zip_int64_t indice =
            zip_name_locate(archivio.Zip(), nomeUtf8.constData(), ZIP_FL_NOCASE);
        if (indice < 0)
            return Parte::Assente;
        zip_stat_t stato;
        zip_stat_init(&stato);
        if (zip_stat_index(archivio.Zip(), zip_uint64_t(indice), 0, &stato) != 0 ||
            !(stato.valid & ZIP_STAT_SIZE)) {
            errore = XlsxIlleggibile(QStringLiteral("archivio danneggiato"));
            return Parte::Errore;
        }
        dimensione = stato.size > zip_uint64_t(massima) ? massima + 1 : qint64(stato.size);
        const qint64 compressa = (stato.valid & ZIP_STAT_COMP_SIZE)
                                     ? qint64(std::min<zip_uint64_t>(stato.comp_size, 1u << 31))
                                     : 0;
        if (dimensione > massima ||
            (dimensione > parteSenzaRapporto && dimensione > compressa * massimoRapporto)) {
            errore = XlsxIlleggibile(
                QStringLiteral("una parte dell'archivio, decompressa, sarebbe troppo grande"));
            return Parte::Errore;
        }
        file = zip_fopen_index(archivio.Zip(), zip_uint64_t(indice), 0);
        if (!file) {
            errore = XlsxIlleggibile(QStringLiteral("archivio danneggiato o protetto"));
            return Parte::Errore;
        }
        open(QIODevice::ReadOnly);
        return Parte::Aperta;
    }

    // Reads what the parser left, so that a part cut short or with a wrong checksum shows.
    bool Finisci()
    {
        char avanzo[4096];
        while (errore.isEmpty() && read(avanzo, sizeof avanzo) > 0) {
        }
        return errore.isEmpty();
    }

    qint64 size() const override { return dimensione; }
    // A damaged part ends there: the parser must not wait for more.
    bool atEnd() const override { return !errore.isEmpty() || QIODevice::atEnd(); }
    qint64 Letti() const { return letti; }

    // Set when the part turned out damaged; it then reads as ended.
    QString errore;

protected:
    qint64 readData(char *dati, qint64 massimo) override
    {
        if (!file || !errore.isEmpty())
            return -1;
        if (massimo <= 0)
            return 0;
        const zip_int64_t n = zip_fread(file, dati, zip_uint64_t(massimo));
        // More than the header said, or less: the archive lies about its sizes.
        if (n < 0 || letti + n > dimensione || (n == 0 && letti != dimensione)) {
            errore = XlsxIlleggibile(QStringLiteral("archivio danneggiato"));
            return -1;
        }
        letti += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    TArchivioZip &archivio;
    zip_file_t *file = nullptr;
    qint64 dimensione = 0;
    qint64 letti = 0;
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
    while (profondita > 0 && !xml.atEnd() && !xml.hasError()) {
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
    TParteZip parte(archivio);
    switch (parte.Apri(nome)) {
    case TParteZip::Parte::Errore:
        return parte.errore;
    case TParteZip::Parte::Assente:
        return QString();
    case TParteZip::Parte::Aperta:
        break;
    }
    QXmlStreamReader xml(&parte);
    bool finita = false;
    while (!xml.atEnd() && !xml.hasError() && !finita)
        finita = xml.readNext() == QXmlStreamReader::StartElement && !elemento(xml);
    if (!parte.errore.isEmpty())
        return parte.errore;
    if (xml.hasError())
        return ErroreXml(nome, xml);
    return finita || parte.Finisci() ? QString() : parte.errore;
}

// The shared strings, one after the other in one block: UTF-8, or UTF-16 for the rare text
// with half a surrogate pair, which UTF-8 cannot hold.
class TStringhe
{
public:
    void Aggiungi(const QString &testo)
    {
        const bool spaiato =
            std::any_of(testo.cbegin(), testo.cend(), [](QChar c) { return c.isSurrogate(); });
        if (spaiato)
            byte.append(reinterpret_cast<const char *>(testo.utf16()), testo.size() * 2);
        else
            byte.append(testo.toUtf8());
        fini.push_back(quint32(byte.size()) | (spaiato ? utf16 : 0u));
    }
    qsizetype Numero() const { return qsizetype(fini.size()); }
    QString Testo(qsizetype i) const
    {
        const quint32 inizio = i == 0 ? 0 : fini[std::size_t(i - 1)] & ~utf16;
        const quint32 fine = fini[std::size_t(i)] & ~utf16;
        if (!(fini[std::size_t(i)] & utf16))
            return QString::fromUtf8(byte.constData() + inizio, fine - inizio);
        QString testo((fine - inizio) / 2, Qt::Uninitialized);
        std::memcpy(testo.data(), byte.constData() + inizio, fine - inizio);
        return testo;
    }

private:
    // The part is at most massimaParte bytes, and its texts no more: the top bit is free.
    static constexpr quint32 utf16 = 1u << 31;
    QByteArray byte;
    std::vector<quint32> fini;
};

// What a number in a cell stands for, by the cell's number format.
enum class Tempo : quint8
{
    Numero,
    Data,
    DataOra,
    Ora,
    // Hours past 24, as [h]:mm shows them.
    Durata,
};

struct TFormato
{
    Tempo tempo = Tempo::Numero;
    bool secondi = false;
};

// A number format's code, by the letters of its first section outside quotes, escapes and
// brackets ([h] and the like count as hours): d or y make a date, m alone a month, h or s a
// time, where m is the minutes.
TFormato FormatoDelCodice(QStringView codice)
{
    bool giorno = false, mese = false, ore = false, secondi = false, durata = false;
    for (qsizetype i = 0; i < codice.size(); ++i) {
        const char16_t c = QChar::toLower(codice[i].unicode());
        if (c == u';')
            break;
        if (c == u'"') {
            while (++i < codice.size() && codice[i] != u'"') {
            }
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            const qsizetype fine = codice.indexOf(u']', i);
            const QStringView dentro =
                codice.sliced(i + 1, (fine < 0 ? codice.size() : fine) - i - 1);
            if (!dentro.isEmpty() && std::all_of(dentro.begin(), dentro.end(), [&](QChar u) {
                    return u.toLower() == dentro.front().toLower();
                })) {
                const char16_t tipo = QChar::toLower(dentro.front().unicode());
                durata = durata || tipo == u'h' || tipo == u'm' || tipo == u's';
                secondi = secondi || tipo == u's';
                ore = ore || tipo == u'h' || tipo == u'm';
            }
            i = fine < 0 ? codice.size() : fine;
        } else if (c == u'd' || c == u'y') {
            giorno = true;
        } else if (c == u'm') {
            mese = true;
        } else if (c == u'h') {
            ore = true;
        } else if (c == u's') {
            secondi = true;
        }
    }
    const bool orario = ore || secondi;
    TFormato formato;
    formato.secondi = secondi;
    if (giorno || (mese && !orario))
        formato.tempo = orario ? Tempo::DataOra : Tempo::Data;
    else if (orario)
        formato.tempo = durata ? Tempo::Durata : Tempo::Ora;
    return formato;
}

// Excel's built-in formats by number; the others name a code of their own.
TFormato FormatoIncorporato(int numero)
{
    TFormato formato;
    if (numero >= 14 && numero <= 17)
        formato.tempo = Tempo::Data;
    else if (numero == 22)
        formato.tempo = Tempo::DataOra;
    else if ((numero >= 18 && numero <= 21) || numero == 45 || numero == 47)
        formato.tempo = Tempo::Ora;
    else if (numero == 46)
        formato.tempo = Tempo::Durata;
    formato.secondi = numero == 19 || numero == 21 || (numero >= 45 && numero <= 47);
    return formato;
}

QString DueCifre(qint64 n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A number as the date or time its format shows: a day of the workbook's calendar (from 30
// December 1899, or from 1 January 1904), its fraction the time of day. Unchanged when it is
// no such day.
QString TestoDelTempo(const QString &valore, TFormato formato, bool dal1904)
{
    bool letto = false;
    const double numero = valore.toDouble(&letto);
    // Excel's own range: up to 31 December 9999.
    if (!letto || !(numero >= 0) || numero >= 2958466)
        return valore;
    const qint64 secondiTotali = qint64(std::llround(numero * 86400));
    const qint64 giorni = secondiTotali / 86400;
    const qint64 secondi = secondiTotali % 86400;
    const QString ora = (formato.tempo == Tempo::Durata ? QString::number(secondiTotali / 3600)
                                                        : DueCifre(secondi / 3600)) +
                        u':' + DueCifre(secondi / 60 % 60) +
                        (formato.secondi ? u':' + DueCifre(secondi % 60) : QString());
    if (formato.tempo == Tempo::Ora || formato.tempo == Tempo::Durata)
        return ora;
    QDate data;
    if (dal1904)
        data = QDate(1904, 1, 1).addDays(giorni);
    // Day 60 is 29 February 1900, which Excel counts as Lotus did and which never was; day 0
    // is the 0 January it shows.
    else if (giorni == 0 || giorni == 60)
        return valore;
    else
        data = QDate(1899, 12, giorni < 60 ? 31 : 30).addDays(giorni);
    QString testo = data.toString(QStringLiteral("dd/MM/yyyy"));
    if (formato.tempo == Tempo::DataOra && secondi != 0)
        testo += u' ' + ora;
    return testo;
}

// An ISO 8601 date of a cell of type d, written as the program writes dates.
QString TestoDellaData(const QString &valore)
{
    const QDateTime quando = QDateTime::fromString(valore.trimmed(), Qt::ISODateWithMs);
    if (quando.isValid()) {
        const QTime ora = quando.time();
        return quando.date().toString(QStringLiteral("dd/MM/yyyy")) +
               (ora == QTime(0, 0) ? QString()
                                   : u' ' + ora.toString(ora.second() ? QStringLiteral("HH:mm:ss")
                                                                      : QStringLiteral("HH:mm")));
    }
    const QDate data = QDate::fromString(valore.trimmed(), Qt::ISODate);
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : valore;
}

// What the user is told of the sheets left out: the first is read, the others named.
QString AltriFogli(const QStringList &fogli)
{
    constexpr qsizetype nominati = 10;
    QStringList altri;
    for (qsizetype i = 1; i < fogli.size() && i <= nominati; ++i)
        altri << Testo::Citato(fogli[i]);
    QString elenco = altri.join(QStringLiteral(", "));
    if (fogli.size() - 1 > nominati)
        elenco += QStringLiteral(" e altri %1").arg(Formati::Numero(fogli.size() - 1 - nominati));
    return QStringLiteral("Attenzione: il file ha %1 fogli e si importa solo il primo, %2; "
                          "non sono stati letti: %3.")
        .arg(Formati::Numero(fogli.size()), Testo::Citato(fogli.front()), elenco);
}

QString FormuleSenzaValore(qint64 quante)
{
    return quante == 1
               ? QStringLiteral("Attenzione: 1 cella ha una formula senza il risultato salvato "
                                "ed \u00E8 stata letta vuota: aprire il file in Excel o in "
                                "LibreOffice e salvarlo, perch\u00E9 ne calcoli il risultato.")
               : QStringLiteral("Attenzione: %1 celle hanno una formula senza il risultato "
                                "salvato e sono state lette vuote: aprire il file in Excel o in "
                                "LibreOffice e salvarlo, perch\u00E9 ne calcoli i risultati.")
                     .arg(Formati::Numero(quante));
}

// The workbook's first sheet, row by row; every other part it needs is read first.
QString LeggiXlsx(QIODevice &file, TRaccolta &raccolta, const TAvanzamento &avanzamento)
{
    const qint64 dimensioneFile = file.size();
    if (const QString errore = Dimensione(dimensioneFile); !errore.isEmpty())
        return errore;
    TArchivioZip archivio(file);
    if (!archivio.Aperto())
        return XlsxIlleggibile(QStringLiteral("archivio danneggiato"));
    QString errore;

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
        return errore;

    // Its sheets, the first of which is read, and its calendar.
    QString idFoglio;
    QStringList fogli;
    bool dal1904 = false;
    errore = ScorriParte(archivio, cartellaDiLavoro, [&](QXmlStreamReader &xml) {
        if (xml.name() == u"workbookPr") {
            const QStringView data = xml.attributes().value(QStringLiteral("date1904"));
            dal1904 = data == u"1" || data == u"true";
        } else if (xml.name() == u"sheet") {
            fogli << xml.attributes().value(QStringLiteral("name")).toString();
            for (const QXmlStreamAttribute &attributo : xml.attributes()) {
                if (fogli.size() == 1 && attributo.name() == u"id" &&
                    !attributo.namespaceUri().isEmpty())
                    idFoglio = attributo.value().toString();
            }
        }
        // The sheets end the part's use: a workbook names thousands at most.
        return fogli.size() <= massimeColonne;
    });
    if (!errore.isEmpty())
        return errore;
    if (fogli.size() > 1)
        raccolta.avvisi << AltriFogli(fogli);

    // The parts it relates to: that sheet, the shared strings, the styles.
    const QString base = CartellaDellaParte(cartellaDiLavoro);
    QString foglio = QStringLiteral("xl/worksheets/sheet1.xml");
    QString stringhe = QStringLiteral("xl/sharedStrings.xml");
    QString stili = QStringLiteral("xl/styles.xml");
    const QString relazioni =
        NomeParte(base, QStringLiteral("_rels/") + cartellaDiLavoro.section(u'/', -1) +
                            QStringLiteral(".rels"));
    errore = ScorriParte(archivio, relazioni, [&](QXmlStreamReader &xml) {
        if (xml.name() != u"Relationship")
            return true;
        const QXmlStreamAttributes attributi = xml.attributes();
        const QString destinazione =
            NomeParte(base, attributi.value(QStringLiteral("Target")).toString());
        const QStringView tipo = attributi.value(QStringLiteral("Type"));
        if (!idFoglio.isEmpty() && attributi.value(QStringLiteral("Id")) == idFoglio)
            foglio = destinazione;
        else if (tipo.endsWith(QStringLiteral("/sharedStrings")))
            stringhe = destinazione;
        else if (tipo.endsWith(QStringLiteral("/styles")))
            stili = destinazione;
        return true;
    });
    if (!errore.isEmpty())
        return errore;

    TStringhe condivise;
    bool troppi = false;
    errore = ScorriParte(archivio, stringhe, [&](QXmlStreamReader &xml) {
        if (xml.name() != u"si")
            return true;
        condivise.Aggiungi(TestoStringa(xml));
        troppi = condivise.Numero() > massimeCelle;
        return !troppi;
    });
    if (troppi)
        return XlsxIlleggibile(QStringLiteral("troppi testi"));
    if (!errore.isEmpty())
        return errore;

    // The number format of each cell style, by its place among the cell formats.
    QHash<int, TFormato> codici;
    std::vector<TFormato> formati;
    bool inFormatiCella = false;
    errore = ScorriParte(archivio, stili, [&](QXmlStreamReader &xml) {
        const QXmlStreamAttributes attributi = xml.attributes();
        if (xml.name() == u"numFmt") {
            codici.insert(attributi.value(QStringLiteral("numFmtId")).toInt(),
                          FormatoDelCodice(attributi.value(QStringLiteral("formatCode"))));
        } else if (xml.name() == u"cellXfs") {
            inFormatiCella = true;
        } else if (xml.name() == u"xf" && inFormatiCella) {
            const int numero = attributi.value(QStringLiteral("numFmtId")).toInt();
            formati.push_back(codici.value(numero, FormatoIncorporato(numero)));
        } else if (xml.name() == u"cellStyles" || xml.name() == u"dxfs") {
            return false;
        }
        return formati.size() <= std::size_t(massimeCelle);
    });
    if (!errore.isEmpty())
        return errore;

    TParteZip parte(archivio);
    switch (parte.Apri(foglio, massimoFoglio)) {
    case TParteZip::Parte::Errore:
        return parte.errore;
    case TParteZip::Parte::Assente:
        return XlsxIlleggibile(QStringLiteral("manca il foglio di lavoro"));
    case TParteZip::Parte::Aperta:
        break;
    }
    constexpr qint64 passoAvanzamento = qint64(1) << 20;
    qint64 prossimoAvanzamento = passoAvanzamento;
    qint64 senzaValore = 0;
    QXmlStreamReader xml(&parte);
    QStringList riga;
    qsizetype caratteri = 0;
    qint64 numeroRiga = 0;
    bool inRiga = false;
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == u"row") {
            inRiga = false;
            if (!raccolta.Aggiungi(std::move(riga), numeroRiga))
                return raccolta.errore;
            riga = QStringList();
            caratteri = 0;
            if (parte.Letti() >= prossimoAvanzamento) {
                prossimoAvanzamento = parte.Letti() + passoAvanzamento;
                if (!Avanza(avanzamento, parte.Letti(), parte.size(), dimensioneFile))
                    return LetturaAnnullata();
            }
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
            return TRaccolta::TroppeColonne(numeroRiga);
        bool letto = false;
        const qsizetype stile = attributi.value(QStringLiteral("s")).toLongLong(&letto);
        const TFormato formato = letto && stile >= 0 && stile < qsizetype(formati.size())
                                     ? formati[std::size_t(stile)]
                                     : TFormato();
        QString valore;
        bool conValore = false;
        bool formula = false;
        // The cell's children: its value, its inline string, its formula.
        while (!xml.atEnd() && !xml.hasError()) {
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
                formula = formula || xml.name() == u"f";
                xml.skipCurrentElement();
            }
        }
        if (xml.hasError())
            break;
        // A formula whose result was never computed (a file written by a library, not by a
        // spreadsheet) has none to give.
        if (formula && (!conValore || valore.isEmpty()))
            ++senzaValore;
        if (!conValore)
            continue;
        if (tipo == u"s") {
            bool numero = false;
            const qsizetype indice = valore.toLongLong(&numero);
            valore = numero && indice >= 0 && indice < condivise.Numero() ? condivise.Testo(indice)
                                                                          : QString();
        } else if (tipo == u"b") {
            valore = valore.trimmed() == u"1" ? QStringLiteral("VERO") : QStringLiteral("FALSO");
        } else if (tipo == u"str") {
            // An inline string's escapes are undone with its text; undone twice, an escaped
            // underscore would turn the text after it into a character.
            valore = SenzaFughe(std::move(valore));
        } else if (tipo == u"d") {
            valore = TestoDellaData(valore);
        } else if ((tipo.isEmpty() || tipo == u"n") && formato.tempo != Tempo::Numero) {
            valore = TestoDelTempo(valore, formato, dal1904);
        }
        if (valore.isEmpty())
            continue;
        if (valore.size() > massimaCella)
            return TRaccolta::CellaLunga(numeroRiga);
        caratteri += valore.size();
        if (caratteri > massimaRiga)
            return TRaccolta::RigaLunga(numeroRiga);
        while (riga.size() < colonna)
            riga.append(QString());
        if (colonna < riga.size())
            riga[colonna] = std::move(valore);
        else
            riga.append(std::move(valore));
    }
    if (!parte.errore.isEmpty())
        return parte.errore;
    if (xml.hasError())
        return ErroreXml(foglio, xml);
    if (inRiga && !raccolta.Aggiungi(std::move(riga), numeroRiga))
        return raccolta.errore;
    if (!parte.Finisci())
        return parte.errore;
    if (senzaValore > 0)
        raccolta.avvisi << FormuleSenzaValore(senzaValore);
    Avanza(avanzamento, parte.size(), parte.size(), dimensioneFile);
    return QString();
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
    QBuffer buffer;
    buffer.setData(dati);
    buffer.open(QIODevice::ReadOnly);
    return Tabella([&](TRaccolta &raccolta) { return LeggiXlsx(buffer, raccolta, {}); });
}

TEsitoLettura Scorri(QIODevice &file, const TRicevi &riga, const TAvanzamento &avanzamento)
{
    TRaccolta raccolta(riga);
    const QString errore = LeggiXlsx(file, raccolta, avanzamento);
    return raccolta.EsitoRighe(errore);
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
    lxw_format *testuale = workbook_add_format(cartella.get());
    lxw_format *aCapo = workbook_add_format(cartella.get());
    if (!foglio || !grassetto || !testuale || !aCapo)
        return Esito::ErroreScrittura;
    format_set_bold(grassetto);
    // Text format, so a cell the user edits later stays text too ("0012" is not 12).
    for (lxw_format *formato : {testuale, aCapo}) {
        format_set_num_format(formato, "@");
        format_set_align(formato, LXW_ALIGN_VERTICAL_TOP);
    }
    format_set_text_wrap(aCapo);

    // The card's fields, then one column per language of the equivalents: the header is
    // written once those are known, before the first entry.
    int colonneFoglio = numeroCampi;
    std::vector<int> larghezze;
    QStringList lingue;
    const auto cella = [&](lxw_row_t riga, int c, const QString &testo, lxw_format *formato) {
        larghezze[std::size_t(c)] = std::max(larghezze[std::size_t(c)], Larghezza(testo));
        return worksheet_write_string(foglio, riga, lxw_col_t(c), testo.toUtf8().constData(),
                                      formato) == LXW_NO_ERROR;
    };
    lxw_row_t riga = 0;
    qint64 estranee = 0;
    const TEsitoScrittura esito = LeggiVoci(
        archivio, avanzamento,
        [&](const TTesti &testi, const TCorredo &corredo, qint64) {
            ++riga;
            for (int c = 0; c < colonneFoglio; ++c) {
                const QString testo = c < numeroCampi ? testi[std::size_t(c)]
                                                      : Termini(corredo, lingue[c - numeroCampi]);
                if (testo.isEmpty())
                    continue;
                // As a string, always: "=1+1" and "12e3" stay the text they are.
                if (!cella(riga, c, FugheProtette(testo),
                           c < numeroCampi && Campo(c) == Campo::Spiegazione ? aCapo : testuale))
                    return false;
            }
            return true;
        },
        [&](const TInsiemeCorredi &corredi) {
            lingue = LingueDi(corredi);
            colonneFoglio = numeroCampi + int(lingue.size());
            larghezze.assign(std::size_t(colonneFoglio), 0);
            for (int c = 0; c < colonneFoglio; ++c) {
                if (!cella(0, c,
                           c < numeroCampi ? Intestazione(Campo(c))
                                           : IntestazioneLingua(lingue[c - numeroCampi]),
                           grassetto))
                    return false;
            }
            return true;
        },
        &estranee);
    if (esito != Esito::Riuscita)
        return esito;

    for (int c = 0; c < colonneFoglio; ++c) {
        lxw_format *formato = c < numeroCampi && Campo(c) == Campo::Spiegazione ? aCapo : testuale;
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
    return {Esito::Riuscita, Estranee(estranee)};
}

} // namespace Xlsx
