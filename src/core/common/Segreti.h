#pragma once

#include <QString>

// Typed passwords are written over before their memory goes back, so no later reader of that
// memory finds them.
namespace Segreti {

// Zeros the whole allocation under the text, through the shared buffer: every holder of the
// text sees zeros. A literal lies in read-only memory, holds no typed password, and is left.
void Cancella(const QString &testo);

} // namespace Segreti
