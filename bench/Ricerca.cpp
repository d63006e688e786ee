// Search and the list of entries to complete on a 100,000-entry dictionary, against a plain
// sequential read of the same file in large blocks, measured in the same run.
#include "Generatore.h"

#include "core/data/Archivio.h"
#include "core/search/ModelloVoci.h"
#include "core/search/Ricerca.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr qint64 quante = 100000;
constexpr int giri = 5;

double Misura(const std::function<void()> &lavoro)
{
    std::vector<double> tempi;
    for (int i = 0; i < giri; ++i) {
        QElapsedTimer orologio;
        orologio.start();
        lavoro();
        tempi.push_back(double(orologio.nsecsElapsed()) / 1e6);
    }
    return Mediana(tempi);
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir cartella(argc > 1 ? QString::fromLocal8Bit(argv[1]) + "/glossora-XXXXXX"
                                    : QString());
    const QString percorso = cartella.filePath("grande.diz");
    GeneraDizionario(percorso, quante);
    LeggiTutto(percorso);
    std::printf("Search benchmark on %lld entries (%.1f MB), file in the page cache; "
                "median of %d runs each.\n\n",
                quante, double(quante * DimensioneScheda) / 1e6, giri);

    // Filters taken from one entry of the file, so that few entries match.
    TScheda campione = Ricerca::LeggiScheda(percorso, 4321);
    const Ricerca::TFiltri unFiltro = {LeggiCampo(campione.Parola), {}, {}, {}, {}, {}};
    const Ricerca::TFiltri seiFiltri = {
        LeggiCampo(campione.Parola),      LeggiCampo(campione.Settore),
        LeggiCampo(campione.Creatore),    LeggiCampo(campione.Anno),
        LeggiCampo(campione.Definizione), LeggiCampo(campione.Note)};
    const Ricerca::TFiltri nessuno = {};

    const double riferimento = Misura([&] { LeggiTutto(percorso); });
    std::printf("%-46s %9.1f ms   (reference)\n", "sequential read, 8 MiB blocks", riferimento);

    struct TCaso
    {
        const char *nome;
        const Ricerca::TFiltri *filtri;
        double obiettivo;
    };
    const TCaso casi[] = {{"search, one filter", &unFiltro, 2.0},
                          {"search, six filters", &seiFiltri, 2.0},
                          {"search, no filter (every entry matches)", &nessuno, 3.0}};
    for (const TCaso &caso : casi) {
        qsizetype trovate = 0;
        const double tempo = Misura([&] {
            TModelloVoci modello;
            TElencoVoci voci = Ricerca::Cerca(percorso, *caso.filtri);
            trovate = voci.Quante();
            voci.Ordina();
            modello.Imposta(std::move(voci));
        });
        std::printf("%-46s %9.1f ms   %5.2fx the reference (goal %.0fx), %lld lines\n", caso.nome,
                    tempo, tempo / riferimento, caso.obiettivo, static_cast<long long>(trovate));
    }
    const double segnalati = Misura([&] {
        TModelloVoci modello;
        TElencoVoci voci;
        Ricerca::DaCompletare(percorso, voci);
        voci.Ordina();
        modello.Imposta(std::move(voci));
    });
    std::printf("%-46s %9.1f ms   %5.2fx the reference\n", "entries to complete", segnalati,
                segnalati / riferimento);

    // The list's memory against the size of its text (UTF-16, as the lines are held).
    {
        const std::size_t prima = MemoriaResidente();
        auto *modello = new TModelloVoci;
        modello->Imposta(Ricerca::Cerca(percorso, nessuno));
        const std::size_t dopo = MemoriaResidente();
        qint64 testo = 0;
        const TElencoVoci &voci = modello->Voci();
        for (qsizetype i = 0; i < voci.Quante(); ++i)
            testo += voci.Riga(i).size() * qint64(sizeof(QChar));
        std::printf("\nresults list of %lld lines: %.1f MB held for %.1f MB of text: %.2fx "
                    "(goal 3x)\n",
                    static_cast<long long>(modello->Voci().Quante()), double(dopo - prima) / 1e6,
                    double(testo) / 1e6, double(dopo - prima) / double(testo));
        delete modello;
    }

    // A recall reads one record wherever it lies.
    const double primo = Misura([&] {
        for (int i = 0; i < 1000; ++i)
            Ricerca::LeggiScheda(percorso, 1);
    });
    const double ultimo = Misura([&] {
        for (int i = 0; i < 1000; ++i)
            Ricerca::LeggiScheda(percorso, quante);
    });
    std::printf("recall: %.1f us at position 1, %.1f us at position %lld\n", primo, ultimo, quante);
    return 0;
}
