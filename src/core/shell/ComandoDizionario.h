#pragma once

#include "core/data/Dizionario.h"
#include "core/shell/RigaDiComando.h"

#include <QString>

class QCommandLineParser;

#include <functional>
#include <memory>
#include <optional>

// What every command on one dictionary does before its own work, in one place and in this
// order: it refuses a file to write that is the dictionary itself, asks the program's
// password, checks that a server's connection is known, and opens the dictionary once.
namespace RigaDiComando {

struct TRichiestaDizionario
{
    // As typed on the command line.
    QString nome;
    TDeposito::Uso uso = TDeposito::Uso::Lettura;
    bool passwordDaIngresso = false;
    // The file the command writes, if any, and what to say when it is the dictionary, given
    // the file and the dictionary quoted.
    QString daScrivere;
    std::function<QString(const QString &file, const QString &dizionario)> stessoFile;
    // What to say when the dictionary is there but cannot be opened; %1 is the dictionary.
    QString illeggibile =
        QStringLiteral("Attenzione: non \u00E8 stato possibile leggere il dizionario %1.");
};

struct TDizionarioAperto
{
    TDizionario dizionario;
    std::unique_ptr<TDeposito> deposito;
};

// The request of a command whose first argument is the dictionary and which takes
// --password-stdin: reading, writing nothing of its own until the caller says so.
TRichiestaDizionario Richiesta(const QCommandLineParser &analizzatore,
                               TDeposito::Uso uso = TDeposito::Uso::Lettura);

// An exit code, after the message, when a check fails or the dictionary cannot be opened;
// none, with aperto filled, when the command may go on.
std::optional<int> ApriDizionario(const TRichiestaDizionario &richiesta, TContesto &contesto,
                                  TDizionarioAperto &aperto);

} // namespace RigaDiComando
