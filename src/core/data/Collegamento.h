#pragma once

// The database connections behind Connessioni, for the server's stores and notices only.

#include "core/data/ErroreArchivio.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <initializer_list>

namespace Collegamento {

// The connection every command of this thread shares for the connection's name, opened when
// there is none (asking the password as needed). Throws ErroreArchivio.
QSqlDatabase Condivisa(const QString &connessione);
// Whether the shared connection is open already: a first failure on it may be a connection
// the server dropped while it was idle, worth one more try on a new one.
bool Aperta(const QString &connessione);
// A number that changes whenever the shared connection is opened anew: a transaction begun on
// one number is gone once it changes. 0 when there is none.
quint64 Generazione(const QString &connessione);
// Who holds a transaction open on the shared connection; nullptr for nobody.
const void *Transazione(const QString &connessione);
void ImpostaTransazione(const QString &connessione, const void *proprietario);

// A connection of its own under the Qt name nomeQt, opened now: for LISTEN, and for a store
// whose shared connection is inside another's transaction. Throws ErroreArchivio.
QSqlDatabase Propria(const QString &connessione, const QString &nomeQt);
// Closes and forgets a connection of Propria.
void Rilascia(const QString &nomeQt);

// The failure the error of a statement on db means. A connection found lost is closed, and
// the shared one opened anew by the next command.
ErroreArchivio Errore(const QSqlError &errore, const QString &nomeQt);

// Runs a fixed statement that takes no values and cannot be prepared (SAVEPOINT, SET); throws
// ErroreArchivio.
void Comando(const QSqlDatabase &db, const QString &sql);

// Prepares the statement, binds the values in order and runs it; throws ErroreArchivio.
QSqlQuery Esegui(const QSqlDatabase &db, const QString &sql,
                 std::initializer_list<QVariant> valori = {});

// Runs fai, the opening statements of a command; once more on a new connection when the shared
// one was found lost, since the server may have dropped it while it sat idle.
template <class F> void ConRiprova(const QString &connessione, F fai)
{
    const bool giaAperta = Aperta(connessione) && !Transazione(connessione);
    try {
        fai();
    } catch (const ErroreArchivio &errore) {
        if (!giaAperta || errore.motivo != ErroreArchivio::Motivo::Connessione)
            throw;
        fai();
    }
}

} // namespace Collegamento
