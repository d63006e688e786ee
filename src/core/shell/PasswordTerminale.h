#pragma once

#include "core/shell/RigaDiComando.h"

#include <optional>

// The program's own password as a command reads it: from standard input, or typed on the
// terminal without echo.
namespace RigaDiComando {

// Reads the access password (from standard input with --password-stdin, otherwise asked on
// the terminal) and checks it. An exit code when access is refused; none when granted.
std::optional<int> Accedi(bool daIngresso, TContesto &contesto);

// Reads one password line: from standard input with daIngresso, otherwise on the terminal after
// richiesta, with the echo off. An exit code, after the message, when there is none;
// altrimenti tells, in the message, what to do when the echo cannot be turned off.
std::optional<int> LeggiPassword(bool daIngresso, const QString &richiesta,
                                 const QString &altrimenti, TContesto &contesto, QString &password);

// The last line of the help of a command gated by the password.
const QString &AvvisoPassword();

// The option every command gated by the password takes.
TOpzione OpzionePassword();

} // namespace RigaDiComando
