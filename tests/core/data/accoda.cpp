// Appends numbered entries to a dictionary: glossora_accoda <file> <prefix> <count>
#include "core/data/Archivio.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc != 4)
        return 2;
    const QString percorso = QString::fromLocal8Bit(argv[1]);
    const QString prefisso = QString::fromLocal8Bit(argv[2]);
    const int quante = std::atoi(argv[3]);
    TScheda scheda = SchedaVuota();
    try {
        for (int i = 0; i < quante; ++i) {
            ScriviCampo(scheda.Parola, prefisso + QString::number(i));
            TArchivio archivio;
            archivio.Apri(percorso);
            archivio.Accoda(scheda);
            archivio.Chiudi();
        }
    } catch (const ErroreArchivio &) {
        std::fputs("ErroreArchivio\n", stderr);
        return 1;
    }
    return 0;
}
