#include "core/common/Messaggi.h"

namespace {
GestoreMessaggi &Gestore()
{
    static GestoreMessaggi gestore;
    return gestore;
}
} // namespace

RispostaMessaggio Messaggio(const QString &testo, TipoMessaggio tipo, PulsantiMessaggio pulsanti)
{
    if (Gestore())
        return Gestore()(testo, tipo, pulsanti);
    switch (pulsanti) {
    case PulsantiMessaggio::SiNo:
        return RispostaMessaggio::Si;
    case PulsantiMessaggio::SiNoAnnulla:
    case PulsantiMessaggio::MostraSalvaAnnulla:
        // With nobody to ask, nothing is saved or dropped.
        return RispostaMessaggio::Annulla;
    case PulsantiMessaggio::OkAnnulla:
    case PulsantiMessaggio::Ok:
        break;
    }
    return RispostaMessaggio::Ok;
}

void ImpostaGestoreMessaggi(GestoreMessaggi gestore)
{
    Gestore() = std::move(gestore);
}
