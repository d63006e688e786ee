/*
 * Checks that the program's formats take the system's date separator but keep day, month, year
 * order and Italian numbers. The test runs this same program once per row, with LC_ALL set and the
 * marker variable present. main sees the marker, and FormatiDelFiglio applies the process formats
 * and prints five values, one per line. The parent then compares those values with the row.
 */
#include "core/common/Formati.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProcess>
#include <QTest>

#include <cstdio>

// The system's regional settings are read once per process, from the environment: each case
// runs this program again with its own settings and reads what the formats made of them.
static const char variabileFiglio[] = "GLOSSORA_FORMATI_FIGLIO";

static int FormatiDelFiglio()
{
    Formati::ImpostaFormatiProcesso();
    // Year 987 checks the four-digit year padding. QLocale().toString shows whether the default
    // locale also took Italian decimals.
    const QStringList righe{Formati::DataBreve(QDate(2026, 3, 5)),
                            Formati::DataBreve(QDate(987, 12, 31)), Formati::NumeroDecimale(2.5, 2),
                            QLocale().toString(1.5), Formati::Numero(100000)};
    std::fputs(righe.join(u'\n').toUtf8().constData(), stdout);
    return 0;
}

class TestFormati : public QObject
{
    Q_OBJECT

private slots:
    void dataEDecimali_data();
    void dataEDecimali();
};

void TestFormati::dataEDecimali_data()
{
    QTest::addColumn<QString>("impostazioni"); // LC_ALL
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("annoCorto");
    // The date keeps day, month, year in that order with the system's separator; the
    // decimals are Italian whatever the system says.
    QTest::newRow("English US: month first, slash") << "en_US.UTF-8"
                                                    << "05/03/2026"
                                                    << "31/12/0987";
    QTest::newRow("German: dots") << "de_DE.UTF-8"
                                  << "05.03.2026"
                                  << "31.12.0987";
    QTest::newRow("Italian") << "it_IT.UTF-8"
                             << "05/03/2026"
                             << "31/12/0987";
    QTest::newRow("Dutch: dashes") << "nl_NL.UTF-8"
                                   << "05-03-2026"
                                   << "31-12-0987";
    // Swedish dates are year first, yet the output stays day first with the Swedish dash.
    QTest::newRow("Swedish: year first, dashes") << "sv_SE.UTF-8"
                                                 << "05-03-2026"
                                                 << "31-12-0987";
    // The expected separator is a single dot, with no blank kept.
    QTest::newRow("Hungarian: dot and blank") << "hu_HU.UTF-8"
                                              << "05.03.2026"
                                              << "31.12.0987";
    // With the C locale the slash is expected.
    QTest::newRow("no regional settings") << "C"
                                          << "05/03/2026"
                                          << "31/12/0987";
}

void TestFormati::dataEDecimali()
{
    QFETCH(QString, impostazioni);
    QFETCH(QString, data);
    QFETCH(QString, annoCorto);
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // Removing every inherited LANG, LANGUAGE and LC_ variable leaves LC_ALL alone to set the
    // child's regional settings.
    for (const QString &nome : ambiente.keys()) {
        if (nome == u"LANG" || nome == u"LANGUAGE" || nome.startsWith(u"LC_"))
            ambiente.remove(nome);
    }
    ambiente.insert(QStringLiteral("LC_ALL"), impostazioni);
    ambiente.insert(QString::fromLatin1(variabileFiglio), QStringLiteral("1"));
    QProcess figlio;
    figlio.setProcessEnvironment(ambiente);
    // The marker sends the child to FormatiDelFiglio before any test slot can run.
    figlio.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(figlio.waitForFinished(30000));
    QCOMPARE(figlio.exitCode(), 0);
    const QStringList righe = QString::fromUtf8(figlio.readAllStandardOutput()).split(u'\n');
    // The numbers are Italian in every row: comma decimals and dot thousands.
    const QStringList attese{data, annoCorto, "2,50", "1,5", "100.000"};
    QCOMPARE(righe, attese);
}

int main(int argc, char *argv[])
{
    QCoreApplication applicazione(argc, argv);
    if (qEnvironmentVariableIsSet(variabileFiglio))
        return FormatiDelFiglio();
    TestFormati test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_formati.moc"
