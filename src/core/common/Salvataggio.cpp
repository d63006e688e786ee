#include "core/common/Salvataggio.h"

#include <QSaveFile>

namespace Salvataggio {

bool Conferma(QSaveFile &file)
{
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace Salvataggio
