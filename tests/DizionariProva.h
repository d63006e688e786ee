#pragma once

// Dictionaries made on the test server for one test and removed after it: names unique to the
// process, since the tests run at once against one cluster; removal by the administrator,
// since the authors may not delete.

#include "Server.h"
#include "core/data/ArchivioServer.h"
#include "core/data/Connessioni.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTest>
#include <QVariant>

#include <atomic>
#include <initializer_list>
#include <vector>

namespace ServerProva {

// The administrator's connection, beside the program's own.
inline QSqlDatabase Amministratore()
{
    const QString nome = QStringLiteral("prova-amministratore");
    if (QSqlDatabase::contains(nome)) {
        QSqlDatabase db = QSqlDatabase::database(nome);
        if (db.isOpen())
            return db;
    }
    QSqlDatabase db = QSqlDatabase::contains(nome) ? QSqlDatabase::database(nome, false)
                                                   : QSqlDatabase::addDatabase("QPSQL", nome);
    const Connessioni::TConnessione connessione = Connessione(nome, "AMMINISTRATORE");
    db.setHostName(connessione.host);
    db.setPort(connessione.porta);
    db.setDatabaseName(connessione.database);
    db.setUserName(connessione.utente);
    db.setConnectOptions("sslmode=disable");
    if (!db.open())
        qWarning("administrator's connection: %s", qPrintable(db.lastError().text()));
    return db;
}

// Runs a statement as the administrator; the query, or an invalid one on failure (logged).
inline QSqlQuery Amministra(const QString &sql, std::initializer_list<QVariant> valori = {})
{
    QSqlQuery query(Amministratore());
    query.prepare(sql);
    for (const QVariant &valore : valori)
        query.addBindValue(valore);
    if (!query.exec())
        qWarning("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    return query;
}

// A name no other test process takes.
inline QString NomeUnico(const QString &radice)
{
    static std::atomic<int> contatore{0};
    return QStringLiteral("%1 %2-%3")
        .arg(radice)
        .arg(QCoreApplication::applicationPid())
        .arg(++contatore);
}

// Dictionaries created through the connection and deleted when the object goes.
class TDizionari
{
public:
    TDizionari() = default;
    TDizionari(const TDizionari &) = delete;
    TDizionari &operator=(const TDizionari &) = delete;
    ~TDizionari()
    {
        for (const QString &nome : nomi)
            Amministra("DELETE FROM glossora.dizionari WHERE nome = ?", {nome});
    }

    // Creates the dictionary holding the records, as an author; its name.
    QString Crea(const QString &connessione, const QString &radice,
                 const std::vector<TScheda> &schede = {})
    {
        const QString nome = NomeUnico(radice);
        nomi << nome;
        TArchivioServer archivio;
        const auto modifica = archivio.Crea(connessione, nome);
        std::size_t prossima = 0;
        archivio.AccodaTutte(qint64(schede.size()),
                             [&](TScheda &scheda) { scheda = schede[prossima++]; });
        modifica->Conferma();
        archivio.Chiudi();
        return nome;
    }

    // A name to be created by the code under test, and deleted all the same.
    QString Riserva(const QString &radice)
    {
        nomi << NomeUnico(radice);
        return nomi.last();
    }

private:
    QStringList nomi;
};

} // namespace ServerProva
