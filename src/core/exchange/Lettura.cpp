#include "core/exchange/Lettura.h"

#include "core/exchange/Csv.h"
#include "core/exchange/Importazione.h"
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
    if (IniziaCon(testa, "PK\x03\x04") || IniziaCon(testa, "PK\x05\x06"))
        return Formato::Xlsx;
    std::string_view testo = testa;
    if (IniziaCon(testo, "\xEF\xBB\xBF"))
        testo.remove_prefix(3);
    while (!testo.empty() && Spazio(testo.front()))
        testo.remove_prefix(1);
    if (IniziaCon(testo, "<?xml") || IniziaCon(testo, "<martif") || IniziaCon(testo, "<tbx") ||
        IniziaConMinuscolo(testo, "<!doctype martif"))
        return Formato::Tbx;
    const QString estensione = QFileInfo(percorso).suffix().toLower();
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
    return Formato::Sconosciuto;
}

constexpr qint64 dimensioneTesta = 4096;

// The file's size and format, or the message that says why it is no file to read.
QString Esamina(QFile &file, qint64 &dimensione, Formato &formato)
{
    if (!file.open(QIODevice::ReadOnly))
        return FileIlleggibile();
    dimensione = file.size();
    if (const QString errore = Dimensione(dimensione); !errore.isEmpty())
        return errore;
    // A folder opens, but yields no bytes.
    const QByteArray testa = file.read(dimensioneTesta);
    if (testa.isEmpty())
        return FileIlleggibile();
    formato = FormatoDeiByte(Vista(testa), file.fileName());
    if (formato != Formato::Sconosciuto)
        return QString();
    if (IniziaCon(Vista(testa), "\xD0\xCF\x11\xE0"))
        return QStringLiteral("Attenzione: il file \u00E8 un foglio Excel 97-2003, che non si "
                              "pu\u00F2 importare: salvarlo come XLSX o CSV e riprovare.");
    return QStringLiteral("Attenzione: formato del file non riconosciuto: si importano file CSV, "
                          "XLSX, TBX e il foglio esportato dal programma.");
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
    case Formato::Sconosciuto:
        break;
    }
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
    if (file.open(QIODevice::ReadOnly))
        testa = file.read(dimensioneTesta);
    return FormatoDeiByte(Vista(testa), percorso);
}

TEsitoLettura TFonteFile::Apri(const TAvanzamento &avanzamento)
{
    intestazioni.clear();
    intestata = false;
    modificato = QFileInfo(percorso).lastModified();
    QFile file(percorso);
    if (const QString errore = Esamina(file, dimensione, formato); !errore.isEmpty())
        return {errore, {}};
    std::vector<QStringList> prime;
    TEsitoLettura esito = ScorriFile(
        file, formato,
        [&](QStringList &&riga) {
            prime.push_back(std::move(riga));
            return prime.size() < 2;
        },
        avanzamento);
    if (!esito.Riuscita())
        return esito;
    if (prime.empty())
        return {SenzaRighe(), esito.avvisi};
    intestata = Importazione::Riconosciuta(prime.front());
    if (intestata)
        intestazioni = prime.front();
    if (intestata && prime.size() < 2)
        esito.errore = SenzaRighe();
    return esito;
}

TEsitoLettura TFonteFile::Scorri(const TRicevi &riga, const TAvanzamento &avanzamento)
{
    const auto uguale = [&] {
        const QFileInfo info(percorso);
        return info.size() == dimensione && info.lastModified() == modificato;
    };
    if (!uguale())
        return {Cambiato(), {}};
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        return {FileIlleggibile(), {}};
    bool prima = intestata;
    TEsitoLettura esito = ScorriFile(
        file, formato,
        [&](QStringList &&celle) {
            if (prima) {
                prima = false;
                return true;
            }
            return riga(std::move(celle));
        },
        avanzamento);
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
            if (prima)
                esito.tabella.intestazioni = std::move(riga);
            else
                esito.tabella.righe.push_back(std::move(riga));
            prima = false;
            return true;
        },
        avanzamento);
    if (!letto.Riuscita())
        return Errore(letto.errore);
    esito.avvisi = letto.avvisi;
    return esito;
}

} // namespace Lettura
