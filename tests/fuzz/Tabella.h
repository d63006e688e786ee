#pragma once

// What every reader of the import promises, whatever the bytes: a message and no table, or a
// first row (the header, or an entry the import takes back among the rows) and any rows after
// it, with no cell or row past the bounds and no empty row.

#include "Fuzz.h"
#include "core/exchange/Comune.h"

namespace Fuzz {

inline void ControllaEsito(const Scambio::TLettura &esito)
{
    if (!esito.Riuscita()) {
        CONTROLLA(esito.errore.startsWith(QStringLiteral("Attenzione: ")));
        CONTROLLA(esito.tabella.intestazioni.isEmpty() && esito.tabella.righe.empty());
        return;
    }
    CONTROLLA(!esito.tabella.intestazioni.isEmpty());
    const auto controllaRiga = [](const QStringList &riga) {
        CONTROLLA(riga.size() <= 16384);
        bool vuota = true;
        for (const QString &cella : riga) {
            CONTROLLA(cella.size() <= Scambio::massimaCella);
            vuota = vuota && cella.isEmpty();
        }
        CONTROLLA(!vuota);
    };
    controllaRiga(esito.tabella.intestazioni);
    for (const QStringList &riga : esito.tabella.righe)
        controllaRiga(riga);
}

inline std::vector<QStringList> Righe(const Scambio::TLettura &esito)
{
    std::vector<QStringList> righe = {esito.tabella.intestazioni};
    righe.insert(righe.end(), esito.tabella.righe.begin(), esito.tabella.righe.end());
    return righe;
}

} // namespace Fuzz
