#include "core/exchange/Comune.h"

#include "core/common/Cp1252.h"
#include "core/common/Formati.h"
#include "core/data/Deposito.h"
#include "core/data/ErroreArchivio.h"
#include "core/data/Scheda.h"

namespace Scambio {

QString Intestazione(Campo campo)
{
    switch (campo) {
    case Campo::Parola:
        return QStringLiteral("Parola o locuzione");
    case Campo::Settore:
        return QStringLiteral("Settore");
    case Campo::Creatore:
        return QStringLiteral("Creatore");
    case Campo::Anno:
        return QStringLiteral("Anno coniazione");
    case Campo::Spiegazione:
        return QStringLiteral("Spiegazione dettagliata");
    case Campo::Definizione:
        return QStringLiteral("Definizione concisa");
    case Campo::Note:
        return QStringLiteral("Note");
    case Campo::Completato:
        return QStringLiteral("Scheda completata");
    }
    return QString();
}

TTesti Testi(const TScheda &scheda)
{
    return {
        Cp1252::Decodifica(ByteRifilati(scheda.Parola)),
        Cp1252::Decodifica(ByteRifilati(scheda.Settore)),
        Cp1252::Decodifica(ByteRifilati(scheda.Creatore)),
        Cp1252::Decodifica(ByteRifilati(scheda.Anno)),
        MemoDaArchivio(Cp1252::Decodifica(ByteRifilati(scheda.Spiegazione))),
        Cp1252::Decodifica(ByteRifilati(scheda.Definizione)),
        Cp1252::Decodifica(ByteRifilati(scheda.Note)),
        Cp1252::Decodifica(ByteRifilati(scheda.Completato)),
    };
}

QString SenzaRighe()
{
    return QStringLiteral("Attenzione: il file non contiene righe da importare.");
}

QString FileIlleggibile()
{
    return QStringLiteral("Attenzione: non \u00E8 stato possibile leggere il file.");
}

QString LetturaAnnullata()
{
    return QStringLiteral("Lettura annullata.");
}

QString Dimensione(qint64 byte)
{
    if (byte > massimoFile)
        return QStringLiteral("Attenzione: il file supera i %1 MB che si possono importare.")
            .arg(massimoFile >> 20);
    if (byte == 0)
        return QStringLiteral("Attenzione: il file \u00E8 vuoto.");
    return QString();
}

TLettura Errore(const QString &messaggio)
{
    TLettura esito;
    esito.errore = messaggio;
    return esito;
}

TEsitoLettura TFonteTabella::Scorri(const TRicevi &riga, const TAvanzamento &avanzamento)
{
    const qint64 righe = qint64(tabella.righe.size());
    for (qint64 r = 0; r < righe; ++r) {
        if (avanzamento && r % 1024 == 0 && !avanzamento(r, righe))
            return {LetturaAnnullata(), {}};
        if (!riga(QStringList(tabella.righe[std::size_t(r)])))
            break;
    }
    return {};
}

bool TRaccolta::Aggiungi(QStringList &&riga, qint64 numero, bool conVuote)
{
    bool vuota = true;
    qsizetype caratteri = 0;
    for (const QString &cella : riga) {
        if (cella.size() > massimaCella) {
            errore = CellaLunga(numero);
            return false;
        }
        caratteri += cella.size();
        vuota = vuota && cella.isEmpty();
    }
    if (caratteri > massimaRiga) {
        errore = RigaLunga(numero);
        return false;
    }
    if (vuota && !conVuote)
        return true;
    ++righe;
    if (ricevi) {
        fermata = !ricevi(std::move(riga));
        return !fermata;
    }
    celle += riga.size();
    if (celle > massimeCelle) {
        errore = QStringLiteral("Attenzione: il file ha pi\u00F9 di %1 celle, troppe da importare.")
                     .arg(Formati::Numero(massimeCelle));
        return false;
    }
    if (righe == 1)
        tabella.intestazioni = std::move(riga);
    else
        tabella.righe.push_back(std::move(riga));
    return true;
}

QString TRaccolta::CellaLunga(qint64 numero)
{
    return QStringLiteral("Attenzione: alla riga %1 una cella supera i %2 caratteri.")
        .arg(Formati::Numero(numero), Formati::Numero(massimaCella));
}

QString TRaccolta::TroppeColonne(qint64 numero)
{
    return QStringLiteral("Attenzione: la riga %1 ha pi\u00F9 di %2 colonne.")
        .arg(Formati::Numero(numero), Formati::Numero(massimeColonne));
}

QString TRaccolta::RigaLunga(qint64 numero)
{
    return QStringLiteral("Attenzione: la riga %1 supera i %2 caratteri.")
        .arg(Formati::Numero(numero), Formati::Numero(massimaRiga));
}

TEsitoLettura TRaccolta::EsitoRighe(const QString &messaggio)
{
    TEsitoLettura esito;
    esito.avvisi = avvisi;
    if (!messaggio.isEmpty())
        esito.errore = messaggio;
    else if (!errore.isEmpty())
        esito.errore = errore;
    // A single row may be an entry, not a header: the import decides (Importazione::Righe).
    else if (righe == 0 && !fermata)
        esito.errore = SenzaRighe();
    return esito;
}

TLettura TRaccolta::Esito(const QString &messaggio)
{
    const TEsitoLettura righe = EsitoRighe(messaggio);
    if (!righe.Riuscita())
        return Errore(righe.errore);
    TLettura esito;
    esito.tabella = std::move(tabella);
    esito.avvisi = righe.avvisi;
    return esito;
}

TLettura Tabella(const std::function<QString(TRaccolta &)> &leggi)
{
    TRaccolta raccolta;
    const QString messaggio = leggi(raccolta);
    return raccolta.Esito(messaggio);
}

bool Avanza(const TAvanzamento &avanzamento, qint64 fatte, qint64 totale, qint64 dimensione)
{
    if (!avanzamento)
        return true;
    if (totale <= 0)
        return avanzamento(dimensione, dimensione);
    return avanzamento(qint64(double(fatte) / double(totale) * double(dimensione)), dimensione);
}

bool IniziaCon(std::string_view testo, std::string_view inizio)
{
    return testo.substr(0, inizio.size()) == inizio;
}

char Minuscolo(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}

bool IniziaConMinuscolo(std::string_view testo, std::string_view inizio)
{
    if (testo.size() < inizio.size())
        return false;
    for (std::size_t i = 0; i < inizio.size(); ++i) {
        if (Minuscolo(testo[i]) != inizio[i])
            return false;
    }
    return true;
}

std::size_t TrovaMinuscolo(std::string_view testo, std::string_view cercato, std::size_t da)
{
    for (std::size_t i = da; i + cercato.size() <= testo.size(); ++i) {
        if (IniziaConMinuscolo(testo.substr(i), cercato))
            return i;
    }
    return std::string_view::npos;
}

std::string_view Vista(const QByteArray &dati)
{
    return std::string_view(dati.constData(), std::size_t(dati.size()));
}

bool Spazio(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

TEsitoScrittura LeggiVoci(TDeposito &archivio, const TAvanzamento &avanzamento,
                          const std::function<bool(const TTesti &, qint64)> &scrivi)
{
    using Esito = EsitoScrittura;
    bool rifiutata = false;
    try {
        archivio.Posiziona(0);
        archivio.Scorri(
            [&](const TScheda &scheda, qint64 posizione) {
                if (rifiutata || ByteRifilati(scheda.Parola).empty())
                    return;
                rifiutata = !scrivi(Testi(scheda), posizione);
            },
            // Every block of about 180 records: the reading's own rhythm.
            [&](qint64 fatte, qint64 totale) {
                return !rifiutata && (!avanzamento || avanzamento(fatte, totale));
            });
    } catch (const ErroreArchivio &errore) {
        if (rifiutata)
            return Esito::ErroreScrittura;
        return Illeggibile(errore);
    }
    return rifiutata ? Esito::ErroreScrittura : Esito::Riuscita;
}

} // namespace Scambio
