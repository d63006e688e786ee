#include "core/data/ArchivioServer.h"

#include "core/common/Formati.h"
#include "core/data/Collegamento.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSqlDriver>

#include <atomic>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using Motivo = ErroreArchivio::Motivo;

// Rows a pass reads at a time: about 3 MB, and one answer to wait for per batch.
constexpr int schedePerLettura = 500;
// Entries an append sends in one statement.
constexpr int schedePerInserimento = 64;
// How long a writer waits for another workstation's lock, as for a file.
constexpr int attesaBloccoMs = 15000;

const QString sqlSalva = QStringLiteral(
    "WITH salvata AS (UPDATE glossora.schede SET versione = versione + 1, testa = ?, "
    "spiegazione = ?, coda = ?, "
    "parola = ?, settore = ?, creatore = ?, anno = ?, definizione = ?, note = ?, "
    "da_completare = ? WHERE dizionario = ? AND posizione = ?%1 "
    "RETURNING dizionario, posizione, versione) "
    "SELECT versione, pg_notify('glossora', dizionario || ' ' || posizione || ' ' || versione) "
    "FROM salvata");

// The state behind TArchivioServer::TStato, outside the class so the helpers below reach it.
struct TStatoServer
{
    QString connessione;
    QString dizionario;
    qint64 id = -1;
    TDeposito::Uso uso = TDeposito::Uso::Lettura;
    qint64 indice = 0;
    qint64 versione = 0;
    // The Qt name of a connection of the store's own, taken when the shared one was inside
    // another store's transaction.
    QString propria;
    bool inTransazione = false;
    // The transaction is Blocca's (or Crea's): only Sblocca or Annulla end it.
    bool bloccata = false;
    // A statement failed inside it: the server will keep none of it.
    bool fallita = false;
    // The shared connection's number when the transaction began.
    quint64 generazione = 0;
    // Failed queries, freed once the transaction is over.
    std::vector<QSqlQuery> scartate;
    // Entries the open transaction appended.
    qint64 accodate = 0;
    // Extras prepared for the next write of their entry, with the record they were prepared
    // for, by 0-based index.
    struct TPreparato
    {
        QByteArray record;
        TCorredo corredo;
    };
    QHash<qint64, TPreparato> preparati;
    // AccodaConCorredo's extras, for the one entry it appends.
    const TCorredo *daAccodare = nullptr;
};

std::atomic<quint64> proprie{0};

QSqlDatabase Db(TStatoServer &s, const void *io)
{
    if (s.id < 0)
        throw ErroreArchivio(Motivo::Accesso);
    if (!s.propria.isEmpty()) {
        QSqlDatabase db = QSqlDatabase::database(s.propria, false);
        if (!db.isOpen())
            throw ErroreArchivio(Motivo::Connessione);
        return db;
    }
    if (s.inTransazione) {
        // A transaction on a connection since closed went with it.
        if (Collegamento::Generazione(s.connessione) != s.generazione)
            throw ErroreArchivio(Motivo::Connessione);
        return Collegamento::Condivisa(s.connessione);
    }
    const void *altro = Collegamento::Transazione(s.connessione);
    if (altro && altro != io) {
        s.propria = QStringLiteral("glossora:") + s.connessione + u'#' + QString::number(++proprie);
        try {
            return Collegamento::Propria(s.connessione, s.propria);
        } catch (const ErroreArchivio &) {
            s.propria.clear();
            throw;
        }
    }
    return Collegamento::Condivisa(s.connessione);
}

// Throws the query's failure. Inside a transaction the failure has ended it on the server, and
// the query is kept until the transaction is over: its prepared statement cannot be freed
// before.
[[noreturn]] void Fallita(TStatoServer &s, const QSqlQuery &query, const QString &nomeQt)
{
    const QSqlError errore = query.lastError();
    if (s.inTransazione) {
        s.fallita = true;
        s.scartate.push_back(query);
    }
    throw Collegamento::Errore(errore, nomeQt);
}

// The statement with its values, on the store's connection.
QSqlQuery Esegui(TStatoServer &s, const void *io, const QString &sql,
                 const QVariantList &valori = {})
{
    const QSqlDatabase db = Db(s, io);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (query.prepare(sql)) {
        for (const QVariant &valore : valori)
            query.addBindValue(valore);
        if (query.exec())
            return query;
    }
    Fallita(s, query, db.connectionName());
}

// A fixed statement that takes no values (SAVEPOINT, SET).
void Comando(TStatoServer &s, const void *io, const QString &sql)
{
    const QSqlDatabase db = Db(s, io);
    QSqlQuery query(db);
    if (!query.exec(sql))
        Fallita(s, query, db.connectionName());
}

// The statement, with its error handed back rather than thrown: for the SQLSTATEs a caller
// answers itself.
std::optional<QSqlError> Prova(TStatoServer &s, const void *io, QSqlQuery &query,
                               const QString &sql, std::initializer_list<QVariant> valori)
{
    query = QSqlQuery(Db(s, io));
    query.setForwardOnly(true);
    if (query.prepare(sql)) {
        for (const QVariant &valore : valori)
            query.addBindValue(valore);
        if (query.exec())
            return std::nullopt;
    }
    if (s.inTransazione)
        s.scartate.push_back(query);
    return query.lastError();
}

void Finisci(TStatoServer &s, const void *io)
{
    if (s.propria.isEmpty() && Collegamento::Transazione(s.connessione) == io)
        Collegamento::ImpostaTransazione(s.connessione, nullptr);
    s.inTransazione = false;
    s.bloccata = false;
    s.fallita = false;
    s.scartate.clear();
    s.accodate = 0;
}

void Ripiega(TStatoServer &s, const void *io) noexcept;

void Inizia(TStatoServer &s, const void *io)
{
    QSqlDatabase db = Db(s, io);
    if (!db.transaction())
        throw Collegamento::Errore(db.lastError(), db.connectionName());
    s.inTransazione = true;
    s.fallita = false;
    if (s.propria.isEmpty()) {
        s.generazione = Collegamento::Generazione(s.connessione);
        Collegamento::ImpostaTransazione(s.connessione, io);
    }
    // A save waits for another workstation's hold on the entry as long as for a file's lock,
    // then gives Motivo::Bloccato.
    try {
        Comando(s, io,
                QStringLiteral("SET LOCAL lock_timeout = ") + QString::number(attesaBloccoMs));
    } catch (...) {
        Ripiega(s, io);
        throw;
    }
}

// Drops the transaction; never throws: a lost connection has dropped it already.
void Ripiega(TStatoServer &s, const void *io) noexcept
{
    if (!s.inTransazione)
        return;
    try {
        QSqlDatabase db = Db(s, io);
        db.rollback();
    } catch (...) {
    }
    Finisci(s, io);
}

void Conferma(TStatoServer &s, const void *io)
{
    if (s.fallita) {
        Ripiega(s, io);
        throw ErroreArchivio(Motivo::Accesso);
    }
    std::optional<ErroreArchivio> errore;
    {
        QSqlDatabase db = Db(s, io);
        // commit() is false also when the server answered a failed transaction's COMMIT with
        // ROLLBACK.
        if (!db.commit())
            errore = Collegamento::Errore(db.lastError(), db.connectionName());
    }
    const qint64 accodate = s.accodate;
    Finisci(s, io);
    if (errore)
        throw *errore;
    // Until the server next looks at the table, its planner knows nothing of a large upload
    // and walks every entry in a search instead of using the text indexes.
    // The entries are saved by now: nothing here may say otherwise.
    if (accodate >= 1000) {
        try {
            QSqlQuery query(Db(s, io));
            query.exec(QStringLiteral("SELECT glossora.aggiorna_statistiche()"));
        } catch (const ErroreArchivio &) {
        }
    }
}

// A write in a transaction of its own, or in Blocca's.
template <class F> void Scrittura(TStatoServer &s, const void *io, F scrivi)
{
    if (s.uso != TDeposito::Uso::Scrittura)
        throw ErroreArchivio(Motivo::Accesso);
    if (s.bloccata) {
        scrivi();
        return;
    }
    Inizia(s, io);
    try {
        scrivi();
        Conferma(s, io);
    } catch (...) {
        Ripiega(s, io);
        throw;
    }
}

qint64 Numero(TStatoServer &s, const void *io)
{
    QSqlQuery query =
        Esegui(s, io, QStringLiteral("SELECT schede FROM glossora.dizionari WHERE id = ?"), {s.id});
    if (!query.next())
        throw ErroreArchivio(Motivo::Assente);
    return query.value(0).toLongLong();
}

// A count the entries do not bear out (an entry deleted by hand, a count raised by hand before
// the server checked it): nothing is read past it, and the user is told which entry is missing.
ErroreArchivio SchedaMancante(qint64 totale, qint64 posizione)
{
    return ErroreArchivio(Motivo::Accesso,
                          QStringLiteral("il dizionario conta %1 schede, ma la scheda %2 non "
                                         "c'\u00E8")
                              .arg(Formati::Numero(totale), Formati::Numero(posizione)));
}

// Takes the dictionary's row lock inside the transaction: other workstations' appends wait
// for it. Short tries, so whoever waits is told and may give up, as with a file's lock.
void PrendiRiga(TStatoServer &s, const void *io, const TAvanzamento &attesa)
{
    QElapsedTimer tempo;
    tempo.start();
    for (;;) {
        Comando(s, io, QStringLiteral("SAVEPOINT attesa"));
        Comando(s, io, QStringLiteral("SET LOCAL lock_timeout = 100"));
        QSqlQuery query;
        const std::optional<QSqlError> errore =
            Prova(s, io, query,
                  QStringLiteral("SELECT schede FROM glossora.dizionari WHERE id = ? FOR UPDATE"),
                  {s.id});
        if (!errore) {
            if (!query.next())
                throw ErroreArchivio(Motivo::Assente);
            query = QSqlQuery();
            Comando(s, io, QStringLiteral("RELEASE SAVEPOINT attesa"));
            Comando(s, io,
                    QStringLiteral("SET LOCAL lock_timeout = ") + QString::number(attesaBloccoMs));
            if (attesa)
                attesa(attesaBloccoMs, attesaBloccoMs);
            return;
        }
        // 55P03: another holds the lock still.
        if (errore->nativeErrorCode() != QLatin1String("55P03")) {
            s.fallita = true;
            throw Collegamento::Errore(*errore, Db(s, io).connectionName());
        }
        query = QSqlQuery();
        Comando(s, io, QStringLiteral("ROLLBACK TO SAVEPOINT attesa"));
        s.scartate.clear();
        if (tempo.elapsed() >= attesaBloccoMs) {
            if (attesa)
                attesa(attesaBloccoMs, attesaBloccoMs);
            throw ErroreArchivio(Motivo::Bloccato);
        }
        if (attesa && !attesa(tempo.elapsed(), attesaBloccoMs))
            throw ErroreArchivio(Motivo::Annullato);
    }
}

// The record goes in three parts: what a search needs travels without the explanation.
constexpr qsizetype inizioSpiegazione = offsetof(TScheda, Spiegazione);
constexpr qsizetype inizioCoda = offsetof(TScheda, Definizione);
// The record whole, from its three columns.
const QString sqlRecord = QStringLiteral("testa || spiegazione || coda");

QByteArray Parte(const TScheda &scheda, qsizetype inizio, qsizetype fine)
{
    return QByteArray(reinterpret_cast<const char *>(&scheda) + inizio, fine - inizio);
}

// A whole record as the server sent it; one of another length is no entry.
void RecordDa(const QVariant &valore, TScheda &scheda)
{
    const QByteArray record = valore.toByteArray();
    if (record.size() != DimensioneScheda)
        throw ErroreArchivio(ErroreArchivio::Motivo::Accesso);
    std::memcpy(&scheda, record.constData(), DimensioneScheda);
}

// The record and the decoded texts a search narrows on, in the columns' order.
void AggiungiValori(QSqlQuery &query, const TScheda &scheda)
{
    query.addBindValue(Parte(scheda, 0, inizioSpiegazione));
    query.addBindValue(Parte(scheda, inizioSpiegazione, inizioCoda));
    query.addBindValue(Parte(scheda, inizioCoda, DimensioneScheda));
    query.addBindValue(LeggiCampo(scheda.Parola));
    query.addBindValue(LeggiCampo(scheda.Settore));
    query.addBindValue(LeggiCampo(scheda.Creatore));
    query.addBindValue(LeggiCampo(scheda.Anno));
    query.addBindValue(LeggiCampo(scheda.Definizione));
    query.addBindValue(LeggiCampo(scheda.Note));
    query.addBindValue(LeggiCompletato(scheda) == StatoCompletato::NonCompletato);
}

QByteArray Byte(const TScheda &scheda)
{
    return Parte(scheda, 0, DimensioneScheda);
}

// Extras the server cannot keep, refused before anything is written, as a file refuses them.
void ControllaCorredo(const TStatoServer &s, const TCorredo &corredo)
{
    if (s.uso != TDeposito::Uso::Scrittura)
        throw ErroreArchivio(Motivo::Accesso);
    for (const TEquivalente &e : corredo.equivalenti) {
        if (Corredo::CodiceLingua(e.lingua).isEmpty() || e.termine.trimmed().isEmpty())
            throw ErroreArchivio(Motivo::Accesso);
        // A text of the server holds no NUL.
        for (const QString *testo : {&e.lingua, &e.termine, &e.categoria, &e.genere, &e.nota})
            if (testo->contains(QChar(u'\0')))
                throw ErroreArchivio(Motivo::Accesso);
    }
}

// The extras prepared for the entry at indice, now written as scheda: none when they were
// prepared for another record.
std::optional<TCorredo> Preparato(TStatoServer &s, qint64 indice, const TScheda &scheda)
{
    if (s.daAccodare)
        return *s.daAccodare;
    const auto trovato = s.preparati.find(indice);
    if (trovato == s.preparati.end())
        return std::nullopt;
    std::optional<TCorredo> corredo;
    if (trovato->record == Byte(scheda))
        corredo = std::move(trovato->corredo);
    s.preparati.erase(trovato);
    return corredo;
}

// Adds an entry's extras to those one statement writes (sqlCorredi).
void AggiungiCorredo(QJsonArray &voci, qint64 posizione, const TScheda &scheda,
                     const TCorredo &corredo)
{
    QJsonArray equivalenti;
    int ordine = 0;
    for (const TEquivalente &e : corredo.equivalenti)
        equivalenti.append(QJsonObject{{QStringLiteral("ordine"), ordine++},
                                       {QStringLiteral("lingua"), e.lingua},
                                       {QStringLiteral("termine"), e.termine},
                                       {QStringLiteral("stato"), int(e.stato)},
                                       {QStringLiteral("categoria"), e.categoria},
                                       {QStringLiteral("genere"), e.genere},
                                       {QStringLiteral("nota"), e.nota},
                                       {QStringLiteral("chiave"), Corredo::Chiave(e.termine)}});
    voci.append(QJsonObject{{QStringLiteral("posizione"), posizione},
                            {QStringLiteral("parola"), Corredo::ParolaDi(scheda)},
                            {QStringLiteral("equivalenti"), equivalenti}});
}

// Entries' extras, all in one value: an upload's batch costs one statement.
const QString sqlCorredi = QStringLiteral(
    "WITH dati AS (SELECT * FROM jsonb_to_recordset(CAST(? AS jsonb)) AS d(posizione bigint, "
    "parola text, equivalenti jsonb)), "
    "voci AS (INSERT INTO glossora.corredi (dizionario, posizione, parola) "
    "SELECT ?, posizione, parola FROM dati) "
    "INSERT INTO glossora.equivalenti (dizionario, posizione, ordine, lingua, termine, stato, "
    "categoria, genere, nota, chiave) "
    "SELECT ?, d.posizione, e.ordine, e.lingua, e.termine, e.stato, e.categoria, e.genere, "
    "e.nota, e.chiave FROM dati d CROSS JOIN LATERAL jsonb_to_recordset(d.equivalenti) AS "
    "e(ordine integer, lingua text, termine text, stato smallint, categoria text, genere text, "
    "nota text, chiave text)");

void ScriviCorredi(TStatoServer &s, const void *io, QJsonArray &voci)
{
    if (voci.isEmpty())
        return;
    Esegui(s, io, sqlCorredi,
           {QString::fromUtf8(QJsonDocument(voci).toJson(QJsonDocument::Compact)), s.id, s.id});
    voci = QJsonArray();
}

// An equivalent from the columns lingua, termine, stato, categoria, genere, nota from primo on.
TEquivalente Equivalente(const QSqlQuery &query, int primo)
{
    TEquivalente e;
    e.lingua = query.value(primo).toString();
    e.termine = query.value(primo + 1).toString();
    const int stato = query.value(primo + 2).toInt();
    e.stato = stato >= 0 && stato <= int(StatoTermine::Proibito) ? StatoTermine(stato)
                                                                 : StatoTermine::NonIndicato;
    e.categoria = query.value(primo + 3).toString();
    e.genere = query.value(primo + 4).toString();
    e.nota = query.value(primo + 5).toString();
    return e;
}

// The least text above every text that begins with prefisso in code point order, the order of
// the "C" collation over UTF-8; empty when there is none.
QString Successivo(const QString &prefisso)
{
    const QList<uint> ucs4 = prefisso.toUcs4();
    std::u32string punti(ucs4.cbegin(), ucs4.cend());
    while (!punti.empty()) {
        char32_t &ultimo = punti.back();
        if (ultimo < 0x10FFFF) {
            ++ultimo;
            if (ultimo >= 0xD800 && ultimo <= 0xDFFF)
                ultimo = 0xE000;
            return QString::fromUcs4(punti.data(), qsizetype(punti.size()));
        }
        punti.pop_back();
    }
    return {};
}

QString SqlInserimento(int righe)
{
    QStringList valori;
    for (int i = 0; i < righe; ++i)
        valori << QStringLiteral("(?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    return QStringLiteral("WITH nuove AS (INSERT INTO glossora.schede (dizionario, posizione, "
                          "versione, testa, spiegazione, coda, parola, settore, creatore, anno, "
                          "definizione, "
                          "note, da_completare) VALUES ") +
           valori.join(QStringLiteral(", ")) +
           QStringLiteral(" RETURNING dizionario, posizione, versione) SELECT count(*) FROM "
                          "(SELECT pg_notify('glossora', dizionario || ' ' || posizione || ' ' "
                          "|| versione) FROM nuove) AS avvisi");
}

// The column a restriction's field narrows on; none for the explanation and the mark.
const char *Colonna(CampoScheda campo)
{
    switch (campo) {
    case CampoScheda::Parola:
        return "parola";
    case CampoScheda::Settore:
        return "settore";
    case CampoScheda::Creatore:
        return "creatore";
    case CampoScheda::Anno:
        return "anno";
    case CampoScheda::Definizione:
        return "definizione";
    case CampoScheda::Note:
        return "note";
    case CampoScheda::Spiegazione:
    case CampoScheda::Completato:
        break;
    }
    return nullptr;
}

// The text as an ILIKE pattern that finds it anywhere: its own % _ and \ stand for themselves.
QString Modello(const QString &testo)
{
    QString modello = QStringLiteral("%");
    for (const QChar c : testo) {
        if (c == u'\\' || c == u'%' || c == u'_')
            modello += u'\\';
        modello += c;
    }
    return modello + u'%';
}

struct TLetta
{
    qint64 posizione;
    qint64 versione;
    TScheda scheda;
};

} // namespace

struct TArchivioServer::TStato : TStatoServer
{
};

class TArchivioServer::TCorrediServer : public TCorredi
{
public:
    explicit TCorrediServer(TArchivioServer &server) : s(*server.stato), io(&server) {}

    bool Presenti() override
    {
        QSqlQuery query = Esegui(
            s, io,
            QStringLiteral("SELECT EXISTS (SELECT FROM glossora.corredi WHERE dizionario = ?)"),
            {s.id});
        return query.next() && query.value(0).toBool();
    }

    TCorredo Leggi(qint64 indice, const TScheda &) override
    {
        QSqlQuery query = Esegui(
            s, io,
            QStringLiteral("SELECT c.parola, e.lingua, e.termine, e.stato, e.categoria, e.genere, "
                           "e.nota FROM glossora.corredi c LEFT JOIN glossora.equivalenti e ON "
                           "e.dizionario = c.dizionario AND e.posizione = c.posizione WHERE "
                           "c.dizionario = ? AND c.posizione = ? ORDER BY e.ordine"),
            {s.id, indice + 1});
        TCorredo corredo;
        while (query.next()) {
            corredo.parola = query.value(0).toString();
            if (!query.isNull(1))
                corredo.equivalenti.append(Equivalente(query, 1));
        }
        return corredo;
    }

    void Prepara(qint64 indice, const TScheda &scheda, const TCorredo &corredo) override
    {
        if (s.id < 0 || indice < 0)
            throw ErroreArchivio(Motivo::Accesso);
        ControllaCorredo(s, corredo);
        s.preparati.insert(indice, {Byte(scheda), corredo});
    }

    TInsiemeCorredi Tutti() override
    {
        TInsiemeCorredi insieme;
        {
            QSqlQuery voci = Esegui(s, io,
                                    QStringLiteral("SELECT posizione, parola FROM "
                                                   "glossora.corredi WHERE dizionario = ?"),
                                    {s.id});
            while (voci.next())
                insieme.righe[voci.value(0).toLongLong() - 1].corredo.parola =
                    voci.value(1).toString();
        }
        QSqlQuery equivalenti =
            Esegui(s, io,
                   QStringLiteral("SELECT posizione, lingua, termine, stato, categoria, genere, "
                                  "nota FROM glossora.equivalenti WHERE dizionario = ? ORDER BY "
                                  "posizione, ordine"),
                   {s.id});
        while (equivalenti.next())
            insieme.righe[equivalenti.value(0).toLongLong() - 1].corredo.equivalenti.append(
                Equivalente(equivalenti, 1));
        return insieme;
    }

    std::vector<TTrovatoCorredo> Cerca(const QString &testo, const QString &lingua) override
    {
        std::vector<TTrovatoCorredo> trovati;
        const QString chiave = Corredo::Chiave(testo);
        if (chiave.isEmpty())
            return trovati;
        // A range on the index: every key that begins with the text sorts between the two.
        QString sql = QStringLiteral(
            "SELECT DISTINCT e.posizione, c.parola FROM glossora.equivalenti e JOIN "
            "glossora.corredi c ON c.dizionario = e.dizionario AND c.posizione = e.posizione "
            "WHERE e.dizionario = ? AND e.chiave >= ?");
        QVariantList valori{s.id, chiave};
        const QString oltre = Successivo(chiave);
        if (!oltre.isEmpty()) {
            sql += QStringLiteral(" AND e.chiave < ?");
            valori << oltre;
        }
        // A language takes its regions with it: "pt" finds "pt-BR".
        if (!lingua.isEmpty()) {
            sql += QStringLiteral(
                " AND (e.lingua = ? OR starts_with(lower(e.lingua), lower(?) || '-'))");
            valori << lingua << lingua;
        }
        QSqlQuery query = Esegui(s, io, sql + QStringLiteral(" ORDER BY e.posizione"), valori);
        while (query.next())
            trovati.push_back({query.value(0).toLongLong() - 1, query.value(1).toString()});
        return trovati;
    }

    QStringList Lingue() override
    {
        QStringList lingue;
        QSqlQuery query = Esegui(s, io,
                                 QStringLiteral("SELECT DISTINCT lingua FROM "
                                                "glossora.equivalenti WHERE dizionario = ? "
                                                "ORDER BY lingua"),
                                 {s.id});
        while (query.next())
            lingue << query.value(0).toString();
        return lingue;
    }

private:
    TStatoServer &s;
    const void *io;
};

TArchivioServer::TArchivioServer()
    : stato(std::make_unique<TStato>()), corredi(std::make_unique<TCorrediServer>(*this))
{
}

TArchivioServer::~TArchivioServer()
{
    try {
        Chiudi();
    } catch (...) {
        // Nothing is left open that a failure here could keep.
    }
}

void TArchivioServer::Apri(const QString &connessione, const QString &dizionario, Uso uso)
{
    Chiudi();
    TStato &s = *stato;
    s.connessione = connessione;
    s.dizionario = dizionario;
    // A server never makes a dictionary by opening it.
    s.uso = uso == Uso::Modifica ? Uso::Scrittura : uso;
    s.indice = 0;
    s.versione = 0;
    s.id = 0;
    try {
        Collegamento::ConRiprova(connessione, [&] {
            QSqlQuery query =
                Esegui(s, this, QStringLiteral("SELECT id FROM glossora.dizionari WHERE nome = ?"),
                       {dizionario});
            if (!query.next())
                throw ErroreArchivio(Motivo::Assente);
            s.id = query.value(0).toLongLong();
        });
    } catch (...) {
        Chiudi();
        throw;
    }
}

class TModificaServer : public TModifica
{
public:
    explicit TModificaServer(TArchivioServer &server) : server(server) {}
    ~TModificaServer() override
    {
        if (aperta)
            Annulla();
    }
    void Conferma() override
    {
        aperta = false;
        server.Sblocca();
    }
    bool Annulla() override
    {
        if (!aperta)
            return false;
        aperta = false;
        try {
            server.Annulla();
        } catch (const ErroreArchivio &) {
            // A dropped connection has dropped the transaction with it.
        }
        return true;
    }

private:
    TArchivioServer &server;
    bool aperta = true;
};

std::unique_ptr<TModifica> TArchivioServer::Modifica(const TAvanzamento &attesa)
{
    Blocca(attesa);
    return std::make_unique<TModificaServer>(*this);
}

std::unique_ptr<TModifica> TArchivioServer::Crea(const QString &connessione,
                                                 const QString &dizionario)
{
    Chiudi();
    TStato &s = *stato;
    s.connessione = connessione;
    s.dizionario = dizionario;
    s.uso = Uso::Scrittura;
    s.indice = 0;
    s.versione = 0;
    s.id = 0;
    try {
        Inizia(s, this);
        s.bloccata = true;
        QSqlQuery query;
        const std::optional<QSqlError> errore =
            Prova(s, this, query,
                  QStringLiteral("INSERT INTO glossora.dizionari (nome) VALUES (?) RETURNING id"),
                  {dizionario});
        if (errore) {
            s.fallita = true;
            // 23505: the name is taken.
            if (errore->nativeErrorCode() == QLatin1String("23505"))
                throw ErroreArchivio(Motivo::Conflitto);
            throw Collegamento::Errore(*errore, Db(s, this).connectionName());
        }
        if (!query.next())
            throw ErroreArchivio(Motivo::Accesso);
        s.id = query.value(0).toLongLong();
    } catch (...) {
        Chiudi();
        throw;
    }
    return std::make_unique<TModificaServer>(*this);
}

qint64 TArchivioServer::NumeroSchede()
{
    return Numero(*stato, this);
}

void TArchivioServer::Posiziona(qint64 indice)
{
    if (stato->id < 0 || indice < 0)
        throw ErroreArchivio(Motivo::Accesso);
    stato->indice = indice;
}

qint64 TArchivioServer::Posizione() const
{
    return stato->indice;
}

void TArchivioServer::Leggi(TScheda &scheda)
{
    TStato &s = *stato;
    QSqlQuery query =
        Esegui(s, this,
               QStringLiteral("SELECT ") + sqlRecord +
                   QStringLiteral(", versione FROM glossora.schede WHERE dizionario = ? AND "
                                  "posizione = ?"),
               {s.id, s.indice + 1});
    if (!query.next()) {
        query = QSqlQuery();
        // A dictionary deleted meanwhile says so; otherwise the index is past the end, or the
        // entry is missing.
        const qint64 totale = Numero(s, this);
        if (s.indice < totale)
            throw SchedaMancante(totale, s.indice + 1);
        throw ErroreArchivio(Motivo::Accesso);
    }
    RecordDa(query.value(0), scheda);
    s.versione = query.value(1).toLongLong();
    ++s.indice;
}

namespace {

// Writes over the entry at the index, only if it has the version when one is given.
void Salva(TStatoServer &s, const void *io, const TScheda &scheda, std::optional<qint64> versione)
{
    // Extras prepared for another entry, or not written with this one, wait no longer.
    const auto fine = qScopeGuard([&] { s.preparati.clear(); });
    const std::optional<TCorredo> corredo = Preparato(s, s.indice, scheda);
    qint64 nuova = 0;
    Scrittura(s, io, [&] {
        QSqlQuery query(Db(s, io));
        query.setForwardOnly(true);
        if (!query.prepare(
                sqlSalva.arg(versione ? QStringLiteral(" AND versione = ?") : QString())))
            Fallita(s, query, Db(s, io).connectionName());
        AggiungiValori(query, scheda);
        query.addBindValue(s.id);
        query.addBindValue(s.indice + 1);
        if (versione)
            query.addBindValue(*versione);
        if (!query.exec())
            Fallita(s, query, Db(s, io).connectionName());
        if (!query.next()) {
            query = QSqlQuery();
            // A dictionary deleted meanwhile says so before anything else.
            if (s.indice >= Numero(s, io) || !versione)
                throw ErroreArchivio(Motivo::Accesso);
            throw ErroreArchivio(Motivo::Conflitto);
        }
        nuova = query.value(0).toLongLong();
        query = QSqlQuery();
        if (corredo) {
            Esegui(s, io,
                   QStringLiteral(
                       "DELETE FROM glossora.corredi WHERE dizionario = ? AND posizione = ?"),
                   {s.id, s.indice + 1});
            QJsonArray voci;
            if (!corredo->Vuoto())
                AggiungiCorredo(voci, s.indice + 1, scheda, *corredo);
            ScriviCorredi(s, io, voci);
        }
    });
    s.versione = nuova;
    ++s.indice;
}

} // namespace

void TArchivioServer::Scrivi(const TScheda &scheda)
{
    Salva(*stato, this, scheda, std::nullopt);
}

void TArchivioServer::ScriviSeVersione(const TScheda &scheda, qint64 versione)
{
    Salva(*stato, this, scheda, versione);
}

bool TArchivioServer::FineArchivio()
{
    return stato->indice >= NumeroSchede();
}

void TArchivioServer::Chiudi()
{
    TStato &s = *stato;
    // A transaction still open here was never meant to be kept.
    Ripiega(s, this);
    s.preparati.clear();
    if (!s.propria.isEmpty()) {
        Collegamento::Rilascia(s.propria);
        s.propria.clear();
    }
    s.id = -1;
}

void TArchivioServer::Sincronizza()
{
    // Every write outside Blocca is committed before it returns.
    if (stato->id < 0)
        throw ErroreArchivio(Motivo::Accesso);
    stato->preparati.clear();
}

void TArchivioServer::Scorri(const std::function<void(const TScheda &, qint64)> &funzione,
                             const TAvanzamento &avanzamento)
{
    ScorriRistretto({}, funzione, avanzamento);
}

void TArchivioServer::ScorriRistretto(const TRestrizione &restrizione,
                                      const std::function<void(const TScheda &, qint64)> &funzione,
                                      const TAvanzamento &avanzamento)
{
    TStato &s = *stato;
    QString filtri;
    QVariantList valori;
    for (const auto &[campo, testo] : restrizione.contiene) {
        const char *colonna = Colonna(campo);
        // No column, or a text no field holds (NUL): the caller's own check decides.
        if (!colonna || testo.contains(QChar(u'\0')))
            continue;
        filtri += QStringLiteral(" AND ") + QLatin1String(colonna) +
                  QStringLiteral(" ILIKE ? ESCAPE E'\\\\'");
        valori << Modello(testo);
    }
    if (restrizione.soloDaCompletare)
        filtri += QStringLiteral(" AND da_completare");
    // Without the explanation an entry travels in 733 bytes instead of 5,734.
    const QString colonne = restrizione.senzaSpiegazione
                                ? QStringLiteral("posizione, versione, testa, coda")
                                : QStringLiteral("posizione, versione, ") + sqlRecord;
    const auto leggiRighe = [&](QSqlQuery &query, std::vector<TLetta> &lette) {
        while (query.next()) {
            lette.push_back({query.value(0).toLongLong(), query.value(1).toLongLong(), {}});
            TScheda &scheda = lette.back().scheda;
            if (restrizione.senzaSpiegazione) {
                const QByteArray testa = query.value(2).toByteArray();
                const QByteArray coda = query.value(3).toByteArray();
                if (testa.size() != inizioSpiegazione ||
                    coda.size() != DimensioneScheda - inizioCoda)
                    throw ErroreArchivio(Motivo::Accesso);
                std::memset(&scheda, 0, sizeof scheda);
                std::memcpy(&scheda, testa.constData(), std::size_t(testa.size()));
                std::memcpy(reinterpret_cast<char *>(&scheda) + inizioCoda, coda.constData(),
                            std::size_t(coda.size()));
            } else {
                RecordDa(query.value(2), scheda);
            }
        }
    };
    // Each batch is read whole before anyone is handed an entry, so the function may use the
    // connection itself.
    const auto consegna = [&](const std::vector<TLetta> &lette) {
        for (const TLetta &letta : lette) {
            s.indice = letta.posizione;
            s.versione = letta.versione;
            funzione(letta.scheda, letta.posizione);
        }
    };

    const qint64 totale = NumeroSchede();
    std::vector<TLetta> lette;
    lette.reserve(schedePerLettura);
    if (filtri.isEmpty()) {
        // Every entry: batches in position order along the primary key.
        const QString sql = QStringLiteral("SELECT ") + colonne +
                            QStringLiteral(" FROM glossora.schede WHERE dizionario = ? AND "
                                           "posizione > ? AND posizione <= ? ORDER BY posizione "
                                           "LIMIT ") +
                            QString::number(schedePerLettura);
        while (s.indice < totale) {
            lette.clear();
            {
                QSqlQuery query = Esegui(s, this, sql, {s.id, s.indice, totale});
                leggiRighe(query, lette);
            }
            // A position missing below the count would move every later entry up by one in a
            // copy: the pass fails instead.
            for (std::size_t i = 0; i < lette.size(); ++i) {
                if (lette[i].posizione != s.indice + qint64(i) + 1)
                    throw SchedaMancante(totale, s.indice + qint64(i) + 1);
            }
            if (lette.size() < std::size_t(schedePerLettura) &&
                s.indice + qint64(lette.size()) != totale)
                throw SchedaMancante(totale, s.indice + qint64(lette.size()) + 1);
            consegna(lette);
            if (lette.size() < std::size_t(schedePerLettura))
                s.indice = totale;
            if (avanzamento && !avanzamento(s.indice, totale))
                throw ErroreArchivio(Motivo::Annullato);
        }
        return;
    }
    // The positions first, found through the text indexes; then their entries in batches. A
    // batched query with the filters and a LIMIT would walk the key in order instead, past
    // every entry that does not match.
    std::vector<qint64> posizioni;
    {
        QVariantList argomenti{s.id, s.indice, totale};
        argomenti += valori;
        QSqlQuery query = Esegui(s, this,
                                 QStringLiteral("SELECT posizione FROM glossora.schede WHERE "
                                                "dizionario = ? AND posizione > ? AND "
                                                "posizione <= ?") +
                                     filtri + QStringLiteral(" ORDER BY posizione"),
                                 argomenti);
        while (query.next())
            posizioni.push_back(query.value(0).toLongLong());
    }
    const QString sql = QStringLiteral("SELECT ") + colonne +
                        QStringLiteral(" FROM glossora.schede WHERE dizionario = ? AND "
                                       "posizione = ANY (CAST(? AS bigint[])) ORDER BY posizione");
    for (std::size_t inizio = 0; inizio < posizioni.size(); inizio += schedePerLettura) {
        const std::size_t fine = std::min(posizioni.size(), inizio + schedePerLettura);
        QString elenco = QStringLiteral("{");
        for (std::size_t i = inizio; i < fine; ++i) {
            if (i > inizio)
                elenco += u',';
            elenco += QString::number(posizioni[i]);
        }
        elenco += u'}';
        lette.clear();
        {
            QSqlQuery query = Esegui(s, this, sql, {s.id, elenco});
            leggiRighe(query, lette);
        }
        consegna(lette);
        if (avanzamento && !avanzamento(fine < posizioni.size() ? s.indice : totale, totale))
            throw ErroreArchivio(Motivo::Annullato);
    }
    s.indice = totale;
    if (posizioni.empty() && avanzamento && !avanzamento(totale, totale))
        throw ErroreArchivio(Motivo::Annullato);
}

qint64 TArchivioServer::Accoda(const TScheda &scheda, const TAvanzamento &attesa)
{
    return AccodaTutte(
               1, [&](TScheda &destinazione) { destinazione = scheda; }, attesa) +
           1;
}

qint64 TArchivioServer::AccodaTutte(qint64 quante, const std::function<void(TScheda &)> &riempi,
                                    const TAvanzamento &attesa, const TAvanzamento &avanzamento)
{
    TStato &s = *stato;
    if (quante < 0)
        throw ErroreArchivio(Motivo::Accesso);
    const auto fine = qScopeGuard([&] { s.preparati.clear(); });
    qint64 primo = 0;
    const auto accoda = [&] {
        if (!s.bloccata)
            PrendiRiga(s, this, attesa);
        // The row lock orders the appends: each takes the positions after the last one's.
        QSqlQuery conteggio =
            Esegui(s, this,
                   QStringLiteral("UPDATE glossora.dizionari SET schede = schede + ? WHERE id = ? "
                                  "RETURNING schede"),
                   {quante, s.id});
        if (!conteggio.next())
            throw ErroreArchivio(Motivo::Assente);
        primo = conteggio.value(0).toLongLong() - quante;
        conteggio = QSqlQuery();

        QSqlQuery piena(Db(s, this));
        bool preparata = false;
        TScheda scheda;
        QJsonArray voci;
        for (qint64 fatte = 0; fatte < quante;) {
            const int parte = int(qMin<qint64>(schedePerInserimento, quante - fatte));
            QSqlQuery ultima(Db(s, this));
            QSqlQuery &query = parte == schedePerInserimento ? piena : ultima;
            // The full batch's statement is prepared once and used again.
            if (&query == &ultima || !preparata) {
                if (!query.prepare(SqlInserimento(parte)))
                    Fallita(s, query, Db(s, this).connectionName());
                preparata = preparata || &query == &piena;
            }
            for (int i = 0; i < parte; ++i) {
                const qint64 indice = primo + fatte + i;
                scheda = SchedaVuota();
                riempi(scheda);
                query.addBindValue(s.id);
                query.addBindValue(indice + 1);
                AggiungiValori(query, scheda);
                const std::optional<TCorredo> corredo = Preparato(s, indice, scheda);
                if (corredo && !corredo->Vuoto())
                    AggiungiCorredo(voci, indice + 1, scheda, *corredo);
            }
            if (!query.exec())
                Fallita(s, query, Db(s, this).connectionName());
            ScriviCorredi(s, this, voci);
            fatte += parte;
            s.accodate += parte;
            if (avanzamento && !avanzamento(fatte, quante))
                throw ErroreArchivio(Motivo::Annullato);
        }
    };

    if (s.uso != Uso::Scrittura)
        throw ErroreArchivio(Motivo::Accesso);
    if (s.bloccata) {
        // All or none inside Blocca's transaction too: a savepoint takes back this part only.
        const bool giaFallita = s.fallita;
        Comando(s, this, QStringLiteral("SAVEPOINT accoda"));
        try {
            accoda();
            Comando(s, this, QStringLiteral("RELEASE SAVEPOINT accoda"));
        } catch (...) {
            try {
                Comando(s, this, QStringLiteral("ROLLBACK TO SAVEPOINT accoda"));
                s.fallita = giaFallita;
                if (!giaFallita)
                    s.scartate.clear();
            } catch (const ErroreArchivio &) {
                // The transaction is lost with its connection; Sblocca will say so.
            }
            throw;
        }
    } else {
        Scrittura(s, this, accoda);
    }
    s.indice = primo + quante;
    if (quante > 0)
        s.versione = 1;
    return primo;
}

void TArchivioServer::Blocca(const TAvanzamento &attesa)
{
    TStato &s = *stato;
    if (s.bloccata)
        return;
    if (s.uso != Uso::Scrittura)
        throw ErroreArchivio(Motivo::Accesso);
    Inizia(s, this);
    s.bloccata = true;
    try {
        PrendiRiga(s, this, attesa);
    } catch (...) {
        Ripiega(s, this);
        throw;
    }
}

void TArchivioServer::Sblocca()
{
    TStato &s = *stato;
    if (!s.bloccata)
        return;
    Conferma(s, this);
}

void TArchivioServer::Annulla()
{
    if (stato->bloccata)
        Ripiega(*stato, this);
}

qint64 TArchivioServer::Versione() const
{
    return stato->versione;
}

TCorredi &TArchivioServer::Corredi()
{
    if (stato->id < 0)
        throw ErroreArchivio(Motivo::Accesso);
    return *corredi;
}

qint64 TArchivioServer::AccodaConCorredo(const TScheda &scheda, const TCorredo &corredo,
                                         const TAvanzamento &attesa)
{
    TStato &s = *stato;
    if (s.id < 0)
        throw ErroreArchivio(Motivo::Accesso);
    ControllaCorredo(s, corredo);
    // The entry's index is known only once the append holds the dictionary's row.
    s.daAccodare = &corredo;
    const auto fine = qScopeGuard([&] { s.daAccodare = nullptr; });
    return Accoda(scheda, attesa);
}
