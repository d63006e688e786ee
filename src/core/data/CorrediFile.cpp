/*
 * Keeps each dictionary's extras in an SQLite database beside it, whose path is the dictionary's
 * with its last extension replaced by ".corredo". Each thread caches its open databases by path in
 * aperte, and a TCorrediFile borrows one at a time, marked by inUso. A save is two-step: Prepara
 * writes the new extras together with a fingerprint of the record they belong to and the extras
 * they replace, and Definisci later clears that fingerprint once the record is found in the
 * dictionary, or restores the replaced extras if it is not. Until then, readers pick between the
 * two through TCorredoSalvato::Valido. InizioModifica, ConfermaModifica and AnnullaModifica group
 * several Prepara calls into one transaction, and every SQLite failure becomes an ErroreArchivio.
 */
#include "core/data/CorrediFile.h"

#include "core/common/Salvataggio.h"
#include "core/data/ErroreArchivio.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>
#include <xxhash.h>

#include <map>
#include <utility>

namespace {

// "GLSC": a database of ours, not any SQLite file that happens to carry the name.
constexpr int identificativo = 0x474C5343;
// Both the size of migrazioni and the user_version written after migrating; a file with a higher
// user_version is refused.
constexpr int versioneSchema = 1;
// Busy timeout: on a lock, SQLite retries for up to 5 s before returning SQLITE_BUSY, which
// Fallito reports as Bloccato.
constexpr int attesaMs = 5000;

// Each step brings the schema from the version before it to its own.
const char *const migrazioni[versioneSchema] = {
    // 1: entries and their equivalents.
    "CREATE TABLE voci ("
    "  posizione  INTEGER PRIMARY KEY CHECK (posizione >= 0),"
    "  parola     TEXT NOT NULL,"
    // While the record saved with these extras may not be in the dictionary yet: its
    // fingerprint, and the extras it replaces as JSON (NULL: the entry had none).
    "  impronta   BLOB,"
    "  precedente TEXT"
    ");"
    "CREATE TABLE equivalenti ("
    "  posizione INTEGER NOT NULL REFERENCES voci (posizione) ON DELETE CASCADE,"
    "  ordine    INTEGER NOT NULL,"
    "  lingua    TEXT NOT NULL CHECK (lingua <> ''),"
    "  termine   TEXT NOT NULL CHECK (termine <> ''),"
    "  stato     INTEGER NOT NULL,"
    "  categoria TEXT NOT NULL,"
    "  genere    TEXT NOT NULL,"
    "  nota      TEXT NOT NULL,"
    "  chiave    TEXT NOT NULL,"
    "  PRIMARY KEY (posizione, ordine)"
    ") WITHOUT ROWID;"
    "CREATE INDEX equivalenti_chiave ON equivalenti (chiave);"
    "CREATE INDEX equivalenti_lingua ON equivalenti (lingua, chiave);",
};

[[noreturn]] void Guasto(const QString &perche)
{
    throw ErroreArchivio(ErroreArchivio::Motivo::Corredo, perche);
}

// The mask takes the primary code from the extended one enabled in ApriConnessione:
// SQLITE_BUSY_SNAPSHOT, 517, gives 517 & 0xff = 5, SQLITE_BUSY.
[[noreturn]] void Fallito(sqlite3 *db)
{
    const int codice = sqlite3_extended_errcode(db);
    const QString testo = QString::fromUtf8(sqlite3_errmsg(db));
    switch (codice & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        // Guasto throws, so this case never falls through into the busy one.
        Guasto(QStringLiteral("il file degli equivalenti \u00E8 danneggiato (%1).").arg(testo));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw ErroreArchivio(ErroreArchivio::Motivo::Bloccato);
    default:
        throw ErroreArchivio(ErroreArchivio::Motivo::Accesso);
    }
}

// A prepared statement, reset when it goes out of scope so its connection can be reused.
class TIstruzione
{
public:
    // The statement is prepared once into the caller's cache slot and reused by later
    // constructions with the same slot, so each slot must always be given the same sql. A failed
    // prepare throws and leaves the slot null.
    TIstruzione(sqlite3 *db, sqlite3_stmt *&cache, const char *sql) : db(db)
    {
        if (!cache && sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &cache, nullptr) !=
                          SQLITE_OK)
            Fallito(db);
        istruzione = cache;
    }
    // Resetting ends any half-read SELECT, releasing its read, and clearing the bindings keeps old
    // values out of the next use of the cached statement.
    ~TIstruzione()
    {
        sqlite3_reset(istruzione);
        sqlite3_clear_bindings(istruzione);
    }
    TIstruzione(const TIstruzione &) = delete;
    TIstruzione &operator=(const TIstruzione &) = delete;

    // Each Lega returns the statement, so binds and Passo chain as in Scrivi.
    TIstruzione &Lega(int n, qint64 valore)
    {
        sqlite3_bind_int64(istruzione, n, valore);
        return *this;
    }
    TIstruzione &Lega(int n, const QString &testo)
    {
        const QByteArray utf8 = testo.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which the local utf8 array cannot outlive.
        sqlite3_bind_text(istruzione, n, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    TIstruzione &LegaByte(int n, const QByteArray &byte)
    {
        // A null array binds SQL NULL and an empty non-null one a zero-length blob; the
        // fingerprint and previous-extras columns use NULL to mean "none".
        if (byte.isNull())
            sqlite3_bind_null(istruzione, n);
        else
            sqlite3_bind_blob(istruzione, n, byte.constData(), int(byte.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // Whether a row came.
    bool Passo()
    {
        const int esito = sqlite3_step(istruzione);
        // SQLITE_DONE gives false; any code other than ROW or DONE throws through Fallito.
        if (esito == SQLITE_ROW)
            return true;
        if (esito != SQLITE_DONE)
            Fallito(db);
        return false;
    }
    qint64 Intero(int colonna) const { return sqlite3_column_int64(istruzione, colonna); }
    QString Testo(int colonna) const
    {
        // Both NULL and '' columns read as an empty QString.
        if (sqlite3_column_bytes(istruzione, colonna) == 0)
            return {};
        return QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(istruzione, colonna)),
            sqlite3_column_bytes(istruzione, colonna));
    }
    QByteArray Byte(int colonna) const
    {
        // A NULL column gives a null array, which isEmpty, as Valido expects of a settled row.
        if (sqlite3_column_type(istruzione, colonna) == SQLITE_NULL)
            return {};
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(istruzione, colonna)),
                          sqlite3_column_bytes(istruzione, colonna));
    }
    bool Nullo(int colonna) const
    {
        return sqlite3_column_type(istruzione, colonna) == SQLITE_NULL;
    }

private:
    sqlite3 *db;
    sqlite3_stmt *istruzione = nullptr;
};

// The columns lingua, termine, stato, categoria, genere, nota from primo on.
TEquivalente Equivalente(const TIstruzione &riga, int primo)
{
    TEquivalente e;
    e.lingua = riga.Testo(primo);
    e.termine = riga.Testo(primo + 1);
    const qint64 stato = riga.Intero(primo + 2);
    // A stored state outside the enum's range is read as NonIndicato: 99 gives NonIndicato, never
    // an out-of-range enum value.
    e.stato = stato >= 0 && stato <= qint64(StatoTermine::Proibito) ? StatoTermine(stato)
                                                                    : StatoTermine::NonIndicato;
    e.categoria = riga.Testo(primo + 3);
    e.genere = riga.Testo(primo + 4);
    e.nota = riga.Testo(primo + 5);
    return e;
}

} // namespace

// One open database with its statement slots, which TIstruzione fills lazily. identita is the
// file's identity at opening, compared by Connessione to notice a file removed or replaced since.
struct TConnessioneCorredi
{
    sqlite3 *db = nullptr;
    QByteArray identita;
    bool scrivibile = false;
    // Set while a TCorrediFile of this thread uses it.
    bool inUso = false;
    sqlite3_stmt *leggiVoce = nullptr;
    sqlite3_stmt *scriviVoce = nullptr;
    sqlite3_stmt *togliVoce = nullptr;
    sqlite3_stmt *togliEquivalenti = nullptr;
    sqlite3_stmt *scriviEquivalente = nullptr;
    sqlite3_stmt *definisci = nullptr;
    sqlite3_stmt *togliVuota = nullptr;

    ~TConnessioneCorredi()
    {
        // Statements are finalized before the handle is closed; finalizing an empty slot is a
        // no-op in SQLite.
        for (sqlite3_stmt *s : {leggiVoce, scriviVoce, togliVoce, togliEquivalenti,
                                scriviEquivalente, definisci, togliVuota})
            sqlite3_finalize(s);
        sqlite3_close_v2(db);
    }

    // sqlite3_exec runs every statement of a semicolon-separated text, as the migrations need.
    void Esegui(const char *sql)
    {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            Fallito(db);
    }
    QString Valore(const char *sql)
    {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
            Fallito(db);
        const int esito = sqlite3_step(s);
        QString valore;
        if (esito == SQLITE_ROW)
            valore = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        if (esito != SQLITE_ROW && esito != SQLITE_DONE)
            Fallito(db);
        return valore;
    }
};

namespace {

// This thread's open databases, by path.
thread_local std::map<QString, std::shared_ptr<TConnessioneCorredi>> aperte;

// Null when the database holds nothing yet (a process died as it made it) and scrivibile is
// false: there are no extras to read.
std::shared_ptr<TConnessioneCorredi> ApriConnessione(const QString &percorso, bool scrivibile,
                                                     bool crea)
{
    auto connessione = std::make_shared<TConnessioneCorredi>();
    // A link is not followed: like the dictionary, the extras are written only where they are.
    const int modo = SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX;
    const QByteArray nome = QFile::encodeName(percorso);
    // Even to read, a handle that may write when the file allows it: after a crash, the first
    // reader of a WAL database rebuilds its index, which a read-only handle cannot.
    int esito =
        sqlite3_open_v2(nome.constData(), &connessione->db,
                        modo | SQLITE_OPEN_READWRITE | (crea ? SQLITE_OPEN_CREATE : 0), nullptr);
    // Only a reader falls back to read-only, for a file or folder it may not write; a writer fails
    // with the first error.
    if (esito != SQLITE_OK && !scrivibile) {
        sqlite3_close_v2(connessione->db);
        connessione->db = nullptr;
        esito = sqlite3_open_v2(nome.constData(), &connessione->db, modo | SQLITE_OPEN_READONLY,
                                nullptr);
    }
    if (esito != SQLITE_OK) {
        // SQLITE_OPEN_NOFOLLOW refuses a link, which is reported as such rather than as an SQLite
        // failure.
        if (QFileInfo(percorso).isSymLink())
            throw ErroreArchivio(ErroreArchivio::Motivo::Collegamento);
        Fallito(connessione->db);
    }
    connessione->scrivibile = scrivibile;
    sqlite3_extended_result_codes(connessione->db, 1);
    sqlite3_busy_timeout(connessione->db, attesaMs);
    TConnessioneCorredi &c = *connessione;
    // The header tells a database of ours before anything is read or written.
    const int applicazione = c.Valore("PRAGMA application_id").toInt();
    const int versione = c.Valore("PRAGMA user_version").toInt();
    // Zero header fields and no schema objects mean a file just made: a reader finds no extras in
    // it, and a writer migrates it.
    const bool nuovo = applicazione == 0 && versione == 0 &&
                       c.Valore("SELECT count(*) FROM sqlite_schema").toInt() == 0;
    if (nuovo && !scrivibile)
        return nullptr;
    // An existing file without this application id is refused before anything is read from or
    // written to it.
    if (!nuovo && applicazione != identificativo)
        Guasto(QStringLiteral("il file degli equivalenti non \u00E8 di Glossora."));
    if (versione > versioneSchema)
        Guasto(QStringLiteral(
            "il file degli equivalenti \u00E8 stato scritto da una versione pi\u00F9 "
            "recente di Glossora: per non rovinarlo, questa versione non lo "
            "legge n\u00E9 lo modifica."));
    if (!nuovo) {
        // integrity_check(1) stops at the first problem and returns "ok" when it finds none;
        // otherwise its message goes into the error.
        const QString controllo = c.Valore("PRAGMA integrity_check(1)");
        if (controllo != QLatin1StringView("ok"))
            Guasto(QStringLiteral("il file degli equivalenti \u00E8 danneggiato (%1): nulla vi "
                                  "viene scritto.")
                       .arg(controllo));
    }
    // SQLite keeps foreign keys off for each new connection; this turns on the cascade from voci
    // to equivalenti.
    c.Esegui("PRAGMA foreign_keys = ON");
    if (scrivibile) {
        // WAL shares its index through memory, which workstations on a network folder do not
        // share: there SQLite's rollback journal, which works through the file's locks.
        c.Esegui(Salvataggio::SuRete(percorso) ? "PRAGMA journal_mode = DELETE"
                                               : "PRAGMA journal_mode = WAL");
        // Each commit waits for the data to be synced to disk.
        c.Esegui("PRAGMA synchronous = FULL");
        // An import writes every entry's rows in one transaction, into indexes in no order: with
        // SQLite's 2 MB the pages go out to the log and are read back over and over.
        c.Esegui("PRAGMA cache_size = -32768");
        if (versione < versioneSchema) {
            // The write lock is taken before the version is read again, so two processes never run
            // the same migration.
            c.Esegui("BEGIN IMMEDIATE");
            try {
                // Another process may have brought it up meanwhile.
                const int ora = c.Valore("PRAGMA user_version").toInt();
                // Runs each step from the current version: at 0, migrazioni[0] alone, reaching
                // version 1.
                for (int v = ora; v < versioneSchema; ++v)
                    c.Esegui(migrazioni[v]);
                // The header is set in the same transaction as the schema, so a crash leaves both
                // old or both new.
                c.Esegui(QStringLiteral("PRAGMA application_id = %1; PRAGMA user_version = %2")
                             .arg(identificativo)
                             .arg(versioneSchema)
                             .toUtf8()
                             .constData());
                c.Esegui("COMMIT");
            } catch (...) {
                // A failed ROLLBACK is ignored; the original exception is the one rethrown.
                sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
                throw;
            }
        }
    } else if (versione < versioneSchema) {
        // A read-only handle cannot migrate, so an older schema stops the read.
        Guasto(QStringLiteral("il file degli equivalenti \u00E8 di una versione precedente e va "
                              "aggiornato: aprire il dizionario per modificarlo."));
    }
    // Taken last, so only a database that opened fully is compared against by Connessione.
    c.identita = Salvataggio::Identita(percorso);
    return connessione;
}

} // namespace

QByteArray ImprontaScheda(const TScheda &scheda)
{
    // Not a guard against anyone: it tells two records apart, and an import computes it twice
    // for every entry, where a cryptographic hash cost more than all the rest of the save.
    XXH128_canonical_t forma;
    // A 128-bit hash of the record's bytes, stored as its 16-byte canonical form so the stored
    // value does not depend on the machine's byte order.
    XXH128_canonicalFromHash(&forma, XXH3_128bits(&scheda, sizeof scheda));
    return QByteArray(reinterpret_cast<const char *>(forma.digest), sizeof forma.digest);
}

TCorredo TCorredoSalvato::Valido(const TScheda &scheda) const
{
    // An empty fingerprint marks a settled row and a matching one a record that reached the file;
    // otherwise the replaced extras hold, or none when there were none.
    if (impronta.isEmpty() || impronta == ImprontaScheda(scheda))
        return corredo;
    return conPrecedente ? precedente : TCorredo{};
}

void TCorrediAssenti::Prepara(qint64, const TScheda &, const TCorredo &corredo)
{
    // Empty extras are accepted and ignored; any others throw.
    if (!corredo.Vuoto())
        throw ErroreArchivio();
}

TCorrediFile::TCorrediFile(const QString &percorsoDizionario, bool scrivibile,
                           std::function<bool(qint64, TScheda &)> lettore)
    : percorso(Percorso(percorsoDizionario)), scrivibile(scrivibile), lettore(std::move(lettore))
{
}

TCorrediFile::~TCorrediFile()
{
    // An open modification is rolled back, and the connection is released for the thread's next
    // TCorrediFile.
    if (transazioneAperta)
        AnnullaModifica();
    if (connessione)
        connessione->inUso = false;
}

QString TCorrediFile::Percorso(const QString &percorsoDizionario)
{
    // Every opening of a dictionary asks, so plain text work: the name's last extension goes.
    const qsizetype barra = percorsoDizionario.lastIndexOf(u'/');
    const qsizetype punto = percorsoDizionario.lastIndexOf(u'.');
    // "/a/diz.gls" gives "/a/diz.corredo"; in "/a/.nascosto" the dot follows the slash, so the
    // result is "/a/.nascosto.corredo"; in "/a/b.c/nome" the dot is in a folder name, so it is
    // "/a/b.c/nome.corredo".
    const qsizetype fine = punto > barra + 1 ? punto : percorsoDizionario.size();
    return percorsoDizionario.left(fine) + QStringLiteral(".corredo");
}

QStringList TCorrediFile::FileAccanto(const QString &percorsoDizionario)
{
    const QString base = Percorso(percorsoDizionario);
    // The database and SQLite's files beside it for WAL mode and the rollback journal.
    return {base, base + QStringLiteral("-wal"), base + QStringLiteral("-shm"),
            base + QStringLiteral("-journal")};
}

void TCorrediFile::ChiudiConnessione(const QString &percorsoDizionario)
{
    // Only this thread's cache is dropped; the database closes when the last shared_ptr to it
    // goes, so a TCorrediFile still holding it keeps it open.
    aperte.erase(Percorso(percorsoDizionario));
}

bool TCorrediFile::Elimina(const QString &percorsoDizionario)
{
    ChiudiConnessione(percorsoDizionario);
    // Every existing file is attempted even after a failure, and false reports that any of them
    // remained.
    bool tolti = true;
    for (const QString &file : FileAccanto(percorsoDizionario))
        if (QFileInfo::exists(file) && !QFile::remove(file))
            tolti = false;
    return tolti;
}

TConnessioneCorredi *TCorrediFile::Connessione(bool crea)
{
    // Once obtained, a connection stays with this object until it is destroyed.
    if (connessione)
        return connessione.get();
    const QByteArray identita = Salvataggio::Identita(percorso);
    auto trovata = aperte.find(percorso);
    // A database removed or replaced since it was opened is opened anew.
    if (trovata != aperte.end() &&
        (trovata->second->identita != identita || trovata->second->inUso ||
         (scrivibile && !trovata->second->scrivibile))) {
        if (!trovata->second->inUso)
            aperte.erase(trovata);
        trovata = aperte.end();
    }
    if (trovata != aperte.end()) {
        connessione = trovata->second;
    } else {
        // No file and no need to make one: nothing to read, and callers take null as no extras.
        if (identita.isEmpty() && !crea)
            return nullptr;
        if (crea && !scrivibile)
            throw ErroreArchivio();
        // SQLITE_OPEN_CREATE is asked for only when the file is absent.
        connessione = ApriConnessione(percorso, scrivibile, crea && identita.isEmpty());
        if (!connessione)
            return nullptr;
        if (crea && identita.isEmpty())
            Salvataggio::CartellaSuDisco(percorso);
        // When the cached entry was left in place because it was in use, the new connection is
        // private to this object.
        if (!aperte.count(percorso))
            aperte[percorso] = connessione;
    }
    connessione->inUso = true;
    return connessione.get();
}

bool TCorrediFile::Presenti()
{
    TConnessioneCorredi *c = Connessione(false);
    // False both with no file and with a file holding no entries.
    return c && c->Valore("SELECT EXISTS (SELECT 1 FROM voci)").toInt() != 0;
}

// Returns false only when the entry has no row; the equivalents are appended to riga, so callers
// pass a fresh one.
bool TCorrediFile::LeggiRiga(TConnessioneCorredi &c, qint64 indice, TCorredoSalvato &riga)
{
    // One statement for the row and its equivalents: moving from entry to entry asks it each time.
    TIstruzione voce(c.db, c.leggiVoce,
                     "SELECT v.parola, v.impronta, v.precedente, e.lingua, e.termine, e.stato, "
                     "e.categoria, e.genere, e.nota FROM voci v LEFT JOIN equivalenti e ON "
                     "e.posizione = v.posizione WHERE v.posizione = ?1 ORDER BY e.ordine");
    voce.Lega(1, indice);
    if (!voce.Passo())
        return false;
    riga.corredo.parola = voce.Testo(0);
    riga.impronta = voce.Byte(1);
    riga.conPrecedente = !voce.Nullo(2);
    if (riga.conPrecedente && !Corredo::DaJson(voce.Testo(2).toUtf8(), riga.precedente))
        Guasto(QStringLiteral("la copia di una scheda nel file degli equivalenti \u00E8 "
                              "illeggibile."));
    // The LEFT JOIN gives one row with NULL equivalent columns for an entry without equivalents,
    // and lingua is NOT NULL otherwise.
    if (voce.Nullo(3))
        return true;
    do
        riga.corredo.equivalenti.append(Equivalente(voce, 3));
    while (voce.Passo());
    return true;
}

TCorredo TCorrediFile::Leggi(qint64 indice, const TScheda &scheda)
{
    TConnessioneCorredi *c = Connessione(false);
    TCorredoSalvato riga;
    if (!c || !LeggiRiga(*c, indice, riga))
        return {};
    return riga.Valido(scheda);
}

void TCorrediFile::Scrivi(TConnessioneCorredi &c, qint64 indice, const TCorredoSalvato &riga)
{
    // Equivalents are removed first in every case, and rewritten below; the caller holds the
    // transaction.
    TIstruzione(c.db, c.togliEquivalenti, "DELETE FROM equivalenti WHERE posizione = ?1")
        .Lega(1, indice)
        .Passo();
    // Empty extras with a fingerprint still keep a row, so that if the record never arrives,
    // Definisci can bring back the previous extras.
    if (riga.corredo.Vuoto() && riga.impronta.isEmpty()) {
        TIstruzione(c.db, c.togliVoce, "DELETE FROM voci WHERE posizione = ?1")
            .Lega(1, indice)
            .Passo();
        return;
    }
    TIstruzione(c.db, c.scriviVoce,
                "INSERT OR REPLACE INTO voci (posizione, parola, impronta, precedente) "
                "VALUES (?1, ?2, ?3, ?4)")
        .Lega(1, indice)
        .Lega(2, riga.corredo.parola)
        .LegaByte(3, riga.impronta)
        .LegaByte(4, riga.conPrecedente ? Corredo::InJson(riga.precedente) : QByteArray())
        .Passo();
    // Order numbers restart from 0 on every write, in list order, and the key column feeds Cerca's
    // range search.
    qint64 ordine = 0;
    for (const TEquivalente &e : riga.corredo.equivalenti)
        TIstruzione(c.db, c.scriviEquivalente,
                    "INSERT INTO equivalenti (posizione, ordine, lingua, termine, stato, "
                    "categoria, genere, nota, chiave) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
            .Lega(1, indice)
            .Lega(2, ordine++)
            .Lega(3, e.lingua)
            .Lega(4, e.termine)
            .Lega(5, qint64(e.stato))
            .Lega(6, e.categoria)
            .Lega(7, e.genere)
            .Lega(8, e.nota)
            .Lega(9, Corredo::Chiave(e.termine))
            .Passo();
}

void TCorrediFile::Prepara(qint64 indice, const TScheda &scheda, const TCorredo &dati)
{
    if (!scrivibile)
        throw ErroreArchivio();
    // Every equivalent is checked before anything is written: a recognised language code and a
    // term that is not blank.
    for (const TEquivalente &e : dati.equivalenti)
        if (Corredo::CodiceLingua(e.lingua).isEmpty() || e.termine.trimmed().isEmpty())
            throw ErroreArchivio();
    // The file is made only when there is something to save.
    TConnessioneCorredi *c = Connessione(!dati.Vuoto());
    if (!c)
        return; // nothing kept, nothing to keep
    // In a modification, the first Prepara that reaches the database opens a transaction held
    // until ConfermaModifica or AnnullaModifica, and propria stays false so nothing is committed
    // here.
    if (inModifica && !transazioneAperta) {
        c->Esegui("BEGIN IMMEDIATE");
        transazioneAperta = true;
    }
    const bool propria = !inModifica;
    const QByteArray impronta = ImprontaScheda(scheda);
    if (propria)
        c->Esegui("BEGIN IMMEDIATE");
    try {
        TCorredoSalvato vecchia;
        const bool cera = LeggiRiga(*c, indice, vecchia);
        // No row and nothing to save: nothing is written, and the entry is not added to preparate.
        if (!cera && dati.Vuoto()) {
            if (propria)
                c->Esegui("COMMIT");
            return;
        }
        TCorredoSalvato nuova;
        nuova.corredo = dati;
        nuova.corredo.parola = Corredo::ParolaDi(scheda);
        nuova.impronta = impronta;
        if (cera) {
            // The copy is of what holds now; a row left waiting by an earlier save is decided
            // by the record that is in the file.
            TScheda attuale;
            nuova.conPrecedente = true;
            // A settled old row, or a record that cannot be read, keeps the old extras as they
            // are; a row still waiting is decided by the record now in the file.
            nuova.precedente = vecchia.impronta.isEmpty() || !lettore(indice, attuale)
                                   ? vecchia.corredo
                                   : vecchia.Valido(attuale);
            // Empty previous extras are stored as a default TCorredo, without the headword they
            // carried.
            if (nuova.precedente.Vuoto())
                nuova.precedente = {};
        }
        Scrivi(*c, indice, nuova);
        if (propria)
            c->Esegui("COMMIT");
    } catch (...) {
        if (propria)
            sqlite3_exec(c->db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // Recorded only after the write, for Definisci; a rolled-back modification clears it.
    preparate.insert(indice, {impronta, dati.Vuoto()});
}

TInsiemeCorredi TCorrediFile::Tutti()
{
    TInsiemeCorredi insieme;
    TConnessioneCorredi *c = Connessione(false);
    if (!c)
        return insieme;
    sqlite3_stmt *voci = nullptr;
    sqlite3_stmt *equivalenti = nullptr;
    {
        // Rows first, then equivalents appended in their order; these statements are local and
        // finalized below, not cached.
        TIstruzione riga(c->db, voci, "SELECT posizione, parola, impronta, precedente FROM voci");
        while (riga.Passo()) {
            TCorredoSalvato &salvata = insieme.righe[riga.Intero(0)];
            salvata.corredo.parola = riga.Testo(1);
            salvata.impronta = riga.Byte(2);
            salvata.conPrecedente = !riga.Nullo(3);
            if (salvata.conPrecedente &&
                !Corredo::DaJson(riga.Testo(3).toUtf8(), salvata.precedente))
                Guasto(QStringLiteral("la copia di una scheda nel file degli equivalenti "
                                      "\u00E8 illeggibile."));
        }
        TIstruzione termine(c->db, equivalenti,
                            "SELECT posizione, lingua, termine, stato, categoria, genere, nota "
                            "FROM equivalenti ORDER BY posizione, ordine");
        while (termine.Passo())
            insieme.righe[termine.Intero(0)].corredo.equivalenti.append(Equivalente(termine, 1));
    }
    // Finalized only after the scope above, where the destructors have already reset them.
    sqlite3_finalize(voci);
    sqlite3_finalize(equivalenti);
    return insieme;
}

std::vector<TTrovatoCorredo> TCorrediFile::Cerca(const QString &testo, const QString &lingua)
{
    std::vector<TTrovatoCorredo> trovati;
    TConnessioneCorredi *c = Connessione(false);
    const QString chiave = Corredo::Chiave(testo);
    // A text whose key is empty finds nothing, rather than matching every entry.
    if (!c || chiave.isEmpty())
        return trovati;
    sqlite3_stmt *cerca = nullptr;
    {
        // A range on the index: every key that begins with the text sorts between the two.
        TIstruzione istruzione(
            c->db, cerca,
            "SELECT DISTINCT e.posizione, v.parola FROM equivalenti e JOIN voci v USING "
            "(posizione) WHERE e.chiave >= ?1 AND e.chiave < ?1 || char(1114111) AND (?2 = '' "
            "OR e.lingua = ?2 OR e.lingua LIKE ?2 || '-%') ORDER BY e.posizione");
        // An empty lingua passes every row; "en" matches "en" and any "en-…" code.
        istruzione.Lega(1, chiave).Lega(2, lingua);
        while (istruzione.Passo())
            trovati.push_back({istruzione.Intero(0), istruzione.Testo(1)});
    }
    sqlite3_finalize(cerca);
    return trovati;
}

QStringList TCorrediFile::Lingue()
{
    QStringList lingue;
    TConnessioneCorredi *c = Connessione(false);
    if (!c)
        return lingue;
    sqlite3_stmt *elenco = nullptr;
    {
        TIstruzione istruzione(c->db, elenco,
                               "SELECT DISTINCT lingua FROM equivalenti ORDER BY lingua");
        while (istruzione.Passo())
            lingue << istruzione.Testo(0);
    }
    sqlite3_finalize(elenco);
    return lingue;
}

// Only a flag: the transaction begins at the first Prepara that reaches the database, so a
// modification without extras touches no file.
void TCorrediFile::InizioModifica()
{
    inModifica = true;
}

void TCorrediFile::ConfermaModifica()
{
    inModifica = false;
    if (!transazioneAperta)
        return;
    transazioneAperta = false;
    // A failed commit is rolled back, and the prepared entries are forgotten, since none of them
    // was written.
    if (sqlite3_exec(connessione->db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(connessione->db, "ROLLBACK", nullptr, nullptr, nullptr);
        preparate.clear();
        Fallito(connessione->db);
    }
}

void TCorrediFile::AnnullaModifica()
{
    inModifica = false;
    if (!transazioneAperta)
        return;
    transazioneAperta = false;
    sqlite3_exec(connessione->db, "ROLLBACK", nullptr, nullptr, nullptr);
    preparate.clear();
}

// Settles each entry recorded by Prepara, in one transaction, by reading its record back through
// lettore.
void TCorrediFile::Definisci()
{
    if (preparate.isEmpty() || !connessione)
        return;
    TConnessioneCorredi &c = *connessione;
    c.Esegui("BEGIN IMMEDIATE");
    try {
        for (auto i = preparate.cbegin(); i != preparate.cend(); ++i) {
            TScheda scheda;
            // The common case, one statement: the record is the one the extras were saved
            // with, and no later save of the entry has taken the row on.
            if (lettore(i.key(), scheda) && ImprontaScheda(scheda) == i->impronta) {
                TIstruzione(c.db, i->vuoto ? c.togliVuota : c.definisci,
                            i->vuoto ? "DELETE FROM voci WHERE posizione = ?1 AND impronta = ?2"
                                     : "UPDATE voci SET impronta = NULL, precedente = NULL WHERE "
                                       "posizione = ?1 AND impronta = ?2")
                    .Lega(1, i.key())
                    .LegaByte(2, i->impronta)
                    .Passo();
                continue;
            }
            TCorredoSalvato riga;
            // Skipped when the row is gone or a later save has replaced its fingerprint.
            if (!LeggiRiga(c, i.key(), riga) || riga.impronta != i->impronta)
                continue;
            // The record never reached the file: the entry's extras are what they were.
            TCorredoSalvato ritorno;
            // With no fingerprint, Scrivi deletes the row when there were no previous extras.
            ritorno.corredo = riga.conPrecedente ? riga.precedente : TCorredo{};
            Scrivi(c, i.key(), ritorno);
        }
        c.Esegui("COMMIT");
    } catch (...) {
        sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // Cleared only after the commit, so a failed pass keeps the entries for a later call.
    preparate.clear();
}
