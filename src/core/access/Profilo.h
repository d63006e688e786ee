#pragma once

#include <QString>

// A small INI profile file read and written with the Windows profile rules: section and key
// names match without regard to case, and a write changes one value and keeps every other
// line of the file as it was.
namespace Profilo {

// The value, or the empty text for a missing file, section or key.
QString LeggiValore(const QString &percorso, const QString &sezione, const QString &chiave);

// Replaces the value, adding the section or the key as needed. The file is replaced whole
// only once the new one is written in full and on the disk, so a failure (a full disk among
// them) leaves the old one. A file marked read-only or a symbolic link is refused. Returns
// false on failure.
bool ScriviValore(const QString &percorso, const QString &sezione, const QString &chiave,
                  const QString &valore);

} // namespace Profilo
