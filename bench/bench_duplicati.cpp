/*
 * Times Doppioni::Cerca on a word no entry has, opening, searching and closing the dictionary as
 * one check, against a plain sequential read of the same file; both are taken in each round and
 * reported as medians after one warm-up round. Afterwards one untimed search for the last entry's
 * word, in capitals and with blanks around, must return a position whose entry matches by
 * Doppioni::Chiave and Doppioni::Uguale. The exit status is 1 when either search goes wrong; a
 * missed ratio goal changes only the printout.
 */
#include "Generatore.h"

#include "core/data/Archivio.h"
#include "core/data/Doppioni.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

// Seconds for the check of one new entry's word, as Save makes it: open, one pass, close.
double Controllo(const QString &percorso, const TScheda &nuova, qint64 &posizione)
{
    // The clock covers opening and closing as well as the pass, since each check pays for all
    // three.
    QElapsedTimer cronometro;
    cronometro.start();
    TArchivio archivio;
    archivio.Apri(percorso, TArchivio::Uso::Lettura);
    TScheda trovata;
    // Zero means no match; main reads a positive value as a 1-based position, reading entry
    // trovata - 1.
    posizione = Doppioni::Cerca(archivio, nuova.Parola, trovata);
    archivio.Chiudi();
    return double(cronometro.nsecsElapsed()) / 1e9;
}

// The reference, timed the same way as Controllo so the two figures compare.
double Lettura(const QString &percorso)
{
    QElapsedTimer cronometro;
    cronometro.start();
    LeggiTutto(percorso);
    return double(cronometro.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char *argv[])
{
    // 100000 entries and 9 timed rounds unless LeggiArgomenti changes them.
    TBanco banco{QDir::tempPath(), 100000, 9};
    if (!LeggiArgomenti(argc, argv, banco))
        return 2;
    const auto temporanea = CartellaDelBanco(banco);
    if (!temporanea)
        return 1;
    const QString percorso = temporanea->filePath(QStringLiteral("dizionario.diz"));
    std::printf("Duplicate-word benchmark: Doppioni::Cerca, the check Save makes for a new "
                "entry\nFolder: %s\n",
                qPrintable(temporanea->path()));
    if (!GeneraOSegnala(percorso, banco.quante))
        return 1;
    const qint64 byte = LeggiTutto(percorso);
    std::printf("Generated %lld entries (%.1f MB); file read in full once, so it is in the page "
                "cache\n",
                static_cast<long long>(banco.quante), double(byte) / 1e6);

    // A word no entry has: the pass goes to the end, the case every new entry meets.
    TScheda nuova = SchedaVuota();
    // Blanks around the word and an accented capital, so the search's own trimming and case
    // folding are exercised even when nothing is found.
    ScriviCampo(nuova.Parola, QStringLiteral("  \u00C0ncora inesistente  "));
    // The last entry's word, changed in case and blanks: found, however far it lies.
    TScheda ultima = SchedaVuota();
    try {
        TArchivio archivio;
        archivio.Apri(percorso, TArchivio::Uso::Lettura);
        // Posiziona counts from zero, so the last entry is NumeroSchede() - 1.
        archivio.Posiziona(archivio.NumeroSchede() - 1);
        archivio.Leggi(ultima);
        archivio.Chiudi();
    } catch (const ErroreArchivio &) {
        std::printf("ERROR: the dictionary cannot be read\n");
        return 1;
    }
    TScheda cercata = SchedaVuota();
    ScriviCampo(cercata.Parola, " " + LeggiCampo(ultima.Parola).toUpper() + " ");

    std::vector<double> controlli, letture;
    bool sano = true;
    // Rounds alternate the check and the read, so both meet the same state of the machine;
    // round 0 only warms up.
    for (int giro = 0; giro <= banco.giri; ++giro) {
        qint64 posizione = -1;
        const double controllo = Controllo(percorso, nuova, posizione);
        const double lettura = Lettura(percorso);
        // Checked in every round, the warm-up included, so a wrong match fails the run even when
        // it is not timed.
        if (posizione != 0) {
            std::printf("ERROR: a word no entry has was found at %lld\n",
                        static_cast<long long>(posizione));
            sano = false;
        }
        if (giro > 0) {
            controlli.push_back(controllo);
            letture.push_back(lettura);
        }
    }
    qint64 trovata = 0;
    Controllo(percorso, cercata, trovata);
    const QByteArray chiave = Doppioni::Chiave(cercata.Parola);
    TScheda letta = SchedaVuota();
    bool uguale = false;
    try {
        TArchivio archivio;
        archivio.Apri(percorso, TArchivio::Uso::Lettura);
        // With zero nothing is read, and uguale stays false.
        if (trovata > 0) {
            archivio.Posiziona(trovata - 1);
            archivio.Leggi(letta);
            // Compares the key of the word searched for with the trimmed stored word, so a
            // position that points at another entry fails here.
            uguale =
                Doppioni::Uguale(std::string_view(chiave.constData(), std::size_t(chiave.size())),
                                 ByteRifilati(letta.Parola));
        }
        archivio.Chiudi();
    } catch (const ErroreArchivio &) {
    }
    if (!uguale) {
        std::printf("ERROR: the last entry's word, in capitals, was not found (position %lld)\n",
                    static_cast<long long>(trovata));
        sano = false;
    }

    const double controllo = Mediana(controlli);
    const double lettura = Mediana(letture);
    std::printf("\nEach figure: median of %d round%s after one warm-up round.\n\n", banco.giri,
                banco.giri == 1 ? "" : "s");
    std::printf("%-44s  %9.1f ms\n", "check of a new word (no entry has it)", controllo * 1e3);
    std::printf("%-44s  %9.1f ms  (reference)\n", "sequential read, LeggiTutto, 1 MiB blocks",
                lettura * 1e3);
    // For example a 90 ms check against a 50 ms read gives 1.80x, within the goal.
    std::printf("%-44s  %9.2fx  goal: at most 2x%s\n", "ratio", controllo / lettura,
                controllo / lettura <= 2 ? "" : "  (NOT MET)");
    std::printf("The last entry's word, in capitals and with blanks around, found at %lld.\n",
                static_cast<long long>(trovata));
    return sano ? 0 : 1;
}
