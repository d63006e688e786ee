#include "core/common/Formati.h"

#include <QLocale>
#include <QTest>

class TestFormati : public QObject
{
    Q_OBJECT

private slots:
    void dataEDecimali_data();
    void dataEDecimali();
};

void TestFormati::dataEDecimali_data()
{
    QTest::addColumn<QString>("localeDiSistema");
    // Regional settings with another order, separator and decimal point must not matter.
    QTest::newRow("English US") << QStringLiteral("en_US");
    QTest::newRow("German") << QStringLiteral("de_DE");
    QTest::newRow("Italian") << QStringLiteral("it_IT");
}

void TestFormati::dataEDecimali()
{
    QFETCH(QString, localeDiSistema);
    QLocale::setDefault(QLocale(localeDiSistema));
    Formati::ImpostaFormatiProcesso();
    const QString s = Formati::SeparatoreData();
    QCOMPARE(Formati::DataBreve(QDate(2026, 3, 5)), "05" + s + "03" + s + "2026");
    QCOMPARE(Formati::DataBreve(QDate(987, 12, 31)), "31" + s + "12" + s + "0987");
    QCOMPARE(Formati::NumeroDecimale(2.5, 2), QStringLiteral("2,50"));
    QCOMPARE(QLocale().toString(1.5), QStringLiteral("1,5"));
}

QTEST_GUILESS_MAIN(TestFormati)
#include "tst_formati.moc"
