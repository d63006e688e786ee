/*
 * Command-line tool that writes a generated dictionary of count entries with GeneraDizionario,
 * using seed 1 when none is given, then prints the entry count, the file size and the elapsed
 * seconds. It exits with 2 on bad arguments and with 1 when writing throws ErroreArchivio.
 */
#include "Generatore.h"

#include "core/data/Archivio.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char *argv[])
{
    bool quanteOk = false;
    bool semeOk = true;
    const qint64 quante = argc >= 3 ? QByteArray(argv[2]).toLongLong(&quanteOk) : 0;
    const quint32 seme = argc == 4 ? QByteArray(argv[3]).toUInt(&semeOk) : 1;
    // A negative count is rejected. A count of zero is accepted and produces an empty file.
    if (argc < 3 || argc > 4 || !quanteOk || quante < 0 || !semeOk) {
        std::fprintf(stderr, "usage: %s <file> <count> [seed]\n", argv[0]);
        return 2;
    }
    const QString percorso = QString::fromLocal8Bit(argv[1]);
    QElapsedTimer cronometro;
    cronometro.start();
    try {
        GeneraDizionario(percorso, quante, seme);
    } catch (const ErroreArchivio &) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    std::printf("%lld entries (%lld bytes, seed %u) written to %s in %.2f s\n",
                static_cast<long long>(quante), static_cast<long long>(QFileInfo(percorso).size()),
                seme, argv[1], double(cronometro.nsecsElapsed()) / 1e9);
    return 0;
}
