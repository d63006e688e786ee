/*
 * Checks Catalogo's static helpers with Qt Test: which names are admitted, which characters are
 * filtered, how a folder's .diz files are listed, how an empty dictionary file is created, and the
 * count text and display name. Each slot builds its own input, in temporary folders where files
 * are needed, so nothing passes between slots.
 */
#include "core/data/Catalogo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestCatalogo : public QObject
{
    Q_OBJECT

private slots:
    void nomeAmmesso_data();
    void nomeAmmesso();
    void caratteriFiltrati();
    void elenco();
    void creazione();
    void conteggioENome();
};

// Names with a separator, a lone dot or two dots, a control character or nothing are rejected,
// while a vertical bar or an existing .diz ending is admitted.
void TestCatalogo::nomeAmmesso_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("ammesso");
    QTest::newRow("plain") << "Medicina" << true;
    QTest::newRow("blanks and accents") << "Arte e archit\u00E8ttura" << true;
    QTest::newRow("vertical bar") << "a|b" << true;
    QTest::newRow("already .diz") << "Glossario.diz" << true;
    QTest::newRow("parent folder") << "../x" << false;
    QTest::newRow("subfolder") << "a/b" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("control character") << QStringLiteral("a\tb") << false;
    QTest::newRow("empty") << "" << false;
}

void TestCatalogo::nomeAmmesso()
{
    QFETCH(QString, nome);
    QFETCH(bool, ammesso);
    QCOMPARE(Catalogo::NomeAmmesso(nome), ammesso);
}

void TestCatalogo::caratteriFiltrati()
{
    const QString filtrati = QStringLiteral("\"*/:<>?\\\u00B0\u00C7\u00D1\u00E7\u00F1");
    for (const QChar c : filtrati)
        QVERIFY2(Catalogo::CarattereFiltrato(c), qPrintable(QString(c)));
    for (const QChar c : QStringLiteral("|aZ09 .-_'\u00E8\u00E0"))
        QVERIFY2(!Catalogo::CarattereFiltrato(c), qPrintable(QString(c)));
}

void TestCatalogo::elenco()
{
    QTemporaryDir cartella;
    const QDir dir(cartella.path());
    for (const char *nome : {"alfa.diz", "Beta.diz", "abc.diz", "TERMINI.DIZ", ".nascosto.diz",
                             "note.txt", "x.dizz", "diz"})
        QFile(dir.filePath(nome)).open(QIODevice::WriteOnly);
    QVERIFY(dir.mkdir("cartella.diz"));
    QVERIFY(dir.mkdir("sotto"));
    QFile(dir.filePath("sotto/interno.diz")).open(QIODevice::WriteOnly);
    // Only plain files ending in .diz in any case are listed, hidden ones included, sorted without
    // regard to case; the cartella.diz folder, the file inside sotto, x.dizz and the bare diz are
    // left out.
    QCOMPARE(Catalogo::ElencoDizionari(cartella.path() + "/"),
             (QStringList{".nascosto.diz", "abc.diz", "alfa.diz", "Beta.diz", "TERMINI.DIZ"}));

    QTemporaryDir vuota;
    QCOMPARE(Catalogo::ElencoDizionari(vuota.path() + "/"), QStringList());
    // A folder that does not exist gives an empty list, the same as an empty folder.
    QCOMPARE(Catalogo::ElencoDizionari(vuota.path() + "/manca/"), QStringList());
}

void TestCatalogo::creazione()
{
    QTemporaryDir cartella;
    const QString percorso = cartella.filePath("Medicina.diz");
    QCOMPARE(Catalogo::CreaFileDizionario(percorso).codice, Catalogo::EsitoCreazione::Creato);
    QCOMPARE(QFileInfo(percorso).size(), 0);

    {
        // The inner block closes the file, so its four bytes are on disk before CreaFileDizionario
        // meets it again and must leave them untouched.
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("dati");
    }
    QCOMPARE(Catalogo::CreaFileDizionario(percorso).codice, Catalogo::EsitoCreazione::GiaEsistente);
    QCOMPARE(QFileInfo(percorso).size(), 4);

    const Catalogo::TEsitoCreazione esito =
        Catalogo::CreaFileDizionario(cartella.filePath("manca/x.diz"));
    QCOMPARE(esito.codice, Catalogo::EsitoCreazione::Errore);
    QVERIFY(!esito.dettaglio.isEmpty());
}

void TestCatalogo::conteggioENome()
{
    // The count text keeps the plural even for 1, and NomeVisualizzato strips only one final .diz,
    // matched in any case.
    QCOMPARE(Catalogo::TestoConteggio(0), QStringLiteral("Sono stati creati 0 dizionari."));
    QCOMPARE(Catalogo::TestoConteggio(1), QStringLiteral("Sono stati creati 1 dizionari."));
    QCOMPARE(Catalogo::NomeVisualizzato("TERMINI.DIZ"), QStringLiteral("TERMINI"));
    QCOMPARE(Catalogo::NomeVisualizzato("Glossario.diz.diz"), QStringLiteral("Glossario.diz"));
}

QTEST_APPLESS_MAIN(TestCatalogo)
#include "tst_catalogo.moc"
