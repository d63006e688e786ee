/*
 * Listens on a database connection of its own for server notifications on one channel, and turns
 * those that name the watched dictionary into SchedaSalvata signals. Ascolta first drops any
 * earlier listening, opens the connection under a fresh Qt name, looks up the dictionary's id and
 * subscribes. From then on, the driver's notification signal is filtered by channel, by the shape
 * of the payload and by id. Smetti undoes all three steps, and it returns at once when nomeQt is
 * empty, which marks that nothing is open.
 */
#include "core/data/AvvisiServer.h"

#include "core/data/Dizionario.h"

#include "core/data/Collegamento.h"
#include "core/data/Connessioni.h"

#include <QSqlDriver>

#include <atomic>

namespace {
const QString canale = QStringLiteral("glossora");
// Counts listeners across the process, so that every Ascolta gets a distinct Qt connection name,
// even for the same server connection. It is atomic, so concurrent increments never repeat a
// number.
std::atomic<quint64> ascolti{0};
} // namespace

struct TAvvisiServer::TStato
{
    // The Qt name of the connection that listens: one of its own, since a LISTEN hears only
    // while its connection stays open and idle.
    QString nomeQt;
    // The dictionary's id on the server, and -1 while not listening. Notices carrying any other id
    // are dropped.
    qint64 id = -1;
    QMetaObject::Connection avvisi;
};

TAvvisiServer::TAvvisiServer(QObject *genitore)
    : QObject(genitore), stato(std::make_unique<TStato>())
{
}

TAvvisiServer::~TAvvisiServer()
{
    Smetti();
}

bool TAvvisiServer::Ascolta(const TDizionario &sulServer)
{
    // Any earlier subscription and connection are released first, so one object listens to at most
    // one dictionary.
    Smetti();
    if (sulServer.Genere() != TDizionario::Tipo::Server)
        return false;
    const QString &connessione = sulServer.Connessione();
    const QString &dizionario = sulServer.NomeSulServer();
    stato->nomeQt =
        QStringLiteral("glossora-avvisi:") + connessione + u'#' + QString::number(++ascolti);
    try {
        QSqlDatabase db = Collegamento::Propria(connessione, stato->nomeQt);
        QSqlQuery query = Collegamento::Esegui(
            db, QStringLiteral("SELECT id FROM glossora.dizionari WHERE nome = ?"), {dizionario});
        // Both a matching row and a granted subscription are needed. With either missing, control
        // falls through to the cleanup below.
        if (query.next() && db.driver()->subscribeToNotification(canale)) {
            stato->id = query.value(0).toLongLong();
            stato->avvisi = connect(db.driver(), &QSqlDriver::notification, this,
                                    [this](const QString &nome, QSqlDriver::NotificationSource,
                                           const QVariant &contenuto) {
                                        // "dictionary position version", as every save sends it.
                                        const QStringList parti = contenuto.toString().split(u' ');
                                        // Example: the payload "12 40 7" gives id 12, position 40
                                        // and version 7. A payload of two or four parts, or one
                                        // with any part that is not a whole number, is ignored.
                                        if (nome != canale || parti.size() != 3)
                                            return;
                                        bool validi[3] = {};
                                        const qint64 id = parti[0].toLongLong(&validi[0]);
                                        const qint64 posizione = parti[1].toLongLong(&validi[1]);
                                        const qint64 versione = parti[2].toLongLong(&validi[2]);
                                        if (validi[0] && validi[1] && validi[2] && id == stato->id)
                                            emit SchedaSalvata(posizione, versione);
                                    });
            return true;
        }
    } catch (const ErroreArchivio &) {
        // Nobody to listen to: the editor works on without the notices.
    }
    // Releases the partly opened connection, so a failed Ascolta leaves the state as Smetti would.
    Smetti();
    return false;
}

void TAvvisiServer::Smetti()
{
    if (stato->nomeQt.isEmpty())
        return;
    disconnect(stato->avvisi);
    {
        // The braces end db before Rilascia, so no handle to the connection is alive when it is
        // removed.
        QSqlDatabase db = QSqlDatabase::database(stato->nomeQt, false);
        if (db.isOpen())
            db.driver()->unsubscribeFromNotification(canale);
    }
    Collegamento::Rilascia(stato->nomeQt);
    stato->nomeQt.clear();
    stato->id = -1;
}
