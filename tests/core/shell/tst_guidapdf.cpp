/*
 * Runs the guide generator on a folder with one screenshot and a separate picture, then reads the
 * PDF back with pdfinfo, pdftotext and pdfimages. It checks the guide title, a caption and each
 * topic's title. It also checks that every paragraph of every listed topic appears exactly once,
 * and that the first page holds at least one image.
 */
#include "core/shell/Aiuto.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString Esegui(const QString &programma, const QStringList &argomenti, int *uscita = nullptr)
{
    QProcess processo;
    processo.start(programma, argomenti);
    // The wait allows up to two minutes; its result is not checked, and callers judge by the exit
    // code and output.
    processo.waitForFinished(120000);
    if (uscita)
        *uscita = processo.exitCode();
    return QString::fromUtf8(processo.readAllStandardOutput());
}

// Words only: line breaks, ligatures and the page numbers that a page break drops into a
// paragraph are the layout's, not the guide's text (whose paragraphs hold no numbers).
QString Parole(QString testo)
{
    // Ligature glyphs in the extracted text are spelled back as letters, so they compare with the
    // paragraphs' plain text.
    testo.replace(QChar(0xFB03), "ffi").replace(QChar(0xFB04), "ffl");
    testo.replace(QChar(0xFB01), "fi").replace(QChar(0xFB02), "fl").replace(QChar(0xFB00), "ff");
    // For example, "del 12 software" becomes "del software".
    testo.replace(QRegularExpression(QStringLiteral("\\s\\d+\\s")), QStringLiteral(" "));
    return testo.simplified();
}

} // namespace

class TestGuidaPdf : public QObject
{
    Q_OBJECT

private slots:
    void guidaCompleta();
};

void TestGuidaPdf::guidaCompleta()
{
    QTemporaryDir cartella;
    QDir(cartella.path()).mkdir("schermate");
    QImage schermata(400, 300, QImage::Format_RGB32);
    schermata.fill(Qt::blue);
    QVERIFY(schermata.save(cartella.filePath("schermate/avvio.png")));
    const QString pdf = cartella.filePath("Guida.pdf");
    int uscita = -1;
    QImage figura(64, 64, QImage::Format_ARGB32);
    figura.fill(Qt::darkBlue);
    QVERIFY(figura.save(cartella.filePath("figura.png")));
    Esegui(GUIDA_EXE, {pdf, cartella.filePath("schermate"), cartella.filePath("figura.png")},
           &uscita);
    QCOMPARE(uscita, 0);
    QVERIFY(Esegui("pdfinfo", {pdf}).contains("Pages:"));

    const QString testo = Parole(Esegui("pdftotext", {pdf, "-"}));
    QVERIFY(testo.contains("Guida all'utilizzo del software"));
    QVERIFY(testo.contains("La schermata iniziale."));
    for (const ArgomentoGuida argomento :
         {ArgomentoGuida::Panoramica, ArgomentoGuida::Dizionari, ArgomentoGuida::Esportazione,
          ArgomentoGuida::Pubblicazione, ArgomentoGuida::Scambio, ArgomentoGuida::Equivalenti,
          ArgomentoGuida::Server}) {
        QVERIFY(testo.contains(Aiuto::Titolo(argomento)));
        // Every paragraph, and each once, though the topics share some.
        for (const QString &paragrafo : Aiuto::Paragrafi(argomento))
            QVERIFY2(testo.count(Parole(paragrafo)) == 1, qPrintable(paragrafo.left(60)));
    }
    // The title page shows the program's picture.
    const QString immagini = Esegui("pdfimages", {"-list", "-f", "1", "-l", "1", pdf});
    QVERIFY2(immagini.count(QStringLiteral("image")) >= 1, qPrintable(immagini));
}

QTEST_GUILESS_MAIN(TestGuidaPdf)
#include "tst_guidapdf.moc"
