#include "common/MemoriaGrande.h"

#include <QTest>

#include <algorithm>
#include <vector>

class TestMemoriaGrande : public QObject
{
    Q_OBJECT

private slots:
    void testiSuPiuBlocchi_data();
    void testiSuPiuBlocchi();
    void vettoreGrande();
};

void TestMemoriaGrande::testiSuPiuBlocchi_data()
{
    QTest::addColumn<bool>("assegnando");
    QTest::newRow("move construction") << false;
    QTest::newRow("move assignment over a store in use") << true;
}

void TestMemoriaGrande::testiSuPiuBlocchi()
{
    // Enough texts to fill several blocks, one longer than a block, each with its own mark:
    // none may overlap another, and a move keeps them where they are.
    QFETCH(bool, assegnando);
    TTestiABlocchi testi;
    std::vector<std::pair<char16_t *, qsizetype>> dati;
    for (int i = 0; i < 5000; ++i) {
        const qsizetype n = i == 2500 ? 3 << 20 : 1000 + i % 7;
        char16_t *t = testi.Spazio(n);
        std::fill_n(t, n, char16_t(i));
        dati.push_back({t, n});
    }
    TTestiABlocchi spostati;
    if (assegnando) {
        std::fill_n(spostati.Spazio(100), 100, u'z');
        spostati = std::move(testi);
    } else {
        spostati = TTestiABlocchi(std::move(testi));
    }
    // The store moved from starts again with blocks of its own.
    std::fill_n(testi.Spazio(3000), 3000, u'x');
    for (int i = 0; i < 5000; ++i) {
        const auto [t, n] = dati[std::size_t(i)];
        QVERIFY2(std::all_of(t, t + n, [i](char16_t c) { return c == char16_t(i); }),
                 qPrintable(QString::number(i)));
    }
}

void TestMemoriaGrande::vettoreGrande()
{
    // Grows from ordinary memory to mapped blocks and back to empty.
    TVettoreGrande<qint64> numeri;
    for (qint64 i = 0; i < 1 << 20; ++i)
        numeri.push_back(i);
    QCOMPARE(numeri[123456], 123456);
    QCOMPARE(numeri.back(), (1 << 20) - 1);
    numeri.clear();
    numeri.shrink_to_fit();
    QVERIFY(numeri.empty());
}

QTEST_GUILESS_MAIN(TestMemoriaGrande)
#include "tst_memoriagrande.moc"
