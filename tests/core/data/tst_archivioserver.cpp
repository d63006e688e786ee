/*
 * Tests the dictionary store kept on a PostgreSQL server against the same store kept in a file,
 * and the connection settings, messages and server rules that go with it. Tests that need the
 * server start with RICHIEDI_SERVER(). Most of them create a fresh dictionary through the per-test
 * dizionari helper, drive one or two TArchivioServer objects as separate workstations, then check
 * what the server holds either with a read-only store or with administrator SQL. init writes four
 * named connections into an emptied settings file, and cleanup closes every connection and drops
 * the helper, so no test inherits connections, prompts or dictionaries from another. The helpers
 * in the anonymous namespace build sample entries, open role connections outside the program, run
 * psql, and list stores' contents so that a file and a server can be compared line by line.
 */
#include "DizionariProva.h"
#include "Schede.h"
#include "Server.h"
#include "core/common/Formati.h"
#include "core/common/Profilo.h"
#include "core/common/Programma.h"
#include "core/data/Archivio.h"
#include "core/data/ArchivioServer.h"
#include "core/data/AvvisiServer.h"
#include "core/data/Connessioni.h"
#include "core/data/Dizionario.h"
#include "core/exchange/Importazione.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

using Motivo = ErroreArchivio::Motivo;
// Registers Motivo with Qt's meta-type system so it can be a column of QTest data tables and be
// read back with QFETCH, as in guasti_data and testoErrore_data.
Q_DECLARE_METATYPE(Motivo)

// A command's own message for a file's failure, which must reach the user exactly as written.
static const QString messaggioFisso =
    QStringLiteral("Attenzione: non \u00E8 stato possibile aprire il dizionario.");

namespace {

// Text shaped like an SQL statement that would drop the entries table. It goes into headwords,
// sectors, filters and equivalents so that every path has to carry it as plain text. parita checks
// afterwards that the table can still be counted.
const QString iniezione = QStringLiteral("'); DROP TABLE glossora.schede; --");

using TFiltri = QList<QPair<int, QString>>;

// Copies all sizeof(TScheda) bytes of the entry, so two entries compare equal only if every byte
// matches, including the bytes after a field's terminating zero.
QByteArray Byte(const TScheda &scheda)
{
    return QByteArray(reinterpret_cast<const char *>(&scheda), sizeof scheda);
}

// Entries with texts that SQL and patterns treat specially, and a mark on every other one.
std::vector<TScheda> Campione(int quante)
{
    // Eleven words that are special in SQL, LIKE patterns, quoting or case folding. Entry i takes
    // parole[i % 11] plus a blank and i, so entry 12 is "50% di sconto 12". Its sector is
    // "Diritto_civile" when i is a multiple of 3 and "Botanica" otherwise. Its note is "100%" only
    // when i is a multiple of 4, and the last text alternates between "Sì" (even i) and "No" (odd
    // i). Every entry's explanation holds a CRLF line break.
    const QStringList parole = {"albero",       "50% di sconto", "nome_utente", "nome utente",
                                "C:\\cartella", iniezione,       "l'altro",     "\"virgolette\"",
                                "CAFF\u00C8",   "caff\u00E8",    "Euro \u20AC"};
    std::vector<TScheda> schede;
    for (int i = 0; i < quante; ++i) {
        const QString parola = parole[i % parole.size()] + u' ' + QString::number(i);
        schede.push_back(SchedaDiTesti({parola, i % 3 ? "Botanica" : "Diritto_civile", "Rossi",
                                        "2024", "riga uno\r\nriga due", "definizione " + parola,
                                        i % 4 ? "" : "100%", i % 2 ? "No" : "S\u00EC"}));
    }
    return schede;
}

// What either store tells about its entries, to set the two side by side.
struct TRisultato
{
    // Return values, counts and positions, in the order the steps produced them.
    QList<qint64> numeri;
    // Raw bytes of every entry read, in reading order, as produced by Byte.
    QList<QByteArray> record;
    // Positions that Scorri handed to its callback, one for each record appended during the pass.
    QList<qint64> posizioni;
    bool operator==(const TRisultato &) const = default;
};

// Letters A to Z in either case alike, nothing else: the caller's own check.
bool Contiene(const QString &testo, const QString &cercato)
{
    // Folds only the ASCII capitals A–Z by adding 32 to their code and leaves every other
    // character alone. So "diritto_CIVILE" and "Diritto_civile" both become "diritto_civile",
    // while "CAFFÈ" keeps its È and never matches "caffè". This is why ristretto_data marks
    // accented filters as not exact.
    const auto piega = [](QString s) {
        for (QChar &c : s)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + 32);
        return s;
    };
    return piega(testo).contains(piega(cercato));
}

// Returns the text of the text-bearing field chosen by campo. The completed mark has no text here
// and gives an empty string.
QString Campo(const TScheda &scheda, CampoScheda campo)
{
    switch (campo) {
    case CampoScheda::Parola:
        return LeggiCampo(scheda.Parola);
    case CampoScheda::Settore:
        return LeggiCampo(scheda.Settore);
    case CampoScheda::Creatore:
        return LeggiCampo(scheda.Creatore);
    case CampoScheda::Anno:
        return LeggiCampo(scheda.Anno);
    case CampoScheda::Spiegazione:
        return LeggiCampo(scheda.Spiegazione);
    case CampoScheda::Definizione:
        return LeggiCampo(scheda.Definizione);
    case CampoScheda::Note:
        return LeggiCampo(scheda.Note);
    case CampoScheda::Completato:
        break;
    }
    return {};
}

// A role's own connection, outside the program: what the server lets that role do.
// ruolo as for ServerProva::Utente.
QSqlDatabase Ruolo(const char *ruolo)
{
    // One named connection per role, shared across tests: "AUTORE" becomes "prova-autore". An
    // existing entry is fetched without opening it, and if it is already open it is returned as it
    // is, so each role connects at most once.
    const QString nome = QStringLiteral("prova-") + QString::fromLatin1(ruolo).toLower();
    QSqlDatabase db = QSqlDatabase::contains(nome) ? QSqlDatabase::database(nome, false)
                                                   : QSqlDatabase::addDatabase("QPSQL", nome);
    if (db.isOpen())
        return db;
    // Host, port, database and user come from the test server's description of the role. Of the
    // roles used here, only CHIESTO is given a password.
    const Connessioni::TConnessione connessione = ServerProva::Connessione(nome, ruolo);
    db.setHostName(connessione.host);
    db.setPort(connessione.porta);
    db.setDatabaseName(connessione.database);
    db.setUserName(connessione.utente);
    if (qstrcmp(ruolo, "CHIESTO") == 0)
        db.setPassword(ServerProva::PasswordChiesta());
    // Plain connection for these direct checks. A failed open only warns, so callers check isOpen
    // themselves.
    db.setConnectOptions("sslmode=disable");
    if (!db.open())
        qWarning("%s's connection: %s", ruolo, qPrintable(db.lastError().text()));
    return db;
}

// An author's own connection: what the server lets any author do.
QSqlDatabase Autore()
{
    return Ruolo("AUTORE");
}

// The dictionary's id on the server.
QVariant Id(const QString &nome)
{
    // Looked up as the administrator. Gives an invalid QVariant when no dictionary has that name,
    // which callers test with isValid before binding it.
    QSqlQuery id =
        ServerProva::Amministra("SELECT id FROM glossora.dizionari WHERE nome = ?", {nome});
    return id.next() ? id.value(0) : QVariant();
}

// The search texts the server keeps beside each record, against the program's own reading of
// that record: what disagrees, one line each.
QStringList TestiDiversi(const QString &nome)
{
    QStringList diversi;
    // Concatenating testa, spiegazione and coda gives back the whole record bytes in column 1.
    // Columns 2 to 8 are the search texts the server keeps beside them, with no explanation column
    // among them.
    QSqlQuery query = ServerProva::Amministra(
        "SELECT posizione, testa || spiegazione || coda, parola, settore, creatore, anno, "
        "definizione, note, da_completare FROM glossora.schede WHERE dizionario = ? ORDER BY "
        "posizione",
        {Id(nome)});
    int righe = 0;
    while (query.next()) {
        ++righe;
        const QByteArray byte = query.value(1).toByteArray();
        // The size is checked before memcpy, so only a record of exactly DimensioneScheda bytes is
        // copied into the struct. Any other size is reported once and its columns are not
        // compared.
        if (byte.size() != DimensioneScheda) {
            diversi << QStringLiteral("%1: record of %2 bytes")
                           .arg(query.value(0).toLongLong())
                           .arg(byte.size());
            continue;
        }
        TScheda scheda;
        std::memcpy(&scheda, byte.constData(), sizeof scheda);
        // In the same order as columns 2 to 8, so attesi[i] pairs with query.value(i + 2) and the
        // column number in each message is the query's own. The mark column is expected true only
        // for a record whose completed field reads as NonCompletato.
        const QVariantList attesi = {LeggiCampo(scheda.Parola),
                                     LeggiCampo(scheda.Settore),
                                     LeggiCampo(scheda.Creatore),
                                     LeggiCampo(scheda.Anno),
                                     LeggiCampo(scheda.Definizione),
                                     LeggiCampo(scheda.Note),
                                     LeggiCompletato(scheda) == StatoCompletato::NonCompletato};
        for (int i = 0; i < attesi.size(); ++i) {
            if (query.value(i + 2) != attesi[i])
                diversi << QStringLiteral("%1, column %2: %3 on the server, %4 in the record")
                               .arg(query.value(0).toLongLong())
                               .arg(i + 2)
                               .arg(query.value(i + 2).toString(), attesi[i].toString());
        }
    }
    // A dictionary with no rows gives a line of its own, so comparing the result with an empty
    // list cannot pass when nothing was read at all.
    if (righe == 0)
        diversi << QStringLiteral("no entries");
    return diversi;
}

// Runs psql as the administrator on the database: a script of the server's, or one statement.
QString Psql(const QString &database, const QStringList &argomenti)
{
    // Merged channels let readAll return psql's errors together with its output. -X skips any
    // psqlrc, -q keeps it quiet, and ON_ERROR_STOP=1 makes the first failing statement end psql
    // with a non-zero exit. Host and port come from the GLOSSORA_PROVA_PG_HOST and
    // GLOSSORA_PROVA_PG_PORTA environment variables.
    QProcess psql;
    psql.setProcessChannelMode(QProcess::MergedChannels);
    psql.start("psql", QStringList{"-X", "-q", "-v", "ON_ERROR_STOP=1", "-h",
                                   qEnvironmentVariable("GLOSSORA_PROVA_PG_HOST"), "-p",
                                   qEnvironmentVariable("GLOSSORA_PROVA_PG_PORTA"), "-U",
                                   ServerProva::Utente("AMMINISTRATORE"), "-d", database} +
                           argomenti);
    // Waits up to two minutes. An empty result means success, so callers can write
    // QVERIFY2(errore.isEmpty(), errore).
    if (!psql.waitForFinished(120000))
        return "psql did not end";
    if (psql.exitStatus() != QProcess::NormalExit || psql.exitCode() != 0)
        return QString::fromUtf8(psql.readAll());
    return {};
}

QString Risorsa(const char *percorso)
{
    // Paths are given from the folder above SRC_DIR, for example "resources/server/schema.sql".
    return QStringLiteral(SRC_DIR "/../") + QString::fromLatin1(percorso);
}

// A port on which nothing listens: tcpmux's, which no system serves any more.
constexpr int portaSpenta = 1;

TEquivalente Equivalente(const QString &lingua, const QString &termine,
                         StatoTermine stato = StatoTermine::NonIndicato,
                         const QString &categoria = {}, const QString &nota = {})
{
    // The fifth member is always left empty, whichever arguments are given.
    return {lingua, termine, stato, categoria, {}, nota};
}

// The extras as the store saves them for the record.
TCorredo CorredoDi(const TScheda &scheda, const QList<TEquivalente> &equivalenti)
{
    // Ties the extras to the headword Corredo::ParolaDi reads from the record. corrediComeSuFile
    // later relies on this when a renamed record no longer owns them.
    return {Corredo::ParolaDi(scheda), equivalenti};
}

// What a store tells of its entries' extras, a line for each entry and each search, to set two
// stores side by side.
QStringList Equivalenti(TDeposito &deposito)
{
    std::vector<TScheda> schede;
    // Starts from position 0 and gathers every record, so that entry i can be handed to Leggi with
    // its own record.
    deposito.Posiziona(0);
    deposito.Scorri([&](const TScheda &scheda, qint64) { schede.push_back(scheda); });
    TCorredi &corredi = deposito.Corredi();
    const TInsiemeCorredi tutti = corredi.Tutti();
    QStringList righe;
    for (std::size_t i = 0; i < schede.size(); ++i) {
        // Reads each entry's extras one at a time and compares them with the same entry taken from
        // the whole set returned by Tutti. Any disagreement gets a line of its own.
        const TCorredo letto = corredi.Leggi(qint64(i), schede[i]);
        // Empty extras belong to any entry, whatever headword they name.
        righe << QStringLiteral("%1: %2").arg(i).arg(
            letto.Vuoto() ? QStringLiteral("none") : QString::fromUtf8(Corredo::InJson(letto)));
        if (tutti.Per(qint64(i), schede[i]) != letto && !letto.Vuoto())
            righe << QStringLiteral("%1: another in the whole").arg(i);
    }
    // Searches for a case-folded prefix, an accented word limited to one language, % and _ taken
    // literally, Japanese, SQL-looking text, an empty text, and language filters. Each search
    // becomes one line of "index word" pairs. ("k", "fr") would find the "kilo" equivalent that
    // PassiCorredi rolls back, if it had been kept.
    const QList<QPair<QString, QString>> ricerche = {
        {"caff", ""},         {"CAFF\u00C8", "en"}, {"50%", ""},      {"nome_", ""}, {"nom_", ""},
        {"\u65E5\u672C", ""}, {"a", "pt"},          {"'); drop", ""}, {"", ""},      {"k", "fr"}};
    for (const auto &[testo, lingua] : ricerche) {
        QStringList trovati;
        for (const TTrovatoCorredo &t : corredi.Cerca(testo, lingua))
            trovati << QStringLiteral("%1 %2").arg(t.indice).arg(t.parola);
        righe << QStringLiteral("%1 in %2: %3").arg(testo, lingua, trovati.join(u','));
    }
    // The languages in the order the store lists them, then whatever Presenti reports. Both must
    // match between file and server.
    righe << QStringLiteral("languages: ") + corredi.Lingue().join(u' ');
    righe << QStringLiteral("any: %1").arg(corredi.Presenti());
    return righe;
}

// The same steps for a file and for a server: extras saved, replaced, kept under a new
// headword, removed, prepared for a record that is not written, appended, rolled back and kept
// with a change.
void PassiCorredi(TDeposito &deposito, const std::vector<TScheda> &campione)
{
    // Prepares the extras, if any, for the index, then writes the record there and synchronises.
    // std::nullopt writes the record alone, which must keep the extras the entry already has.
    const auto salva = [&](qint64 indice, const TScheda &scheda,
                           const std::optional<TCorredo> &corredo) {
        if (corredo)
            deposito.Corredi().Prepara(indice, scheda, *corredo);
        deposito.Posiziona(indice);
        deposito.Scrivi(scheda);
        deposito.Sincronizza();
    };
    // Entry 0 gets two equivalents with state, category and note. Entry 1 gets one, and the later
    // save of entry 1 under a changed definition replaces it with three.
    salva(0, campione[0],
          CorredoDi(campione[0],
                    {Equivalente("en", "Coffee", StatoTermine::Preferito, "noun", "nota"),
                     Equivalente("pt-BR", "caf\u00E9", StatoTermine::Ammesso)}));
    salva(1, campione[1], CorredoDi(campione[1], {Equivalente("de", "Baum")}));
    TScheda cambiata = campione[1];
    ScriviCampo(cambiata.Definizione, "un'altra definizione");
    salva(
        1, cambiata,
        CorredoDi(cambiata,
                  {Equivalente("en", "50% discount", StatoTermine::Sconsigliato, {}, "100%"),
                   Equivalente("fr", "nom_utilisateur"), Equivalente("ja", "\u65E5\u672C\u8A9E")}));
    // Empty extras for entry 0: its equivalents are taken away, and Equivalenti prints "none" for
    // it.
    salva(0, campione[0], TCorredo{});
    salva(2, campione[2], CorredoDi(campione[2], {Equivalente("en", "CAFF\u00C8 latte")}));
    // Only the extras change.
    salva(2, campione[2],
          CorredoDi(campione[2], {Equivalente("en", "CAFF\u00C8 latte"),
                                  Equivalente("es", iniezione, StatoTermine::Proibito)}));
    // A record saved without extras keeps the entry's, with the headword they were saved with.
    TScheda rinominata = campione[2];
    ScriviCampo(rinominata.Parola, "rinominata");
    // Entry 2's record is written under the headword "rinominata" with no extras. Its two
    // equivalents stay, still under the old headword.
    salva(2, rinominata, std::nullopt);
    // Prepared for one record, another written: they do not go with it.
    deposito.Corredi().Prepara(1, campione[1], CorredoDi(campione[1], {Equivalente("en", "k")}));
    salva(1, campione[0], std::nullopt);
    // Entry 1's own record is written back without extras, after the prepared "k" went with no
    // write.
    salva(1, campione[1], std::nullopt);
    const TScheda nuova = SchedaDiTesti({"nuova"});
    // Three entries at 0 to 2, so the appended one is at index 3, and AccodaConCorredo returns 4,
    // the new count.
    QCOMPARE(deposito.AccodaConCorredo(
                 nuova, CorredoDi(nuova, {Equivalente("pt", "\u00E1rvore", StatoTermine::Proibito,
                                                      "noun")})),
             qint64(4));
    deposito.Sincronizza();
    {
        const auto modifica = deposito.Modifica();
        deposito.Corredi().Prepara(0, campione[0],
                                   CorredoDi(campione[0], {Equivalente("fr", "kilo")}));
        deposito.Posiziona(0);
        deposito.Scrivi(campione[0]);
        deposito.AccodaConCorredo(nuova, CorredoDi(nuova, {Equivalente("fr", "kilo")}));
        QVERIFY(modifica->Annulla());
    }
    // Held until the end of the function. Conferma keeps entry 0's "kept" extras and the appended
    // entry whose note is a character outside the Basic Multilingual Plane.
    const auto modifica = deposito.Modifica();
    deposito.Corredi().Prepara(0, campione[0], CorredoDi(campione[0], {Equivalente("en", "kept")}));
    deposito.Posiziona(0);
    deposito.Scrivi(campione[0]);
    QCOMPARE(
        deposito.AccodaConCorredo(
            nuova, CorredoDi(nuova, {Equivalente("en-GB", "Caff\u00E8", {}, {}, "\U0001F600")})),
        qint64(5));
    modifica->Conferma();
}

} // namespace

// Test object run by QTest. The slots run in their declared order, and each *_data slot supplies
// the rows for the slot of the same name.
class TestArchivioServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void impostazioni_data();
    void impostazioni();
    void elencoDeiDizionari();
    void parita_data();
    void parita();
    void ristretto_data();
    void ristretto();
    void versioni();
    void accodaDaDueArchivi();
    void tuttoONiente_data();
    void tuttoONiente();
    void avvisi();
    void guasti_data();
    void guasti();
    void testoErrore_data();
    void testoErrore();
    void passwordChiesta();
    void importazioneInterrotta();
    void importazioneSuSalvataggio();
    void autoreLimitato_data();
    void autoreLimitato();
    void posizioniMancanti_data();
    void posizioniMancanti();
    void permessi_data();
    void permessi();
    void ricercaDalRecord_data();
    void ricercaDalRecord();
    void ricercaComeIlProgramma_data();
    void ricercaComeIlProgramma();
    void aggiornamentoDaPrima();
    void corrediComeSuFile();
    void corrediInConflitto();
    void tlsPredefinito_data();
    void tlsPredefinito();
    void cifratura_data();
    void cifratura();

private:
    // Temporary folder set as the program's folder for the whole run. importazioneInterrotta looks
    // in it for copies.
    QTemporaryDir programma;
    // Creates uniquely named dictionaries on the server for one test. It is rebuilt in init and
    // destroyed in cleanup.
    std::unique_ptr<ServerProva::TDizionari> dizionari;
};

void TestArchivioServer::initTestCase()
{
    // Checked before use, so the program's folder is never set to a temporary folder that could
    // not be made.
    QVERIFY(programma.isValid());
    ImpostaCartellaProgramma(programma.path());
}

void TestArchivioServer::init()
{
    // Each test starts with no settings file. Without the server only the tests that need none can
    // run, so no connection is saved.
    QFile::remove(Connessioni::PercorsoImpostazioni());
    if (ServerProva::Presente()) {
        // "prova" and "seconda" are the same AUTORE role under two names, giving two separate
        // connections that act as two workstations on one dictionary. "chiesto" is saved without a
        // password, so opening it asks for one.
        QVERIFY(Connessioni::Salva(ServerProva::Connessione("prova", "AUTORE")));
        QVERIFY(Connessioni::Salva(ServerProva::Connessione("seconda", "AUTORE")));
        QVERIFY(Connessioni::Salva(ServerProva::Connessione("lettore", "LETTORE")));
        QVERIFY(Connessioni::Salva(ServerProva::Connessione("chiesto", "CHIESTO")));
    }
    dizionari = std::make_unique<ServerProva::TDizionari>();
}

void TestArchivioServer::cleanup()
{
    // The password prompt is cleared before the connections close, so that a prompt set by a test,
    // which captures that test's locals, is never called afterwards.
    Connessioni::ImpostaRichiestaPassword(nullptr);
    Connessioni::ChiudiTutte();
    dizionari.reset();
}

void TestArchivioServer::impostazioni_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<int>("porta");
    QTest::addColumn<QString>("tls");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("salvata");
    // Ports 1 and 65535 and the TLS modes require, verify-full and disable are accepted. Slashes,
    // control characters, an empty name, ports 0 and 65536, a quoted host, a host with a trailing
    // blank, and the mode "yes" are all refused.
    QTest::newRow("plain") << "Ufficio" << 5432 << "require"
                           << "127.0.0.1" << true;
    QTest::newRow("accents and blanks inside") << "Studio Citt\u00E0 2" << 1 << "verify-full"
                                               << "127.0.0.1" << true;
    QTest::newRow("highest port") << "Alto" << 65535 << "disable"
                                  << "127.0.0.1" << true;
    QTest::newRow("slash") << "a/b" << 5432 << "prefer"
                           << "127.0.0.1" << false;
    QTest::newRow("line break") << "a\nb" << 5432 << "prefer"
                                << "127.0.0.1" << false;
    QTest::newRow("tab") << "a\tb" << 5432 << "prefer"
                         << "127.0.0.1" << false;
    QTest::newRow("empty") << "" << 5432 << "prefer"
                           << "127.0.0.1" << false;
    QTest::newRow("port 0") << "Zero" << 0 << "prefer"
                            << "127.0.0.1" << false;
    QTest::newRow("port 65536") << "Oltre" << 65536 << "prefer"
                                << "127.0.0.1" << false;
    QTest::newRow("host in quotes") << "Virgolette" << 5432 << "prefer"
                                    << "\"db\"" << false;
    QTest::newRow("host with a blank at the end") << "Spazio" << 5432 << "prefer"
                                                  << "db " << false;
    QTest::newRow("unknown TLS mode") << "Tls" << 5432 << "yes"
                                      << "127.0.0.1" << false;
}

// What Salva takes comes back from the file as it was, after the other sections; what it
// refuses leaves the file as it was.
void TestArchivioServer::impostazioni()
{
    QFETCH(QString, nome);
    QFETCH(int, porta);
    QFETCH(QString, tls);
    QFETCH(QString, host);
    QFETCH(bool, salvata);
    // The file is emptied first, so "Prima" is always the first section, whether or not the second
    // save is taken.
    QFile::remove(Connessioni::PercorsoImpostazioni());
    Connessioni::TConnessione prima{"Prima",     "db.example.org", 6543,
                                    "glossario", "anna",           "verify-ca"};
    QVERIFY(Connessioni::Salva(prima));
    const Connessioni::TConnessione connessione{nome, host, porta, "glossora", "mario", tls};
    // Salva reports a refused connection by returning false.
    QCOMPARE(Connessioni::Salva(connessione), salvata);
    const std::vector<Connessioni::TConnessione> elenco = Connessioni::Elenco();
    // The size is compared with unsigned numbers because elenco.size() is a size_t.
    QCOMPARE(elenco.size(), salvata ? 2u : 1u);
    // Checked before the early return, so a refused save is also shown to leave the earlier
    // section as it was.
    QCOMPARE(elenco[0].nome, prima.nome);
    QCOMPARE(elenco[0].porta, 6543);
    QCOMPARE(elenco[0].tls, QStringLiteral("verify-ca"));
    if (!salvata)
        return;
    const std::optional<Connessioni::TConnessione> letta = Connessioni::Trova(nome);
    QVERIFY(letta);
    QCOMPARE(letta->host, connessione.host);
    QCOMPARE(letta->porta, porta);
    QCOMPARE(letta->database, connessione.database);
    QCOMPARE(letta->utente, connessione.utente);
    QCOMPARE(letta->tls, tls);
    // Saving again replaces the section rather than adding one.
    Connessioni::TConnessione cambiata = connessione;
    cambiata.utente = "luisa";
    QVERIFY(Connessioni::Salva(cambiata));
    // Still two sections after the second save of the same name.
    QCOMPARE(Connessioni::Elenco().size(), 2u);
    QCOMPARE(Connessioni::Trova(nome)->utente, QStringLiteral("luisa"));
}

// The dictionaries in the open screen's order, and nothing of the session's password in the
// settings file.
void TestArchivioServer::elencoDeiDizionari()
{
    RICHIEDI_SERVER();
    // A prefix unique to this run, so other dictionaries on the shared server are left out of the
    // comparison.
    const QString radice = ServerProva::NomeUnico("elenco");
    QStringList nomi;
    for (const char *coda : {"beta", "Alfa", "_primo", "alfa2", "Zeta", "zebra"}) {
        nomi << radice + u' ' + QString::fromUtf8(coda);
        TArchivioServer archivio;
        // Crea returns a change, and Conferma keeps it at once, so each dictionary exists before
        // the next is made.
        archivio.Crea("prova", nomi.last())->Conferma();
    }
    // Deletes the dictionaries as the administrator, also when a check below fails and returns
    // early.
    const auto pulizia = qScopeGuard([&] {
        for (const QString &nome : nomi)
            ServerProva::Amministra("DELETE FROM glossora.dizionari WHERE nome = ?", {nome});
    });
    QStringList elencati;
    for (const QString &nome : Connessioni::Dizionari("prova"))
        if (nome.startsWith(radice))
            elencati << nome.mid(radice.size() + 1);
    // Letters compare without case, so "zebra" comes before "Zeta" because b is before t, and
    // "alfa2" follows "Alfa". The underscore name is listed last.
    QCOMPARE(elencati, (QStringList{"Alfa", "alfa2", "beta", "zebra", "Zeta", "_primo"}));
    QFile impostazioni(Connessioni::PercorsoImpostazioni());
    QVERIFY(impostazioni.open(QIODevice::ReadOnly));
    // Lower-cased first, so "Password" in any case counts as well.
    QVERIFY(!impostazioni.readAll().toLower().contains("password"));
}

void TestArchivioServer::parita_data()
{
    QTest::addColumn<int>("schede");
    QTest::addColumn<qint64>("inizio");
    QTest::newRow("empty") << 0 << qint64(0);
    QTest::newRow("one entry") << 1 << qint64(0);
    QTest::newRow("special texts") << 12 << qint64(3);
    // More than one batch of the server's pass.
    QTest::newRow("three batches") << 1203 << qint64(499);
}

// The same steps on a file and on a server dictionary: the same counts, records, positions
// and order.
void TestArchivioServer::parita()
{
    RICHIEDI_SERVER();
    QFETCH(int, schede);
    QFETCH(qint64, inizio);
    // The file store is filled from the same samples as the server dictionary, which is created
    // empty.
    const std::vector<TScheda> campione = Campione(schede);
    QTemporaryDir cartella;
    TArchivio file;
    file.Apri(cartella.filePath("parita.diz"));
    TArchivioServer server;
    server.Apri("prova", dizionari->Crea("prova", "parita"));

    // The same steps through the shared TDeposito interface. The file and the server must produce
    // identical TRisultato values.
    const auto passi = [&](TDeposito &d) {
        TRisultato r;
        std::size_t prossima = 0;
        // AccodaTutte fills each new entry from the next sample, and its return value is recorded
        // with the count and the position after it.
        r.numeri << d.AccodaTutte(qint64(campione.size()),
                                  [&](TScheda &s) { s = campione[prossima++]; });
        r.numeri << d.NumeroSchede() << d.Posizione();
        const TScheda nuova = SchedaDiTesti({"nuova", iniezione, "", "", "", "d", "", "No"});
        r.numeri << d.Accoda(nuova) << d.Posizione() << d.NumeroSchede();
        TScheda letta;
        // Reads at the first entry, the last entry and the middle one. With "empty" all three
        // indices are 0, the one appended entry.
        for (const qint64 indice : {qint64(0), d.NumeroSchede() - 1, qint64(schede / 2)}) {
            d.Posiziona(indice);
            d.Leggi(letta);
            r.record << Byte(letta);
            r.numeri << d.Posizione();
        }
        d.Posiziona(0);
        // After writing at 0, the position and FineArchivio are recorded. Both stores must agree
        // on whether a write leaves the store at its end.
        d.Scrivi(SchedaDiTesti({"riscritta", "", "", "", "", "d"}));
        r.numeri << d.Posizione() << d.FineArchivio();
        d.Posiziona(d.NumeroSchede());
        r.numeri << d.FineArchivio();
        try {
            d.Leggi(letta);
            // -1 is recorded if reading past the end does not throw. Otherwise 100 plus the motive
            // is recorded, so both stores must fail the same way and with the same motive.
            r.numeri << -1;
        } catch (const ErroreArchivio &errore) {
            r.numeri << 100 + int(errore.motivo);
        }
        // Starting at inizio, Scorri must hand over the same records at the same positions in both
        // stores. The position it leaves is recorded as well.
        d.Posiziona(inizio);
        d.Scorri([&](const TScheda &s, qint64 posizione) {
            r.record << Byte(s);
            r.posizioni << posizione;
        });
        r.numeri << d.Posizione();
        d.Chiudi();
        return r;
    };
    // The file runs first. A server failure becomes a test failure naming its motive and detail,
    // instead of an exception escaping the slot.
    const TRisultato daFile = passi(file);
    TRisultato daServer;
    try {
        daServer = passi(server);
    } catch (const ErroreArchivio &errore) {
        QFAIL(qPrintable(
            QStringLiteral("ErroreArchivio %1: %2").arg(int(errore.motivo)).arg(errore.dettaglio)));
    }
    QCOMPARE(daServer.numeri, daFile.numeri);
    QCOMPARE(daServer.posizioni, daFile.posizioni);
    QCOMPARE(daServer.record.size(), daFile.record.size());
    // Compared entry by entry, so a failure names the index that differs.
    for (qsizetype i = 0; i < daFile.record.size(); ++i)
        QVERIFY2(daServer.record[i] == daFile.record[i], qPrintable(QString::number(i)));
    // The texts stayed texts.
    QVERIFY(ServerProva::Amministra("SELECT count(*) FROM glossora.schede").next());
}

void TestArchivioServer::ristretto_data()
{
    QTest::addColumn<TFiltri>("filtri");
    QTest::addColumn<bool>("soloDaCompletare");
    // Whether the server's answer is exactly the matches: texts of ASCII letters only, where
    // its case folding and the caller's agree.
    QTest::addColumn<bool>("esatto");
    // Each filter row is a CampoScheda value with the text it must contain. Rows where the server
    // may hand over more than Contiene accepts are marked not exact.
    QTest::newRow("percent") << TFiltri{{int(CampoScheda::Parola), "50%"}} << false << true;
    QTest::newRow("lone percent") << TFiltri{{int(CampoScheda::Note), "%"}} << false << true;
    QTest::newRow("underscore") << TFiltri{{int(CampoScheda::Parola), "e_u"}} << false << true;
    QTest::newRow("backslash") << TFiltri{{int(CampoScheda::Parola), "C:\\c"}} << false << true;
    QTest::newRow("quote") << TFiltri{{int(CampoScheda::Parola), "l'a"}} << false << true;
    QTest::newRow("double quotes")
        << TFiltri{{int(CampoScheda::Parola), "\"virg"}} << false << true;
    QTest::newRow("SQL as text") << TFiltri{{int(CampoScheda::Parola), iniezione}} << false << true;
    QTest::newRow("case") << TFiltri{{int(CampoScheda::Settore), "diritto_CIVILE"}} << false
                          << true;
    QTest::newRow("accented") << TFiltri{{int(CampoScheda::Parola), "caff\u00E8"}} << false
                              << false;
    QTest::newRow("two fields") << TFiltri{{int(CampoScheda::Settore), "bot"},
                                           {int(CampoScheda::Definizione), "1"}}
                                << false << true;
    // The server keeps no explanation column, so this narrowing can only be loose and the full
    // entries are then left for the caller to check.
    QTest::newRow("explanation, no column")
        << TFiltri{{int(CampoScheda::Spiegazione), "riga due"}} << false << false;
    QTest::newRow("to complete") << TFiltri{} << true << true;
    QTest::newRow("to complete, with a text")
        << TFiltri{{int(CampoScheda::Parola), "albero"}} << true << true;
    QTest::newRow("nothing matches") << TFiltri{{int(CampoScheda::Anno), "1999"}} << false << true;
}

// The entries a narrowed pass hands over include every exact match, in order and whole.
void TestArchivioServer::ristretto()
{
    RICHIEDI_SERVER();
    QFETCH(TFiltri, filtri);
    QFETCH(bool, soloDaCompletare);
    QFETCH(bool, esatto);
    // 40 entries, opened read-only.
    const std::vector<TScheda> campione = Campione(40);
    TArchivioServer server;
    server.Apri("prova", dizionari->Crea("prova", "ristretto", campione), TDeposito::Uso::Lettura);
    TRestrizione restrizione;
    for (const auto &[campo, testo] : filtri)
        restrizione.contiene.emplace_back(CampoScheda(campo), testo);
    // Both conditions must hold: the mark filter and every text filter.
    restrizione.soloDaCompletare = soloDaCompletare;

    // Expected positions are 1-based, i + 1, as ScorriRistretto reports them. For example, entry
    // 12 is expected at position 13.
    QList<qint64> attese;
    for (std::size_t i = 0; i < campione.size(); ++i) {
        bool tiene =
            !soloDaCompletare || LeggiCompletato(campione[i]) == StatoCompletato::NonCompletato;
        for (const auto &[campo, testo] : filtri)
            tiene = tiene && Contiene(Campo(campione[i], CampoScheda(campo)), testo);
        if (tiene)
            attese << qint64(i + 1);
    }
    QList<qint64> date;
    server.ScorriRistretto(restrizione, [&](const TScheda &scheda, qint64 posizione) {
        // Each entry handed over must be byte for byte the sample at its 1-based position.
        QVERIFY(std::memcmp(&scheda, &campione[std::size_t(posizione - 1)], sizeof scheda) == 0);
        date << posizione;
    });
    QVERIFY(std::is_sorted(date.cbegin(), date.cend()));
    // Every exact match must be present. Only exact rows also forbid extra entries.
    for (const qint64 posizione : std::as_const(attese))
        QVERIFY2(date.contains(posizione), qPrintable(QString::number(posizione)));
    if (esatto)
        QCOMPARE(date, attese);
    // A narrowed pass leaves the position at the end, 40, whatever it handed over.
    QCOMPARE(server.Posizione(), qint64(campione.size()));
    QCOMPARE(server.NumeroSchede(), qint64(campione.size()));
}

// A save over an entry changed since it was read is refused and writes nothing; every save
// raises the version.
void TestArchivioServer::versioni()
{
    RICHIEDI_SERVER();
    const QString nome = dizionari->Crea("prova", "versioni", Campione(3));
    TArchivioServer primo;
    TArchivioServer secondo;
    primo.Apri("prova", nome);
    secondo.Apri("seconda", nome);
    TScheda letta;
    primo.Posiziona(1);
    primo.Leggi(letta);
    // After a read, Versione reports that entry's version. Every sample starts at 1.
    QCOMPARE(primo.Versione(), qint64(1));
    secondo.Posiziona(1);
    secondo.Leggi(letta);

    const TScheda nostra = SchedaDiTesti({"del primo", "", "", "", "", "d"});
    primo.Posiziona(1);
    // Saved with the version that was read, 1. The entry goes to 2, and the position moves on to
    // the next entry, 2.
    primo.ScriviSeVersione(nostra, 1);
    QCOMPARE(primo.Versione(), qint64(2));
    QCOMPARE(primo.Posizione(), qint64(2));

    secondo.Posiziona(1);
    try {
        secondo.ScriviSeVersione(SchedaDiTesti({"del secondo", "", "", "", "", "d"}), 1);
        QFAIL("the second save went through");
    } catch (const ErroreArchivio &errore) {
        // The second workstation still expects version 1 while the entry holds 2.
        QCOMPARE(errore.motivo, Motivo::Conflitto);
    }
    secondo.Posiziona(1);
    secondo.Leggi(letta);
    // The refused save wrote nothing: the entry is still the first workstation's.
    QCOMPARE(Byte(letta), Byte(nostra));
    QCOMPARE(secondo.Versione(), qint64(2));

    // Knowing the new version, the save goes through; Scrivi asks for none.
    secondo.Posiziona(1);
    secondo.ScriviSeVersione(SchedaDiTesti({"del secondo", "", "", "", "", "d"}), 2);
    QCOMPARE(secondo.Versione(), qint64(3));
    primo.Posiziona(1);
    primo.Scrivi(nostra);
    QCOMPARE(primo.Versione(), qint64(4));
    // Past the end there is nothing to save over.
    primo.Posiziona(3);
    // Three entries at 0 to 2, so index 3 is the end, and the count stays 3 after the refusal.
    QVERIFY_THROWS_EXCEPTION(ErroreArchivio, primo.ScriviSeVersione(nostra, 1));
    QCOMPARE(primo.NumeroSchede(), qint64(3));
    primo.Chiudi();
    // The version stays readable once closed, as the editor reads it after Chiudi.
    QCOMPARE(primo.Versione(), qint64(4));
}

// Two stores on two connections append in turn, one while the other holds the lock: no
// position is taken twice and none is skipped.
void TestArchivioServer::accodaDaDueArchivi()
{
    RICHIEDI_SERVER();
    const QString nome = dizionari->Crea("prova", "accoda", Campione(2));
    TArchivioServer primo;
    TArchivioServer secondo;
    primo.Apri("prova", nome);
    secondo.Apri("seconda", nome);
    // Two entries, so the first append returns position 3 and the second workstation's append
    // returns 4.
    QCOMPARE(primo.Accoda(SchedaDiTesti({"p1"})), qint64(3));
    QCOMPARE(secondo.Accoda(SchedaDiTesti({"s1"})), qint64(4));

    // While this change is open, the first workstation holds the lock that the second one's append
    // waits for.
    auto modifica = primo.Modifica();
    QList<qint64> delPrimo;
    int attese = 0;
    // The second waits for the lock; meanwhile the first appends and lets go.
    const qint64 delSecondo = secondo.Accoda(SchedaDiTesti({"s2"}), [&](qint64 atteso,
                                                                        qint64 massimo) {
        if (atteso < massimo && attese++ == 0) {
            delPrimo << primo.Accoda(SchedaDiTesti({"p2"}));
            delPrimo << primo.AccodaTutte(2, [](TScheda &s) { ScriviCampo(s.Parola, "p3"); }) + 1;
            modifica->Conferma();
        }
        return true;
    });
    QVERIFY(attese > 0);
    QCOMPARE(delPrimo, (QList<qint64>{5, 6}));
    QCOMPARE(delSecondo, qint64(8));
    QCOMPARE(primo.NumeroSchede(), qint64(8));
    QStringList parole;
    primo.Posiziona(0);
    primo.Scorri([&](const TScheda &s, qint64) { parole << LeggiCampo(s.Parola); });
    // mid(2) skips the two samples. The first workstation's appends made during the wait come
    // before "s2", in the order they were made.
    QCOMPARE(parole.mid(2), (QStringList{"p1", "s1", "p2", "p3", "p3", "s2"}));

    // Giving up the wait appends nothing.
    modifica = primo.Modifica();
    QVERIFY_THROWS_EXCEPTION(
        ErroreArchivio,
        secondo.Accoda(SchedaDiTesti({"s3"}), [](qint64 a, qint64 m) { return a >= m; }));
    modifica->Conferma();
    QCOMPARE(secondo.NumeroSchede(), qint64(8));
}

void TestArchivioServer::tuttoONiente_data()
{
    QTest::addColumn<int>("caso");
    QTest::newRow("the change rolled back") << 0;
    QTest::newRow("Chiudi with a change open") << 1;
    QTest::newRow("the change's end without Conferma") << 2;
    QTest::newRow("riempi throws") << 3;
    QTest::newRow("progress says stop") << 4;
    QTest::newRow("a failed append inside a change, then Conferma") << 5;
    QTest::newRow("Crea, then rolled back") << 6;
}

// Writes the store was not told to keep leave the dictionary as it was.
void TestArchivioServer::tuttoONiente()
{
    RICHIEDI_SERVER();
    QFETCH(int, caso);
    const std::vector<TScheda> campione = Campione(3);
    const QString nome = dizionari->Crea("prova", "tutto", campione);
    // Overwrites entry 0 and appends, so any write that was kept by mistake would show up in the
    // count or in the records.
    const auto scrivi = [](TDeposito &d) {
        d.Posiziona(0);
        d.Scrivi(SchedaDiTesti({"cambiata"}));
        d.Accoda(SchedaDiTesti({"aggiunta"}));
    };
    {
        auto archivio = std::make_unique<TArchivioServer>();
        archivio->Apri("prova", nome);
        switch (caso) {
        case 0: {
            const auto modifica = archivio->Modifica();
            scrivi(*archivio);
            QVERIFY(modifica->Annulla());
            break;
        }
        case 1: {
            const auto modifica = archivio->Modifica();
            scrivi(*archivio);
            archivio->Chiudi();
            break;
        }
        case 2: {
            const auto modifica = archivio->Modifica();
            scrivi(*archivio);
            break;
        }
        case 3:
            try {
                int n = 0;
                archivio->AccodaTutte(200, [&](TScheda &s) {
                    // Thrown at the 150th entry, after 149 have already been filled. None of them
                    // may stay.
                    if (++n == 150)
                        throw ErroreArchivio(Motivo::Accesso);
                    ScriviCampo(s.Parola, "x");
                });
                QFAIL("no failure");
            } catch (const ErroreArchivio &) {
            }
            break;
        case 4:
            try {
                archivio->AccodaTutte(
                    200, [](TScheda &) {}, {}, [](qint64 fatte, qint64) { return fatte < 64; });
                QFAIL("not stopped");
            } catch (const ErroreArchivio &errore) {
                QCOMPARE(errore.motivo, Motivo::Annullato);
            }
            break;
        case 5: {
            const auto modifica = archivio->Modifica();
            archivio->Posiziona(0);
            archivio->Scrivi(SchedaDiTesti({"tenuta"}));
            // An AccodaTutte that fails inside a change does not undo the change's earlier write.
            // Conferma keeps "tenuta", and the count stays 3.
            QVERIFY_THROWS_EXCEPTION(ErroreArchivio, archivio->AccodaTutte(5, [](TScheda &) {
                throw ErroreArchivio();
            }));
            modifica->Conferma();
            TScheda letta;
            archivio->Posiziona(0);
            archivio->Leggi(letta);
            QCOMPARE(LeggiCampo(letta.Parola), QStringLiteral("tenuta"));
            QCOMPARE(archivio->NumeroSchede(), qint64(3));
            // Returns early because this case changes the dictionary on purpose, and the check
            // below expects it untouched.
            return;
        }
        case 6: {
            // Riserva gives an unused name. The new dictionary, even with an entry appended,
            // disappears from the list after Annulla.
            const QString nuovo = dizionari->Riserva("creato");
            TArchivioServer creato;
            const auto modifica = creato.Crea("prova", nuovo);
            creato.Accoda(SchedaDiTesti({"x"}));
            modifica->Annulla();
            QVERIFY(!Connessioni::Dizionari("prova").contains(nuovo));
            // Taken name: Conflitto.
            try {
                creato.Crea("prova", nome);
                QFAIL("a second dictionary of the same name");
            } catch (const ErroreArchivio &errore) {
                QCOMPARE(errore.motivo, Motivo::Conflitto);
            }
            break;
        }
        }
    }
    // Opened after the store above has been destroyed at the end of its block, so each case's way
    // of ending is what gets checked.
    TArchivioServer verifica;
    verifica.Apri("prova", nome, TDeposito::Uso::Lettura);
    QCOMPARE(verifica.NumeroSchede(), qint64(campione.size()));
    QList<QByteArray> record;
    verifica.Scorri([&](const TScheda &s, qint64) { record << Byte(s); });
    for (std::size_t i = 0; i < campione.size(); ++i)
        QCOMPARE(record[qsizetype(i)], Byte(campione[i]));
    // Nothing was left holding the lock.
    TArchivioServer altro;
    altro.Apri("seconda", nome);
    // This callback gives up instead of waiting, so Modifica throws if any case left the lock
    // held.
    altro.Modifica([](qint64 atteso, qint64 massimo) { return atteso >= massimo; })->Annulla();
}

// Another store's save reaches the listener with its position and version; a save in another
// dictionary does not.
void TestArchivioServer::avvisi()
{
    RICHIEDI_SERVER();
    const QString nome = dizionari->Crea("prova", "avvisi", Campione(3));
    const QString altro = dizionari->Crea("prova", "avvisi altro", Campione(3));
    // Listens only to the dictionary given. The spy collects each SchedaSalvata signal's
    // arguments.
    TAvvisiServer avvisi;
    QVERIFY(avvisi.Ascolta(TDizionario::DelServer("prova", nome)));
    QSignalSpy salvate(&avvisi, &TAvvisiServer::SchedaSalvata);

    TArchivioServer nell_altro;
    nell_altro.Apri("seconda", altro);
    nell_altro.Posiziona(1);
    nell_altro.Scrivi(SchedaDiTesti({"altrove"}));
    // A save in the other dictionary gives no signal within 500 ms.
    QVERIFY(!salvate.wait(500));

    TArchivioServer archivio;
    archivio.Apri("seconda", nome);
    archivio.Posiziona(1);
    archivio.Scrivi(SchedaDiTesti({"qui"}));
    QVERIFY(salvate.wait(5000));
    // The save at index 1 gives position 2, which is 1-based, and the new version 2.
    QCOMPARE(salvate.takeFirst(), (QList<QVariant>{qint64(2), qint64(2)}));
    archivio.Accoda(SchedaDiTesti({"nuova"}));
    QVERIFY(salvate.wait(5000));
    // The appended entry is the fourth, at position 4, with the version 1 of a new entry.
    QCOMPARE(salvate.takeFirst(), (QList<QVariant>{qint64(4), qint64(1)}));

    // A file's path is nobody to listen to.
    QVERIFY(!avvisi.Ascolta(TDizionario(programma.filePath("a.diz"))));
    archivio.Posiziona(0);
    archivio.Scrivi(SchedaDiTesti({"non sentita"}));
    // Ascolta returning false for a file also ended the earlier listening, so the next save goes
    // unheard.
    QVERIFY(!salvate.wait(300));
}

void TestArchivioServer::guasti_data()
{
    QTest::addColumn<int>("guasto");
    QTest::addColumn<Motivo>("motivo");
    QTest::newRow("connection cut just before COMMIT") << 0 << Motivo::Connessione;
    QTest::newRow("read-only role saves") << 1 << Motivo::SolaLettura;
    QTest::newRow("read-only role appends") << 2 << Motivo::SolaLettura;
    QTest::newRow("wrong password") << 3 << Motivo::Autenticazione;
    QTest::newRow("dictionary deleted while open") << 4 << Motivo::Assente;
    QTest::newRow("nobody listening on the port") << 5 << Motivo::Connessione;
    QTest::newRow("no such dictionary") << 6 << Motivo::Assente;
    QTest::newRow("entry held by another for the whole wait") << 7 << Motivo::Bloccato;
}

// Each failure has its motive, and the dictionary keeps what it held.
void TestArchivioServer::guasti()
{
    RICHIEDI_SERVER();
    QFETCH(int, guasto);
    QFETCH(Motivo, motivo);
    const std::vector<TScheda> campione = Campione(3);
    QString nome = dizionari->Crea("prova", "guasti", campione);
    QString connessione = QStringLiteral("prova");
    const TScheda nuova = SchedaDiTesti({"nuova", "", "", "", "", "d"});
    // Counts how often the password was asked for in case 3.
    int richieste = 0;
    // By default one store writes the entry at index 1. Cases that fail while opening never reach
    // this.
    std::function<void(TArchivioServer &)> fai = [&](TArchivioServer &a) {
        a.Posiziona(1);
        a.Scrivi(nuova);
    };
    // The held entry is let go also when a check fails, or the cleanup would wait for it.
    auto lascia = qScopeGuard([&] {
        if (guasto == 7)
            ServerProva::Amministratore().rollback();
    });
    switch (guasto) {
    case 0:
        fai = [&](TArchivioServer &a) {
            const auto modifica = a.Modifica();
            a.Posiziona(1);
            a.Scrivi(nuova);
            // Just before it is kept, the saving backend, from its own connection, is ended by
            // the administrator.
            QSqlQuery pid(QSqlDatabase::database("glossora:prova", false));
            QVERIFY(pid.exec("SELECT pg_backend_pid()") && pid.next());
            QVERIFY(ServerProva::Amministra("SELECT pg_terminate_backend(?, 5000)", {pid.value(0)})
                        .next());
            modifica->Conferma();
        };
        break;
    case 1:
        connessione = "lettore";
        break;
    case 2:
        connessione = "lettore";
        fai = [&](TArchivioServer &a) { a.Accoda(nuova); };
        break;
    case 3:
        connessione = "chiesto";
        // Always answers a wrong password. The test then expects the prompt to have been called
        // exactly three times.
        Connessioni::ImpostaRichiestaPassword([&](const Connessioni::TConnessione &c, bool) {
            ++richieste;
            return std::optional<QString>(c.utente + "sbagliata");
        });
        break;
    case 4:
        fai = [&](TArchivioServer &a) {
            ServerProva::Amministra("DELETE FROM glossora.dizionari WHERE nome = ?", {nome});
            a.Posiziona(1);
            a.Scrivi(nuova);
        };
        break;
    case 5: {
        Connessioni::TConnessione spenta = ServerProva::Connessione("spenta", "AUTORE");
        // The saved section points at port 1, so the open fails with Connessione.
        spenta.porta = portaSpenta;
        QVERIFY(Connessioni::Salva(spenta));
        connessione = "spenta";
        break;
    }
    case 6:
        nome = ServerProva::NomeUnico("mai creato");
        break;
    case 7:
        // Another workstation's transaction holds the entry and never ends.
        QVERIFY(ServerProva::Amministratore().transaction());
        QVERIFY(ServerProva::Amministra("SELECT 1 FROM glossora.schede WHERE posizione = 2 AND "
                                        "dizionario = (SELECT id FROM glossora.dizionari WHERE "
                                        "nome = ?) FOR UPDATE",
                                        {nome})
                    .next());
        break;
    }
    try {
        TArchivioServer archivio;
        archivio.Apri(connessione, nome);
        fai(archivio);
        QFAIL("no failure");
    } catch (const ErroreArchivio &errore) {
        QCOMPARE(errore.motivo, motivo);
        // The server's own words, where it had any, go with the message.
        if (guasto == 0 || guasto == 1 || guasto == 5)
            QVERIFY2(!errore.dettaglio.isEmpty(), "no words of the server's");
        // The message that the user reads carries those words after the program's own.
        const QString testo = TestoErrore(errore, "fisso");
        // When the server gave words, the user's text ends with a blank line, "Risposta del
        // server: " and those words.
        QVERIFY2(errore.dettaglio.isEmpty() ||
                     testo.endsWith("\r\n\r\nRisposta del server: " + errore.dettaglio),
                 qPrintable(testo));
        // Only Bloccato begins with the caller's own message, "fisso". Every other motive here has
        // a text of its own.
        QCOMPARE(testo.startsWith("fisso"), motivo == Motivo::Bloccato);
    }
    if (guasto == 7) {
        // Dismissed before the explicit rollback, so the lock is released exactly once and the
        // rollback's result is checked.
        lascia.dismiss();
        QVERIFY(ServerProva::Amministratore().rollback());
    }
    if (guasto == 3)
        QCOMPARE(richieste, 3);
    // Cases 4 to 6 end here: in 4 and 6 no dictionary of that name exists to be checked.
    if (guasto >= 4 && guasto <= 6)
        return;
    // Nothing was lost or half-saved; the next command connects again by itself.
    TArchivioServer verifica;
    verifica.Apri("prova", nome, TDeposito::Uso::Lettura);
    QCOMPARE(verifica.NumeroSchede(), qint64(campione.size()));
    TScheda letta;
    verifica.Posiziona(1);
    verifica.Leggi(letta);
    QCOMPARE(Byte(letta), Byte(campione[1]));
    // Version 1 shows that no save reached the entry in any case that got this far.
    QCOMPARE(verifica.Versione(), qint64(1));
}

// A role with no password in the file: the password typed is asked for, told when refused,
// and kept for the session only once taken.
void TestArchivioServer::testoErrore_data()
{
    QTest::addColumn<Motivo>("motivo");
    QTest::addColumn<QString>("dettaglio"); // the server's words
    QTest::addColumn<QString>("atteso");
    // Reading, locking and cancelling use the caller's message. Server words, when present, follow
    // after a blank line. Every other motive has a fixed text of its own.
    const QString fisso = messaggioFisso;
    const QString risposta = QStringLiteral("\r\n\r\nRisposta del server: ");
    QTest::newRow("file cannot be read") << Motivo::Accesso << "" << fisso;
    QTest::newRow("file locked") << Motivo::Bloccato << "" << fisso;
    QTest::newRow("cancelled") << Motivo::Annullato << "" << fisso;
    QTest::newRow("server fails a write") << Motivo::Accesso << "ERROR:  could not extend file"
                                          << fisso + risposta + "ERROR:  could not extend file";
    QTest::newRow("server lock wait")
        << Motivo::Bloccato << "canceling statement due to lock timeout"
        << fisso + risposta + "canceling statement due to lock timeout";
    QTest::newRow("unreachable")
        << Motivo::Connessione << "Connection refused\n\tIs the server running?"
        << "Attenzione: non \u00E8 possibile raggiungere il server del dizionario, oppure il "
           "collegamento si \u00E8 interrotto.\r\n\r\nControllare la rete e il server, poi "
           "riprovare." +
               risposta + "Connection refused\n\tIs the server running?";
    QTest::newRow("password refused")
        << Motivo::Autenticazione << "password authentication failed for user \"mario\""
        << "Attenzione: il server ha rifiutato l'utente o la password.\r\n\r\nControllare "
           "l'utente indicato nelle impostazioni del server e la password digitata." +
               risposta + "password authentication failed for user \"mario\"";
    QTest::newRow("read-only role")
        << Motivo::SolaLettura << "permission denied for table schede"
        << "Attenzione: il proprio utente pu\u00F2 consultare questo dizionario ma non "
           "modificarlo.\r\n\r\nPer salvare serve un utente con il permesso di scrittura: "
           "rivolgersi a chi gestisce il server." +
               risposta + "permission denied for table schede";
    QTest::newRow("deleted, no words")
        << Motivo::Assente << ""
        << "Attenzione: il dizionario non \u00E8 pi\u00F9 presente sul server.\r\n\r\nPotrebbe "
           "essere stato eliminato da chi gestisce il server.";
    QTest::newRow("saved elsewhere")
        << Motivo::Conflitto << ""
        << "Attenzione: la scheda \u00E8 stata modificata da un'altra postazione dopo essere "
           "stata mostrata.";
}

// What the user reads for each failure: no server needed.
void TestArchivioServer::testoErrore()
{
    QFETCH(Motivo, motivo);
    QFETCH(QString, dettaglio);
    QFETCH(QString, atteso);
    // Needs no server: TestoErrore builds the text from the motive, the detail and the caller's
    // message alone.
    QCOMPARE(TestoErrore(ErroreArchivio(motivo, dettaglio), messaggioFisso), atteso);
}

// A role without a password in the file is asked for one. A refusal is reported to the next
// prompt, and an accepted password is held for the session until ChiudiTutte.
void TestArchivioServer::passwordChiesta()
{
    RICHIEDI_SERVER();
    const QString nome = dizionari->Crea("prova", "chiesta", Campione(2));
    QList<bool> rifiutate;
    // Answers wrong first, then right. Once the list is empty, the prompt answers std::nullopt,
    // which gives up.
    QStringList risposte = {"sbagliata", ServerProva::PasswordChiesta()};
    Connessioni::ImpostaRichiestaPassword(
        [&](const Connessioni::TConnessione &connessione, bool rifiutata) {
            // QCOMPARE returns from the function it is in, so it is wrapped in a lambda called at
            // once, leaving the prompt free to return its answer.
            [&] { QCOMPARE(connessione.nome, QStringLiteral("chiesto")); }();
            rifiutate << rifiutata;
            return risposte.isEmpty() ? std::nullopt : std::optional<QString>(risposte.takeFirst());
        });
    {
        TArchivioServer archivio;
        archivio.Apri("chiesto", nome);
        QCOMPARE(archivio.NumeroSchede(), qint64(2));
    }
    // The first prompt is not flagged as a refusal. The second one, after the wrong password, is.
    QCOMPARE(rifiutate, (QList<bool>{false, true}));
    // Held for the session: a new connection asks nothing.
    Connessioni::ChiudiTutte();
    // Set between two ChiudiTutte calls. The second call forgets it again.
    Connessioni::ImpostaPassword("chiesto", ServerProva::PasswordChiesta());
    Connessioni::ChiudiTutte();
    rifiutate.clear();
    // ChiudiTutte forgets it too: asked again, and the user gives up.
    QVERIFY_THROWS_EXCEPTION(ErroreArchivio, TArchivioServer().Apri("chiesto", nome));
    // Asked once, unflagged. The list of answers is empty, so the prompt gives up and Apri throws.
    QCOMPARE(rifiutate, QList<bool>{false});
    Connessioni::ImpostaPassword("chiesto", ServerProva::PasswordChiesta());
    rifiutate.clear();
    // Set just before this open, so no prompt is needed.
    TArchivioServer().Apri("chiesto", nome);
    QVERIFY(rifiutate.isEmpty());
    // Never in the settings file.
    QFile impostazioni(Connessioni::PercorsoImpostazioni());
    QVERIFY(impostazioni.open(QIODevice::ReadOnly));
    QVERIFY(!impostazioni.readAll().contains(ServerProva::PasswordChiesta().toUtf8()));
}

// An import into a server dictionary stopped halfway leaves it as it was, and no copy is made
// beside anything.
void TestArchivioServer::importazioneInterrotta()
{
    RICHIEDI_SERVER();
    const std::vector<TScheda> campione = Campione(4);
    const QString nome = dizionari->Crea("prova", "importa", campione);
    // The name Importazione opens the server dictionary by. TDizionario(percorso) turns it back
    // into the same dictionary.
    const QString percorso = TDizionario::DelServer("prova", nome).Nome();
    Scambio::TTabella tabella;
    tabella.intestazioni = QStringList{"Parola", "Definizione"};
    // The first row repeats entry 0's headword, so the preview finds one duplicate and 300 new
    // rows.
    tabella.righe.push_back({LeggiCampo(campione[0].Parola), "sostituita"});
    for (int i = 0; i < 300; ++i)
        tabella.righe.push_back({"importata " + QString::number(i), "d"});
    const Importazione::TMappa mappa = Importazione::IndovinaMappa(tabella.intestazioni);
    const Importazione::TAnteprima anteprima =
        Importazione::Prepara(tabella, mappa, TDizionario(percorso));
    QCOMPARE(anteprima.doppioni, 1);
    QCOMPARE(anteprima.nuove, 300);
    Importazione::TRapporto rapporto;
    // Stops once half the rows are done. The import must end as Annullata, with nothing kept and
    // nothing to reopen.
    QCOMPARE(Importazione::Applica(tabella, mappa, anteprima, Importazione::Doppioni::Sostituisci,
                                   TDizionario(percorso), rapporto,
                                   [](qint64 fatte, qint64 totale) { return fatte < totale / 2; })
                 .codice,
             Importazione::Esito::Annullata);
    QVERIFY(!rapporto.daRiaprire);
    // No file with "copia" in its name appears in the program's folder or in the current folder.
    QVERIFY(QDir(programma.path()).entryList({"*copia*"}).isEmpty());
    QVERIFY(QDir::current().entryList({"*copia*"}).isEmpty());
    TArchivioServer verifica;
    verifica.Apri("prova", nome, TDeposito::Uso::Lettura);
    QList<QByteArray> record;
    verifica.Scorri([&](const TScheda &s, qint64) { record << Byte(s); });
    QCOMPARE(record.size(), qsizetype(campione.size()));
    for (std::size_t i = 0; i < campione.size(); ++i)
        QCOMPARE(record[qsizetype(i)], Byte(campione[i]));

    // The same import let run keeps everything.
    QCOMPARE(Importazione::Applica(tabella, mappa, anteprima, Importazione::Doppioni::Sostituisci,
                                   TDizionario(percorso), rapporto)
                 .codice,
             Importazione::Esito::Riuscita);
    QCOMPARE(rapporto.aggiunte, 300);
    QCOMPARE(rapporto.sostituite, 1);
    QVERIFY(!rapporto.daRiaprire);
    QCOMPARE(verifica.NumeroSchede(), qint64(campione.size() + 300));
}

// Another workstation saves an entry while an import that replaces it has read it and not yet
// written it: the other's save stays, and the import keeps nothing and says why.
void TestArchivioServer::importazioneSuSalvataggio()
{
    RICHIEDI_SERVER();
    const std::vector<TScheda> campione = Campione(3);
    const QString nome = dizionari->Crea("prova", "importa", campione);
    const QString percorso = TDizionario::DelServer("prova", nome).Nome();
    Scambio::TTabella tabella;
    tabella.intestazioni = QStringList{"Parola", "Definizione"};
    tabella.righe.push_back({LeggiCampo(campione[1].Parola), "sostituita"});
    tabella.righe.push_back({"nuova", "d"});
    const Importazione::TMappa mappa = Importazione::IndovinaMappa(tabella.intestazioni);
    const Importazione::TAnteprima anteprima =
        Importazione::Prepara(tabella, mappa, TDizionario(percorso));
    QCOMPARE(anteprima.doppioni, 1);

    // The other workstation's save holds the entry until the import waits for it, then ends.
    std::promise<QString> iniziata;
    QString fineAltra;
    // The other workstation needs its own thread and its own connection, "prova-altra", because a
    // Qt SQL connection belongs to the thread that uses it. The connection is created and removed
    // inside the thread.
    std::thread altra([&] {
        {
            const Connessioni::TConnessione c = ServerProva::Connessione("altra", "AUTORE");
            QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "prova-altra");
            db.setHostName(c.host);
            db.setPort(c.porta);
            db.setDatabaseName(c.database);
            db.setUserName(c.utente);
            db.setConnectOptions("sslmode=disable");
            QSqlQuery query(db);
            // Opens a transaction and updates position 2, raising its version and holding the row
            // until the commit. The comma expression binds the name before exec.
            if (!db.open() || !db.transaction() ||
                !query.prepare("UPDATE glossora.schede SET versione = versione + 1, note = 'altra' "
                               "WHERE posizione = 2 AND dizionario = (SELECT id FROM "
                               "glossora.dizionari WHERE nome = ?)") ||
                (query.addBindValue(nome), !query.exec())) {
                // The promise is set in both branches, so the main thread never waits for it
                // forever.
                iniziata.set_value(db.lastError().text() + query.lastError().text());
            } else {
                iniziata.set_value(QString());
                QElapsedTimer tempo;
                tempo.start();
                QSqlQuery attesa(db);
                // Checks every 20 ms, for up to 10 s, whether any backend is blocked by this one.
                // The loop ends as soon as the import's backend waits for the lock, and then the
                // transaction commits.
                while (tempo.elapsed() < 10000 &&
                       attesa.exec("SELECT count(*) FROM pg_stat_activity WHERE pg_backend_pid() = "
                                   "ANY (pg_blocking_pids(pid))") &&
                       attesa.next() && attesa.value(0).toInt() == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                // The queries are released before commit and close, so none of them outlives its
                // connection before removeDatabase.
                attesa = QSqlQuery();
                if (!db.commit())
                    fineAltra = db.lastError().text();
            }
            query = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase("prova-altra");
    });
    std::future<QString> pronta = iniziata.get_future();
    // The import starts only once the other workstation holds the entry.
    const QString errore = pronta.get();
    Importazione::TRapporto rapporto;
    const Importazione::TEsitoImportazione esito =
        Importazione::Applica(tabella, mappa, anteprima, Importazione::Doppioni::Sostituisci,
                              TDizionario(percorso), rapporto);
    altra.join();
    QVERIFY2(errore.isEmpty(), qPrintable(errore));
    QVERIFY2(fineAltra.isEmpty(), qPrintable(fineAltra));
    // The import failed as a whole and named entry 2.
    QCOMPARE(esito.codice, Importazione::Esito::Errore);
    QVERIFY2(esito.dettaglio.contains("scheda 2"), qPrintable(esito.dettaglio));
    // The screen's message carries the server's sentence, not only its own.
    const QString testo = Importazione::Messaggio(esito, rapporto, TDizionario(percorso), true);
    QVERIFY2(testo.contains("scheda 2"), qPrintable(testo));

    TArchivioServer verifica;
    verifica.Apri("prova", nome, TDeposito::Uso::Lettura);
    QCOMPARE(verifica.NumeroSchede(), qint64(campione.size()));
    TScheda letta;
    verifica.Posiziona(1);
    verifica.Leggi(letta);
    // The other workstation's save stays, with version 2, and the import's "sostituita" definition
    // is nowhere.
    QCOMPARE(verifica.Versione(), qint64(2));
    QCOMPARE(LeggiCampo(letta.Definizione), LeggiCampo(campione[1].Definizione));
}

void TestArchivioServer::autoreLimitato_data()
{
    // Every ? is the dictionary's id; only the last statement is refused. The author is the
    // dictionary's owner, or another author it was never granted to.
    QTest::addColumn<QStringList>("istruzioni");
    QTest::addColumn<QByteArray>("ruolo");
    // %1 is the new entry's position and %2 its version, copied from entry 1. With three entries,
    // 4 is just past the count and 100 is far past it.
    const QString copia = QStringLiteral(
        "INSERT INTO glossora.schede SELECT dizionario, %1, %2, testa, spiegazione, coda, parola, "
        "settore, creatore, anno, definizione, note, da_completare FROM glossora.schede WHERE "
        "dizionario = ? AND posizione = 1");
    const QString conta = QStringLiteral("UPDATE glossora.dizionari SET schede = schede + %1 "
                                         "WHERE id = ?");
    // What the end of the transaction checks, checked at once.
    const QString fine = QStringLiteral("SET CONSTRAINTS ALL IMMEDIATE");
    // Adds a row with the statements and the role that runs them, AUTORE by default.
    const auto riga = [](const char *nome, const QStringList &istruzioni,
                         const char *ruolo = "AUTORE") {
        QTest::newRow(nome) << istruzioni << QByteArray(ruolo);
    };
    riga("save setting a version of its own",
         {"UPDATE glossora.schede SET versione = 7 WHERE dizionario = ? AND posizione = 2"});
    riga("save keeping the version",
         {"UPDATE glossora.schede SET versione = versione, parola = 'x' WHERE dizionario = ? AND "
          "posizione = 2"});
    riga("count lowered", {"UPDATE glossora.dizionari SET schede = schede - 1 WHERE id = ?"});
    riga("entry far past the count", {copia.arg(100).arg(1)});
    riga("entry just past the count", {copia.arg(4).arg(1)});
    // The count is raised by one, which is allowed, and then an entry is added at 4 with version
    // 9, which must be refused.
    riga("new entry with a version of its own", {conta.arg(1), copia.arg(4).arg(9)});
    riga("new dictionary with a count",
         {"INSERT INTO glossora.dizionari (nome, schede) VALUES ('c' || ?, 5)"});
    riga("new dictionary with an id of its own",
         {"INSERT INTO glossora.dizionari (id, nome) OVERRIDING SYSTEM VALUE VALUES (? + 1000000, "
          "'i')"});
    // The count is raised with no entries, and the refusal comes only at fine, when the deferred
    // checks run.
    riga("count raised by hand", {conta.arg(3), fine});
    riga("count raised to the largest number",
         {"UPDATE glossora.dizionari SET schede = 9223372036854775807 WHERE id = ?", fine});
    // 3 + 2 = 5 entries promised, but only position 4 is added, so fine must fail.
    riga("count raised by two, one entry appended", {conta.arg(2), copia.arg(4).arg(1), fine});
    riga("new dictionary owned by another role",
         {"INSERT INTO glossora.dizionari (nome, proprietario) VALUES ('p' || ?, "
          "'glossora_autori')"});
    riga("dictionary handed to another role",
         {"UPDATE glossora.dizionari SET proprietario = 'glossora_autori' WHERE id = ?"});
    riga("another author saves",
         {"UPDATE glossora.schede SET versione = versione + 1, note = 'x' WHERE dizionario = ? "
          "AND posizione = 2"},
         "CHIESTO");
    riga("another author appends", {conta.arg(1)}, "CHIESTO");
    riga("another author grants itself the dictionary",
         {"INSERT INTO glossora.permessi (dizionario, ruolo) VALUES (?, CURRENT_USER)"}, "CHIESTO");
    riga("another author grants the dictionary to every author",
         {"INSERT INTO glossora.permessi (dizionario, ruolo) VALUES (?, 'glossora_autori')"},
         "CHIESTO");
    // The first entry has equivalents.
    const QString corredo = QStringLiteral(
        "INSERT INTO glossora.corredi (dizionario, posizione, parola) VALUES (?, 2, 'x')");
    riga("another author gives an entry equivalents", {corredo}, "CHIESTO");
    riga("another author adds an equivalent",
         {"INSERT INTO glossora.equivalenti VALUES (?, 1, 9, 'en', 'x', 0, '', '', '', 'x')"},
         "CHIESTO");
    riga("another author takes equivalents away",
         {"DELETE FROM glossora.equivalenti WHERE dizionario = ?"}, "CHIESTO");
    riga("another author takes an entry's equivalents away",
         {"DELETE FROM glossora.corredi WHERE dizionario = ?"}, "CHIESTO");
    // Equivalents change only with a save of their entry, which raises its version.
    riga("the owner gives an entry equivalents without saving it",
         {"UPDATE glossora.schede SET versione = versione + 1 WHERE dizionario = ? AND posizione "
          "= 1",
          "DELETE FROM glossora.equivalenti WHERE dizionario = ? AND posizione = 1", corredo});
    riga("the owner takes equivalents away without saving their entry",
         {"DELETE FROM glossora.equivalenti WHERE dizionario = ?"});
    riga("a reader gives an entry equivalents", {corredo}, "LETTORE");
    riga("a reader takes an entry's equivalents away",
         {"DELETE FROM glossora.corredi WHERE dizionario = ?"}, "LETTORE");
}

// What the program never does, an author's own SQL may not do either: the count and the
// versions every workstation relies on stay as the program keeps them, and only the owner
// writes, or grants, a dictionary.
void TestArchivioServer::autoreLimitato()
{
    RICHIEDI_SERVER();
    QFETCH(QStringList, istruzioni);
    QFETCH(QByteArray, ruolo);
    const std::vector<TScheda> campione = Campione(3);
    const QString nome = dizionari->Crea("prova", "limiti", campione);
    const QVariant id = Id(nome);
    QVERIFY(id.isValid());
    // The owner saves one equivalent for entry 0 first, so the rows that take equivalents away
    // have something to take.
    const TCorredo corredo = CorredoDi(campione[0], {Equivalente("en", "tree")});
    {
        TArchivioServer proprietario;
        proprietario.Apri("prova", nome);
        proprietario.Corredi().Prepara(0, campione[0], corredo);
        proprietario.Posiziona(0);
        proprietario.Scrivi(campione[0]);
    }
    // The role's connection outside the program, running the statements within one transaction.
    QSqlDatabase db = Ruolo(ruolo.constData());
    QVERIFY(db.isOpen());
    QVERIFY(db.transaction());
    // Also when a check fails: what the transaction holds would keep the cleanup waiting.
    auto annulla = qScopeGuard([&] { db.rollback(); });
    for (qsizetype i = 0; i < istruzioni.size(); ++i) {
        QSqlQuery query(db);
        bool riuscita = false;
        if (istruzioni[i].contains(u'?')) {
            QVERIFY(query.prepare(istruzioni[i]));
            // The dictionary id is bound once for each "?".
            for (qsizetype n = istruzioni[i].count(u'?'); n > 0; --n)
                query.addBindValue(id);
            riuscita = query.exec();
        } else {
            riuscita = query.exec(istruzioni[i]);
        }
        // Every statement before the last one must go through, so only the last one is what gets
        // refused.
        if (i + 1 < istruzioni.size()) {
            QVERIFY2(riuscita, qPrintable(query.lastError().text()));
        } else {
            QVERIFY2(!riuscita, "the server let it through");
            // The server's word for a refusal: what the program shows as read-only.
            QCOMPARE(query.lastError().nativeErrorCode(), QStringLiteral("42501"));
        }
    }
    // Dismissed so that the rollback runs once, with its result checked.
    annulla.dismiss();
    QVERIFY(db.rollback());

    // The program's own saves and appends still go through.
    TArchivioServer archivio;
    archivio.Apri("prova", nome);
    archivio.Posiziona(1);
    // The refused statements left entry 1 at version 1, so the save raises it to 2.
    archivio.ScriviSeVersione(campione[0], 1);
    QCOMPARE(archivio.Versione(), qint64(2));
    // The count is still 3, so the append lands at 4 with a new entry's version, 1. Entry 0's
    // extras are unchanged.
    QCOMPARE(archivio.Accoda(campione[2]), qint64(4));
    QCOMPARE(archivio.Versione(), qint64(1));
    QCOMPARE(archivio.NumeroSchede(), qint64(4));
    QCOMPARE(archivio.Corredi().Leggi(0, campione[0]), corredo);
}

void TestArchivioServer::posizioniMancanti_data()
{
    QTest::addColumn<int>("mancante");
    QTest::addColumn<int>("quante");
    QTest::newRow("first") << 1 << 5;
    QTest::newRow("middle") << 3 << 5;
    QTest::newRow("last") << 5 << 5;
    // Entry 700 of 800.
    QTest::newRow("in the second batch") << 700 << 800;
}

// An entry missing below the count (a deletion by hand) fails a whole pass rather than move
// every later entry to the position before it in a download.
void TestArchivioServer::posizioniMancanti()
{
    RICHIEDI_SERVER();
    QFETCH(int, mancante);
    QFETCH(int, quante);
    const QString nome = dizionari->Crea("prova", "mancanti", Campione(quante));
    // Deleted as the administrator by its 1-based position. isActive only checks that the
    // statement ran.
    QVERIFY(ServerProva::Amministra("DELETE FROM glossora.schede WHERE posizione = ? AND "
                                    "dizionario = (SELECT id FROM glossora.dizionari WHERE nome "
                                    "= ?)",
                                    {mancante, nome})
                .isActive());
    TArchivioServer archivio;
    archivio.Apri("prova", nome, TDeposito::Uso::Lettura);
    qint64 consegnate = 0;
    try {
        // The pass throws Accesso at the gap.
        archivio.Scorri([&](const TScheda &, qint64) { ++consegnate; });
        QFAIL("the pass went on past the gap");
    } catch (const ErroreArchivio &errore) {
        QCOMPARE(errore.motivo, Motivo::Accesso);
        // The user is told which entry the count promised and the server lacks.
        QCOMPARE(errore.dettaglio, QStringLiteral("il dizionario conta %1 schede, ma la scheda %2 "
                                                  "non c'\u00E8")
                                       .arg(Formati::Numero(quante), Formati::Numero(mancante)));
    }
    // No entry at or past the missing position was handed over, so the later entries never move
    // down by one.
    QVERIFY(consegnate < mancante);
    // The same when the one entry is read.
    TScheda scheda;
    // Posiziona takes 0-based indices, so the missing 1-based position 3 is index 2.
    archivio.Posiziona(mancante - 1);
    try {
        archivio.Leggi(scheda);
        QFAIL("a missing entry was read");
    } catch (const ErroreArchivio &errore) {
        QVERIFY2(errore.dettaglio.contains(
                     QStringLiteral("la scheda %1 non").arg(Formati::Numero(mancante))),
                 qPrintable(errore.dettaglio));
    }
}

void TestArchivioServer::permessi_data()
{
    QTest::addColumn<QString>("concesso"); // the role the owner grants the dictionary to
    QTest::addColumn<bool>("scrive");      // whether another author then writes it
    QTest::newRow("no grant") << QString() << false;
    // The CHIESTO role, a second author.
    QTest::newRow("granted to that author") << ServerProva::Utente("CHIESTO") << true;
    QTest::newRow("granted to every author") << "glossora_autori" << true;
    QTest::newRow("granted to the readers") << "glossora_lettori" << false;
}

// Another author writes a dictionary once its owner has granted it, to that author or to a
// group the author is in, and no longer once the owner takes it back; readers read it all the
// while.
void TestArchivioServer::permessi()
{
    RICHIEDI_SERVER();
    QFETCH(QString, concesso);
    QFETCH(bool, scrive);
    const std::vector<TScheda> campione = Campione(2);
    const QString nome = dizionari->Crea("prova", "permessi", campione);
    // The password is held for the session, so "chiesto" opens without a prompt.
    Connessioni::ImpostaPassword("chiesto", ServerProva::PasswordChiesta());
    QSqlDatabase proprietario = Autore();
    // Runs as the owner's role, binding the dictionary id and the granted role. It returns an
    // empty string on success and the server's text otherwise.
    const auto concedi = [&](const char *sql) {
        QSqlQuery query(proprietario);
        return query.prepare(sql) &&
                       (query.addBindValue(Id(nome)), query.addBindValue(concesso), query.exec())
                   ? QString()
                   : query.lastError().text();
    };
    // The other author's save and append: the failure, if any.
    const auto scrivi = [&](const QString &parola) -> std::optional<ErroreArchivio> {
        try {
            TArchivioServer altro;
            altro.Apri("chiesto", nome);
            altro.Posiziona(0);
            altro.Scrivi(SchedaDiTesti({parola}));
            altro.Accoda(SchedaDiTesti({parola}));
            return std::nullopt;
        } catch (const ErroreArchivio &errore) {
            return errore;
        }
    };
    if (!concesso.isEmpty()) {
        const QString errore =
            concedi("INSERT INTO glossora.permessi (dizionario, ruolo) VALUES (?, ?)");
        QVERIFY2(errore.isEmpty(), qPrintable(errore));
    }
    std::optional<ErroreArchivio> errore = scrivi("dell'altro");
    // An error is expected exactly when the row says the author may not write.
    QCOMPARE(!errore, scrive);
    if (errore) {
        QCOMPARE(errore->motivo, Motivo::SolaLettura);
        // Whose the dictionary is, for the user to ask.
        QVERIFY2(errore->dettaglio.contains(ServerProva::Utente("AUTORE")),
                 qPrintable(errore->dettaglio));
    }
    TArchivioServer lettore;
    lettore.Apri("lettore", nome, TDeposito::Uso::Lettura);
    // A successful write added one entry, giving 3. A refusal leaves 2, and the reader reads in
    // either case.
    QCOMPARE(lettore.NumeroSchede(), qint64(scrive ? 3 : 2));
    TScheda letta;
    lettore.Posiziona(0);
    lettore.Leggi(letta);
    QCOMPARE(LeggiCampo(letta.Parola),
             scrive ? QStringLiteral("dell'altro") : LeggiCampo(campione[0].Parola));
    if (concesso.isEmpty())
        return;

    // Taken back, and the other author writes no more.
    const QString tolto =
        concedi("DELETE FROM glossora.permessi WHERE dizionario = ? AND ruolo = ?");
    QVERIFY2(tolto.isEmpty(), qPrintable(tolto));
    errore = scrivi("ancora dell'altro");
    QVERIFY(errore);
    QCOMPARE(errore->motivo, Motivo::SolaLettura);
    // Taking the grant back did not undo the entry appended while it held.
    QCOMPARE(lettore.NumeroSchede(), qint64(scrive ? 3 : 2));
}

void TestArchivioServer::ricercaDalRecord_data()
{
    // Every ? is the dictionary's id; the author is the dictionary's owner.
    QTest::addColumn<QStringList>("istruzioni");
    QTest::newRow("save with a headword of its own")
        << QStringList{"UPDATE glossora.schede SET versione = versione + 1, parola = 'FALSA' "
                       "WHERE dizionario = ? AND posizione = 1"};
    QTest::newRow("save with every text and the mark of its own")
        << QStringList{"UPDATE glossora.schede SET versione = versione + 1, parola = 'FALSA', "
                       "settore = 'FALSA', creatore = 'FALSA', anno = 'FALSA', definizione = "
                       "'FALSA', note = 'FALSA', da_completare = NOT da_completare WHERE "
                       "dizionario = ?"};
    QTest::newRow("save of another record, texts of the old")
        << QStringList{"UPDATE glossora.schede SET versione = versione + 1, testa = (SELECT testa "
                       "FROM glossora.schede WHERE dizionario = ? AND posizione = 2) WHERE "
                       "dizionario = ? AND posizione = 1"};
    QTest::newRow("append with texts of its own")
        << QStringList{"UPDATE glossora.dizionari SET schede = schede + 1 WHERE id = ?",
                       "INSERT INTO glossora.schede SELECT dizionario, 4, 1, testa, spiegazione, "
                       "coda, 'FALSA', 'FALSA', 'FALSA', 'FALSA', 'FALSA', 'FALSA', NOT "
                       "da_completare FROM glossora.schede WHERE dizionario = ? AND posizione = "
                       "1"};
}

// The texts a search narrows on are the record's, whatever an author's own SQL sends with it:
// no search finds an entry for a word its record does not hold.
void TestArchivioServer::ricercaDalRecord()
{
    // Each row sends search texts the record does not hold, all committed by the owner's own SQL.
    RICHIEDI_SERVER();
    QFETCH(QStringList, istruzioni);
    const QString nome = dizionari->Crea("prova", "dal record", Campione(3));
    QSqlDatabase db = Autore();
    QVERIFY(db.isOpen());
    QVERIFY(db.transaction());
    auto annulla = qScopeGuard([&] { db.rollback(); });
    for (const QString &istruzione : std::as_const(istruzioni)) {
        QSqlQuery query(db);
        QVERIFY(query.prepare(istruzione));
        for (qsizetype n = istruzione.count(u'?'); n > 0; --n)
            query.addBindValue(Id(nome));
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }
    annulla.dismiss();
    QVERIFY2(db.commit(), qPrintable(db.lastError().text()));

    // Once committed, every search column agrees with its record again.
    QCOMPARE(TestiDiversi(nome), QStringList());
    TArchivioServer archivio;
    archivio.Apri("prova", nome, TDeposito::Uso::Lettura);
    for (const CampoScheda campo : {CampoScheda::Parola, CampoScheda::Settore,
                                    CampoScheda::Creatore, CampoScheda::Definizione}) {
        TRestrizione restrizione;
        restrizione.contiene.emplace_back(campo, QStringLiteral("FALSA"));
        // Each pass starts at 0 and must hand over nothing for "FALSA" in any of the four fields.
        archivio.Posiziona(0);
        archivio.ScorriRistretto(restrizione, [&](const TScheda &, qint64 posizione) {
            QFAIL(qPrintable(QStringLiteral("entry %1 found").arg(posizione)));
        });
    }
}

void TestArchivioServer::ricercaComeIlProgramma_data()
{
    // The completed field's three bytes.
    QTest::addColumn<QByteArray>("segno");
    // Three bytes written into the completed field: the two marks, then marks with bytes before
    // them, without a terminating zero, with bytes after the zero, starting with the zero, and in
    // lower case.
    QTest::newRow("No") << QByteArray("No\0", 3);
    QTest::newRow("S\u00EC") << QByteArray("S\xEC\0", 3);
    QTest::newRow("blank before") << QByteArray(" No", 3);
    QTest::newRow("control byte before") << QByteArray("\x01No", 3);
    QTest::newRow("no zero byte") << QByteArray("No ", 3);
    QTest::newRow("bytes after the zero byte") << QByteArray("N\0o", 3);
    QTest::newRow("empty") << QByteArray("\0No", 3);
    QTest::newRow("lower case") << QByteArray("no\0", 3);
    QTest::newRow("an undefined byte before") << QByteArray("\x81No", 3);
}

// The server reads every field of a record as the program does: every byte Windows-1252 has
// (the five it leaves undefined too, which the server converts another way), up to the field's
// first zero byte and not past it.
void TestArchivioServer::ricercaComeIlProgramma()
{
    RICHIEDI_SERVER();
    QFETCH(QByteArray, segno);
    // The five byte values that the existing comments above call undefined in Windows-1252.
    const QByteArray indefiniti("\x81\x8D\x8F\x90\x9D");
    std::vector<TScheda> schede;
    // Bytes 1 to 255 over the fields, in one order and the reverse; then without the
    // undefined five. What follows a zero byte is nobody's text.
    for (int ordine = 0; ordine < 3; ++ordine) {
        QByteArray byte;
        for (int b = 1; b < 256; ++b) {
            if (ordine < 2 || !indefiniti.contains(char(b)))
                byte.append(char(b));
        }
        if (ordine == 1)
            std::reverse(byte.begin(), byte.end());
        TScheda scheda;
        // Filling with 'x' leaves bytes after each zero that the server must not read as part of
        // the text.
        std::memset(&scheda, 'x', sizeof scheda);
        qsizetype presi = 0;
        // Takes up to quanti of the bytes not used yet and puts a zero after them when asked.
        // Fields get 120, 50, 40 and 5 bytes, so 215 are used before Definizione, which takes the
        // remaining 40 of 255, or 35 of 250 in the third record.
        const auto riempi = [&](char *campo, qsizetype quanti, bool zero) {
            quanti = std::min(quanti, byte.size() - presi);
            std::memcpy(campo, byte.constData() + presi, std::size_t(quanti));
            presi += quanti;
            if (zero)
                campo[quanti] = '\0';
        };
        riempi(scheda.Parola, 120, true);
        riempi(scheda.Settore, 50, true);
        riempi(scheda.Creatore, 40, true);
        riempi(scheda.Anno, 5, false); // no zero byte at all
        riempi(scheda.Definizione, 250, true);
        // Every byte has been placed in some field.
        QCOMPARE(presi, byte.size());
        // The bytes where Windows-1252 is not Latin-1, once more.
        std::memset(scheda.Note, 0, sizeof scheda.Note);
        // Bytes 0x80 to 0x9F, 32 or 27 without the five, after a field set to zeros, so a zero
        // always ends them.
        for (int b = 0x80, n = 0; b < 0xA0; ++b) {
            if (ordine < 2 || !indefiniti.contains(char(b)))
                scheda.Note[n++] = char(b);
        }
        // The row's three bytes go into the completed field, so the mark column has to agree with
        // the program's reading of each variant.
        std::memcpy(scheda.Completato, segno.constData(), 3);
        schede.push_back(scheda);
    }
    const QString nome = dizionari->Crea("prova", "come il programma", schede);
    QCOMPARE(TestiDiversi(nome), QStringList());
}

// A database made by the schema of before, with its dictionaries, is brought up by running
// today's: every entry reads as before, the search texts are the records', authors still write
// the dictionaries they wrote, equivalents included, and a new dictionary is its author's.
// Running it again keeps what owners have changed since, and the equivalents.
void TestArchivioServer::aggiornamentoDaPrima()
{
    RICHIEDI_SERVER();
    // The process id in the database name keeps parallel runs apart. The guard drops the database
    // with FORCE even when a check fails.
    const QString database =
        QStringLiteral("prova_aggiornamento_%1").arg(QCoreApplication::applicationPid());
    QSqlQuery crea(ServerProva::Amministratore());
    QVERIFY2(crea.exec("CREATE DATABASE " + database), qPrintable(crea.lastError().text()));
    const auto elimina = qScopeGuard([&] {
        Connessioni::ChiudiTutte();
        QSqlQuery(ServerProva::Amministratore())
            .exec("DROP DATABASE " + database + " WITH (FORCE)");
    });
    const QString prima = Risorsa("tests/core/data/schema-senza-proprietari.sql");
    const QString adesso = Risorsa("resources/server/schema.sql");
    // Builds the database with the old schema. psql returns an empty string on success.
    QString errore = Psql(database, {"-f", prima});
    QVERIFY2(errore.isEmpty(), qPrintable(errore));
    Connessioni::TConnessione vecchio = ServerProva::Connessione("vecchio", "AUTORE");
    vecchio.database = database;
    QVERIFY(Connessioni::Salva(vecchio));
    // A second author, CHIESTO, on the same database, holding its password for the session.
    Connessioni::TConnessione altro = ServerProva::Connessione("altro", "CHIESTO");
    altro.database = database;
    QVERIFY(Connessioni::Salva(altro));
    Connessioni::ImpostaPassword("altro", ServerProva::PasswordChiesta());

    // Made as before; one search text that its record does not hold, as an author could.
    const std::vector<TScheda> campione = Campione(5);
    {
        TArchivioServer archivio;
        const auto modifica = archivio.Crea("vecchio", "Medicina");
        std::size_t prossima = 0;
        archivio.AccodaTutte(5, [&](TScheda &scheda) { scheda = campione[prossima++]; });
        modifica->Conferma();
    }
    // Raises entry 2's version to 2 and sets a search text that the record does not hold, leaving
    // the record itself unchanged.
    errore = Psql(database, {"-c", "UPDATE glossora.schede SET versione = versione + 1, parola = "
                                   "'FALSA' WHERE posizione = 2"});
    QVERIFY2(errore.isEmpty(), qPrintable(errore));

    // The current schema runs twice over the same data, and both runs must succeed.
    for (int volta = 0; volta < 2; ++volta) {
        errore = Psql(database, {"-f", adesso});
        QVERIFY2(errore.isEmpty(), qPrintable(errore));
    }
    TArchivioServer archivio;
    archivio.Apri("vecchio", "Medicina");
    QList<QByteArray> record;
    QList<qint64> versioni;
    archivio.Scorri([&](const TScheda &s, qint64) {
        record << Byte(s);
        versioni << archivio.Versione();
    });
    QCOMPARE(record.size(), qsizetype(campione.size()));
    for (std::size_t i = 0; i < campione.size(); ++i)
        QCOMPARE(record[qsizetype(i)], Byte(campione[i]));
    // Only the entry changed by hand is at version 2.
    QCOMPARE(versioni, (QList<qint64>{1, 2, 1, 1, 1}));
    TRestrizione restrizione;
    restrizione.contiene.emplace_back(CampoScheda::Parola, QStringLiteral("FALSA"));
    archivio.Posiziona(0);
    // The upgrade rebuilt the search texts from the records, so "FALSA" finds nothing.
    archivio.ScorriRistretto(restrizione, [&](const TScheda &, qint64 posizione) {
        QFAIL(qPrintable(QStringLiteral("entry %1 found").arg(posizione)));
    });
    // Any author, as before, equivalents included.
    const TCorredo corredo = CorredoDi(campione[4], {Equivalente("en", "tree")});
    archivio.Corredi().Prepara(0, campione[4], corredo);
    archivio.Posiziona(0);
    archivio.Scrivi(campione[4]);
    // Five entries, so the owner's append lands at 6 and the other author's at 7, with its extras.
    QCOMPARE(archivio.Accoda(campione[0]), qint64(6));
    TArchivioServer dellAltro;
    dellAltro.Apri("altro", "Medicina");
    const TCorredo dellAltroCorredo = CorredoDi(campione[1], {Equivalente("fr", "arbre")});
    QCOMPARE(dellAltro.AccodaConCorredo(campione[1], dellAltroCorredo), qint64(7));
    dellAltro.Chiudi();

    // A new one is its author's alone.
    {
        TArchivioServer nuovo;
        nuovo.Crea("vecchio", "Nuovo")->Conferma();
    }
    dellAltro.Apri("altro", "Nuovo");
    // A dictionary made after the upgrade is not writable by the other author.
    QVERIFY_THROWS_EXCEPTION(ErroreArchivio, dellAltro.Accoda(campione[1]));
    dellAltro.Chiudi();

    // Narrowed by the administrator, and still so once the schema runs again.
    errore = Psql(database, {"-c", "DELETE FROM glossora.permessi WHERE ruolo = "
                                   "'glossora_autori'"});
    QVERIFY2(errore.isEmpty(), qPrintable(errore));
    errore = Psql(database, {"-f", adesso});
    QVERIFY2(errore.isEmpty(), qPrintable(errore));
    archivio.Posiziona(0);
    try {
        archivio.Scrivi(campione[3]);
        QFAIL("an author wrote a dictionary no longer granted");
    } catch (const ErroreArchivio &errore) {
        QCOMPARE(errore.motivo, Motivo::SolaLettura);
    }
    // The equivalents stay through every run.
    QCOMPARE(archivio.Corredi().Leggi(0, campione[4]), corredo);
    QCOMPARE(archivio.Corredi().Leggi(6, campione[1]), dellAltroCorredo);
    archivio.Chiudi();
}

// The same steps on a file and on a server leave the same equivalents, found and listed alike.
void TestArchivioServer::corrediComeSuFile()
{
    RICHIEDI_SERVER();
    const std::vector<TScheda> campione = Campione(3);
    QTemporaryDir cartella;
    QVERIFY(cartella.isValid());
    TArchivio file;
    file.Apri(cartella.filePath("Glossario.diz"));
    std::size_t prossima = 0;
    file.AccodaTutte(3, [&](TScheda &scheda) { scheda = campione[prossima++]; });
    PassiCorredi(file, campione);
    // A failed QCOMPARE inside PassiCorredi returns only from the helper, so the test checks for
    // it here and stops.
    if (QTest::currentTestFailed())
        return;
    const QStringList delFile = Equivalenti(file);
    file.Chiudi();

    // The server dictionary starts from the same three samples that the file was filled with.
    const QString nome = dizionari->Crea("prova", "corredi", campione);
    TArchivioServer server;
    server.Apri("prova", nome);
    PassiCorredi(server, campione);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(Equivalenti(server), delFile);

    // What the steps leave, as the server keeps it.
    TCorredi &corredi = server.Corredi();
    QCOMPARE(corredi.Leggi(0, campione[0]), CorredoDi(campione[0], {Equivalente("en", "kept")}));
    // Entry 1 has three equivalents, the "k" prepared for it never having been kept.
    QCOMPARE(corredi.Leggi(1, campione[1]).equivalenti.size(), qsizetype(3));
    const TCorredo rinominata = corredi.Leggi(2, campione[2]);
    QCOMPARE(rinominata.equivalenti.size(), qsizetype(2));
    TScheda letta;
    server.Posiziona(2);
    server.Leggi(letta);
    // Entry 2's record now has the headword "rinominata", while its two equivalents still carry
    // the old one.
    QVERIFY(!Corredo::DellaScheda(rinominata, letta));
    QCOMPARE(corredi.Leggi(3, campione[0]).equivalenti.value(0).termine,
             QStringLiteral("\u00E1rvore"));
    QCOMPARE(server.NumeroSchede(), qint64(5));
    // en-GB is listed as a language of its own. pt-BR and de are no longer listed, their extras
    // having been replaced or removed.
    QCOMPARE(corredi.Lingue(), (QStringList{"en", "en-GB", "es", "fr", "ja", "pt"}));

    // A reader reads them all, and prepares none.
    TArchivioServer lettore;
    lettore.Apri("lettore", nome, TDeposito::Uso::Lettura);
    QCOMPARE(Equivalenti(lettore), delFile);
    // A reader's store refuses even to prepare extras.
    QVERIFY_THROWS_EXCEPTION(ErroreArchivio, lettore.Corredi().Prepara(0, campione[0], {}));
}

// A save of the extras alone raises the entry's version as any save: a second workstation that
// saw the entry before is told, and its extras are kept neither then nor by its next save.
void TestArchivioServer::corrediInConflitto()
{
    RICHIEDI_SERVER();
    const QString nome = dizionari->Crea("prova", "conflitto", Campione(2));
    TArchivioServer primo;
    TArchivioServer secondo;
    primo.Apri("prova", nome);
    secondo.Apri("seconda", nome);
    TScheda letta;
    primo.Posiziona(1);
    primo.Leggi(letta);
    secondo.Posiziona(1);
    secondo.Leggi(letta);
    // Both workstations read entry 1 at version 1.
    const TCorredo delPrimo = CorredoDi(letta, {Equivalente("en", "first")});

    primo.Corredi().Prepara(1, letta, delPrimo);
    primo.Posiziona(1);
    // The record is unchanged and only the extras are new, yet the version still goes from 1 to 2.
    primo.ScriviSeVersione(letta, 1);
    QCOMPARE(primo.Versione(), qint64(2));

    secondo.Corredi().Prepara(1, letta, CorredoDi(letta, {Equivalente("en", "second")}));
    secondo.Posiziona(1);
    try {
        secondo.ScriviSeVersione(letta, 1);
        QFAIL("the second save went through");
    } catch (const ErroreArchivio &errore) {
        QCOMPARE(errore.motivo, Motivo::Conflitto);
    }
    // The second workstation's "second" was not kept. It reads the first workstation's extras.
    QCOMPARE(secondo.Corredi().Leggi(1, letta), delPrimo);
    secondo.Posiziona(1);
    // A save with no version and nothing prepared goes through, raising the version to 3, and it
    // does not bring back the extras prepared for the refused save.
    secondo.Scrivi(letta);
    QCOMPARE(secondo.Versione(), qint64(3));
    QCOMPARE(primo.Corredi().Leggi(1, letta), delPrimo);
}

void TestArchivioServer::tlsPredefinito_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("scritto"); // the tls key in the file; none when empty
    QTest::addColumn<QString>("tls");
    QTest::newRow("a server on the network") << "db.example.org"
                                             << ""
                                             << "require";
    QTest::newRow("an address on the network") << "192.168.1.10"
                                               << ""
                                               << "require";
    QTest::newRow("IPv6 on the network") << "fe80::1"
                                         << ""
                                         << "require";
    QTest::newRow("one of several hosts on the network") << "localhost,db.example.org"
                                                         << ""
                                                         << "require";
    QTest::newRow("a name that only starts like the loopback") << "127.0.0.1.example.org"
                                                               << ""
                                                               << "require";
    QTest::newRow("loopback by name") << "localhost"
                                      << ""
                                      << "prefer";
    QTest::newRow("loopback address") << "127.0.0.1"
                                      << ""
                                      << "prefer";
    QTest::newRow("another loopback address") << "127.4.5.6"
                                              << ""
                                              << "prefer";
    QTest::newRow("IPv6 loopback") << "::1"
                                   << ""
                                   << "prefer";
    QTest::newRow("IPv6 loopback written out") << "0:0:0:0:0:0:0:1"
                                               << ""
                                               << "prefer";
    QTest::newRow("local socket") << "/var/run/postgresql"
                                  << ""
                                  << "prefer";
    QTest::newRow("no host: the local socket") << ""
                                               << ""
                                               << "prefer";
    QTest::newRow("plain text to the network, written") << "db.example.org"
                                                        << "disable"
                                                        << "disable";
    QTest::newRow("an unknown mode") << "db.example.org"
                                     << "sempre"
                                     << "require";
}

// A connection whose section names no TLS mode never falls back to plain text over the
// network: only what the user writes does.
void TestArchivioServer::tlsPredefinito()
{
    QFETCH(QString, host);
    QFETCH(QString, scritto);
    QFETCH(QString, tls);
    QFile::remove(Connessioni::PercorsoImpostazioni());
    const QString percorso = Connessioni::PercorsoImpostazioni();
    // The section is written key by key, bypassing Salva's checks, so an unknown mode or a missing
    // host can stand in the file.
    QVERIFY(Profilo::ScriviValore(percorso, "Squadra", "database", "glossora"));
    if (!host.isEmpty())
        QVERIFY(Profilo::ScriviValore(percorso, "Squadra", "host", host));
    if (!scritto.isEmpty())
        QVERIFY(Profilo::ScriviValore(percorso, "Squadra", "tls", scritto));
    // Trova and Elenco must both read the same mode.
    QCOMPARE(Connessioni::Trova("Squadra")->tls, tls);
    QCOMPARE(Connessioni::Elenco().at(0).tls, tls);
}

void TestArchivioServer::cifratura_data()
{
    QTest::addColumn<QString>("tls"); // none written when empty
    QTest::addColumn<QString>("testo");
    QTest::newRow("plain text, written") << "disable"
                                         << "Collegamento non cifrato.";
    // The version after "TLSv" depends on the server, so only the start of the text is compared.
    QTest::newRow("required") << "require"
                              << "Collegamento cifrato (TLSv";
    // On this machine the server is asked for it, and gives it.
    QTest::newRow("none written, on the loopback") << ""
                                                   << "Collegamento cifrato (TLSv";
}

// Whether the connection is encrypted is the server's word, not the settings'.
void TestArchivioServer::cifratura()
{
    RICHIEDI_SERVER();
    QFETCH(QString, tls);
    QFETCH(QString, testo);
    Connessioni::TConnessione connessione = ServerProva::Connessione("cifrata", "AUTORE");
    // Salva is given disable when the row has none. The key is then written empty, leaving no mode
    // in the section.
    connessione.tls = tls.isEmpty() ? QStringLiteral("disable") : tls;
    QVERIFY(Connessioni::Salva(connessione));
    if (tls.isEmpty())
        QVERIFY(Profilo::ScriviValore(Connessioni::PercorsoImpostazioni(), "cifrata", "tls", ""));
    const Connessioni::TCifratura cifratura = Connessioni::Cifratura("cifrata");
    // Encrypted unless the row asked for plain text. With no mode written, the loopback's default
    // asks for encryption.
    QCOMPARE(cifratura.cifrata, tls != QLatin1String("disable"));
    QVERIFY2(Connessioni::TestoCifratura(cifratura).startsWith(testo),
             qPrintable(Connessioni::TestoCifratura(cifratura)));
}

// Runs the tests under a QCoreApplication with no GUI. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestArchivioServer)
#include "tst_archivioserver.moc"
