/*
 * Builds and runs the common opening of a dictionary command. Richiesta reads the request from the
 * parsed line, and ApriDizionario applies the checks in a fixed order, then opens the store once.
 */
#include "core/shell/ComandoDizionario.h"

#include "core/shell/PasswordTerminale.h"

#include <QCommandLineParser>

namespace RigaDiComando {

TRichiestaDizionario Richiesta(const QCommandLineParser &analizzatore, TDeposito::Uso uso)
{
    TRichiestaDizionario richiesta;
    richiesta.nome = analizzatore.positionalArguments().at(0);
    richiesta.uso = uso;
    richiesta.passwordDaIngresso = analizzatore.isSet(QStringLiteral("password-stdin"));
    return richiesta;
}

// The same-file check comes first and needs no password; the connection is checked only for server
// dictionaries, after the password.
std::optional<int> ApriDizionario(const TRichiestaDizionario &richiesta, TContesto &contesto,
                                  TDizionarioAperto &aperto)
{
    const TDizionario dizionario(richiesta.nome);
    if (!richiesta.daScrivere.isEmpty() && dizionario.Stesso(richiesta.daScrivere))
        return ArgomentiErrati(
            richiesta.stessoFile(Nativo(richiesta.daScrivere), dizionario.Citato()), contesto);
    if (const auto fine = Accedi(richiesta.passwordDaIngresso, contesto))
        return fine;
    const bool server = dizionario.Genere() == TDizionario::Tipo::Server;
    if (server) {
        if (const auto fine = ConnessioneNota(dizionario.Connessione(), contesto))
            return fine;
    }
    try {
        // aperto is touched only on success: the store is set here and the dictionary at the end,
        // and on any error both keep their previous values.
        aperto.deposito = dizionario.Apri(richiesta.uso);
    } catch (const ErroreArchivio &errore) {
        // Mancante means no such file or not a dictionary file, and Assente means the server has
        // no dictionary of that name; other reasons use the request's illeggibile text.
        switch (errore.motivo) {
        case ErroreArchivio::Motivo::Mancante:
            return Errore(
                (dizionario.NonUnFile()
                     ? QStringLiteral("Attenzione: %1 non \u00E8 il file di un dizionario.")
                     : QStringLiteral("Attenzione: il dizionario %1 non esiste."))
                    .arg(dizionario.Citato()),
                contesto);
        case ErroreArchivio::Motivo::Assente:
            return Errore(
                QStringLiteral("Attenzione: il dizionario %1 non esiste sul server "
                               "della connessione %2.")
                    .arg(Citato(dizionario.NomeSulServer()), Citato(dizionario.Connessione())),
                contesto);
        default:
            return Errore(ConMotivo(richiesta.illeggibile.arg(dizionario.Citato()),
                                    TestoErrore(errore, QString())),
                          contesto);
        }
    }
    aperto.dizionario = dizionario;
    return std::nullopt;
}

} // namespace RigaDiComando
