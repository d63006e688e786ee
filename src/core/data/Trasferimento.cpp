#include "core/data/Trasferimento.h"

#include "core/common/Programma.h"
#include "core/common/Salvataggio.h"
#include "core/data/Archivio.h"
#include "core/data/ArchivioServer.h"
#include "core/data/Catalogo.h"
#include "core/data/Connessioni.h"
#include "core/data/Dizionario.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <memory>

namespace Trasferimento {
namespace {

// The server's own limit on a dictionary's name.
constexpr qsizetype lunghezzaMassimaNome = 250;

Esito Fallito(TRapporto &rapporto, const QString &messaggio)
{
    rapporto.messaggio = messaggio;
    return Esito::Errore;
}

QString Nativo(const QString &percorso)
{
    return QStringLiteral("\u00AB") + QDir::toNativeSeparators(percorso) + QStringLiteral("\u00BB");
}

// A failure of the server, in its words; fisso for one of the file.
Esito DalServer(const ErroreArchivio &errore, const QString &fisso, TRapporto &rapporto)
{
    switch (errore.motivo) {
    case ErroreArchivio::Motivo::Annullato:
        return Esito::Annullato;
    case ErroreArchivio::Motivo::Assente:
        return Esito::DizionarioAssente;
    default:
        return Fallito(rapporto, TestoErrore(errore, fisso));
    }
}

// Whether the path is one of the program's own dictionaries: the download would take the place
// of a dictionary that the editor, here or on another workstation, may have open.
bool DizionarioDelProgramma(const QString &percorso)
{
    const QString cartella = CartellaProgramma();
    if (cartella.isEmpty() || !QFileInfo::exists(percorso))
        return false;
    const QStringList nomi = Catalogo::ElencoDizionari(cartella);
    return std::any_of(nomi.cbegin(), nomi.cend(), [&](const QString &nome) {
        return Salvataggio::StessoFile(QDir(cartella).filePath(nome), percorso);
    });
}

} // namespace

Esito Carica(const QString &percorsoDiz, const QString &connessione, const QString &dizionario,
             TRapporto &rapporto, const TAvanzamento &avanzamento)
{
    rapporto = {};
    // Opening a missing file would create it.
    if (!QFileInfo(percorsoDiz).isFile())
        return Esito::FileAssente;
    if (!Catalogo::NomeAmmesso(dizionario) || dizionario.size() > lunghezzaMassimaNome ||
        dizionario != dizionario.trimmed())
        return Fallito(rapporto,
                       QStringLiteral("Attenzione: %1 non pu\u00F2 essere il nome di un dizionario "
                                      "sul server: serve un nome di al massimo %2 caratteri, "
                                      "senza barre e senza spazi all'inizio o alla fine.")
                           .arg(QStringLiteral("\u00AB") + dizionario + QStringLiteral("\u00BB"))
                           .arg(lunghezzaMassimaNome));
    const QString letturaFallita =
        QStringLiteral("Attenzione: non \u00E8 stato possibile leggere il dizionario %1.")
            .arg(Nativo(percorsoDiz));

    TArchivio file;
    qint64 quante = 0;
    try {
        file.Apri(percorsoDiz, TDeposito::Uso::Lettura);
        quante = file.NumeroSchede();
        rapporto.byteScartati = QFileInfo(percorsoDiz).size() - quante * DimensioneScheda;
    } catch (const ErroreArchivio &) {
        return Fallito(rapporto, letturaFallita);
    }

    try {
        if (Connessioni::Dizionari(connessione).contains(dizionario))
            return Esito::GiaPresente;
    } catch (const ErroreArchivio &errore) {
        return DalServer(errore, letturaFallita, rapporto);
    }

    // A read of the file that fails is told apart from the server's failures.
    bool fileIlleggibile = false;
    TArchivioServer server;
    try {
        // The dictionary's row and its entries are one change: until it is kept nobody sees
        // it, and anything short of it leaves the server as it was.
        const auto modifica = server.Crea(connessione, dizionario);
        server.AccodaTutte(
            quante,
            [&](TScheda &scheda) {
                try {
                    file.Leggi(scheda);
                } catch (const ErroreArchivio &) {
                    fileIlleggibile = true;
                    throw;
                }
            },
            {}, avanzamento);
        modifica->Conferma();
        server.Chiudi();
    } catch (const ErroreArchivio &errore) {
        if (fileIlleggibile)
            return Fallito(rapporto, letturaFallita);
        // Someone created one of the same name meanwhile.
        if (errore.motivo == ErroreArchivio::Motivo::Conflitto)
            return Esito::GiaPresente;
        return DalServer(errore, letturaFallita, rapporto);
    }
    file.Chiudi();
    rapporto.schede = quante;
    return Esito::Fatto;
}

Esito Scarica(const QString &connessione, const QString &dizionario, const QString &percorsoDiz,
              TRapporto &rapporto, const TAvanzamento &avanzamento)
{
    rapporto = {};
    if (DizionarioDelProgramma(percorsoDiz))
        return Fallito(rapporto,
                       QStringLiteral("Attenzione: il file %1 \u00E8 un dizionario del programma "
                                      "e non viene sostituito: indicare un file nuovo.")
                           .arg(Nativo(percorsoDiz)));
    const QString scritturaFallita =
        QStringLiteral("Attenzione: non \u00E8 stato possibile scrivere il file %1: quello di "
                       "prima, se c'era, \u00E8 rimasto com'era.")
            .arg(Nativo(percorsoDiz));

    std::unique_ptr<TDeposito> server;
    try {
        server = TDizionario::DelServer(connessione, dizionario).Apri(TDeposito::Uso::Lettura);
    } catch (const ErroreArchivio &errore) {
        return DalServer(errore, scritturaFallita, rapporto);
    }

    // The old file stays until the new one is whole on the disk.
    QSaveFile file(percorsoDiz);
    if (!file.open(QIODevice::WriteOnly))
        return Fallito(rapporto, scritturaFallita);
    bool scritturaRiuscita = true;
    qint64 scritte = 0;
    try {
        server->Posiziona(0);
        server->Scorri(
            [&](const TScheda &scheda, qint64) {
                if (scritturaRiuscita)
                    scritturaRiuscita = file.write(reinterpret_cast<const char *>(&scheda),
                                                   DimensioneScheda) == DimensioneScheda;
                ++scritte;
            },
            [&](qint64 fatte, qint64 totale) {
                if (!scritturaRiuscita)
                    return false;
                return !avanzamento || avanzamento(fatte, totale);
            });
        server->Chiudi();
    } catch (const ErroreArchivio &errore) {
        file.cancelWriting();
        if (!scritturaRiuscita)
            return Fallito(rapporto, scritturaFallita);
        return DalServer(errore, scritturaFallita, rapporto);
    }
    if (!scritturaRiuscita || !Salvataggio::Conferma(file))
        return Fallito(rapporto, scritturaFallita);
    rapporto.schede = scritte;
    return Esito::Fatto;
}

} // namespace Trasferimento
