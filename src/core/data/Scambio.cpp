/*
 * Turns a card into the texts the exchange formats use, and gives each field's header name. Each
 * field's bytes are trimmed at both ends before Windows-1252 decodes them. The explanation's CR LF
 * pairs and lone CRs each become a single "\n".
 */
#include "core/data/Scambio.h"

#include "core/common/Cp1252.h"
#include "core/data/Scheda.h"

namespace Scambio {

QString Intestazione(Campo campo)
{
    switch (campo) {
    case Campo::Parola:
        return QStringLiteral("Parola o locuzione");
    case Campo::Settore:
        return QStringLiteral("Settore");
    case Campo::Creatore:
        return QStringLiteral("Creatore");
    case Campo::Anno:
        return QStringLiteral("Anno coniazione");
    case Campo::Spiegazione:
        return QStringLiteral("Spiegazione dettagliata");
    case Campo::Definizione:
        return QStringLiteral("Definizione concisa");
    case Campo::Note:
        return QStringLiteral("Note");
    case Campo::Completato:
        return QStringLiteral("Scheda completata");
    }
    // Every case above returns, so this is reached only when campo holds a value outside the
    // enumeration; such a field gets an empty header.
    return QString();
}

std::array<QString, numeroCampi> Testi(const TScheda &scheda)
{
    // The array's order is Campo's, so Testi(s)[int(Campo::Note)] is the note.
    return {
        Cp1252::Decodifica(ByteRifilati(scheda.Parola)),
        Cp1252::Decodifica(ByteRifilati(scheda.Settore)),
        Cp1252::Decodifica(ByteRifilati(scheda.Creatore)),
        Cp1252::Decodifica(ByteRifilati(scheda.Anno)),
        MemoDaArchivio(Cp1252::Decodifica(ByteRifilati(scheda.Spiegazione))),
        Cp1252::Decodifica(ByteRifilati(scheda.Definizione)),
        Cp1252::Decodifica(ByteRifilati(scheda.Note)),
        Cp1252::Decodifica(ByteRifilati(scheda.Completato)),
    };
}

} // namespace Scambio
