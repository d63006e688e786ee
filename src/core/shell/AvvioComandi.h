#pragma once

#include "core/shell/RigaDiComando.h"

#include <QByteArray>

#include <optional>

// The program started as a command: its table of commands and its standard channels.
namespace RigaDiComando {

// Runs the command the arguments (the program's name excluded) name; returns the exit code.
// eco is the terminal's, when standard input is one: the password is then asked there.
int Esegui(const QStringList &argomenti, QIODevice &ingresso, QTextStream &uscita,
           QTextStream &errori, const TEco &eco = {});

// Why an argument, as the system gave it, cannot be taken: bytes that the system's encoding
// does not decode, which no file name or text the program makes could give back. None when
// it can.
std::optional<QString> Intraducibile(const QByteArray &argomento);

// The program as a command, in place of the screens: its application, standard channels and
// data folder.
int Avvia(int argc, char *argv[]);

} // namespace RigaDiComando
