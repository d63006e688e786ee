#pragma once

#include "core/data/Deposito.h"

#include <QString>

#include <functional>
#include <memory>
#include <new>

// A dictionary as the user named it, on the open screen or the command line: a .diz file's
// path, or "server:CONNECTION/NAME" for one kept on a team's server. The name is read here
// and nowhere else; the rest of the program asks this object.
class TDizionario
{
public:
    enum class Tipo
    {
        File,
        Server
    };

    TDizionario() = default;
    explicit TDizionario(const QString &nome);
    static TDizionario DelServer(const QString &connessione, const QString &nome);

    // What the commands carry and the settings keep: the path, or "server:CONNECTION/NAME".
    const QString &Nome() const { return nome; }
    bool Vuoto() const { return nome.isEmpty(); }
    Tipo Genere() const { return connessione.isEmpty() ? Tipo::File : Tipo::Server; }
    // A file's path; empty for a server's dictionary.
    QString Percorso() const { return Genere() == Tipo::File ? nome : QString(); }
    // A server's connection and the dictionary's name there; empty for a file.
    const QString &Connessione() const { return connessione; }
    const QString &NomeSulServer() const { return sulServer; }

    // For a title: a file's name less its extension, or the server dictionary's own name.
    QString Titolo() const;
    // For the editor's banner: the path, or the name and its connection in brackets.
    QString Visualizzato() const;
    // «name» as the messages quote it, a path with the system's separators.
    QString Citato() const;

    // Whether it is there, without making it. Throws ErroreArchivio when a server cannot tell.
    bool Presente() const;
    // The same, false also when a server cannot tell.
    bool Presente(std::nothrow_t) const;
    // Whether there is something at a file's path that is no file (a folder, say).
    // Removes a file dictionary with what lies beside it for it: a journal left by a crash,
    // which would otherwise undo into a new dictionary of the same name, and its entries'
    // extras. Whether the file and its extras are gone.
    bool Elimina() const;
    bool NonUnFile() const;
    // A file beside a file's dictionary, named after it with another extension
    // (Glossario.diz, ".parole": Glossario.parole); empty for a server's dictionary.
    QString Accanto(const QString &estensione) const;
    // The name a file's header gives it: the file's name (with or without its extension), or
    // the server dictionary's name and its connection.
    QString NomeFile(bool conEstensione) const;

    // Whether writing to the file at percorso would write over this dictionary.
    bool Stesso(const QString &percorso) const;

    // Opens the store. Reading never makes anything: a missing file is Motivo::Mancante, a
    // missing server dictionary Motivo::Assente. Writing to a missing file makes it empty.
    // Throws ErroreArchivio.
    std::unique_ptr<TDeposito> Apri(TDeposito::Uso uso = TDeposito::Uso::Lettura) const;

    friend bool operator==(const TDizionario &a, const TDizionario &b) { return a.nome == b.nome; }

private:
    QString nome;
    QString connessione;
    QString sulServer;
};

// What Apri does, for a test that counts or fails the opens; empty puts the real one back.
using TApertura = std::function<std::unique_ptr<TDeposito>(const TDizionario &, TDeposito::Uso)>;
void ImpostaApertura(TApertura apertura);
// The real opening, for an installed TApertura to pass on to.
std::unique_ptr<TDeposito> AperturaReale(const TDizionario &dizionario, TDeposito::Uso uso);
