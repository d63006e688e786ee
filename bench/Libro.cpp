// The book: making the PDF of a whole dictionary, against LibreOffice turning the same
// dictionary's spreadsheet export into a PDF, measured in the same run; the same dictionary
// with equivalents in other languages and their index, against the book without, by the page;
// and the book's peak memory for a dictionary ten times as long, each made in a process of its
// own.
#include "Generatore.h"
#include "Piattaforma.h"

#include "core/data/Archivio.h"
#include "core/data/Dizionario.h"
#include "core/output/Esportazione.h"
#include "core/output/Libro.h"
#include "core/output/TabellaSchede.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Makes the book with a fixed title and today's date, adding the language index only when
// indiceLingue is set. It dereferences what TDizionario's Apri returns. True only for
// Pubblicazione::Esito::Riuscita.
bool FaiLibro(const QString &dizionario, const QString &pdf, bool indiceLingue = false)
{
    Libro::TOpzioni opzioni;
    opzioni.titolo = QStringLiteral("Grande");
    opzioni.data = QDate::currentDate();
    opzioni.indiceLingue = indiceLingue;
    return Libro::SalvaPdf(pdf, *TDizionario(dizionario).Apri(), {}, opzioni) ==
           Pubblicazione::Esito::Riuscita;
}

// The child's part: the book of one dictionary, then its peak resident memory on stdout.
int SoloMemoria(const QString &dizionario, const QString &pdf)
{
    // A failed book returns 1 and prints nothing, so the parent records 0.
    if (!FaiLibro(dizionario, pdf))
        return 1;
    std::printf("%zu\n", Piattaforma::MemoriaMassima());
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Sets the offscreen platform only when the variable is unset or empty, so QGuiApplication
    // starts without a display while a setting from the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication applicazione(argc, argv);
    // Child mode needs exactly four arguments: the program, --memoria, the dictionary and the PDF.
    // These match the two-element lists given to MemoriaDelFiglio.
    if (argc == 4 && std::strcmp(argv[1], "--memoria") == 0)
        return SoloMemoria(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    // Defaults of 10000 entries and 3 timed rounds.
    TBanco banco{QDir::tempPath(), 10000, 3};
    if (!LeggiArgomenti(argc, argv, banco))
        return 2;
    const auto temporanea = CartellaDelBanco(banco);
    if (!temporanea)
        return 1;
    const QTemporaryDir &cartella = *temporanea;
    const QString grande = cartella.filePath(QStringLiteral("Grande.diz"));
    const QString dizionario = cartella.filePath(QStringLiteral("Libro.diz"));
    const QString pdf = cartella.filePath(QStringLiteral("Libro.pdf"));
    const QString foglio = cartella.filePath(Esportazione::NomeFile());
    const QString conLingue = cartella.filePath(QStringLiteral("Lingue.diz"));
    const QString pdfLingue = cartella.filePath(QStringLiteral("Lingue.pdf"));

    std::printf("Book benchmark: Libro::SalvaPdf against LibreOffice's PDF of the export\n");
    std::printf("Folder: %s\n", qPrintable(cartella.path()));
#ifndef NDEBUG
    std::printf("Not an optimised build: these figures say nothing of the release's.\n");
#endif
    // The dictionary ten times as long for the memory figure; the timed one is its head.
    QElapsedTimer cronometro;
    cronometro.start();
    // Generates ten times the entries, for example 100000 for the default, then copies its head.
    // With the same seed the head equals a dictionary generated at the smaller size.
    if (!GeneraOSegnala(grande, banco.quante * 10) ||
        !TestaDelDizionario(grande, dizionario, banco.quante))
        return 1;
    // Puts the long dictionary in the page cache before anything is measured from it.
    LeggiTutto(grande);
    std::printf("Generated %lld entries, and its head of %lld, in %.2f s\n",
                static_cast<long long>(banco.quante * 10), static_cast<long long>(banco.quante),
                Millisecondi(cronometro) / 1e3);
    cronometro.restart();
    try {
        // The book with languages uses the same head, so both books hold the same entries and
        // differ only by the equivalents and the index.
        if (!TestaDelDizionario(grande, conLingue, banco.quante))
            return 1;
        AggiungiEquivalenti(conLingue);
    } catch (const ErroreArchivio &) {
        std::fprintf(stderr, "cannot add the equivalents to %s\n", qPrintable(conLingue));
        return 1;
    }
    std::printf("Gave its head's entries equivalents in %.2f s\n\n",
                Millisecondi(cronometro) / 1e3);

    bool riuscita = true;
    TTabellaSchede tabella;
    // The spreadsheet LibreOffice converts is this program's own export of the same dictionary.
    riuscita = tabella.Carica(TDizionario(dizionario)) && Esportazione::Scrivi(foglio, tabella) &&
               riuscita;

    // Empty when soffice is not on the PATH; every round then records 0 and no reference is
    // printed.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // A profile inside the temporary folder, given as a file URL through -env:UserInstallation.
    // soffice then starts with a fresh profile of its own, created in round 0, which is not timed.
    const QString profilo =
        QUrl::fromLocalFile(cartella.filePath(QStringLiteral("profilo"))).toString();
    std::vector<double> libro, riferimento, lingue;
    for (int giro = 0; giro <= banco.giri; ++giro) {
        cronometro.restart();
        riuscita = FaiLibro(dizionario, pdf) && riuscita;
        const double libroMs = Millisecondi(cronometro);
        cronometro.restart();
        riuscita = FaiLibro(conLingue, pdfLingue, true) && riuscita;
        const double lingueMs = Millisecondi(cronometro);

        double sofficeMs = 0;
        if (!soffice.isEmpty()) {
            // Removed first, so the existence check below reflects this run's conversion only.
            // soffice names its output after the input's base name.
            QFile::remove(cartella.filePath(QStringLiteral("Dizionario.pdf")));
            QProcess libreoffice;
            cronometro.restart();
            libreoffice.start(soffice,
                              {"-env:UserInstallation=" + profilo, "--headless", "--convert-to",
                               "pdf", "--outdir", cartella.path(), foglio});
            // No timeout: the round waits as long as the conversion takes.
            libreoffice.waitForFinished(-1);
            sofficeMs = Millisecondi(cronometro);
            // A missing output records 0 for the round. A median of 0 is then reported as no
            // reference.
            if (!QFileInfo::exists(cartella.filePath(QStringLiteral("Dizionario.pdf"))))
                sofficeMs = 0;
        }
        // Round 0 warms up both, LibreOffice's new profile above all.
        if (giro == 0)
            continue;
        libro.push_back(libroMs);
        riferimento.push_back(sofficeMs);
        lingue.push_back(lingueMs);
    }
    // Reads the page count from pdfinfo's "Pages:" line, skipping those six characters. It gives 0
    // when pdfinfo is missing, fails, or prints no such line.
    const auto Pagine = [](const QString &documento) {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {documento});
        info.waitForFinished();
        for (const QByteArray &riga : info.readAllStandardOutput().split('\n'))
            if (riga.startsWith("Pages:"))
                return riga.mid(6).trimmed().toInt();
        return 0;
    };
    const int pagine = Pagine(pdf);
    const int pagineLingue = Pagine(pdfLingue);

    const double libroMs = Mediana(libro);
    const double sofficeMs = Mediana(riferimento);
    std::printf("Each figure: median of %d round%s after one warm-up round.\n\n", banco.giri,
                banco.giri == 1 ? "" : "s");
    std::printf("  %-60s %9.1f ms  (%d pages)\n", "book of the dictionary (Libro::SalvaPdf)",
                libroMs, pagine);
    if (sofficeMs > 0) {
        std::printf("  %-60s %9.1f ms  (reference)\n",
                    "LibreOffice: Dizionario.xls to PDF (soffice --convert-to pdf)", sofficeMs);
        std::printf("  %-60s %9.2f x   (goal: at most 0.5x, %s)\n", "book / reference",
                    libroMs / sofficeMs, libroMs <= 0.5 * sofficeMs ? "met" : "NOT MET");
    } else {
        std::printf("  LibreOffice (soffice) is missing or failed: no reference\n");
    }
    const double lingueMs = Mediana(lingue);
    if (pagine > 0 && pagineLingue > 0) {
        // Seconds per page: 2000 ms over 400 pages gives 0.005 s.
        const double perPagina = libroMs / 1e3 / pagine;
        const double perPaginaLingue = lingueMs / 1e3 / pagineLingue;
        std::printf("\nThe same entries with equivalents, and an index per language:\n");
        std::printf("  %-60s %9.4f s   (%d pages, reference)\n", "book, seconds per page",
                    perPagina, pagine);
        std::printf("  %-60s %9.4f s   (%d pages, %.1f ms in all)\n",
                    "book with equivalents and indexes, seconds per page", perPaginaLingue,
                    pagineLingue, lingueMs);
        // Met when a page of the book with equivalents and indexes costs no more than a page of
        // the plain book.
        std::printf("  %-60s %9.2f x   (goal: at most 1x, %s)\n", "with / without, per page",
                    perPaginaLingue / perPagina, perPaginaLingue <= perPagina ? "met" : "NOT MET");
    }

    if (Piattaforma::MemoriaMisurabile()) {
        // Each child makes its book in a fresh process and overwrites the same PDF; a result of 0
        // means that child failed.
        const double piccolo = MemoriaDelFiglio({dizionario, pdf});
        const double lungo = MemoriaDelFiglio({grande, pdf});
        riuscita = riuscita && piccolo > 0 && lungo > 0;
        std::printf("\nPeak resident memory of a process making the book:\n");
        std::printf("  %-60s %9.1f MB  (reference)\n",
                    qPrintable(QStringLiteral("%1 entries").arg(banco.quante)), piccolo / 1e6);
        std::printf("  %-60s %9.1f MB\n",
                    qPrintable(QStringLiteral("%1 entries").arg(banco.quante * 10)), lungo / 1e6);
        // The goal asks that ten times the entries cost at most half as much memory again.
        if (piccolo > 0)
            std::printf("  %-60s %9.2f x   (goal: at most 1.5x, %s)\n", "longer / shorter",
                        lungo / piccolo, lungo <= 1.5 * piccolo ? "met" : "NOT MET");
    }
    // A book of fewer than two pages, or one with languages that is not longer, fails the run.
    // Without pdfinfo both counts are 0, so the run fails.
    if (pagine < 2 || pagineLingue <= pagine)
        riuscita = false;
    std::printf("%s\n", riuscita ? "" : "A BOOK OR THE EXPORT FAILED");
    return riuscita ? 0 : 1;
}
