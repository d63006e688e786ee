/*
 * Runs eight copies of a helper program against one server dictionary at once, then checks the
 * outcome from their reports and from the dictionary itself. The test uploads a few shared entries
 * and starts the helpers under one common deadline. It then parses each helper's output lines:
 * aggiunta with the position given, sovrascritta with position, version read and text saved, and
 * conflitto. Finally it reopens the dictionary for reading, to prove that every append holds its
 * own position with none missing and that no two saves on a shared entry started from the same
 * version.
 */
#include "Schede.h"
#include "Server.h"

#include "core/common/Programma.h"
#include "core/data/ArchivioServer.h"
#include "core/data/Connessioni.h"
#include "core/data/Trasferimento.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// With these values the dictionary ends with 4 + 8 × 500 = 4004 entries, and all helpers together
// get at most 240 seconds.
constexpr int processi = 8;
constexpr int nuovePerProcesso = 500;
constexpr int condivise = 4;
constexpr int attesaMassimaMs = 240000;

// One reported save over a shared entry: the version the helper read before saving, and the text
// it wrote.
struct TSovrascrittura
{
    qint64 versioneLetta;
    QString segno;
};

} // namespace

class TestConcorrenzaServer : public QObject
{
    Q_OBJECT

private slots:
    void salvataggiSimultanei();
};

// Eight workstations at once, each appending entries and saving over the shared ones as the
// editor does: no append is lost or takes another's position, and no save silently undoes
// another's.
void TestConcorrenzaServer::salvataggiSimultanei()
{
    RICHIEDI_SERVER();
    QTemporaryDir programma;
    QVERIFY(programma.isValid());
    ImpostaCartellaProgramma(programma.path());
    QVERIFY(Connessioni::Salva(ServerProva::Connessione("prova", "AUTORE")));
    // The process id and the time make the name unique, so separate runs never meet each other's
    // dictionary on the server.
    const QString dizionario = QStringLiteral("Concorrenza %1-%2")
                                   .arg(QCoreApplication::applicationPid())
                                   .arg(QDateTime::currentMSecsSinceEpoch());
    QList<QStringList> testi;
    for (int k = 0; k < condivise; ++k)
        testi << QStringList{"condivisa " + QString::number(k)};
    // The shared entries are written to a local file and uploaded, so each one starts at version 1
    // before any helper saves over it.
    ScriviSchede(programma.filePath("condivise.diz"), testi);
    Trasferimento::TRapporto rapporto;
    QCOMPARE(
        Trasferimento::Carica(programma.filePath("condivise.diz"), "prova", dizionario, rapporto)
            .codice,
        Trasferimento::Esito::Fatto);

    std::vector<std::unique_ptr<QProcess>> lavori;
    for (int p = 0; p < processi; ++p) {
        lavori.push_back(std::make_unique<QProcess>());
        lavori.back()->start(ACCODA_SERVER_EXE,
                             {programma.path(), "prova", dizionario, "p" + QString::number(p) + "-",
                              QString::number(nuovePerProcesso), QString::number(condivise),
                              QString::number(1000 + p)});
    }
    const QDeadlineTimer scadenza(attesaMassimaMs);
    for (auto &lavoro : lavori) {
        // The deadline is shared, so the total wait stays bounded; qMax keeps the timeout at 1 ms
        // once the deadline has passed, rather than 0.
        QVERIFY2(lavoro->waitForFinished(int(qMax<qint64>(1, scadenza.remainingTime()))),
                 "the workstations did not finish within the bound");
        QVERIFY2(lavoro->exitStatus() == QProcess::NormalExit && lavoro->exitCode() == 0,
                 lavoro->readAllStandardError().constData());
    }

    QSet<qint64> aggiunte;
    QHash<qint64, QList<TSovrascrittura>> sovrascritte;
    int conflitti = 0;
    for (auto &lavoro : lavori) {
        // The empty text after the final newline splits into one empty part, which matches no
        // keyword and is skipped.
        const QList<QByteArray> righe = lavoro->readAllStandardOutput().split('\n');
        for (const QByteArray &riga : righe) {
            const QList<QByteArray> parti = riga.split(' ');
            if (parti[0] == "aggiunta") {
                // An append position reported twice means two helpers were given the same
                // position.
                QVERIFY2(!aggiunte.contains(parti[1].toLongLong()), riga.constData());
                aggiunte.insert(parti[1].toLongLong());
            } else if (parti[0] == "sovrascritta") {
                sovrascritte[parti[1].toLongLong()].append(
                    {parti[2].toLongLong(), QString::fromUtf8(parti[3])});
            } else if (parti[0] == "conflitto") {
                ++conflitti;
            }
        }
    }
    QCOMPARE(aggiunte.size(), processi * nuovePerProcesso);

    // Every entry once, at the positions 1 to N with none missing.
    TArchivioServer archivio;
    archivio.Apri("prova", dizionario, TDeposito::Uso::Lettura);
    const qint64 totale = condivise + qint64(processi) * nuovePerProcesso;
    QCOMPARE(archivio.NumeroSchede(), totale);
    QSet<QString> parole;
    qint64 attesa = 0;
    archivio.Posiziona(0);
    // Scorri reports positions starting at 1, so attesa must step 1, 2, 3 with no gap or repeat.
    archivio.Scorri([&](const TScheda &scheda, qint64 posizione) {
        if (posizione != ++attesa)
            QFAIL(qPrintable(
                QStringLiteral("position %1 where %2 was due").arg(posizione).arg(attesa)));
        parole.insert(LeggiCampo(scheda.Parola));
    });
    QCOMPARE(attesa, totale);
    QCOMPARE(parole.size(), totale);
    for (int p = 0; p < processi; ++p)
        for (int i = 0; i < nuovePerProcesso; ++i)
            QVERIFY(parole.contains(QStringLiteral("p%1-%2").arg(p).arg(i)));
    for (const qint64 posizione : aggiunte)
        QVERIFY(posizione > condivise && posizione <= totale);

    // Two saves based on one version would be one lost: each version is saved over once, and
    // the entry holds the last save's text.
    int riuscite = 0;
    for (qint64 posizione = 1; posizione <= condivise; ++posizione) {
        const QList<TSovrascrittura> &salvate = sovrascritte.value(posizione);
        riuscite += int(salvate.size());
        QSet<qint64> versioni;
        for (const TSovrascrittura &salvata : salvate) {
            QVERIFY2(!versioni.contains(salvata.versioneLetta),
                     qPrintable(QStringLiteral("entry %1: two saves over version %2")
                                    .arg(posizione)
                                    .arg(salvata.versioneLetta)));
            versioni.insert(salvata.versioneLetta);
        }
        TScheda scheda;
        // Posiziona counts from 0, while the positions reported by the helpers and by Scorri count
        // from 1.
        archivio.Posiziona(posizione - 1);
        archivio.Leggi(scheda);
        // Each successful save raises the version by one: if saves read versions 1, 2 and 3, the
        // entry is now at version 4, and the save that read 3 was the last, so its text must be
        // the one in the notes.
        QCOMPARE(archivio.Versione(), qint64(1 + salvate.size()));
        if (!salvate.isEmpty()) {
            const auto ultima =
                std::find_if(salvate.cbegin(), salvate.cend(), [&](const TSovrascrittura &s) {
                    return s.versioneLetta == salvate.size();
                });
            QVERIFY(ultima != salvate.cend());
            QCOMPARE(LeggiCampo(scheda.Note), ultima->segno);
        }
    }
    archivio.Chiudi();
    qInfo("%d saves over shared entries, %d conflicts", riuscite, conflitti);
    // With no successful save, the version checks above would prove nothing.
    QVERIFY(riuscite > 0);
}

QTEST_MAIN(TestConcorrenzaServer)
#include "tst_concorrenzaserver.moc"
