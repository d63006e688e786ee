/*
 * Every message box goes through one handler that can be replaced; when none is set, each button
 * set gets a fixed answer and nobody is asked.
 */
#include "core/common/Messaggi.h"

namespace {
GestoreMessaggi &Gestore()
{
    // The handler lives in a local static, so it exists on first use whatever order static objects
    // are built in.
    static GestoreMessaggi gestore;
    return gestore;
}
} // namespace

RispostaMessaggio RispostaPredefinita(PulsantiMessaggio pulsanti)
{
    switch (pulsanti) {
    case PulsantiMessaggio::SiNo:
        return RispostaMessaggio::Si;
    // With nobody to ask, the card goes as it did before these questions.
    case PulsantiMessaggio::SiNoAnnulla:
        return RispostaMessaggio::No;
    case PulsantiMessaggio::MostraSalvaAnnulla:
        return RispostaMessaggio::SalvaComunque;
    // Nobody overwrites another workstation's entry unasked.
    case PulsantiMessaggio::MostraSovrascriviAnnulla:
        return RispostaMessaggio::Annulla;
    case PulsantiMessaggio::OkAnnulla:
    case PulsantiMessaggio::Ok:
        break;
    }
    // Ok and OkAnnulla both end here and answer Ok.
    return RispostaMessaggio::Ok;
}

RispostaMessaggio Messaggio(const QString &testo, TipoMessaggio tipo, PulsantiMessaggio pulsanti)
{
    // An empty std::function tests false, so passing an empty handler to ImpostaGestoreMessaggi
    // brings back the default answers.
    if (Gestore())
        return Gestore()(testo, tipo, pulsanti);
    return RispostaPredefinita(pulsanti);
}

void ImpostaGestoreMessaggi(GestoreMessaggi gestore)
{
    Gestore() = std::move(gestore);
}
