#include "Schede.h"
#include "core/editor/CampiMancanti.h"

#include <QTest>

namespace {

// The texts in the card's order: word, sector, creator, year, explanation, definition, notes.
using TTesti = QStringList;

TCarta CartaDi(const TTesti &t)
{
    TCarta c;
    c.Parola = t[0];
    c.Settore = t[1];
    c.Creatore = t[2];
    c.Anno = t[3];
    c.Spiegazione = t[4];
    c.Definizione = t[5];
    c.Note = t[6];
    return c;
}

} // namespace

class TestCampiMancanti : public QObject
{
    Q_OBJECT

private slots:
    void mancanti_data();
    void mancanti();
    void bitOltreICampi();
};

void TestCampiMancanti::mancanti_data()
{
    QTest::addColumn<QStringList>("testi");
    QTest::addColumn<QString>("atteso");
    const QString s = QStringLiteral("x");
    QTest::newRow("all filled") << TTesti{s, s, s, s, s, s, s} << QString();
    QTest::newRow("all empty") << TTesti{"", "", "", "", "", "", ""}
                               << QStringLiteral("Mancano tutti i campi");
    QTest::newRow("sector, year, notes")
        << TTesti{s, "", s, "", s, s, ""} << QStringLiteral("Mancano: settore, anno, note");
    QTest::newRow("one") << TTesti{s, s, s, s, s, "", s} << QStringLiteral("Manca: definizione");
    QTest::newRow("first and last")
        << TTesti{"", s, s, s, s, s, ""} << QStringLiteral("Mancano: parola, note");
    // Blanks, tabs and line breaks are nothing written, as Save trims them.
    QTest::newRow("blanks only") << TTesti{"  ", s, "\t", s, "\r\n \r\n", s, s}
                                 << QStringLiteral("Mancano: parola, creatore, spiegazione");
    // A no-break space is text, as the trimming of the whole program has it.
    QTest::newRow("no-break space")
        << TTesti{s, s, s, s, s, s, QStringLiteral("\u00A0")} << QString();
    QTest::newRow("creator, explanation")
        << TTesti{s, s, "", s, "", s, s} << QStringLiteral("Mancano: creatore, spiegazione");
}

void TestCampiMancanti::mancanti()
{
    QFETCH(QStringList, testi);
    QFETCH(QString, atteso);
    // The record's bytes and the card on screen must agree: the list and the editor say
    // the same of one entry.
    const quint8 dallaScheda = Mancanti::DellaScheda(SchedaDiTesti(testi));
    QCOMPARE(Mancanti::DellaCarta(CartaDi(testi)), dallaScheda);
    QCOMPARE(Mancanti::Testo(dallaScheda), atteso);
}

void TestCampiMancanti::bitOltreICampi()
{
    QCOMPARE(Mancanti::Testo(0x80), QString());
    QCOMPARE(Mancanti::Testo(0x80 | Mancanti::Bit(CampoScheda::Anno)),
             QStringLiteral("Manca: anno"));
}

QTEST_APPLESS_MAIN(TestCampiMancanti)
#include "tst_campimancanti.moc"
