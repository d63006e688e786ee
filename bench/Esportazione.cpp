// The export: filling the grid and writing Dizionario.xls, against what any export must do at
// least, measured in the same run: read the dictionary once, and write and flush a file of
// the export's size. Also the grid's memory against its text.
#include "Generatore.h"
#include "Piattaforma.h"

#include "core/data/Archivio.h"
#include "core/data/Dizionario.h"
#include "core/output/Esportazione.h"
#include "core/output/TabellaSchede.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr qint64 bloccoScrittura = 1 << 20;

// The other half of the reference: byte bytes written through QSaveFile in blocks the size of
// the export's, then committed, which flushes them to the disk as the export's commit does.
bool ScriviEChiudi(const QString &percorso, qint64 byte)
{
    static const QByteArray blocco(bloccoScrittura, 'x');
    QSaveFile file(percorso);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (qint64 scritti = 0; scritti < byte;) {
        const qint64 quanti = qMin(bloccoScrittura, byte - scritti);
        if (file.write(blocco.constData(), quanti) != quanti)
            return false;
        scritti += quanti;
    }
    return file.commit();
}

// The sheet holds a header row and a row of seven cells for every entry; a "<" in a cell is
// written as an entity, so the tags can be counted.
bool FoglioCompleto(const QString &percorso, qint64 righe)
{
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray foglio = file.readAll();
    return foglio.startsWith("<html") && foglio.endsWith("</table></body></html>") &&
           foglio.count("<tr>") == righe + 1 && foglio.count("<td ") == 7 * (righe + 1);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication applicazione(argc, argv);
    TBanco banco{QDir::tempPath(), 100000, 7};
    if (!LeggiArgomenti(argc, argv, banco))
        return 2;
    const auto temporanea = CartellaDelBanco(banco);
    if (!temporanea)
        return 1;
    const QTemporaryDir &cartella = *temporanea;
    const QString dizionario = cartella.filePath(QStringLiteral("Grande.diz"));
    const QString foglio = cartella.filePath(Esportazione::NomeFile());
    const QString copia = cartella.filePath(QStringLiteral("Copia.xls"));

    std::printf("Export benchmark: TTabellaSchede::Carica and Esportazione::Scrivi\n");
    std::printf("Folder: %s\n", qPrintable(cartella.path()));
#ifndef NDEBUG
    std::printf("Not an optimised build: these figures say nothing of the release's.\n");
#endif
    QElapsedTimer cronometro;
    cronometro.start();
    if (!GeneraOSegnala(dizionario, banco.quante))
        return 1;
    const qint64 letti = LeggiTutto(dizionario);
    std::printf("Generated %lld entries (%.1f MB) in %.2f s; file read in full once, so it is "
                "in the page cache\n\n",
                static_cast<long long>(banco.quante), double(letti) / 1e6,
                Millisecondi(cronometro) / 1e3);

    // One grid refilled round after round, as the export screen's is each time it opens.
    const std::size_t prima = Piattaforma::MemoriaResidente();
    auto tabella = std::make_unique<TTabellaSchede>();
    std::vector<double> lettura, scrittura, riferimento, riempimento, esportazione, insieme;
    std::size_t memoria = 0;
    qint64 dimensione = 0;
    bool riuscita = true;
    // Round 0 only warms up and finds the export's size; after it each round has the
    // reference and the export one after the other, so both meet the same state of the machine,
    // and starts each timed part with nothing waiting to be written back to the disk.
    for (int giro = 0; giro <= banco.giri; ++giro) {
        double letturaMs = 0;
        double scritturaMs = 0;
        if (giro > 0) {
            Piattaforma::ScriviSulDisco();
            cronometro.restart();
            LeggiTutto(dizionario);
            letturaMs = Millisecondi(cronometro);
            Piattaforma::ScriviSulDisco();
            cronometro.restart();
            riuscita = ScriviEChiudi(copia, dimensione) && riuscita;
            scritturaMs = Millisecondi(cronometro);
        }

        Piattaforma::ScriviSulDisco();
        cronometro.restart();
        tabella->Carica(TDizionario(dizionario));
        const double caricaMs = Millisecondi(cronometro);
        if (giro == 0)
            memoria = Piattaforma::MemoriaResidente() - prima;
        cronometro.restart();
        riuscita = Esportazione::Scrivi(foglio, *tabella) && riuscita;
        const double scriviMs = Millisecondi(cronometro);

        if (giro == 0) {
            dimensione = QFileInfo(foglio).size();
            continue;
        }
        lettura.push_back(letturaMs);
        scrittura.push_back(scritturaMs);
        riferimento.push_back(letturaMs + scritturaMs);
        riempimento.push_back(caricaMs);
        esportazione.push_back(scriviMs);
        insieme.push_back(caricaMs + scriviMs);
    }
    if (tabella->rowCount() != banco.quante || !FoglioCompleto(foglio, banco.quante))
        riuscita = false;

    qint64 caratteri = 0;
    for (int r = 0; r < tabella->rowCount(); ++r) {
        for (int c = TTabellaSchede::colParola; c < TTabellaSchede::NumeroColonne; ++c)
            caratteri += tabella->Cella(r, c).size();
    }

    const double riferimentoMs = Mediana(riferimento);
    const double insiemeMs = Mediana(insieme);
    std::printf("Each figure: median of %d round%s after one warm-up round.\n\n", banco.giri,
                banco.giri == 1 ? "" : "s");
    std::printf("  %-56s %9.1f ms\n", "sequential read of the dictionary, 1 MiB blocks",
                Mediana(lettura));
    std::printf("  %-56s %9.1f ms\n", "write and flush a file of the export's size (QSaveFile)",
                Mediana(scrittura));
    std::printf("  %-56s %9.1f ms  (reference)\n", "the two together", riferimentoMs);
    std::printf("  %-56s %9.1f ms\n", "fill the grid (TTabellaSchede::Carica)",
                Mediana(riempimento));
    std::printf("  %-56s %9.1f ms\n", "write Dizionario.xls (Esportazione::Scrivi)",
                Mediana(esportazione));
    std::printf("  %-56s %9.1f ms\n", "fill and write together", insiemeMs);
    std::printf("  %-56s %9.2f x   (goal: at most 1.5x, %s)\n", "export / reference",
                insiemeMs / riferimentoMs, insiemeMs <= 1.5 * riferimentoMs ? "met" : "NOT MET");

    std::printf("\nRows: %lld; export file: %.1f MB%s\n",
                static_cast<long long>(tabella->rowCount()), double(dimensione) / 1e6,
                riuscita ? "" : " (AN EXPORT FAILED OR IS INCOMPLETE)");
    const double testoUtf16 = double(caratteri) * 2;
    std::printf("Grid of %lld rows:\n", static_cast<long long>(tabella->rowCount()));
    if (Piattaforma::MemoriaMisurabile()) {
        std::printf("  %-56s %9.1f MB\n", "resident memory, before and after the first fill",
                    double(memoria) / 1e6);
        std::printf("  %-56s %9.1f MB  (reference)\n", "its text as UTF-16", testoUtf16 / 1e6);
        std::printf("  %-56s %9.2f x   (goal: at most 1x, %s)\n", "memory / text",
                    double(memoria) / testoUtf16,
                    double(memoria) <= testoUtf16 ? "met" : "NOT MET");
    } else {
        std::printf("  resident memory is not measured on this platform\n");
    }
    return riuscita ? 0 : 1;
}
