// The import of a CSV file into an empty dictionary (Lettura::TFonteFile, Importazione::Prepara
// and Applica), against what any import must do at least, measured in the same run: read the
// file, make each row a record and write it with the record layer, then put it on the disk.
// Then the peak memory of the import of a file of a tenth of the rows and of all of them, and
// of the preview of an XLSX of all of them, each in a process of its own.
#include "Generatore.h"
#include "Piattaforma.h"

#include "core/common/Testo.h"
#include "core/data/Archivio.h"
#include "core/data/Dizionario.h"
#include "core/exchange/Comune.h"
#include "core/exchange/EsportaScambio.h"
#include "core/exchange/Importazione.h"
#include "core/exchange/Lettura.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using Scambio::Campo;

// The dictionary's texts as rows: what the reference writes.
Scambio::TTabella Tabella(const QString &sorgente)
{
    // Builds the header from Scambio::Intestazione for each field index, then one row per record
    // in file order from Scambio::Testi. The archive is opened read-only and an ErroreArchivio
    // from it reaches main, which reports that the dictionary cannot be read.
    Scambio::TTabella tabella;
    for (int campo = 0; campo < Scambio::numeroCampi; ++campo)
        tabella.intestazioni << Scambio::Intestazione(Campo(campo));
    TArchivio archivio;
    archivio.Apri(sorgente, TArchivio::Uso::Lettura);
    // Reserving by the record count lets the rows vector fill in one allocation.
    tabella.righe.reserve(std::size_t(archivio.NumeroSchede()));
    archivio.Scorri([&](const TScheda &scheda, qint64) {
        const auto testi = Scambio::Testi(scheda);
        tabella.righe.emplace_back(testi.cbegin(), testi.cend());
    });
    archivio.Chiudi();
    return tabella;
}

// Removes the file, then creates it empty. False when it cannot be created. Every round and every
// child starts from an empty dictionary, which is why the import's byte comparison with the
// reference holds.
bool Vuoto(const QString &percorso)
{
    QFile::remove(percorso);
    QFile file(percorso);
    return file.open(QIODevice::WriteOnly);
}

// The reference: each row made a record, as the import makes it, and written one by one.
void Riferimento(const Scambio::TTabella &tabella, const QString &percorso)
{
    // Takes the cells by position, so each row needs at least eight cells in the order the header
    // of Tabella gives. Each cell is trimmed with Testo::Rifila, as the import trims it. The
    // explanation also goes through MemoPerArchivio. The entry counts as completed only when the
    // last cell is exactly "Sì"; any other text, including an empty cell, leaves it not completed.
    TArchivio archivio;
    archivio.Apri(percorso);
    for (const QStringList &celle : tabella.righe) {
        TScheda scheda = SchedaVuota();
        ScriviCampo(scheda.Parola, Testo::Rifila(celle[0]));
        ScriviCampo(scheda.Settore, Testo::Rifila(celle[1]));
        ScriviCampo(scheda.Creatore, Testo::Rifila(celle[2]));
        ScriviCampo(scheda.Anno, Testo::Rifila(celle[3]));
        ScriviCampo(scheda.Spiegazione, MemoPerArchivio(Testo::Rifila(celle[4])));
        ScriviCampo(scheda.Definizione, Testo::Rifila(celle[5]));
        ScriviCampo(scheda.Note, Testo::Rifila(celle[6]));
        ScriviCompletato(scheda, celle[7] == QStringLiteral("S\u00EC"));
        archivio.Scrivi(scheda);
    }
    archivio.Chiudi();
}

// Unequal sizes fail before any read. Because the sizes match, both files reach their end
// together, so only the first file's atEnd is checked. Two empty files compare equal.
bool StessiByte(const QString &a, const QString &b)
{
    QFile primo(a);
    QFile secondo(b);
    if (!primo.open(QIODevice::ReadOnly) || !secondo.open(QIODevice::ReadOnly) ||
        primo.size() != secondo.size())
        return false;
    while (!primo.atEnd()) {
        // Compares 1 MiB at a time, so neither file is ever held whole in memory.
        if (primo.read(1 << 20) != secondo.read(1 << 20))
            return false;
    }
    return true;
}

// The import as the command line makes it: the file opened, its preview against the
// dictionary, then, with scrivi, the writing. False when any step fails.
bool Importa(const QString &file, const QString &dizionario, bool scrivi,
             Importazione::TRapporto &rapporto)
{
    // False when the file cannot be opened, when the preview reports an error, or when it finds no
    // rows, so an empty CSV counts as a failure. With scrivi false the preview is the last step;
    // the "anteprima" child uses this to measure it alone.
    Lettura::TFonteFile fonte(file);
    if (!fonte.Apri().Riuscita())
        return false;
    const Importazione::TMappa mappa = Importazione::IndovinaMappa(fonte.intestazioni);
    const Importazione::TAnteprima anteprima =
        Importazione::Prepara(fonte, mappa, TDizionario(dizionario));
    if (!anteprima.errore.isEmpty() || anteprima.totale == 0)
        return false;
    // Duplicates are skipped, but into an empty dictionary none should arise; main checks this
    // through rapporto.aggiunte.
    return !scrivi || Importazione::Applica(fonte, mappa, anteprima, Importazione::Doppioni::Salta,
                                            TDizionario(dizionario),
                                            rapporto) == Importazione::Esito::Riuscita;
}

// The child's part: one import, or a preview, or a plain read of the file, then its peak
// resident memory on stdout.
int SoloMemoria(const QString &cosa, const QString &file, const QString &dizionario)
{
    // "lettura" only reads the file and never touches the dictionary. "importa" previews and
    // writes. Any other word only previews. Failure returns 1 and prints nothing, and the parent
    // then records 0.
    bool riuscita = true;
    if (cosa == u"lettura") {
        riuscita = LeggiTutto(file) > 0;
    } else {
        if (!Vuoto(dizionario))
            return 1;
        Importazione::TRapporto rapporto;
        try {
            riuscita = Importa(file, dizionario, cosa == u"importa", rapporto);
        } catch (const ErroreArchivio &) {
            riuscita = false;
        }
    }
    if (!riuscita)
        return 1;
    // Printed as a bare number on one line, the whole of the child's stdout, for the parent to
    // read.
    std::printf("%zu\n", Piattaforma::MemoriaMassima());
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication applicazione(argc, argv);
    // Child mode needs exactly five arguments: the program, --memoria, what to do, the file and
    // the dictionary. These match the three-element lists given to MemoriaDelFiglio below.
    if (argc == 5 && std::strcmp(argv[1], "--memoria") == 0)
        return SoloMemoria(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                           QString::fromLocal8Bit(argv[4]));
    // Defaults of 100000 entries and 5 timed rounds; LeggiArgomenti replaces them with whatever
    // the command line gives.
    TBanco banco{QDir::tempPath(), 100000, 5};
    if (!LeggiArgomenti(argc, argv, banco))
        return 2;
    const auto temporanea = CartellaDelBanco(banco);
    if (!temporanea)
        return 1;
    const QTemporaryDir &cartella = *temporanea;
    const QString sorgente = cartella.filePath(QStringLiteral("Sorgente.diz"));
    const QString riferimento = cartella.filePath(QStringLiteral("Riferimento.diz"));
    const QString importato = cartella.filePath(QStringLiteral("Importato.diz"));
    const QString csv = cartella.filePath(QStringLiteral("Sorgente.csv"));

    std::printf("Import benchmark: a CSV file through Lettura::TFonteFile, Importazione::Prepara "
                "and Importazione::Applica\n");
    std::printf("Folder: %s\n", qPrintable(cartella.path()));
#ifndef NDEBUG
    std::printf("Not an optimised build: these figures say nothing of the release's.\n");
#endif
    // This first timing covers generation, the table and the CSV export together, and is printed
    // only as setup time.
    QElapsedTimer cronometro;
    cronometro.start();
    if (!GeneraOSegnala(sorgente, banco.quante))
        return 1;
    Scambio::TTabella tabella;
    try {
        tabella = Tabella(sorgente);
    } catch (const ErroreArchivio &) {
        std::printf("The generated dictionary cannot be read\n");
        return 1;
    }
    // The CSV is the export of the generated dictionary, so the import reads back the same texts
    // that Tabella holds.
    if (EsportaScambio::Scrivi(EsportaScambio::Formato::Csv, csv, TDizionario(sorgente)) !=
        EsitoScrittura::Riuscita) {
        std::printf("The CSV file cannot be written\n");
        return 1;
    }
    // Gives the size for the report and leaves the CSV in the page cache before any round is
    // timed.
    const qint64 byteCsv = LeggiTutto(csv);
    std::printf(
        "CSV file of %lld rows (%.1f MB) exported from a generated dictionary in %.2f s\n\n",
        static_cast<long long>(tabella.righe.size()), double(byteCsv) / 1e6,
        Millisecondi(cronometro) / 1e3);

    std::vector<double> riferimenti, letture, preparazioni, applicazioni, importazioni;
    bool riuscita = true;
    // Round 0 only warms up; after it each round has the reference and the import one after
    // the other, each into an empty file and with nothing waiting to be written back.
    for (int giro = 0; giro <= banco.giri; ++giro) {
        // riuscita stays last in the chain so both files are emptied even after an earlier
        // failure. A failure is sticky: riuscita never turns true again.
        riuscita = Vuoto(riferimento) && Vuoto(importato) && riuscita;
        // Flushes pending writes before each timed part, so neither part pays for the other's or
        // the previous round's write-back.
        Piattaforma::ScriviSulDisco();
        cronometro.restart();
        try {
            // The reference reads the CSV bytes, as any import must, but builds its records from
            // the already parsed table.
            LeggiTutto(csv);
            Riferimento(tabella, riferimento);
        } catch (const ErroreArchivio &) {
            riuscita = false;
        }
        const double riferimentoMs = Millisecondi(cronometro);

        Piattaforma::ScriviSulDisco();
        cronometro.restart();
        Importazione::TRapporto rapporto;
        // Starts as Errore, so an exception thrown before Applica returns still fails the round's
        // check.
        Importazione::TEsitoImportazione esito = Importazione::Esito::Errore;
        try {
            Lettura::TFonteFile fonte(csv);
            const bool aperta = fonte.Apri().Riuscita();
            // The timer is not restarted between phases. Each phase is a difference of running
            // totals: with Apri at 40 ms, Prepara ending at 100 and Applica at 250, the phases are
            // 40, 60 and 150 ms and the import is 250.
            const double letturaMs = Millisecondi(cronometro);
            const Importazione::TMappa mappa = Importazione::IndovinaMappa(fonte.intestazioni);
            const Importazione::TAnteprima anteprima =
                Importazione::Prepara(fonte, mappa, TDizionario(importato));
            const double preparaMs = Millisecondi(cronometro);
            esito = Importazione::Applica(fonte, mappa, anteprima, Importazione::Doppioni::Salta,
                                          TDizionario(importato), rapporto);
            const double insiemeMs = Millisecondi(cronometro);
            riuscita = aperta && anteprima.errore.isEmpty() && riuscita;
            if (giro > 0) {
                letture.push_back(letturaMs);
                preparazioni.push_back(preparaMs - letturaMs);
                applicazioni.push_back(insiemeMs - preparaMs);
                importazioni.push_back(insiemeMs);
                riferimenti.push_back(riferimentoMs);
            }
        } catch (const ErroreArchivio &) {
            riuscita = false;
        }
        // Checked in every round, warm-up included. Applica must succeed, every row must be added,
        // and the imported file must be byte for byte the reference's.
        riuscita = esito == Importazione::Esito::Riuscita &&
                   rapporto.aggiunte == qint64(tabella.righe.size()) &&
                   StessiByte(importato, riferimento) && riuscita;
    }

    const double riferimentoMs = Mediana(riferimenti);
    const double importazioneMs = Mediana(importazioni);
    std::printf("Each figure: median of %d round%s after one warm-up round.\n\n", banco.giri,
                banco.giri == 1 ? "" : "s");
    std::printf("  %-56s %9.1f ms  (reference)\n",
                "read the CSV; rows made records, TArchivio::Scrivi, Chiudi", riferimentoMs);
    std::printf("  %-56s %9.1f ms\n", "TFonteFile::Apri (the encoding, the header)",
                Mediana(letture));
    std::printf("  %-56s %9.1f ms\n", "Importazione::Prepara", Mediana(preparazioni));
    std::printf("  %-56s %9.1f ms\n", "Importazione::Applica", Mediana(applicazioni));
    std::printf("  %-56s %9.1f ms\n", "the three together", importazioneMs);
    std::printf("  %-56s %9.2f x   (goal: at most 3x, %s)\n", "import / reference",
                importazioneMs / riferimentoMs,
                importazioneMs <= 3 * riferimentoMs ? "met" : "NOT MET");

    if (Piattaforma::MemoriaMisurabile()) {
        // The head of the dictionary as a file of a tenth of the rows, and the whole one as an
        // XLSX: each made once, then each import or preview in a process of its own.
        const QString testa = cartella.filePath(QStringLiteral("Testa.diz"));
        const QString csvTesta = cartella.filePath(QStringLiteral("Testa.csv"));
        const QString xlsx = cartella.filePath(QStringLiteral("Sorgente.xlsx"));
        // A tenth of the entries, never fewer than one: 100000 gives 10000, and 5 gives 1.
        const qint64 righeTesta = std::max<qint64>(1, banco.quante / 10);
        riuscita = TestaDelDizionario(sorgente, testa, righeTesta) &&
                   EsportaScambio::Scrivi(EsportaScambio::Formato::Csv, csvTesta,
                                          TDizionario(testa)) == EsitoScrittura::Riuscita &&
                   EsportaScambio::Scrivi(EsportaScambio::Formato::Xlsx, xlsx,
                                          TDizionario(sorgente)) == EsitoScrittura::Riuscita &&
                   riuscita;
        // Each child gets the same dictionary path and empties it itself. The byte checks are
        // already done, so overwriting the imported file here loses nothing.
        const double lettura = MemoriaDelFiglio({QStringLiteral("lettura"), csv, importato});
        const double piccola = MemoriaDelFiglio({QStringLiteral("importa"), csvTesta, importato});
        const double grande = MemoriaDelFiglio({QStringLiteral("importa"), csv, importato});
        const double foglio = MemoriaDelFiglio({QStringLiteral("anteprima"), xlsx, importato});
        // A child that failed reports 0, which fails the whole run.
        riuscita = riuscita && lettura > 0 && piccola > 0 && grande > 0 && foglio > 0;
        const auto mb = [](const QString &file) { return double(QFileInfo(file).size()) / 1e6; };
        // Decimal megabytes, matching the division by 1e6 in the printed figures.
        constexpr double massimo = 256e6;
        const auto obiettivo = [&](double memoria) {
            return memoria <= massimo ? "met" : "NOT MET";
        };
        std::printf("\nPeak resident memory of a process (goal: at most 256 MB, whatever the "
                    "file):\n");
        std::printf("  %-56s %9.1f MB  (reference; the file %.1f MB)\n",
                    "reading the CSV in 1 MiB blocks", lettura / 1e6, mb(csv));
        std::printf("  %-56s %9.1f MB  (the file %.1f MB; %s)\n",
                    qPrintable(QStringLiteral("import of %1 rows").arg(righeTesta)), piccola / 1e6,
                    mb(csvTesta), obiettivo(piccola));
        std::printf("  %-56s %9.1f MB  (the file %.1f MB; %s)\n",
                    qPrintable(QStringLiteral("import of %1 rows").arg(banco.quante)), grande / 1e6,
                    mb(csv), obiettivo(grande));
        std::printf("  %-56s %9.1f MB  (the file %.1f MB; %s)\n",
                    qPrintable(QStringLiteral("preview of an XLSX of %1 rows").arg(banco.quante)),
                    foglio / 1e6, mb(xlsx), obiettivo(foglio));
        // Guards the division. The goal asks that ten times the rows cost at most half as much
        // memory again, for example 120 MB against 80 MB.
        if (piccola > 0)
            std::printf("  %-56s %9.2f x   (goal: at most 1.5x, %s)\n",
                        "import of 10x the rows / import of the rows", grande / piccola,
                        grande <= 1.5 * piccola ? "met" : "NOT MET");
    }

    // The exit status is 1 whenever an import failed, differed from the reference or could not be
    // measured.
    std::printf("\nRows: %lld%s\n", static_cast<long long>(tabella.righe.size()),
                riuscita ? "" : " (AN IMPORT FAILED OR DIFFERS FROM THE REFERENCE)");
    return riuscita ? 0 : 1;
}
