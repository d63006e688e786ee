#include "core/common/Cp1252.h"
#include "core/data/Archivio.h"
#include "core/data/Doppioni.h"

#include <QCollator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString SenzaSegni(const QString &testo)
{
    QString base;
    for (const QChar c : testo.normalized(QString::NormalizationForm_D)) {
        if (!c.isMark())
            base += c;
    }
    return base;
}

bool Uguali(const QString &archiviata, const QString &digitata)
{
    TScheda scheda = SchedaVuota();
    ScriviCampo(scheda.Parola, digitata);
    const QByteArray chiave = Doppioni::Chiave(scheda.Parola);
    TScheda salvata = SchedaVuota();
    ScriviCampo(salvata.Parola, archiviata);
    return Doppioni::Uguale(std::string_view(chiave.constData(), std::size_t(chiave.size())),
                            ByteRifilati(salvata.Parola));
}

} // namespace

class TestDoppioni : public QObject
{
    Q_OBJECT

private slots:
    void piegaComeLaCollazione();
    void uguale_data();
    void uguale();
    void cerca_data();
    void cerca();
};

// Every pair of letters and digits of the code page: the fold makes two equal exactly when
// the Italian collation, blind to case, finds them equal once their accents are gone.
void TestDoppioni::piegaComeLaCollazione()
{
    QCollator collazione{QLocale(QLocale::Italian, QLocale::Italy)};
    collazione.setCaseSensitivity(Qt::CaseInsensitive);
    // The collation itself: blind to case, not to accents.
    QCOMPARE(collazione.compare(u"a"_qs, u"A"_qs), 0);
    QVERIFY(collazione.compare(u"a"_qs, u"\u00E0"_qs) != 0);
    QList<int> lettere;
    QStringList basi;
    for (int b = 33; b < 256; ++b) {
        const char c = char(b);
        const QString testo = Cp1252::Decodifica(&c, 1);
        if (testo.at(0).isLetterOrNumber()) {
            lettere << b;
            basi << SenzaSegni(testo);
        }
    }
    QVERIFY(lettere.size() > 100);
    for (qsizetype i = 0; i < lettere.size(); ++i) {
        for (qsizetype j = 0; j < lettere.size(); ++j) {
            const bool attesa = collazione.compare(basi[i], basi[j]) == 0;
            const bool piegate = Doppioni::Piega(static_cast<unsigned char>(lettere[i])) ==
                                 Doppioni::Piega(static_cast<unsigned char>(lettere[j]));
            if (attesa != piegate)
                QFAIL(qPrintable(QStringLiteral("%1 / %2: the collation says %3")
                                     .arg(basi[i], basi[j], attesa ? "equal" : "different")));
        }
    }
}

void TestDoppioni::uguale_data()
{
    QTest::addColumn<QString>("archiviata");
    QTest::addColumn<QString>("digitata");
    QTest::addColumn<bool>("uguali");
    QTest::newRow("accent and case") << u"Àncora"_qs << u"ancora"_qs << true;
    QTest::newRow("blanks around") << u" ancora "_qs << u"ANCORA"_qs << true;
    QTest::newRow("typed with blanks") << u"ancora"_qs << u"  Àncora\t"_qs << true;
    QTest::newRow("cedilla, diaeresis") << u"Façade naïve"_qs << u"FACADE NAIVE"_qs << true;
    QTest::newRow("capital Y diaeresis, S caron") << u"ŸŠ"_qs << u"ys"_qs << true;
    QTest::newRow("ligature keeps its case fold") << u"Œil"_qs << u"œIL"_qs << true;
    QTest::newRow("soft hyphen ignored") << u"an\u00ADcora"_qs << u"ancora"_qs << true;
    QTest::newRow("another letter") << u"ancora"_qs << u"ancore"_qs << false;
    QTest::newRow("a prefix") << u"ancora"_qs << u"ancor"_qs << false;
    QTest::newRow("longer") << u"ancora"_qs << u"ancoraggio"_qs << false;
    QTest::newRow("blank inside counts") << u"an cora"_qs << u"ancora"_qs << false;
    QTest::newRow("apostrophe is no accent") << u"perché"_qs << u"perche'"_qs << false;
    QTest::newRow("o with stroke") << u"Ørsted"_qs << u"orsted"_qs << false;
}

void TestDoppioni::uguale()
{
    QFETCH(QString, archiviata);
    QFETCH(QString, digitata);
    QFETCH(bool, uguali);
    QCOMPARE(Uguali(archiviata, digitata), uguali);
}

void TestDoppioni::cerca_data()
{
    QTest::addColumn<QStringList>("parole");
    QTest::addColumn<QString>("digitata");
    QTest::addColumn<qint64>("posizione");
    const QStringList parole = {u"Porto"_qs, u"Àncora"_qs, u"ancora"_qs, u"Vela"_qs};
    QTest::newRow("the first of two") << parole << u"ANCORA"_qs << qint64(2);
    QTest::newRow("the last") << parole << u" vela"_qs << qint64(4);
    QTest::newRow("none") << parole << u"Ancorotto"_qs << qint64(0);
    QTest::newRow("empty dictionary") << QStringList() << u"Porto"_qs << qint64(0);
}

void TestDoppioni::cerca()
{
    QFETCH(QStringList, parole);
    QFETCH(QString, digitata);
    QFETCH(qint64, posizione);
    QTemporaryDir cartella;
    const QString percorso = cartella.filePath("Nautica.diz");
    {
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (const QString &parola : parole) {
            TScheda s = SchedaVuota();
            ScriviCampo(s.Parola, parola);
            ScriviCampo(s.Definizione, "def " + parola);
            f.write(reinterpret_cast<const char *>(&s), sizeof s);
        }
    }
    TScheda cercata = SchedaVuota();
    ScriviCampo(cercata.Parola, digitata);
    TScheda trovata = SchedaVuota();
    TArchivio archivio;
    archivio.Apri(percorso, TArchivio::Uso::Lettura);
    QCOMPARE(Doppioni::Cerca(archivio, cercata.Parola, trovata), posizione);
    archivio.Chiudi();
    if (posizione > 0)
        QCOMPARE(LeggiCampo(trovata.Definizione), "def " + parole[posizione - 1]);
}

QTEST_GUILESS_MAIN(TestDoppioni)
#include "tst_doppioni.moc"
