/*
 * Exercises the search layer over small dictionaries written with the fixture. It covers the
 * layout of a result line, how filters score an entry and set a threshold, and searches in a local
 * file and in its server copy. It also covers entries left to complete, lookups by equivalent and
 * by missing equivalent, list order, refilling an emptied list, finding text in a list and reading
 * a record by position. Most cases write a file in a temporary folder, make one Ricerca call and
 * compare the positions listed. Positions count records from 1.
 */
#include "Server.h"

#include "core/common/Programma.h"
#include "core/common/Testo.h"
#include "core/data/Archivio.h"
#include "core/data/Connessioni.h"
#include "core/data/Dizionario.h"
#include "core/data/Trasferimento.h"
#include "core/search/Fixture.h"
#include "core/search/Ricerca.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <cstring>

using Ricerca::TFiltri;

namespace {
// A list of entries that hold only a headword.
TElencoVoci Elenco(std::initializer_list<std::pair<const char16_t *, qint64>> parole)
{
    TElencoVoci voci;
    for (const auto &[parola, posizione] : parole) {
        TScheda scheda = SchedaVuota();
        ScriviCampo(scheda.Parola, QString::fromUtf16(parola));
        // Positions are taken as given rather than counted, so a test can choose how ties are
        // ordered.
        voci.Aggiungi(scheda, posizione);
    }
    return voci;
}
// Four entries with equivalents: the fourth's were saved with another headword ("Perone"),
// before the dictionary was replaced by a copy where that entry is "Tibia".
void DizionarioConEquivalenti(const QString &percorso)
{
    QList<TVoceDiProva> voci = {{"Febbre", "Medicina", "", "", "Temperatura alta", ""},
                                {"Rotula", "Anatomia", "", "", "Osso del ginocchio", ""},
                                {"Femore", "Anatomia", "", "", "Osso della coscia", ""},
                                {"Perone", "Anatomia", "", "", "Osso della gamba", ""}};
    QVERIFY(ScriviDizionario(percorso, voci));
    const auto e = [](const char *lingua, const QString &termine) {
        TEquivalente equivalente;
        equivalente.lingua = QString::fromLatin1(lingua);
        equivalente.termine = termine;
        return equivalente;
    };
    const QList<QList<TEquivalente>> equivalenti = {
        {e("en", "Fever"), e("fr", QStringLiteral("Fi\u00E8vre"))},
        {e("en-GB", "Kneecap"), e("de", "Kniescheibe")},
        {e("en", "Femur"), e("fr", QStringLiteral("F\u00E9mur"))},
        {e("en", "Fibula")}};
    {
        // Opened for change, the archive's extras are staged entry by entry and kept only when the
        // change is confirmed. The block closes the archive before the records are rewritten
        // below.
        const auto archivio = TDizionario(percorso).Apri(TDeposito::Uso::Modifica);
        const auto modifica = archivio->Modifica();
        for (int i = 0; i < voci.size(); ++i)
            archivio->Corredi().Prepara(i, SchedaDi(voci[i]), {QString(), equivalenti[i]});
        modifica->Conferma();
        archivio->Chiudi();
    }
    // Rewriting the file leaves the saved extras as they are. The "fibula" row of cercaEquivalente
    // and position 4 in senzaEquivalenti depend on this mismatch.
    voci[3].parola = QStringLiteral("Tibia");
    QVERIFY(ScriviDizionario(percorso, voci));
}

// Sorting lets tests compare the set of positions found, whatever order the search lists them in.
QList<qint64> Posizioni(const TElencoVoci &voci)
{
    QList<qint64> posizioni;
    for (qsizetype i = 0; i < voci.Quante(); ++i)
        posizioni << voci.Posizione(i);
    std::sort(posizioni.begin(), posizioni.end());
    return posizioni;
}

} // namespace

class TestRicerca : public QObject
{
    Q_OBJECT

private slots:
    void rigaRisultato_data();
    void rigaRisultato();
    void corrispondenze_data();
    void corrispondenze();
    void cercaInArchivio();
    void cercaSulServer_data();
    void cercaSulServer();
    void daCompletare();
    void cercaEquivalente_data();
    void cercaEquivalente();
    void senzaEquivalenti_data();
    void senzaEquivalenti();
    void ordine();
    void ordineDiOgniByte();
    void elencoRiempitoDiNuovo_data();
    void elencoRiempitoDiNuovo();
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
    // A line is the headword padded to 30, then "  Settore: ", the sector padded to 30, "  -  "
    // and the definition. For example, "Bisturi" (7 characters) gets 23 blanks and "Chirurgia" (9)
    // gets 21.
    QTest::newRow("padded") << "Bisturi"
                            << "Chirurgia"
                            << "Lama sottile"
                            << "Bisturi" + QString(23, u' ') + "  Settore: Chirurgia" +
                                   QString(21, u' ') + "  -  Lama sottile";
    // The 45-character headword keeps its first 30. The sector and definition lose their outer
    // blanks first, so "  Medicina " becomes 8 characters plus 22 blanks.
    QTest::newRow("45 characters cut to 30")
        << QString(30, u'x') + QString(15, u'y') << "  Medicina "
        << " breve "
        << QString(30, u'x') + "  Settore: Medicina" + QString(22, u' ') + "  -  breve";
    // Empty fields still pad to their full width and keep the final separator.
    QTest::newRow("empty definition keeps the blanks")
        << "a"
        << ""
        << ""
        << "a" + QString(29, u' ') + "  Settore: " + QString(30, u' ') + "  -  ";
    // The euro sign and curly quotes must come back unchanged from the record's one-byte fields,
    // which Latin-1 alone could not hold.
    QTest::newRow("Windows-1252 beyond Latin-1")
        << QStringLiteral("\u20AC uro") << QStringLiteral("\u00C8tica")
        << QStringLiteral("\u201Cvirgolette\u201D")
        << QStringLiteral("\u20AC uro") + QString(25, u' ') +
               QStringLiteral("  Settore: \u00C8tica") + QString(25, u' ') +
               QStringLiteral("  -  \u201Cvirgolette\u201D");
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
    TElencoVoci voci;
    // Position 7 is arbitrary; the check is only that the line keeps the position it was added
    // with.
    voci.Aggiungi(s, 7);
    QCOMPARE(voci.Riga(0), riga);
    // Every line is at least 76 characters long: two 30-wide columns, the 11 characters of "
    // Settore: " and the 5 of "  -  ".
    QCOMPARE(voci.Riga(0).left(76).size(), 76);
    QCOMPARE(voci.Posizione(0), 7);
}

void TestRicerca::corrispondenze_data()
{
    QTest::addColumn<QStringList>("filtri"); // Parola, Settore, Creatore, Anno, Definizione, Note
    QTest::addColumn<int>("soglia");
    QTest::addColumn<int>("punti");
    // The entry: "Àncora di salvezza" / "Nautica" / "Anonimo" / "1850" / "Ferro che trattiene" /
    // "vedi anche cima"
    QTest::newRow("all empty") << QStringList{"", "", "", "", "", ""} << 0 << 0;
    // Only ASCII case folds, so "NAUT" scores on "Nautica". Each non-blank filter adds one to the
    // threshold.
    QTest::newRow("ASCII capitals fold") << QStringList{"", "NAUT", "", "", "", ""} << 1 << 1;
    // Lower-case "à" does not meet the stored capital "À".
    QTest::newRow("capital accented does not fold")
        << QStringList{"\u00E0ncora", "", "", "", "", ""} << 1 << 0;
    QTest::newRow("same accented capital")
        << QStringList{"\u00C0NCORA", "", "", "", "", ""} << 1 << 1;
    // A filter of blanks raises no threshold, yet it scores where the field holds a blank, as
    // "vedi anche cima" does.
    QTest::newRow("blank filter scores without raising the threshold")
        << QStringList{"", "", "", "", "", " "} << 0 << 1;
    // Filters are not trimmed. "ferro " matches because a blank follows "Ferro" in the definition.
    QTest::newRow("trailing blank is part of the filter")
        << QStringList{"", "", "", "", "ferro ", ""} << 1 << 1;
    // The sector ends at "Nautica", so nothing follows the word for the blank to match.
    QTest::newRow("trailing blank not matched")
        << QStringList{"", "nautica ", "", "", "", ""} << 1 << 0;
    // Three filters give a threshold of 3. "salvezza" and "18" score but "ignoto" does not, so the
    // entry gets two points.
    QTest::newRow("two of three") << QStringList{"salvezza", "", "ignoto", "18", "", ""} << 3 << 2;
    // A character the one-byte code page cannot hold never matches, though it still raises the
    // threshold.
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
    // TFiltri takes the row's six strings in field order.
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
    // The blank filter adds nothing, so the threshold is 1 and one point lists an entry. "Rotula"
    // and "Femore" score on "o", and "Bisturi" scores on the blank in "note varie".
    QCOMPARE(Ricerca::Cerca(percorso, filtri).Quante(), 3);
    filtri = {"", "anat", "", "", "", ""};
    const TElencoVoci anatomia = Ricerca::Cerca(percorso, filtri);
    QCOMPARE(anatomia.Quante(), 2);
    // Results follow file order, and the first and third records are positions 1 and 3.
    QCOMPARE(anatomia.Posizione(0), 1);
    QCOMPARE(anatomia.Posizione(1), 3);
    QVERIFY(anatomia.Riga(1).startsWith(u"Femore"));
    // Empty filters give a threshold of 0, so every record is listed.
    filtri = {};
    QCOMPARE(Ricerca::Cerca(percorso, filtri).Quante(), 3);

    // Reading never makes a missing file.
    QVERIFY_THROWS_EXCEPTION(ErroreArchivio,
                             Ricerca::Cerca(cartella.filePath("nuovo.diz"), filtri));
    QVERIFY(!QFile::exists(cartella.filePath("nuovo.diz")));
    // A folder carrying the dictionary's extension must fail just as a missing file does.
    QVERIFY(QDir(cartella.path()).mkdir("cartella.diz"));
    QVERIFY_THROWS_EXCEPTION(ErroreArchivio,
                             Ricerca::Cerca(cartella.filePath("cartella.diz"), filtri));
}

void TestRicerca::cercaSulServer_data()
{
    QTest::addColumn<QStringList>("filtri"); // none: the entries to complete
    QTest::addColumn<QList<qint64>>("posizioni");

    // Positions 1, 3 and 4 are "Rotula", "Femore" and "Àncora"; "Bisturi" holds no "o".
    QTest::newRow("a word in the headword")
        << QStringList{"o", "", "", "", "", ""} << QList<qint64>{1, 3, 4};
    QTest::newRow("capitals fold")
        << QStringList{"", "ANAT", "", "", "", ""} << QList<qint64>{1, 3};
    QTest::newRow("two filters, both needed")
        << QStringList{"o", "anat", "", "", "", ""} << QList<qint64>{1, 3};
    // The blank in Note scores for the entry whose note holds one: it need not hold the word.
    QTest::newRow("a filter of blanks scores")
        << QStringList{"ginocchio", "", "", "", "", " "} << QList<qint64>{2};
    // With a threshold of 1, "Bisturi" is listed for its note's blank and "Femore" for "coscia" in
    // its definition.
    QTest::newRow("a blank filter and a word in one field")
        << QStringList{"", "", "", "", "coscia", " "} << QList<qint64>{2, 3};
    // Only "Osso del ginocchio" and "Osso della coscia" have a blank right after "osso".
    QTest::newRow("a trailing blank is part of the filter")
        << QStringList{"", "", "", "", "osso ", ""} << QList<qint64>{1, 3};
    QTest::newRow("an accented capital does not fold")
        << QStringList{"\u00E0ncora", "", "", "", "", ""} << QList<qint64>{};
    QTest::newRow("an accented capital as typed")
        << QStringList{"\u00C0NCORA", "", "", "", "", ""} << QList<qint64>{4};
    // Flags "No" and " No" count as to complete. An empty flag and "Sì" do not.
    QTest::newRow("entries to complete") << QStringList() << QList<qint64>{1, 4};
}

// A server dictionary narrows the pass with its indexes and lists what the file lists.
void TestRicerca::cercaSulServer()
{
    RICHIEDI_SERVER();
    QFETCH(QStringList, filtri);
    QFETCH(QList<qint64>, posizioni);
    QTemporaryDir programma;
    ImpostaCartellaProgramma(programma.path());
    // The upload below goes through the "AUTORE" connection, and the server search reads through
    // the "LETTORE" one.
    QVERIFY(Connessioni::Salva(ServerProva::Connessione("prova", "LETTORE")));
    QVERIFY(Connessioni::Salva(ServerProva::Connessione("autore", "AUTORE")));
    const QString percorso = programma.filePath("d.diz");
    QVERIFY(ScriviDizionario(
        percorso,
        {{"Rotula", "Anatomia", "", "", "Osso del ginocchio", "", QByteArray("No", 2)},
         {"Bisturi", "Chirurgia", "", "", "Lama", "ginocchio e coscia", QByteArray("S\xEC", 2)},
         {"Femore", "Anatomia", "", "", "Osso della coscia", "", QByteArray()},
         {"\u00C0ncora", "Nautica", "", "", "Ferro", "", QByteArray(" No", 3)}}));
    // Process id, time and data tag together give each row and each run its own dictionary on the
    // server.
    const QString nome = QStringLiteral("Ricerca %1-%2-%3")
                             .arg(QCoreApplication::applicationPid())
                             .arg(QDateTime::currentMSecsSinceEpoch())
                             .arg(QTest::currentDataTag());
    Trasferimento::TRapporto rapporto;
    QCOMPARE(Trasferimento::Carica(percorso, "autore", nome, rapporto).codice,
             Trasferimento::Esito::Fatto);

    // The same query runs on the local file and then on the server copy. Positions are not sorted
    // here, so both must list the same entries in the same order.
    for (const QString &dizionario : {percorso, TDizionario::DelServer("prova", nome).Nome()}) {
        TElencoVoci voci;
        if (filtri.isEmpty()) {
            Ricerca::DaCompletare(dizionario, voci);
        } else {
            TFiltri f;
            std::copy(filtri.cbegin(), filtri.cend(), f.begin());
            Ricerca::Cerca(dizionario, f, voci);
        }
        QList<qint64> trovate;
        for (qsizetype i = 0; i < voci.Quante(); ++i)
            trovate << voci.Posizione(i);
        QCOMPARE(trovate, posizioni);
    }
}

void TestRicerca::daCompletare()
{
    QTemporaryDir cartella;
    const QString percorso = cartella.filePath("d.diz");
    QVERIFY(ScriviDizionario(percorso, {{"a", "", "", "", "", "", QByteArray("No", 2)},
                                        {"b", "", "", "", "", "", QByteArray("No ", 3)},
                                        {"c", "", "", "", "", "", QByteArray("no", 2)},
                                        {"d", "", "", "", "", "", QByteArray()},
                                        {"e", "", "", "", "", "", QByteArray("S\xEC", 2)}}));
    TElencoVoci voci;
    Ricerca::DaCompletare(percorso, voci);
    // "No" and "No " are listed, while lower-case "no", an empty flag and "Sì" are left out.
    QCOMPARE(voci.Quante(), 2);
    QCOMPARE(voci.Posizione(0), 1);
    QCOMPARE(voci.Posizione(1), 2);
}

void TestRicerca::cercaEquivalente_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("lingua");
    QTest::addColumn<QString>("settore");
    QTest::addColumn<QList<qint64>>("attese");
    using L = QList<qint64>;
    // "FEMU" finds "Femur" of entry 3, and an empty language means any language.
    QTest::newRow("case aside") << "FEMU"
                                << ""
                                << "" << L{3};
    // Typed plain, "femur" still finds the accented French "Fémur".
    QTest::newRow("accents aside, typed plain") << "femur"
                                                << "fr"
                                                << "" << L{3};
    // Typed "fiè" finds "Fièvre" of entry 1, so accents are set aside in the typed text as well.
    QTest::newRow("accents aside, typed with them") << QStringLiteral("fi\u00E8") << ""
                                                    << "" << L{1};
    // In English, "fe" begins both "Fever" and "Femur". In French only "Fémur" matches, since
    // "Fièvre" begins "fi".
    QTest::newRow("a prefix in one language") << "fe"
                                              << "en"
                                              << "" << L{1, 3};
    QTest::newRow("the same prefix in another") << "fe"
                                                << "fr"
                                                << "" << L{3};
    // "Kneecap" is saved under "en-GB" yet is found under "en".
    QTest::newRow("a regional form is its language's") << "kn"
                                                       << "en"
                                                       << "" << L{2};
    // "Kneecap" and "Kniescheibe" both begin "kn", but entry 2 is listed once.
    QTest::newRow("two equivalents, one entry") << "kn"
                                                << ""
                                                << "" << L{2};
    // The sector filter "anatomia" drops "Fever" of the Medicina entry and leaves entry 3.
    QTest::newRow("the filters narrow it") << "fe"
                                           << ""
                                           << "anatomia" << L{3};
    // "Fibula" was saved for "Perone". The record at that position now reads "Tibia", so nothing
    // is found.
    QTest::newRow("another headword's extras") << "fibula"
                                               << ""
                                               << "" << L{};
    QTest::newRow("in no entry") << "xyz"
                                 << ""
                                 << "" << L{};
}

// Found through the extras' index: the term's beginning, accents and case aside, in one
// language or any, with the six filters still applying.
void TestRicerca::cercaEquivalente()
{
    QFETCH(QString, testo);
    QFETCH(QString, lingua);
    QFETCH(QString, settore);
    QFETCH(QList<qint64>, attese);
    QTemporaryDir cartella;
    const QString percorso = cartella.filePath("d.diz");
    DizionarioConEquivalenti(percorso);
    TElencoVoci voci;
    // Only the sector filter is set. The empty ones add nothing to the threshold.
    Ricerca::CercaEquivalente(percorso, TFiltri{"", settore, "", "", "", ""}, testo, lingua, voci);
    QCOMPARE(Posizioni(voci), attese);
}

void TestRicerca::senzaEquivalenti_data()
{
    QTest::addColumn<QString>("lingua");
    QTest::addColumn<QList<qint64>>("attese");
    using L = QList<qint64>;
    // The fourth entry's extras are another headword's: it has none of its own.
    QTest::newRow("en, with en-GB as English") << "en" << L{4};
    // Entries 1 and 3 have French, so 2 and 4 lack it.
    QTest::newRow("fr") << "fr" << L{2, 4};
    // Only entry 2 has a German equivalent.
    QTest::newRow("de") << "de" << L{1, 3, 4};
    // No entry has Spanish, so all four are listed.
    QTest::newRow("a language none has") << "es" << L{1, 2, 3, 4};
}

void TestRicerca::senzaEquivalenti()
{
    QFETCH(QString, lingua);
    QFETCH(QList<qint64>, attese);
    QTemporaryDir cartella;
    const QString percorso = cartella.filePath("d.diz");
    DizionarioConEquivalenti(percorso);
    TElencoVoci voci;
    Ricerca::SenzaEquivalenti(percorso, lingua, voci);
    QCOMPARE(Posizioni(voci), attese);
    // Each line still tells what its entry lacks: no creator, year or notes here.
    QVERIFY(voci.Mancanti(0) != 0);
}

void TestRicerca::ordine()
{
    // Lines that differ only after their sixteenth character are ordered by the whole line;
    // "\u00C8" comes after "Z", and U+0178 (byte 9F) after U+00FF: a to z fold, nothing else.
    TElencoVoci voci = Elenco({{u"beta", 1},
                               {u"\u00C8tica", 2},
                               {u"Alfa", 3},
                               {u"alfa", 4},
                               {u"Alf", 5},
                               {u"zeta", 6},
                               {u"abcdefghijklmnopqrs", 7},
                               {u"ABCDEFGHIJKLMNOPQrr", 8},
                               {u"Abcdefghijklmnop", 9},
                               {u"abcdefghijklmn\u0178", 10},
                               {u"abcdefghijklmn\u00FF", 11}});
    voci.Ordina();
    QList<qint64> posizioni;
    for (qsizetype i = 0; i < voci.Quante(); ++i)
        posizioni << voci.Posizione(i);
    // Equal lines keep their file order.
    QCOMPARE(posizioni, (QList<qint64>{9, 8, 7, 11, 10, 5, 3, 4, 1, 6, 2}));
}

void TestRicerca::ordineDiOgniByte()
{
    // Headwords drawn from every byte a field can hold, many of them sharing long beginnings:
    // the sorted list must agree with the list order's own comparison, line by line.
    QRandomGenerator casuale(7);
    TElencoVoci voci;
    for (qint64 posizione = 1; posizione <= 2000; ++posizione) {
        // Lengths run from 0 to 23. About one byte in four is any non-zero byte; the rest come
        // from "aAbB", so many words share beginnings or differ only in case.
        QByteArray parola(int(casuale.bounded(0, 24)), 'a');
        for (char &c : parola)
            c = casuale.bounded(4) == 0 ? char(casuale.bounded(1, 256))
                                        : "aAbB"[casuale.bounded(4)];
        TScheda scheda = SchedaVuota();
        // The bytes are copied straight into the field, bypassing ScriviCampo, so each value lands
        // unconverted.
        std::memcpy(scheda.Parola, parola.constData(), std::size_t(parola.size()));
        voci.Aggiungi(scheda, posizione);
    }
    voci.Ordina();
    for (qsizetype i = 1; i < voci.Quante(); ++i) {
        const int confronto = Testo::ConfrontaElenco(voci.Riga(i - 1), voci.Riga(i));
        // A tie must keep ascending position, the order the lines were added in.
        QVERIFY2(confronto < 0 || (confronto == 0 && voci.Posizione(i - 1) < voci.Posizione(i)),
                 qPrintable(QString::number(i)));
    }
}

void TestRicerca::elencoRiempitoDiNuovo_data()
{
    QTest::addColumn<int>("prima"); // lines of the first search
    QTest::addColumn<int>("dopo");  // lines of the next one, in the same list
    // Lines of up to 326 bytes: a few hundred fill more than one of the list's blocks.
    QTest::newRow("many, then a few") << 700 << 3;
    QTest::newRow("a few, then many") << 3 << 700;
    // A second long fill with different lines must show no trace of the first one.
    QTest::newRow("many, then as many others") << 700 << 680;
    // Emptying the list and adding nothing must leave it with zero lines.
    QTest::newRow("many, then none") << 700 << 0;
}

void TestRicerca::elencoRiempitoDiNuovo()
{
    QFETCH(int, prima);
    QFETCH(int, dopo);
    // Definitions of many lengths, so lines end at every place in a block.
    const auto campi = [](int i, QChar lettera) {
        // The headword is the letter and i mod 97, the sector has i mod 7 letters and the
        // definition i·37 mod 251 letters. For i = 10 that gives "d 10", 3 letters and 119
        // letters. The longest line is 76 + 250 = 326.
        return std::array<QString, 3>{QStringLiteral("%1 %2").arg(lettera).arg(i % 97),
                                      QString(i % 7, lettera), QString(i * 37 % 251, lettera)};
    };
    const auto aggiungi = [&](TElencoVoci &voci, int quante, QChar lettera) {
        for (int i = 0; i < quante; ++i) {
            const auto [parola, settore, definizione] = campi(i, lettera);
            TScheda scheda = SchedaVuota();
            ScriviCampo(scheda.Parola, parola);
            ScriviCampo(scheda.Settore, settore);
            ScriviCampo(scheda.Definizione, definizione);
            voci.Aggiungi(scheda, 1000 + i);
        }
    };
    // Rebuilds the expected line from the position with the padding shown in rigaRisultato. No
    // field here reaches 30 characters, so leftJustified never has to cut one.
    const auto attesa = [&](qint64 posizione) {
        const auto [parola, settore, definizione] = campi(int(posizione - 1000), u'd');
        return parola.leftJustified(30) + "  Settore: " + settore.leftJustified(30) + "  -  " +
               definizione;
    };
    TElencoVoci voci;
    aggiungi(voci, prima, u'p');
    // Sorting before Svuota means the emptied list was reordered, not just filled, before it is
    // refilled.
    voci.Ordina();
    voci.Svuota();
    aggiungi(voci, dopo, u'd');
    QCOMPARE(voci.Quante(), dopo);
    for (qsizetype i = 0; i < voci.Quante(); ++i) {
        // Before sorting, lines keep the order they were added in.
        QCOMPARE(voci.Posizione(i), 1000 + i);
        QCOMPARE(voci.Riga(i), attesa(voci.Posizione(i)));
    }
    // Sorting the refilled list must move whole lines intact, in list order, with ties by
    // position.
    voci.Ordina();
    for (qsizetype i = 0; i < voci.Quante(); ++i) {
        QCOMPARE(voci.Riga(i), attesa(voci.Posizione(i)));
        if (i > 0) {
            const int confronto = Testo::ConfrontaElenco(voci.Riga(i - 1), voci.Riga(i));
            QVERIFY(confronto < 0 || (confronto == 0 && voci.Posizione(i - 1) < voci.Posizione(i)));
        }
    }
}

void TestRicerca::trovaNellElenco_data()
{
    QTest::addColumn<int>("selezionata");
    QTest::addColumn<QString>("ricordato");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<int>("attesa");
    // Headwords: 0 "Ago", 1 "Bisturi", 2 "Garza", 3 "Pinza", 4 "\u00C8tere"; every line also
    // holds "  Settore: ".
    QTest::newRow("new find starts at line 0") << 3 << ""
                                               << "a" << 0;
    QTest::newRow("find next") << 0 << "a"
                               << "A" << 2;
    QTest::newRow("find next again") << 2 << "a"
                                     << "a" << 3;
    // From the last line the search wraps round to the first.
    QTest::newRow("wraps round") << 4 << "a"
                                 << "a" << 0;
    // With a single match, the search comes back round to the selected line itself.
    QTest::newRow("only match stays") << 1 << "bist"
                                      << "bist" << 1;
    QTest::newRow("changed text restarts") << 3 << "a"
                                           << "za" << 2;
    // When nothing is found, the current selection is returned.
    QTest::newRow("no match keeps the selection") << 3 << ""
                                                  << "xyz" << 3;
    // An empty text returns 0 when no line is selected, and the selected line otherwise.
    QTest::newRow("empty text, nothing selected") << -1 << "a"
                                                  << "" << 0;
    QTest::newRow("empty text keeps the selection") << 2 << ""
                                                    << "" << 2;
    // "ètere" misses "Ètere" because only a to z fold, so the selection stays at 0.
    QTest::newRow("accented letters keep their case") << 0 << ""
                                                      << "\u00E8tere" << 0;
    QTest::newRow("an accented letter as it stands") << 0 << ""
                                                     << "\u00C8tere" << 4;
}

void TestRicerca::trovaNellElenco()
{
    QFETCH(int, selezionata);
    QFETCH(QString, ricordato);
    QFETCH(QString, testo);
    QFETCH(int, attesa);
    const TElencoVoci voci =
        Elenco({{u"Ago", 1}, {u"Bisturi", 2}, {u"Garza", 3}, {u"Pinza", 4}, {u"\u00C8tere", 5}});
    QString memoria = ricordato;
    QCOMPARE(Ricerca::TrovaNellElenco(voci, selezionata, testo, memoria), attesa);
    // The memory ends up holding the text as Testo::Minuscole gives it. The next call compares
    // against it to tell a repeat from a new search.
    QCOMPARE(memoria, Testo::Minuscole(testo));
    // An empty list gives -1 for every row's text, the empty one included.
    QCOMPARE(Ricerca::TrovaNellElenco(TElencoVoci(), 0, testo, memoria), -1);
}

void TestRicerca::leggiSchedaPerPosizione()
{
    QTemporaryDir cartella;
    const QString percorso = cartella.filePath("d.diz");
    QVERIFY(ScriviDizionario(percorso, {{"uno", "", "", "", "", ""}, {"due", "", "", "", "", ""}}));
    // Position 2 is the second record, counting from 1. Position 3 lies past the end of this
    // two-record file and throws.
    QCOMPARE(LeggiCampo(Ricerca::LeggiScheda(percorso, 2).Parola), QStringLiteral("due"));
    QVERIFY_THROWS_EXCEPTION(ErroreArchivio, Ricerca::LeggiScheda(percorso, 3));
}

QTEST_APPLESS_MAIN(TestRicerca)
#include "tst_ricerca.moc"
