/*
 * Tests how TDizionario reads a name string. A "server:<connection>/<name>" string is a server
 * dictionary and anything else is a file path. It also checks the derived strings (title, display
 * form, path beside it), a name built with DelServer, and that opening for reading neither creates
 * a file nor mistakes a folder for a dictionary. lettura runs each table row through every
 * accessor, so a name that fails either the connection or the name after the slash is read as a
 * plain path.
 */
#include "core/data/Dizionario.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// What a dictionary's name says: a file, or a server's dictionary. One reading for the whole
// program, so every case that could be taken for the other kind is here.
class TestNomeDizionario : public QObject
{
    Q_OBJECT

private slots:
    void lettura_data();
    void lettura();
    void server();
    void letturaNonCrea();
};

// The columns give the expected connection, the name on the server and the Accanto result.
// Connection and name are empty for a file, and the Accanto result is empty for a server
// dictionary.
void TestNomeDizionario::lettura_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("connessione");
    QTest::addColumn<QString>("sulServer");
    QTest::addColumn<QString>("titolo");
    QTest::addColumn<QString>("visualizzato");
    QTest::addColumn<QString>("parole");

    // The title is the file's base name without its extension, and Accanto replaces the extension.
    QTest::newRow("file") << "/dati/Medicina.diz"
                          << ""
                          << ""
                          << "Medicina"
                          << "/dati/Medicina.diz"
                          << "/dati/Medicina.parole";
    // The extension is recognised in any case: the title drops ".DIZ", and Accanto puts ".parole"
    // in its place as given.
    QTest::newRow("file, extension in capitals") << "/dati/ARTE.DIZ"
                                                 << ""
                                                 << ""
                                                 << "ARTE"
                                                 << "/dati/ARTE.DIZ"
                                                 << "/dati/ARTE.parole";
    QTest::newRow("server") << "server:lavoro/Medicina del lavoro"
                            << "lavoro"
                            << "Medicina del lavoro"
                            << "Medicina del lavoro"
                            << "Medicina del lavoro (lavoro)"
                            << "";
    // Only the first slash splits the name, so "a/b" stays whole as the name on the server.
    QTest::newRow("server, slash in the name") << "server:lavoro/a/b"
                                               << "lavoro"
                                               << "a/b"
                                               << "a/b"
                                               << "a/b (lavoro)"
                                               << "";
    // Not a server's name: a file whose path merely starts the same way.
    QTest::newRow("no connection") << "server:/x.diz"
                                   << ""
                                   << ""
                                   << "x"
                                   << "server:/x.diz"
                                   << "server:/x.parole";
    // An empty name after the slash makes this a file. Its base name is empty, so the title is
    // empty and Accanto just appends ".parole".
    QTest::newRow("no name") << "server:lavoro/"
                             << ""
                             << ""
                             << ""
                             << "server:lavoro/"
                             << "server:lavoro/.parole";
    // Without a slash there is no extension to drop, so the title is the whole string and Accanto
    // appends.
    QTest::newRow("no slash") << "server:lavoro"
                              << ""
                              << ""
                              << "server:lavoro"
                              << "server:lavoro"
                              << "server:lavoro.parole";
    // The prefix is matched in exact case, so "Server:" makes a file path whose title is "x".
    QTest::newRow("other letter case") << "Server:lavoro/x"
                                       << ""
                                       << ""
                                       << "x"
                                       << "Server:lavoro/x"
                                       << "Server:lavoro/x.parole";
}

void TestNomeDizionario::lettura()
{
    QFETCH(QString, nome);
    QFETCH(QString, connessione);
    QFETCH(QString, sulServer);
    QFETCH(QString, titolo);
    QFETCH(QString, visualizzato);
    QFETCH(QString, parole);
    const TDizionario dizionario(nome);
    QCOMPARE(dizionario.Nome(), nome);
    // Genere reports a server exactly when the row expects a connection.
    QCOMPARE(dizionario.Genere() == TDizionario::Tipo::Server, !connessione.isEmpty());
    QCOMPARE(dizionario.Connessione(), connessione);
    QCOMPARE(dizionario.NomeSulServer(), sulServer);
    // Percorso gives the name itself for a file and an empty string for a server dictionary.
    QCOMPARE(dizionario.Percorso(), connessione.isEmpty() ? nome : QString());
    QCOMPARE(dizionario.Titolo(), titolo);
    QCOMPARE(dizionario.Visualizzato(), visualizzato);
    QCOMPARE(dizionario.Accanto(".parole"), parole);
}

// The name made from its parts reads back as those parts.
void TestNomeDizionario::server()
{
    const TDizionario dizionario = TDizionario::DelServer("lavoro", "Arte/orafa");
    QCOMPARE(dizionario.Nome(), QStringLiteral("server:lavoro/Arte/orafa"));
    QCOMPARE(dizionario.Connessione(), QStringLiteral("lavoro"));
    QCOMPARE(dizionario.NomeSulServer(), QStringLiteral("Arte/orafa"));
    // Citato wraps the full name in guillemets.
    QCOMPARE(dizionario.Citato(), QStringLiteral("\u00ABserver:lavoro/Arte/orafa\u00BB"));
    // NomeFile(true) gives "name (connection)", the same form that Visualizzato gives for server
    // rows.
    QCOMPARE(dizionario.NomeFile(true), QStringLiteral("Arte/orafa (lavoro)"));
    // Stesso answers no for a server dictionary even when given its own name.
    QVERIFY(!dizionario.Stesso(dizionario.Nome()));
}

// Reading never makes a dictionary; a folder in its place is told apart from nothing there.
void TestNomeDizionario::letturaNonCrea()
{
    QTemporaryDir cartella;
    const TDizionario mancante(cartella.filePath("Nuovo.diz"));
    QVERIFY(!mancante.Presente());
    // Opening a missing dictionary for reading must throw ErroreArchivio with motivo Mancante.
    try {
        mancante.Apri(TDeposito::Uso::Lettura);
        QFAIL("a missing dictionary opened");
    } catch (const ErroreArchivio &errore) {
        QCOMPARE(errore.motivo, ErroreArchivio::Motivo::Mancante);
    }
    // The failed open must not leave an empty file behind.
    QVERIFY(!QFile::exists(mancante.Nome()));
    // When nothing is at the path, NonUnFile is false, which tells this case apart from the folder
    // case below.
    QVERIFY(!mancante.NonUnFile());

    // A folder with a dictionary's name: NonUnFile reports it, and opening it throws, though the
    // motivo is not checked here.
    QVERIFY(QDir(cartella.path()).mkdir("Cartella.diz"));
    const TDizionario cartellaAlPosto(cartella.filePath("Cartella.diz"));
    QVERIFY(cartellaAlPosto.NonUnFile());
    QVERIFY_THROWS_EXCEPTION(ErroreArchivio, cartellaAlPosto.Apri(TDeposito::Uso::Lettura));

    // The same file under two names is one dictionary.
    mancante.Apri(TDeposito::Uso::Scrittura)->Chiudi();
    // "./Nuovo.diz" resolves to the same file, while a different name does not.
    QVERIFY(mancante.Stesso(cartella.filePath("./Nuovo.diz")));
    QVERIFY(!mancante.Stesso(cartella.filePath("Altro.diz")));
}

QTEST_GUILESS_MAIN(TestNomeDizionario)
#include "tst_nomedizionario.moc"
