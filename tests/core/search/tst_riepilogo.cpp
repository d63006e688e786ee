/*
 * Draws summary lists of 0, 3 and 120 lines to PDF with Riepilogo::Disegna and reads the file back
 * through pdfinfo and pdftotext. It compares the page count Disegna returns with the file's, and
 * checks the A4 landscape size and a title printed once on the first page. It also checks a dated
 * footer printed once, on the last page after the last line, and that every line's label appears.
 */
#include "core/common/Formati.h"
#include "core/search/Riepilogo.h"

#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString Comando(const QString &programma, const QStringList &argomenti)
{
    QProcess processo;
    processo.start(programma, argomenti);
    // A tool that does not finish within 30 seconds gives empty output, so Pagine returns -1 and
    // the comparison fails.
    if (!processo.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(processo.readAllStandardOutput());
}

int Pagine(const QString &pdf)
{
    const QString info = Comando("pdfinfo", {pdf});
    for (const QString &riga : info.split(u'\n')) {
        // pdfinfo prints "Pages:" followed by the count; the six characters of the label are
        // skipped.
        if (riga.startsWith("Pages:"))
            return riga.mid(6).trimmed().toInt();
    }
    return -1;
}

} // namespace

class TestRiepilogo : public QObject
{
    Q_OBJECT

private slots:
    void pagine_data();
    void pagine();
};

void TestRiepilogo::pagine_data()
{
    QTest::addColumn<int>("righe");
    QTest::addColumn<int>("pagine");
    // Even an empty list gives one page, which carries both the title and the footer.
    QTest::newRow("empty list") << 0 << 1;
    QTest::newRow("three lines") << 3 << 1;
    QTest::newRow("three pages") << 120 << 3;
}

void TestRiepilogo::pagine()
{
    QFETCH(int, righe);
    QFETCH(int, pagine);
    QTemporaryDir cartella;
    const QString pdf = cartella.filePath("riepilogo.pdf");
    QStringList testi;
    for (int i = 1; i <= righe; ++i)
        testi << QStringLiteral("Voce%1").arg(i, 3, 10, QChar(u'0')).leftJustified(30) +
                     "  Settore: [Prova]" + QString(23, u' ') + "  -  definizione " +
                     QString::number(i);
    {
        QPdfWriter scrittore(pdf);
        QCOMPARE(Riepilogo::Disegna(&scrittore, "Riepilogo lemmi in dizionario", testi,
                                    QDate(2026, 12, 14)),
                 pagine);
    }
    QCOMPARE(Pagine(pdf), pagine);
    const QString info = Comando("pdfinfo", {pdf});
    QVERIFY2(info.contains("842 x 595"), qPrintable(info)); // A4 landscape, in points

    const QString testo = Comando("pdftotext", {"-layout", pdf, "-"});
    // pdftotext separates pages with form feeds, so each piece is one page's text.
    const QStringList fogli = testo.split(u'\f');
    QVERIFY(fogli.first().contains("Riepilogo lemmi in dizionario"));
    QCOMPARE(testo.count("Riepilogo lemmi in dizionario"), 1);
    const QString piede = "Stampa eseguita in data 14" + Formati::SeparatoreData() + "12" +
                          Formati::SeparatoreData() + "2026";
    QCOMPARE(testo.count(piede), 1);
    QVERIFY(fogli.at(pagine - 1).contains(piede));
    for (int i = 1; i <= righe; ++i)
        QVERIFY2(testo.contains(QStringLiteral("Voce%1").arg(i, 3, 10, QChar(u'0'))),
                 qPrintable(QString::number(i)));
    if (righe > 0) {
        // Printed literally, brackets included; the footer comes after the last line.
        QVERIFY(testo.contains("[Prova]"));
        QVERIFY(testo.indexOf(piede) >
                testo.indexOf(QStringLiteral("Voce%1").arg(righe, 3, 10, QChar(u'0'))));
    }
}

QTEST_MAIN(TestRiepilogo)
#include "tst_riepilogo.moc"
