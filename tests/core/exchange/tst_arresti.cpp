// An import into a file killed at any moment, or stopped by a file-size limit: once the
// dictionary is opened again it holds its old bytes, or the whole import when the kill came
// after the import was kept, and the equivalents beside it go with it.
#include "FileProva.h"
#include "core/access/Accesso.h"
#include "core/common/Programma.h"
#include "core/data/Archivio.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/resource.h>

#include <csignal>

namespace {
constexpr int schede = 10000;
constexpr int giri = 100;
const QByteArray password = "segreto\n";
} // namespace

class TestArresti : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void uccisoInUnMomentoQualsiasi();
    void limiteDiDimensione();

private:
    QProcess *Importa(const std::function<void()> &primaDiPartire = {});
    // How many entries have their imported equivalent; negative when one has another's.
    int ConEquivalenti();
    QString Percorso(const QString &nome) const { return lavoro.filePath(nome); }

    QTemporaryDir cartella;
    QTemporaryDir lavoro;
    QProcessEnvironment ambiente;
    QByteArray prima;
    QByteArray dopo;
};

void TestArresti::initTestCase()
{
    QVERIFY(cartella.isValid() && lavoro.isValid());
    ImpostaCartellaProgramma(cartella.path());
    QVERIFY(Accesso::Imposta(QStringLiteral("segreto")));
    // The program in a folder of its own, with the password store beside it.
    const QString bin = Percorso("bin");
    QVERIFY(QDir().mkpath(bin + "/casa"));
    QVERIFY(QFile::copy(GLOSSORA_EXE, bin + "/glossora"));
    QVERIFY(
        QFile::copy(cartella.filePath(NomeArchivioAccesso()), bin + '/' + NomeArchivioAccesso()));
    ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("HOME", bin + "/casa");
    ambiente.insert("XDG_DATA_HOME", bin + "/casa");

    {
        QFile::remove(Percorso("d.diz"));
        TArchivio archivio;
        archivio.Apri(Percorso("d.diz"));
        int n = 0;
        archivio.AccodaTutte(schede, [&](TScheda &s) {
            ++n;
            ScriviCampo(s.Parola, QStringLiteral("voce %1").arg(n, 5, 10, QChar(u'0')));
            ScriviCampo(s.Definizione, QStringLiteral("definizione %1").arg(n));
            ScriviCampo(s.Completato, QStringLiteral("No"));
        });
        archivio.Chiudi();
    }
    prima = Leggi(Percorso("d.diz"));
    // A third of the rows replace entries in their place, the rest are appended.
    QByteArray righe = "Parola,Settore,Definizione,en\n";
    for (int i = 1; i <= 1200; ++i)
        righe += (i % 3 == 0 ? QStringLiteral("voce %1").arg(i * 3, 5, 10, QChar(u'0'))
                             : QStringLiteral("nuova %1").arg(i))
                     .toUtf8() +
                 ",importato,riga " + QByteArray::number(i) + ",term " + QByteArray::number(i) +
                 '\n';
    Scrivi(Percorso("righe.csv"), righe);

    // The whole import, let run, as the reference.
    QProcess *intera = Importa();
    QVERIFY(intera->waitForFinished(120000));
    QVERIFY2(intera->exitCode() == 0, intera->readAllStandardError().constData());
    dopo = Leggi(Percorso("d.diz"));
    QCOMPARE(dopo.size(), (schede + 800) * DimensioneScheda);
    QCOMPARE(ConEquivalenti(), 1200);
    delete intera;
}

void TestArresti::init()
{
    Scrivi(Percorso("d.diz"), prima);
    QVERIFY(TCorrediFile::Elimina(Percorso("d.diz")));
}

int TestArresti::ConEquivalenti()
{
    TArchivio archivio;
    archivio.Apri(Percorso("d.diz"), TDeposito::Uso::Lettura);
    const TInsiemeCorredi tutti = archivio.Corredi().Tutti();
    int con = 0;
    archivio.Scorri([&](const TScheda &scheda, qint64 posizione) {
        const TCorredo corredo = tutti.Per(posizione - 1, scheda);
        // Each imported row's term with its own entry, never another's.
        if (!corredo.Vuoto() && Corredo::DellaScheda(corredo, scheda) &&
            corredo.equivalenti.size() == 1 &&
            QStringLiteral("riga ") + corredo.equivalenti[0].termine.mid(5) ==
                LeggiCampo(scheda.Definizione))
            ++con;
        else if (!corredo.Vuoto())
            con = -1000000;
    });
    return con;
}

QProcess *TestArresti::Importa(const std::function<void()> &primaDiPartire)
{
    auto *processo = new QProcess;
    processo->setProcessEnvironment(ambiente);
    processo->setWorkingDirectory(lavoro.path());
    if (primaDiPartire)
        processo->setChildProcessModifier(primaDiPartire);
    processo->start(Percorso("bin/glossora"), {"importa", Percorso("d.diz"), Percorso("righe.csv"),
                                               "--duplicati", "sostituisci", "--password-stdin"});
    // The password reaches the pipe now, not when an event loop next runs.
    if (processo->waitForStarted()) {
        processo->write(password);
        processo->waitForBytesWritten();
    }
    processo->closeWriteChannel();
    return processo;
}

void TestArresti::uccisoInUnMomentoQualsiasi()
{
    // How long a whole import takes here, so the kills fall all along it.
    QElapsedTimer cronometro;
    cronometro.start();
    {
        std::unique_ptr<QProcess> misura(Importa());
        QVERIFY(misura->waitForFinished(120000));
    }
    const int durataMs = int(cronometro.elapsed());
    qInfo("a whole import: %d ms", durataMs);
    init();

    int vecchi = 0;
    int interi = 0;
    int rimessi = 0;
    bool avvisoVisto = false;
    for (int giro = 0; giro < giri; ++giro) {
        std::unique_ptr<QProcess> processo(Importa());
        QThread::msleep(QRandomGenerator::global()->bounded(durataMs + 1));
        processo->kill();
        QVERIFY(processo->waitForFinished(30000));
        const bool diario = QFile::exists(TArchivio::Diario(Percorso("d.diz")));
        if (diario && !avvisoVisto) {
            // Any command that opens the dictionary puts it back and says so.
            QProcess esporta;
            esporta.setProcessEnvironment(ambiente);
            esporta.start(Percorso("bin/glossora"), {"esporta", "csv", Percorso("d.diz"),
                                                     Percorso("uscita.csv"), "--password-stdin"});
            esporta.write(password);
            esporta.closeWriteChannel();
            QVERIFY(esporta.waitForFinished(60000));
            const QString errori = QString::fromUtf8(esporta.readAllStandardError());
            QVERIFY2(errori.contains("rimesso com'era prima"), qPrintable(errori));
            avvisoVisto = true;
        } else {
            TArchivio archivio;
            archivio.Apri(Percorso("d.diz"), TDeposito::Uso::Lettura);
            QCOMPARE(archivio.Ripristino().trovato, diario);
            QVERIFY(archivio.Ripristino().riuscito);
        }
        rimessi += diario;
        const QByteArray adesso = Leggi(Percorso("d.diz"));
        QVERIFY2(adesso == prima || adesso == dopo,
                 qPrintable(QStringLiteral("round %1: %2 bytes").arg(giro).arg(adesso.size())));
        QVERIFY(!QFile::exists(TArchivio::Diario(Percorso("d.diz"))));
        QCOMPARE(ConEquivalenti(), adesso == prima ? 0 : 1200);
        if (adesso == prima) {
            ++vecchi;
        } else {
            ++interi;
        }
        init();
    }
    qInfo("%d rounds: %d left the old bytes (%d of them put back at the next opening), %d the "
          "whole import",
          giri, vecchi, rimessi, interi);
    // Kills that fell before any write and after the end alone would prove nothing.
    QVERIFY(rimessi > 0);
}

// A file-size limit is a write that fails: the import says so and leaves the dictionary whole.
void TestArresti::limiteDiDimensione()
{
    const qint64 limite = prima.size() + 500 * DimensioneScheda;
    std::unique_ptr<QProcess> processo(Importa([limite] {
        // As a shell's ulimit leaves it: the signal as the system has it.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit r{};
        getrlimit(RLIMIT_FSIZE, &r);
        r.rlim_cur = rlim_t(limite);
        setrlimit(RLIMIT_FSIZE, &r);
    }));
    QVERIFY(processo->waitForFinished(120000));
    const QString errori = QString::fromUtf8(processo->readAllStandardError());
    QCOMPARE(processo->exitStatus(), QProcess::NormalExit);
    QVERIFY2(processo->exitCode() == 1, qPrintable(errori));
    QVERIFY2(errori.contains("rimasto com'era"), qPrintable(errori));
    QCOMPARE(Leggi(Percorso("d.diz")), prima);
    QVERIFY(!QFile::exists(TArchivio::Diario(Percorso("d.diz"))));
}

QTEST_GUILESS_MAIN(TestArresti)
#include "tst_arresti.moc"
