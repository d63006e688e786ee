#pragma once

#include <QString>

#include <exception>
#include <utility>

// The one failure of the record layer, wherever a dictionary is kept; each command catches it
// and shows its own message.
class ErroreArchivio : public std::exception
{
public:
    enum class Motivo
    {
        Accesso,   // the file cannot be opened, read or written
        Bloccato,  // another workstation kept the file locked for the whole wait
        Annullato, // the user stopped a long pass or the wait
        Mancante,  // there is no file to read: reading never makes one
        // Writing is refused: the name is a symbolic link, or the file is no dictionary.
        Collegamento,
        NonDizionario,
        // The extras beside the file cannot be used: damaged, of a newer version, not ours.
        // The dictionary itself is unharmed. dettaglio says why.
        Corredo,
        // The rest come only from a dictionary kept on a server.
        Connessione,    // the server cannot be reached, or the connection dropped
        Autenticazione, // the server refused the user or the password
        SolaLettura,    // the user's role may read the dictionary but not write it
        Assente,        // the dictionary is not (or no longer) on the server
        Conflitto,      // the entry was saved by another workstation since it was read
    };
    explicit ErroreArchivio(Motivo perche = Motivo::Accesso, QString spiegazione = {})
        : motivo(perche), dettaglio(std::move(spiegazione))
    {
    }
    const char *what() const noexcept override { return "ErroreArchivio"; }
    Motivo motivo;
    // The server's own words, for the message; empty for a file.
    QString dettaglio;
};

// The message for a failure that only a server dictionary has; fisso, the command's own
// message, for the rest, followed by the reason when a file was refused for what it is.
QString TestoErrore(const ErroreArchivio &errore, const QString &fisso);
