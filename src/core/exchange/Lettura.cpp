/*
 * Turns an import file into rows. Esamina checks that the path is a regular, readable file of an
 * accepted size, then picks its format from the first 4096 bytes and the extension; ScorriFile
 * then hands each row to that format's reader. TFonteFile::Apri reads at most two rows to decide
 * whether the first is a header, and records the file's size, modification time and format. Scorri
 * relies on those, so Apri must run first: each pass compares size and time before and after
 * reading, and skips the header row only when Apri found one. Leggi instead gathers every row in
 * memory, the first always as header.
 */
#include "core/exchange/Lettura.h"

#include "core/common/Testo.h"
#include "core/exchange/Csv.h"
#include "core/exchange/Importazione.h"
#include "core/exchange/Ods.h"
#include "core/exchange/Tbx.h"
#include "core/exchange/Xls.h"
#include "core/exchange/Xlsx.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <string_view>

namespace Lettura {

using namespace Scambio;

namespace {

// Content is checked before the extension, which decides only when no signature matched. For
// example, a file named dati.csv whose text begins with "<?xml" comes out as Tbx.
Formato FormatoDeiByte(std::string_view testa, const QString &percorso)
{
    const QString estensione = QFileInfo(percorso).suffix().toLower();
    const bool ods = estensione == u"ods" || estensione == u"ots" || estensione == u"fods";
    // Any zip that is not OpenDocument is taken as XLSX, whatever its extension.
    if (IniziaCon(testa, "PK\x03\x04") || IniziaCon(testa, "PK\x05\x06")) {
        // An OpenDocument archive names its kind in its first, uncompressed part.
        if (ods || testa.substr(0, 100).find("application/vnd.oasis.opendocument") !=
                       std::string_view::npos)
            return Formato::Ods;
        return Formato::Xlsx;
    }
    std::string_view testo = testa;
    // The byte order mark and leading white space are dropped, so a UTF-8 file with a BOM or an
    // indented declaration still matches "<?xml".
    if (IniziaCon(testo, "\xEF\xBB\xBF"))
        testo.remove_prefix(3);
    while (!testo.empty() && Spazio(testo.front()))
        testo.remove_prefix(1);
    // The ODS namespace is searched in the whole head, not only at its start, because it sits on
    // the root element after the declaration.
    if (IniziaCon(testo, "<?xml") &&
        (ods ||
         testa.find("urn:oasis:names:tc:opendocument:xmlns:office:1.0") != std::string_view::npos))
        return Formato::Ods;
    // Any XML that is not ODS counts as TBX.
    if (IniziaCon(testo, "<?xml") || IniziaCon(testo, "<martif") || IniziaCon(testo, "<tbx") ||
        IniziaConMinuscolo(testo, "<!doctype martif"))
        return Formato::Tbx;
    const bool html = IniziaConMinuscolo(testo, "<html") ||
                      IniziaConMinuscolo(testo, "<!doctype html") ||
                      IniziaConMinuscolo(testo, "<table");
    if (html &&
        (TrovaMinuscolo(testa, "urn:schemas-microsoft-com:office") != std::string_view::npos ||
         estensione == u"xls" || estensione == u"htm" || estensione == u"html"))
        return Formato::Xls;
    // A binary Excel 97 file is no table this program reads, whatever its name.
    if (IniziaCon(testa, "\xD0\xCF\x11\xE0"))
        return Formato::Sconosciuto;
    if (estensione == u"csv" || estensione == u"txt" || estensione == u"tsv")
        return Formato::Csv;
    if (estensione == u"xlsx")
        return Formato::Xlsx;
    if (estensione == u"tbx")
        return Formato::Tbx;
    if (ods)
        return Formato::Ods;
    return Formato::Sconosciuto;
}

// The head read for detection; Esamina also takes an empty head as an unreadable file.
constexpr qint64 dimensioneTesta = 4096;

// Which regular file, and why when the system says.
QString Illeggibile(const QString &percorso)
{
    const QFileInfo info(percorso);
    const QString file = Testo::Nativo(percorso);
    // Only a missing read permission gets its own message; any other failure gets the general one.
    if (!info.isReadable())
        return QStringLiteral("Attenzione: non si ha il permesso di leggere il file %1.").arg(file);
    return QStringLiteral("Attenzione: non \u00E8 stato possibile leggere il file %1.").arg(file);
}

// Why the path is no file to read, before it is opened: opening a pipe waits for a writer.
// Empty for a regular file, or a link to one.
QString NonRegolare(const QString &percorso)
{
    const QFileInfo informazioni(percorso);
    if (!informazioni.exists())
        return QStringLiteral("Attenzione: il file %1 non esiste.").arg(Testo::Nativo(percorso));
    if (informazioni.isFile())
        return QString();
    if (informazioni.isDir())
        return QStringLiteral("Attenzione: %1 non \u00E8 un file regolare ma una cartella.")
            .arg(Testo::Nativo(percorso));
    return QStringLiteral("Attenzione: %1 non \u00E8 un file regolare ma un dispositivo, una "
                          "pipe o un socket: si pu\u00F2 importare solo un file.")
        .arg(Testo::Nativo(percorso));
}

// The file's size and format, or the message that says why it is no file to read.
QString Esamina(QFile &file, qint64 &dimensione, Formato &formato)
{
    // The path is checked before it is opened, because opening a pipe would block until a writer
    // appears.
    if (const QString errore = NonRegolare(file.fileName()); !errore.isEmpty())
        return errore;
    if (!file.open(QIODevice::ReadOnly))
        return Illeggibile(file.fileName());
    dimensione = file.size();
    if (const QString errore = Dimensione(dimensione); !errore.isEmpty())
        return errore;
    // A folder opens, but yields no bytes.
    const QByteArray testa = file.read(dimensioneTesta);
    if (testa.isEmpty())
        return FileIlleggibile();
    // When no format matches, the head is checked again only to tell a binary Excel 97 file apart
    // from an unknown one.
    formato = FormatoDeiByte(Vista(testa), file.fileName());
    if (formato != Formato::Sconosciuto)
        return QString();
    if (IniziaCon(Vista(testa), "\xD0\xCF\x11\xE0"))
        return QStringLiteral("Attenzione: il file \u00E8 un foglio Excel 97-2003, che non si "
                              "pu\u00F2 importare: salvarlo come XLSX o CSV e riprovare.");
    return QStringLiteral("Attenzione: formato del file non riconosciuto: si importano file CSV, "
                          "XLSX, ODS, TBX e il foglio esportato dal programma.");
}

// Every row of the file, the first included, by the reader of its format.
TEsitoLettura ScorriFile(QFile &file, Formato formato, const TRicevi &riga,
                         const TAvanzamento &avanzamento)
{
    switch (formato) {
    case Formato::Csv:
        return Csv::Scorri(file, riga, avanzamento);
    case Formato::Xlsx:
        return Xlsx::Scorri(file, riga, avanzamento);
    case Formato::Tbx:
        return Tbx::Scorri(file, riga, avanzamento);
    case Formato::Xls:
        return Xls::Scorri(file, riga, avanzamento);
    case Formato::Ods: {
        // A zip's content is read whole anyway: its rows are handed on from the table.
        if (avanzamento && !avanzamento(0, file.size()))
            return {QStringLiteral("Lettura annullata."), {}};
        // Esamina has already read the head, so the file is rewound before the whole of it is
        // read.
        const QByteArray dati = file.seek(0) ? file.readAll() : QByteArray();
        if (dati.isEmpty() || file.error() != QFileDevice::NoError)
            return {FileIlleggibile(), {}};
        Scambio::TLettura letto = Ods::Leggi(dati);
        TEsitoLettura esito{letto.errore, letto.avvisi};
        // The header row goes through riga first, and a false from riga stops the rows. A failed
        // read returns its errore and warnings without sending any row.
        if (!letto.Riuscita() || !riga(std::move(letto.tabella.intestazioni)))
            return esito;
        for (QStringList &celle : letto.tabella.righe)
            if (!riga(std::move(celle)))
                break;
        return esito;
    }
    case Formato::Sconosciuto:
        break;
    }
    // Sconosciuto, or a format with no reader here, gives the unreadable-file message.
    return {FileIlleggibile(), {}};
}

QString Cambiato()
{
    return QStringLiteral("Attenzione: il file \u00E8 cambiato da quando \u00E8 stato letto: "
                          "leggerlo di nuovo prima di importarlo.");
}

} // namespace

Formato FormatoDi(const QString &percorso)
{
    QFile file(percorso);
    QByteArray testa;
    // A path that is not a regular file, or that cannot be opened, leaves the head empty, so the
    // format follows the extension alone.
    if (NonRegolare(percorso).isEmpty() && file.open(QIODevice::ReadOnly))
        testa = file.read(dimensioneTesta);
    return FormatoDeiByte(Vista(testa), percorso);
}

TEsitoLettura TFonteFile::Apri(const TAvanzamento &avanzamento)
{
    intestazioni.clear();
    intestata = false;
    // The modification time is taken before the file is opened; Scorri compares it to the current
    // one.
    modificato = QFileInfo(percorso).lastModified();
    QFile file(percorso);
    if (const QString errore = Esamina(file, dimensione, formato); !errore.isEmpty())
        return {errore, {}};
    std::vector<QStringList> prime;
    TEsitoLettura esito = ScorriFile(
        file, formato,
        [&](QStringList &&riga) {
            prime.push_back(std::move(riga));
            // Returning false once two rows are in stops the reader, so a large file is not read
            // through here.
            return prime.size() < 2;
        },
        avanzamento);
    if (!esito.Riuscita())
        return esito;
    // With no rows at all, the reader's warnings are still returned alongside SenzaRighe.
    if (prime.empty())
        return {SenzaRighe(), esito.avvisi};
    intestata = Importazione::Riconosciuta(prime.front());
    if (intestata)
        intestazioni = prime.front();
    // A header with no row after it leaves nothing to import.
    if (intestata && prime.size() < 2)
        esito.errore = SenzaRighe();
    return esito;
}

TEsitoLettura TFonteFile::Scorri(const TRicevi &riga, const TAvanzamento &avanzamento)
{
    // The file counts as unchanged only if both its size and its modification time match those
    // Apri recorded.
    const auto uguale = [&] {
        const QFileInfo info(percorso);
        return info.size() == dimensione && info.lastModified() == modificato;
    };
    if (!uguale())
        return {Cambiato(), {}};
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        return {FileIlleggibile(), {}};
    // The first row is skipped only when Apri took it as the header; otherwise it is delivered as
    // an entry.
    bool prima = intestata;
    const auto righe = [&](QStringList &&celle) {
        if (prima) {
            prima = false;
            return true;
        }
        return riga(std::move(celle));
    };
    // A TBX file's header takes a pass of its own: the one Apri found serves.
    TEsitoLettura esito = formato == Formato::Tbx && intestata
                              ? Tbx::Scorri(file, intestazioni, righe, avanzamento)
                              : ScorriFile(file, formato, righe, avanzamento);
    // The check is repeated after the read, so a file that changes during the pass fails even when
    // the read itself succeeded.
    if (esito.Riuscita() && !uguale())
        esito.errore = Cambiato();
    return esito;
}

TLettura Leggi(const QString &percorso, const TAvanzamento &avanzamento)
{
    QFile file(percorso);
    qint64 dimensione = 0;
    Formato formato = Formato::Sconosciuto;
    if (const QString errore = Esamina(file, dimensione, formato); !errore.isEmpty())
        return Errore(errore);
    TLettura esito;
    bool prima = true;
    const TEsitoLettura letto = ScorriFile(
        file, formato,
        [&](QStringList &&riga) {
            // Unlike TFonteFile, the first row is always taken as the header, whether or not it
            // names any field.
            if (prima)
                esito.tabella.intestazioni = std::move(riga);
            else
                esito.tabella.righe.push_back(std::move(riga));
            prima = false;
            return true;
        },
        avanzamento);
    // On failure, only the error is returned and the reader's warnings are dropped.
    if (!letto.Riuscita())
        return Errore(letto.errore);
    esito.avvisi = letto.avvisi;
    return esito;
}

} // namespace Lettura
