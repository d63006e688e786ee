#include "core/data/Archivio.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace {

QByteArray RecordDi(const QString &parola, char riempimento = '\0')
{
    TScheda s;
    std::memset(&s, riempimento, sizeof s);
    ScriviCampo(s.Parola, parola);
    return QByteArray(reinterpret_cast<const char *>(&s), sizeof s);
}

void ScriviFile(const QString &percorso, const QByteArray &dati)
{
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(dati), dati.size());
}

QByteArray LeggiFile(const QString &percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace

class TestArchivio : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void fileVuoto();
    void fileMancanteCreato();
    void percorsoNonApribile();
    void recordParzialeSovrascritto();
    void letturaPerPosizione();
    void letturaOltreLaFine();
    void sovrascritturaInPosto();
    void letturaInBlocchi();
    void accodaDueProcessi();

private:
    std::unique_ptr<QTemporaryDir> cartella;
    QString Percorso(const QString &nome) const { return cartella->filePath(nome); }
};

void TestArchivio::init()
{
    cartella = std::make_unique<QTemporaryDir>();
    QVERIFY(cartella->isValid());
}

void TestArchivio::fileVuoto()
{
    ScriviFile(Percorso("vuoto.diz"), {});
    TArchivio a;
    a.Apri(Percorso("vuoto.diz"));
    QCOMPARE(a.NumeroSchede(), 0);
    QVERIFY(a.FineArchivio());
    TScheda s;
    QVERIFY_THROWS_EXCEPTION(ErroreArchivio, a.Leggi(s));
    a.Chiudi();
}

void TestArchivio::fileMancanteCreato()
{
    TArchivio a;
    a.Apri(Percorso("nuovo.diz"));
    QCOMPARE(a.NumeroSchede(), 0);
    a.Chiudi();
    QVERIFY(QFile::exists(Percorso("nuovo.diz")));
    QCOMPARE(QFileInfo(Percorso("nuovo.diz")).size(), 0);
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
    const QByteArray due = RecordDi("uno") + RecordDi("due") + QByteArray(100, '\x7F');
    ScriviFile(Percorso("d.diz"), due);
    TArchivio a;
    a.Apri(Percorso("d.diz"));
    QCOMPARE(a.NumeroSchede(), 2);
    TScheda nuova = SchedaVuota();
    ScriviCampo(nuova.Parola, QStringLiteral("tre"));
    QCOMPARE(a.Accoda(nuova), 3);
    QCOMPARE(a.Posizione(), 3);
    a.Chiudi();
    const QByteArray dati = LeggiFile(Percorso("d.diz"));
    QCOMPARE(dati.size(), 3 * 5734);
    QCOMPARE(dati.mid(11468, 4), QByteArray("tre\0", 4));
    QCOMPARE(dati.left(11468), due.left(11468));
}

void TestArchivio::letturaPerPosizione()
{
    QByteArray dati;
    for (int i = 1; i <= 7; ++i)
        dati += RecordDi(QStringLiteral("voce %1").arg(i), '\x01');
    ScriviFile(Percorso("sette.diz"), dati);
    TArchivio a;
    a.Apri(Percorso("sette.diz"));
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
    QCOMPARE(a.Accoda(nuova), 8);
    a.Chiudi();
}

void TestArchivio::letturaOltreLaFine()
{
    ScriviFile(Percorso("uno.diz"), RecordDi("solo"));
    TArchivio a;
    a.Apri(Percorso("uno.diz"));
    TScheda s;
    a.Posiziona(1);
    QVERIFY_THROWS_EXCEPTION(ErroreArchivio, a.Leggi(s));
    QVERIFY_THROWS_EXCEPTION(ErroreArchivio, a.Posiziona(-1));
    a.Chiudi();
}

void TestArchivio::sovrascritturaInPosto()
{
    ScriviFile(Percorso("tre.diz"), RecordDi("a") + RecordDi("b") + RecordDi("c"));
    TArchivio a;
    a.Apri(Percorso("tre.diz"));
    a.Posiziona(1);
    TScheda b = SchedaVuota();
    ScriviCampo(b.Parola, QStringLiteral("B"));
    a.Scrivi(b);
    QCOMPARE(a.Posizione(), 2);
    a.Chiudi();
    const QByteArray dati = LeggiFile(Percorso("tre.diz"));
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
    ScriviFile(Percorso("lungo.diz"), dati);
    TArchivio a;
    a.Apri(Percorso("lungo.diz"));
    TScheda s;
    for (int i = 1; i <= 10; ++i)
        a.Leggi(s);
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

QTEST_APPLESS_MAIN(TestArchivio)
#include "tst_archivio.moc"
