/*
 * Tests the fixed byte layout of a TScheda record and the helpers around it. The byte offsets used
 * are Parola 0, Settore 121, Anno 223, Spiegazione 228, Definizione 5229, Note 5480 and Completato
 * 5731. ScriviCampo encodes text to Windows-1252, truncates it to fit, ends it with a NUL and
 * zeroes the rest of the field. LeggiCampo reads up to the NUL or to the field's end. The
 * three-byte completed mark is read strictly and written exactly. The memo helpers turn screen
 * line breaks into CR LF for the archive and back again.
 */
#include "core/data/Scheda.h"

#include <QTest>

#include <cstring>

namespace {
// Copies quanti raw bytes of the record starting at offset da, so tests can check fields by their
// byte position.
QByteArray Byte(const TScheda &s, int da, int quanti)
{
    return QByteArray(reinterpret_cast<const char *>(&s) + da, quanti);
}
} // namespace

class TestScheda : public QObject
{
    Q_OBJECT

private slots:
    void paroleLungheTagliate();
    void annoRiempieIlCampo();
    void annoSenzaTerminatore();
    void codificaNelCampo();
    void spaziConservati();
    void restoDelCampoAzzerato();
    void completato_data();
    void completato();
    void scritturaCompletato();
    void memo_data();
    void memo();
    void memoAcapiSoli_data();
    void memoAcapiSoli();
    void memoLunghezza();
    void controlliMaiNelFile_data();
    void controlliMaiNelFile();
};

void TestScheda::paroleLungheTagliate()
{
    TScheda s;
    // Filling the record with 0x55 makes any byte the write skips easy to see.
    std::memset(&s, 0x55, sizeof s);
    ScriviCampo(s.Parola, QString(130, u'x'));
    // 130 characters are cut to 120, then the NUL sits at offset 120. Parola is therefore 121
    // bytes, and offset 121 belongs to Settore.
    QCOMPARE(Byte(s, 0, 120), QByteArray(120, 'x'));
    QCOMPARE(Byte(s, 120, 1), QByteArray(1, '\0'));
    QCOMPARE(Byte(s, 121, 1), QByteArray("\x55")); // Settore untouched
    QCOMPARE(LeggiCampo(s.Parola), QString(120, u'x'));
}

void TestScheda::annoRiempieIlCampo()
{
    TScheda s = SchedaVuota();
    std::memset(s.Anno, 0x55, sizeof s.Anno);
    ScriviCampo(s.Anno, QStringLiteral("1987"));
    // Anno spans offsets 223 to 227: "1987" and its NUL fill all five bytes.
    QCOMPARE(Byte(s, 223, 5), QByteArray("\x31\x39\x38\x37\x00", 5));
    // Offset 228, the first byte of Spiegazione, stays zero, so the write does not spill past
    // Anno.
    QCOMPARE(Byte(s, 228, 1), QByteArray(1, '\0'));
}

void TestScheda::annoSenzaTerminatore()
{
    TScheda s = SchedaVuota();
    std::memcpy(reinterpret_cast<char *>(&s) + 223, "MCMXC", 5);
    // All five bytes are text with no NUL, and LeggiCampo stops at the field's end and returns all
    // five characters.
    QCOMPARE(LeggiCampo(s.Anno), QStringLiteral("MCMXC"));
}

void TestScheda::codificaNelCampo()
{
    TScheda s = SchedaVuota();
    ScriviCampo(s.Parola, QStringLiteral("Perch\u00E9"));
    // "é" becomes the single code-page byte 0xE9.
    QCOMPARE(Byte(s, 0, 7), QByteArray("\x50\x65\x72\x63\x68\xE9\x00", 7));
    ScriviCampo(s.Definizione, QStringLiteral("\u03C0 greco"));
    // π has no byte in the code page and is stored as "?", which reads back as "?".
    QCOMPARE(Byte(s, 5229, 8), QByteArray("? greco\0", 8));
    QCOMPARE(LeggiCampo(s.Definizione), QStringLiteral("? greco"));
}

void TestScheda::spaziConservati()
{
    TScheda s = SchedaVuota();
    ScriviCampo(s.Note, QStringLiteral("  nota  "));
    // Blanks at either end are kept, because ScriviCampo does not trim.
    QCOMPARE(LeggiCampo(s.Note), QStringLiteral("  nota  "));
    ScriviCampo(s.Note, QString());
    // An empty string still writes a NUL at Note's first byte.
    QCOMPARE(Byte(s, 5480, 1), QByteArray(1, '\0'));
    QCOMPARE(LeggiCampo(s.Note), QString());
}

void TestScheda::restoDelCampoAzzerato()
{
    TScheda s = SchedaVuota();
    ScriviCampo(s.Settore, QString(50, u'a'));
    ScriviCampo(s.Settore, QStringLiteral("b"));
    // Rewriting a 50-character field with "b" zeroes the 50 bytes after it, so no old text
    // survives past the new terminator.
    QCOMPARE(Byte(s, 121, 51), QByteArray("b") + QByteArray(50, '\0'));
}

void TestScheda::completato_data()
{
    QTest::addColumn<QByteArray>("byte");
    QTest::addColumn<int>("stato");
    // 0xEC is "ì" in the code page, so the mark reads "Sì" followed by a NUL.
    QTest::newRow("S\u00EC") << QByteArray("\x53\xEC\x00", 3) << int(StatoCompletato::Completato);
    QTest::newRow("No") << QByteArray("\x4E\x6F\x00", 3) << int(StatoCompletato::NonCompletato);
    QTest::newRow("zeros") << QByteArray(3, '\0') << int(StatoCompletato::NonMarcato);
    // " No" fills all three bytes with no NUL and is still read as NonCompletato. Since "Nox" is
    // not accepted, this row shows that blanks around the mark are dropped before it is matched.
    QTest::newRow("blank around No") << QByteArray(" No", 3) << int(StatoCompletato::NonCompletato);
    // The match is case-sensitive, and an unknown mark is read as NonMarcato rather than as an
    // error.
    QTest::newRow("lower case no") << QByteArray("no\0", 3) << int(StatoCompletato::NonMarcato);
    QTest::newRow("S\u00EC in UTF-8")
        << QByteArray("\x53\xC3\xAC", 3) << int(StatoCompletato::NonMarcato);
    QTest::newRow("no terminator") << QByteArray("Nox", 3) << int(StatoCompletato::NonMarcato);
}

void TestScheda::completato()
{
    QFETCH(QByteArray, byte);
    QFETCH(int, stato);
    TScheda s = SchedaVuota();
    // Writes the three mark bytes straight at offset 5731, bypassing any helper.
    std::memcpy(reinterpret_cast<char *>(&s) + 5731, byte.constData(), 3);
    QCOMPARE(int(LeggiCompletato(s)), stato);
}

void TestScheda::scritturaCompletato()
{
    TScheda s = SchedaVuota();
    ScriviCompletato(s, true);
    // The written mark is always the exact three bytes, including the NUL.
    QCOMPARE(Byte(s, 5731, 3), QByteArray("\x53\xEC\x00", 3));
    ScriviCompletato(s, false);
    QCOMPARE(Byte(s, 5731, 3), QByteArray("\x4E\x6F\x00", 3));
}

void TestScheda::memo_data()
{
    QTest::addColumn<QString>("schermo");
    QTest::addColumn<QString>("archivio");
    QTest::newRow("one break") << QStringLiteral("a\nb") << QStringLiteral("a\r\nb");
    QTest::newRow("blank lines") << QStringLiteral("\na\n\nb\n")
                                 << QStringLiteral("\r\na\r\n\r\nb\r\n");
    QTest::newRow("no break") << QStringLiteral("ab") << QStringLiteral("ab");
}

void TestScheda::memo()
{
    QFETCH(QString, schermo);
    QFETCH(QString, archivio);
    QCOMPARE(MemoPerArchivio(schermo), archivio);
    QCOMPARE(MemoDaArchivio(archivio), schermo);
    // Already CR LF (pasted from Windows) stays one break; a lone LF from a file is one too.
    QCOMPARE(MemoPerArchivio(archivio), archivio);
    QCOMPARE(MemoDaArchivio(QStringLiteral("a\nb")), QStringLiteral("a\nb"));
}

void TestScheda::memoAcapiSoli_data()
{
    QTest::addColumn<QString>("archivio");
    QTest::addColumn<QString>("schermo");
    QTest::newRow("lone CR") << QStringLiteral("a\rb") << QStringLiteral("a\nb");
    // Each lone CR, lone LF and CR LF counts as one break. "\r\r\n" is therefore a lone CR
    // followed by CR LF, which makes two breaks.
    QTest::newRow("lone CR before CR LF") << QStringLiteral("a\r\r\nb") << QStringLiteral("a\n\nb");
    // LF then CR is two breaks, not one reversed pair.
    QTest::newRow("LF CR") << QStringLiteral("a\n\rb") << QStringLiteral("a\n\nb");
}

void TestScheda::memoAcapiSoli()
{
    QFETCH(QString, archivio);
    QFETCH(QString, schermo);
    QCOMPARE(MemoDaArchivio(archivio), schermo);
    // Saved and read again, the explanation comes back as it was shown.
    QCOMPARE(MemoDaArchivio(MemoPerArchivio(schermo)), schermo);
}

void TestScheda::memoLunghezza()
{
    // 4,998 letters and one line break take exactly the 5,000 bytes of the field.
    const QString testo = QString(2499, u'a') + u'\n' + QString(2499, u'b');
    // A screen break counts as two archive bytes: 2,499 + 2 + 2,499 = 5,000.
    QCOMPARE(LunghezzaMemoInArchivio(testo), 5000);
    TScheda s = SchedaVuota();
    ScriviCampo(s.Spiegazione, MemoPerArchivio(testo));
    // The NUL lands at 228 + 5000 = 5228, so Spiegazione holds 5,000 bytes of text plus its
    // terminator, ending just before Definizione at 5229.
    QCOMPARE(Byte(s, 228 + 5000, 1), QByteArray(1, '\0'));
    QCOMPARE(MemoDaArchivio(LeggiCampo(s.Spiegazione)), testo);
}

void TestScheda::controlliMaiNelFile_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QByteArray>("parola");
    QTest::addColumn<QByteArray>("spiegazione");
    QTest::newRow("NUL inside") << QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")
                                << QByteArray("abcd") << QByteArray("abcd");
    // In Parola, every line break (CR LF, a lone CR or a lone LF) becomes one space, while
    // Spiegazione keeps the breaks as they are.
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << QByteArray("a b") << QByteArray("a\r\nb");
    QTest::newRow("LF and CR alone")
        << QStringLiteral("a\nb\rc") << QByteArray("a b c") << QByteArray("a\nb\rc");
    // A tab becomes a space in both fields.
    QTest::newRow("tab") << QStringLiteral("a\tb") << QByteArray("a b") << QByteArray("a b");
    // NUL and other control bytes, DEL included, are dropped in both fields.
    QTest::newRow("other controls") << QStringLiteral("a\x01\x1B\x7F"
                                                      "b")
                                    << QByteArray("ab") << QByteArray("ab");
    // A decomposed accent is composed first, so "e" plus U+0301 is stored as the single byte 0xE9.
    QTest::newRow("decomposed accent")
        << QStringLiteral("perche\u0301") << QByteArray("perch\xE9") << QByteArray("perch\xE9");
}

void TestScheda::controlliMaiNelFile()
{
    QFETCH(QString, testo);
    QFETCH(QByteArray, parola);
    QFETCH(QByteArray, spiegazione);
    TScheda s = SchedaVuota();
    ScriviCampo(s.Parola, testo);
    ScriviCampo(s.Spiegazione, testo);
    // QByteArray built from the field reads only up to its NUL.
    QCOMPARE(QByteArray(s.Parola), parola);
    QCOMPARE(QByteArray(s.Spiegazione), spiegazione);
}

QTEST_APPLESS_MAIN(TestScheda)
#include "tst_scheda.moc"
