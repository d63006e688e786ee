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
    Ok,
    // Leaving a card with changes: save them, drop them, or stay.
    SiNoAnnulla,
    // A new entry whose word is already in the dictionary.
    MostraSalvaAnnulla,
    // An entry another workstation saved since it was shown: show theirs, overwrite, or stay.
    MostraSovrascriviAnnulla
};
enum class RispostaMessaggio
{
    Ok,
    Annulla,
    Si,
    No,
    Mostra,
    SalvaComunque,
    Sovrascrivi
};

using GestoreMessaggi =
    std::function<RispostaMessaggio(const QString &, TipoMessaggio, PulsantiMessaggio)>;

// Every message box of the program passes here, so tests can answer in place of the user.
RispostaMessaggio Messaggio(const QString &testo, TipoMessaggio tipo, PulsantiMessaggio pulsanti);
void ImpostaGestoreMessaggi(GestoreMessaggi gestore);
// The answer when there is nobody to ask.
RispostaMessaggio RispostaPredefinita(PulsantiMessaggio pulsanti);
