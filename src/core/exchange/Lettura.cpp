#include "core/exchange/Lettura.h"

#include "core/common/Testo.h"
#include "core/exchange/Csv.h"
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

Formato FormatoDeiByte(std::string_view testa, const QString &percorso)
{
    const QString estensione = QFileInfo(percorso).suffix().toLower();
    const bool ods = estensione == u"ods" || estensione == u"ots" || estensione == u"fods";
    if (IniziaCon(testa, "PK\x03\x04") || IniziaCon(testa, "PK\x05\x06")) {
        // An OpenDocument archive names its kind in its first, uncompressed part.
        if (ods || testa.substr(0, 100).find("application/vnd.oasis.opendocument") !=
                       std::string_view::npos)
            return Formato::Ods;
        return Formato::Xlsx;
    }
    std::string_view testo = testa;
    if (IniziaCon(testo, "\xEF\xBB\xBF"))
        testo.remove_prefix(3);
    while (!testo.empty() && Spazio(testo.front()))
        testo.remove_prefix(1);
    if (IniziaCon(testo, "<?xml") &&
        (ods ||
         testa.find("urn:oasis:names:tc:opendocument:xmlns:office:1.0") != std::string_view::npos))
        return Formato::Ods;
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

constexpr qint64 dimensioneTesta = 4096;

// Which regular file, and why when the system says.
QString Illeggibile(const QString &percorso)
{
    const QFileInfo info(percorso);
    const QString file = Testo::Nativo(percorso);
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

} // namespace

Formato FormatoDi(const QString &percorso)
{
    QFile file(percorso);
    QByteArray testa;
    if (NonRegolare(percorso).isEmpty() && file.open(QIODevice::ReadOnly))
        testa = file.read(dimensioneTesta);
    return FormatoDeiByte(Vista(testa), percorso);
}

Scambio::TLettura Leggi(const QString &percorso, const TAvanzamento &avanzamento)
{
    if (const QString errore = NonRegolare(percorso); !errore.isEmpty())
        return Errore(errore);
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        return Errore(Illeggibile(percorso));
    const qint64 dimensione = file.size();
    if (const QString errore = Dimensione(dimensione); !errore.isEmpty())
        return Errore(errore);
    QByteArray dati;
    dati.resize(dimensione);
    qint64 letti = 0;
    constexpr qint64 pezzo = qint64(1) << 20;
    while (letti < dimensione) {
        const qint64 n = file.read(dati.data() + letti, std::min(pezzo, dimensione - letti));
        if (n < 0)
            return Errore(Illeggibile(percorso));
        if (n == 0)
            break;
        letti += n;
        if (avanzamento && !avanzamento(letti, dimensione))
            return Errore(QStringLiteral("Lettura annullata."));
    }
    // A file that shrank while read is read as far as it went.
    dati.truncate(letti);
    switch (FormatoDeiByte(Vista(dati).substr(0, dimensioneTesta), percorso)) {
    case Formato::Csv:
        return Csv::Leggi(dati);
    case Formato::Xlsx:
        return Xlsx::Leggi(dati);
    case Formato::Ods:
        return Ods::Leggi(dati);
    case Formato::Tbx:
        return Tbx::Leggi(dati);
    case Formato::Xls:
        return Xls::Leggi(dati);
    case Formato::Sconosciuto:
        break;
    }
    if (IniziaCon(Vista(dati), "\xD0\xCF\x11\xE0"))
        return Errore(QStringLiteral("Attenzione: il file è un foglio Excel 97-2003, che non si "
                                     "può importare: salvarlo come XLSX o CSV e riprovare."));
    return Errore(QStringLiteral("Attenzione: formato del file non riconosciuto: si importano "
                                 "file CSV, XLSX, ODS, TBX e il foglio esportato dal programma."));
}

} // namespace Lettura
