/*
 * Tests three parts of Doppioni: how Piega folds single Windows-1252 bytes, how a key made with
 * Chiave compares with a stored headword through Uguale, and how Cerca finds a typed word in a
 * dictionary. piegaComeLaCollazione checks every pair of code-page letters and digits against an
 * Italian collation that ignores case, applied after SenzaSegni strips the accents. uguale sends
 * each table row through the Uguali helper. cerca builds the same four entries either as a raw
 * file or as a test-server dictionary, then expects the 1-based position of the first match, or 0
 * when nothing matches. A server row needs the "prova" connection that initTestCase saves, and
 * initTestCase saves it only when ServerProva reports a server.
 */
#include "DizionariProva.h"
#include "Server.h"
#include "core/common/Cp1252.h"
#include "core/common/Programma.h"
#include "core/data/Archivio.h"
#include "core/data/Deposito.h"
#include "core/data/Dizionario.h"
#include "core/data/Doppioni.h"

#include <QCollator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Decomposes the text to NFD, so an accented letter becomes its base letter followed by combining
// marks, then keeps only the characters that are not marks. For example "à" becomes "a" plus
// U+0300, and only "a" is kept. A letter with no decomposition, such as "ø" or "œ", passes through
// whole.
QString SenzaSegni(const QString &testo)
{
    QString base;
    for (const QChar c : testo.normalized(QString::NormalizationForm_D)) {
        if (!c.isMark())
            base += c;
    }
    return base;
}

// Builds the key from the typed word as it lands in a record field, so it gets the same encoding
// and truncation as the editor's. It then compares that key with the stored headword's bytes as
// ByteRifilati returns them. The key always comes from digitata and the stored side from
// archiviata.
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
    void initTestCase();
    void cleanupTestCase();
    void piegaComeLaCollazione();
    void uguale_data();
    void uguale();
    void cerca_data();
    void cerca();

private:
    // Lives for the whole test case, so the folder handed to ImpostaCartellaProgramma stays valid
    // until the last test and the saved connection is written there.
    QTemporaryDir programma;
};

// Every pair of letters and digits of the code page: the fold makes two equal exactly when
// the Italian collation, blind to case, finds them equal once their accents are gone.
void TestDoppioni::initTestCase()
{
    QVERIFY(programma.isValid());
    ImpostaCartellaProgramma(programma.path());
    // The file rows of cerca need no server, so without one the test case still runs and only the
    // server rows depend on RICHIEDI_SERVER.
    if (ServerProva::Presente())
        QVERIFY(Connessioni::Salva(ServerProva::Connessione("prova", "AUTORE")));
}

void TestDoppioni::cleanupTestCase()
{
    Connessioni::ChiudiTutte();
}

void TestDoppioni::piegaComeLaCollazione()
{
    QCollator collazione{QLocale(QLocale::Italian, QLocale::Italy)};
    collazione.setCaseSensitivity(Qt::CaseInsensitive);
    // The collation itself: blind to case, not to accents.
    QCOMPARE(collazione.compare(u"a"_qs, u"A"_qs), 0);
    // The collation alone still tells "a" from "à". That is why each base goes through SenzaSegni
    // before the comparison.
    QVERIFY(collazione.compare(u"a"_qs, u"\u00E0"_qs) != 0);
    QList<int> lettere;
    QStringList basi;
    // Starts at 33 to skip the control bytes and the space. Each byte is decoded on its own, and
    // only letters and digits are kept, paired with their stripped base at the same index.
    for (int b = 33; b < 256; ++b) {
        const char c = char(b);
        const QString testo = Cp1252::Decodifica(&c, 1);
        if (testo.at(0).isLetterOrNumber()) {
            lettere << b;
            basi << SenzaSegni(testo);
        }
    }
    // Guards against a decoding that yields too few letters, which would make the pair check pass
    // on almost nothing.
    QVERIFY(lettere.size() > 100);
    // Every ordered pair is checked, so Piega must give two bytes the same value exactly when the
    // collation finds their bases equal. For example, bytes 0x41 ("A") and 0xE0 ("à") strip to "A"
    // and "a", which the collation finds equal, so their folds must match.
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

// The true rows show that folding ignores accents, case, blanks around either word and the soft
// hyphen. The false rows show that an inner blank, an apostrophe, a shorter word and a longer word
// all still count.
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
    // The apostrophe is a character of its own and not a folded accent, so "perche'" is one byte
    // longer than the fold of "perché".
    QTest::newRow("apostrophe is no accent") << u"perché"_qs << u"perche'"_qs << false;
    // Ø gives no base letter plus a mark under SenzaSegni either, so this row agrees with
    // piegaComeLaCollazione in keeping it apart from "o".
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
    QTest::addColumn<bool>("server");
    QTest::addColumn<QStringList>("parole");
    QTest::addColumn<QString>("digitata");
    QTest::addColumn<qint64>("posizione");
    // "Àncora" at position 2 and "ancora" at position 3 both fold to the same key as "ANCORA".
    // This is the duplicate case the first row uses.
    const QStringList parole = {u"Porto"_qs, u"Àncora"_qs, u"ancora"_qs, u"Vela"_qs};
    // Each row is added once for a file and once for the server, and the prefix keeps the two row
    // names distinct.
    for (const bool server : {false, true}) {
        const char *dove = server ? "server: " : "file: ";
        // The expected 2 means Cerca returns the first match, counting positions from 1, even
        // though position 3 matches as well.
        QTest::addRow("%sthe first of two", dove) << server << parole << u"ANCORA"_qs << qint64(2);
        // The leading blank is ignored, and the last record can still be found.
        QTest::addRow("%sthe last", dove) << server << parole << u" vela"_qs << qint64(4);
        QTest::addRow("%snone", dove) << server << parole << u"Ancorotto"_qs << qint64(0);
        // An empty dictionary returns 0, the same as no match.
        QTest::addRow("%sempty dictionary", dove)
            << server << QStringList() << u"Porto"_qs << qint64(0);
    }
}

void TestDoppioni::cerca()
{
    QFETCH(bool, server);
    QFETCH(QStringList, parole);
    QFETCH(QString, digitata);
    QFETCH(qint64, posizione);
    if (server)
        RICHIEDI_SERVER();
    std::vector<TScheda> schede;
    for (const QString &parola : parole) {
        TScheda s = SchedaVuota();
        ScriviCampo(s.Parola, parola);
        // Each entry gets its own definition and explanation, so the byte comparison at the end
        // can tell which record came back.
        ScriviCampo(s.Definizione, "def " + parola);
        ScriviCampo(s.Spiegazione, "spiegazione di " + parola);
        schede.push_back(s);
    }
    QTemporaryDir cartella;
    ServerProva::TDizionari dizionari;
    // The file path is the default, and a server row replaces it with the server dictionary's
    // name.
    QString percorso = cartella.filePath("Nautica.diz");
    if (server) {
        percorso =
            TDizionario::DelServer("prova", dizionari.Crea("prova", "doppioni", schede)).Nome();
    } else {
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file is just the records' raw bytes, written one after another with nothing in
        // between.
        for (const TScheda &s : schede)
            f.write(reinterpret_cast<const char *>(&s), sizeof s);
    }
    TScheda cercata = SchedaVuota();
    ScriviCampo(cercata.Parola, digitata);
    TScheda trovata = SchedaVuota();
    // The dictionary is opened for reading through the same name-driven path for both kinds, so
    // Cerca sees only a TDeposito.
    const auto archivio = TDizionario(percorso).Apri(TDeposito::Uso::Lettura);
    // Cerca matches on cercata's Parola field and copies the record it finds into trovata.
    QCOMPARE(Doppioni::Cerca(*archivio, cercata.Parola, trovata), posizione);
    archivio->Chiudi();
    // The entry found comes whole, its explanation with it, as the editor shows it.
    if (posizione > 0)
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(&trovata), sizeof trovata),
                 QByteArray(reinterpret_cast<const char *>(&schede[std::size_t(posizione - 1)]),
                            sizeof trovata));
}

QTEST_GUILESS_MAIN(TestDoppioni)
#include "tst_doppioni.moc"
