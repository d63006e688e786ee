#pragma once

#include "core/shell/RigaDiComando.h"

// The program started as a command: its table of commands and its standard channels.
namespace RigaDiComando {

// Runs the command the arguments (the program's name excluded) name; returns the exit code.
// eco is the terminal's, when standard input is one: the password is then asked there.
int Esegui(const QStringList &argomenti, QIODevice &ingresso, QTextStream &uscita,
           QTextStream &errori, const TEco &eco = {});

// The program as a command, in place of the screens: its application, standard channels and
// data folder.
int Avvia(int argc, char *argv[]);

} // namespace RigaDiComando
