/*
 * Tests how Profilo reads, writes and lists sections of a profile made of [Section] and Key=Value
 * lines. Each test gets a fresh temporary folder from init, puts the case's bytes in a file there,
 * calls Profilo, and compares either the value returned or the exact bytes left on disk. The write
 * cases also read the value back through LeggiValore, so writing and reading must agree. The
 * refused-write cases compare a snapshot of the whole folder before and after, so a failed write
 * may change nothing there.
 */
#include "FileProva.h"
#include "Istantanea.h"
#include "LimiteFile.h"
#include "core/common/Profilo.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {
// The text as a Windows editor saves it in "Unicode": UTF-16 after its byte-order mark.
QByteArray Utf16(const char *testo, QStringConverter::Encoding codifica)
{
    return QStringEncoder(codifica, QStringConverter::Flag::WriteBom)(QString::fromUtf8(testo));
}
} // namespace

class TestProfilo : public QObject
{
    Q_OBJECT

private slots:
    // Replacing the pointer destroys the previous QTemporaryDir, which removes its folder, so each
    // test starts from an empty folder.
    void init() { cartella = std::make_unique<QTemporaryDir>(); }
    void lettura_data();
    void lettura();
    void scrittura_data();
    void scrittura();
    void fileInSolaLettura();
    void scritturaRifiutata_data();
    void scritturaRifiutata();
    void sezioni_data();
    void sezioni();

private:
    std::unique_ptr<QTemporaryDir> cartella;
};

void TestProfilo::lettura_data()
{
    QTest::addColumn<QByteArray>("contenuto");
    QTest::addColumn<QString>("atteso");
    QTest::newRow("plain") << QByteArray("[Accesso]\r\nValore=1BD8\r\n") << "1BD8";
    // Section and key match regardless of case, and blanks around the name and the value are
    // dropped, so " 1BD8 " reads as 1BD8.
    QTest::newRow("names in other case") << QByteArray("[ACCESSO]\nvalore = 1BD8 \n") << "1BD8";
    // Keys under other sections are ignored: Valore=no under [Altro] is not taken, and Chiave
    // before the wanted key does not stop the search.
    QTest::newRow("other section first")
        << QByteArray("[Altro]\nValore=no\n[Accesso]\nChiave=x\nValore=si") << "si";
    QTest::newRow("quoted") << QByteArray("[Accesso]\nValore=\"a b\"\n") << "a b";
    // A missing key, a missing section or a line starting with ';' all give an empty string rather
    // than an error.
    QTest::newRow("missing key") << QByteArray("[Accesso]\nAltro=1\n") << "";
    QTest::newRow("missing section") << QByteArray("[Altro]\nValore=1\n") << "";
    QTest::newRow("comment") << QByteArray("[Accesso]\n;Valore=1\n") << "";
    QTest::newRow("UTF-8 mark") << QByteArray("\xEF\xBB\xBF[Accesso]\r\nValore=1BD8\r\n") << "1BD8";
    QTest::newRow("UTF-16 LE") << Utf16("[Accesso]\r\nValore=1BD8\r\n", QStringConverter::Utf16LE)
                               << "1BD8";
    QTest::newRow("UTF-16 BE") << Utf16("[Accesso]\nValore=1BD8", QStringConverter::Utf16BE)
                               << "1BD8";
}

void TestProfilo::lettura()
{
    QFETCH(QByteArray, contenuto);
    QFETCH(QString, atteso);
    const QString percorso = cartella->filePath("unins000.dll");
    Scrivi(percorso, contenuto);
    QCOMPARE(Profilo::LeggiValore(percorso, "Accesso", "Valore"), atteso);
    // A missing file also reads as an empty string, not a failure.
    QCOMPARE(Profilo::LeggiValore(cartella->filePath("manca.dll"), "Accesso", "Valore"), QString());
}

void TestProfilo::scrittura_data()
{
    QTest::addColumn<QByteArray>("prima");
    QTest::addColumn<QByteArray>("dopo");
    // The key's line is rewritten with the name as given, so VALORE becomes Valore, while the
    // section header keeps its own case and every other line, comment and blank line stays byte
    // for byte.
    QTest::newRow("replace, other lines kept")
        << QByteArray("; installazione\r\n[Cifratura]\r\nAddendo=7\r\n\r\n[accesso]\r\n"
                      "VALORE=vecchio\r\nAltro=1\r\n")
        << QByteArray("; installazione\r\n[Cifratura]\r\nAddendo=7\r\n\r\n[accesso]\r\n"
                      "Valore=nuovo\r\nAltro=1\r\n");
    // A missing key is inserted after the section's last entry, before the blank line that closes
    // the section.
    QTest::newRow("key added to its section")
        << QByteArray("[Accesso]\nAltro=1\n\n[Dopo]\nX=2\n")
        << QByteArray("[Accesso]\nAltro=1\nValore=nuovo\n\n[Dopo]\nX=2\n");
    // The file ends without a line end, so one is added before the new section, and the new
    // section itself gets none, just as the old last line had none.
    QTest::newRow("section added") << QByteArray("[Altro]\r\nX=1")
                                   << QByteArray("[Altro]\r\nX=1\r\n[Accesso]\r\nValore=nuovo");
    // With no file before, ScriviValore creates one with CRLF line ends and a final line end.
    QTest::newRow("new file") << QByteArray() << QByteArray("[Accesso]\r\nValore=nuovo\r\n");
    // Each line keeps its own end, and the replaced line keeps the bare LF it had.
    QTest::newRow("mixed line ends kept")
        << QByteArray("[Altro]\nX=1\r\n[Accesso]\r\nValore=vecchio\nY=2\r\n")
        << QByteArray("[Altro]\nX=1\r\n[Accesso]\r\nValore=nuovo\nY=2\r\n");
    // An inserted line takes the end that most lines use: here four bare LF against one CRLF, so
    // it gets LF.
    QTest::newRow("added line takes the usual end")
        << QByteArray("[Accesso]\nA=1\nB=2\r\n\n[Dopo]\n")
        << QByteArray("[Accesso]\nA=1\nB=2\r\nValore=nuovo\n\n[Dopo]\n");
    QTest::newRow("UTF-16 LE kept")
        << Utf16("; \u00E8\r\n[Accesso]\r\nValore=vecchio\r\n", QStringConverter::Utf16LE)
        << Utf16("; \u00E8\r\n[Accesso]\r\nValore=nuovo\r\n", QStringConverter::Utf16LE);
    QTest::newRow("UTF-16 BE kept, section added")
        << Utf16("[Altro]\r\nX=1\r\n", QStringConverter::Utf16BE)
        << Utf16("[Altro]\r\nX=1\r\n[Accesso]\r\nValore=nuovo\r\n", QStringConverter::Utf16BE);
    QTest::newRow("UTF-8 mark kept")
        << QByteArray("\xEF\xBB\xBF[Accesso]\n; \xC3\xA8\nValore=vecchio\n")
        << QByteArray("\xEF\xBB\xBF[Accesso]\n; \xC3\xA8\nValore=nuovo\n");
}

void TestProfilo::scrittura()
{
    QFETCH(QByteArray, prima);
    QFETCH(QByteArray, dopo);
    const QString percorso = cartella->filePath("unins000.dll");
    // An empty prima stands for no file at all, so the new-file row starts with nothing on disk.
    if (!prima.isEmpty())
        Scrivi(percorso, prima);
    QVERIFY(Profilo::ScriviValore(percorso, "Accesso", "Valore", "nuovo"));
    QCOMPARE(Leggi(percorso), dopo);
    QCOMPARE(Profilo::LeggiValore(percorso, "Accesso", "Valore"), QStringLiteral("nuovo"));
}

void TestProfilo::fileInSolaLettura()
{
    const QString percorso = cartella->filePath("unins000.dll");
    Scrivi(percorso, "[Accesso]\r\nValore=vecchio\r\n");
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
    QTest::addColumn<bool>("danneggiato"); // holds no text
    const QByteArray archivio = "[Accesso]\r\nValore=vecchio\r\n";
    QTest::newRow("full disk") << archivio << false << true << false;
    // A link is refused even when it leads to a good profile, and a link with nothing behind it
    // must not get a target file made for it.
    QTest::newRow("link to a store")
        << QByteArray("[Accesso]\nValore=vecchio\n") << true << false << false;
    QTest::newRow("link to nothing") << QByteArray() << true << false << false;
    // The damaged rows are refused with no change to the folder, and LeggiValoreIntegro then
    // reports them as unreadable.
    QTest::newRow("NUL bytes after the lines")
        << archivio + QByteArray(4, '\0') << false << false << true;
    QTest::newRow("control characters")
        << QByteArray("[Accesso]\r\nValore=vecchio\x01\x02\r\n") << false << false << true;
    QTest::newRow("a program file")
        << QByteArrayLiteral("MZ\x90\0\x03\0\0\0\x04\0\0\0\xFF\xFF\0\0") << false << false << true;
    QTest::newRow("UTF-8 mark, then bytes that are not UTF-8")
        << QByteArray("\xEF\xBB\xBF[Accesso]\r\nValore=\xC3(\r\n") << false << false << true;
    // One extra byte after UTF-16 text leaves half a code unit, which makes the whole file
    // damaged.
    QTest::newRow("UTF-16 cut short")
        << Utf16("[Accesso]\r\nValore=vecchio\r\n", QStringConverter::Utf16LE) + 'x' << false
        << false << true;
}

void TestProfilo::scritturaRifiutata()
{
    QFETCH(QByteArray, contenuto);
    QFETCH(bool, collegamento);
    QFETCH(bool, discoPieno);
    QFETCH(bool, danneggiato);
    const QString percorso = cartella->filePath("unins000.dll");
    if (collegamento) {
        const QString bersaglio = cartella->filePath("altro.ini");
        if (!contenuto.isEmpty())
            Scrivi(bersaglio, contenuto);
        QVERIFY(QFile::link(bersaglio, percorso));
    } else {
        Scrivi(percorso, contenuto);
    }
    // The snapshot is taken of the whole folder, so a file left beside the store would show up as
    // well as a changed store.
    const auto prima = Istantanea(cartella->path());
    {
        // Emplaced only for the full-disk row; the inner braces end it before the folder is
        // compared again.
        std::optional<TLimiteFile> limite;
        if (discoPieno)
            limite.emplace(16);
        QVERIFY(!Profilo::ScriviValore(percorso, "Accesso", "Valore", QString(100, u'h')));
    }
    QCOMPARE(Istantanea(cartella->path()), prima);
    // Intact stores, and a link to nothing, still read as whole; damaged ones give no value at
    // all.
    QCOMPARE(Profilo::LeggiValoreIntegro(percorso, "Accesso", "Valore").has_value(), !danneggiato);
}

void TestProfilo::sezioni_data()
{
    QTest::addColumn<QByteArray>("contenuto");
    QTest::addColumn<QStringList>("attese");
    QTest::newRow("file order, keys and comments aside")
        << QByteArray("; servers\r\n[Zeta]\r\nhost=a\r\n[alfa]\r\n[ Beta ]\r\nporta=1\r\n")
        << QStringList{"Zeta", "alfa", "Beta"};
    // Repeated names match regardless of case and keep the first spelling: [UNO] after [Uno] adds
    // nothing.
    QTest::newRow("a repeated section once")
        << QByteArray("[Uno]\n[due]\n[UNO]\n") << QStringList{"Uno", "due"};
    QTest::newRow("UTF-8 names") << QByteArray("\xEF\xBB\xBF[Citt\xC3\xA0]\n")
                                 << QStringList{QString::fromUtf8("Citt\xC3\xA0")};
    // One control byte makes the file damaged, and then no section is returned, not even [Uno].
    QTest::newRow("damaged") << QByteArray("[Uno]\n\x01\n") << QStringList();
    QTest::newRow("empty") << QByteArray() << QStringList();
}

void TestProfilo::sezioni()
{
    QFETCH(QByteArray, contenuto);
    QFETCH(QStringList, attese);
    const QString percorso = cartella->filePath("Server.ini");
    Scrivi(percorso, contenuto);
    QCOMPARE(Profilo::Sezioni(percorso), attese);
    QCOMPARE(Profilo::Sezioni(cartella->filePath("manca.ini")), QStringList());
}

QTEST_APPLESS_MAIN(TestProfilo)
#include "tst_profilo.moc"
