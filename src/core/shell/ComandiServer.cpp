/*
 * Implements the server command's subcommands elenco, carica and scarica, which Server registers
 * with Smista, and the callback that asks a server password on the terminal. Each subcommand
 * parses its form, then runs Prepara, which checks the program's password before the connection
 * name. Only after that does it reach the server through Connessioni or Trasferimento.
 * RichiestaPassword returns a lambda that keeps its own count of questions across calls. It gives
 * up after domandeMassime questions, or at once when there is no terminal.
 */
#include "core/shell/ComandiServer.h"

#include "core/shell/PasswordTerminale.h"

#include "core/common/Segreti.h"
#include "core/data/Deposito.h"
#include "core/data/Trasferimento.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTextStream>

namespace ComandiServer {
namespace {

using namespace RigaDiComando;

// A typed password refused this many times ends the command.
constexpr int domandeMassime = 3;

// Built once, on first use, and shared by the help texts of all three subcommands.
const QString &AvvisoPasswordServer()
{
    static const QString avviso =
        QStringLiteral("La password del server \u00E8 presa dal file delle password (~/.pgpass o "
                       "PGPASSFILE); se non c'\u00E8, \u00E8 chiesta sul terminale.");
    return avviso;
}

// The program's password first, then the connection: a wrong name says nothing of the settings
// to whoever may not use the program.
std::optional<int> Prepara(const QCommandLineParser &analizzatore, const QString &connessione,
                           TContesto &contesto)
{
    // When the program's password is not accepted, Accedi's exit code ends the command here.
    if (const auto fine = Accedi(analizzatore.isSet(QStringLiteral("password-stdin")), contesto))
        return fine;
    // Its result, empty or an exit code, is passed on as it is.
    return ConnessioneNota(connessione, contesto);
}

int Elenco(const QStringList &argomenti, TContesto &contesto)
{
    TForma forma;
    forma.posizionali = QStringLiteral("CONNESSIONE");
    forma.numeroPosizionali = 1;
    forma.descrizione =
        QStringLiteral("Elenca i dizionari sul server della connessione, uno per riga, e dice "
                       "sullo standard error se il collegamento \u00E8 cifrato.\n") +
        AvvisoPasswordServer() + u'\n' + AvvisoPassword();
    forma.opzioni = {OpzionePassword()};
    QCommandLineParser analizzatore;
    if (const auto fine = Analizza(analizzatore, forma, argomenti, contesto))
        return *fine;
    const QString connessione = analizzatore.positionalArguments().at(0);
    if (const auto fine = Prepara(analizzatore, connessione, contesto))
        return *fine;
    QStringList dizionari;
    Connessioni::TCifratura cifratura;
    // Both calls share one try, so if either fails nothing at all is printed to the output.
    try {
        dizionari = Connessioni::Dizionari(connessione);
        cifratura = Connessioni::Cifratura(connessione);
    } catch (const ErroreArchivio &errore) {
        return Errore(TestoErrore(errore, QStringLiteral("Attenzione: non \u00E8 stato possibile "
                                                         "leggere l'elenco dei dizionari del "
                                                         "server.")),
                      contesto);
    }
    for (const QString &dizionario : dizionari)
        contesto.uscita << dizionario << u'\n';
    contesto.uscita << Qt::flush;
    // On standard error, so the list stays one name a line for scripts.
    contesto.errori << Connessioni::TestoCifratura(cifratura) << u'\n' << Qt::flush;
    return uscitaRiuscita;
}

int Carica(const QStringList &argomenti, TContesto &contesto)
{
    TForma forma;
    forma.posizionali = QStringLiteral("CONNESSIONE DIZIONARIO.diz [NOME]");
    // Three positional arguments, of which the last is optional.
    forma.numeroPosizionali = 3;
    forma.facoltativi = 1;
    forma.descrizione =
        QStringLiteral("Crea sul server della connessione il dizionario NOME con tutte le schede "
                       "del file, tutte o nessuna.\nNOME, se non indicato, \u00E8 il nome del "
                       "file senza estensione; un dizionario gi\u00E0 presente con quel nome "
                       "non \u00E8 toccato.\n") +
        AvvisoPasswordServer() + u'\n' + AvvisoPassword();
    forma.opzioni = {OpzionePassword()};
    QCommandLineParser analizzatore;
    if (const auto fine = Analizza(analizzatore, forma, argomenti, contesto))
        return *fine;
    const QStringList posizionali = analizzatore.positionalArguments();
    const QString connessione = posizionali.at(0);
    const QString file = posizionali.at(1);
    // Without NOME, the file name less its last extension: "glossario.vecchio.diz" gives
    // "glossario.vecchio".
    const QString nome =
        posizionali.size() > 2 ? posizionali.at(2) : QFileInfo(file).completeBaseName();
    // The names are read from the line first, but no file or server is touched until the passwords
    // and the connection pass.
    if (const auto fine = Prepara(analizzatore, connessione, contesto))
        return *fine;

    Trasferimento::TRapporto rapporto;
    const Trasferimento::TEsitoTrasferimento esito =
        Trasferimento::Carica(file, connessione, nome, rapporto);
    // Only Esito::Fatto counts as success; the message for every outcome comes from
    // MessaggioCarica.
    return Riferisci(
        esito == Trasferimento::Esito::Fatto,
        Trasferimento::MessaggioCarica(esito, rapporto, false, file, connessione, nome), contesto);
}

// The positional arguments run in the order opposite to carica: connection, server name, then the
// file.
int Scarica(const QStringList &argomenti, TContesto &contesto)
{
    TForma forma;
    forma.posizionali = QStringLiteral("CONNESSIONE NOME DIZIONARIO.diz");
    forma.numeroPosizionali = 3;
    forma.descrizione =
        QStringLiteral("Scrive il dizionario NOME del server della connessione nel file, "
                       "scheda per scheda come le tiene il server.\nIl file di prima, se c'era, "
                       "\u00E8 sostituito solo a lavoro finito; un dizionario della cartella del "
                       "programma non \u00E8 mai sostituito.\n") +
        AvvisoPasswordServer() + u'\n' + AvvisoPassword();
    forma.opzioni = {OpzionePassword()};
    QCommandLineParser analizzatore;
    if (const auto fine = Analizza(analizzatore, forma, argomenti, contesto))
        return *fine;
    const QStringList posizionali = analizzatore.positionalArguments();
    const QString connessione = posizionali.at(0);
    const QString nome = posizionali.at(1);
    const QString file = posizionali.at(2);
    if (const auto fine = Prepara(analizzatore, connessione, contesto))
        return *fine;

    Trasferimento::TRapporto rapporto;
    const Trasferimento::TEsitoTrasferimento esito =
        Trasferimento::Scarica(connessione, nome, file, rapporto);
    // Only Esito::Fatto counts as success; the message for every outcome comes from
    // MessaggioScarica.
    return Riferisci(
        esito == Trasferimento::Esito::Fatto,
        Trasferimento::MessaggioScarica(esito, rapporto, false, connessione, nome, file), contesto);
}

} // namespace

// The description names the settings file that holds the connections, with the platform's
// separators.
int Server(const QStringList &argomenti, TContesto &contesto)
{
    return Smista(
        {{QStringLiteral("elenco"),
          QStringLiteral("Elenca i dizionari sul server di una connessione"), Elenco},
         {QStringLiteral("carica"),
          QStringLiteral("Crea sul server un dizionario con le schede di un file .diz"), Carica},
         {QStringLiteral("scarica"),
          QStringLiteral("Scrive un dizionario del server in un file .diz"), Scarica}},
        QStringLiteral("I dizionari di gruppo sul server PostgreSQL di una connessione "
                       "del file %1.")
            .arg(QDir::toNativeSeparators(Connessioni::PercorsoImpostazioni())),
        argomenti, contesto);
}

Connessioni::TRichiestaPassword RichiestaPassword(TContesto &contesto)
{
    // domande lives in the mutable lambda, so it counts the questions across every call made
    // through this one callback.
    return [&contesto, domande = 0](const Connessioni::TConnessione &connessione,
                                    bool rifiutata) mutable -> std::optional<QString> {
        // The account is quoted as utente@host, and both messages use it.
        const QString chi = Citato(connessione.utente + u'@' + connessione.host);
        // Without echo on the terminal there is nowhere to type: it says the password file must
        // hold the password, then gives up.
        if (!contesto.eco) {
            contesto.errori << QStringLiteral("Attenzione: il server chiede la password di %1 e "
                                              "non c'\u00E8 un terminale dove digitarla: "
                                              "scriverla nel file delle password (~/.pgpass o "
                                              "PGPASSFILE).")
                                   .arg(chi)
                            << u'\n' << Qt::flush;
            return std::nullopt;
        }
        // Post-increment: calls with domande at 0, 1 and 2 ask, and the fourth call returns
        // nullopt, so there are three questions at most.
        if (domande++ >= domandeMassime)
            return std::nullopt;
        // rifiutata tells that the password given last time was refused, so the user learns why
        // they are asked again.
        if (rifiutata)
            contesto.errori << QStringLiteral("Il server ha rifiutato la password.\n") << Qt::flush;
        QString password;
        // Wipes the buffer that was read on every way out of the lambda, including a failed read.
        const auto cancella = qScopeGuard([&password] { Segreti::Cancella(password); });
        // A true result from LeggiPassword means there is no password, and nothing is returned.
        if (LeggiPassword(false, QStringLiteral("Password del server per %1: ").arg(chi),
                          QStringLiteral("scriverla nel file delle password (~/.pgpass o "
                                         "PGPASSFILE)"),
                          contesto, password))
            return std::nullopt;
        // A copy of its own: the one read is wiped here.
        return QString(password.constData(), password.size());
    };
}

} // namespace ComandiServer
