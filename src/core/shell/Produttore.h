#pragma once

#include <QString>

// The maker's name and addresses, in one place for every screen that shows or opens them.
namespace Produttore {
inline QString Nome()
{
    return QStringLiteral("Studio Glossora");
}
inline QString IndirizzoEmail()
{
    return QStringLiteral("info@glossora.example");
}
// Shown without its scheme; opened with it.
inline QString SitoWeb()
{
    return QStringLiteral("www.glossora.example");
}
inline QString IndirizzoWeb()
{
    return QStringLiteral("https://") + SitoWeb();
}
} // namespace Produttore
