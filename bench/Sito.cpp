// The website of the whole dictionary against the spreadsheet export of the same dictionary,
// measured in the same run: both read every entry and write what they make to the disk. The
// site carries the explanations, which the sheet leaves out, so it is also measured against
// what any site of its size must do at least: read the dictionary once, and write and flush
// a file of the site's size. Also the memory the site takes while it is written.
#include "Generatore.h"
#include "Piattaforma.h"

#include "core/data/Dizionario.h"
#include "core/output/Esportazione.h"
#include "core/output/Sito.h"
#include "core/output/TabellaSchede.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr qint64 bloccoScrittura = 1 << 20;

// byte bytes written through QSaveFile in 1 MiB blocks, then committed, which flushes them to
// the disk as the site's files are.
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

// What the site holds: the entries of its letter pages and of its search's index, one line
// each in the index; and its size.
struct TContato
{
    qint64 voci = 0;
    qint64 nellIndice = 0;
    qint64 byte = 0;
};

TContato Conta(const QString &cartella)
{
    TContato contato;
    const QDir dir(cartella);
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files)) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        contato.byte += info.size();
        const bool indice = info.fileName() == QLatin1String("indice.js");
        const bool pagina = info.suffix() == QLatin1String("html");
        // Whole: a block boundary could split what is counted.
        const QByteArray testo = file.readAll();
        if (pagina)
            contato.voci += testo.count("<article class=\"voce\"");
        else if (indice)
            contato.nellIndice += testo.count("\n[\"");
    }
    return contato;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication applicazione(argc, argv);
    TBanco banco{QDir::tempPath(), 100000, 5};
    if (!LeggiArgomenti(argc, argv, banco))
        return 2;
    const auto temporanea = CartellaDelBanco(banco);
    if (!temporanea)
        return 1;
    const QTemporaryDir &cartella = *temporanea;
    const QString dizionario = cartella.filePath(QStringLiteral("Grande.diz"));
    const QString foglio = cartella.filePath(Esportazione::NomeFile());
    const QString sito = cartella.filePath(QStringLiteral("sito"));

    std::printf("Website benchmark: Sito::Scrivi against the spreadsheet export\n");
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

    Sito::TOpzioni opzioni;
    opzioni.titolo = QStringLiteral("Dizionario di prova");
    opzioni.data = QDate(2026, 1, 1);
    auto tabella = std::make_unique<TTabellaSchede>();
    const QString copia = cartella.filePath(QStringLiteral("Copia.bin"));
    std::vector<double> esportazione, sitoMs, riferimento;
    std::size_t memoria = 0;
    qint64 dimensione = 0;
    bool riuscita = true;
    // Round 0 only warms up; after it each round has the export and the site one after the
    // other, so both meet the same state of the machine, and each starts with nothing waiting
    // to be written back to the disk. Each round replaces the site of the round before, as
    // publishing again does.
    for (int giro = 0; giro <= banco.giri; ++giro) {
        double riferimentoMs = 0;
        if (giro > 0) {
            Piattaforma::ScriviSulDisco();
            cronometro.restart();
            LeggiTutto(dizionario);
            riuscita = ScriviEChiudi(copia, dimensione) && riuscita;
            riferimentoMs = Millisecondi(cronometro);
        }

        Piattaforma::ScriviSulDisco();
        cronometro.restart();
        tabella->Carica(TDizionario(dizionario));
        riuscita = Esportazione::Scrivi(foglio, *tabella) && riuscita;
        const double esportazioneMs = Millisecondi(cronometro);

        Piattaforma::ScriviSulDisco();
        const std::size_t prima = Piattaforma::MemoriaResidente();
        cronometro.restart();
        std::size_t massima = 0;
        // Told now and then, as the screen is: in the warm-up round the memory is sampled there.
        const TAvanzamento avanzamento = [&, giro](qint64, qint64) {
            if (giro == 0)
                massima = std::max(massima, Piattaforma::MemoriaResidente());
            return true;
        };
        const bool fatto = Sito::Scrivi(sito, *TDizionario(dizionario).Apri(), {}, opzioni,
                                        avanzamento) == Pubblicazione::Esito::Riuscita;
        const double scriviMs = Millisecondi(cronometro);
        riuscita = fatto && riuscita;
        if (giro == 0) {
            memoria = massima > prima ? massima - prima : 0;
            dimensione = Conta(sito).byte;
            continue;
        }
        riferimento.push_back(riferimentoMs);
        esportazione.push_back(esportazioneMs);
        sitoMs.push_back(scriviMs);
    }
    const TContato contato = Conta(sito);
    if (contato.voci != banco.quante || contato.nellIndice != banco.quante)
        riuscita = false;

    const double esportazioneMediana = Mediana(esportazione);
    const double sitoMediana = Mediana(sitoMs);
    std::printf("Each figure: median of %d round%s after one warm-up round.\n\n", banco.giri,
                banco.giri == 1 ? "" : "s");
    std::printf("  %-56s %9.1f ms  (reference)\n",
                "fill the grid and write Dizionario.xls (the export)", esportazioneMediana);
    std::printf("  %-56s %9.1f ms\n", "write the website (Sito::Scrivi)", sitoMediana);
    std::printf("  %-56s %9.2f x   (goal: at most 2x, %s)\n", "website / export",
                sitoMediana / esportazioneMediana,
                sitoMediana <= 2 * esportazioneMediana ? "met" : "NOT MET");
    const double riferimentoMediana = Mediana(riferimento);
    std::printf("\n  %-56s %9.1f ms  (reference)\n",
                "read the dictionary, write and flush the site's size", riferimentoMediana);
    std::printf("  %-56s %9.2f x   (printed only)\n", "website / that",
                sitoMediana / riferimentoMediana);
    std::printf("\nWebsite: %lld entries on its pages, %lld in its index, %.1f MB; export file: "
                "%.1f MB%s\n",
                static_cast<long long>(contato.voci), static_cast<long long>(contato.nellIndice),
                double(contato.byte) / 1e6, double(QFileInfo(foglio).size()) / 1e6,
                riuscita ? "" : " (A SITE OR EXPORT FAILED OR IS INCOMPLETE)");
    if (Piattaforma::MemoriaMisurabile())
        std::printf(
            "Resident memory grown while the first site was written: %.1f MB (the dictionary: "
            "%.1f MB)\n",
            double(memoria) / 1e6, double(letti) / 1e6);
    return riuscita ? 0 : 1;
}
