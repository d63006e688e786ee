#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A small INI profile file read and written with the Windows profile rules: section and key
// names match without regard to case, and a write changes one value and keeps every other
// line of the file as it was.
namespace Profilo {

// A file may start with a byte-order mark: UTF-8 or UTF-16 (either byte order) is read, and
// written back, as its mark says; a file without one is 8-bit text. A file with bytes no text
// holds (NUL and other control characters, or bytes its mark rules out) is damaged.

// The value, or the empty text for a missing file, section or key. Nothing for a damaged file,
// or one that is there but cannot be read.
std::optional<QString> LeggiValoreIntegro(const QString &percorso, const QString &sezione,
                                          const QString &chiave);

// The value, or the empty text for a missing or damaged file, section or key.
QString LeggiValore(const QString &percorso, const QString &sezione, const QString &chiave);

// The names of the file's sections in the file's order, each once (the first of those that
// differ only in case); none for a missing or damaged file.
QStringList Sezioni(const QString &percorso);

// Replaces the value, adding the section or the key as needed. The file is replaced whole
// only once the new one is written in full and on the disk, so a failure (a full disk among
// them) leaves the old one. A file marked read-only, a symbolic link, a damaged file and a
// text with a line break or a character the file's encoding lacks are refused. Returns false
// on failure.
bool ScriviValore(const QString &percorso, const QString &sezione, const QString &chiave,
                  const QString &valore);

} // namespace Profilo
