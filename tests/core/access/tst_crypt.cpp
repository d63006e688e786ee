/*
 * Checks the text cipher with one fixed parameter set. It covers known outputs worked out by hand,
 * a round trip of every byte value, which malformed inputs decryption still accepts, and which
 * inputs make it throw ErroreConversione. It also checks that each enciphered pair depends only on
 * the characters up to it. Every case calls only Encrypt and Decrypt with the same parameters.
 */
#include "core/access/Crypt.h"

#include <QTest>

namespace {
// One parameter set for every case.
const TParametriCifratura parametri{0x5A3C, 0x0805, 0x1F2B};
} // namespace

class TestCrypt : public QObject
{
    Q_OBJECT

private slots:
    void vettoriNoti_data();
    void vettoriNoti();
    void andataERitornoDiOgniCarattere();
    void decifraturaTollerante_data();
    void decifraturaTollerante();
    void coppiaNonValida_data();
    void coppiaNonValida();
    void prefissiComuni();
};

void TestCrypt::vettoriNoti_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("cifrato");
    // "A": 41 xor (5A3C >> 8 = 5A) = 1B.
    //   state = ((1B + 5A3C) * 0805 + 1F2B) mod 10000 = (5A57 * 0805 + 1F2B) mod 10000
    //         = (2D47BB3 + 1F2B) mod 10000 = 9ADE
    // "B": 42 xor 9A = D8.
    QTest::newRow("AB") << QStringLiteral("AB") << QStringLiteral("1BD8");
    QTest::newRow("A") << QStringLiteral("A") << QStringLiteral("1B");
    QTest::newRow("empty") << QString() << QString();
    // Only the low byte of a code unit counts: U+4E2D enciphers as U+002D would.
    QTest::newRow("above U+00FF") << QStringLiteral("\u4E2D") << QStringLiteral("77");
    // A zero code unit is enciphered like any other and does not end the text: 00 xor 5A gives 5A,
    // the first key byte unchanged.
    QTest::newRow("zero byte first") << QString(QChar(0)) << QStringLiteral("5A");
}

void TestCrypt::vettoriNoti()
{
    QFETCH(QString, testo);
    QFETCH(QString, cifrato);
    QCOMPARE(Encrypt(testo, parametri), cifrato);
    // Decryption can only give back bytes, so a first character above U+00FF comes back as its low
    // byte alone; the rows that reach the else branch hold a single character.
    if (testo.isEmpty() || testo.at(0).unicode() <= 0xFF)
        QCOMPARE(Decrypt(cifrato, parametri), testo);
    else
        QCOMPARE(Decrypt(cifrato, parametri), QString(QChar(testo.at(0).unicode() & 0xFF)));
}

void TestCrypt::andataERitornoDiOgniCarattere()
{
    QString tutti;
    for (int c = 0; c <= 0xFF; ++c)
        tutti.append(QChar(char16_t(c)));
    // Every character, alone and inside one long text, so every state meets it.
    const QString cifrato = Encrypt(tutti, parametri);
    // Each character becomes two hex digits, so 256 characters give 512 digits.
    QCOMPARE(cifrato.size(), 512);
    for (const QChar c : cifrato)
        QVERIFY(QStringLiteral("0123456789ABCDEF").contains(c));
    QCOMPARE(Decrypt(cifrato, parametri), tutti);
    // Alone, each character is enciphered from the starting state rather than from the state the
    // long text had reached before it.
    for (const QChar c : tutti)
        QCOMPARE(Decrypt(Encrypt(QString(c), parametri), parametri), QString(c));
}

void TestCrypt::decifraturaTollerante_data()
{
    QTest::addColumn<QString>("ingresso");
    QTest::addColumn<QString>("atteso");
    // The text ends in U+00C8, above 7F, so the tolerant rows also cover the upper half of the
    // byte range.
    const QString cifrato = Encrypt(QStringLiteral("CHIAVE\u00C8"), parametri);
    QTest::newRow("lower-case digits") << cifrato.toLower() << QStringLiteral("CHIAVE\u00C8");
    // A trailing digit with no partner is dropped, which is also why one digit alone yields an
    // empty text.
    QTest::newRow("odd length") << cifrato + u'7' << QStringLiteral("CHIAVE\u00C8");
    QTest::newRow("one digit") << QStringLiteral("F") << QString();
}

void TestCrypt::decifraturaTollerante()
{
    QFETCH(QString, ingresso);
    QFETCH(QString, atteso);
    QCOMPARE(Decrypt(ingresso, parametri), atteso);
}

void TestCrypt::coppiaNonValida_data()
{
    QTest::addColumn<QString>("ingresso");
    QTest::newRow("G1") << QStringLiteral("G1");
    // Valid pairs before a bad one do not produce a partial result: the whole call throws.
    QTest::newRow("bad pair after good ones") << QStringLiteral("1BD81Z");
    // Inside a pair only hex digits are accepted: a blank is not skipped and a minus is not read
    // as a sign.
    QTest::newRow("blank") << QStringLiteral("1B D8");
    QTest::newRow("sign") << QStringLiteral("-1");
}

void TestCrypt::coppiaNonValida()
{
    QFETCH(QString, ingresso);
    QVERIFY_THROWS_EXCEPTION(ErroreConversione, Decrypt(ingresso, parametri));
}

void TestCrypt::prefissiComuni()
{
    const QString a = Encrypt(QStringLiteral("PAROLA1"), parametri);
    const QString b = Encrypt(QStringLiteral("PAROLA2"), parametri);
    // Each pair depends only on the characters up to it, so two texts sharing their first six
    // characters share their first twelve digits and differ only from the seventh pair on.
    QCOMPARE(a.left(12), b.left(12));
    QVERIFY(a != b);
}

QTEST_APPLESS_MAIN(TestCrypt)
#include "tst_crypt.moc"
