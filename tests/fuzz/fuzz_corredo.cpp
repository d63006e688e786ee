// The extras' database beside a dictionary as it may come from anywhere (a copy, a disk that
// failed, another program): read entry by entry and whole, searched, then saved over. Only
// ErroreArchivio may come of it, and a save it lets through reads back as it was written.

#include "Fuzz.h"
#include "core/data/Archivio.h"

namespace {

TScheda Voce(const char *parola)
{
    TScheda scheda = SchedaVuota();
    ScriviCampo(scheda.Parola, QString::fromLatin1(parola));
    return scheda;
}

const TScheda voci[] = {Voce("cesello"), Voce("bulino"), Voce("sbalzo")};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dati, std::size_t dimensione)
{
    const QString dizionario = Fuzz::Percorso(QStringLiteral("d.diz"));
    Fuzz::ScriviFile(dizionario,
                     std::string_view(reinterpret_cast<const char *>(voci), sizeof voci));
    // This run's database, with nothing of the last run's open or beside it.
    TCorrediFile::Elimina(dizionario);
    Fuzz::ScriviFile(TCorrediFile::Percorso(dizionario),
                     std::string_view(reinterpret_cast<const char *>(dati), dimensione));

    TArchivio archivio;
    archivio.Apri(dizionario, TDeposito::Uso::Modifica);
    try {
        TCorredi &corredi = archivio.Corredi();
        for (qint64 i = 0; i < 3; ++i)
            corredi.Leggi(i, voci[i]);
        const TInsiemeCorredi tutti = corredi.Tutti();
        for (qint64 i = 0; i < 3; ++i)
            tutti.Per(i, voci[i]);
        corredi.Cerca(QStringLiteral("ci"), {});
        corredi.Cerca(QStringLiteral("c"), QStringLiteral("en"));
        corredi.Lingue();
        corredi.Presenti();

        const TCorredo nuovi{QString(), {{QStringLiteral("en"), QStringLiteral("chasing tool")}}};
        corredi.Prepara(1, voci[1], nuovi);
        archivio.Posiziona(1);
        archivio.Scrivi(voci[1]);
        archivio.Chiudi();
        TArchivio riletto;
        riletto.Apri(dizionario, TDeposito::Uso::Lettura);
        const TCorredo letti = riletto.Corredi().Leggi(1, voci[1]);
        CONTROLLA(letti.equivalenti == nuovi.equivalenti);
        CONTROLLA(Corredo::DellaScheda(letti, voci[1]));
    } catch (const ErroreArchivio &) {
    }
    return 0;
}
