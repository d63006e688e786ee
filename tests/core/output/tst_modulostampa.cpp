/*
 * Tests that TModuloScheda lays a card out on one A4 page. Stampa fills the form from a TCarta
 * with Compila, prints it into a 600-dpi QPdfWriter under a new file name, and Parole reads the
 * words back through pdftotext -bbox as boxes in millimetres. The tests compare those boxes with
 * the form's layout. They check the page count and size, the captions of an empty card, each text
 * inside its frame, the reading order, the right-aligned page number, the cutting of an overlong
 * headword, and blank lines trimmed from the explanation. testiNeiLoroRiquadri prints one card and
 * reuses its words for every data row.
 */
#include "core/editor/SchedaCorrente.h"
#include "core/output/ModuloScheda.h"

#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>

namespace {

// A word of the printed page, with its box in millimetres from the sheet's corner.
struct TParola
{
    QString testo;
    // The word's box in millimetres, from the top-left corner of the sheet.
    QRectF area;
};

// About 0.3528 mm per point: 72 pt make 25.4 mm.
constexpr qreal mmPerPunto = 25.4 / 72;
// pdftotext reports the font's box, a little taller than the ink.
constexpr qreal tolleranza = 0.6;

// Waits up to 30 s; a timeout, a crash or a nonzero exit code gives an empty string.
QString Esegui(const QString &programma, const QStringList &argomenti)
{
    QProcess processo;
    processo.start(programma, argomenti);
    if (!processo.waitForFinished(30000) || processo.exitStatus() != QProcess::NormalExit ||
        processo.exitCode() != 0)
        return QString();
    return QString::fromUtf8(processo.readAllStandardOutput());
}

// Every field is filled, and the notes carry bracketed words that must be printed literally.
TCarta CartaDiProva()
{
    TCarta carta;
    carta.Posizione = QStringLiteral("12");
    carta.Parola = QStringLiteral("Anamnesi");
    carta.Settore = QStringLiteral("Clinica");
    carta.Creatore = QStringLiteral("Ippocrate");
    carta.Anno = QStringLiteral("1850");
    carta.Spiegazione = QStringLiteral("Raccolta ordinata");
    carta.Definizione = QStringLiteral("Storia clinica");
    carta.Note = QStringLiteral("Vedi [Page#] e [Date]");
    return carta;
}

} // namespace

class TestModuloStampa : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void unaPaginaAnchePerUnaSpiegazioneLunga();
    void soloDidascalieSeLaSchedaEVuota();
    void testiNeiLoroRiquadri_data();
    void testiNeiLoroRiquadri();
    void testiNellOrdineDelModulo();
    void posizione_data();
    void posizione();
    void parolaTroppoLungaTagliata();
    void spiegazioneRifilataConRigheVuoteInterne();

private:
    QString Stampa(const QString &nome, const TCarta &carta);
    QList<TParola> Parole(const QString &pdf);
    // Lives for the whole run. stampe numbers the files, and paroleDiProva holds the words of one
    // card for all rows of testiNeiLoroRiquadri.
    QTemporaryDir cartella;
    int stampe = 0;
    QList<TParola> paroleDiProva;
};

void TestModuloStampa::initTestCase()
{
    QVERIFY(cartella.isValid());
    for (const char *programma : {"pdftotext", "pdfinfo"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(programma)).isEmpty())
            QSKIP("poppler-utils is needed to read the card back");
    }
}

QString TestModuloStampa::Stampa(const QString &nome, const TCarta &carta)
{
    TModuloScheda modulo;
    modulo.Compila(nome, carta);
    // The pre-increment names the files scheda1.pdf, scheda2.pdf and so on, so no print overwrites
    // an earlier one.
    const QString percorso = cartella.filePath(QStringLiteral("scheda%1.pdf").arg(++stampe));
    QPdfWriter pdf(percorso);
    pdf.setResolution(600);
    // An empty path makes Parole find no words, so the caller's checks fail.
    if (!modulo.Stampa(pdf))
        return QString();
    return percorso;
}

QList<TParola> TestModuloStampa::Parole(const QString &pdf)
{
    // A regular expression reads the word elements; the captured text is HTML-escaped, so fromHtml
    // decodes entities such as &amp;.
    const QString html = Esegui(QStringLiteral("pdftotext"), {"-bbox", pdf, "-"});
    static const QRegularExpression parola(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<TParola> parole;
    for (const auto &trovata : parola.globalMatch(html)) {
        const QPointF alto(trovata.captured(1).toDouble(), trovata.captured(2).toDouble());
        const QPointF basso(trovata.captured(3).toDouble(), trovata.captured(4).toDouble());
        // Both corners are scaled into millimetres; for example, an xMin of 28.35 pt becomes 10.0
        // mm.
        parole.append({QTextDocumentFragment::fromHtml(trovata.captured(5)).toPlainText(),
                       QRectF(alto * mmPerPunto, basso * mmPerPunto)});
    }
    return parole;
}

void TestModuloStampa::unaPaginaAnchePerUnaSpiegazioneLunga()
{
    TCarta carta = CartaDiProva();
    QStringList righe;
    for (int i = 1; i <= 120; ++i)
        righe << QStringLiteral("riga%1").arg(i, 3, 10, QLatin1Char('0'));
    carta.Spiegazione = righe.join(u'\n');
    const QString pdf = Stampa(QStringLiteral("Medicina"), carta);
    QVERIFY(!pdf.isEmpty());

    const QString informazioni = Esegui(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(informazioni.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))),
             qPrintable(informazioni));
    // A4 is 841.89 pt tall, so pdfinfo may print 841 or 842.
    QVERIFY2(informazioni.contains(QRegularExpression(
                 QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)"))),
             qPrintable(informazioni));

    // The explanation runs to the bottom of its area and no further.
    int ultima = 0;
    for (const TParola &p : Parole(pdf)) {
        if (!p.testo.startsWith(QStringLiteral("riga")))
            continue;
        // The explanation's box starts at 42 mm and is 213.8 mm tall, so no line may end below
        // 255.8 mm plus the tolerance.
        QVERIFY2(p.area.bottom() <= 42.0 + 213.8 + tolleranza, qPrintable(p.testo));
        ultima = qMax(ultima, p.testo.mid(4).toInt());
    }
    // More than 50 of the 120 lines, but not all of them, reach the page.
    QVERIFY2(ultima > 50 && ultima < 120, qPrintable(QString::number(ultima)));
}

void TestModuloStampa::soloDidascalieSeLaSchedaEVuota()
{
    const QString pdf = Stampa(QString(), TCarta());
    QStringList parole;
    for (const TParola &p : Parole(pdf))
        parole << p.testo;
    parole.sort();
    // pdftotext splits "DEFINIZIONE CONCISA:" into two words; both lists are sorted, so their
    // order doesn't matter.
    QStringList attese = {"LEMMA:",      "SETTORE:", "CREATORE:", "ANNO:", "SPIEGAZIONE:",
                          "DEFINIZIONE", "CONCISA:", "NOTE:",     "p."};
    attese.sort();
    QCOMPARE(parole, attese);
}

void TestModuloStampa::testiNeiLoroRiquadri_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QRectF>("riquadro");
    // Boxes from the card's layout, in millimetres.
    QTest::newRow("lblNome") << "Medicina" << QRectF(10.0, 10.4, 169.0, 3.4);
    QTest::newRow("txtPagina") << "p. 12" << QRectF(180.0, 10.4, 20.0, 3.4);
    QTest::newRow("titCommittente") << "LEMMA:" << QRectF(12.0, 17.2, 15.4, 4.0);
    QTest::newRow("txtParola") << "Anamnesi" << QRectF(28.0, 17.2, 170.0, 4.0);
    QTest::newRow("titImpresa") << "SETTORE:" << QRectF(12.0, 24.8, 17.0, 4.0);
    QTest::newRow("txtSettore") << "Clinica" << QRectF(30.0, 24.8, 54.0, 4.0);
    QTest::newRow("Memo6") << "CREATORE:" << QRectF(88.2, 24.8, 19.4, 4.0);
    QTest::newRow("txtCreatore") << "Ippocrate" << QRectF(109.0, 24.8, 61.0, 4.0);
    QTest::newRow("Memo1") << "ANNO:" << QRectF(174.2, 24.8, 11.4, 4.0);
    QTest::newRow("txtAnno") << "1850" << QRectF(187.0, 24.8, 11.0, 3.8);
    QTest::newRow("Memo2") << "SPIEGAZIONE:" << QRectF(12.0, 33.0, 63.0, 4.0);
    QTest::newRow("txtSpiegazione") << "Raccolta ordinata" << QRectF(13.0, 42.0, 184.0, 213.8);
    QTest::newRow("Memo7") << "DEFINIZIONE CONCISA:" << QRectF(12.0, 261.2, 186.4, 3.8);
    QTest::newRow("txtDefinizione") << "Storia clinica" << QRectF(12.0, 268.2, 186.0, 3.8);
    QTest::newRow("Memo5") << "NOTE:" << QRectF(12.0, 276.0, 186.0, 4.0);
    QTest::newRow("txtNote (brackets printed as they are)")
        << "Vedi [Page#] e [Date]" << QRectF(12.0, 283.0, 186.0, 3.8);
}

void TestModuloStampa::testiNeiLoroRiquadri()
{
    QFETCH(QString, testo);
    QFETCH(QRectF, riquadro);
    // One card for every row.
    if (paroleDiProva.isEmpty())
        paroleDiProva = Parole(Stampa(QStringLiteral("  Medicina \t"), CartaDiProva()));
    // The box is widened by the tolerance on every side; a word counts only if it lies wholly
    // inside, and the found words are joined in pdftotext's order.
    const QRectF largo = riquadro.adjusted(-tolleranza, -tolleranza, tolleranza, tolleranza);
    QStringList trovate;
    for (const TParola &p : std::as_const(paroleDiProva)) {
        if (largo.contains(p.area))
            trovate << p.testo;
    }
    QCOMPARE(trovate.join(u' '), testo);
}

void TestModuloStampa::testiNellOrdineDelModulo()
{
    const QString pdf = Stampa(QStringLiteral("Medicina"), CartaDiProva());
    const QString testo = Esegui(QStringLiteral("pdftotext"), {"-layout", pdf, "-"});
    const QStringList ordine = {"Medicina",
                                "p. 12",
                                "LEMMA:",
                                "Anamnesi",
                                "SETTORE:",
                                "Clinica",
                                "CREATORE:",
                                "Ippocrate",
                                "ANNO:",
                                "1850",
                                "SPIEGAZIONE:",
                                "Raccolta ordinata",
                                "DEFINIZIONE CONCISA:",
                                "Storia clinica",
                                "NOTE:",
                                "Vedi [Page#] e [Date]"};
    // The search resumes after each match, so every item must come later in the -layout text than
    // the one before it.
    qsizetype da = 0;
    for (const QString &voce : ordine) {
        const qsizetype dove = testo.indexOf(voce, da);
        QVERIFY2(dove >= 0,
                 qPrintable(voce + QStringLiteral(" missing or out of order in\n") + testo));
        da = dove + voce.size();
    }
}

void TestModuloStampa::posizione_data()
{
    QTest::addColumn<QString>("posizione");
    QTest::addColumn<QString>("stampata");
    QTest::newRow("saved entry") << "7"
                                 << "p. 7";
    QTest::newRow("new entry") << ""
                               << "p.";
    QTest::newRow("blanks around") << " 4321\t"
                                   << "p. 4321";
}

void TestModuloStampa::posizione()
{
    QFETCH(QString, posizione);
    QFETCH(QString, stampata);
    TCarta carta = CartaDiProva();
    carta.Posizione = posizione;
    QStringList parole;
    qreal destra = 0;
    for (const TParola &p : Parole(Stampa(QStringLiteral("Medicina"), carta))) {
        // The page-number box starts at x 180 mm and ends at y 13.8 mm; these bounds pick out its
        // words with some slack.
        if (p.area.left() >= 179.0 && p.area.bottom() <= 14.5) {
            parole << p.testo;
            destra = qMax(destra, p.area.right());
        }
    }
    QCOMPARE(parole.join(u' '), stampata);
    // Right-aligned against the frame's right edge.
    QVERIFY2(qAbs(destra - 200.0) < tolleranza, qPrintable(QString::number(destra)));
}

void TestModuloStampa::parolaTroppoLungaTagliata()
{
    TCarta carta = CartaDiProva();
    // 130 characters with no space can't be wrapped, so the text must be cut to the box.
    carta.Parola = QStringLiteral("abcdefghij").repeated(13);
    QCOMPARE(carta.Parola.size(), 130);
    QList<TParola> riga;
    for (const TParola &p : Parole(Stampa(QStringLiteral("Medicina"), carta))) {
        if (p.testo.startsWith(QStringLiteral("abc")))
            riga << p;
    }
    QCOMPARE(riga.size(), 1);
    const TParola &parola = riga.first();
    QVERIFY(carta.Parola.startsWith(parola.testo));
    // More than 80 but fewer than all 130 characters are printed.
    QVERIFY2(parola.testo.size() > 80 && parola.testo.size() < 130,
             qPrintable(QString::number(parola.testo.size())));
    // The txtParola box spans 28 to 198 mm.
    QVERIFY2(parola.area.left() >= 28.0 - tolleranza && parola.area.right() <= 28.0 + 170.0,
             qPrintable(QString::number(parola.area.right())));
    // One line: still in the bar.
    QVERIFY(parola.area.bottom() <= 17.2 + 4.0 + tolleranza);
}

void TestModuloStampa::spiegazioneRifilataConRigheVuoteInterne()
{
    // Maps each word inside the explanation area (tops below 40 mm, bottoms above 258 mm) to its
    // top; a repeated word keeps only its last position.
    auto Cime = [this](const QString &spiegazione) {
        TCarta carta = CartaDiProva();
        carta.Spiegazione = spiegazione;
        QMap<QString, qreal> cime;
        for (const TParola &p : Parole(Stampa(QStringLiteral("Medicina"), carta))) {
            if (p.area.top() > 40.0 && p.area.bottom() < 258.0)
                cime.insert(p.testo, p.area.top());
        }
        return cime;
    };
    const auto vicine = Cime(QStringLiteral("prima\nseconda"));
    // The line pitch, measured from two adjacent lines.
    const qreal interlinea = vicine.value(QStringLiteral("seconda")) - vicine.value("prima");
    QVERIFY(interlinea > 2.0);

    // The leading and trailing lines, which are empty or whitespace only, must be dropped, while
    // the empty line between prima and terza stays.
    const auto cime = Cime(QStringLiteral("\r\n\n \t\nprima\n\nterza\n \n\n"));
    QCOMPARE(cime.keys(), (QStringList{"prima", "terza"}));
    // The first line at the top of the area, the inner blank line kept.
    QVERIFY2(qAbs(cime.value("prima") - vicine.value("prima")) < 0.05,
             qPrintable(QString::number(cime.value("prima"))));
    QVERIFY2(cime.value("prima") < 42.0 + 1.0, qPrintable(QString::number(cime.value("prima"))));
    // A kept blank line puts terza two pitches below prima.
    QVERIFY2(qAbs(cime.value("terza") - cime.value("prima") - 2 * interlinea) < 0.05,
             qPrintable(QString::number(cime.value("terza"))));
}

QTEST_MAIN(TestModuloStampa)
#include "tst_modulostampa.moc"
