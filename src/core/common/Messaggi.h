#pragma once

#include <QString>

#include <functional>

enum class TipoMessaggio
{
    Avvertimento,
    Errore,
    Informazione,
    Conferma,
    Semplice
};
enum class PulsantiMessaggio
{
    OkAnnulla,
    SiNo,
    Ok
};
enum class RispostaMessaggio
{
    Ok,
    Annulla,
    Si,
    No
};

using GestoreMessaggi =
    std::function<RispostaMessaggio(const QString &, TipoMessaggio, PulsantiMessaggio)>;

// Every message box of the program passes here, so tests can answer in place of the user.
RispostaMessaggio Messaggio(const QString &testo, TipoMessaggio tipo, PulsantiMessaggio pulsanti);
void ImpostaGestoreMessaggi(GestoreMessaggi gestore);
