/*
 * Works out how much room a field of the card has left before its limit and a warning for the
 * writer. InCampo takes the smaller room of the Windows-1252 bytes and the typed UTF-16 units, and
 * InMemo takes the explanation's length as stored. Both feed one warning builder that stays silent
 * until the nearly-full threshold is reached.
 */
#include "core/editor/SpazioRimasto.h"

#include "core/common/Cp1252.h"
#include "core/data/Scheda.h"

namespace SpazioRimasto {
namespace {

// The warning is empty above the threshold. With no room left it says "Campo pieno" without the
// addition, so the note about line breaks appears only while characters can still be typed.
QString Avviso(qsizetype rimasto, qsizetype limite, const QString &aggiunta)
{
    if (rimasto > Soglia(limite))
        return {};
    if (rimasto == 0)
        return QStringLiteral("Campo pieno");
    return (rimasto == 1 ? QStringLiteral("Resta 1 carattere")
                         : QStringLiteral("Restano %1 caratteri").arg(rimasto)) +
           aggiunta;
}

} // namespace

qsizetype Soglia(qsizetype limite)
{
    return (limite + 9) / 10;
}

qsizetype InCampo(const QString &testo, qsizetype limite)
{
    const qsizetype byte = Cp1252::LunghezzaCodificata(Scheda::TestoPerCampo(testo, false));
    return qMax<qsizetype>(0, limite - qMax(byte, testo.size()));
}

qsizetype InMemo(const QString &testo, qsizetype limite)
{
    return qMax<qsizetype>(0, limite - LunghezzaMemoInArchivio(testo));
}

QString AvvisoCampo(const QString &testo, qsizetype limite)
{
    return Avviso(InCampo(testo, limite), limite, QString());
}

QString AvvisoMemo(const QString &testo, qsizetype limite)
{
    return Avviso(InMemo(testo, limite), limite, QStringLiteral(" (un a capo vale due)"));
}

} // namespace SpazioRimasto
