#pragma once

#include "core/common/Testo.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QCommandLineParser;
class QIODevice;
class QTextStream;

// The program run as a command, "glossora COMANDO ...", with no screen: a table of commands,
// each a function given the arguments after its name. A command with kinds of its own (as
// "pubblica libro") passes its own table to Smista.
namespace RigaDiComando {

constexpr int uscitaRiuscita = 0;
constexpr int uscitaFallita = 1;
constexpr int uscitaArgomenti = 2;

// Turns off (false) or back on (true) the echo of the terminal standard input reads from;
// false when it cannot. Empty when standard input is no terminal.
using TEco = std::function<bool(bool acceso)>;

struct TContesto
{
    QIODevice &ingresso;
    QTextStream &uscita;
    QTextStream &errori;
    TEco eco;
    // The words typed so far, "glossora pubblica", for the usage lines and the hints.
    QString comando;
};

struct TComando
{
    QString nome;
    // One line in the help of the level above.
    QString sintesi;
    // The arguments after the command's name; returns the exit code.
    std::function<int(const QStringList &argomenti, TContesto &contesto)> esegui;
};

struct TOpzione
{
    QStringList nomi;
    // What the value is called in the help; empty for a switch.
    QString valore;
    QString descrizione;
};

// What a command that runs (not one that only chooses among others) accepts.
struct TForma
{
    // After the command's words in the usage line: "DIZIONARIO.diz FILE.pdf".
    QString posizionali;
    int numeroPosizionali = 0;
    // How many of the last ones may be left out ("[NOME]").
    int facoltativi = 0;
    QString descrizione;
    QList<TOpzione> opzioni;
};

// Whether the program's arguments (its own name excluded) ask for a command rather than the
// screens: the first is a word, or asks for help or the version. Qt's own options for the
// screens (-platform, -style) all begin with a dash.
bool ERigaDiComando(const QStringList &argomenti);

// The first level, "glossora ...": Smista with the program's version option.
int Principale(const QList<TComando> &comandi, const QString &descrizione,
               const QStringList &argomenti, TContesto &contesto);

// Chooses among comandi by the first argument and runs it, or shows this level's help.
int Smista(const QList<TComando> &comandi, const QString &descrizione, const QStringList &argomenti,
           TContesto &contesto);

// Parses the arguments of a command that runs, help option included. An exit code when it is
// done (help shown, arguments refused, with the message); none when the command goes on.
std::optional<int> Analizza(QCommandLineParser &analizzatore, const TForma &forma,
                            const QStringList &argomenti, TContesto &contesto);

// Refuses the arguments: the message and the hint to the help on standard error.
int ArgomentiErrati(const QString &messaggio, TContesto &contesto);

// The message on standard error; returns the exit code of a command not done.
int Errore(const QString &messaggio, TContesto &contesto);
// The message of a command's end: on standard output when it is done, as Errore otherwise.
int Riferisci(bool riuscito, const QString &messaggio, TContesto &contesto);

// The command's own message, which names what failed, then the failing part's words (a
// server's answer), when it had any.
QString ConMotivo(const QString &messaggio, const QString &motivo);

// An exit code, after the message, when the connection is not in the settings file.
std::optional<int> ConnessioneNota(const QString &connessione, TContesto &contesto);

using Testo::Citato;
using Testo::Nativo;

} // namespace RigaDiComando
