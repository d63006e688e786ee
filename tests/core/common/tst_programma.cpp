#include "core/common/Programma.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

bool Scrivi(const QString &percorso, const QByteArray &contenuto)
{
    QFile file(percorso);
    return file.open(QIODevice::WriteOnly) && file.write(contenuto) == contenuto.size();
}

QByteArray Leggi(const QString &percorso)
{
    QFile file(percorso);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList Contenuto(const QString &cartella)
{
    return QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class TestProgramma : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void scrivibile_data();
    void scrivibile();
    void cartelle_data();
    void cartelle();
    void archivioCopiatoUnaVolta();
    void senzaCartellaUtente();
    void cartellaImpostata();

private:
    // A folder the running user cannot make a file in, whoever that is.
    QString CartellaSolaLettura();
    QTemporaryDir radice;
    QString solaLettura; // read-only by its permission bits
};

void TestProgramma::initTestCase()
{
    QVERIFY(radice.isValid());
    solaLettura = radice.filePath("sola lettura");
    QVERIFY(QDir().mkpath(solaLettura));
    QVERIFY(QFile::setPermissions(solaLettura, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                   QFileDevice::ReadOther | QFileDevice::ExeOther));
}

QString TestProgramma::CartellaSolaLettura()
{
    // Root passes over permission bits; no one, root included, makes a file in /proc.
    return QFileInfo(solaLettura).isWritable() ? QStringLiteral("/proc") : solaLettura;
}

void TestProgramma::scrivibile_data()
{
    QTest::addColumn<QString>("cartella");
    QTest::addColumn<bool>("atteso");
    const QString libera = radice.filePath("libera");
    const QString conSpazi = radice.filePath("cartella con spazi");
    QDir().mkpath(libera);
    QDir().mkpath(conSpazi);
    Scrivi(radice.filePath("file"), "x");
    QTest::newRow("folder that can be written") << libera << true;
    QTest::newRow("folder with blanks") << conSpazi << true;
    QTest::newRow("missing folder") << radice.filePath("manca") << false;
    QTest::newRow("path through a file") << radice.filePath("file/sotto") << false;
    QTest::newRow("a file") << radice.filePath("file") << false;
    QTest::newRow("folder of the kernel") << QStringLiteral("/proc") << false;
    // Only where the permission bits bind, that is not as root.
    if (!QFileInfo(solaLettura).isWritable())
        QTest::newRow("read-only permissions") << solaLettura << false;
}

void TestProgramma::scrivibile()
{
    QFETCH(QString, cartella);
    QFETCH(bool, atteso);
    const QStringList prima = Contenuto(cartella);
    QCOMPARE(CartellaScrivibile(cartella), atteso);
    // The trial file does not stay (only our own folders hold still).
    if (cartella.startsWith(radice.path()))
        QCOMPARE(Contenuto(cartella), prima);
}

void TestProgramma::cartelle_data()
{
    QTest::addColumn<bool>("scrivibile");    // the executable's folder
    QTest::addColumn<bool>("condivisa");     // shipped files in share/glossora, not beside it
    QTest::addColumn<QByteArray>("fornito"); // the shipped store; empty for none
    QTest::addColumn<QByteArray>("utente");  // a store already in the user's data folder
    QTest::addColumn<bool>("accanto");       // data beside the executable
    QTest::addColumn<QByteArray>("atteso");  // the store in the data folder afterwards

    QTest::newRow("program folder") << true << false << QByteArray("iniziale") << QByteArray()
                                    << true << QByteArray("iniziale");
    QTest::newRow("program folder, no store")
        << true << false << QByteArray() << QByteArray() << true << QByteArray();
    QTest::newRow("program folder, a user folder elsewhere ignored")
        << true << false << QByteArray("iniziale") << QByteArray("altrove") << true
        << QByteArray("iniziale");
    // Root, or a prefix in the user's home: an installed program still keeps its data apart.
    QTest::newRow("writable install prefix") << true << true << QByteArray("iniziale")
                                             << QByteArray() << false << QByteArray("iniziale");
    QTest::newRow("installed, first start") << false << true << QByteArray("iniziale")
                                            << QByteArray() << false << QByteArray("iniziale");
    QTest::newRow("installed, store already there")
        << false << true << QByteArray("iniziale") << QByteArray("cambiata") << false
        << QByteArray("cambiata");
    QTest::newRow("installed, empty store already there")
        << false << true << QByteArray("iniziale") << QByteArray("") << false << QByteArray("");
    QTest::newRow("installed, nothing shipped")
        << false << true << QByteArray() << QByteArray() << false << QByteArray();
}

void TestProgramma::cartelle()
{
    QFETCH(bool, scrivibile);
    QFETCH(bool, condivisa);
    QFETCH(QByteArray, fornito);
    QFETCH(QByteArray, utente);
    QFETCH(bool, accanto);
    QFETCH(QByteArray, atteso);

    QTemporaryDir prova;
    const QString eseguibile =
        scrivibile ? prova.filePath("prog ramma/bin") : CartellaSolaLettura();
    const QString dotazione = condivisa ? prova.filePath("prog ramma/share/glossora") : eseguibile;
    // Not made in advance: the program makes it with its parents.
    const QString datiUtente = prova.filePath("casa/.local/share/Glossora");
    const QString archivio = NomeArchivioAccesso();
    if (scrivibile)
        QVERIFY(QDir().mkpath(eseguibile));
    QVERIFY(QDir().mkpath(dotazione));
    if (!fornito.isEmpty()) {
        QVERIFY(Scrivi(dotazione + u'/' + archivio, fornito));
        // As installed: the user may not change the shipped store.
        QVERIFY(QFile::setPermissions(dotazione + u'/' + archivio,
                                      QFileDevice::ReadOwner | QFileDevice::ReadOther));
    }
    if (!utente.isNull()) {
        QVERIFY(QDir().mkpath(datiUtente));
        QVERIFY(Scrivi(datiUtente + u'/' + archivio, utente));
    }
    const QStringList primaAccanto = Contenuto(eseguibile);

    QVERIFY(PreparaCartelle(eseguibile, dotazione, datiUtente));

    const QString dati = (accanto ? eseguibile : datiUtente) + u'/';
    QCOMPARE(CartellaProgramma(), dati);
    QCOMPARE(CartellaDotazione(), dotazione + u'/');
    QCOMPARE(QFileInfo::exists(dati + archivio), !atteso.isNull());
    QCOMPARE(Leggi(dati + archivio), atteso);
    if (accanto && utente.isNull())
        QVERIFY(!QFileInfo::exists(datiUtente));
    // Data kept elsewhere leave nothing beside the executable.
    if (!accanto && eseguibile != QStringLiteral("/proc"))
        QCOMPARE(Contenuto(eseguibile), primaAccanto);
    // A copied store takes a changed password, though the shipped one is read-only.
    if (utente.isNull() && !atteso.isNull() && dati != dotazione + u'/')
        QVERIFY(QFile::permissions(dati + archivio) & QFileDevice::WriteOwner);
    // The shipped store is never touched.
    if (!fornito.isEmpty())
        QCOMPARE(Leggi(dotazione + u'/' + archivio), fornito);
}

void TestProgramma::archivioCopiatoUnaVolta()
{
    QTemporaryDir prova;
    const QString dotazione = prova.filePath("share/glossora");
    const QString datiUtente = prova.filePath("dati");
    QVERIFY(QDir().mkpath(dotazione));
    QVERIFY(Scrivi(dotazione + u'/' + NomeArchivioAccesso(), "iniziale"));

    QVERIFY(PreparaCartelle(CartellaSolaLettura(), dotazione, datiUtente));
    const QString copia = CartellaProgramma() + NomeArchivioAccesso();
    QCOMPARE(Leggi(copia), QByteArray("iniziale"));
    // The user changes the password; the next start keeps it.
    QVERIFY(Scrivi(copia, "cambiata"));
    QVERIFY(PreparaCartelle(CartellaSolaLettura(), dotazione, datiUtente));
    QCOMPARE(Leggi(copia), QByteArray("cambiata"));
    // A store gone missing is put back, and nothing else is left beside it.
    QVERIFY(QFile::remove(copia));
    QVERIFY(PreparaCartelle(CartellaSolaLettura(), dotazione, datiUtente));
    QCOMPARE(Contenuto(datiUtente), QStringList{NomeArchivioAccesso()});
}

void TestProgramma::senzaCartellaUtente()
{
    // An empty path must not become the working folder.
    const QString eseguibile = CartellaSolaLettura();
    QVERIFY(!PreparaCartelle(eseguibile, radice.path(), QString()));
    QCOMPARE(CartellaProgramma(), eseguibile + u'/');
}

void TestProgramma::cartellaImpostata()
{
    const QString cartella = radice.filePath("con spazi/../con spazi");
    ImpostaCartellaProgramma(cartella);
    QCOMPARE(CartellaProgramma(), radice.filePath("con spazi") + u'/');
    QCOMPARE(CartellaDotazione(), CartellaProgramma());
    // Not made by the seam: a test may make it afterwards.
    QVERIFY(!QFileInfo::exists(radice.filePath("con spazi")));
}

QTEST_APPLESS_MAIN(TestProgramma)
#include "tst_programma.moc"
