/*
 * Splits a dictionary's name once into a file path, or into a server connection and that server's
 * dictionary name. Every later question is answered from those fields: Genere is Server exactly
 * when the constructor found a connection. The text helpers and Presente, Elimina and Stesso
 * branch on that kind, and a server dictionary is probed by opening it. Apri goes through a
 * process-wide TApertura hook when ImpostaApertura has installed one, otherwise through
 * AperturaReale, which picks the server or file store and warns when the file store found an
 * interrupted change on opening.
 */
#include "core/data/Dizionario.h"

#include "core/common/Formati.h"
#include "core/common/Messaggi.h"
#include "core/common/Salvataggio.h"
#include "core/common/Testo.h"
#include "core/data/Archivio.h"
#include "core/data/ArchivioServer.h"

#include <QFileInfo>

namespace {

// The hook Apri consults first; empty until ImpostaApertura sets it, and shared by every
// TDizionario in the process.
TApertura apertura;

// A server dictionary's name as the commands carry it, where a file's path would go:
// "server:" + connection + "/" + dictionary. A connection's name holds no slash.
const QString prefisso = QStringLiteral("server:");

} // namespace

// Any name that fails a check stays a file, with connessione and sulServer empty. Example:
// "server:Team/Glossario" gives "Team" and "Glossario"; "server:Team" (no slash), "server:/X"
// (empty connection) and "server:Team/" (empty name) all stay files.
TDizionario::TDizionario(const QString &nomeDato) : nome(nomeDato)
{
    if (!nome.startsWith(prefisso))
        return;
    // The search starts after the prefix, so the first slash ends the connection and later slashes
    // stay in the server name: "server:A/b/c" gives "A" and "b/c".
    const qsizetype barra = nome.indexOf(u'/', prefisso.size());
    if (barra <= prefisso.size() || barra + 1 >= nome.size())
        return;
    connessione = nome.mid(prefisso.size(), barra - prefisso.size());
    sulServer = nome.mid(barra + 1);
}

// Builds the form the constructor parses; with an empty connessione or nome the result reads back
// as a file.
TDizionario TDizionario::DelServer(const QString &connessione, const QString &nome)
{
    return TDizionario(prefisso + connessione + u'/' + nome);
}

// completeBaseName drops only the last extension: "/d/Glossario.v2.diz" gives "Glossario.v2".
QString TDizionario::Titolo() const
{
    if (Genere() == Tipo::Server)
        return sulServer;
    return QFileInfo(nome).completeBaseName();
}

// Example: connection "Team" and dictionary "Glossario" show as "Glossario (Team)".
QString TDizionario::Visualizzato() const
{
    if (Genere() == Tipo::Server)
        return sulServer + QStringLiteral(" (") + connessione + u')';
    return nome;
}

QString TDizionario::Citato() const
{
    // A server dictionary's name is no path: its slash stays.
    return Genere() == Tipo::Server ? Testo::Citato(nome) : Testo::Nativo(nome);
}

// Only a ".diz" ending, in any letter case, is replaced; any other name keeps its own ending:
// "note.txt" with ".parole" gives "note.txt.parole".
QString TDizionario::Accanto(const QString &estensione) const
{
    if (Genere() == Tipo::Server)
        return {};
    QString base = nome;
    if (base.endsWith(QStringLiteral(".diz"), Qt::CaseInsensitive))
        base.chop(4);
    return base + estensione;
}

// A server dictionary has no file name, so both forms give the Visualizzato text.
QString TDizionario::NomeFile(bool conEstensione) const
{
    if (Genere() == Tipo::Server)
        return Visualizzato();
    const QFileInfo informazioni(nome);
    return conEstensione ? informazioni.fileName() : informazioni.completeBaseName();
}

// A file is checked on disk alone, and a folder at the path counts as absent. A server dictionary
// is opened for reading and closed at once; Assente means absent and any other ErroreArchivio goes
// to the caller.
bool TDizionario::Presente() const
{
    if (Genere() == Tipo::File)
        return QFileInfo(nome).isFile();
    try {
        Apri(TDeposito::Uso::Lettura)->Chiudi();
        return true;
    } catch (const ErroreArchivio &errore) {
        if (errore.motivo == ErroreArchivio::Motivo::Assente)
            return false;
        throw;
    }
}

// Only ErroreArchivio is turned into false; for a file the branch above goes through QFileInfo
// alone.
bool TDizionario::Presente(std::nothrow_t) const
{
    try {
        return Presente();
    } catch (const ErroreArchivio &) {
        return false;
    }
}

// Always false for a server dictionary; for a file, true when the path exists but
// QFileInfo::isFile rejects it.
bool TDizionario::NonUnFile() const
{
    const QFileInfo informazioni(nome);
    return Genere() == Tipo::File && informazioni.exists() && !informazioni.isFile();
}

// The journal and extras are touched only once the dictionary file is confirmed gone, so a file
// that could not be removed keeps both. Once the file is gone, the result comes from
// TCorrediFile::Elimina alone.
bool TDizionario::Elimina() const
{
    if (Genere() != Tipo::File)
        return false;
    QFile::remove(nome);
    // Existence is tested instead of remove's result, so a file already missing still has its
    // journal and extras cleared.
    if (QFileInfo::exists(nome))
        return false;
    QFile::remove(TArchivio::Diario(nome));
    // The extras go with it: left behind, they would be taken for those of a new dictionary of
    // the same name, whose headwords then tell they are not its own.
    return TCorrediFile::Elimina(nome);
}

// Never true for a server dictionary; for files, Salvataggio::StessoFile decides.
bool TDizionario::Stesso(const QString &percorso) const
{
    return Genere() == Tipo::File && Salvataggio::StessoFile(nome, percorso);
}

// Every open, Presente's probe included, passes through the hook when one is set.
std::unique_ptr<TDeposito> TDizionario::Apri(TDeposito::Uso uso) const
{
    if (apertura)
        return apertura(*this, uso);
    return AperturaReale(*this, uso);
}

// The open store is returned whether or not the recovery succeeded; the warning is the only
// difference.
std::unique_ptr<TDeposito> AperturaReale(const TDizionario &dizionario, TDeposito::Uso uso)
{
    if (dizionario.Genere() == TDizionario::Tipo::Server) {
        auto server = std::make_unique<TArchivioServer>();
        server->Apri(dizionario.Connessione(), dizionario.NomeSulServer(), uso);
        return server;
    }
    auto file = std::make_unique<TArchivio>();
    file->Apri(dizionario.Nome(), uso);
    // Ripristino tells whether the file was found mid-change and whether it was put back; each
    // case gets its own warning with the Ok button.
    if (const auto &ripristino = file->Ripristino(); ripristino.trovato)
        Messaggio(ripristino.riuscito
                      ? QStringLiteral("Il dizionario %1 era rimasto a met\u00E0 di una modifica "
                                       "interrotta (un'importazione o un salvataggio), ed \u00E8 "
                                       "stato rimesso com'era prima: schede tolte %2, schede "
                                       "riportate com'erano %3.")
                            .arg(dizionario.Citato(), Formati::Numero(ripristino.tolte),
                                 Formati::Numero(ripristino.rimesse))
                      : QStringLiteral("Attenzione: il dizionario %1 \u00E8 rimasto a met\u00E0 di "
                                       "una modifica interrotta e non \u00E8 stato possibile "
                                       "rimetterlo com'era. Accertarsi di poter scrivere nella "
                                       "sua cartella: il programma riprover\u00E0 alla prossima "
                                       "apertura.")
                            .arg(dizionario.Citato()),
                  TipoMessaggio::Avvertimento, PulsantiMessaggio::Ok);
    return file;
}

// An empty function puts AperturaReale back, since Apri tests the hook for emptiness.
void ImpostaApertura(TApertura nuova)
{
    apertura = std::move(nuova);
}
