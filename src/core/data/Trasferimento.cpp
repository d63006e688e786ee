/*
 * Moves a dictionary between a local file and a server connection, and words the outcome for a
 * window or for the command line. Carica reads every record of the file and attaches its
 * equivalents. It queues both in one server change, which it confirms only at the end. Scarica
 * streams the server's records into a QSaveFile and their equivalents into a temporary database in
 * the same folder. It renames that database into place only after the new file has replaced the
 * old one. Both fill a TRapporto with counts, which MessaggioCarica and MessaggioScarica read
 * together with the outcome code.
 */
#include "core/data/Trasferimento.h"

#include "core/common/Formati.h"
#include "core/common/Programma.h"
#include "core/common/Salvataggio.h"
#include "core/common/Testo.h"
#include "core/data/Archivio.h"
#include "core/data/ArchivioServer.h"
#include "core/data/Catalogo.h"
#include "core/data/Connessioni.h"
#include "core/data/CorrediFile.h"
#include "core/data/Dizionario.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <algorithm>
#include <memory>

namespace Trasferimento {
namespace {

// The server's own limit on a dictionary's name.
constexpr qsizetype lunghezzaMassimaNome = 250;

// The message becomes the outcome's detail, which the Messaggio functions below show as it is.
TEsitoTrasferimento Fallito(const QString &messaggio)
{
    return {Esito::Errore, messaggio};
}

using Testo::Citato;
using Testo::Nativo;

// The download's failure to write the file; the old one stays.
QString ScritturaFallita(const QString &percorso)
{
    return QStringLiteral("Attenzione: non \u00E8 stato possibile scrivere il file %1: quello di "
                          "prima, se c'era, \u00E8 rimasto com'era.")
        .arg(Nativo(percorso));
}

// "1 scheda", "12.345 schede": the count the command line gives.
QString Schede(qint64 quante)
{
    // Only a count of exactly 1 takes the singular: 1 gives "1 scheda", while 0 gives "0 schede".
    return Formati::Numero(quante) +
           (quante == 1 ? QStringLiteral(" scheda") : QStringLiteral(" schede"));
}

// Said when some entries' equivalents were left behind (TRapporto::corrediScartati).
QString CorrediScartati(qint64 quante)
{
    // One entry gets a sentence with no number; any other count is formatted into the plural. The
    // callers ask only for counts above zero.
    return quante == 1 ? QStringLiteral("Gli equivalenti di una scheda erano stati salvati con "
                                        "un'altra parola e non sono stati copiati.")
                       : QStringLiteral("Gli equivalenti di %1 schede erano stati salvati con "
                                        "un'altra parola e non sono stati copiati.")
                             .arg(Formati::Numero(quante));
}

// A failure of the server, in its words; fisso for one of the file.
TEsitoTrasferimento DalServer(const ErroreArchivio &errore, const QString &fisso)
{
    // Cancelling and a missing dictionary become outcome codes of their own, with no message.
    // Every other reason becomes an Errore whose text TestoErrore builds from the error, with
    // fisso passed along to it.
    switch (errore.motivo) {
    case ErroreArchivio::Motivo::Annullato:
        return Esito::Annullato;
    case ErroreArchivio::Motivo::Assente:
        return Esito::DizionarioAssente;
    default:
        return Fallito(TestoErrore(errore, fisso));
    }
}

// Whether the path is one of the program's own dictionaries: the download would take the place
// of a dictionary that the editor, here or on another workstation, may have open.
bool DizionarioDelProgramma(const QString &percorso)
{
    // With no program folder, or with nothing yet at the path, there is nothing to replace, so the
    // download may go ahead.
    const QString cartella = CartellaProgramma();
    if (cartella.isEmpty() || !QFileInfo::exists(percorso))
        return false;
    // Each listed dictionary is compared by StessoFile rather than by name, so a path written
    // differently still counts when it matches one of them.
    const QStringList nomi = Catalogo::ElencoDizionari(cartella);
    return std::any_of(nomi.cbegin(), nomi.cend(), [&](const QString &nome) {
        return Salvataggio::StessoFile(QDir(cartella).filePath(nome), percorso);
    });
}

} // namespace

// Uploads the file under a new name. The returned outcome code, together with rapporto, tells the
// caller what happened. Nothing on the server changes unless every record and its equivalents were
// accepted.
TEsitoTrasferimento Carica(const QString &percorsoDiz, const QString &connessione,
                           const QString &dizionario, TRapporto &rapporto,
                           const TAvanzamento &avanzamento)
{
    // Cleared first, so a failed call leaves no counts from an earlier one.
    rapporto = {};
    // Opening a missing file would create it.
    if (!QFileInfo(percorsoDiz).isFile())
        return Esito::FileAssente;
    // The name is checked before the file is opened. It must pass the catalogue's rule, fit in 250
    // characters and have no whitespace at either end.
    if (!Catalogo::NomeAmmesso(dizionario) || dizionario.size() > lunghezzaMassimaNome ||
        dizionario != dizionario.trimmed())
        return Fallito(QStringLiteral("Attenzione: %1 non pu\u00F2 essere il nome di un dizionario "
                                      "sul server: serve un nome di al massimo %2 caratteri, "
                                      "senza barre e senza spazi all'inizio o alla fine.")
                           .arg(Citato(dizionario), QString::number(lunghezzaMassimaNome)));
    // The one text given for any failure to read the local file.
    const QString letturaFallita =
        QStringLiteral("Attenzione: non \u00E8 stato possibile leggere il dizionario %1.")
            .arg(Nativo(percorsoDiz));

    TArchivio file;
    qint64 quante = 0;
    try {
        file.Apri(percorsoDiz, TDeposito::Uso::Lettura);
        quante = file.NumeroSchede();
        // These are the bytes past the last whole record. For example, a file of 11,470 bytes
        // holding 2 records of 5,734 leaves 2 bytes, which are reported and not uploaded.
        rapporto.byteScartati = QFileInfo(percorsoDiz).size() - quante * DimensioneScheda;
    } catch (const ErroreArchivio &) {
        return Fallito(letturaFallita);
    }
    // All the equivalents are read before the server is touched, so a failure here uploads
    // nothing.
    TInsiemeCorredi corredi;
    try {
        corredi = file.Corredi().Tutti();
    } catch (const ErroreArchivio &errore) {
        return Fallito(TestoErrore(errore, letturaFallita));
    }

    try {
        // This early check avoids creating anything when the name is taken. A creation racing with
        // it is caught below as a Conflitto.
        if (Connessioni::Dizionari(connessione).contains(dizionario))
            return Esito::GiaPresente;
    } catch (const ErroreArchivio &errore) {
        return DalServer(errore, letturaFallita);
    }

    // A read of the file that fails is told apart from the server's failures.
    bool fileIlleggibile = false;
    // The entry whose equivalents the server cannot hold, from 1.
    qint64 corredoRifiutato = 0;
    TArchivioServer server;
    try {
        // The dictionary's row and its entries are one change: until it is kept nobody sees
        // it, and anything short of it leaves the server as it was.
        const auto modifica = server.Crea(connessione, dizionario);
        // The index of the record being read, from 0. It is the same in the file and in the new
        // dictionary.
        qint64 indice = 0;
        server.AccodaTutte(
            quante,
            [&](TScheda &scheda) {
                try {
                    file.Leggi(scheda);
                } catch (const ErroreArchivio &) {
                    // The flag marks the failure as the file's, and the rethrow stops AccodaTutte
                    // before the change is confirmed.
                    fileIlleggibile = true;
                    throw;
                }
                // The dictionary is new: its entries take the file's indexes.
                const TCorredo corredo = corredi.Per(indice, scheda);
                // Equivalents saved with another word are only counted; the entry itself is still
                // uploaded without them.
                if (!Corredo::DellaScheda(corredo, scheda)) {
                    ++rapporto.corrediScartati;
                } else if (!corredo.Vuoto()) {
                    // Set to the 1-based entry number just before Prepara and cleared just after
                    // it, so a throw from Prepara leaves the entry's number here. For example,
                    // index 4 leaves 5.
                    corredoRifiutato = indice + 1;
                    server.Corredi().Prepara(indice, scheda, corredo);
                    corredoRifiutato = 0;
                }
                ++indice;
            },
            {}, avanzamento);
        // The change is kept only once every record has been queued, and the server is closed only
        // after that.
        modifica->Conferma();
        server.Chiudi();
    } catch (const ErroreArchivio &errore) {
        // Nothing was uploaded, so no skipped equivalents are reported.
        rapporto.corrediScartati = 0;
        // The causes are tested in order: the local file, then a rejected entry, then a name taken
        // meanwhile, then anything else from the server.
        if (fileIlleggibile)
            return Fallito(letturaFallita);
        if (corredoRifiutato > 0)
            return Fallito(QStringLiteral("Attenzione: gli equivalenti della scheda %1 del "
                                          "dizionario %2 non possono essere caricati: ogni "
                                          "equivalente ha bisogno di una lingua e di un termine.")
                               .arg(Formati::Numero(corredoRifiutato), Nativo(percorsoDiz)));
        // Someone created one of the same name meanwhile.
        if (errore.motivo == ErroreArchivio::Motivo::Conflitto)
            return Esito::GiaPresente;
        return DalServer(errore, letturaFallita);
    }
    file.Chiudi();
    rapporto.schede = quante;
    return Esito::Fatto;
}

// Writes the server's dictionary to percorsoDiz, with its equivalents in a database beside it. The
// old file stays until the new one has been written whole.
TEsitoTrasferimento Scarica(const QString &connessione, const QString &dizionario,
                            const QString &percorsoDiz, TRapporto &rapporto,
                            const TAvanzamento &avanzamento)
{
    rapporto = {};
    // The program's own dictionaries are never overwritten, whatever the server holds.
    if (DizionarioDelProgramma(percorsoDiz))
        return Fallito(QStringLiteral("Attenzione: il file %1 \u00E8 un dizionario del programma "
                                      "e non viene sostituito: indicare un file nuovo.")
                           .arg(Nativo(percorsoDiz)));
    const QString scritturaFallita = ScritturaFallita(percorsoDiz);
    // The server's words, when it has any, say why; this says what was not done.
    const auto letturaFallita = [&](const ErroreArchivio &errore) {
        // Cancelling and a missing dictionary keep their own codes and carry no message.
        if (errore.motivo == ErroreArchivio::Motivo::Annullato ||
            errore.motivo == ErroreArchivio::Motivo::Assente)
            return DalServer(errore, {});
        // The server's words, when there are any, follow the fixed sentence after a blank line.
        const QString parole = TestoErrore(errore, QString());
        return Fallito(QStringLiteral("Attenzione: non \u00E8 stato possibile leggere il "
                                      "dizionario %1 dal server della connessione %2: il file "
                                      "%3 non \u00E8 stato scritto e quello di prima, se c'era, "
                                      "\u00E8 rimasto com'era.")
                           .arg(Citato(dizionario), Citato(connessione), Nativo(percorsoDiz)) +
                       (parole.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + parole));
    };

    std::unique_ptr<TDeposito> server;
    TInsiemeCorredi corredi;
    try {
        // The dictionary is opened and all its equivalents are loaded before anything is written,
        // so a failure here leaves the disk untouched.
        server = TDizionario::DelServer(connessione, dizionario).Apri(TDeposito::Uso::Lettura);
        corredi = server->Corredi().Tutti();
    } catch (const ErroreArchivio &errore) {
        return letturaFallita(errore);
    }

    // The old file stays until the new one is whole on the disk.
    QSaveFile file(percorsoDiz);
    // QSaveFile writes to a file of its own and replaces percorsoDiz only when it is committed.
    if (!file.open(QIODevice::WriteOnly))
        return Fallito(scritturaFallita);

    // The equivalents go into a database of their own beside it, which takes the place of the
    // old file's once the new file has taken the old one's. Made here, not by SQLite, so that
    // no file of another's is opened in its place.
    const QFileInfo destinazione(percorsoDiz);
    std::unique_ptr<QTemporaryFile> provvisorio;
    QString dizionarioProvvisorio;
    QFile scaricato(percorsoDiz);
    std::unique_ptr<TCorrediFile> nuovi;
    qint64 conCorredi = 0;
    // On every return, this closes the equivalents database and deletes the temporary one, unless
    // that database has been moved into place and its name cleared.
    const auto via = qScopeGuard([&] {
        nuovi.reset();
        if (!dizionarioProvvisorio.isEmpty())
            TCorrediFile::Elimina(dizionarioProvvisorio);
    });
    if (!corredi.Vuoto()) {
        // The name is made in the destination's folder from its base name. For example,
        // "Medicina.diz" gives something like "Medicina-a1b2c3.corredo".
        provvisorio = std::make_unique<QTemporaryFile>(destinazione.dir().filePath(
            destinazione.completeBaseName() + QStringLiteral("-XXXXXX.corredo")));
        if (!provvisorio->open())
            return Fallito(scritturaFallita);
        // Closed at once: the file is wanted only for its reserved name.
        provvisorio->close();
        const QFileInfo nome(provvisorio->fileName());
        // The path the temporary equivalents database is created with: the same base name as the
        // temporary file, with ".diz" in place of ".corredo".
        dizionarioProvvisorio =
            nome.dir().filePath(nome.completeBaseName() + QStringLiteral(".diz"));
        // Once the file is in place, the records that settle the equivalents are read from it.
        nuovi = std::make_unique<TCorrediFile>(
            dizionarioProvvisorio, true, [&](qint64 indice, TScheda &scheda) {
                // Opens the downloaded file on first use, seeks to indice × 5,734 and reads one
                // whole record. For example, index 3 starts at byte 17,202. A failed open, seek or
                // short read gives false.
                return (scaricato.isOpen() || scaricato.open(QIODevice::ReadOnly)) &&
                       scaricato.seek(indice * DimensioneScheda) &&
                       scaricato.read(reinterpret_cast<char *>(&scheda), DimensioneScheda) ==
                           DimensioneScheda;
            });
        // The change must be begun before any Prepara below.
        nuovi->InizioModifica();
    }

    bool scritturaRiuscita = true;
    qint64 scritte = 0;
    try {
        // Reading starts from the first record.
        server->Posiziona(0);
        server->Scorri(
            [&](const TScheda &scheda, qint64 posizione) {
                // After a failed write, no more records are written, though they are still
                // counted. The progress callback then stops the scan.
                if (scritturaRiuscita)
                    scritturaRiuscita = file.write(reinterpret_cast<const char *>(&scheda),
                                                   DimensioneScheda) == DimensioneScheda;
                ++scritte;
                // The position less one is the record's index.
                const TCorredo corredo = corredi.Per(posizione - 1, scheda);
                if (!Corredo::DellaScheda(corredo, scheda)) {
                    ++rapporto.corrediScartati;
                } else if (!corredo.Vuoto() && scritturaRiuscita) {
                    try {
                        nuovi->Prepara(posizione - 1, scheda, corredo);
                        ++conCorredi;
                    } catch (const ErroreArchivio &) {
                        // A rejected entry is treated as a write failure, so the download fails as
                        // a whole.
                        scritturaRiuscita = false;
                    }
                }
            },
            [&](qint64 fatte, qint64 totale) {
                // Returning false stops the scan. The catch below reports it as a write failure
                // rather than as the server's.
                if (!scritturaRiuscita)
                    return false;
                return !avanzamento || avanzamento(fatte, totale);
            });
        server->Chiudi();
    } catch (const ErroreArchivio &errore) {
        // Discards what was written; the old file stays as it was.
        file.cancelWriting();
        rapporto.corrediScartati = 0;
        if (!scritturaRiuscita)
            return Fallito(scritturaFallita);
        return letturaFallita(errore);
    }
    try {
        // The equivalents are confirmed only after every record has been read. If this fails, the
        // new file is not committed either.
        if (nuovi)
            nuovi->ConfermaModifica();
    } catch (const ErroreArchivio &) {
        scritturaRiuscita = false;
    }
    // The new file replaces the old one only here, after both the records and the equivalents were
    // written without error.
    if (!scritturaRiuscita || !Salvataggio::Conferma(file)) {
        file.cancelWriting();
        rapporto.corrediScartati = 0;
        return Fallito(scritturaFallita);
    }
    rapporto.schede = scritte;

    // The new file is in place: the old one's equivalents are not its own.
    const QString percorsoCorredi = TCorrediFile::Percorso(percorsoDiz);
    // Once the old equivalents have been deleted, the new database may take their place. If they
    // cannot be deleted, the download reports that the equivalents file could not be written.
    bool corrediAlPosto = TCorrediFile::Elimina(percorsoDiz);
    if (conCorredi > 0 && corrediAlPosto) {
        try {
            // This runs after the new file is in place, because the reader above takes records
            // from it.
            nuovi->Definisci();
        } catch (const ErroreArchivio &) {
            // Each entry's equivalents still say which record they were saved with.
        }
        // The database, the downloaded file and the connection are all closed before the rename,
        // so nothing still holds the temporary file.
        nuovi.reset();
        scaricato.close();
        TCorrediFile::ChiudiConnessione(dizionarioProvvisorio);
        // Keeps QTemporaryFile from deleting the file once it has been renamed.
        provvisorio->setAutoRemove(false);
        corrediAlPosto = QFile::rename(provvisorio->fileName(), percorsoCorredi) &&
                         Salvataggio::CartellaSuDisco(percorsoCorredi);
        if (corrediAlPosto)
            dizionarioProvvisorio.clear();
    }
    // The dictionary file is already in place. Only its equivalents are missing, and the message
    // says so.
    if (!corrediAlPosto)
        return Fallito(QStringLiteral("Attenzione: il dizionario %1 \u00E8 stato scaricato in %2, "
                                      "ma non \u00E8 stato possibile scrivere accanto il file %3 "
                                      "dei suoi equivalenti.")
                           .arg(Citato(dizionario), Nativo(percorsoDiz), Nativo(percorsoCorredi)));
    return Esito::Fatto;
}

// finestra picks the wording for a screen, with names in guillemets and blank lines between
// sentences. Otherwise it gives a single command-line line, with names quoted by Citato.
QString MessaggioCarica(const TEsitoTrasferimento &esito, const TRapporto &rapporto, bool finestra,
                        const QString &percorsoDiz, const QString &connessione,
                        const QString &dizionario)
{
    // Always built, but added to the message only when bytes were actually left out.
    const QString scartati = QStringLiteral("Gli ultimi %1 byte del file non formano una scheda "
                                            "intera e non sono stati caricati.")
                                 .arg(rapporto.byteScartati);
    switch (esito.codice) {
    case Esito::Fatto:
        if (finestra)
            return QStringLiteral("Il dizionario \u00AB%1\u00BB \u00E8 stato caricato sul server "
                                  "%2 con %3 schede.")
                       .arg(dizionario, connessione, QString::number(rapporto.schede)) +
                   (rapporto.byteScartati > 0 ? QStringLiteral("\r\n\r\n") + scartati : QString()) +
                   (rapporto.corrediScartati > 0
                        ? QStringLiteral("\r\n\r\n") + CorrediScartati(rapporto.corrediScartati)
                        : QString());
        // For example: Dizionario "Medicina" caricato sul server della connessione "Prova": 1
        // scheda.
        return QStringLiteral("Dizionario %1 caricato sul server della connessione %2: %3.")
                   .arg(Citato(dizionario), Citato(connessione), Schede(rapporto.schede)) +
               (rapporto.byteScartati > 0 ? QStringLiteral(" ") + scartati : QString()) +
               (rapporto.corrediScartati > 0
                    ? QStringLiteral(" ") + CorrediScartati(rapporto.corrediScartati)
                    : QString());
    case Esito::FileAssente:
        return finestra ? QStringLiteral("Attenzione: il file del dizionario non \u00E8 "
                                         "pi\u00F9 nella cartella del programma.")
                        : QStringLiteral("Attenzione: il dizionario %1 non esiste.")
                              .arg(Nativo(percorsoDiz));
    case Esito::GiaPresente:
        return finestra ? QStringLiteral("Attenzione: sul server %1 c'\u00E8 gi\u00E0 un "
                                         "dizionario di nome \u00AB%2\u00BB.\r\n\r\nPer "
                                         "caricarlo, dare al file un nome diverso.")
                              .arg(connessione, dizionario)
                        : QStringLiteral("Attenzione: il dizionario %1 sul server della "
                                         "connessione %2 esiste gi\u00E0: non \u00E8 stato "
                                         "toccato. Indicare un altro nome.")
                              .arg(Citato(dizionario), Citato(connessione));
    // On the command line, a cancelled upload falls to the closing message, which says nothing was
    // created.
    case Esito::Annullato:
        // A screen's user stopped it and needs no telling.
        if (finestra)
            return {};
        break;
    // On the command line, a missing dictionary also falls to the closing message.
    case Esito::DizionarioAssente:
        if (finestra)
            return esito.dettaglio;
        break;
    case Esito::Errore:
        // The command line adds that nothing was created on the server.
        return finestra ? esito.dettaglio
                        : esito.dettaglio +
                              QStringLiteral("\nSul server non \u00E8 stato creato nulla.");
    }
    // The command line's text for a cancelled upload or a missing dictionary.
    return QStringLiteral("Attenzione: il caricamento non \u00E8 riuscito: sul server non \u00E8 "
                          "stato creato nulla.");
}

// Words Scarica's outcome the way MessaggioCarica words Carica's, with the same choice between
// screen and command line.
QString MessaggioScarica(const TEsitoTrasferimento &esito, const TRapporto &rapporto, bool finestra,
                         const QString &connessione, const QString &dizionario,
                         const QString &percorsoDiz)
{
    switch (esito.codice) {
    case Esito::Fatto: {
        const QString scartati =
            rapporto.corrediScartati > 0 ? CorrediScartati(rapporto.corrediScartati) : QString();
        if (finestra)
            return QStringLiteral("Il dizionario \u00AB%1\u00BB \u00E8 stato scaricato nella "
                                  "cartella del programma con %2 schede.")
                       .arg(dizionario, QString::number(rapporto.schede)) +
                   (scartati.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + scartati);
        // The path is shown with the platform's separators.
        return QStringLiteral("Dizionario %1 scaricato in %2: %3.")
                   .arg(Citato(dizionario), QDir::toNativeSeparators(percorsoDiz),
                        Schede(rapporto.schede)) +
               (scartati.isEmpty() ? QString() : QStringLiteral(" ") + scartati);
    }
    case Esito::DizionarioAssente:
        return finestra ? QStringLiteral("Attenzione: il dizionario non \u00E8 pi\u00F9 presente "
                                         "sul server.")
                        : QStringLiteral("Attenzione: il dizionario %1 non esiste sul server della "
                                         "connessione %2.")
                              .arg(Citato(dizionario), Citato(connessione));
    case Esito::Annullato:
        if (finestra)
            return {};
        break;
    case Esito::Errore:
        // Errore's detail is already a whole sentence in both forms.
        return esito.dettaglio;
    // In a window their detail is shown. On the command line they fall to the write-failure
    // message, as a cancelled download does.
    case Esito::FileAssente:
    case Esito::GiaPresente:
        if (finestra)
            return esito.dettaglio;
        break;
    }
    // Tells the user that the old file, if there was one, was left as it was.
    return ScritturaFallita(percorsoDiz);
}

} // namespace Trasferimento
