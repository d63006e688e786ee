// An OpenDocument spreadsheet as it may come from anywhere: an ODS archive when the input starts
// with "PK", otherwise the flat XML of FODS, which is what content.xml holds too.

#include "Tabella.h"
#include "core/exchange/Ods.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dati, std::size_t dimensione)
{
    const QByteArray file(reinterpret_cast<const char *>(dati), qsizetype(dimensione));
    const Scambio::TLettura esito = Ods::Leggi(file);
    Fuzz::ControllaEsito(esito);
    CONTROLLA(esito.avvisi.isEmpty() ||
              (esito.Riuscita() && esito.avvisi.size() == 1 &&
               esito.avvisi.front().startsWith(QStringLiteral("Il file ha "))));
    return 0;
}
