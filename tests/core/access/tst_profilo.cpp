/*
 * Tests reading and writing one key of an INI-style store through Profilo::LeggiValore and
 * Profilo::ScriviValore. Section and key names match whatever their case. A write replaces the
 * value in place, or adds the key or the section, and keeps every other byte and line end. A write
 * that cannot be made returns false and, as Istantanea snapshots taken before and after show,
 * leaves the folder exactly as it was. init gives each test and each data row a fresh temporary
 * folder, so a store left by one row never reaches the next.
 */
#include "Istantanea.h"
#include "LimiteFile.h"
#include "core/access/Profilo.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {
// Truncates, so each row's store holds exactly that row's bytes.
void Scrivi(const QString &percorso, const QByteArray &dati)
{
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dati);
}
QByteArray Leggi(const QString &percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestProfilo : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so each row can reuse the same store
    // name in an empty folder.
    void init() { cartella = std::make_unique<QTemporaryDir>(); }
    void lettura_data();
    void lettura();
    void scrittura_data();
    void scrittura();
    void fileInSolaLettura();
    void scritturaRifiutata_data();
    void scritturaRifiutata();

private:
    std::unique_ptr<QTemporaryDir> cartella;
};

void TestProfilo::lettura_data()
{
    QTest::addColumn<QByteArray>("contenuto");
    QTest::addColumn<QString>("atteso");
    QTest::newRow("plain") << QByteArray("[Accesso]\r\nValore=1BD8\r\n") << "1BD8";
    // Section and key names compare without case, and the blanks around the key and the value are
    // dropped.
    QTest::newRow("names in other case") << QByteArray("[ACCESSO]\nvalore = 1BD8 \n") << "1BD8";
    // Only the key inside [Accesso] counts: the same key in an earlier section is ignored, and so
    // is a different key before it.
    QTest::newRow("other section first")
        << QByteArray("[Altro]\nValore=no\n[Accesso]\nChiave=x\nValore=si") << "si";
    // The surrounding double quotes are removed and the blank inside them is kept.
    QTest::newRow("quoted") << QByteArray("[Accesso]\nValore=\"a b\"\n") << "a b";
    QTest::newRow("missing key") << QByteArray("[Accesso]\nAltro=1\n") << "";
    QTest::newRow("missing section") << QByteArray("[Altro]\nValore=1\n") << "";
    // A line starting with a semicolon is a comment, so the key on it is not found.
    QTest::newRow("comment") << QByteArray("[Accesso]\n;Valore=1\n") << "";
}

void TestProfilo::lettura()
{
    QFETCH(QByteArray, contenuto);
    QFETCH(QString, atteso);
    const QString percorso = cartella->filePath("unins000.dll");
    Scrivi(percorso, contenuto);
    QCOMPARE(Profilo::LeggiValore(percorso, "Accesso", "Valore"), atteso);
    // A store that does not exist gives an empty value, just as a missing key or section does.
    QCOMPARE(Profilo::LeggiValore(cartella->filePath("manca.dll"), "Accesso", "Valore"), QString());
}

void TestProfilo::scrittura_data()
{
    QTest::addColumn<QByteArray>("prima");
    QTest::addColumn<QByteArray>("dopo");
    // Only the value line changes, and its key takes the spelling asked for (VALORE becomes
    // Valore); the comment, the other section, the blank line and every CRLF stay byte for byte.
    QTest::newRow("replace, other lines kept")
        << QByteArray("; installazione\r\n[Cifratura]\r\nAddendo=7\r\n\r\n[accesso]\r\n"
                      "VALORE=vecchio\r\nAltro=1\r\n")
        << QByteArray("; installazione\r\n[Cifratura]\r\nAddendo=7\r\n\r\n[accesso]\r\n"
                      "Valore=nuovo\r\nAltro=1\r\n");
    // The new key goes right after the section's last key, before the blank line that separates it
    // from the next section.
    QTest::newRow("key added to its section")
        << QByteArray("[Accesso]\nAltro=1\n\n[Dopo]\nX=2\n")
        << QByteArray("[Accesso]\nAltro=1\nValore=nuovo\n\n[Dopo]\nX=2\n");
    // The old last line has no end, so the file's own CRLF is added to it before the new section,
    // and the added last line gets no end.
    QTest::newRow("section added") << QByteArray("[Altro]\r\nX=1")
                                   << QByteArray("[Altro]\r\nX=1\r\n[Accesso]\r\nValore=nuovo");
    // With no file at all, one is created holding just the section and the key, with CRLF ends.
    QTest::newRow("new file") << QByteArray() << QByteArray("[Accesso]\r\nValore=nuovo\r\n");
    // Each line keeps its own end, so only the value text changes.
    QTest::newRow("mixed line ends kept")
        << QByteArray("[Altro]\nX=1\r\n[Accesso]\r\nValore=vecchio\nY=2\r\n")
        << QByteArray("[Altro]\nX=1\r\n[Accesso]\r\nValore=nuovo\nY=2\r\n");
    // The added line ends with LF, the end most lines here use, not with the CRLF of the line just
    // before it.
    QTest::newRow("added line takes the usual end")
        << QByteArray("[Accesso]\nA=1\nB=2\r\n\n[Dopo]\n")
        << QByteArray("[Accesso]\nA=1\nB=2\r\nValore=nuovo\n\n[Dopo]\n");
}

void TestProfilo::scrittura()
{
    QFETCH(QByteArray, prima);
    QFETCH(QByteArray, dopo);
    const QString percorso = cartella->filePath("unins000.dll");
    // An empty row writes no file, so the new-file row starts with nothing at the path.
    if (!prima.isEmpty())
        Scrivi(percorso, prima);
    QVERIFY(Profilo::ScriviValore(percorso, "Accesso", "Valore", "nuovo"));
    QCOMPARE(Leggi(percorso), dopo);
    // Reading back what was written checks that the reader and the writer agree on the format.
    QCOMPARE(Profilo::LeggiValore(percorso, "Accesso", "Valore"), QStringLiteral("nuovo"));
}

void TestProfilo::fileInSolaLettura()
{
    const QString percorso = cartella->filePath("unins000.dll");
    Scrivi(percorso, "[Accesso]\r\nValore=vecchio\r\n");
    // Owner and group may only read, so the write must return false and the old value must remain.
    QFile::setPermissions(percorso, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    QVERIFY(!Profilo::ScriviValore(percorso, "Accesso", "Valore", "nuovo"));
    QCOMPARE(Profilo::LeggiValore(percorso, "Accesso", "Valore"), QStringLiteral("vecchio"));
    // A folder that cannot be written to fails too, and leaves no file behind.
    QVERIFY(
        !Profilo::ScriviValore(cartella->filePath("manca/unins000.dll"), "Accesso", "Valore", "x"));
}

void TestProfilo::scritturaRifiutata_data()
{
    QTest::addColumn<QByteArray>("contenuto"); // of the store, or of the file a link names
    QTest::addColumn<bool>("collegamento");
    QTest::addColumn<bool>("discoPieno");
    // A 16-byte limit on file size means the new store cannot be written in full, as on a disk
    // with no room.
    QTest::newRow("full disk") << QByteArray("[Accesso]\r\nValore=vecchio\r\n") << false << true;
    // The store path is a symbolic link, and the write is refused whether the link names an
    // existing file or nothing.
    QTest::newRow("link to a store") << QByteArray("[Accesso]\nValore=vecchio\n") << true << false;
    QTest::newRow("link to nothing") << QByteArray() << true << false;
}

void TestProfilo::scritturaRifiutata()
{
    QFETCH(QByteArray, contenuto);
    QFETCH(bool, collegamento);
    QFETCH(bool, discoPieno);
    const QString percorso = cartella->filePath("unins000.dll");
    if (collegamento) {
        const QString bersaglio = cartella->filePath("altro.ini");
        if (!contenuto.isEmpty())
            Scrivi(bersaglio, contenuto);
        QVERIFY(QFile::link(bersaglio, percorso));
    } else {
        Scrivi(percorso, contenuto);
    }
    // The snapshot holds each file's bytes and each link's target.
    const auto prima = Istantanea(cartella->path());
    {
        // The limit is lifted at the end of this block, before the folder is read again and the
        // test goes on.
        std::optional<TLimiteFile> limite;
        if (discoPieno)
            limite.emplace(16);
        // A 100-character value makes the new store far longer than 16 bytes, so on the full-disk
        // row the write cannot finish.
        QVERIFY(!Profilo::ScriviValore(percorso, "Accesso", "Valore", QString(100, u'h')));
    }
    // Equal snapshots mean no temporary file was left behind, the store and the link's target kept
    // their bytes, and the link still names the same path.
    QCOMPARE(Istantanea(cartella->path()), prima);
}

QTEST_APPLESS_MAIN(TestProfilo)
#include "tst_profilo.moc"
