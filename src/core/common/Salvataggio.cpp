/*
 * Commits a QSaveFile only after a flush with no error recorded, and compares two paths by where
 * they really lead.
 */
#include "core/common/Salvataggio.h"

#include <QFileInfo>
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

bool StessoFile(const QString &origine, const QString &destinazione)
{
    const QFileInfo primo(origine);
    const QFileInfo secondo(destinazione);
    // Both must exist, since canonicalFilePath is empty for a missing file and two missing paths
    // would otherwise match.
    return primo.exists() && secondo.exists() &&
           primo.canonicalFilePath() == secondo.canonicalFilePath();
}

} // namespace Salvataggio
