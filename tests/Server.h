#pragma once

// The throwaway PostgreSQL cluster that scripts/server-prova starts around the tests: its
// coordinates come in GLOSSORA_PROVA_PG_* variables and the passwords in its PGPASSFILE.
// Without it, the tests that need a server are skipped.

#include "core/data/Connessioni.h"

#include <QString>
#include <QTest>

namespace ServerProva {

inline bool Presente()
{
    return qEnvironmentVariableIsSet("GLOSSORA_PROVA_PG_PORTA");
}

// ruolo: "AUTORE", "LETTORE", "AMMINISTRATORE" or "CHIESTO" (whose password is in no file).
inline QString Utente(const char *ruolo)
{
    return qEnvironmentVariable((QByteArray("GLOSSORA_PROVA_PG_") + ruolo).constData());
}

inline QString PasswordChiesta()
{
    return qEnvironmentVariable("GLOSSORA_PROVA_PG_PASSWORD_CHIESTO");
}

inline Connessioni::TConnessione Connessione(const QString &nome, const char *ruolo)
{
    Connessioni::TConnessione connessione;
    connessione.nome = nome;
    connessione.host = qEnvironmentVariable("GLOSSORA_PROVA_PG_HOST");
    connessione.porta = qEnvironmentVariableIntValue("GLOSSORA_PROVA_PG_PORTA");
    connessione.database = qEnvironmentVariable("GLOSSORA_PROVA_PG_DATABASE");
    connessione.utente = Utente(ruolo);
    connessione.tls = QStringLiteral("disable");
    return connessione;
}

} // namespace ServerProva

#define RICHIEDI_SERVER()                                                                          \
    do {                                                                                           \
        if (!ServerProva::Presente())                                                              \
            QSKIP("No test server: run under scripts/server-prova");                               \
    } while (false)
