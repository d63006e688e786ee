#include "core/editor/CampiMancanti.h"

#include "core/common/Testo.h"

#include <QStringList>

namespace Mancanti {
namespace {

constexpr std::pair<Campo, const char *> nomi[] = {
    {Parola, "parola"}, {Settore, "settore"},         {Creatore, "creatore"},
    {Anno, "anno"},     {Spiegazione, "spiegazione"}, {Definizione, "definizione"},
    {Note, "note"}};

} // namespace

quint8 DellaScheda(const TScheda &scheda)
{
    // On the bytes: building the list to complete calls this for every listed record.
    const std::pair<Campo, bool> vuoti[] = {{Parola, ByteRifilati(scheda.Parola).empty()},
                                            {Settore, ByteRifilati(scheda.Settore).empty()},
                                            {Creatore, ByteRifilati(scheda.Creatore).empty()},
                                            {Anno, ByteRifilati(scheda.Anno).empty()},
                                            {Spiegazione, ByteRifilati(scheda.Spiegazione).empty()},
                                            {Definizione, ByteRifilati(scheda.Definizione).empty()},
                                            {Note, ByteRifilati(scheda.Note).empty()}};
    quint8 mancanti = 0;
    for (const auto &[campo, vuoto] : vuoti)
        mancanti |= vuoto ? campo : 0;
    return mancanti;
}

quint8 DellaCarta(const TCarta &carta)
{
    const std::pair<Campo, const QString *> testi[] = {{Parola, &carta.Parola},
                                                       {Settore, &carta.Settore},
                                                       {Creatore, &carta.Creatore},
                                                       {Anno, &carta.Anno},
                                                       {Spiegazione, &carta.Spiegazione},
                                                       {Definizione, &carta.Definizione},
                                                       {Note, &carta.Note}};
    quint8 mancanti = 0;
    for (const auto &[campo, testo] : testi)
        mancanti |= ::Testo::Rifilato(*testo).isEmpty() ? campo : 0;
    return mancanti;
}

QString Testo(quint8 mancanti)
{
    mancanti &= Tutti;
    if (mancanti == 0)
        return {};
    if (mancanti == Tutti)
        return QStringLiteral("Mancano tutti i campi");
    QStringList elenco;
    for (const auto &[campo, nome] : nomi)
        if (mancanti & campo)
            elenco << QString::fromLatin1(nome);
    return (elenco.size() == 1 ? QStringLiteral("Manca: ") : QStringLiteral("Mancano: ")) +
           elenco.join(QStringLiteral(", "));
}

} // namespace Mancanti
