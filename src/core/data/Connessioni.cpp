#include "core/data/Connessioni.h"

namespace {
const QString prefisso = QStringLiteral("server:");
}

namespace Connessioni {

QString NomeServer(const QString &connessione, const QString &dizionario)
{
    return prefisso + connessione + u'/' + dizionario;
}

bool Scomponi(const QString &nome, QString &connessione, QString &dizionario)
{
    if (!nome.startsWith(prefisso))
        return false;
    const qsizetype barra = nome.indexOf(u'/', prefisso.size());
    if (barra <= prefisso.size() || barra + 1 >= nome.size())
        return false;
    connessione = nome.mid(prefisso.size(), barra - prefisso.size());
    dizionario = nome.mid(barra + 1);
    return true;
}

QString NomeVisualizzato(const QString &nome)
{
    QString connessione;
    QString dizionario;
    if (!Scomponi(nome, connessione, dizionario))
        return nome;
    return dizionario + QStringLiteral(" (") + connessione + u')';
}

} // namespace Connessioni

namespace Connessioni {

// Stand-ins until the server layer lands.
void ChiudiTutte() {}

} // namespace Connessioni
