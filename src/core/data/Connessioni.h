#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The team servers the program knows: one section per connection in the settings file
// "Server.ini" of the program folder. The file holds where the server is and who connects,
// never a password: that comes from the user's ~/.pgpass (or PGPASSFILE) or is asked at
// connection and kept in memory for the session only.
namespace Connessioni {

struct TConnessione
{
    QString nome; // the section's name; no "/" and no control character
    QString host; // name or address of the server
    int porta = 5432;
    QString database;
    QString utente;
    // libpq's sslmode: disable, allow, prefer, require, verify-ca, verify-full. Left out of the
    // file, it is prefer for this machine (the loopback or a local socket) and require for any
    // other, which never falls back to plain text: that takes disable, written by the user.
    QString tls = QStringLiteral("require");
};

// The sslmode of a connection whose section names none.
QString TlsPredefinito(const QString &host);

QString PercorsoImpostazioni();

// The connections of the settings file, in the file's order; none for a missing file.
std::vector<TConnessione> Elenco();
std::optional<TConnessione> Trova(const QString &nome);
// Adds or replaces the connection's section, keeping the rest of the file. False on failure or
// for a name or value the file cannot hold.
bool Salva(const TConnessione &connessione);

// The password held for the session, set after the user typed it and the server took it.
void ImpostaPassword(const QString &connessione, const QString &password);
void DimenticaPassword(const QString &connessione);

// Asked when the server wants a password that ~/.pgpass does not give, or refused the one
// held (rifiutata). Nothing: the user gave up. The program installs a dialog; the command line
// asks on the terminal.
using TRichiestaPassword =
    std::function<std::optional<QString>(const TConnessione &connessione, bool rifiutata)>;
void ImpostaRichiestaPassword(TRichiestaPassword richiesta);

// The dictionaries on the connection's server, in the open screen's order. Throws
// ErroreArchivio.
QStringList Dizionari(const QString &connessione);

// Whether the connection's traffic is encrypted, as the server tells of it; protocollo is the
// TLS version ("TLSv1.3") when it is.
struct TCifratura
{
    bool cifrata = false;
    QString protocollo;
};
// Connects as needed. Throws ErroreArchivio.
TCifratura Cifratura(const QString &connessione);
// The sentence the open screen and the command line say it with.
QString TestoCifratura(const TCifratura &cifratura);

// Closes every connection held open; the next command connects afresh.
void ChiudiTutte();

} // namespace Connessioni
