#include "Generatore.h"

#include "core/data/Archivio.h"
#include "core/output/Esportazione.h"
#include "core/output/TabellaSchede.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr qint64 quanteSchede = 100000;
constexpr int giri = 7;
constexpr qint64 bloccoLettura = 8 << 20;

double Secondi(const QElapsedTimer &cronometro)
{
    return double(cronometro.nsecsElapsed()) / 1e9;
}

// The reference: the dictionary file read from start to end in large blocks.
double LetturaSequenziale(const QString &percorso, qint64 &letti)
{
    QElapsedTimer cronometro;
    cronometro.start();
    letti = LeggiTutto(percorso, bloccoLettura);
    return letti < 0 ? 0 : Secondi(cronometro);
}

// What QSaveFile's commit costs on this disk for a file of this size: the same bytes written
// again the same way, the commit (rename and flush to disk) timed apart.
double Salvataggio(const QString &percorso, const QByteArray &dati)
{
    QSaveFile file(percorso);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    for (qsizetype i = 0; i < dati.size(); i += 1 << 20)
        file.write(dati.constData() + i, qMin<qsizetype>(1 << 20, dati.size() - i));
    QElapsedTimer cronometro;
    cronometro.start();
    file.commit();
    return Secondi(cronometro);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication applicazione(argc, argv);
    const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp");
    QTemporaryDir cartella(QDir(base).filePath(QStringLiteral("glossora-bench-XXXXXX")));
    if (!cartella.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder in %s\n", qPrintable(base));
        return 1;
    }
    const QString dizionario = cartella.filePath(QStringLiteral("Grande.diz"));
    const QString foglio = cartella.filePath(Esportazione::NomeFile());

    std::printf("Export benchmark: TTabellaSchede::Carica and Esportazione::Scrivi\n");
    std::printf("Folder: %s\n", qPrintable(cartella.path()));
    QElapsedTimer cronometro;
    cronometro.start();
    try {
        GeneraDizionario(dizionario, quanteSchede);
    } catch (const ErroreArchivio &) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(dizionario));
        return 1;
    }
    qint64 letti = 0;
    LetturaSequenziale(dizionario, letti);
    std::printf("Generated %lld entries (%.1f MB) in %.2f s; file read in full once, so it is "
                "in the page cache\n\n",
                static_cast<long long>(quanteSchede), double(letti) / 1e6, Secondi(cronometro));

    std::vector<double> riferimento, riempimento, scrittura, insieme, chiusura;
    std::size_t memoria = 0;
    qint64 caratteri = 0;
    qint64 righe = 0;
    bool riuscita = true;
    // Round 0 only warms up; the reference and the work alternate so both meet the same state
    // of the machine.
    for (int giro = 0; giro <= giri; ++giro) {
        // Each round starts with nothing waiting to be written back to the disk.
        sync();
        const double lettura = LetturaSequenziale(dizionario, letti);

        const std::size_t prima = MemoriaResidente();
        cronometro.restart();
        auto tabella = std::make_unique<TTabellaSchede>();
        tabella->Carica(dizionario);
        const double carica = Secondi(cronometro);
        const std::size_t occupata = MemoriaResidente() - prima;
        cronometro.restart();
        riuscita = Esportazione::Scrivi(foglio, *tabella) && riuscita;
        const double scrivi = Secondi(cronometro);

        if (giro == 0) {
            memoria = occupata;
            righe = tabella->rowCount();
            for (int r = 0; r < tabella->rowCount(); ++r) {
                for (int c = TTabellaSchede::colParola; c < TTabellaSchede::NumeroColonne; ++c)
                    caratteri += tabella->Cella(r, c).size();
            }
            continue;
        }
        riferimento.push_back(lettura);
        riempimento.push_back(carica);
        scrittura.push_back(scrivi);
        insieme.push_back(carica + scrivi);
    }
    QFile esportato(foglio);
    const QByteArray copia =
        esportato.open(QIODevice::ReadOnly) ? esportato.readAll() : QByteArray();
    for (int giro = 0; giro < giri; ++giro) {
        sync();
        chiusura.push_back(Salvataggio(cartella.filePath(QStringLiteral("Copia.xls")), copia));
    }

    const double letturaMs = Mediana(riferimento) * 1e3;
    const double insiemeMs = Mediana(insieme) * 1e3;
    std::printf("Each figure: median of %d rounds after one warm-up round.\n\n", giri);
    std::printf("  %-52s %9.1f ms  (reference)\n",
                "sequential read of the dictionary, 8 MiB blocks", letturaMs);
    std::printf("  %-52s %9.1f ms\n", "fill the grid (TTabellaSchede::Carica)",
                Mediana(riempimento) * 1e3);
    std::printf("  %-52s %9.1f ms\n", "write Dizionario.xls (Esportazione::Scrivi)",
                Mediana(scrittura) * 1e3);
    std::printf("  %-52s %9.1f ms\n", "fill and write together", insiemeMs);
    std::printf("  %-52s %9.2f x  (goal: at most 4)\n", "ratio to the reference",
                insiemeMs / letturaMs);
    const double commitMs = Mediana(chiusura) * 1e3;
    std::printf("\nThe write ends with QSaveFile's commit, which flushes the file to the disk; "
                "on its own,\nfor a copy of the same bytes:\n");
    std::printf("  %-52s %9.1f ms\n", "commit of the copy (rename and flush to disk)", commitMs);
    std::printf("  %-52s %9.2f x\n\n", "fill and write less that flush, to the reference",
                (insiemeMs - commitMs) / letturaMs);

    std::printf("Rows: %lld; export file: %.1f MB%s\n", static_cast<long long>(righe),
                double(QFileInfo(foglio).size()) / 1e6, riuscita ? "" : " (AN EXPORT FAILED)");
    const double testoUtf16 = double(caratteri) * 2;
    std::printf("Grid memory (resident, before and after filling): %.1f MB\n",
                double(memoria) / 1e6);
    std::printf("Text in the grid: %lld characters, %.1f MB as UTF-16\n",
                static_cast<long long>(caratteri), testoUtf16 / 1e6);
    std::printf("  memory / text as UTF-16:         %.2f x  (goal: at most 3)\n",
                double(memoria) / testoUtf16);
    std::printf("  memory / text as Windows-1252:   %.2f x  (the bytes the fields take on disk)\n",
                double(memoria) / double(caratteri));
    return 0;
}
