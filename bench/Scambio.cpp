// The XLSX of the exchange export, against LibreOffice turning the same dictionary's
// spreadsheet export (Dizionario.xls) into XLSX, measured in the same run.
#include "Generatore.h"

#include "core/data/Dizionario.h"
#include "core/exchange/EsportaScambio.h"
#include "core/output/Esportazione.h"
#include "core/output/TabellaSchede.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <zip.h>

#include <cstdio>
#include <vector>

namespace {

// One member of the zip file, whole; empty when it cannot be read.
QByteArray Membro(const QString &percorso, const char *nome)
{
    int errore = 0;
    // Opens the zip read-only, so a failed or partial read never changes the file on disk.
    zip_t *archivio = zip_open(QFile::encodeName(percorso).constData(), ZIP_RDONLY, &errore);
    if (!archivio)
        return {};
    QByteArray dati;
    zip_stat_t stato;
    // The size is read from the member's entry only when libzip marks it valid, and the buffer is
    // sized from it before reading.
    if (zip_stat(archivio, nome, 0, &stato) == 0 && (stato.valid & ZIP_STAT_SIZE)) {
        if (zip_file_t *file = zip_fopen(archivio, nome, 0)) {
            dati.resize(qsizetype(stato.size));
            // A short read clears the data, so a truncated member reads as empty rather than as
            // part of its bytes.
            if (zip_fread(file, dati.data(), stato.size) != zip_int64_t(stato.size))
                dati.clear();
            zip_fclose(file);
        }
    }
    // zip_discard closes the archive without writing anything back.
    zip_discard(archivio);
    return dati;
}

// The sheet holds a header row and a row for every entry (the made-up ones all have a word).
bool FoglioCompleto(const QString &percorso, qint64 righe)
{
    const QByteArray foglio = Membro(percorso, "xl/worksheets/sheet1.xml");
    // Counts the "<row " tags and checks the sheet's declared range. For 10000 entries it expects
    // 10001 rows, counting the header, and the range A1:H10001, which is eight columns.
    return foglio.count("<row ") == righe + 1 &&
           foglio.contains("<dimension ref=\"A1:H" + QByteArray::number(righe + 1) + "\"/>");
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication applicazione(argc, argv);
    // The defaults are the temporary folder, 10000 entries and 3 timed rounds, and LeggiArgomenti
    // may replace them from the command line.
    TBanco banco{QDir::tempPath(), 10000, 3};
    if (!LeggiArgomenti(argc, argv, banco))
        return 2;
    const auto temporanea = CartellaDelBanco(banco);
    if (!temporanea)
        return 1;
    const QTemporaryDir &cartella = *temporanea;
    const QString dizionario = cartella.filePath(QStringLiteral("Grande.diz"));
    const QString xlsx = cartella.filePath(QStringLiteral("Scambio.xlsx"));
    // The spreadsheet export written once below is the input that LibreOffice converts in every
    // round.
    const QString foglio = cartella.filePath(Esportazione::NomeFile());
    const QString uscitaLibreOffice = cartella.filePath(QStringLiteral("libreoffice"));
    // soffice --convert-to names its output after the input's base name, placed in --outdir.
    const QString xlsxLibreOffice = uscitaLibreOffice + QStringLiteral("/Dizionario.xlsx");

    std::printf("Exchange benchmark: EsportaScambio::Scrivi (XLSX) against LibreOffice's XLSX of "
                "the export\n");
    std::printf("Folder: %s\n", qPrintable(cartella.path()));
#ifndef NDEBUG
    std::printf("Not an optimised build: these figures say nothing of the release's.\n");
#endif
    QElapsedTimer cronometro;
    cronometro.start();
    if (!GeneraOSegnala(dizionario, banco.quante))
        return 1;
    LeggiTutto(dizionario);
    std::printf("Generated %lld entries in %.2f s\n\n", static_cast<long long>(banco.quante),
                Millisecondi(cronometro) / 1e3);

    bool riuscita = true;
    TTabellaSchede tabella;
    // Results are joined with &&, so one failure keeps riuscita false. The table must load before
    // the spreadsheet is written.
    riuscita = tabella.Carica(TDizionario(dizionario)) && Esportazione::Scrivi(foglio, tabella) &&
               riuscita;

    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // A private profile inside the temporary folder, passed as a file URL, is created by the first
    // run. This is what the warm-up round absorbs.
    const QString profilo =
        QUrl::fromLocalFile(cartella.filePath(QStringLiteral("profilo"))).toString();
    std::vector<double> scambio, riferimento;
    for (int giro = 0; giro <= banco.giri; ++giro) {
        cronometro.restart();
        // riuscita stands on the right of &&, so the export still runs and is timed in every round
        // after a failure.
        riuscita = EsportaScambio::Scrivi(EsportaScambio::Formato::Xlsx, xlsx,
                                          TDizionario(dizionario)) == EsitoScrittura::Riuscita &&
                   riuscita;
        const double scambioMs = Millisecondi(cronometro);

        double sofficeMs = 0;
        if (!soffice.isEmpty()) {
            // The previous round's output is removed first, so the existence check below reflects
            // this round only.
            QFile::remove(xlsxLibreOffice);
            QProcess libreoffice;
            cronometro.restart();
            libreoffice.start(soffice,
                              {"-env:UserInstallation=" + profilo, "--headless", "--convert-to",
                               "xlsx", "--outdir", uscitaLibreOffice, foglio});
            // A wait of -1 means no timeout.
            libreoffice.waitForFinished(-1);
            sofficeMs = Millisecondi(cronometro);
            // A round with no output counts as 0. The reference is printed only when the median
            // stays above 0.
            if (!QFileInfo::exists(xlsxLibreOffice))
                sofficeMs = 0;
        }
        // Round 0 warms up both, LibreOffice's new profile above all.
        if (giro == 0)
            continue;
        scambio.push_back(scambioMs);
        riferimento.push_back(sofficeMs);
    }
    // Only the last round's XLSX is checked, since each round overwrites the same file.
    riuscita = riuscita && FoglioCompleto(xlsx, banco.quante);

    const double scambioMs = Mediana(scambio);
    const double sofficeMs = Mediana(riferimento);
    std::printf("Each figure: median of %d round%s after one warm-up round.\n\n", banco.giri,
                banco.giri == 1 ? "" : "s");
    std::printf("  %-62s %9.1f ms  (%.1f MB)\n", "XLSX of the dictionary (EsportaScambio::Scrivi)",
                scambioMs, double(QFileInfo(xlsx).size()) / 1e6);
    if (sofficeMs > 0) {
        std::printf("  %-62s %9.1f ms  (reference)\n",
                    "LibreOffice: Dizionario.xls to XLSX (soffice --convert-to xlsx)", sofficeMs);
        // Compares against a quarter of the reference: a reference of 400 ms is met by an export
        // of at most 100 ms.
        std::printf("  %-62s %9.2f x   (goal: at most 0.25x, %s)\n", "exchange / reference",
                    scambioMs / sofficeMs, scambioMs <= 0.25 * sofficeMs ? "met" : "NOT MET");
    } else {
        std::printf("  LibreOffice (soffice) is missing or failed: no reference\n");
    }
    // Prints an empty line on success.
    std::printf("%s\n", riuscita ? "" : "AN EXPORT FAILED OR IS INCOMPLETE");
    return riuscita ? 0 : 1;
}
