#pragma once

// The terminal the program may be started from, for a command that asks for the password.
namespace Terminale {

// Whether standard input is a terminal someone types on.
bool IngressoInterattivo();

// Turns off (false) or back on (true) the echo of what is typed on standard input. While it is
// off, an interruption (Ctrl+C) turns it back on before the program ends. False when the
// terminal's settings cannot be read or set.
bool Eco(bool acceso);

} // namespace Terminale
