// One workstation of the concurrency test on a server dictionary, through one connection:
//   glossora_accoda_server CARTELLA CONNESSIONE DIZIONARIO PREFISSO NUOVE CONDIVISE SEME
// Appends NUOVE entries named PREFISSO0, PREFISSO1...; after about every other one, saves over
// one of the first CONDIVISE entries as the editor does: reads it and its version, then
// writes only if the version is still that one. Prints, one line each:
//   aggiunta POSIZIONE
//   sovrascritta POSIZIONE VERSIONE_LETTA SEGNO
//   conflitto POSIZIONE VERSIONE_LETTA
#include "core/common/Programma.h"
#include "core/data/ArchivioServer.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QString>
#include <QThread>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication applicazione(argc, argv);
    if (argc != 8)
        return 2;
    ImpostaCartellaProgramma(QString::fromLocal8Bit(argv[1]));
    const QString connessione = QString::fromLocal8Bit(argv[2]);
    const QString dizionario = QString::fromLocal8Bit(argv[3]);
    const QString prefisso = QString::fromLocal8Bit(argv[4]);
    const int nuove = QString::fromLocal8Bit(argv[5]).toInt();
    const int condivise = QString::fromLocal8Bit(argv[6]).toInt();
    QRandomGenerator caso(QString::fromLocal8Bit(argv[7]).toUInt());
    try {
        TArchivioServer archivio;
        archivio.Apri(connessione, dizionario);
        for (int i = 0; i < nuove; ++i) {
            TScheda scheda = SchedaVuota();
            ScriviCampo(scheda.Parola, prefisso + QString::number(i));
            std::printf("aggiunta %lld\n", static_cast<long long>(archivio.Accoda(scheda)));
            if (condivise == 0 || caso.bounded(2) == 0)
                continue;
            const qint64 indice = caso.bounded(condivise);
            TScheda letta;
            archivio.Posiziona(indice);
            archivio.Leggi(letta);
            const qint64 versione = archivio.Versione();
            // The user's edit takes a moment: other workstations save meanwhile.
            QThread::usleep(caso.bounded(2000));
            const QString segno = prefisso + QStringLiteral("-") + QString::number(i);
            ScriviCampo(letta.Note, segno);
            archivio.Posiziona(indice);
            try {
                archivio.ScriviSeVersione(letta, versione);
                std::printf("sovrascritta %lld %lld %s\n", static_cast<long long>(indice + 1),
                            static_cast<long long>(versione), qPrintable(segno));
            } catch (const ErroreArchivio &errore) {
                if (errore.motivo != ErroreArchivio::Motivo::Conflitto)
                    throw;
                std::printf("conflitto %lld %lld\n", static_cast<long long>(indice + 1),
                            static_cast<long long>(versione));
            }
        }
        archivio.Chiudi();
    } catch (const ErroreArchivio &errore) {
        std::fprintf(stderr, "ErroreArchivio %d %s\n", int(errore.motivo),
                     qPrintable(errore.dettaglio));
        return 1;
    }
    std::fflush(stdout);
    return 0;
}
