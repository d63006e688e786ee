/*
 * Exercises the search functions on their own: the fixed-width result line, how a card scores
 * against six filters and the threshold those filters set, searching and listing cards of a
 * dictionary file written into a temporary folder, the order of results, and find-next in a list.
 * Each data-driven check pairs a _data slot, which adds named columns and rows, with the slot that
 * fetches them. Positions count cards from 1 in file order: the second card written is read back
 * at position 2, and a position past the last card throws ErroreArchivio.
 */
#include "Fixture.h"
#include "data/Archivio.h"
#include "search/Ricerca.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

using Ricerca::TFiltri;

// QTest runs the slots in declaration order, and each slot ending in _data supplies the rows for
// the slot of the same name.
class TestRicerca : public QObject
{
    Q_OBJECT

private slots:
    void rigaRisultato_data();
    void rigaRisultato();
    void corrispondenze_data();
    void corrispondenze();
    void cercaInArchivio();
    void daCompletare();
    void ordine();
    void trovaNellElenco_data();
    void trovaNellElenco();
    void leggiSchedaPerPosizione();
};

void TestRicerca::rigaRisultato_data()
{
    QTest::addColumn<QString>("parola");
    QTest::addColumn<QString>("settore");
    QTest::addColumn<QString>("definizione");
    QTest::addColumn<QString>("riga");
    // Word and sector each fill 30 columns: "Bisturi" has 7 characters, so 23 blanks follow;
    // "Chirurgia" has 9, so 21 blanks follow.
    QTest::newRow("padded") << "Bisturi"
                            << "Chirurgia"
                            << "Lama sottile"
                            << "Bisturi" + QString(23, u' ') + "  Settore: Chirurgia" +
                                   QString(21, u' ') + "  -  Lama sottile";
    // A 45-character word keeps its first 30. Sector and definition lose their outer blanks:
    // "Medicina" has 8 characters and is padded with 22.
    QTest::newRow("45 characters cut to 30")
        << QString(30, u'x') + QString(15, u'y') << "  Medicina "
        << " breve "
        << QString(30, u'x') + "  Settore: Medicina" + QString(22, u' ') + "  -  breve";
    // An empty sector still fills 30 blanks, and the separator "  -  " stays even with nothing
    // after it.
    QTest::newRow("empty definition keeps the blanks")
        << "a"
        << ""
        << ""
        << "a" + QString(29, u' ') + "  Settore: " + QString(30, u' ') + "  -  ";
}

void TestRicerca::rigaRisultato()
{
    QFETCH(QString, parola);
    QFETCH(QString, settore);
    QFETCH(QString, definizione);
    QFETCH(QString, riga);
    TScheda s = SchedaVuota();
    ScriviCampo(s.Parola, parola);
    ScriviCampo(s.Settore, settore);
    ScriviCampo(s.Definizione, definizione);
    QCOMPARE(Ricerca::RigaRisultato(s), riga);
    // 30 for the word, 11 for "  Settore: ", 30 for the sector and 5 for "  -  " make 76, so every
    // line is at least that long whatever the definition.
    QCOMPARE(Ricerca::RigaRisultato(s).left(76).size(), 76);
}

void TestRicerca::corrispondenze_data()
{
    QTest::addColumn<QStringList>("filtri"); // Parola, Settore, Creatore, Anno, Definizione, Note
    // soglia is what Soglia gives for the filters; punti is what Corrispondenze gives for the
    // entry.
    QTest::addColumn<int>("soglia");
    QTest::addColumn<int>("punti");
    // The entry: "Àncora di salvezza" / "Nautica" / "Anonimo" / "1850" / "Ferro che trattiene" /
    // "vedi anche cima"
    QTest::newRow("all empty") << QStringList{"", "", "", "", "", ""} << 0 << 0;
    // Only ASCII letters fold to lower case, so "NAUT" finds "Nautica".
    QTest::newRow("ASCII capitals fold") << QStringList{"", "NAUT", "", "", "", ""} << 1 << 1;
    QTest::newRow("capital accented does not fold")
        << QStringList{"\u00E0ncora", "", "", "", "", ""} << 1 << 0;
    QTest::newRow("same accented capital")
        << QStringList{"\u00C0NCORA", "", "", "", "", ""} << 1 << 1;
    // A blank-only filter adds nothing to the threshold but still scores, because the note
    // contains a blank.
    QTest::newRow("blank filter scores without raising the threshold")
        << QStringList{"", "", "", "", "", " "} << 0 << 1;
    QTest::newRow("trailing blank is part of the filter")
        << QStringList{"", "", "", "", "ferro ", ""} << 1 << 1;
    // The entry's sector ends right after "Nautica", so the filter's trailing blank has nothing to
    // match.
    QTest::newRow("trailing blank not matched")
        << QStringList{"", "nautica ", "", "", "", ""} << 1 << 0;
    // Three non-empty filters set the threshold to 3: "salvezza" matches the word and "18" matches
    // "1850", but "ignoto" is not in "Anonimo", so the score is 2.
    QTest::newRow("two of three") << QStringList{"salvezza", "", "ignoto", "18", "", ""} << 3 << 2;
    QTest::newRow("outside the code page never scores")
        << QStringList{"\u4E2D", "", "", "", "", ""} << 1 << 0;
}

void TestRicerca::corrispondenze()
{
    QFETCH(QStringList, filtri);
    QFETCH(int, soglia);
    QFETCH(int, punti);
    const TScheda s = SchedaDi({QStringLiteral("\u00C0ncora di salvezza"), "Nautica", "Anonimo",
                                "1850", "Ferro che trattiene", "vedi anche cima"});
    TFiltri f;
    // The six strings fill the filter array in field order.
    std::copy(filtri.cbegin(), filtri.cend(), f.begin());
    QCOMPARE(Ricerca::Soglia(f), soglia);
    QCOMPARE(Ricerca::TConfronto(f).Corrispondenze(s), punti);
}

void TestRicerca::cercaInArchivio()
{
    QTemporaryDir cartella;
    const QString percorso = cartella.filePath("d.diz");
    QVERIFY(ScriviDizionario(percorso, {{"Rotula", "Anatomia", "", "", "Osso del ginocchio", ""},
                                        {"Bisturi", "Chirurgia", "", "", "Lama", "note varie"},
                                        {"Femore", "Anatomia", "", "", "Osso della coscia", ""}}));
    // A word in Parola and a blank in Note: an entry whose note holds a blank is listed even
    // without the word.
    TFiltri filtri{"o", "", "", "", "", " "};
    const QList<TVoce> voci = Ricerca::Cerca(percorso, filtri);
    // Rotula and Femore contain the "o"; Bisturi has none, but its note "note varie" contains a
    // blank.
    QCOMPARE(voci.size(), 3);
    filtri = {"", "anat", "", "", "", ""};
    // "anat" finds "Anatomia" by ASCII folding; cards 1 and 3 come back in file order.
    const QList<TVoce> anatomia = Ricerca::Cerca(percorso, filtri);
    QCOMPARE(anatomia.size(), 2);
    QCOMPARE(anatomia[0].Posizione, 1);
    QCOMPARE(anatomia[1].Posizione, 3);
    QVERIFY(anatomia[1].Riga.startsWith("Femore"));
    // With every filter empty, every card is listed.
    filtri = {};
    QCOMPARE(Ricerca::Cerca(percorso, filtri).size(), 3);

    // A missing file is created empty and gives nothing.
    QVERIFY(Ricerca::Cerca(cartella.filePath("nuovo.diz"), filtri).isEmpty());
    QVERIFY(QFile::exists(cartella.filePath("nuovo.diz")));
    // A directory that carries a dictionary's name cannot be opened as a file, and Cerca throws
    // ErroreArchivio.
    QVERIFY(QDir(cartella.path()).mkdir("cartella.diz"));
    QVERIFY_THROWS_EXCEPTION(ErroreArchivio,
                             Ricerca::Cerca(cartella.filePath("cartella.diz"), filtri));
}

void TestRicerca::daCompletare()
{
    QTemporaryDir cartella;
    const QString percorso = cartella.filePath("d.diz");
    // The seventh value is written as raw bytes. Only "No", with or without a trailing blank,
    // lists a card, so cards 1 and 2 come back; lower-case "no", an empty field and the last value
    // do not.
    QVERIFY(ScriviDizionario(percorso, {{"a", "", "", "", "", "", QByteArray("No", 2)},
                                        {"b", "", "", "", "", "", QByteArray("No ", 3)},
                                        {"c", "", "", "", "", "", QByteArray("no", 2)},
                                        {"d", "", "", "", "", "", QByteArray()},
                                        {"e", "", "", "", "", "", QByteArray("S\xEC", 2)}}));
    const QList<TVoce> voci = Ricerca::DaCompletare(percorso);
    QCOMPARE(voci.size(), 2);
    QCOMPARE(voci[0].Posizione, 1);
    QCOMPARE(voci[1].Posizione, 2);
}

void TestRicerca::ordine()
{
    QList<TVoce> voci = {{"beta", 1}, {"\u00C8tica", 2}, {"Alfa", 3},
                         {"alfa", 4}, {"Alf", 5},        {"zeta", 6}};
    // ASCII case is ignored, so "Alfa" and "alfa" tie. A prefix comes first ("Alf" before "Alfa"),
    // and the accented "Ètica" comes after "zeta".
    Ricerca::Ordina(voci);
    QList<qint64> posizioni;
    for (const TVoce &v : voci)
        posizioni << v.Posizione;
    // Equal lines keep their file order.
    QCOMPARE(posizioni, (QList<qint64>{5, 3, 4, 1, 6, 2}));
}

void TestRicerca::trovaNellElenco_data()
{
    QTest::addColumn<int>("selezionata");
    QTest::addColumn<QString>("ricordato");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<int>("attesa");
    // Lines: 0 "Ago", 1 "Bisturi", 2 "Garza", 3 "Pinza", 4 "Sonda"
    QTest::newRow("new find starts at line 0") << 3 << ""
                                               << "a" << 0;
    QTest::newRow("find next") << 0 << "a"
                               << "A" << 2;
    QTest::newRow("find next again") << 2 << "a"
                                     << "a" << 3;
    QTest::newRow("wraps round") << 4 << "a"
                                 << "a" << 0;
    // The only match wraps all the way back to the line already selected.
    QTest::newRow("only match stays") << 1 << "bist"
                                      << "bist" << 1;
    QTest::newRow("changed text restarts") << 3 << "a"
                                           << "za" << 2;
    QTest::newRow("no match keeps the selection") << 3 << ""
                                                  << "xyz" << 3;
    QTest::newRow("empty text, nothing selected") << -1 << "a"
                                                  << "" << 0;
    QTest::newRow("empty text keeps the selection") << 2 << ""
                                                    << "" << 2;
}

void TestRicerca::trovaNellElenco()
{
    QFETCH(int, selezionata);
    QFETCH(QString, ricordato);
    QFETCH(QString, testo);
    QFETCH(int, attesa);
    const QList<TVoce> voci = {
        {"Ago", 1}, {"Bisturi", 2}, {"Garza", 3}, {"Pinza", 4}, {"Sonda", 5}};
    QString memoria = ricordato;
    QCOMPARE(Ricerca::TrovaNellElenco(voci, selezionata, testo, memoria), attesa);
    // Whatever the outcome, the memory ends up holding the typed text in lower case.
    QCOMPARE(memoria, testo.toLower());
    // An empty list gives -1 for any text.
    QCOMPARE(Ricerca::TrovaNellElenco({}, 0, testo, memoria), -1);
}

void TestRicerca::leggiSchedaPerPosizione()
{
    QTemporaryDir cartella;
    const QString percorso = cartella.filePath("d.diz");
    QVERIFY(ScriviDizionario(percorso, {{"uno", "", "", "", "", ""}, {"due", "", "", "", "", ""}}));
    QCOMPARE(LeggiCampo(Ricerca::LeggiScheda(percorso, 2).Parola), QStringLiteral("due"));
    // There are only two cards, so position 3 throws.
    QVERIFY_THROWS_EXCEPTION(ErroreArchivio, Ricerca::LeggiScheda(percorso, 3));
}

// The tests create no QApplication.
QTEST_APPLESS_MAIN(TestRicerca)
#include "tst_ricerca.moc"
