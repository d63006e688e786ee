#pragma once

#include "core/common/Esito.h"

#include <QString>
#include <QStringList>

// The dictionaries of the program folder: every file directly in it whose name ends in
// ".diz". There is no index of its own.
namespace Catalogo {

// The name as typed, with blanks and control characters around it removed.
QString NomeDizionario(const QString &testo);

// A name that would leave the program folder or reach into a subfolder is refused: a path
// separator, a control character, "." or "..".
bool NomeAmmesso(const QString &nome);

// One of the thirteen characters that the name field swallows at the keyboard.
bool CarattereFiltrato(QChar carattere);

enum class EsitoCreazione
{
    Creato,
    GiaEsistente,
    Errore
};
// On Errore, dettaglio holds the file system's reason.
using TEsitoCreazione = TEsito<EsitoCreazione>;

// Creates the file empty. Creation is exclusive, so a file that appeared meanwhile (another
// workstation) is never emptied.
TEsitoCreazione CreaFileDizionario(const QString &percorso);

// The file names, in the list order; folders and subfolders are left out, hidden files are in.
QStringList ElencoDizionari(const QString &cartella);

QString TestoConteggio(qsizetype quanti);

// The display name: the file name less its last four characters.
QString NomeVisualizzato(const QString &nomeFile);

} // namespace Catalogo
