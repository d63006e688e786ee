#include "core/editor/CampiMancanti.h"

#include "core/common/Testo.h"

#include <QStringList>

namespace Mancanti {
namespace {

// The texts come before the completed mark, which is never missing.
constexpr std::size_t quantiTesti = std::size_t(CampoScheda::Completato);

// In CampoScheda's order.
constexpr const char *nomi[quantiTesti] = {"parola",      "settore",     "creatore", "anno",
                                           "spiegazione", "definizione", "note"};

// The bits of the empty texts, given in CampoScheda's order.
quint8 Bits(const bool (&vuoti)[quantiTesti])
{
    quint8 mancanti = 0;
    for (std::size_t i = 0; i < std::size(vuoti); ++i)
        mancanti |= vuoti[i] ? Bit(CampoScheda(i)) : 0;
    return mancanti;
}

} // namespace

quint8 DellaScheda(const TScheda &scheda)
{
    // On the bytes: building the list to complete calls this for every listed record.
    const bool vuoti[quantiTesti] = {
        ByteRifilati(scheda.Parola).empty(),      ByteRifilati(scheda.Settore).empty(),
        ByteRifilati(scheda.Creatore).empty(),    ByteRifilati(scheda.Anno).empty(),
        ByteRifilati(scheda.Spiegazione).empty(), ByteRifilati(scheda.Definizione).empty(),
        ByteRifilati(scheda.Note).empty()};
    return Bits(vuoti);
}

quint8 DellaCarta(const TCarta &carta)
{
    const QString *testi[quantiTesti] = {&carta.Parola, &carta.Settore,     &carta.Creatore,
                                         &carta.Anno,   &carta.Spiegazione, &carta.Definizione,
                                         &carta.Note};
    bool vuoti[quantiTesti];
    for (std::size_t i = 0; i < quantiTesti; ++i)
        vuoti[i] = ::Testo::Rifilato(*testi[i]).isEmpty();
    return Bits(vuoti);
}

QString Testo(quint8 mancanti)
{
    mancanti &= Tutti;
    if (mancanti == 0)
        return {};
    if (mancanti == Tutti)
        return QStringLiteral("Mancano tutti i campi");
    QStringList elenco;
    for (std::size_t i = 0; i < std::size(nomi); ++i)
        if (mancanti & Bit(CampoScheda(i)))
            elenco << QString::fromLatin1(nomi[i]);
    return (elenco.size() == 1 ? QStringLiteral("Manca: ") : QStringLiteral("Mancano: ")) +
           elenco.join(QStringLiteral(", "));
}

} // namespace Mancanti
