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
    return pulsanti == PulsantiMessaggio::SiNo ? RispostaMessaggio::Si : RispostaMessaggio::Ok;
}

void ImpostaGestoreMessaggi(GestoreMessaggi gestore)
{
    Gestore() = std::move(gestore);
}
