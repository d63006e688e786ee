// A TBX file as it may come from anywhere: one row per entry, under the program's own names
// of the fields, the headword first, then a column per language of the other terms.

#include "Tabella.h"
#include "core/exchange/Comune.h"
#include "core/exchange/Tbx.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dati, std::size_t dimensione)
{
    const QByteArray file(reinterpret_cast<const char *>(dati), qsizetype(dimensione));
    const Scambio::TLettura esito = Tbx::Leggi(file);
    if (!esito.Riuscita()) {
        Fuzz::ControllaEsito(esito);
        return 0;
    }
    // An entry may be empty: the rows are checked here rather than as a sheet's.
    const QStringList &intestazioni = esito.tabella.intestazioni;
    CONTROLLA(!esito.tabella.righe.empty());
    CONTROLLA(intestazioni.value(0) == Scambio::Intestazione(Scambio::Campo::Parola));
    int prima = -1;
    bool lingue = false;
    for (const QString &nome : intestazioni) {
        int campo = 0;
        while (campo < Scambio::numeroCampi && Scambio::Intestazione(Scambio::Campo(campo)) != nome)
            ++campo;
        // Each field once, in the card's order; then the equivalents' columns, each once.
        if (campo < Scambio::numeroCampi) {
            CONTROLLA(!lingue && campo > prima);
            prima = campo;
            continue;
        }
        lingue = true;
        QString lingua;
        int dettaglio = -1;
        CONTROLLA(Scambio::ColonnaLingua(nome, lingua, dettaglio));
        CONTROLLA(intestazioni.count(nome) == 1);
    }
    for (const QStringList &riga : esito.tabella.righe) {
        CONTROLLA(riga.size() == intestazioni.size());
        for (const QString &cella : riga)
            CONTROLLA(cella.size() <= Scambio::massimaCella);
    }
    return 0;
}
