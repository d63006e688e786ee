/*
 * Checks Testo's trimming, case changes and list ordering against fixed strings; in these rows
 * only ASCII characters are treated specially.
 */
#include "core/common/Testo.h"

#include <QTest>

class TestTesto : public QObject
{
    Q_OBJECT

private slots:
    void rifila_data();
    void rifila();
    void maiuscoleMinuscole();
    void ordineElenco_data();
    void ordineElenco();
};

void TestTesto::rifila_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("atteso");
    QTest::newRow("blanks") << QStringLiteral("  Medicina  ") << QStringLiteral("Medicina");
    // The characters from U+0001 to U+0020 seen here, controls as well as blanks, are trimmed from
    // both ends, while blanks inside the text stay.
    QTest::newRow("control characters")
        << QStringLiteral("\t\r\n\x01x\x1F ") << QStringLiteral("x");
    QTest::newRow("inner blanks kept") << QStringLiteral(" a  b ") << QStringLiteral("a  b");
    // No-break space, NEL and DEL all lie above U+0020 and are not trimmed.
    QTest::newRow("no-break space kept")
        << QStringLiteral("\u00A0x\u00A0") << QStringLiteral("\u00A0x\u00A0");
    QTest::newRow("NEL kept") << QStringLiteral("\u0085x") << QStringLiteral("\u0085x");
    QTest::newRow("DEL kept") << QStringLiteral("\x7Fx") << QStringLiteral("\x7Fx");
    QTest::newRow("only blanks") << QStringLiteral(" \t ") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestTesto::rifila()
{
    QFETCH(QString, testo);
    QFETCH(QString, atteso);
    QCOMPARE(Testo::Rifila(testo), atteso);
}

void TestTesto::maiuscoleMinuscole()
{
    // In these checks only ASCII letters change case: é, à, É and À stay as they are, and in the
    // last check ß and dotless ı are untouched while i becomes I.
    QCOMPARE(Testo::Maiuscole(QStringLiteral("perch\u00E9 zA\u00E0")),
             QStringLiteral("PERCH\u00E9 ZA\u00E0"));
    QCOMPARE(Testo::Minuscole(QStringLiteral("PERCH\u00C9 Za\u00C0")),
             QStringLiteral("perch\u00C9 za\u00C0"));
    QCOMPARE(Testo::Maiuscole(QStringLiteral("\u00DF\u0131i")), QStringLiteral("\u00DF\u0131I"));
}

void TestTesto::ordineElenco_data()
{
    QTest::addColumn<QString>("prima");
    QTest::addColumn<QString>("dopo");
    // Order ignores the case of ASCII letters. The rows agree with comparing code units after
    // folding to upper case, so 'Z' (0x5A) sorts before '_' (0x5F), '9' (0x39) sorts before 'A',
    // and È (U+00C8) sorts after every ASCII letter.
    QTest::newRow("letters folded") << QStringLiteral("abc.diz") << QStringLiteral("alfa.diz");
    QTest::newRow("upper after folded") << QStringLiteral("alfa.diz") << QStringLiteral("Beta.diz");
    QTest::newRow("prefix first") << QStringLiteral("Med") << QStringLiteral("medicina");
    QTest::newRow("accented after ASCII") << QStringLiteral("Zeta") << QStringLiteral("\u00C8tica");
    QTest::newRow("underscore after letters") << QStringLiteral("Z") << QStringLiteral("_a");
    QTest::newRow("digits before letters") << QStringLiteral("9") << QStringLiteral("a");
}

void TestTesto::ordineElenco()
{
    QFETCH(QString, prima);
    QFETCH(QString, dopo);
    QVERIFY(Testo::ConfrontaElenco(prima, dopo) < 0);
    QVERIFY(Testo::ConfrontaElenco(dopo, prima) > 0);
    // Strings that differ only in ASCII case compare equal.
    QCOMPARE(Testo::ConfrontaElenco(QStringLiteral("abc"), QStringLiteral("ABC")), 0);
}

QTEST_APPLESS_MAIN(TestTesto)
#include "tst_testo.moc"
