/*
 * Tests the command-line side of the program: which argument lists RigaDiComando::ERigaDiComando
 * claims from the screens, and what RigaDiComando::Esegui prints, writes and returns for each
 * command. initTestCase sets up the program folder, the access password and the saved connections
 * once. init then builds a fresh work folder holding a two-entry dictionary and two CSV files, and
 * snapshots the dictionary's bytes. Each test turns placeholder words into real paths through
 * Percorsi and runs the command through Esegui, which gathers both output streams into strings.
 * Some tests instead run the copied executable as a child process. Tests that hook store openings
 * with ImpostaApertura reset the hook through a scope guard, so later tests open stores normally.
 */
#include "DepositoProva.h"
#include "DizionariProva.h"
#include "FileProva.h"
#include "FoglioProva.h"
#include "Schede.h"
#include "Server.h"

#include "core/access/Accesso.h"
#include "core/common/Formati.h"
#include "core/common/Programma.h"
#include "core/data/Connessioni.h"
#include "core/data/Dizionario.h"
#include "core/exchange/Comune.h"
#include "core/output/Esportazione.h"
#include "core/output/TabellaSchede.h"
#include "core/shell/AvvioComandi.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#ifdef Q_OS_UNIX
#include <dirent.h>
#endif
#include <limits>

namespace {

// The access password that initTestCase sets, followed by the line end that password input is read
// up to. As a byte count it is 8, which passwordDalTerminale expects as the buffer position when
// the echo comes back on.
const QByteArray giusta = "segreto\n";
// A password that the access store refuses. Its 10 bytes, line end included, are the position the
// "wrong" terminal row expects when the echo is turned back on.
const QByteArray sbagliata = "sbagliata\n";

// Rows to import: new, already in the dictionary, a character Windows-1252 lacks, no headword.
const QByteArray righe = "Termine,Dominio,Definizione\n"
                         "cardiologia,Medicina,Studio del cuore.\n"
                         "bisturi,Ortopedia,Lama affilata.\n"
                         "\xCE\xA3-tubo,Chirurgia,\n"
                         ",Varie,Senza parola.\n";

// The eight texts of a record in card order. The last field is the one the CSV export heads
// "Scheda completata", and it is set here, so this entry passes a filter for completed entries.
const QStringList anatomia = {"anatomia", "Medicina",          "", "",
                              "",         "Studio del corpo.", "", "S\u00EC"};
// A second entry in another sector, with its completion field empty. The import rows collide with
// it by headword.
const QStringList bisturi = {"bisturi", "Chirurgia", "", "", "", "Lama sottile.", "", ""};

// Every record as its texts, in the card's order.
QList<QStringList> Schede(const QString &percorso)
{
    QList<QStringList> schede;
    TArchivio archivio;
    // The archive is opened for reading only. Scorri calls the lambda once per record in stored
    // order, and the second argument is ignored. The result therefore compares record for record
    // with the expected lists in importazione.
    archivio.Apri(percorso, TArchivio::Uso::Lettura);
    archivio.Scorri([&](const TScheda &scheda, qint64) {
        const auto testi = Scambio::Testi(scheda);
        schede << QStringList(testi.cbegin(), testi.cend());
    });
    archivio.Chiudi();
    return schede;
}

// One run's exit code, together with the full text it wrote to standard output and to standard
// error.
struct TRisposta
{
    int codice;
    QString uscita;
    QString errori;
};

} // namespace

// Each slot pair named x_data and x is a data-driven Qt test. QTest calls init before every row of
// every test, so every row starts from a new work folder.
class TestRigaDiComando : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void riconosciuta_data();
    void riconosciuta();
    void esiti_data();
    void esiti();
    void passwordDalTerminale_data();
    void passwordDalTerminale();
    void pubblicazione_data();
    void pubblicazione();
    void esportazione_data();
    void esportazione();
    void importazione_data();
    void importazione();
    void server_data();
    void server();
    void conteggioSenzaSchede_data();
    void conteggioSenzaSchede();
    void unaSolaApertura_data();
    void unaSolaApertura();
    void letturaInterrotta_data();
    void letturaInterrotta();
    void programma_data();
    void programma();
    void passwordSenzaFine();
    void nomiDeiFile_data();
    void nomiDeiFile();
    void terminale();

private:
    // Copies the built executable into the work folder and returns the environment to run it with.
    // An empty environment means preparation failed, and every caller checks for that first.
    QProcessEnvironment PreparaProgramma();
    // Every file and folder under the work folder, with its bytes.
    QMap<QString, QByteArray> Contenuto() const;
    // The arguments with the names of the fixture's files put in place.
    QStringList Percorsi(const QStringList &argomenti) const;
    // Runs RigaDiComando::Esegui in this process, reading from ingresso. The optional eco callback
    // stands for a terminal: when it is empty, the command behaves as if standard input were not a
    // terminal.
    TRisposta Esegui(const QStringList &argomenti, QIODevice &ingresso,
                     const RigaDiComando::TEco &eco = {});

    // The program folder, with the password store.
    QTemporaryDir cartella;
    // The dictionary and what is published, made anew for each test.
    std::unique_ptr<QTemporaryDir> lavoro;
    // The bytes of Medicina.diz as init wrote them, or as esportazione rewrote them. Tests compare
    // against them to show that a command left the dictionary untouched.
    QByteArray dizionario;
    // A server dictionary's name that no other test or run has taken.
    QString nomeServer;
    // Incremented in every init, so two tests started in the same millisecond by the same process
    // still get different server names.
    int nomi = 0;
};

void TestRigaDiComando::initTestCase()
{
    QVERIFY(cartella.isValid());
    // Points the program folder at the temporary directory, so the password store that
    // Accesso::Imposta writes lands there and not in the user's own folder.
    ImpostaCartellaProgramma(cartella.path());
    // Sets the password that giusta carries, without its line end. Every command row with
    // --password-stdin is checked against it.
    QVERIFY(Accesso::Imposta(QStringLiteral("segreto")));
    // The connection is in the settings whether or not its server runs: the checks before
    // connecting need no server.
    Connessioni::TConnessione prova = ServerProva::Connessione("prova", "AUTORE");
    // With no test server, the "prova" connection is still saved with fixed placeholder values.
    // This lets the argument, password and presence checks that run before connecting be tested
    // anywhere.
    if (!ServerProva::Presente()) {
        prova.host = "127.0.0.1";
        prova.porta = 1;
        prova.database = "glossora";
        prova.utente = "nessuno";
    }
    QVERIFY(Connessioni::Salva(prova));
    // The "chiesto" connection exists only with a server. server_data uses it for a password that
    // is typed on the terminal rather than stored.
    if (ServerProva::Presente())
        QVERIFY(Connessioni::Salva(ServerProva::Connessione("chiesto", "CHIESTO")));
}

void TestRigaDiComando::init()
{
    // Replacing the unique_ptr destroys the previous QTemporaryDir, which removes the previous
    // test's folder, so no output from one row can satisfy the next.
    lavoro = std::make_unique<QTemporaryDir>();
    QVERIFY(lavoro->isValid());
    // The dictionary holds exactly anatomia and bisturi, in that order. Import and server counts
    // such as "2 schede" rely on it.
    ScriviSchede(lavoro->filePath("Medicina.diz"), {anatomia, bisturi});
    dizionario = Leggi(lavoro->filePath("Medicina.diz"));
    Scrivi(lavoro->filePath("righe.csv"), righe);
    // The length 11 is given explicitly because the literal contains a NUL byte. The const char*
    // constructor would stop at that NUL, leaving only the 7 letters of "Termine" in the file.
    Scrivi(lavoro->filePath("rotto.csv"), QByteArray("Termine\0\x01\x02\xFF", 11));
    // The name joins the process id, the current milliseconds and the counter, e.g. the third test
    // of a run ends in "-3". This keeps server dictionaries from earlier runs or parallel
    // processes from colliding.
    nomeServer = QStringLiteral("Riga %1-%2-%3")
                     .arg(QCoreApplication::applicationPid())
                     .arg(QDateTime::currentMSecsSinceEpoch())
                     .arg(++nomi);
    // A password typed in one test is not held for the next.
    Connessioni::DimenticaPassword("chiesto");
}

// Replaces each placeholder word with the fixture path or name it stands for. Any other word,
// options included, passes through unchanged. PDF, SITO, USCITA and MANCANTE name paths that init
// does not create, so tests can check whether a command made them.
QStringList TestRigaDiComando::Percorsi(const QStringList &argomenti) const
{
    QStringList percorsi;
    for (const QString &argomento : argomenti) {
        if (argomento == u"DIZ")
            percorsi << lavoro->filePath("Medicina.diz");
        else if (argomento == u"MANCANTE")
            percorsi << lavoro->filePath("Mancante.diz");
        else if (argomento == u"PDF")
            percorsi << lavoro->filePath("libro.pdf");
        else if (argomento == u"SITO")
            percorsi << lavoro->filePath("sito");
        else if (argomento == u"USCITA")
            percorsi << lavoro->filePath("uscita");
        else if (argomento == u"RIGHE")
            percorsi << lavoro->filePath("righe.csv");
        else if (argomento == u"ROTTO")
            percorsi << lavoro->filePath("rotto.csv");
        else if (argomento == u"CARTELLA")
            percorsi << lavoro->path();
        else if (argomento == u"NOME")
            percorsi << nomeServer;
        else if (argomento == u"SERVER")
            percorsi << TDizionario::DelServer("prova", nomeServer).Nome();
        else if (argomento == u"UNICO")
            percorsi << lavoro->filePath(nomeServer + ".diz");
        else
            percorsi << argomento;
    }
    return percorsi;
}

TRisposta TestRigaDiComando::Esegui(const QStringList &argomenti, QIODevice &ingresso,
                                    const RigaDiComando::TEco &eco)
{
    QString uscita;
    QString errori;
    QTextStream flussoUscita(&uscita);
    QTextStream flussoErrori(&errori);
    const int codice =
        RigaDiComando::Esegui(Percorsi(argomenti), ingresso, flussoUscita, flussoErrori, eco);
    flussoUscita.flush();
    flussoErrori.flush();
    return {codice, uscita, errori};
}

// Each row says whether ERigaDiComando takes the arguments as a command line (true) or leaves them
// to the screens (false).
void TestRigaDiComando::riconosciuta_data()
{
    QTest::addColumn<QStringList>("argomenti");
    QTest::addColumn<bool>("comando");

    QTest::newRow("nothing: the screens") << QStringList() << false;
    QTest::newRow("a command") << QStringList{"pubblica", "libro"} << true;
    QTest::newRow("an unknown word") << QStringList{"stampa"} << true;
    QTest::newRow("help") << QStringList{"--help"} << true;
    QTest::newRow("short help") << QStringList{"-h"} << true;
    QTest::newRow("version") << QStringList{"-v"} << true;
    QTest::newRow("Qt's platform") << QStringList{"-platform", "xcb"} << false;
    QTest::newRow("Qt's style") << QStringList{"-style=fusion", "pubblica"} << false;
    QTest::newRow("another dashed word") << QStringList{"--reverse"} << false;
    // Here "-x" follows -qwindowtitle as its value, so it is not an unknown option and the screens
    // keep the line.
    QTest::newRow("Qt's window title, dashed") << QStringList{"-qwindowtitle", "-x"} << false;
    // The screens would take it silently, and hang or abort with no display.
    QTest::newRow("an unknown option") << QStringList{"-x"} << true;
    // A dashed word the screens do not know, put before a command word, still makes the line a
    // command, so the error is printed.
    QTest::newRow("an unknown option before a word") << QStringList{"--colore", "pubblica"} << true;
    QTest::newRow("an unknown option after Qt's")
        << QStringList{"-platform", "xcb", "--colore"} << true;
}

void TestRigaDiComando::riconosciuta()
{
    QFETCH(QStringList, argomenti);
    QFETCH(bool, comando);
    QCOMPARE(RigaDiComando::ERigaDiComando(argomenti), comando);
}

// Exit code 2 marks a usage error and is always checked to mention --help. Code 1 marks a failure
// after the arguments were accepted. Code 0 comes only from help and version, which need no input.
void TestRigaDiComando::esiti_data()
{
    QTest::addColumn<QStringList>("argomenti");
    QTest::addColumn<QByteArray>("ingresso");
    QTest::addColumn<int>("codice");
    // Found in standard error, or in standard output for a success.
    QTest::addColumn<QString>("messaggio");

    // Base argument lists for the book and the website. Rows append the option under test after
    // --password-stdin.
    const QStringList libro = {"pubblica", "libro", "DIZ", "PDF", "--password-stdin"};
    const QStringList sito = {"pubblica", "sito", "DIZ", "SITO", "--password-stdin"};

    QTest::newRow("unknown command") << QStringList{"stampa"} << giusta << 2 << "glossora stampa";
    QTest::newRow("option before the command")
        << QStringList{"--colore", "pubblica"} << giusta << 2 << "--colore";
    QTest::newRow("unknown option alone") << QStringList{"-x"} << giusta << 2 << "\u00AB-x\u00BB";
    QTest::newRow("unknown option, as typed")
        << QStringList{"-xyz"} << giusta << 2 << "\u00AB-xyz\u00BB";
    // After a command, a Qt-style option is rejected as unknown, and the message quotes only the
    // part before "=", here «-style».
    QTest::newRow("unknown option of a command, as typed")
        << libro + QStringList{"-style=fusion"} << giusta << 2 << "\u00AB-style\u00BB";
    QTest::newRow("no kind of publication")
        << QStringList{"pubblica"} << giusta << 2 << "libro, sito";
    QTest::newRow("unknown kind") << QStringList{"pubblica", "rivista", "DIZ", "PDF"} << giusta << 2
                                  << "glossora pubblica rivista";
    QTest::newRow("unknown option")
        << libro + QStringList{"--colore"} << sbagliata << 2 << "--colore";
    QTest::newRow("page size for the website")
        << sito + QStringList{"--formato", "A4"} << sbagliata << 2 << "--formato";
    QTest::newRow("file missing") << QStringList{"pubblica", "libro", "DIZ", "--password-stdin"}
                                  << sbagliata << 2 << "mancano argomenti";
    QTest::newRow("one argument too many")
        << sito + QStringList{"altro"} << sbagliata << 2 << QString("\u00ABaltro\u00BB");
    QTest::newRow("letters backwards")
        << libro + QStringList{"--lettere", "C-A"} << sbagliata << 2 << "C-A";
    QTest::newRow("letters unreadable")
        << sito + QStringList{"--lettere=A,C"} << sbagliata << 2 << "A,C";
    QTest::newRow("unknown page size")
        << libro + QStringList{"--formato", "A5"} << sbagliata << 2 << "A5";
    QTest::newRow("unknown language")
        << libro + QStringList{"--lingue", "en,xx"} << sbagliata << 2 << "\u00ABxx\u00BB";
    QTest::newRow("value missing")
        << libro + QStringList{"--settore"} << sbagliata << 2 << "manca il valore";
    QTest::newRow("value to a switch")
        << libro + QStringList{"--solo-completate=si"} << sbagliata << 2 << "non vuole un valore";
    // A book path equal to the dictionary's is refused before any password is read, so the
    // dictionary cannot be overwritten.
    QTest::newRow("book over the dictionary")
        << QStringList{"pubblica", "libro", "DIZ", "DIZ", "--password-stdin"} << giusta << 2
        << "posto del dizionario";
    // With no --password-stdin and no echo callback, standard input counts as not a terminal, so
    // the command stops with a usage error and names the option to use.
    QTest::newRow("no password and no terminal")
        << QStringList{"pubblica", "libro", "DIZ", "PDF"} << giusta << 2 << "--password-stdin";

    QTest::newRow("wrong password, book") << libro << sbagliata << 1 << "password errata";
    QTest::newRow("wrong password, website") << sito << sbagliata << 1 << "password errata";
    // Empty input gives no password line at all. This is reported differently from a wrong one.
    QTest::newRow("empty input") << libro << QByteArray() << 1 << "nessuna password";
    // Refused at the limit, with nothing more read: the line may have no end.
    QTest::newRow("password too long") << libro << QByteArray(3000, 'a') + "\nrm -rf x\n"
                                       << 1 << "troppo lunga";
    QTest::newRow("dictionary missing, book")
        << QStringList{"pubblica", "libro", "MANCANTE", "PDF", "--password-stdin"} << giusta << 1
        << "non esiste";
    QTest::newRow("dictionary missing, website")
        << QStringList{"pubblica", "sito", "MANCANTE", "SITO", "--password-stdin"} << giusta << 1
        << "non esiste";
    // Only the line end is dropped: these passwords are accepted, so the missing file shows.
    QTest::newRow("password with CR LF")
        << QStringList{"pubblica", "libro", "MANCANTE", "PDF", "--password-stdin"}
        << QByteArray("segreto\r\nsbagliata\n") << 1 << "non esiste";
    QTest::newRow("password without line end")
        << QStringList{"pubblica", "sito", "MANCANTE", "SITO", "--password-stdin"}
        << QByteArray("segreto") << 1 << "non esiste";
    QTest::newRow("dictionary is a folder")
        << QStringList{"pubblica", "libro", "CARTELLA", "PDF", "--password-stdin"} << giusta << 1
        << QString("non \u00E8 il file");

    const QStringList csv = {"esporta", "csv", "DIZ", "USCITA", "--password-stdin"};
    const QStringList importa = {"importa", "DIZ", "RIGHE", "--password-stdin"};
    // Rows from here cover export and import. The pipe and the tab are both refused as separators
    // with a usage error.
    QTest::newRow("export: unknown separator")
        << csv + QStringList{"--separatore", "|"} << giusta << 2 << "il separatore \u00AB|\u00BB";
    QTest::newRow("export: tab as separator")
        << csv + QStringList{"--separatore=\t"} << giusta << 2 << "il separatore";
    // --bom is accepted only for CSV. Asking for it with TBX is a usage error.
    QTest::newRow("export: BOM for TBX")
        << QStringList{"esporta", "tbx", "DIZ", "USCITA", "--password-stdin", "--bom"} << giusta
        << 2 << "--bom";
    QTest::newRow("export: unknown kind")
        << QStringList{"esporta", "ods", "DIZ", "USCITA", "--password-stdin"} << giusta << 2
        << "glossora esporta ods";
    QTest::newRow("export over the dictionary")
        << QStringList{"esporta", "xlsx", "DIZ", "DIZ", "--password-stdin"} << giusta << 2
        << "il dizionario stesso";
    // Importing the dictionary into itself is refused even in a trial run.
    QTest::newRow("import of the dictionary itself")
        << QStringList{"importa", "DIZ", "DIZ", "--password-stdin", "--prova"} << giusta << 2
        << "il dizionario stesso";
    QTest::newRow("import: unknown choice for duplicates")
        << importa + QStringList{"--duplicati", "unisci"} << giusta << 2 << "\u00ABunisci\u00BB";
    QTest::newRow("import: file missing")
        << QStringList{"importa", "DIZ", "--password-stdin"} << giusta << 2 << "mancano argomenti";
    QTest::newRow("export: wrong password") << csv << sbagliata << 1 << "password errata";
    QTest::newRow("import: wrong password") << importa << sbagliata << 1 << "password errata";
    QTest::newRow("export: dictionary missing")
        << QStringList{"esporta", "tbx", "MANCANTE", "USCITA", "--password-stdin"} << giusta << 1
        << "non esiste";
    QTest::newRow("import: dictionary missing")
        << QStringList{"importa", "MANCANTE", "RIGHE", "--password-stdin"} << giusta << 1
        << "non esiste";
    // rotto.csv holds a NUL and other control bytes, and it is refused with a warning that it does
    // not look like CSV text.
    QTest::newRow("import: file unreadable")
        << QStringList{"importa", "DIZ", "ROTTO", "--password-stdin"} << giusta << 1
        << "Attenzione: il file non sembra un testo CSV";
    // USCITA names a file that init never creates, so here it stands for an import source missing
    // from the disk.
    QTest::newRow("import: file missing from the disk")
        << QStringList{"importa", "DIZ", "USCITA", "--password-stdin"} << giusta << 1
        << "uscita\u00BB non esiste.";
    QTest::newRow("import: a folder")
        << QStringList{"importa", "DIZ", "CARTELLA", "--password-stdin"} << giusta << 1
        << "non \u00E8 un file regolare ma una cartella";
    // --grezzo, like --bom, is a CSV-only option.
    QTest::newRow("export: cells as they are for TBX")
        << QStringList{"esporta", "tbx", "DIZ", "USCITA", "--password-stdin", "--grezzo"} << giusta
        << 2 << "--grezzo";

    // Server rows that fail before any connection is made, so they run without a test server.
    const QStringList carica = {"server", "carica", "prova", "DIZ", "--password-stdin"};
    QTest::newRow("server: no command")
        << QStringList{"server"} << giusta << 2 << "elenco, carica, scarica";
    QTest::newRow("server: upload, file missing")
        << QStringList{"server", "carica", "prova", "--password-stdin"} << giusta << 2
        << "mancano argomenti";
    QTest::newRow("server: upload, one argument too many")
        << carica + QStringList{"Nome", "altro"} << giusta << 2 << "\u00ABaltro\u00BB";
    QTest::newRow("server: download, file missing")
        << QStringList{"server", "scarica", "prova", "Nome", "--password-stdin"} << giusta << 2
        << "mancano argomenti";
    QTest::newRow("server: list, no connection")
        << QStringList{"server", "elenco", "--password-stdin"} << giusta << 2
        << "mancano argomenti";
    QTest::newRow("server: wrong password") << carica << sbagliata << 1 << "password errata";
    QTest::newRow("server: connection unknown")
        << QStringList{"server", "elenco", "altrove", "--password-stdin"} << giusta << 1
        << QString("\u00ABaltrove\u00BB non \u00E8 tra quelle");
    QTest::newRow("server: upload, dictionary missing")
        << QStringList{"server", "carica", "prova", "MANCANTE", "--password-stdin"} << giusta << 1
        << "non esiste";
    // A dictionary argument of the form server:CONNECTION/NAME is resolved against the saved
    // connections, and an unknown connection is reported.
    QTest::newRow("book from a server dictionary, connection unknown")
        << QStringList{"pubblica", "libro", "server:altrove/Medicina", "PDF", "--password-stdin"}
        << giusta << 1 << "non \u00E8 tra quelle";
    // Help rows read no password, so their input is empty. They exit 0 with the text on standard
    // output and nothing on standard error.
    QTest::newRow("help of server")
        << QStringList{"server", "--help"} << QByteArray() << 0 << "scarica";
    QTest::newRow("help of server carica")
        << QStringList{"server", "carica", "-h"} << QByteArray() << 0 << "DIZIONARIO.diz [NOME]";
    QTest::newRow("help of server scarica")
        << QStringList{"server", "scarica", "-h"} << QByteArray() << 0 << "~/.pgpass";

    QTest::newRow("help") << QStringList{"--help"} << QByteArray() << 0 << "Uso: glossora COMANDO";
    QTest::newRow("help lists esporta") << QStringList{"--help"} << QByteArray() << 0 << "esporta";
    QTest::newRow("help lists importa") << QStringList{"--help"} << QByteArray() << 0 << "importa";
    QTest::newRow("help of esporta csv")
        << QStringList{"esporta", "csv", "--help"} << QByteArray() << 0 << "--bom";
    QTest::newRow("help of esporta csv, cells as they are")
        << QStringList{"esporta", "csv", "--help"} << QByteArray() << 0
        << "Le celle come sono, per altri programmi";
    QTest::newRow("help of importa")
        << QStringList{"importa", "-h"} << QByteArray() << 0 << "salta|sostituisci|aggiungi";
    QTest::newRow("short help lists the commands")
        << QStringList{"-h"} << QByteArray() << 0 << "pubblica";
    QTest::newRow("help of pubblica")
        << QStringList{"pubblica", "--help"} << QByteArray() << 0 << "sito web";
    QTest::newRow("help of the book")
        << QStringList{"pubblica", "libro", "-h"} << QByteArray() << 0 << "--formato A4|Letter";
    QTest::newRow("help of the website, among arguments")
        << QStringList{"pubblica", "sito", "DIZ", "--help"} << QByteArray() << 0 << "--lettere A-C";
    QTest::newRow("version") << QStringList{"--versione"} << QByteArray() << 0 << "Glossora ";
}

void TestRigaDiComando::esiti()
{
    QFETCH(QStringList, argomenti);
    QFETCH(QByteArray, ingresso);
    QFETCH(int, codice);
    QFETCH(QString, messaggio);
    // The row's bytes become the command's standard input. The buffer's position afterwards shows
    // how much was read.
    QBuffer buffer(&ingresso);
    QVERIFY(buffer.open(QIODevice::ReadOnly));

    const TRisposta risposta = Esegui(argomenti, buffer);

    QCOMPARE(risposta.codice, codice);
    // Success messages are expected on standard output and failures on standard error.
    const QString &dove = codice == 0 ? risposta.uscita : risposta.errori;
    QVERIFY2(dove.contains(messaggio), qPrintable(dove));
    // On failure, standard output stays empty and none of the three output paths has been created.
    if (codice == 0) {
        QCOMPARE(risposta.errori, QString());
    } else {
        QCOMPARE(risposta.uscita, QString());
        QVERIFY(!QFileInfo::exists(lavoro->filePath("libro.pdf")));
        QVERIFY(!QFileInfo::exists(lavoro->filePath("sito")));
        QVERIFY(!QFileInfo::exists(lavoro->filePath("uscita")));
    }
    // No file matching *.diario is left in the work folder by any outcome.
    QCOMPARE(QDir(lavoro->path()).entryList({"*.diario"}), QStringList());
    // Every usage error points the user to --help.
    if (codice == 2)
        QVERIFY2(risposta.errori.contains("--help"), qPrintable(risposta.errori));
    QVERIFY(!QFileInfo::exists(lavoro->filePath("Mancante.diz")));
    // Whatever the outcome, the dictionary's bytes are exactly those snapshotted in init.
    QCOMPARE(Leggi(lavoro->filePath("Medicina.diz")), dizionario);
    // A password's line too long is read up to the limit, and nothing after it.
    if (ingresso.size() > 1024)
        QCOMPARE(buffer.pos(), 1023);
}

// A present echo callback makes the command treat standard input as a terminal and prompt for the
// password there.
void TestRigaDiComando::passwordDalTerminale_data()
{
    QTest::addColumn<QStringList>("argomenti");
    QTest::addColumn<QByteArray>("ingresso");
    // The callback's answer when asked to turn the echo off. Turning it back on always succeeds.
    QTest::addColumn<bool>("nasconde"); // whether the terminal's echo can be turned off
    // Each call of the echo, with how much of the input was read by then.
    QTest::addColumn<QStringList>("chiamate");
    QTest::addColumn<QString>("messaggio");

    const QStringList mancante = {"pubblica", "libro", "MANCANTE", "PDF"};
    // The echo goes off before the first byte is read and comes back after 8 bytes, exactly one
    // line; the command then fails on the missing dictionary.
    QTest::newRow("read with the echo off")
        << mancante << giusta << true << QStringList{"spenta dopo 0", "accesa dopo 8"}
        << "non esiste";
    QTest::newRow("wrong") << QStringList{"pubblica", "sito", "DIZ", "SITO"} << sbagliata << true
                           << QStringList{"spenta dopo 0", "accesa dopo 10"} << "password errata";
    // On a terminal the rest of the line is dropped, not left for the shell to run.
    QTest::newRow("too long, read to the line's end")
        << mancante << QByteArray(3000, 'a') + "\nrm -rf x\n"
        << true << QStringList{"spenta dopo 0", "accesa dopo 1023"} << "troppo lunga";
    // If the echo cannot be hidden, nothing is read and the command refuses, with a message about
    // hiding.
    QTest::newRow("echo stays on: nothing read")
        << mancante << giusta << false << QStringList{"spenta dopo 0"} << "nascondere";
    // --password-stdin wins even with a terminal: the callback is never called and no prompt is
    // written.
    QTest::newRow("from standard input, though a terminal")
        << mancante + QStringList{"--password-stdin"} << giusta << true << QStringList()
        << "non esiste";
}

void TestRigaDiComando::passwordDalTerminale()
{
    QFETCH(QStringList, argomenti);
    QFETCH(QByteArray, ingresso);
    QFETCH(bool, nasconde);
    QFETCH(QStringList, chiamate);
    QFETCH(QString, messaggio);
    QBuffer buffer(&ingresso);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QStringList fatte;
    // Records each call as "spenta"/"accesa" with the bytes read so far. Turning on always reports
    // success, and turning off reports nasconde.
    const auto eco = [&](bool accesa) {
        fatte << (accesa ? QStringLiteral("accesa dopo %1") : QStringLiteral("spenta dopo %1"))
                     .arg(buffer.pos());
        return accesa || nasconde;
    };

    const TRisposta risposta = Esegui(argomenti, buffer, eco);

    // Every row fails, on the missing dictionary, the wrong password, the length, or the echo, so
    // the exit code is always 1.
    QCOMPARE(risposta.codice, 1);
    QCOMPARE(fatte, chiamate);
    // The "Password: " prompt appears at the very start of standard error exactly when the echo
    // callback was used.
    QCOMPARE(risposta.errori.startsWith("Password: "), !chiamate.isEmpty());
    QVERIFY2(risposta.errori.contains(messaggio), qPrintable(risposta.errori));
    // The typed password never appears on standard error.
    QVERIFY(!risposta.errori.contains("segreto"));
    // The rest of a line too long is read, and nothing after it.
    if (ingresso.size() > 1024)
        QCOMPARE(buffer.pos(), ingresso.indexOf('\n') + 1);
}

// What each command writes, and how it ends.
void TestRigaDiComando::pubblicazione_data()
{
    QTest::addColumn<QStringList>("argomenti");
    // When true, the website folder already exists and holds a file that is not the program's.
    QTest::addColumn<bool>("occupata"); // the website's folder holds a file of the user's
    QTest::addColumn<int>("codice");
    QTest::addColumn<QString>("messaggio");
    // The file expected afterwards, relative to the work folder, and the bytes it must start with.
    // An empty name means no book may exist.
    QTest::addColumn<QString>("prodotto");
    QTest::addColumn<QByteArray>("inizio");

    QTest::newRow("book") << QStringList{"pubblica", "libro", "DIZ", "PDF", "--password-stdin"}
                          << false << 0 << "Libro salvato in"
                          << "libro.pdf" << QByteArray("%PDF");
    // Lower-case "letter" and "medicina" are accepted. anatomia is the one entry that lies in A–C,
    // in Medicina and is marked completed, so the filters leave it and the book is written.
    QTest::newRow("book, Letter, a selection") << QStringList{"pubblica",
                                                              "libro",
                                                              "DIZ",
                                                              "PDF",
                                                              "--password-stdin",
                                                              "--formato",
                                                              "letter",
                                                              "--lettere",
                                                              "a-c",
                                                              "--settore",
                                                              "medicina",
                                                              "--solo-completate"}
                                               << false << 0 << "Libro salvato in"
                                               << "libro.pdf" << QByteArray("%PDF");
    QTest::newRow("book, languages and their index")
        << QStringList{"pubblica",         "libro",    "DIZ",    "PDF",
                       "--password-stdin", "--lingue", "en, fr", "--indice-lingue"}
        << false << 0 << "Libro salvato in"
        << "libro.pdf" << QByteArray("%PDF");
    // No headword starts with z, so nothing is selected. The command fails with 1 and writes no
    // book.
    QTest::newRow("nothing selected")
        << QStringList{"pubblica", "libro", "DIZ", "PDF", "--password-stdin", "--lettere", "z"}
        << false << 1 << "nessuna voce"
        << "" << QByteArray();
    QTest::newRow("website") << QStringList{"pubblica", "sito", "DIZ", "SITO", "--password-stdin"}
                             << false << 0 << "Sito salvato in"
                             << "sito/index.html" << QByteArray();
    // The user's letter must still be there, starting with its own text, after the refusal.
    QTest::newRow("website's folder taken")
        << QStringList{"pubblica", "sito", "DIZ", "SITO", "--password-stdin"} << true << 1
        << QString("contiene gi\u00E0 altri file") << "sito/lettera.txt" << QByteArray("Cara");
}

void TestRigaDiComando::pubblicazione()
{
    QFETCH(QStringList, argomenti);
    QFETCH(bool, occupata);
    QFETCH(int, codice);
    QFETCH(QString, messaggio);
    QFETCH(QString, prodotto);
    QFETCH(QByteArray, inizio);
    // The folder and its file are created before the run, so the command finds them already in
    // place.
    if (occupata) {
        QVERIFY(QDir(lavoro->path()).mkdir("sito"));
        Scrivi(lavoro->filePath("sito/lettera.txt"), "Cara Anna");
    }
    QByteArray password = giusta;
    QBuffer buffer(&password);
    QVERIFY(buffer.open(QIODevice::ReadOnly));

    const TRisposta risposta = Esegui(argomenti, buffer);

    // The error text is shown when the code differs, which makes a failing row readable.
    QVERIFY2(risposta.codice == codice, qPrintable(risposta.errori));
    QVERIFY2((codice == 0 ? risposta.uscita : risposta.errori).contains(messaggio),
             qPrintable(risposta.uscita + risposta.errori));
    // Rows with no product end here, once the book is confirmed absent.
    if (prodotto.isEmpty()) {
        QVERIFY(!QFileInfo::exists(lavoro->filePath("libro.pdf")));
        return;
    }
    QVERIFY(QFileInfo(lavoro->filePath(prodotto)).isFile());
    QVERIFY(Leggi(lavoro->filePath(prodotto)).startsWith(inizio));
}

// Each kind of export writes its file and leaves the dictionary as it was.
void TestRigaDiComando::esportazione_data()
{
    // The first option is the export kind, and the rest follow --password-stdin.
    QTest::addColumn<QStringList>("opzioni");
    QTest::addColumn<QByteArray>("inizio");
    QTest::addColumn<QByteArray>("dentro");
    // In place of the dictionary of init, when not empty.
    QTest::addColumn<QList<QStringList>>("schede");

    // The CSV header row names the eight card fields and ends in CRLF, as every CSV row below
    // does.
    const QByteArray intestazione = "Parola o locuzione,Settore,Creatore,Anno coniazione,"
                                    "Spiegazione dettagliata,Definizione concisa,Note,"
                                    "Scheda completata\r\n";
    QTest::newRow("tbx") << QStringList{"tbx"} << QByteArray("<?xml") << QByteArray("bisturi")
                         << QList<QStringList>{};
    // An XLSX file is a ZIP package, so only its ZIP signature is checked.
    QTest::newRow("xlsx") << QStringList{"xlsx"} << QByteArray("PK\x03\x04") << QByteArray()
                          << QList<QStringList>{};
    QTest::newRow("csv") << QStringList{"csv"} << intestazione
                         << QByteArray("bisturi,Chirurgia,,,,Lama sottile.,,")
                         << QList<QStringList>{};
    QTest::newRow("csv, comma given")
        << QStringList{"csv", "--separatore", ","} << intestazione
        << QByteArray("bisturi,Chirurgia,,,,Lama sottile.,,") << QList<QStringList>{};
    // With a semicolon, every comma of the header becomes a semicolon, and the BOM bytes come
    // first.
    QTest::newRow("csv, semicolon and BOM")
        << QStringList{"csv", "--separatore", ";", "--bom"}
        << "\xEF\xBB\xBF" + QByteArray(intestazione).replace(',', ';')
        << QByteArray("bisturi;Chirurgia;;;;Lama sottile.;;") << QList<QStringList>{};
    // The screen's own spreadsheet, compared whole below.
    QTest::newRow("xls") << QStringList{"xls"} << QByteArray() << QByteArray()
                         << QList<QStringList>{};
    // A text a spreadsheet would run as a formula.
    const QList<QStringList> formula = {{"=1+1", "-Chirurgia", "", "", "", "", "", "No"}};
    // By default each such cell gains a leading apostrophe. "\r\n" anchors the match at the start
    // of the row.
    QTest::newRow("csv, formula") << QStringList{"csv"} << intestazione
                                  << QByteArray("\r\n'=1+1,'-Chirurgia,") << formula;
    // --grezzo writes the cells unchanged, with no apostrophe.
    QTest::newRow("csv, formula as it is") << QStringList{"csv", "--grezzo"} << intestazione
                                           << QByteArray("\r\n=1+1,-Chirurgia,") << formula;
}

void TestRigaDiComando::esportazione()
{
    QFETCH(QStringList, opzioni);
    QFETCH(QByteArray, inizio);
    QFETCH(QByteArray, dentro);
    QFETCH(QList<QStringList>, schede);
    // A row with its own records rewrites the dictionary and its snapshot, so the final comparison
    // uses the new bytes.
    if (!schede.isEmpty()) {
        ScriviSchede(lavoro->filePath("Medicina.diz"), schede);
        dizionario = Leggi(lavoro->filePath("Medicina.diz"));
    }
    QByteArray password = giusta;
    QBuffer buffer(&password);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    // opzioni[0] is the kind, and the other options go after --password-stdin, e.g. {"csv",
    // "--bom"} becomes esporta csv DIZ USCITA --password-stdin --bom.
    QStringList argomenti = {"esporta", opzioni[0], "DIZ", "USCITA", "--password-stdin"};
    argomenti += opzioni.mid(1);

    const TRisposta risposta = Esegui(argomenti, buffer);

    QVERIFY2(risposta.codice == 0, qPrintable(risposta.errori));
    QCOMPARE(risposta.errori, QString());
    // The success line names the output with native separators, followed by exactly one newline.
    QCOMPARE(risposta.uscita, "Dizionario esportato in " +
                                  QDir::toNativeSeparators(lavoro->filePath("uscita")) + '\n');
    const QByteArray scritto = Leggi(lavoro->filePath("uscita"));
    QVERIFY2(scritto.startsWith(inizio), scritto.left(80).constData());
    QVERIFY2(scritto.contains(dentro), scritto.constData());
    // The xls export must equal, byte for byte, what Esportazione::Scrivi writes from a
    // TTabellaSchede loaded from the same dictionary.
    if (opzioni[0] == u"xls") {
        TTabellaSchede tabella;
        QVERIFY(tabella.Carica(TDizionario(lavoro->filePath("Medicina.diz"))));
        QVERIFY(Esportazione::Scrivi(lavoro->filePath("atteso.xls"), tabella));
        QCOMPARE(scritto, Leggi(lavoro->filePath("atteso.xls")));
    }
    // Exporting reads the dictionary only, so its bytes stay as snapshotted.
    QCOMPARE(Leggi(lavoro->filePath("Medicina.diz")), dizionario);
}

// The trial run shows each row and writes nothing; the import writes as the choice says.
void TestRigaDiComando::importazione_data()
{
    QTest::addColumn<QStringList>("opzioni");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("uscita");
    // The records the dictionary holds afterwards, in the order Schede reads them.
    QTest::addColumn<QList<QStringList>>("schede");

    // A new entry is not completed; a replaced one keeps its mark, which the file has no
    // column for.
    const QStringList cardiologia = {"cardiologia",       "Medicina", "",  "", "",
                                     "Studio del cuore.", "",         "No"};
    // The character the target encoding lacks is stored as "?", and the entry is still added.
    const QStringList tubo = {"?-tubo", "Chirurgia", "", "", "", "", "", "No"};
    const QStringList nuovoBisturi = {"bisturi", "Ortopedia",      "", "",
                                      "",        "Lama affilata.", "", "No"};
    // A replaced entry takes the file's texts but keeps bisturi's own completion field (index 7),
    // which the file has no column for.
    QStringList sostituito = nuovoBisturi;
    sostituito[7] = bisturi[7];
    // righe has four data rows: cardiologia and the tube entry are new (2), bisturi is present
    // (1), the tube entry also lacks a character (1), and the last row has no headword (1). 2 + 1
    // + 1 = 4 rows, with the missing-character count overlapping the new ones.
    const QString conteggi = "Nuove: 2; gi\u00E0 presenti: 1; tagliate: 0; con caratteri "
                             "mancanti: 1; senza parola: 1.\n";
    // Each trial line is the row's status, a tab, then the headword as read, followed by the
    // counts line.
    const QString prova = "nuova\tcardiologia\n"
                          "gi\u00E0 presente\tbisturi\n"
                          "nuova, caratteri mancanti (\u03A3)\t\u03A3-tubo\n"
                          "senza parola: saltata\t\n" +
                          conteggi;
    // A trial writes nothing, so the dictionary still holds only its two entries.
    QTest::newRow("trial") << QStringList{"--prova"} << righe << prova
                           << QList<QStringList>{anatomia, bisturi};
    QTest::newRow("trial, whatever the choice")
        << QStringList{"--prova", "--duplicati", "sostituisci"} << righe << prova
        << QList<QStringList>{anatomia, bisturi};
    // Skipping is the default. Added 2 (cardiologia, tube); skipped 2 (the duplicate bisturi and
    // the row with no headword).
    QTest::newRow("skip by default")
        << QStringList{} << righe << "Schede aggiunte: 2; sostituite: 0; saltate: 2."
        << QList<QStringList>{anatomia, bisturi, cardiologia, tubo};
    QTest::newRow("skip") << QStringList{"--duplicati", "salta"} << righe
                          << "Schede aggiunte: 2; sostituite: 0; saltate: 2."
                          << QList<QStringList>{anatomia, bisturi, cardiologia, tubo};
    // Replacing turns the duplicate into 1 replaced, so only the headword-less row is skipped.
    QTest::newRow("replace") << QStringList{"--duplicati=sostituisci"} << righe
                             << "Schede aggiunte: 2; sostituite: 1; saltate: 1."
                             << QList<QStringList>{anatomia, sostituito, cardiologia, tubo};
    // Adding keeps both bisturi entries, so 3 are added and 1 is skipped. The new ones follow the
    // old entries in the file's row order.
    QTest::newRow("add") << QStringList{"--duplicati", "aggiungi"} << righe
                         << "Schede aggiunte: 3; sostituite: 0; saltate: 1."
                         << QList<QStringList>{anatomia, bisturi, cardiologia, nuovoBisturi, tubo};
    // Nothing the header row names is a field: the first row is an entry like the others.
    QTest::newRow("trial, no header row")
        << QStringList{"--prova"} << QByteArray("cardiologia,Medicina\nbisturi,Ortopedia\n")
        << "nuova\tcardiologia\ngi\u00E0 presente\tbisturi\nNuove: 1; gi\u00E0 presenti: 1; "
           "tagliate: 0; con caratteri mancanti: 0; senza parola: 0.\n"
        << QList<QStringList>{anatomia, bisturi};
    // Terms in other languages are counted in the trial, and written with the entries.
    const QByteArray conLingue = "Parola,Equivalente (en),francese\n"
                                 "cardiologia,cardiology; heart science,cardiologie\n"
                                 "bisturi,scalpel,\n";
    QTest::newRow("trial with equivalents")
        << QStringList{"--prova"} << conLingue
        << "nuova, equivalenti: 3\tcardiologia\ngi\u00E0 presente, equivalenti: 1\tbisturi\n"
           "Nuove: 1; gi\u00E0 presenti: 1; tagliate: 0; con caratteri mancanti: 0; senza "
           "parola: 0. Equivalenti in altre lingue: 4, in 2 righe (inglese (en), francese (fr)).\n"
        << QList<QStringList>{anatomia, bisturi};
    // Only the new cardiologia is written, with its 3 equivalents, since bisturi is skipped. The
    // record's eight texts show only the headword, as this file has no sector column.
    QTest::newRow("equivalents")
        << QStringList{} << conLingue
        << "Schede aggiunte: 1; sostituite: 0; saltate: 1. Equivalenti in altre lingue: 3."
        << QList<QStringList>{anatomia, bisturi, {"cardiologia", "", "", "", "", "", "", "No"}};
    // A workbook says what it leaves out, its dates in the year's field their year.
    TCartella cartella;
    // A two-sheet workbook. Only the first sheet is imported, and the second is named in a
    // warning.
    cartella.fogli = {"Voci", "Bozze"};
    // Style 1 uses the built-in date number format 14, so B2's number is a date, and the import
    // reads it into the year field.
    cartella.stili = R"(<cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs>)";
    // C2 has a formula with no stored value, which the import reads as empty and warns about.
    const QByteArray foglio =
        FoglioXlsx(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Termine</t></is></c>)"
                   R"(<c r="B1" t="inlineStr"><is><t>Anno</t></is></c>)"
                   R"(<c r="C1" t="inlineStr"><is><t>Note</t></is></c></row>)"
                   R"(<row r="2"><c r="A2" t="inlineStr"><is><t>cardiologia</t></is></c>)"
                   R"(<c r="B2" s="1"><v>44270</v></c><c r="C2"><f>A2</f></c></row>)",
                   cartella);
    QTest::newRow("trial of a workbook")
        << QStringList{"--prova"} << foglio
        << "nuova\tcardiologia\n"
           "Attenzione: il file ha 2 fogli e si importa solo il primo, \u00ABVoci\u00BB; non "
           "sono stati letti: \u00ABBozze\u00BB.\n"
           "Attenzione: 1 cella ha una formula senza il risultato salvato ed \u00E8 stata letta "
           "vuota: aprire il file in Excel o in LibreOffice e salvarlo, perch\u00E9 ne calcoli il "
           "risultato.\n"
           "Nuove: 1; gi\u00E0 presenti: 0; tagliate: 0; con caratteri mancanti: 0; senza "
           "parola: 0.\n"
        << QList<QStringList>{anatomia, bisturi};
    // The same header-less file imported for real: cardiologia gets Medicina as its sector from
    // the second column, and bisturi is skipped as a duplicate.
    QTest::newRow("no header row")
        << QStringList{} << QByteArray("cardiologia,Medicina\nbisturi,Ortopedia\n")
        << "Schede aggiunte: 1; sostituite: 0; saltate: 1."
        << QList<QStringList>{
               anatomia, bisturi, {"cardiologia", "Medicina", "", "", "", "", "", "No"}};
}

void TestRigaDiComando::importazione()
{
    QFETCH(QStringList, opzioni);
    QFETCH(QByteArray, file);
    QFETCH(QString, uscita);
    QFETCH(QList<QStringList>, schede);
    // Each row replaces righe.csv with its own contents before the run.
    Scrivi(lavoro->filePath("righe.csv"), file);
    QByteArray password = giusta;
    QBuffer buffer(&password);
    QVERIFY(buffer.open(QIODevice::ReadOnly));

    const TRisposta risposta =
        Esegui(QStringList{"importa", "DIZ", "RIGHE", "--password-stdin"} + opzioni, buffer);

    QVERIFY2(risposta.codice == 0, qPrintable(risposta.errori));
    QCOMPARE(risposta.errori, QString());
    QCOMPARE(Schede(lavoro->filePath("Medicina.diz")), schede);
    // Nothing stays beside the dictionary once the import has ended.
    QCOMPARE(QDir(lavoro->path()).entryList({"Medicina.diz.*"}, QDir::Files | QDir::Hidden),
             QStringList());
    // A trial prints the row list and counts exactly as expected and leaves the dictionary's bytes
    // untouched.
    if (opzioni.contains("--prova")) {
        QCOMPARE(risposta.uscita, uscita);
        QCOMPARE(Leggi(lavoro->filePath("Medicina.diz")), dizionario);
        return;
    }
    // A real import prints its one summary line followed by a newline.
    QCOMPARE(risposta.uscita, uscita + '\n');
}

// The server commands and a server dictionary in place of a file, against the test server.
void TestRigaDiComando::server_data()
{
    QTest::addColumn<QStringList>("argomenti");
    QTest::addColumn<QByteArray>("ingresso");
    // When true, an echo callback is passed, so the server's password can be asked on the
    // terminal.
    QTest::addColumn<bool>("terminale"); // standard input is a terminal
    QTest::addColumn<bool>("caricato");  // Medicina.diz is on the server as NOME beforehand
    QTest::addColumn<int>("codice");
    QTest::addColumn<QString>("messaggio");

    const QStringList carica = {"server", "carica", "prova", "DIZ", "NOME", "--password-stdin"};
    const QStringList scarica = {"server", "scarica", "prova",
                                 "NOME",   "USCITA",  "--password-stdin"};
    // Uploads Medicina.diz as nomeServer and reports its 2 entries.
    QTest::newRow("upload") << carica << giusta << false << false << 0
                            << "caricato sul server della connessione \u00ABprova\u00BB: 2 "
                               "schede.";
    // With no name given, the server name comes from the file's name. UNICO is the copy named
    // after nomeServer that server() makes.
    QTest::newRow("upload, named after the file")
        << QStringList{"server", "carica", "prova", "UNICO", "--password-stdin"} << giusta << false
        << false << 0 << "caricato";
    // With the name already uploaded beforehand, a second upload is refused.
    QTest::newRow("upload, name taken")
        << carica << giusta << false << true << 1 << QString("esiste gi\u00E0");
    QTest::newRow("download") << scarica << giusta << false << true << 0 << "2 schede";
    QTest::newRow("download, not on the server")
        << scarica << giusta << false << false << 1 << "non esiste sul server";
    // "NOME" in the message is replaced by nomeServer, so the list must contain the uploaded
    // dictionary.
    QTest::newRow("list") << QStringList{"server", "elenco", "prova", "--password-stdin"} << giusta
                          << false << true << 0 << "NOME";
    QTest::newRow("book from a server dictionary")
        << QStringList{"pubblica", "libro", "SERVER", "PDF", "--password-stdin"} << giusta << false
        << true << 0 << "Libro salvato";
    QTest::newRow("export from a server dictionary")
        << QStringList{"esporta", "csv", "SERVER", "USCITA", "--password-stdin"} << giusta << false
        << true << 0 << "Dizionario esportato";
    QTest::newRow("book, server dictionary missing")
        << QStringList{"pubblica", "libro", "SERVER", "PDF", "--password-stdin"} << giusta << false
        << false << 1 << "non esiste sul server";
    // The server's password is typed on the terminal, after the program's on standard input.
    const QStringList chiesto = {"server", "elenco", "chiesto", "--password-stdin"};
    // The program's password line comes first on standard input, then the server's password as
    // typed at the prompt.
    const QByteArray digitata = ServerProva::PasswordChiesta().toUtf8() + '\n';
    QTest::newRow("server's password typed")
        << chiesto << giusta + digitata << true << false << 0 << "";
    QTest::newRow("server's password typed wrong, then right")
        << chiesto << giusta + sbagliata + digitata << true << false << 0 << "";
    // Four wrong server passwords in a row end in a refusal with exit code 1.
    QTest::newRow("server's password typed wrong every time")
        << chiesto << giusta + sbagliata + sbagliata + sbagliata + sbagliata << true << false << 1
        << "rifiutato";
    // Without a terminal, the server's password cannot be asked, and the message points to
    // ~/.pgpass.
    QTest::newRow("server's password, no terminal")
        << chiesto << giusta + digitata << false << false << 1 << "~/.pgpass";
}

void TestRigaDiComando::server()
{
    RICHIEDI_SERVER();
    QFETCH(QStringList, argomenti);
    QFETCH(QByteArray, ingresso);
    QFETCH(bool, terminale);
    QFETCH(bool, caricato);
    QFETCH(int, codice);
    QFETCH(QString, messaggio);
    // The copy backs the UNICO placeholder, so a server name made from the file name matches
    // nomeServer.
    QVERIFY(QFile::copy(lavoro->filePath("Medicina.diz"), lavoro->filePath(nomeServer + ".diz")));
    // For rows that need it, the dictionary is uploaded under nomeServer first, with its own input
    // buffer, and must succeed.
    if (caricato) {
        QByteArray password = giusta;
        QBuffer buffer(&password);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QCOMPARE(
            Esegui({"server", "carica", "prova", "DIZ", "NOME", "--password-stdin"}, buffer).codice,
            0);
    }
    QBuffer buffer(&ingresso);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    // An empty callback means no terminal. For terminal rows the callback always reports that the
    // echo changed.
    RigaDiComando::TEco eco;
    if (terminale)
        eco = [](bool) { return true; };

    const TRisposta risposta = Esegui(argomenti, buffer, eco);

    QVERIFY2(risposta.codice == codice, qPrintable(risposta.errori));
    const QString atteso = QString(messaggio).replace("NOME", nomeServer);
    QVERIFY2((codice == 0 ? risposta.uscita : risposta.errori).contains(atteso),
             qPrintable(risposta.uscita + risposta.errori));
    // The server's password never appears in the error text.
    QVERIFY(!risposta.errori.contains(ServerProva::PasswordChiesta()));
    // A successful download must reproduce the local dictionary's bytes exactly. A failed one must
    // leave the output reading as empty.
    if (argomenti.mid(0, 2) == QStringList{"server", "scarica"})
        QCOMPARE(Leggi(lavoro->filePath("uscita")), codice == 0 ? dizionario : QByteArray());
    // The list says how it travelled: the test's connections ask for no encryption.
    if (argomenti.mid(0, 2) == QStringList{"server", "elenco"} && codice == 0)
        QVERIFY2(risposta.errori.endsWith(QStringLiteral("\nCollegamento non cifrato.\n")) ||
                     risposta.errori == QStringLiteral("Collegamento non cifrato.\n"),
                 qPrintable(risposta.errori));
    QCOMPARE(Leggi(lavoro->filePath("Medicina.diz")), dizionario);
}

void TestRigaDiComando::conteggioSenzaSchede_data()
{
    QTest::addColumn<QStringList>("argomenti");
    // The entry count written straight into the server's table, which does not match the two
    // entries stored.
    QTest::addColumn<qint64>("schede"); // the count the server holds for the two entries
    QTest::addColumn<QString>("messaggio");
    const QStringList importa = {"importa", "SERVER", "RIGHE", "--prova"};
    const QStringList esporta = {"esporta", "csv", "SERVER", "USCITA"};
    const QStringList scarica = {"server", "scarica", "prova", "NOME", "USCITA"};
    const qint64 massimo = std::numeric_limits<qint64>::max();
    const QString illeggibile = QStringLiteral("non \u00E8 stato possibile leggere il dizionario");
    const QString mancante =
        QStringLiteral("il dizionario conta %1 schede, ma la scheda 3 non c'\u00E8");
    // A count of 3 for two entries is enough to make the trial import fail.
    QTest::newRow("trial import, one entry more") << importa << qint64(3) << illeggibile;
    QTest::newRow("trial import, the largest count") << importa << massimo << illeggibile;
    QTest::newRow("export, the largest count") << esporta << massimo << illeggibile;
    // The download names the stored count, formatted as Formati::Numero formats it, and the first
    // entry that is missing, number 3.
    QTest::newRow("download, the largest count")
        << scarica << massimo << mancante.arg(Formati::Numero(massimo));
}

// A count the server's entries do not bear out, as a database damaged before its checks may
// hold, is told as such, and nothing is set aside for it.
void TestRigaDiComando::conteggioSenzaSchede()
{
    RICHIEDI_SERVER();
    QFETCH(QStringList, argomenti);
    QFETCH(qint64, schede);
    QFETCH(QString, messaggio);
    QByteArray password = giusta;
    QBuffer caricamento(&password);
    QVERIFY(caricamento.open(QIODevice::ReadOnly));
    QCOMPARE(Esegui({"server", "carica", "prova", "DIZ", "NOME", "--password-stdin"}, caricamento)
                 .codice,
             0);
    // Past the server's own checks, as only its administrator can.
    QSqlDatabase amministratore = ServerProva::Amministratore();
    QVERIFY(amministratore.transaction());
    QSqlQuery query(amministratore);
    // SET LOCAL with replica role turns PostgreSQL triggers off for this transaction only, so the
    // update gets past the checks the table's triggers make.
    QVERIFY(query.exec("SET LOCAL session_replication_role = replica"));
    QVERIFY(query.prepare("UPDATE glossora.dizionari SET schede = ? WHERE nome = ?"));
    query.addBindValue(schede);
    query.addBindValue(nomeServer);
    // Exactly one row must change, the dictionary named nomeServer. The error text is shown if
    // not.
    QVERIFY2(query.exec() && query.numRowsAffected() == 1, qPrintable(query.lastError().text()));
    // The query is released before the commit.
    query = QSqlQuery();
    QVERIFY(amministratore.commit());
    // Deletes the server dictionary when the test ends, whether or not its checks pass, so a
    // damaged dictionary does not stay on the server.
    const auto elimina = qScopeGuard([&] {
        ServerProva::Amministra("DELETE FROM glossora.dizionari WHERE nome = ?", {nomeServer});
    });

    password = giusta;
    QBuffer buffer(&password);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const TRisposta risposta = Esegui(argomenti + QStringList{"--password-stdin"}, buffer);

    QCOMPARE(risposta.codice, 1);
    QVERIFY2(risposta.errori.contains(messaggio), qPrintable(risposta.errori));
    QCOMPARE(risposta.uscita, QString());
    // No partial output is left for the refused dictionary.
    QVERIFY(!QFile::exists(lavoro->filePath("uscita")));
}

// Every command opens its dictionary once: the checks before it (the file to write, the
// password, presence) and the work after it share that one store.
void TestRigaDiComando::unaSolaApertura_data()
{
    QTest::addColumn<QStringList>("argomenti");
    // The single use each command is expected to open its dictionary with.
    QTest::addColumn<TDeposito::Uso>("uso");
    QTest::newRow("book") << QStringList{"pubblica", "libro", "DIZ", "PDF"}
                          << TDeposito::Uso::Lettura;
    QTest::newRow("website") << QStringList{"pubblica", "sito", "DIZ", "SITO"}
                             << TDeposito::Uso::Lettura;
    // All four export kinds open the dictionary for reading only.
    for (const char *tipo : {"tbx", "xlsx", "csv", "xls"})
        QTest::newRow(tipo) << QStringList{"esporta", tipo, "DIZ", "USCITA"}
                            << TDeposito::Uso::Lettura;
    // A real import opens for changes, and a trial opens for reading.
    QTest::newRow("import") << QStringList{"importa", "DIZ", "RIGHE"} << TDeposito::Uso::Modifica;
    QTest::newRow("import, dry run")
        << QStringList{"importa", "DIZ", "RIGHE", "--prova"} << TDeposito::Uso::Lettura;
}

void TestRigaDiComando::unaSolaApertura()
{
    QFETCH(QStringList, argomenti);
    QFETCH(TDeposito::Uso, uso);
    QList<TDeposito::Uso> aperture;
    // Records the use of each opening and hands back the real store, so the command works normally
    // while being counted.
    ImpostaApertura([&](const TDizionario &aperto, TDeposito::Uso come) {
        aperture << come;
        return AperturaReale(aperto, come);
    });
    // Clears the hook when the test ends, so later tests open stores directly.
    const auto ripristina = qScopeGuard([] { ImpostaApertura({}); });
    QByteArray password = giusta;
    QBuffer buffer(&password);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const TRisposta risposta = Esegui(argomenti + QStringList{"--password-stdin"}, buffer);
    QVERIFY2(risposta.codice == 0, qPrintable(risposta.errori));
    // Exactly one opening, with the expected use: a second opening or a different use fails the
    // row.
    QCOMPARE(aperture, QList<TDeposito::Uso>{uso});
}

// A store that fails halfway, a file's way (no words) or a server's (its answer): every writer
// says so, names the dictionary, and leaves the old output, or none, with nothing beside it.
void TestRigaDiComando::letturaInterrotta_data()
{
    QTest::addColumn<QStringList>("argomenti");
    QTest::addColumn<bool>("server");
    // How many entries the store hands over before it fails.
    QTest::addColumn<int>("conta"); // the entries handed over before the failure
    // Found in standard error, with DIZ for the dictionary as quoted.
    QTest::addColumn<QString>("messaggio");

    const QString letto = "leggere il dizionario DIZ";
    struct TScrittore
    {
        const char *nome;
        QStringList argomenti;
        QList<int> conte;
    };
    // The book and the website read the entries twice: to order them, then to write them.
    const QList<TScrittore> scrittori = {
        {"book", {"pubblica", "libro", "DIZ", "PDF"}, {1, 2}},
        {"website", {"pubblica", "sito", "DIZ", "SITO"}, {1, 2}},
        {"TBX", {"esporta", "tbx", "DIZ", "USCITA"}, {1}},
        {"XLSX", {"esporta", "xlsx", "DIZ", "USCITA"}, {1}},
        {"CSV", {"esporta", "csv", "DIZ", "USCITA"}, {1}},
        {"spreadsheet export", {"esporta", "xls", "DIZ", "USCITA"}, {1}},
    };
    // Six writers times a file and a server store, with two counts for the book and website and
    // one for the rest: (2+2+1+1+1+1) × 2 = 16 rows.
    for (const TScrittore &scrittore : scrittori) {
        for (const bool server : {false, true}) {
            QStringList argomenti = scrittore.argomenti;
            if (server)
                argomenti.replace(2, "SERVER");
            for (const int conta : scrittore.conte)
                QTest::addRow("%s, %s, after %d", scrittore.nome, server ? "server" : "file", conta)
                    << argomenti << server << conta << letto;
        }
    }
    // A download is named as typed and the message adds "dal server".
    QTest::newRow("download, after 1")
        << QStringList{"server", "scarica", "prova", "NOME", "USCITA"} << true << 1
        << "leggere il dizionario DIZ dal server";
    QTest::newRow("import, file, while reading")
        << QStringList{"importa", "DIZ", "RIGHE"} << false << 1 << letto;
    QTest::newRow("import, server, while reading")
        << QStringList{"importa", "SERVER", "RIGHE"} << true << 1 << letto;
    // With 3 entries handed over, the failure comes after the rows were read, while writing, and
    // the dictionary must remain as it was.
    QTest::newRow("import, file, while writing")
        << QStringList{"importa", "DIZ", "RIGHE"} << false << 3
        << "l'importazione non \u00E8 riuscita e il dizionario DIZ \u00E8 rimasto com'era";
    QTest::newRow("import, server, while writing")
        << QStringList{"importa", "SERVER", "RIGHE"} << true << 3
        << "l'importazione non \u00E8 riuscita e il dizionario DIZ \u00E8 rimasto com'era";
}

void TestRigaDiComando::letturaInterrotta()
{
    QFETCH(QStringList, argomenti);
    QFETCH(bool, server);
    QFETCH(int, conta);
    QFETCH(QString, messaggio);
    // A name Qt's one-pass substitution keeps as it is, and a chained one would not.
    nomeServer = QStringLiteral("Cento%1%2 per %3");
    const QString parole = QStringLiteral("il server ha chiuso la connessione");
    // A server store fails with the connection reason and the server's own words. A file store
    // fails with the access reason and no words.
    const ErroreArchivio guasto = server
                                      ? ErroreArchivio(ErroreArchivio::Motivo::Connessione, parole)
                                      : ErroreArchivio(ErroreArchivio::Motivo::Accesso);
    const QString medicina = lavoro->filePath("Medicina.diz");
    // Whatever dictionary the command asks for, including a server one, the real Medicina.diz is
    // opened and wrapped in a store that fails after conta entries.
    ImpostaApertura([&](const TDizionario &, TDeposito::Uso uso) {
        return std::make_unique<TDepositoGuasto>(AperturaReale(TDizionario(medicina), uso), conta,
                                                 guasto);
    });
    const auto ripristina = qScopeGuard([] { ImpostaApertura({}); });
    // What each command would put in place of: a book and a file of before, an empty folder.
    Scrivi(lavoro->filePath("libro.pdf"), "il libro di prima");
    Scrivi(lavoro->filePath("uscita"), "il file di prima");
    QVERIFY(QDir(lavoro->path()).mkdir("sito"));
    // Snapshot of every path and its bytes, compared whole at the end.
    const QMap<QString, QByteArray> prima = Contenuto();
    QByteArray password = giusta;
    QBuffer buffer(&password);
    QVERIFY(buffer.open(QIODevice::ReadOnly));

    const TRisposta risposta = Esegui(argomenti + QStringList{"--password-stdin"}, buffer);

    QVERIFY2(risposta.codice == 1, qPrintable(risposta.uscita + risposta.errori));
    QCOMPARE(risposta.uscita, QString());
    // The server commands name the dictionary as typed, the others by its whole name.
    const QString nome = argomenti.first() == u"server"
                             ? nomeServer
                             : TDizionario::DelServer("prova", nomeServer).Nome();
    // "DIZ" becomes the quoted name for a server store, or the native path of the file for a file
    // store.
    const QString atteso = QString(messaggio).replace("DIZ", server ? "\u00AB" + nome + "\u00BB"
                                                                    : Testo::Nativo(medicina));
    QVERIFY2(risposta.errori.contains(atteso), qPrintable(risposta.errori));
    // For a server, the server's own words are passed on after "Risposta del server: ".
    if (server)
        QVERIFY2(risposta.errori.contains("Risposta del server: " + parole),
                 qPrintable(risposta.errori));
    // Every file and folder is as before: nothing replaced, nothing left beside the old outputs.
    QCOMPARE(Contenuto(), prima);
}

QMap<QString, QByteArray> TestRigaDiComando::Contenuto() const
{
    QMap<QString, QByteArray> contenuto;
    // Walks the work folder recursively, hidden and system entries included.
    QDirIterator voci(lavoro->path(),
                      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (voci.hasNext()) {
        const QString percorso = voci.next();
        // Keys are paths relative to the work folder. Folders get a fixed marker instead of bytes,
        // so an added or removed empty folder still changes the map.
        contenuto.insert(QDir(lavoro->path()).relativeFilePath(percorso),
                         voci.fileInfo().isDir() ? QByteArray("<cartella>") : Leggi(percorso));
    }
    return contenuto;
}

void TestRigaDiComando::programma_data()
{
    QTest::addColumn<QStringList>("argomenti");
    QTest::addColumn<QByteArray>("ingresso");
    QTest::addColumn<int>("codice");
    QTest::addColumn<QString>("messaggio");

    QTest::newRow("help") << QStringList{"--help"} << QByteArray() << 0 << "Uso: glossora";
    QTest::newRow("unknown command") << QStringList{"stampa"} << QByteArray() << 2 << "stampa";
    // Relative paths resolve against the work folder, where the process runs.
    QTest::newRow("wrong password")
        << QStringList{"pubblica", "libro", "Medicina.diz", "libro.pdf", "--password-stdin"}
        << sbagliata << 1 << "password errata";
    // Accepted: the store beside the executable is the one read.
    QTest::newRow("dictionary missing")
        << QStringList{"pubblica", "libro", "Mancante.diz", "libro.pdf", "--password-stdin"}
        << giusta << 1 << "non esiste";
    // A child process's standard input here is a pipe, not a terminal, so without --password-stdin
    // the command is a usage error.
    QTest::newRow("input is no terminal") << QStringList{"pubblica", "sito", "Medicina.diz", "sito"}
                                          << giusta << 2 << "--password-stdin";
    // Refused, not handed to the screens, which have no display here.
    QTest::newRow("unknown option") << QStringList{"-x"} << QByteArray() << 2 << "\u00AB-x\u00BB";
    QTest::newRow("unknown option after Qt's")
        << QStringList{"-platform", "offscreen", "-x"} << QByteArray() << 2 << "\u00AB-x\u00BB";
}

// The executable itself, copied into a program folder of its own so that it reads the store
// put there and nothing of the user's; with no display, as on a server.
QProcessEnvironment TestRigaDiComando::PreparaProgramma()
{
    const QString bin = lavoro->filePath("bin");
    // Creates bin/casa and copies the built executable and the password store into bin. If any
    // step fails, the empty environment tells the caller to stop.
    if (!QDir().mkpath(bin + "/casa") || !QFile::copy(GLOSSORA_EXE, bin + "/glossora") ||
        !QFile::copy(cartella.filePath(NomeArchivioAccesso()), bin + '/' + NomeArchivioAccesso()))
        return {};
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // Removing the display variables leaves the child with no display, so anything that starts the
    // screens fails visibly.
    for (const char *variabile : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        ambiente.remove(variabile);
    // Home and data folder point inside bin/casa, so the child neither reads nor writes the user's
    // own files.
    ambiente.insert("HOME", bin + "/casa");
    ambiente.insert("XDG_DATA_HOME", bin + "/casa");
    return ambiente;
}

void TestRigaDiComando::programma()
{
    QFETCH(QStringList, argomenti);
    QFETCH(QByteArray, ingresso);
    QFETCH(int, codice);
    QFETCH(QString, messaggio);
    const QProcessEnvironment ambiente = PreparaProgramma();
    QVERIFY(!ambiente.isEmpty());
    QProcess processo;
    processo.setProcessEnvironment(ambiente);
    processo.setWorkingDirectory(lavoro->path());
    // The executable runs from the work folder, so the relative names in the rows resolve there.
    processo.start(lavoro->filePath("bin/glossora"), argomenti);
    processo.write(ingresso);
    // Closing the write channel gives the child end of input after the row's bytes, so an empty
    // row reads as no password at all.
    processo.closeWriteChannel();
    QVERIFY(processo.waitForFinished(60000));

    const QString errori = QString::fromUtf8(processo.readAllStandardError());
    const QString uscita = QString::fromUtf8(processo.readAllStandardOutput());
    // A crash would count as a failure even if its exit code happened to match.
    QCOMPARE(processo.exitStatus(), QProcess::NormalExit);
    QVERIFY2(processo.exitCode() == codice, qPrintable(errori));
    QVERIFY2((codice == 0 ? uscita : errori).contains(messaggio), qPrintable(uscita + errori));
    QVERIFY(!QFileInfo::exists(lavoro->filePath("libro.pdf")));
    QVERIFY(!QFileInfo::exists(lavoro->filePath("Mancante.diz")));
    // No program data folder appears under the redirected home.
    QVERIFY(!QFileInfo::exists(lavoro->filePath("bin/casa/Glossora")));
}

// A standard input with no line end: refused at the password's limit, not read for ever.
void TestRigaDiComando::passwordSenzaFine()
{
    const QProcessEnvironment ambiente = PreparaProgramma();
    QVERIFY(!ambiente.isEmpty());
    QProcess processo;
    processo.setProcessEnvironment(ambiente);
    processo.setWorkingDirectory(lavoro->path());
    // /dev/zero never ends and has no newline, so only the length limit can stop the read.
    processo.setStandardInputFile("/dev/zero");
    processo.start(lavoro->filePath("bin/glossora"),
                   {"esporta", "csv", "Medicina.diz", "uscita.csv", "--password-stdin"});
    // Kills the child on any exit from the test, so a hung read does not outlive it.
    const auto ferma = qScopeGuard([&processo] {
        processo.kill();
        processo.waitForFinished();
    });
    // Finishing within 30 seconds shows the read stopped at the limit rather than running until
    // input ends.
    QVERIFY2(processo.waitForFinished(30000), "still reading standard input");

    const QString errori = QString::fromUtf8(processo.readAllStandardError());
    QCOMPARE(processo.exitStatus(), QProcess::NormalExit);
    QVERIFY2(processo.exitCode() == 1, qPrintable(errori));
    QVERIFY2(errori.contains("troppo lunga"), qPrintable(errori));
    // The export never started, so no output file exists.
    QVERIFY(!QFileInfo::exists(lavoro->filePath("uscita.csv")));
}

// File names as the system gives them, bytes and all, whatever the locale: read and written
// under those bytes, or, where Qt could not give them back, refused before anything is done.
void TestRigaDiComando::nomiDeiFile_data()
{
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QByteArray>("nome");
    QTest::addColumn<bool>("scritto"); // the name is the export's, not the import's
    QTest::addColumn<int>("codice");
    QTest::addColumn<QString>("messaggio");

    // Each case runs under a UTF-8 locale and under the plain C locale, with the same expected
    // outcome.
    for (const QByteArray locale : {"C.UTF-8", "C"}) {
        const QByteArray utf8 = "caff\xC3\xA8.csv";
        // A single byte that is not valid UTF-8, so Qt cannot hand the name back unchanged. The
        // message shows it escaped as \xE8.
        const QByteArray latino = "caff\xE8.csv";
        const QString rifiutato = "\u00ABcaff\\xE8.csv\u00BB non \u00E8 un testo UTF-8";
        // A valid UTF-8 name is imported from under both locales.
        QTest::addRow("UTF-8, read, %s", locale.constData())
            << locale << utf8 << false << 0 << "nuova\tcardiologia";
        QTest::addRow("UTF-8, written, %s", locale.constData())
            << locale << utf8 << true << 0 << "Dizionario esportato in caff\u00E8.csv";
        // A name that is not UTF-8 is refused with 2 as a usage error, before any file is read or
        // written.
        QTest::addRow("Latin-1, read, %s", locale.constData())
            << locale << latino << false << 2 << rifiutato;
        QTest::addRow("Latin-1, written, %s", locale.constData())
            << locale << latino << true << 2 << rifiutato;
    }
}

void TestRigaDiComando::nomiDeiFile()
{
#ifndef Q_OS_UNIX
    QSKIP("file names are bytes on Unix alone");
#else
    QFETCH(QByteArray, locale);
    QFETCH(QByteArray, nome);
    QFETCH(bool, scritto);
    QFETCH(int, codice);
    QFETCH(QString, messaggio);
    QProcessEnvironment ambiente = PreparaProgramma();
    QVERIFY(!ambiente.isEmpty());
    // LC_ALL overrides every locale category in the child.
    ambiente.insert("LC_ALL", locale);
    // QProcess passes arguments as text: the shell makes the bytes, from octal escapes.
    QByteArray ottale;
    // Each byte becomes \0 and its octal value, which printf '%b' turns back into the byte. For
    // example 'c' is 99, written "\0143".
    for (const char c : nome)
        ottale += "\\0" + QByteArray::number(static_cast<unsigned char>(c), 8);
    const QString comando =
        scritto ? "esporta csv Medicina.diz \"$nome\"" : "importa Medicina.diz \"$nome\" --prova";
    // $1 is the executable and $2 the escapes. The script builds the raw name, creates a one-row
    // CSV under it for an import, and pipes the password in.
    const QString script =
        "nome=$(printf '%b' \"$2\") && " +
        QString(scritto ? "" : "printf 'Termine\\ncardiologia\\n' > \"$nome\" && ") +
        "printf 'segreto\\n' | \"$1\" " + comando + " --password-stdin";
    // Lists the folder through readdir as raw bytes, so names compare without Qt's decoding, which
    // could change the non-UTF-8 ones.
    const auto voci = [this] {
        QSet<QByteArray> nomi;
        if (DIR *cartellaAperta = opendir(QFile::encodeName(lavoro->path()).constData())) {
            while (const dirent *voce = readdir(cartellaAperta))
                nomi.insert(QByteArray(voce->d_name));
            closedir(cartellaAperta);
        }
        return nomi;
    };
    const QSet<QByteArray> prima = voci();
    QProcess processo;
    processo.setProcessEnvironment(ambiente);
    processo.setWorkingDirectory(lavoro->path());
    // "sh" fills $0, so the executable and the escapes arrive as $1 and $2.
    processo.start("/bin/sh", {"-c", script, "sh", lavoro->filePath("bin/glossora"),
                               QString::fromLatin1(ottale)});
    QVERIFY(processo.waitForFinished(60000));

    const QString errori = QString::fromUtf8(processo.readAllStandardError());
    const QString uscita = QString::fromUtf8(processo.readAllStandardOutput());
    QCOMPARE(processo.exitStatus(), QProcess::NormalExit);
    QVERIFY2(processo.exitCode() == codice, qPrintable(uscita + errori));
    QVERIFY2((codice == 0 ? uscita : errori).contains(messaggio), qPrintable(uscita + errori));
    // The file the shell made for the import, the export's under its very bytes, nothing else.
    QSet<QByteArray> attese = prima;
    // The import's file was made by the shell, so it is always there. The export's file exists
    // only when the export succeeded, and no other entry may appear.
    if (!scritto || codice == 0)
        attese.insert(nome);
    QCOMPARE(voci(), attese);
    if (scritto && codice == 0)
        QVERIFY(Leggi(lavoro->filePath(QString::fromUtf8(nome))).contains("anatomia"));
#endif
}

// On a real terminal: what is typed does not show, and the echo is back afterwards.
void TestRigaDiComando::terminale()
{
    // script(1) runs the command on a pseudo-terminal. Without it the test is skipped.
    const QString script = QStandardPaths::findExecutable("script");
    if (script.isEmpty())
        QSKIP("no script(1) to give the program a terminal");
    const QProcessEnvironment ambiente = PreparaProgramma();
    QVERIFY(!ambiente.isEmpty());
    QProcess processo;
    processo.setProcessEnvironment(ambiente);
    processo.setWorkingDirectory(lavoro->path());
    // -q suppresses script's messages, -e returns the command's exit status, and -c gives the
    // command. The transcript goes to /dev/null. stty -a then prints the terminal's modes after
    // the program has ended.
    processo.start(script, {"-qec",
                            lavoro->filePath("bin/glossora") +
                                " pubblica libro Mancante.diz libro.pdf; stty -a",
                            "/dev/null"});
    QByteArray schermo;
    // Typed before the echo is off, the password would show: wait for the prompt.
    QTRY_VERIFY_WITH_TIMEOUT((schermo += processo.readAllStandardOutput()).contains("Password: "),
                             30000);
    processo.write("segreto\n");
    QVERIFY(processo.waitForFinished(60000));
    schermo += processo.readAllStandardOutput();
    // The write channel is closed only after the child has finished.
    processo.closeWriteChannel();

    QVERIFY2(schermo.contains("non esiste"), schermo.constData());
    QVERIFY2(!schermo.contains("segreto"), schermo.constData());
    // stty -a writes "echo" when echoing is on and "-echo" when it is off. Finding the first and
    // not the second shows the program turned the echo back on.
    QVERIFY2(schermo.contains(" echo ") && !schermo.contains("-echo "), schermo.constData());
}

// Creates the application object and runs every private slot in order, with init before each row.
QTEST_MAIN(TestRigaDiComando)
#include "tst_rigadicomando.moc"
