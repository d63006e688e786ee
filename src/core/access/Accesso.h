#pragma once

#include <QString>

// The access password in its store, "unins000.dll" in the program folder (section "Accesso",
// key "Valore"). A new password is kept as a salted slow hash; a value enciphered by an earlier
// installation is still read, with the cipher parameters kept in the same file, and is
// replaced by its hash after the first successful login.
namespace Accesso {

QString PercorsoArchivio();

// A plain answer, not a TEsito: the store's failure has no words of its own to pass on.
enum class Esito
{
    Corretta,
    Errata,
    ErroreLettura
};

// Compares the text typed (upper-cased, then trimmed) with the stored password. Only a
// login passes aggiorna: then an enciphered value gives way to its hash. A store that holds
// no text, a value that is neither hash nor cipher, and a hash dearer to check than the
// program's own limits are ErroreLettura; a missing store or value admits no one (Errata).
Esito Verifica(const QString &digitata, bool aggiorna = false);

// Stores the hash of the text typed, upper-cased and trimmed. False when the store cannot
// be written; the old password then stays valid.
bool Imposta(const QString &digitata);

// The form every comparison uses: letters a to z upper-cased, blanks around removed.
QString Normalizza(const QString &digitata);

// The hash written to the store, for the first-access store of an installation.
QString Hash(const QString &normalizzata);

} // namespace Accesso
