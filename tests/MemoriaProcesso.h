#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QList>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

// Whether this process's own writable memory holds byte(0), ..., byte(lunghezza - 1) in a row
// anywhere, read through /proc/self/mem. The bytes are asked for one at a time, so a caller
// that keeps its pattern masked leaves no whole copy for the search to find. Regions larger
// than a gigabyte are reservations (a sanitizer's shadow memory), not data, and are skipped.
inline bool InMemoria(qsizetype lunghezza, const std::function<char(qsizetype)> &byte)
{
    constexpr quint64 regioneMassima = quint64(1) << 30;
    constexpr qsizetype blocco = qsizetype(1) << 20;
    QFile mappe(QStringLiteral("/proc/self/maps"));
    const int memoria = ::open("/proc/self/mem", O_RDONLY);
    if (!mappe.open(QIODevice::ReadOnly) || memoria < 0)
        qFatal("/proc/self cannot be read");
    const QList<QByteArray> regioni = mappe.readAll().split('\n');
    const char primo = byte(0);
    std::vector<char> dati(size_t(blocco + lunghezza));
    const auto cerca = [&](qsizetype quanti) {
        const char *fine = dati.data() + quanti;
        for (const char *p = dati.data(); fine - p >= lunghezza; ++p) {
            p = static_cast<const char *>(std::memchr(p, primo, size_t(fine - p)));
            if (!p || fine - p < lunghezza)
                return false;
            qsizetype i = 1;
            while (i < lunghezza && p[i] == byte(i))
                ++i;
            if (i == lunghezza)
                return true;
        }
        return false;
    };
    bool trovato = false;
    for (const QByteArray &regione : regioni) {
        const QList<QByteArray> campi = regione.simplified().split(' ');
        if (campi.size() < 2 || !campi[1].startsWith("rw"))
            continue;
        const QList<QByteArray> estremi = campi[0].split('-');
        const quint64 inizio = estremi.value(0).toULongLong(nullptr, 16);
        const quint64 fine = estremi.value(1).toULongLong(nullptr, 16);
        if (fine <= inizio || fine - inizio > regioneMassima)
            continue;
        // The end of each block is kept before the next, for a copy across the seam.
        qsizetype tenuti = 0;
        for (quint64 indirizzo = inizio; indirizzo < fine && !trovato;) {
            const auto richiesti = size_t(std::min<quint64>(quint64(blocco), fine - indirizzo));
            const ssize_t letti =
                ::pread(memoria, dati.data() + tenuti, richiesti, off_t(indirizzo));
            if (letti <= 0)
                break;
            const qsizetype quanti = tenuti + qsizetype(letti);
            trovato = cerca(quanti);
            tenuti = std::min(lunghezza - 1, quanti);
            std::memmove(dati.data(), dati.data() + quanti - tenuti, size_t(tenuti));
            indirizzo += quint64(letti);
        }
        if (trovato)
            break;
    }
    ::close(memoria);
    return trovato;
}
