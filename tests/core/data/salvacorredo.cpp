// Saves entries with their equivalents over and over until killed: glossora_salvacorredo <file>
// <entries> <inizio> [modifica]. Save i writes entry i % entries with the headword "voce K.I" and
// one equivalent "term K.I"; every seventh appends "nuova I" instead. With "modifica", each save
// is a change of five entries at once. Prints what it saved, once the save returned, as the
// editor would report it: "K I" (K 0-based).
#include "core/data/Archivio.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
TCorredo Equivalenti(const QString &chi)
{
    return {QString(), {{QStringLiteral("en"), QStringLiteral("term ") + chi}}};
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4 && argc != 5)
        return 2;
    const QString percorso = QString::fromLocal8Bit(argv[1]);
    const int voci = std::atoi(argv[2]);
    const bool modifica = argc == 5 && std::strcmp(argv[4], "modifica") == 0;
    TScheda scheda = SchedaVuota();
    try {
        for (long i = std::atol(argv[3]);; ++i) {
            TArchivio archivio;
            archivio.Apri(percorso, TDeposito::Uso::Modifica);
            if (modifica) {
                const auto cambio = archivio.Modifica();
                for (int k = 0; k < 5; ++k) {
                    const QString chi = QStringLiteral("%1.%2").arg(k).arg(i);
                    ScriviCampo(scheda.Parola, QStringLiteral("voce ") + chi);
                    archivio.Corredi().Prepara(k, scheda, Equivalenti(chi));
                    archivio.Posiziona(k);
                    archivio.Scrivi(scheda);
                }
                cambio->Conferma();
                archivio.Chiudi();
                for (int k = 0; k < 5; ++k)
                    std::printf("%d %ld\n", k, i);
            } else if (i % 7 == 0) {
                ScriviCampo(scheda.Parola, QStringLiteral("nuova %1").arg(i));
                const qint64 posizione = archivio.AccodaConCorredo(
                    scheda, Equivalenti(QStringLiteral("nuova.%1").arg(i)));
                archivio.Chiudi();
                std::printf("%lld %ld\n", posizione - 1, i);
            } else {
                const int k = int(i % voci);
                const QString chi = QStringLiteral("%1.%2").arg(k).arg(i);
                ScriviCampo(scheda.Parola, QStringLiteral("voce ") + chi);
                archivio.Corredi().Prepara(k, scheda, Equivalenti(chi));
                archivio.Posiziona(k);
                archivio.Scrivi(scheda);
                archivio.Chiudi();
                std::printf("%d %ld\n", k, i);
            }
            std::fflush(stdout);
        }
    } catch (const ErroreArchivio &errore) {
        std::fprintf(stderr, "ErroreArchivio %d\n", int(errore.motivo));
        return 1;
    }
}
