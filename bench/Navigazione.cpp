/*
 * Times the editor's First, Last and Next commands on a 10-entry dictionary and on a large one,
 * and gives each figure's ratio to the small one. Each TProva holds one dictionary, its
 * TSchedaCorrente and the position Next should have reached, so Next can continue across rounds
 * that First and Last interrupt. It then times Next onto an entry given ten saved equivalents,
 * against its neighbour with none. A message handler counts every message the editor raises. Any
 * message, a position that drifted, or wrong equivalents shown makes the exit status 1.
 */
#include "Generatore.h"

#include "core/common/Messaggi.h"
#include "core/data/Archivio.h"
#include "core/data/Dizionario.h"
#include "core/editor/SchedaCorrente.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace {

// Commands per round; each figure is a round's time divided by this.
constexpr int ripetizioni = 2000;
// The position in this array is the command code Esegui takes: 0 First, 1 Last, any other Next.
constexpr std::array<const char *, 3> comandi = {"Primo (First)", "Ultimo (Last)", "Avanti (Next)"};

// One dictionary under measure, with the editor that moves through it.
struct TProva
{
    // The number of entries, which is where Next wraps.
    qint64 quante = 0;
    TSchedaCorrente scheda;
    // Where the card must stand after each Next, kept 1-based like Carta.Posizione and compared
    // with it at the end of the run.
    qint64 posizione = 1;
    // One list of per-round microseconds for each command, filled only after the warm-up round.
    std::array<std::vector<double>, comandi.size()> tempi;
};

// For Next, the wrap puts the card at 1 before stepping. With 10 entries and posizione 10, the
// card goes to "1", Next shows entry 2 and posizione becomes 2.
void Esegui(TProva &prova, std::size_t comando)
{
    switch (comando) {
    case 0:
        prova.scheda.Primo();
        break;
    case 1:
        prova.scheda.Ultimo();
        break;
    default:
        // At the last entry Next does nothing; start again so every step reads a record.
        if (prova.posizione == prova.quante) {
            prova.scheda.Carta.Posizione = QStringLiteral("1");
            prova.posizione = 1;
        }
        prova.scheda.Avanti();
        ++prova.posizione;
    }
}

// Microseconds per command over one round.
double Giro(TProva &prova, std::size_t comando)
{
    // First and Last move the card too: Next carries on from where its last round stopped.
    if (comando == 2)
        prova.scheda.Carta.Posizione = QString::number(prova.posizione);
    // Microseconds per command: the nanoseconds over 1e3, over 2000 commands.
    QElapsedTimer cronometro;
    cronometro.start();
    for (int i = 0; i < ripetizioni; ++i)
        Esegui(prova, comando);
    return double(cronometro.nsecsElapsed()) / 1e3 / ripetizioni;
}

// Microseconds to show the entry at the position with Next, from the one before it.
double Verso(TSchedaCorrente &scheda, qint64 posizione)
{
    // The card is set to the position before on every pass, so all 2000 Next commands land on the
    // same entry. Each pass also pays for one QString::number.
    QElapsedTimer cronometro;
    cronometro.start();
    for (int i = 0; i < ripetizioni; ++i) {
        scheda.Carta.Posizione = QString::number(posizione - 1);
        scheda.Avanti();
    }
    return double(cronometro.nsecsElapsed()) / 1e3 / ripetizioni;
}

// Ten equivalents for the entry at the index, saved beside the dictionary as the editor saves
// them; false when they could not be.
bool DieciEquivalenti(const QString &percorso, qint64 indice)
{
    // Opens for modification, reads the record at the index, then builds ten equivalents cycling
    // five languages. The first five are preferred and the rest admitted. An ErroreArchivio at any
    // step returns false.
    try {
        const auto archivio = TDizionario(percorso).Apri(TDeposito::Uso::Modifica);
        TScheda scheda;
        archivio->Posiziona(indice);
        archivio->Leggi(scheda);
        TCorredo corredo;
        const char *lingue[] = {"en", "fr", "de", "es", "pt-BR"};
        for (int i = 0; i < 10; ++i) {
            TEquivalente e;
            e.lingua = QString::fromLatin1(lingue[i % 5]);
            e.termine = QStringLiteral("termine %1 di %2").arg(i).arg(LeggiCampo(scheda.Parola));
            e.stato = i < 5 ? StatoTermine::Preferito : StatoTermine::Ammesso;
            e.categoria = QStringLiteral("sostantivo");
            e.nota = QStringLiteral("una nota sull'uso del termine");
            corredo.equivalenti << e;
        }
        // The equivalents are prepared first. The index is then set again so the record is written
        // back to the slot it was read from, before Chiudi.
        archivio->Corredi().Prepara(indice, scheda, corredo);
        archivio->Posiziona(indice);
        archivio->Scrivi(scheda);
        archivio->Chiudi();
        return true;
    } catch (const ErroreArchivio &) {
        return false;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Defaults of 100000 entries and 9 timed rounds.
    TBanco banco{QDir::tempPath(), 100000, 9};
    if (!LeggiArgomenti(argc, argv, banco))
        return 2;
    // The 10-entry dictionary is the reference. When the command line asks for 10 entries, both
    // sizes are the same.
    const std::array<qint64, 2> dimensioni = {10, banco.quante};
    const int giri = banco.giri;
    const auto temporanea = CartellaDelBanco(banco);
    if (!temporanea)
        return 1;
    const QTemporaryDir &cartella = *temporanea;
    int messaggi = 0;
    // Counts each message and answers Ok so the run goes on. The count is reported, and any
    // message fails the run.
    const GestoreMessaggi conta = [&messaggi](const QString &, TipoMessaggio, PulsantiMessaggio) {
        ++messaggi;
        return RispostaMessaggio::Ok;
    };

    std::printf("Navigation benchmark: TSchedaCorrente::Primo, Ultimo, Avanti\n");
    std::printf("Folder: %s\n", qPrintable(cartella.path()));
    std::array<TProva, 2> prove;
    for (std::size_t d = 0; d < dimensioni.size(); ++d) {
        TProva &prova = prove[d];
        prova.quante = dimensioni[d];
        const QString percorso =
            cartella.filePath(QStringLiteral("dizionario-%1").arg(prova.quante));
        // Each editor gets its dictionary, the counting handler and a card at entry 1, before the
        // file exists; the file is generated just below.
        prova.scheda.Dizionario = TDizionario(percorso);
        prova.scheda.Chiedi = conta;
        prova.scheda.Carta.Posizione = QStringLiteral("1");
        QElapsedTimer cronometro;
        cronometro.start();
        if (!GeneraOSegnala(percorso, prova.quante))
            return 1;
        const double secondi = double(cronometro.nsecsElapsed()) / 1e9;
        // Read in full so every round works from the page cache.
        const qint64 byte = LeggiTutto(percorso);
        std::printf("Generated %6lld entries (%.1f MB) in %.3f s; file read in full once, so it "
                    "is in the page cache\n",
                    static_cast<long long>(prova.quante), double(byte) / 1e6, secondi);
    }

    // Rounds alternate sizes and commands, so both sizes meet the same state of the machine;
    // round 0 only warms up.
    for (int giro = 0; giro <= giri; ++giro) {
        for (TProva &prova : prove) {
            for (std::size_t c = 0; c < comandi.size(); ++c) {
                const double tempo = Giro(prova, c);
                if (giro > 0)
                    prova.tempi[c].push_back(tempo);
            }
        }
    }
    bool sano = messaggi == 0;
    for (const TProva &prova : prove) {
        // Checks that Next's card position matches the one tracked in posizione after all rounds.
        if (prova.scheda.Carta.Posizione != QString::number(prova.posizione)) {
            std::printf("ERROR: Next stopped at %s instead of %lld\n",
                        qPrintable(prova.scheda.Carta.Posizione),
                        static_cast<long long>(prova.posizione));
            sano = false;
        }
    }

    std::printf(
        "\nEach figure: median of %d round%s of %d commands, after one warm-up round; rounds "
        "alternate sizes and commands.\n\n",
        giri, giri == 1 ? "" : "s", ripetizioni);
    std::printf("%8s  %-14s  %11s  %s\n", "entries", "command", "µs/command",
                "ratio to 10 entries");
    for (std::size_t d = 0; d < dimensioni.size(); ++d) {
        for (std::size_t c = 0; c < comandi.size(); ++c) {
            const double tempo = Mediana(prove[d].tempi[c]);
            // Each median over the 10-entry median for the same command, so the reference rows
            // show 1.00.
            const double rapporto = tempo / Mediana(prove[0].tempi[c]);
            std::printf("%8lld  %-14s  %10.2f  %6.2f%s\n", static_cast<long long>(dimensioni[d]),
                        comandi[c], tempo, rapporto, d == 0 ? "  (reference)" : "");
        }
    }
    std::printf("\nReference: the 10-entry figures, measured in this same run on the same "
                "machine.\nNavigation is offset arithmetic, so ratios near 1 are expected.\n");
    std::array<qsizetype, 2> ultime{};
    for (std::size_t d = 0; d < dimensioni.size(); ++d) {
        // Last is run once more on each size only to read the length of the explanation it shows.
        prove[d].scheda.Ultimo();
        ultime[d] = prove[d].scheda.Carta.Spiegazione.size();
    }
    std::printf("Ultimo shows a different entry in each file (explanations of %lld and %lld "
                "characters),\nso its ratio also reflects the length of the text it decodes.\n",
                static_cast<long long>(ultime[0]), static_cast<long long>(ultime[1]));

    // An entry with ten equivalents against its neighbour with none, in the large dictionary
    // once it has extras beside it: the extras are one indexed lookup per entry shown.
    TProva &grande = prove[1];
    // Capped so that senza, one after it, is still within the dictionary: with 100 entries, 99 and
    // 100.
    const qint64 conEquivalenti = qMin<qint64>(4321, grande.quante - 1);
    const qint64 senza = conEquivalenti + 1;
    // The stored index is one less than the card position: position 4321 is index 4320, which is
    // the entry Verso shows at 4321.
    if (!DieciEquivalenti(grande.scheda.Dizionario.Nome(), conEquivalenti - 1)) {
        std::printf("ERROR: the equivalents could not be saved\n");
        return 1;
    }
    std::vector<double> tempiCon;
    std::vector<double> tempiSenza;
    for (int giro = 0; giro <= giri; ++giro) {
        const double con = Verso(grande.scheda, conEquivalenti);
        // Checked every round, warm-up included: exactly ten equivalents on the entry given them,
        // none on its neighbour.
        if (grande.scheda.Equivalenti.size() != 10)
            sano = false;
        const double senzaTempo = Verso(grande.scheda, senza);
        if (!grande.scheda.Equivalenti.isEmpty())
            sano = false;
        if (giro > 0) {
            tempiCon.push_back(con);
            tempiSenza.push_back(senzaTempo);
        }
    }
    const double con = Mediana(tempiCon);
    const double senzaMediana = Mediana(tempiSenza);
    std::printf("\nNext onto an entry of %lld, median of %d round%s of %d commands:\n",
                static_cast<long long>(grande.quante), giri, giri == 1 ? "" : "s", ripetizioni);
    std::printf("  %-32s %10.2f µs  (reference)\n", "entry without equivalents", senzaMediana);
    // Met when Next onto the entry with ten equivalents takes at most 1.2 times as long as onto
    // its neighbour.
    std::printf("  %-32s %10.2f µs  %5.2fx  (goal: at most 1.2x, %s)\n",
                "entry with 10 equivalents", con, con / senzaMediana,
                con / senzaMediana <= 1.2 ? "met" : "NOT MET");
    if (!sano)
        std::printf("ERROR: an entry showed the wrong equivalents\n");
    // Messages also fail the run, even when every check above passed.
    sano = sano && messaggi == 0;
    std::printf("Messages raised during the run: %d%s\n", messaggi,
                messaggi ? " (ERROR: the figures include the error path)" : "");
    return sano ? 0 : 1;
}
