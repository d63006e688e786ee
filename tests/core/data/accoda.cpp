// Appends numbered entries to a dictionary: glossora_accoda <file> <prefix> <count>; with a
// fourth argument "posto", writes them over the first entry instead. Prints "salvata" after
// each save, as the editor would report it.
#include "core/data/Archivio.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char *argv[])
{
    if (argc != 4 && argc != 5)
        return 2;
    const bool inPosto = argc == 5 && std::strcmp(argv[4], "posto") == 0;
    const QString percorso = QString::fromLocal8Bit(argv[1]);
    const QString prefisso = QString::fromLocal8Bit(argv[2]);
    const int quante = std::atoi(argv[3]);
    TScheda scheda = SchedaVuota();
    try {
        for (int i = 0; i < quante; ++i) {
            ScriviCampo(scheda.Parola, prefisso + QString::number(i));
            TArchivio archivio;
            archivio.Apri(percorso);
            if (inPosto) {
                archivio.Posiziona(0);
                archivio.Scrivi(scheda);
            } else {
                archivio.Accoda(scheda);
            }
            archivio.Chiudi();
            std::puts("salvata");
            std::fflush(stdout);
        }
    } catch (const ErroreArchivio &) {
        std::fputs("ErroreArchivio\n", stderr);
        return 1;
    }
    return 0;
}
