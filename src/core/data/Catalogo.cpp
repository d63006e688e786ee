/*
 * Helpers for naming, creating, listing and displaying the dictionary files of one folder. Each
 * works on plain strings and the file system, and keeps no state between calls.
 */
#include "core/data/Catalogo.h"

#include "core/common/Testo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace Catalogo {

QString NomeDizionario(const QString &testo)
{
    return Testo::Rifila(testo);
}

bool NomeAmmesso(const QString &nome)
{
    // Example: "a/b", "..\x" and a name holding a tab are refused, while "termini" passes.
    if (nome.isEmpty() || nome == u"." || nome == u"..")
        return false;
    return std::none_of(nome.cbegin(), nome.cend(), [](QChar c) {
        return c == u'/' || c == u'\\' || c.unicode() < 32 || c.unicode() == 0x7F;
    });
}

bool CarattereFiltrato(QChar carattere)
{
    static const QString filtrati = QStringLiteral("\"*/:<>?\\\u00B0\u00C7\u00D1\u00E7\u00F1");
    return filtrati.contains(carattere);
}

TEsitoCreazione CreaFileDizionario(const QString &percorso)
{
    // This first check gives the usual answer without touching the file. NewOnly below still
    // refuses if the file appears between the check and the open.
    if (QFileInfo::exists(percorso))
        return EsitoCreazione::GiaEsistente;
    QFile file(percorso);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        // An open that failed because the file exists by now is reported as GiaEsistente, not as
        // an error.
        if (QFileInfo::exists(percorso))
            return EsitoCreazione::GiaEsistente;
        return {EsitoCreazione::Errore, file.errorString()};
    }
    file.close();
    return EsitoCreazione::Creato;
}

QStringList ElencoDizionari(const QString &cartella)
{
    QDir dir(cartella);
    dir.setNameFilters({QStringLiteral("*.diz")});
    // Name filters ignore letter case unless told otherwise: TERMINI.DIZ is a dictionary.
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System);
    QStringList nomi;
    // Read unsorted, since the list is sorted afterwards by the program's own order.
    for (const QFileInfo &info : dir.entryInfoList(dir.filter(), QDir::Unsorted)) {
        // A link to a folder passes QDir::Files; only real files are dictionaries.
        if (info.isFile())
            nomi << info.fileName();
    }
    std::sort(nomi.begin(), nomi.end(), Testo::PrimaInElenco);
    return nomi;
}

QString TestoConteggio(qsizetype quanti)
{
    return QStringLiteral("Sono stati creati %1 dizionari.").arg(quanti);
}

QString NomeVisualizzato(const QString &nomeFile)
{
    // Example: "termini.diz" gives "termini". A name shorter than four characters gives an empty
    // string instead of a negative chop.
    return nomeFile.chopped(qMin<qsizetype>(4, nomeFile.size()));
}

} // namespace Catalogo
