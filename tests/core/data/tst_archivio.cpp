/*
 * Tests TArchivio, the file of fixed-size records (DimensioneScheda bytes, 5734 in the byte checks
 * below) that holds a dictionary. It covers opening by use, reading and writing by position,
 * appending, the journal that makes a change all-or-nothing, the lock shared between processes,
 * and the refusal to write anything that is not a dictionary. Each test builds a file from raw
 * records made by RecordDi, drives TArchivio, and then compares the bytes on disk. Positions given
 * to Posiziona count from 0, while Posizione after a read or write, and the value Accoda returns,
 * count records from 1.
 */
#include "FileProva.h"
#include "LimiteFile.h"
#include "core/data/Archivio.h"
#include "core/data/Dizionario.h"
#include "core/output/TabellaSchede.h"
#include "core/search/Ricerca.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace {

// The fill byte sets every byte of the record before the headword is written, so a case can make
// the rest of the record nonzero.
QByteArray RecordDi(const QString &parola, char riempimento = '\0')
{
    TScheda s;
    std::memset(&s, riempimento, sizeof s);
    ScriviCampo(s.Parola, parola);
    return QByteArray(reinterpret_cast<const char *>(&s), sizeof s);
}

// The most address space the process has ever held, in KiB: memory claimed up front shows
// here even when it is never touched.
qint64 PiccoMemoria()
{
    QFile stato(QStringLiteral("/proc/self/status"));
    if (!stato.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &riga : stato.readAll().split('\n')) {
        if (riga.startsWith("VmPeak:"))
            return riga.mid(7).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

} // namespace

class TestArchivio : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void fileVuoto();
    void fileMancante_data();
    void fileMancante();
    void modificaTuttoONiente_data();
    void modificaTuttoONiente();
    void ripristinoDopoUnArresto_data();
    void ripristinoDopoUnArresto();
    void diarioDiUnaModificaViva();
    void diarioDiUnAltroFile();
    void soloDizionariPerScrivere_data();
    void soloDizionariPerScrivere();
    void collegamentoMaiScritto();
    void percorsoNonApribile();
    void recordParzialeSovrascritto();
    void letturaPerPosizione();
    void letturaOltreLaFine();
    void sovrascritturaInPosto();
    void letturaInBlocchi();
    void accodaDueProcessi();
    void fileInSolaLettura();
    void accodaSuDiscoPieno();
    void accodaTutteTornaIndietro_data();
    void accodaTutteTornaIndietro();
    void bloccoDiUnAltro_data();
    void bloccoDiUnAltro();
    void passaggiLunghiSiFermano();
    void salvataggioSulDisco_data();
    void salvataggioSulDisco();

private:
    std::unique_ptr<QTemporaryDir> cartella;
    QString Percorso(const QString &nome) const { return cartella->filePath(nome); }
};

void TestArchivio::init()
{
    // A new temporary folder for each test; replacing the old one removes it.
    cartella = std::make_unique<QTemporaryDir>();
    QVERIFY(cartella->isValid());
}

void TestArchivio::fileVuoto()
{
    // An empty file is a dictionary of no records: it is at its end at once, and a read throws.
    Scrivi(Percorso("vuoto.diz"), {});
    TArchivio a;
    a.Apri(Percorso("vuoto.diz"));
    QCOMPARE(a.NumeroSchede(), 0);
    QVERIFY(a.FineArchivio());
    TScheda s;
    QVERIFY_THROWS_EXCEPTION(ErroreArchivio, a.Leggi(s));
    a.Chiudi();
}

void TestArchivio::fileMancante_data()
{
    QTest::addColumn<TDeposito::Uso>("uso");
    QTest::addColumn<bool>("creato");
    // Only a use that writes creates a missing file, and it creates it empty; reading or changing
    // a missing file throws Mancante and leaves nothing behind.
    QTest::newRow("writing makes it empty") << TDeposito::Uso::Scrittura << true;
    QTest::newRow("reading makes nothing") << TDeposito::Uso::Lettura << false;
    QTest::newRow("changing one that is there makes nothing") << TDeposito::Uso::Modifica << false;
}

void TestArchivio::fileMancante()
{
    QFETCH(TDeposito::Uso, uso);
    QFETCH(bool, creato);
    TArchivio a;
    if (creato) {
        a.Apri(Percorso("nuovo.diz"), uso);
        QCOMPARE(a.NumeroSchede(), 0);
        a.Chiudi();
    } else {
        try {
            a.Apri(Percorso("nuovo.diz"), uso);
            QFAIL("a missing file opened");
        } catch (const ErroreArchivio &errore) {
            QCOMPARE(errore.motivo, ErroreArchivio::Motivo::Mancante);
        }
    }
    QCOMPARE(QFile::exists(Percorso("nuovo.diz")), creato);
    if (creato)
        QCOMPARE(QFileInfo(Percorso("nuovo.diz")).size(), 0);
}

void TestArchivio::modificaTuttoONiente_data()
{
    QTest::addColumn<int>("fine"); // 0 Conferma, 1 Annulla, 2 the change's end
    QTest::newRow("kept") << 0;
    QTest::newRow("rolled back") << 1;
    QTest::newRow("ended unconfirmed") << 2;
}

// A change puts back the records it wrote over and cuts what it appended, a torn last record
// included; either way its journal is gone once it ends.
void TestArchivio::modificaTuttoONiente()
{
    QFETCH(int, fine);
    const QString percorso = Percorso("d.diz");
    // Two whole records and three torn bytes; the torn tail must come back byte for byte when the
    // change is undone.
    const QByteArray prima = RecordDi("uno") + RecordDi("due") + QByteArray("Tor", 3);
    Scrivi(percorso, prima);
    {
        TArchivio a;
        a.Apri(percorso, TDeposito::Uso::Modifica);
        auto modifica = a.Modifica({});
        a.Posiziona(1);
        a.Scrivi(*reinterpret_cast<const TScheda *>(RecordDi("cambiata").constData()));
        a.Posiziona(1);
        a.Scrivi(*reinterpret_cast<const TScheda *>(RecordDi("ancora").constData()));
        // A write in place waiting for the journal is what a read then sees.
        a.Posiziona(1);
        TScheda letta;
        a.Leggi(letta);
        QCOMPARE(LeggiCampo(letta.Parola), QStringLiteral("ancora"));
        // Appending three records starts at the torn tail and writes over it; by now the journal
        // file exists.
        a.AccodaTutte(3, [](TScheda &s) { ScriviCampo(s.Parola, "nuova"); });
        QVERIFY(QFile::exists(TArchivio::Diario(percorso)));
        // Others' appends wait for the change.
        QLockFile altro(percorso + ".lock");
        // The lock file at the path plus .lock is held for the whole change, so another holder
        // cannot take it at once.
        QVERIFY(!altro.tryLock(0));
        if (fine == 0)
            modifica->Conferma();
        else if (fine == 1)
            QVERIFY(modifica->Annulla());
        else
            modifica.reset();
        QVERIFY(altro.tryLock(0));
        altro.unlock();
        a.Chiudi();
    }
    const QByteArray dopo = Leggi(percorso);
    if (fine == 0) {
        // Kept: 2 records plus 3 appended make 5 × 5734 bytes, with the three torn bytes written
        // over; record 1 holds the second of its two writes.
        QCOMPARE(dopo.size(), 5 * DimensioneScheda);
        QCOMPARE(dopo.mid(DimensioneScheda, DimensioneScheda), RecordDi("ancora"));
    } else {
        // Undone: the bytes match the original exactly, the torn tail included.
        QCOMPARE(dopo, prima);
    }
    QVERIFY(!QFile::exists(TArchivio::Diario(percorso)));
}

void TestArchivio::ripristinoDopoUnArresto_data()
{
    QTest::addColumn<int>("passo");
    QTest::addColumn<int>("troncato"); // bytes cut from the journal's end, as a crash may
    QTest::newRow("journal begun, nothing written") << 0 << 0;
    QTest::newRow("journal's header torn") << 0 << 9;
    QTest::newRow("records written over") << 1 << 0;
    QTest::newRow("records written over, last entry torn") << 1 << 100;
    QTest::newRow("records appended") << 2 << 0;
    QTest::newRow("all on the disk, the journal not yet removed") << 3 << 0;
}

// A process killed in the middle of a change leaves the file and its journal as they were at
// that moment: the next opening, for reading as for writing, puts the file back and says so.
void TestArchivio::ripristinoDopoUnArresto()
{
    QFETCH(int, passo);
    QFETCH(int, troncato);
    const QString percorso = Percorso("d.diz");
    const QString diario = TArchivio::Diario(percorso);
    const QByteArray prima =
        RecordDi("uno") + RecordDi("due") + RecordDi("tre") + QByteArray("Tor", 3);
    Scrivi(percorso, prima);
    QByteArray fileAllArresto;
    QByteArray diarioAllArresto;
    {
        TArchivio a;
        a.Apri(percorso, TDeposito::Uso::Modifica);
        auto modifica = a.Modifica({});
        if (passo == 0) {
            // Appending zero records still begins the journal, which is the state passo 0 needs: a
            // journal with nothing yet written.
            a.AccodaTutte(0, [](TScheda &) {});
        } else {
            a.Posiziona(2);
            a.Scrivi(*reinterpret_cast<const TScheda *>(RecordDi("cambiata").constData()));
            a.Posiziona(0);
            a.Scrivi(*reinterpret_cast<const TScheda *>(RecordDi("anche").constData()));
            if (passo >= 2)
                a.AccodaTutte(2, [](TScheda &s) { ScriviCampo(s.Parola, "nuova"); });
            a.Sincronizza();
        }
        fileAllArresto = Leggi(percorso);
        diarioAllArresto = Leggi(diario);
        QVERIFY(!diarioAllArresto.isEmpty());
        if (passo >= 1)
            QVERIFY(fileAllArresto != prima);
    }
    // What the disk held when the process died. A torn journal guards writes that never
    // happened: they wait for it to be on the disk.
    Scrivi(percorso, troncato > 0 ? prima : fileAllArresto);
    Scrivi(diario, diarioAllArresto.chopped(troncato));

    // The first opening, for reading, finds and undoes the journal; the second, for changing,
    // finds none, because the first has already removed it.
    for (const auto uso : {TDeposito::Uso::Lettura, TDeposito::Uso::Modifica}) {
        TArchivio a;
        a.Apri(percorso, uso);
        QCOMPARE(a.Ripristino().trovato, uso == TDeposito::Uso::Lettura);
        QVERIFY(a.Ripristino().riuscito);
        if (uso == TDeposito::Uso::Lettura && troncato == 0 && passo >= 1) {
            // The two records written over are put back; the two appended records are cut only
            // when passo reaches 2.
            QCOMPARE(a.Ripristino().rimesse, 2);
            QCOMPARE(a.Ripristino().tolte, passo >= 2 ? 2 : 0);
        }
        // The three torn bytes do not count as a record.
        QCOMPARE(a.NumeroSchede(), 3);
        a.Chiudi();
        QCOMPARE(Leggi(percorso), prima);
        QVERIFY(!QFile::exists(diario));
    }
}

// A change still at work holds the lock: its journal is not another opening's to undo.
void TestArchivio::diarioDiUnaModificaViva()
{
    const QString percorso = Percorso("d.diz");
    const QByteArray prima = RecordDi("uno");
    Scrivi(percorso, prima);
    TArchivio scrive;
    scrive.Apri(percorso, TDeposito::Uso::Modifica);
    auto modifica = scrive.Modifica({});
    scrive.AccodaTutte(1, [](TScheda &s) { ScriviCampo(s.Parola, "due"); });
    TArchivio legge;
    legge.Apri(percorso, TDeposito::Uso::Lettura);
    // The writer still holds the lock, so the reader leaves the journal alone and also sees the
    // appended record, making 2 records.
    QVERIFY(!legge.Ripristino().trovato);
    QCOMPARE(legge.NumeroSchede(), 2);
    modifica->Conferma();
    QCOMPARE(Leggi(percorso).size(), 2 * DimensioneScheda);
    QVERIFY(!QFile::exists(TArchivio::Diario(percorso)));
}

// A dictionary deleted with a journal beside it and made anew under its name: the journal is
// not undone into the new file. Deleting the dictionary takes its journal with it.
void TestArchivio::diarioDiUnAltroFile()
{
    const QString percorso = Percorso("d.diz");
    Scrivi(percorso, RecordDi("uno") + RecordDi("due") + RecordDi("tre"));
    QByteArray diario;
    {
        TArchivio a;
        a.Apri(percorso, TDeposito::Uso::Modifica);
        auto modifica = a.Modifica({});
        // The journal is copied just before the scope ends the change unconfirmed, so that it can
        // then be planted beside a different file.
        a.AccodaTutte(1, [](TScheda &s) { ScriviCampo(s.Parola, "quattro"); });
        diario = Leggi(TArchivio::Diario(percorso));
    }
    const QByteArray nuovo = RecordDi("nuovo");
    Scrivi(percorso, nuovo);
    Scrivi(TArchivio::Diario(percorso), diario);
    {
        TArchivio a;
        a.Apri(percorso, TDeposito::Uso::Modifica);
        // The journal describes a file of three records, not this one-record file, so it is
        // dropped without being applied.
        QCOMPARE(a.NumeroSchede(), 1);
    }
    QCOMPARE(Leggi(percorso), nuovo);
    QVERIFY(!QFile::exists(TArchivio::Diario(percorso)));

    Scrivi(TArchivio::Diario(percorso), diario);
    QVERIFY(TDizionario(percorso).Elimina());
    QVERIFY(!QFile::exists(percorso));
    QVERIFY(!QFile::exists(TArchivio::Diario(percorso)));
}

void TestArchivio::soloDizionariPerScrivere_data()
{
    QTest::addColumn<QByteArray>("contenuto");
    QTest::addColumn<bool>("dizionario");
    const QByteArray testo =
        QByteArray("root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1:daemon:/usr/sbin\n")
            .repeated(200);
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("two entries") << RecordDi("uno") + RecordDi("due") << true;
    QTest::newRow("a torn last record") << RecordDi("uno") + QByteArray("Tor", 3) << true;
    // 3000 bytes, less than one record, still count as a dictionary: a torn record on its own.
    QTest::newRow("a torn record alone") << RecordDi("uno").left(3000) << true;
    QTest::newRow("a text file") << testo << false;
    QTest::newRow("a short text file") << QByteArray("una riga\naltra riga\n") << false;
    QTest::newRow("entries, then text") << RecordDi("uno") + testo.left(400) << false;
    QTest::newRow("text, then entries") << testo.left(DimensioneScheda) + RecordDi("uno") << false;
    QByteArray senzaFine = RecordDi("uno") + RecordDi("due");
    // The second record's headword field is filled with 'x', which leaves it no terminator.
    senzaFine.replace(DimensioneScheda, sizeof(TScheda::Parola),
                      QByteArray(sizeof(TScheda::Parola), 'x'));
    QTest::newRow("a headword with no end") << senzaFine << false;
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16).repeated(500)
                               << false;
}

// A file of another kind is never written as a dictionary, by any use that writes; reading
// it harms nothing.
void TestArchivio::soloDizionariPerScrivere()
{
    QFETCH(QByteArray, contenuto);
    QFETCH(bool, dizionario);
    const QString percorso = Percorso("d.diz");
    Scrivi(percorso, contenuto);
    for (const auto uso : {TDeposito::Uso::Scrittura, TDeposito::Uso::Modifica}) {
        TArchivio a;
        try {
            a.Apri(percorso, uso);
            // A dictionary must open for both Scrittura and Modifica, and anything else must be
            // refused as NonDizionario.
            QVERIFY(dizionario);
        } catch (const ErroreArchivio &errore) {
            QVERIFY(!dizionario);
            QCOMPARE(errore.motivo, ErroreArchivio::Motivo::NonDizionario);
        }
    }
    TArchivio a;
    // Opening for reading succeeds even on text, and no opening attempt here changed a byte.
    a.Apri(percorso, TDeposito::Uso::Lettura);
    QCOMPARE(Leggi(percorso), contenuto);
}

// Whatever a link leads to, a dictionary or not, it is read through but never written.
void TestArchivio::collegamentoMaiScritto()
{
    const QString vero = Percorso("vero.diz");
    const QString collegamento = Percorso("collegamento.diz");
    const QByteArray prima = RecordDi("uno");
    Scrivi(vero, prima);
    QVERIFY(QFile::link(vero, collegamento));
    for (const auto uso : {TDeposito::Uso::Scrittura, TDeposito::Uso::Modifica}) {
        TArchivio a;
        try {
            // Both writing uses are refused with Collegamento, even though the target is a valid
            // dictionary.
            a.Apri(collegamento, uso);
            QFAIL("opened through a link for writing");
        } catch (const ErroreArchivio &errore) {
            QCOMPARE(errore.motivo, ErroreArchivio::Motivo::Collegamento);
        }
    }
    // Nor is a link to a file not yet there made into one.
    QVERIFY(QFile::link(Percorso("mai.diz"), Percorso("penzolante.diz")));
    TArchivio a;
    // The default use writes, as fileInSolaLettura shows, so the dangling link is refused and its
    // target is not created.
    QVERIFY_THROWS_EXCEPTION(ErroreArchivio, a.Apri(Percorso("penzolante.diz")));
    QVERIFY(!QFile::exists(Percorso("mai.diz")));
    // Reading through the link works and leaves the target unchanged.
    a.Apri(collegamento, TDeposito::Uso::Lettura);
    QCOMPARE(a.NumeroSchede(), 1);
    QCOMPARE(Leggi(vero), prima);
}

void TestArchivio::percorsoNonApribile()
{
    // A folder stands where the file should be: it cannot be opened and must not be replaced.
    QVERIFY(QDir(cartella->path()).mkdir("cartella.diz"));
    TArchivio a;
    QVERIFY_THROWS_EXCEPTION(ErroreArchivio, a.Apri(Percorso("cartella.diz")));
    QVERIFY(QFileInfo(Percorso("cartella.diz")).isDir());
    // So does a path in a folder that does not exist.
    QVERIFY_THROWS_EXCEPTION(ErroreArchivio, a.Apri(Percorso("manca/x.diz")));
}

void TestArchivio::recordParzialeSovrascritto()
{
    // Two records and then 100 bytes of a third: that tail counts as no record.
    const QByteArray due = RecordDi("uno") + RecordDi("due") + QByteArray(100, '\x7F');
    Scrivi(Percorso("d.diz"), due);
    TArchivio a;
    a.Apri(Percorso("d.diz"));
    QCOMPARE(a.NumeroSchede(), 2);
    TScheda nuova = SchedaVuota();
    ScriviCampo(nuova.Parola, QStringLiteral("tre"));
    // The append starts at the torn tail, not after it. It writes at 2 × 5734 = 11468, and the
    // file ends at 3 × 5734 = 17202 bytes, with the first two records untouched.
    QCOMPARE(a.Accoda(nuova), 3);
    QCOMPARE(a.Posizione(), 3);
    a.Chiudi();
    const QByteArray dati = Leggi(Percorso("d.diz"));
    QCOMPARE(dati.size(), 3 * 5734);
    QCOMPARE(dati.mid(11468, 4), QByteArray("tre\0", 4));
    QCOMPARE(dati.left(11468), due.left(11468));
}

void TestArchivio::letturaPerPosizione()
{
    QByteArray dati;
    for (int i = 1; i <= 7; ++i)
        dati += RecordDi(QStringLiteral("voce %1").arg(i), '\x01');
    Scrivi(Percorso("sette.diz"), dati);
    TArchivio a;
    a.Apri(Percorso("sette.diz"));
    // Posiziona(6) selects the seventh record; after reading it, Posizione is 7 and the file is at
    // its end.
    a.Posiziona(6);
    TScheda s;
    a.Leggi(s);
    QCOMPARE(a.Posizione(), 7);
    QCOMPARE(LeggiCampo(s.Parola), QStringLiteral("voce 7"));
    QVERIFY(a.FineArchivio());
    a.Posiziona(2);
    a.Leggi(s);
    QCOMPARE(LeggiCampo(s.Parola), QStringLiteral("voce 3"));

    // A full pass in file order.
    QStringList lette;
    a.Posiziona(0);
    while (!a.FineArchivio()) {
        a.Leggi(s);
        lette << LeggiCampo(s.Parola) + u'@' + QString::number(a.Posizione());
    }
    QCOMPARE(lette.size(), 7);
    QCOMPARE(lette.first(), QStringLiteral("voce 1@1"));
    QCOMPARE(lette.last(), QStringLiteral("voce 7@7"));

    TScheda nuova = SchedaVuota();
    // Appending to seven records returns 8, the new record's count from 1.
    QCOMPARE(a.Accoda(nuova), 8);
    a.Chiudi();
}

void TestArchivio::letturaOltreLaFine()
{
    Scrivi(Percorso("uno.diz"), RecordDi("solo"));
    TArchivio a;
    a.Apri(Percorso("uno.diz"));
    TScheda s;
    // Positioning one past the last record is allowed, but reading there, or positioning before
    // the start, throws.
    a.Posiziona(1);
    QVERIFY_THROWS_EXCEPTION(ErroreArchivio, a.Leggi(s));
    QVERIFY_THROWS_EXCEPTION(ErroreArchivio, a.Posiziona(-1));
    a.Chiudi();
}

void TestArchivio::sovrascritturaInPosto()
{
    Scrivi(Percorso("tre.diz"), RecordDi("a") + RecordDi("b") + RecordDi("c"));
    TArchivio a;
    a.Apri(Percorso("tre.diz"));
    a.Posiziona(1);
    TScheda b = SchedaVuota();
    ScriviCampo(b.Parola, QStringLiteral("B"));
    // Writing at position 1 replaces only the second record and advances to 2; the file stays
    // three records long.
    a.Scrivi(b);
    QCOMPARE(a.Posizione(), 2);
    a.Chiudi();
    const QByteArray dati = Leggi(Percorso("tre.diz"));
    QCOMPARE(dati.size(), 3 * 5734);
    QCOMPARE(dati.mid(5734, 2), QByteArray("B\0", 2));
    QCOMPARE(dati.mid(11468, 2), QByteArray("c\0", 2));
}

void TestArchivio::letturaInBlocchi()
{
    // A long pass in file order with a write in the middle of it: the pass sees the new record.
    QByteArray dati;
    for (int i = 1; i <= 150; ++i)
        dati += RecordDi(QStringLiteral("voce %1").arg(i));
    Scrivi(Percorso("lungo.diz"), dati);
    TArchivio a;
    a.Apri(Percorso("lungo.diz"));
    TScheda s;
    for (int i = 1; i <= 10; ++i)
        a.Leggi(s);
    // Record 70 is read in the second pass and must show the write that was made after the first
    // ten reads.
    a.Posiziona(69);
    TScheda nuova = SchedaVuota();
    ScriviCampo(nuova.Parola, QStringLiteral("riscritta"));
    a.Scrivi(nuova);
    a.Posiziona(10);
    for (int i = 11; i <= 150; ++i) {
        a.Leggi(s);
        QCOMPARE(a.Posizione(), i);
        QCOMPARE(LeggiCampo(s.Parola),
                 i == 70 ? QStringLiteral("riscritta") : QStringLiteral("voce %1").arg(i));
    }
    QVERIFY(a.FineArchivio());
    a.Posiziona(3);
    a.Leggi(s);
    QCOMPARE(LeggiCampo(s.Parola), QStringLiteral("voce 4"));
    a.Chiudi();
}

void TestArchivio::accodaDueProcessi()
{
    const QString percorso = Percorso("condiviso.diz");
    const int quante = 300;
    QProcess primo, secondo;
    // Two processes append 300 entries each at the same time, each opening and closing the file
    // for every entry; all 600 distinct headwords must end up in the file, with no lock file left
    // behind.
    primo.start(ACCODA_EXE, {percorso, "A", QString::number(quante)});
    secondo.start(ACCODA_EXE, {percorso, "B", QString::number(quante)});
    QVERIFY(primo.waitForFinished(120000));
    QVERIFY(secondo.waitForFinished(120000));
    QCOMPARE(primo.exitCode(), 0);
    QCOMPARE(secondo.exitCode(), 0);

    TArchivio a;
    a.Apri(percorso);
    QCOMPARE(a.NumeroSchede(), 2 * quante);
    QSet<QString> parole;
    TScheda s;
    while (!a.FineArchivio()) {
        a.Leggi(s);
        parole.insert(LeggiCampo(s.Parola));
    }
    a.Chiudi();
    QCOMPARE(parole.size(), 2 * quante);
    QVERIFY(parole.contains("A0") && parole.contains("B299"));
    QVERIFY(!QFile::exists(percorso + ".lock"));
}

void TestArchivio::fileInSolaLettura()
{
    // A reference glossary on a read-only share: reading works, only writing is refused.
    const QString percorso = Percorso("riferimento.diz");
    const QByteArray dati = RecordDi("prima") + RecordDi("seconda");
    Scrivi(percorso, dati);
    // The file is made read-only, yet opening it for reading and searching it both work.
    QVERIFY(QFile::setPermissions(percorso, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    TArchivio a;
    a.Apri(percorso, TArchivio::Uso::Lettura);
    QCOMPARE(a.NumeroSchede(), 2);
    a.Posiziona(1);
    TScheda s;
    a.Leggi(s);
    QCOMPARE(LeggiCampo(s.Parola), QStringLiteral("seconda"));
    a.Chiudi();
    QCOMPARE(Ricerca::Cerca(percorso, {"prima", "", "", "", "", ""}).Quante(), 1);

    // Opening with the default use writes, so it is refused and the bytes stay the same.
    QVERIFY_THROWS_EXCEPTION(ErroreArchivio, a.Apri(percorso));
    QCOMPARE(Leggi(percorso), dati);
}

void TestArchivio::accodaSuDiscoPieno()
{
    const QString percorso = Percorso("pieno.diz");
    const QByteArray dati = RecordDi("unica");
    Scrivi(percorso, dati);
    TArchivio a;
    a.Apri(percorso);
    {
        // Room for a part of the next record only.
        const TLimiteFile limite(rlim_t(dati.size() + 1000));
        // The limit allows 1000 bytes past the one record, less than the 5734 the new record
        // needs, and the failed append must leave the file at its old bytes.
        QVERIFY_THROWS_EXCEPTION(ErroreArchivio, a.Accoda(SchedaVuota()));
    }
    a.Chiudi();
    QCOMPARE(Leggi(percorso), dati);
}

void TestArchivio::accodaTutteTornaIndietro_data()
{
    QTest::addColumn<bool>("pieno");
    QTest::newRow("disk full in the second write") << true;
    QTest::newRow("stopped after the first write") << false;
}

void TestArchivio::accodaTutteTornaIndietro()
{
    QFETCH(bool, pieno);
    // A partial record at the end is written over by the first new one: it comes back too.
    const QString percorso = Percorso("parziale.diz");
    // One record plus 1000 bytes of a torn one filled with 'z'; the first new record writes over
    // those bytes, and the roll-back must restore them.
    const QByteArray dati = RecordDi("unica") + RecordDi("parziale", 'z').left(1000);
    Scrivi(percorso, dati);
    TArchivio a;
    a.Apri(percorso);
    int scritte = 0;
    {
        // When full, records 1 to 200 fit, since record 200 ends at 5734 × 201 bytes while the
        // limit is 5734 × 201 + 1000, and record 201 crosses it. Otherwise the limit is 1 GiB and
        // is not reached.
        const TLimiteFile limite(rlim_t(pieno ? dati.size() + 200 * DimensioneScheda : 1 << 30));
        QVERIFY_THROWS_EXCEPTION(
            ErroreArchivio,
            a.AccodaTutte(
                300, [&](TScheda &s) { ScriviCampo(s.Parola, QString::number(++scritte)); }, {},
                [&](qint64, qint64) { return pieno; }));
    }
    // All 300 records are filled before the full disk stops the write, while only 183 are filled
    // when the first progress call stops it.
    QCOMPARE(scritte, pieno ? 300 : 183);
    QCOMPARE(a.NumeroSchede(), 1);
    a.Chiudi();
    // Either way the file, torn tail included, is back as before, and the lock has been released.
    QCOMPARE(Leggi(percorso), dati);
    QVERIFY(!QFile::exists(percorso + ".lock"));
}

void TestArchivio::bloccoDiUnAltro_data()
{
    QTest::addColumn<bool>("vivo");
    QTest::newRow("left by a process that ended") << false;
    QTest::newRow("held by a live process") << true;
}

void TestArchivio::bloccoDiUnAltro()
{
    QFETCH(bool, vivo);
    const QString percorso = Percorso("condiviso.diz");
    const QByteArray dati = RecordDi("unica");
    Scrivi(percorso, dati);
    QLockFile altro(percorso + ".lock");
    if (vivo) {
        // For a live holder this process takes the lock; otherwise a lock file left by an ended
        // process is written by hand.
        QVERIFY(altro.tryLock(0));
    } else {
        // What a process that died while saving leaves behind.
        Scrivi(percorso + ".lock",
               "999999999\nglossora\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    QList<qint64> attese;
    QList<qint64> totali;
    TArchivio a;
    a.Apri(percorso);
    try {
        // The callback receives the time waited so far and the full wait, and returns true to go
        // on; it allows two calls and stops on the third.
        a.Accoda(SchedaVuota(), [&](qint64 fatte, qint64 totale) {
            attese << fatte;
            totali << totale;
            return attese.size() < 3;
        });
        // A stale lock file does not block the append: the append succeeds and the file has 2
        // records.
        QVERIFY(!vivo);
        QCOMPARE(a.NumeroSchede(), 2);
    } catch (const ErroreArchivio &errore) {
        QVERIFY(vivo);
        // Each call reports attesaBloccoMs as the total, the waited time never goes back, and
        // cancelling throws Annullato without touching the file.
        QCOMPARE(totali, QList<qint64>(3, TArchivio::attesaBloccoMs));
        QCOMPARE(errore.motivo, ErroreArchivio::Motivo::Annullato);
        QCOMPARE(attese.size(), 3);
        QVERIFY(attese[0] <= attese[1] && attese[1] <= attese[2]);
        QCOMPARE(Leggi(percorso), dati);
    }
    a.Chiudi();
}

void TestArchivio::passaggiLunghiSiFermano()
{
    // A billion empty records that take no room on the disk: a pass must neither claim
    // memory for all of them up front nor run to the end once told to stop.
    const QString percorso = Percorso("enorme.diz");
    QFile file(percorso);
    QVERIFY(file.open(QIODevice::WriteOnly));
    if (!file.resize(qint64(1000000000) * DimensioneScheda))
        QSKIP("this file system holds no file that large");
    file.close();
    const qint64 piccoPrima = PiccoMemoria();
    qint64 annunciato = 0;
    const auto fermati = [&](qint64, qint64 totale) {
        annunciato = totale;
        return false;
    };
    TElencoVoci voci;
    try {
        // The callback notes the total and stops at its first call, and Cerca reports the stop by
        // throwing Annullato.
        Ricerca::Cerca(percorso, {}, voci, fermati);
        QFAIL("the search ran to the end");
    } catch (const ErroreArchivio &errore) {
        QCOMPARE(errore.motivo, ErroreArchivio::Motivo::Annullato);
    }
    // The total announced is the record count, 1000000000, not a number of bytes.
    QCOMPARE(annunciato, qint64(1000000000));
    QVERIFY(voci.Quante() < 1000);
    TTabellaSchede tabella;
    // Carica reports a stop by returning false rather than by throwing.
    QVERIFY(!tabella.Carica(TDizionario(percorso), fermati));
    QVERIFY(tabella.rowCount() < 1000);
    // PiccoMemoria is in KiB, so the bound of 512 × 1024 allows 512 MiB of growth.
    QVERIFY2(PiccoMemoria() - piccoPrima < 512 * 1024, "memory was claimed for the whole file");
}

void TestArchivio::salvataggioSulDisco_data()
{
    QTest::addColumn<QStringList>("argomenti");
    QTest::newRow("a new entry") << QStringList{"N", "1"};
    QTest::newRow("an entry saved in its place") << QStringList{"P", "1", "posto"};
}

void TestArchivio::salvataggioSulDisco()
{
    QFETCH(QStringList, argomenti);
    const QString strace = QStandardPaths::findExecutable("strace");
    if (strace.isEmpty())
        QFAIL("strace is missing: scripts/dipendenze installs it");
    const QString percorso = Percorso("disco.diz");
    Scrivi(percorso, RecordDi("prima"));
    const QString registro = Percorso("chiamate.txt");
    QProcess processo;
    // With -f strace follows child processes, and it logs only write, fsync and fdatasync calls to
    // registro.
    processo.start(strace, QStringList{"-f", "-e", "trace=write,fsync,fdatasync", "-o", registro,
                                       ACCODA_EXE, percorso} +
                               argomenti);
    QVERIFY(processo.waitForFinished(60000));
    QCOMPARE(processo.exitCode(), 0);
    // The record's write, then its file put on the disk, then the report "salvata".
    const QStringList chiamate = QString::fromUtf8(Leggi(registro)).split(u'\n');
    // A write that returns 5734 is one whole record; its file descriptor is captured so it can be
    // matched with the sync that follows.
    const QRegularExpression scrittura(QStringLiteral(R"(write\((\d+), .*\) = 5734$)"));
    QString descrittore;
    bool suDisco = false;
    for (const QString &riga : chiamate) {
        const QRegularExpressionMatch record = scrittura.match(riga);
        if (record.hasMatch()) {
            descrittore = record.captured(1);
            // Each new record write needs its own sync before the report, so the flag is cleared
            // here.
            suDisco = false;
        } else if (!descrittore.isEmpty() && (riga.contains("fdatasync(" + descrittore + ")") ||
                                              riga.contains("fsync(" + descrittore + ")"))) {
            suDisco = true;
        } else if (riga.contains(R"(write(1, "salvata\n")")) {
            QVERIFY2(!descrittore.isEmpty(), "no record was written");
            QVERIFY2(suDisco, "reported as saved before the record was on the disk");
            return;
        }
    }
    QFAIL("no save was reported");
}

QTEST_APPLESS_MAIN(TestArchivio)
#include "tst_archivio.moc"
