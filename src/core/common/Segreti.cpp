#include "core/common/Segreti.h"

#include <sodium.h>

namespace Segreti {

void Cancella(const QString &testo)
{
    // The whole allocation: a text shortened or cut at its start by editing keeps the old
    // characters before and after what it now holds.
    const auto &dati = testo.data_ptr();
    if (!dati.isMutable() || dati.constAllocatedCapacity() == 0)
        return;
    QChar *inizio = const_cast<QChar *>(testo.constData()) - dati.freeSpaceAtBegin();
    sodium_memzero(inizio, size_t(dati.constAllocatedCapacity()) * sizeof(QChar));
}

} // namespace Segreti
