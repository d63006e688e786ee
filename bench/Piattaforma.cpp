/*
 * Reads the process's memory figures from Linux's /proc files and flushes pending writes with
 * sync(). On other systems the memory functions return 0 or false and the flush does nothing, so
 * callers must read 0 as "not known".
 */
#include "Piattaforma.h"

#ifdef __linux__
#include <QFile>
#include <QList>

#include <unistd.h>
#endif

namespace Piattaforma {

#ifdef __linux__

std::size_t MemoriaResidente()
{
    QFile stato(QStringLiteral("/proc/self/statm"));
    if (!stato.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> campi = stato.readAll().split(' ');
    // The second field of statm is the resident size counted in pages, so it is multiplied by the
    // page size: for example, 2500 pages of 4096 bytes give 10,240,000 bytes.
    const long pagina = sysconf(_SC_PAGESIZE);
    return campi.size() > 1 && pagina > 0
               ? std::size_t(campi[1].toULongLong()) * std::size_t(pagina)
               : 0;
}

std::size_t MemoriaMassima()
{
    QFile stato(QStringLiteral("/proc/self/status"));
    if (!stato.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &riga : stato.readAll().split('\n'))
        if (riga.startsWith("VmHWM:"))
            return std::size_t(riga.mid(6).trimmed().split(' ').value(0).toULongLong()) * 1024;
    return 0;
}

bool MemoriaMisurabile()
{
    return MemoriaResidente() > 0;
}

void ScriviSulDisco()
{
    sync();
}

#else

std::size_t MemoriaResidente()
{
    return 0;
}

std::size_t MemoriaMassima()
{
    return 0;
}

bool MemoriaMisurabile()
{
    return false;
}

void ScriviSulDisco() {}

#endif

} // namespace Piattaforma
