/*
 * Data-driven Qt tests for SpazioRimasto: how much room is left in a one-line field against a
 * given limit, and in a memo against 5000, plus the warning text for each count. Each *_data slot
 * builds named rows, and QTest runs the matching slot once per row, which fetches the columns and
 * checks both the count and the warning. Field rows count UTF-16 units as typed, while memo rows
 * count a line break as two.
 */
#include "core/editor/SpazioRimasto.h"

#include <QTest>

class TestSpazioRimasto : public QObject
{
    Q_OBJECT

private slots:
    void campo_data();
    void campo();
    void memo_data();
    void memo();
};

void TestSpazioRimasto::campo_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<int>("limite");
    QTest::addColumn<int>("rimasto");
    QTest::addColumn<QString>("avviso");
    const QString nessuno;
    QTest::newRow("empty") << QString() << 120 << 120 << nessuno;
    QTest::newRow("one below the threshold") << QString(107, u'a') << 120 << 13 << nessuno;
    QTest::newRow("at the threshold")
        << QString(108, u'a') << 120 << 12 << QStringLiteral("Restano 12 caratteri");
    QTest::newRow("one left") << QString(49, u's') << 50 << 1
                              << QStringLiteral("Resta 1 carattere");
    QTest::newRow("full") << QString(250, u'd') << 250 << 0 << QStringLiteral("Campo pieno");
    // With a limit of 4, two left gets no warning but one left does, so "Resta 1 carattere" is not
    // tied to the 120-limit threshold of 12.
    QTest::newRow("year, two digits") << QStringLiteral("19") << 4 << 2 << nessuno;
    QTest::newRow("year, three digits")
        << QStringLiteral("199") << 4 << 1 << QStringLiteral("Resta 1 carattere");
    // In the code page: one byte each, as typed.
    QTest::newRow("euro and accents") << QString(45, u'\u20AC') + QStringLiteral("\u00E8") << 50
                                      << 4 << QStringLiteral("Restano 4 caratteri");
    // Outside it: a byte on disk, but the field counts the two units typed.
    QTest::newRow("beyond the code page, two units")
        << QString(40, u'x') + QStringLiteral("\U0001F600") << 50 << 8 << nessuno;
    // 45 plus one unit is 46, and 50 minus 46 leaves 4, the same as the euro row, so a character
    // outside the code page but inside one unit counts once.
    QTest::newRow("beyond the code page, one unit")
        << QString(45, u'x') + QStringLiteral("\u0101") << 50 << 4
        << QStringLiteral("Restano 4 caratteri");
    // A letter and a separate accent: one byte once composed, two units typed.
    QTest::newRow("separate accent") << QString(46, u'x') + QStringLiteral("e\u0301") << 50 << 2
                                     << QStringLiteral("Restano 2 caratteri");
}

// The field limit comes from each row; the memo slot below fixes it at 5000.
void TestSpazioRimasto::campo()
{
    QFETCH(QString, testo);
    QFETCH(int, limite);
    QFETCH(int, rimasto);
    QFETCH(QString, avviso);
    QCOMPARE(SpazioRimasto::InCampo(testo, limite), rimasto);
    QCOMPARE(SpazioRimasto::AvvisoCampo(testo, limite), avviso);
}

void TestSpazioRimasto::memo_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<int>("rimasto");
    QTest::addColumn<QString>("avviso");
    const QString nessuno;
    QTest::newRow("empty") << QString() << 5000 << nessuno;
    QTest::newRow("one below the threshold") << QString(4499, u'a') << 501 << nessuno;
    // 5000 minus 4500 leaves 500, the first count that warns; 4499 leaves 501 and gets none.
    QTest::newRow("at the threshold")
        << QString(4500, u'a') << 500
        << QStringLiteral("Restano 500 caratteri (un a capo vale due)");
    QTest::newRow("full") << QString(5000, u'a') << 0 << QStringLiteral("Campo pieno");
    // 4499 characters and a line break: CR LF on disk, two bytes.
    QTest::newRow("a line break counts two")
        << QString(4000, u'a') + u'\n' + QString(499, u'b') << 499
        << QStringLiteral("Restano 499 caratteri (un a capo vale due)");
    // 2500 line breaks at two each make 5000, so the memo is full with only half as many
    // characters as its limit.
    QTest::newRow("line breaks fill it")
        << QString(2500, u'\n') << 0 << QStringLiteral("Campo pieno");
    // 4997 plus two for the line break is 4999, leaving 1.
    QTest::newRow("one byte left") << QString(4997, u'a') + u'\n' << 1
                                   << QStringLiteral("Resta 1 carattere (un a capo vale due)");
    QTest::newRow("beyond the code page")
        << QString(4500, u'\u0101') << 500
        << QStringLiteral("Restano 500 caratteri (un a capo vale due)");
}

void TestSpazioRimasto::memo()
{
    QFETCH(QString, testo);
    QFETCH(int, rimasto);
    QFETCH(QString, avviso);
    QCOMPARE(SpazioRimasto::InMemo(testo, 5000), rimasto);
    QCOMPARE(SpazioRimasto::AvvisoMemo(testo, 5000), avviso);
}

// No QApplication is created, so these calls must work without one.
QTEST_APPLESS_MAIN(TestSpazioRimasto)
#include "tst_spaziorimasto.moc"
