#pragma once

#include "core/data/Connessioni.h"
#include "core/shell/RigaDiComando.h"

// "glossora server": the dictionaries of a team's server, and moving one there and back.
namespace ComandiServer {

int Server(const QStringList &argomenti, RigaDiComando::TContesto &contesto);

// Asks a server's password on the terminal, with the echo off; without a terminal it says
// that the password file must give it.
Connessioni::TRichiestaPassword RichiestaPassword(RigaDiComando::TContesto &contesto);

} // namespace ComandiServer
