// A CSV file as it may come from anywhere: read, then written back as the writer writes each
// field (an apostrophe before a formula), every field quoted, in UTF-8 with commas, it must read
// as the same table.

#include "Tabella.h"
#include "core/exchange/Csv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dati, std::size_t dimensione)
{
    const QByteArray file(reinterpret_cast<const char *>(dati), qsizetype(dimensione));
    const Scambio::TLettura esito = Csv::Leggi(file);
    Fuzz::ControllaEsito(esito);
    if (!esito.Riuscita())
        return 0;
    QByteArray scritto = "\xEF\xBB\xBF";
    for (const QStringList &riga : Fuzz::Righe(esito)) {
        for (qsizetype c = 0; c < riga.size(); ++c) {
            // Only the quoted path brings line breaks, and it brings no CR.
            CONTROLLA(!riga[c].contains(u'\r'));
            QString cella = Csv::Cella(riga[c], {});
            // Quoted when it holds a semicolon or a tab too, so that the comma stays the
            // separator; a field left unquoted holds no quote.
            if (!cella.startsWith(u'"'))
                cella = u'"' + cella + u'"';
            scritto += (c ? "," : "") + cella.toUtf8();
        }
        scritto += "\r\n";
    }
    const Scambio::TLettura riletto = Csv::Leggi(scritto);
    CONTROLLA(riletto.Riuscita());
    CONTROLLA(riletto.tabella.intestazioni == esito.tabella.intestazioni);
    CONTROLLA(riletto.tabella.righe == esito.tabella.righe);
    return 0;
}
