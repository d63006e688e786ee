/*
 * Keeps the server connections named in Server.ini and opens PostgreSQL connections for them.
 * Leggi reads the settings one section at a time and Salva writes them back. Passwords typed in
 * this session live only in a map guarded by a mutex, and are wiped when replaced or forgotten.
 * Collega opens one connection: it asks for a password through the registered callback up to three
 * times, and turns libpq's messages into an ErroreArchivio reason. Collegamento keeps one shared
 * connection per connection name and thread. Errore marks it lost on a connection failure, and the
 * next Condivisa reopens it with a new generation number.
 */
#include "core/data/Connessioni.h"

#include "core/common/Profilo.h"
#include "core/common/Programma.h"
#include "core/common/Segreti.h"
#include "core/common/Testo.h"
#include "core/data/Collegamento.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlDriver>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace {
const QString chiaveHost = QStringLiteral("host");
const QString chiavePorta = QStringLiteral("porta");
const QString chiaveDatabase = QStringLiteral("database");
const QString chiaveUtente = QStringLiteral("utente");
const QString chiaveTls = QStringLiteral("tls");
// The sslmode values libpq accepts. A setting outside this list falls back to TlsPredefinito, and
// Salva refuses it.
const QStringList modiTls = {"disable", "allow", "prefer", "require", "verify-ca", "verify-full"};
// The user may type a password three times before the server's refusal stands.
constexpr int richiesteMassime = 3;

// Session passwords: in memory only, wiped when forgotten.
QMutex bloccoPassword;
// Keyed by the connection name exactly as passed, so names differing only in letter case keep
// separate passwords.
QHash<QString, QString> passwords;
// The callback that asks the user for a password. Collega copies it out under the mutex before
// each call, so it never runs while the lock is held.
Connessioni::TRichiestaPassword richiestaPassword;

// Written over, to the end of its allocation, before it goes.
void Cancella(QString &testo)
{
    Segreti::Cancella(testo);
    testo.clear();
}

// Gives nullopt when no password was set in this session, which leaves libpq to look in its own
// sources.
std::optional<QString> PasswordDi(const QString &connessione)
{
    const QMutexLocker blocco(&bloccoPassword);
    const auto trovata = passwords.constFind(connessione);
    if (trovata == passwords.cend())
        return std::nullopt;
    // A copy of its own, so wiping the held one wipes it everywhere it was.
    return QString(trovata->constData(), trovata->size());
}

bool NomeValido(const QString &nome)
{
    // Refuses blanks at the ends, a slash, and any C0 or C1 control character. Example: " server"
    // and "a/b" both fail.
    if (nome.isEmpty() || nome != nome.trimmed() || nome.contains(u'/'))
        return false;
    return std::none_of(nome.cbegin(), nome.cend(), [](QChar c) {
        return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0);
    });
}

Connessioni::TConnessione Leggi(const QString &percorso, const QString &nome)
{
    Connessioni::TConnessione connessione;
    connessione.nome = nome;
    // Every value is read from the section named nome. A porta that is not a number from 1 to
    // 65535 leaves the field as TConnessione sets it.
    connessione.host = Profilo::LeggiValore(percorso, nome, chiaveHost);
    bool numero = false;
    const int porta = Profilo::LeggiValore(percorso, nome, chiavePorta).toInt(&numero);
    if (numero && porta >= 1 && porta <= 65535)
        connessione.porta = porta;
    connessione.database = Profilo::LeggiValore(percorso, nome, chiaveDatabase);
    connessione.utente = Profilo::LeggiValore(percorso, nome, chiaveUtente);
    // The mode matches without regard to case. An empty or unknown mode takes the default for the
    // host: "prefer" for localhost, "require" for a host on the network.
    const QString tls = Profilo::LeggiValore(percorso, nome, chiaveTls).toLower();
    connessione.tls = modiTls.contains(tls) ? tls : Connessioni::TlsPredefinito(connessione.host);
    return connessione;
}

// An IPv4 address of 127.0.0.0/8, or IPv6's ::1 however written.
bool IndirizzoLocale(QString indirizzo)
{
    // Brackets around an IPv6 address are stripped first.
    if (indirizzo.startsWith(u'[') && indirizzo.endsWith(u']'))
        indirizzo = indirizzo.mid(1, indirizzo.size() - 2);
    const QStringList ottetti = indirizzo.split(u'.');
    if (ottetti.size() == 4) {
        for (const QString &ottetto : ottetti) {
            bool numero = false;
            const int valore = ottetto.toInt(&numero);
            if (!numero || valore < 0 || valore > 255 || ottetto.size() > 3)
                return false;
        }
        return ottetti[0].toInt() == 127;
    }
    const QStringList meta = indirizzo.split(QStringLiteral("::"));
    // More than one "::" makes the address invalid.
    if (meta.size() > 2)
        return false;
    QStringList gruppi = meta[0].isEmpty() ? QStringList() : meta[0].split(u':');
    // The "::" expands into as many zero groups as bring the count to eight, so more than seven
    // written groups are refused. Example: for "::1" the left half is empty and the right is
    // ["1"], so seven zeros are added and then the 1.
    if (meta.size() == 2) {
        const QStringList dopo = meta[1].isEmpty() ? QStringList() : meta[1].split(u':');
        if (gruppi.size() + dopo.size() > 7)
            return false;
        while (gruppi.size() + dopo.size() < 8)
            gruppi << QStringLiteral("0");
        gruppi += dopo;
    }
    if (gruppi.size() != 8)
        return false;
    // Each group must be hex of at most four digits, and zero except the last, which must be one.
    // So both 0:0:0:0:0:0:0:1 and ::0001 pass.
    for (qsizetype i = 0; i < 8; ++i) {
        bool numero = false;
        const uint valore = gruppi[i].toUInt(&numero, 16);
        if (!numero || gruppi[i].size() > 4 || valore != (i == 7 ? 1u : 0u))
            return false;
    }
    return true;
}

// What a failed connection attempt means, from libpq's words: Qt gives no SQLSTATE for it.
// The server's words may be translated; libpq's own keep their "fe_sendauth" prefix.
enum class Rifiuto
{
    Rete,             // nothing reached, or not a refusal
    PasswordMancante, // the server wants a password that nobody gave
    PasswordErrata,   // the server refused the password
    Utente,           // the server refuses the user whatever the password
    Database,         // the database named in the settings is not there
};

Rifiuto Classifica(const QString &messaggio)
{
    // Matched in lower case, so an SQLSTATE such as 28P01 is sought as "28p01". The order of the
    // tests matters: a message naming fe_sendauth counts as a missing password before any other
    // test runs.
    const QString testo = messaggio.toLower();
    const auto contiene = [&](const char *parola) { return testo.contains(QLatin1String(parola)); };
    if (contiene("fe_sendauth"))
        return Rifiuto::PasswordMancante;
    // 28P01 and 28000 are PostgreSQL's invalid password and invalid authorization, and 3D000 a
    // missing database. The Italian words catch messages the server has translated.
    if (contiene("28p01") || contiene("authentication failed") ||
        (contiene("autenticazione") && contiene("fallit")))
        return Rifiuto::PasswordErrata;
    if (contiene("28000") || contiene("pg_hba.conf") || contiene("role \"") ||
        contiene("ruolo \"") || contiene("not permitted to log in") ||
        contiene("permission denied for database"))
        return Rifiuto::Utente;
    if (contiene("3d000") || (contiene("database \"") && contiene("does not exist")))
        return Rifiuto::Database;
    // Anything unrecognised counts as Rete, which ends the attempt without asking for a password.
    return Rifiuto::Rete;
}

QString Parole(const QSqlError &errore)
{
    // The server's text when there is one, otherwise the driver's.
    QString testo = errore.databaseText().trimmed();
    if (testo.isEmpty())
        testo = errore.driverText().trimmed();
    return testo;
}

// Opens the database connection under nomeQt, asking the password as needed; on failure
// nothing stays registered under the name.
QSqlDatabase Collega(const Connessioni::TConnessione &connessione, const QString &nomeQt)
{
    // Set on every path that leaves the loop through break, so it holds a value when it is thrown
    // below.
    std::optional<ErroreArchivio> fallimento;
    {
        // The scope ends db before removeDatabase below, so no handle to the name is alive then.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nomeQt);
        if (!db.isValid()) {
            fallimento = ErroreArchivio(ErroreArchivio::Motivo::Connessione,
                                        QStringLiteral("manca il driver PostgreSQL di Qt (QPSQL)"));
        } else {
            db.setHostName(connessione.host);
            db.setPort(connessione.porta);
            db.setDatabaseName(connessione.database);
            // Without a password libpq looks in PGPASSFILE or ~/.pgpass.
            // A network that stops answering fails a command within about a minute instead of
            // hanging it: keepalives while idle, and a bound on unacknowledged data.
            db.setConnectOptions(
                QStringLiteral("sslmode=") + connessione.tls +
                QStringLiteral(";connect_timeout=5;application_name=glossora;keepalives=1;"
                               "keepalives_idle=30;keepalives_interval=10;keepalives_count=3;"
                               "tcp_user_timeout=30000"));
            // A session password is tried first. With none, the open uses an empty password and
            // leaves libpq to find one.
            std::optional<QString> password = PasswordDi(connessione.nome);
            bool digitata = false;
            // richieste counts the passwords asked of the user. Example: the stored password is
            // refused and forgotten, then asks 1, 2 and 3 are each refused, and the fourth refusal
            // ends in Autenticazione.
            for (int richieste = 0;;) {
                // This open keeps no copy of the password in the connection's settings.
                if (db.open(connessione.utente, password.value_or(QString()))) {
                    // Only a password the user typed is stored for the session; one that was
                    // already stored stays as it is.
                    if (digitata)
                        Connessioni::ImpostaPassword(connessione.nome, *password);
                    if (password)
                        Cancella(*password);
                    return db;
                }
                const QString parole = Parole(db.lastError());
                const Rifiuto rifiuto = Classifica(parole);
                // A stored password the server refuses is forgotten, so later connections do not
                // try it again. A typed one was never stored.
                if (rifiuto == Rifiuto::PasswordErrata && password && !digitata)
                    Connessioni::DimenticaPassword(connessione.nome);
                if (password)
                    Cancella(*password);
                // Another password cannot cure a network failure or a missing database, so both
                // end the attempt at once.
                if (rifiuto == Rifiuto::Rete) {
                    fallimento = ErroreArchivio(ErroreArchivio::Motivo::Connessione, parole);
                    break;
                }
                if (rifiuto == Rifiuto::Database) {
                    fallimento = ErroreArchivio(ErroreArchivio::Motivo::Accesso, parole);
                    break;
                }
                Connessioni::TRichiestaPassword richiesta;
                {
                    const QMutexLocker blocco(&bloccoPassword);
                    richiesta = richiestaPassword;
                }
                // A refusal of the user, no registered callback, or the limit of asks reached make
                // the server's words final.
                if (rifiuto == Rifiuto::Utente || !richiesta || richieste >= richiesteMassime) {
                    fallimento = ErroreArchivio(ErroreArchivio::Motivo::Autenticazione, parole);
                    break;
                }
                ++richieste;
                // The flag tells the callback whether the last password was refused rather than
                // missing.
                password = richiesta(connessione, rifiuto == Rifiuto::PasswordErrata);
                if (!password) {
                    // The user gave up: the server's refusal stands.
                    fallimento = ErroreArchivio(ErroreArchivio::Motivo::Autenticazione);
                    break;
                }
                digitata = true;
            }
        }
    }
    // Reached only on failure. The name is unregistered before the throw, so a later attempt can
    // add it again.
    QSqlDatabase::removeDatabase(nomeQt);
    throw *fallimento;
}

// The shared connections of this thread: a thread's connections serve that thread only.
struct TCondivisa
{
    // NomeQt of the connection name, so it differs for each thread.
    QString nomeQt;
    // Taken from generazioni at opening. A transaction stamped with an older number belongs to a
    // connection since closed.
    quint64 generazione = 0;
    // Set by Errore on a lost connection, so that Condivisa closes and reopens the connection
    // instead of reusing it.
    bool persa = false;
    // The owner of the transaction open on this connection, compared by address only.
    const void *transazione = nullptr;
};
// Each thread has its own map, and so its own connections, since a Qt database connection is used
// from the thread that made it.
thread_local QHash<QString, TCondivisa> condivise;
// Shared by the whole process, so generations never repeat across threads. The first one given out
// is 1, so 0 stays free to mean none.
std::atomic<quint64> generazioni{0};

QString NomeQt(const QString &connessione)
{
    QString nome = QStringLiteral("glossora:") + connessione;
    const QCoreApplication *programma = QCoreApplication::instance();
    // The main thread keeps the plain name. Other threads add "@" and their id in hex, so their
    // connections do not collide.
    if (programma && QThread::currentThread() != programma->thread())
        nome += QStringLiteral("@") + QString::number(quintptr(QThread::currentThreadId()), 16);
    return nome;
}

void Chiudi(const QString &nomeQt)
{
    {
        // Fetched without opening it, and released before removeDatabase.
        QSqlDatabase db = QSqlDatabase::database(nomeQt, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(nomeQt);
}

} // namespace

namespace Connessioni {

QString PercorsoImpostazioni()
{
    return CartellaProgramma() + QStringLiteral("Server.ini");
}

std::vector<TConnessione> Elenco()
{
    const QString percorso = PercorsoImpostazioni();
    std::vector<TConnessione> elenco;
    // One entry per section, in the order Profilo::Sezioni gives.
    for (const QString &nome : Profilo::Sezioni(percorso))
        elenco.push_back(Leggi(percorso, nome));
    return elenco;
}

std::optional<TConnessione> Trova(const QString &nome)
{
    const QString percorso = PercorsoImpostazioni();
    for (const QString &sezione : Profilo::Sezioni(percorso)) {
        // Sections match without regard to case, as every read of the file does.
        if (sezione.compare(nome, Qt::CaseInsensitive) == 0) {
            TConnessione connessione = Leggi(percorso, sezione);
            // The caller's spelling is kept, so passwords and shared connections are keyed by it.
            connessione.nome = nome;
            return connessione;
        }
    }
    return std::nullopt;
}

bool Salva(const TConnessione &connessione)
{
    // Accepts only what Leggi would read back unchanged: a valid name, a port from 1 to 65535 and
    // a known TLS mode.
    if (!NomeValido(connessione.nome) || connessione.porta < 1 || connessione.porta > 65535 ||
        !modiTls.contains(connessione.tls))
        return false;
    const QString percorso = PercorsoImpostazioni();
    const std::pair<QString, QString> valori[] = {
        {chiaveHost, connessione.host},         {chiavePorta, QString::number(connessione.porta)},
        {chiaveDatabase, connessione.database}, {chiaveUtente, connessione.utente},
        {chiaveTls, connessione.tls},
    };
    for (const auto &[chiave, valore] : valori) {
        // A value the file would read back otherwise (blanks at the ends, quotes around it) is
        // refused.
        const bool traVirgolette = valore.size() >= 2 &&
                                   (valore.front() == u'"' || valore.front() == u'\'') &&
                                   valore.back() == valore.front();
        if (valore != valore.trimmed() || traVirgolette)
            return false;
    }
    // Writing starts only once every value has passed; the first failed write stops here and
    // returns false.
    for (const auto &[chiave, valore] : valori) {
        if (!Profilo::ScriviValore(percorso, connessione.nome, chiave, valore))
            return false;
    }
    return true;
}

void ImpostaPassword(const QString &connessione, const QString &password)
{
    const QMutexLocker blocco(&bloccoPassword);
    // An existing password is wiped before it is replaced. The stored copy is its own, so the
    // caller may wipe theirs.
    auto trovata = passwords.find(connessione);
    if (trovata != passwords.end())
        Cancella(*trovata);
    passwords.insert(connessione, QString(password.constData(), password.size()));
}

void DimenticaPassword(const QString &connessione)
{
    const QMutexLocker blocco(&bloccoPassword);
    auto trovata = passwords.find(connessione);
    if (trovata == passwords.end())
        return;
    Cancella(*trovata);
    passwords.erase(trovata);
}

void ImpostaRichiestaPassword(TRichiestaPassword richiesta)
{
    const QMutexLocker blocco(&bloccoPassword);
    richiestaPassword = std::move(richiesta);
}

QString TlsPredefinito(const QString &host)
{
    // libpq takes a list of hosts: one on the network is enough for the stricter mode. No host
    // at all, or a folder, is a local socket.
    const QStringList nomi = host.split(u',');
    const bool locale = std::all_of(nomi.cbegin(), nomi.cend(), [](const QString &nome) {
        const QString n = nome.trimmed().toLower();
        return n.isEmpty() || n.startsWith(u'/') || n.startsWith(u'@') ||
               n == QLatin1String("localhost") || IndirizzoLocale(n);
    });
    return locale ? QStringLiteral("prefer") : QStringLiteral("require");
}

QStringList Dizionari(const QString &connessione)
{
    QStringList nomi;
    Collegamento::ConRiprova(connessione, [&] {
        // Cleared inside the lambda, since ConRiprova may run it twice.
        nomi.clear();
        QSqlQuery query =
            Collegamento::Esegui(Collegamento::Condivisa(connessione),
                                 QStringLiteral("SELECT nome FROM glossora.dizionari"));
        while (query.next())
            nomi << query.value(0).toString();
    });
    // As the open screen lists the files.
    std::sort(nomi.begin(), nomi.end(), Testo::PrimaInElenco);
    return nomi;
}

TCifratura Cifratura(const QString &connessione)
{
    TCifratura cifratura;
    Collegamento::ConRiprova(connessione, [&] {
        QSqlQuery query = Collegamento::Esegui(
            Collegamento::Condivisa(connessione),
            QStringLiteral("SELECT ssl, version FROM pg_stat_ssl WHERE pid = pg_backend_pid()"));
        // Reset inside the lambda, so a first run that failed leaves no half-filled value. With no
        // row, the result stays unencrypted with no protocol.
        cifratura = {};
        if (query.next()) {
            cifratura.cifrata = query.value(0).toBool();
            cifratura.protocollo = query.value(1).toString();
        }
    });
    return cifratura;
}

QString TestoCifratura(const TCifratura &cifratura)
{
    if (!cifratura.cifrata)
        return QStringLiteral("Collegamento non cifrato.");
    return cifratura.protocollo.isEmpty()
               ? QStringLiteral("Collegamento cifrato.")
               : QStringLiteral("Collegamento cifrato (%1).").arg(cifratura.protocollo);
}

void ChiudiTutte()
{
    // Only this thread's shared connections are closed, but the passwords of every connection are
    // wiped.
    for (const TCondivisa &condivisa : std::as_const(condivise))
        Chiudi(condivisa.nomeQt);
    condivise.clear();
    const QMutexLocker blocco(&bloccoPassword);
    for (QString &password : passwords)
        Cancella(password);
    passwords.clear();
}

} // namespace Connessioni

namespace Collegamento {

QSqlDatabase Condivisa(const QString &connessione)
{
    // A lost or closed entry is closed and dropped before a new one is opened.
    const auto trovata = condivise.find(connessione);
    if (trovata != condivise.end()) {
        if (!trovata->persa) {
            QSqlDatabase db = QSqlDatabase::database(trovata->nomeQt, false);
            if (db.isOpen())
                return db;
        }
        Chiudi(trovata->nomeQt);
        condivise.erase(trovata);
    }
    // Each reopening reads the settings anew, so edits to Server.ini apply from the next
    // connection.
    const std::optional<Connessioni::TConnessione> impostata = Connessioni::Trova(connessione);
    if (!impostata)
        throw ErroreArchivio(
            ErroreArchivio::Motivo::Connessione,
            QStringLiteral("la connessione \u00AB%1\u00BB non \u00E8 tra quelle impostate")
                .arg(connessione));
    const QString nomeQt = NomeQt(connessione);
    QSqlDatabase db = Collega(*impostata, nomeQt);
    // A new generation, and no owner of a transaction.
    condivise.insert(connessione, {nomeQt, ++generazioni, false, nullptr});
    return db;
}

bool Aperta(const QString &connessione)
{
    const auto trovata = condivise.constFind(connessione);
    // A lost connection counts as not open, so ConRiprova does not retry after a failure on it.
    return trovata != condivise.cend() && !trovata->persa;
}

quint64 Generazione(const QString &connessione)
{
    const auto trovata = condivise.constFind(connessione);
    // A lost connection reports 0, as if there were none, so any earlier stamp differs from it.
    return trovata == condivise.cend() || trovata->persa ? 0 : trovata->generazione;
}

const void *Transazione(const QString &connessione)
{
    const auto trovata = condivise.constFind(connessione);
    return trovata == condivise.cend() || trovata->persa ? nullptr : trovata->transazione;
}

void ImpostaTransazione(const QString &connessione, const void *proprietario)
{
    // With no entry nothing happens: an owner can be set only once Condivisa has opened the
    // connection.
    const auto trovata = condivise.find(connessione);
    if (trovata != condivise.end())
        trovata->transazione = proprietario;
}

QSqlDatabase Propria(const QString &connessione, const QString &nomeQt)
{
    const std::optional<Connessioni::TConnessione> impostata = Connessioni::Trova(connessione);
    // Unlike Condivisa, this gives no message naming the missing connection.
    if (!impostata)
        throw ErroreArchivio(ErroreArchivio::Motivo::Connessione);
    return Collega(*impostata, nomeQt);
}

void Rilascia(const QString &nomeQt)
{
    // Unknown names are ignored, so releasing twice does nothing.
    if (QSqlDatabase::contains(nomeQt))
        Chiudi(nomeQt);
}

ErroreArchivio Errore(const QSqlError &errore, const QString &nomeQt)
{
    const QString codice = errore.nativeErrorCode();
    ErroreArchivio::Motivo motivo = ErroreArchivio::Motivo::Accesso;
    if (codice.isEmpty()) {
        // No SQLSTATE: the words are libpq's, not the server's. Whether the connection still
        // answers tells a lost server from a statement refused on this side.
        // Any answer of the server's, a refusal with its SQLSTATE among them, tells it is there.
        // A connection error asks nothing more of a socket that may be dead.
        QSqlDatabase db = QSqlDatabase::database(nomeQt, false);
        QSqlQuery prova(db);
        // A ConnectionError or a closed db skip the probe. Otherwise, a SELECT 1 that fails
        // without an SQLSTATE means the server no longer answers.
        if (errore.type() == QSqlError::ConnectionError || !db.isOpen() ||
            (!prova.exec(QStringLiteral("SELECT 1")) &&
             prova.lastError().nativeErrorCode().isEmpty()))
            motivo = ErroreArchivio::Motivo::Connessione;
    } else if (codice.startsWith(QLatin1String("08")) || codice == QLatin1String("57P01") ||
               codice == QLatin1String("57P02") || codice == QLatin1String("57P03")) {
        motivo = ErroreArchivio::Motivo::Connessione;
    } else if (codice == QLatin1String("55P03")) {
        // lock_timeout: another workstation held the entry or the dictionary for the whole wait.
        motivo = ErroreArchivio::Motivo::Bloccato;
    } else if (codice.startsWith(QLatin1String("28"))) {
        motivo = ErroreArchivio::Motivo::Autenticazione;
    } else if (codice == QLatin1String("42501")) {
        motivo = ErroreArchivio::Motivo::SolaLettura;
    }
    // Closes the connection and marks every shared entry with this Qt name lost, so the next
    // Condivisa opens it anew. A connection of Propria is only closed.
    if (motivo == ErroreArchivio::Motivo::Connessione) {
        {
            QSqlDatabase db = QSqlDatabase::database(nomeQt, false);
            if (db.isValid())
                db.close();
        }
        for (TCondivisa &condivisa : condivise) {
            if (condivisa.nomeQt == nomeQt)
                condivisa.persa = true;
        }
    }
    return ErroreArchivio(motivo, Parole(errore));
}

void Comando(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw Errore(query.lastError(), db.connectionName());
}

QSqlQuery Esegui(const QSqlDatabase &db, const QString &sql, std::initializer_list<QVariant> valori)
{
    QSqlQuery query(db);
    // Forward only: results are read once and in order, so Qt need not keep the rows already read.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw Errore(query.lastError(), db.connectionName());
    // Values bind to the ? placeholders in the order given.
    for (const QVariant &valore : valori)
        query.addBindValue(valore);
    if (!query.exec())
        throw Errore(query.lastError(), db.connectionName());
    return query;
}

} // namespace Collegamento
