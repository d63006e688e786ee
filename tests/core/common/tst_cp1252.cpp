/*
 * Tests the Windows-1252 conversion both ways. Every byte decodes to one character that encodes
 * back to the same byte, the page's undefined bytes included, and encoding writes '?' for each
 * character the page lacks. Each codifica row checks Codifica, LunghezzaCodificata and
 * CodificaEsatta against one expected byte string, so the three stay in step. CaratteriMancanti is
 * checked against CodificaEsatta, so it lists exactly what becomes '?'. A letter followed by a
 * combining accent is composed first when the page holds the composed form.
 */
#include "core/common/Cp1252.h"

#include <QTest>

class TestCp1252 : public QObject
{
    Q_OBJECT

private slots:
    void ogniByteTornaUguale();
    void decodifica_data();
    void decodifica();
    void codifica_data();
    void codifica();
    void caratteriMancanti_data();
    void caratteriMancanti();
};

void TestCp1252::ogniByteTornaUguale()
{
    QByteArray tutti;
    for (int b = 0; b < 256; ++b)
        tutti.append(char(b));
    // Each of the 256 bytes decodes to exactly one UTF-16 unit.
    const QString testo = Cp1252::Decodifica(tutti.constData(), tutti.size());
    QCOMPARE(testo.size(), 256);
    // Every byte comes back, the undefined ones too, since each decodes to the C1 control of its
    // own value.
    QCOMPARE(Cp1252::Codifica(testo), tutti);
}

void TestCp1252::decodifica_data()
{
    QTest::addColumn<QByteArray>("byte");
    QTest::addColumn<QString>("atteso");
    QTest::newRow("euro") << QByteArray("\x80") << QStringLiteral("\u20AC");
    // 0x81 has no character in the page, so it decodes to U+0081 rather than to a replacement.
    QTest::newRow("undefined 81") << QByteArray("\x81") << QStringLiteral("\u0081");
    QTest::newRow("undefined 8D 8F 90 9D")
        << QByteArray("\x8D\x8F\x90\x9D") << QStringLiteral("\u008D\u008F\u0090\u009D");
    QTest::newRow("quotes") << QByteArray("\x93\x94") << QStringLiteral("\u201C\u201D");
    QTest::newRow("Y diaeresis") << QByteArray("\x9F") << QStringLiteral("\u0178");
    QTest::newRow("latin-1 half") << QByteArray("\xE8\xEC\xFF")
                                  << QStringLiteral("\u00E8\u00EC\u00FF");
    // Long runs are decoded sixteen bytes at a time.
    QTest::newRow("one euro in a long run")
        << QByteArray(20, 'a') + "\x80" + QByteArray(20, '\xE8')
        << QString(20, u'a') + QChar(0x20AC) + QString(20, QChar(0xE8));
}

void TestCp1252::decodifica()
{
    QFETCH(QByteArray, byte);
    QFETCH(QString, atteso);
    QCOMPARE(Cp1252::Decodifica(byte.constData(), byte.size()), atteso);
}

void TestCp1252::codifica_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QByteArray>("atteso");
    QTest::newRow("Perch\u00E9") << QStringLiteral("Perch\u00E9")
                                 << QByteArray("\x50\x65\x72\x63\x68\xE9");
    QTest::newRow("euro and dash") << QStringLiteral("\u20AC\u2014") << QByteArray("\x80\x97");
    QTest::newRow("missing character") << QStringLiteral("a\u4E2Db") << QByteArray("a?b");
    // The page puts the euro and Y diaeresis at 80 and 9F, so the controls U+0080 and U+009F have
    // no byte and each becomes '?'.
    QTest::newRow("C1 control not in the page")
        << QStringLiteral("\u0080\u009F") << QByteArray("??");
    // A character outside the BMP takes two UTF-16 units yet gives a single '?', so the output can
    // be shorter than the text.
    QTest::newRow("surrogate pair is one character")
        << QStringLiteral("x\U0001F600y") << QByteArray("x?y");
    // An unpaired surrogate also gives one '?'.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
    // Letters typed with a separate accent, as some keyboards and pasted text give them.
    QTest::newRow("e and acute accent")
        << QStringLiteral("Perche\u0301") << QByteArray("Perch\xE9");
    // Both composed forms are in the page, so each letter with its accent becomes one byte.
    QTest::newRow("A and grave accent, u and diaeresis")
        << QStringLiteral("A\u0300 u\u0308") << QByteArray("\xC0 \xFC");
    // The page has no q with an acute, so q is kept and only the accent becomes '?'.
    QTest::newRow("an accent with no composed form")
        << QStringLiteral("q\u0301") << QByteArray("q?");
}

void TestCp1252::codifica()
{
    QFETCH(QString, testo);
    QFETCH(QByteArray, atteso);
    QCOMPARE(Cp1252::Codifica(testo), atteso);
    // The predicted length must equal the real output's, each '?' counted as one byte.
    QCOMPARE(Cp1252::LunghezzaCodificata(testo), atteso.size());
    QByteArray byte;
    // No codifica row holds a literal '?', so a '?' in the expected bytes always marks a missing
    // character, and CodificaEsatta must then return false while still filling the same bytes.
    QCOMPARE(Cp1252::CodificaEsatta(testo, byte), !atteso.contains('?'));
    QCOMPARE(byte, atteso);
}

void TestCp1252::caratteriMancanti_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QStringList>("mancanti");
    QTest::newRow("all in the page")
        << QStringLiteral("Perch\u00E9 \u20AC 5? s\u00EC") << QStringList();
    QTest::newRow("decomposed, composes into the page")
        << QStringLiteral("e\u0301") << QStringList();
    // Each missing character is listed once, in the order it first appears.
    QTest::newRow("greek, twice") << QStringLiteral("\u03A3 e \u03A3, \u03C0")
                                  << QStringList{"\u03A3", "\u03C0"};
    QTest::newRow("surrogate pair is one")
        << QStringLiteral("a\U0001F600b") << QStringList{QStringLiteral("\U0001F600")};
    // Only the accent is reported, since q itself is in the page.
    QTest::newRow("accent with no composed form")
        << QStringLiteral("q\u0301") << QStringList{"\u0301"};
    // U+0081 encodes back to byte 0x81, so it does not count as missing.
    QTest::newRow("undefined byte's own character") << QStringLiteral("\u0081") << QStringList();
}

void TestCp1252::caratteriMancanti()
{
    QFETCH(QString, testo);
    QFETCH(QStringList, mancanti);
    QCOMPARE(Cp1252::CaratteriMancanti(testo), mancanti);
    // Exactly the characters that would become "?".
    QByteArray byte;
    QCOMPARE(Cp1252::CodificaEsatta(testo, byte), mancanti.isEmpty());
}

QTEST_APPLESS_MAIN(TestCp1252)
#include "tst_cp1252.moc"
