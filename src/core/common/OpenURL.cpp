/*
 * Opens a path, a web address or a mailto link through the desktop, or through a handler that
 * takes the desktop's place when one is set.
 */
#include "core/common/OpenURL.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
std::function<void(const QString &)> &Gestore()
{
    static std::function<void(const QString &)> gestore;
    return gestore;
}

QUrl UrlDi(const QString &sCommand)
{
    QString testo = sCommand;
    // Only one pair of surrounding quotes is removed: "\"/opt/g/guida.pdf\"" becomes
    // /opt/g/guida.pdf, which is then taken as a local file.
    if (testo.size() >= 2 && testo.startsWith(u'"') && testo.endsWith(u'"'))
        testo = testo.mid(1, testo.size() - 2);
    if (testo.startsWith(QStringLiteral("mailto:"), Qt::CaseInsensitive) ||
        testo.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive) ||
        testo.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive))
        return QUrl(testo, QUrl::TolerantMode);
    return QUrl::fromLocalFile(testo);
}
} // namespace

void TMisc::Open(const QString &sCommand)
{
    if (Gestore()) {
        Gestore()(sCommand);
        return;
    }
    QDesktopServices::openUrl(UrlDi(sCommand));
}

void TMisc::ImpostaGestore(std::function<void(const QString &)> gestore)
{
    Gestore() = std::move(gestore);
}
