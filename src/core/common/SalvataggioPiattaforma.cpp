#include "core/common/Salvataggio.h"

#include <QFileDevice>

#include <unistd.h>

namespace Salvataggio {

bool SuDisco(QFileDevice &file)
{
    if (!file.flush())
        return false;
    const int descrittore = file.handle();
    return descrittore >= 0 && ::fdatasync(descrittore) == 0;
}

} // namespace Salvataggio
