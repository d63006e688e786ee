#pragma once

// What the fuzz targets share: a private folder for the files the readers work on, the
// fuzzer's bytes read as a fixed head and a rest, and a check that stops the run as a crash
// libFuzzer records with its input.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#define CONTROLLA(condizione)                                                                      \
    ((condizione) ? void(0) : Fuzz::Fallito(#condizione, __FILE__, __LINE__))

namespace Fuzz {

[[noreturn]] inline void Fallito(const char *condizione, const char *file, int riga)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, riga, condizione);
    std::fflush(stderr);
    std::abort();
}

// One folder for the whole run, in memory where the system has /dev/shm: every input is
// written to a file there, and a run writes millions.
inline const QTemporaryDir &Cartella()
{
    static const QTemporaryDir cartella((QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                             ? QStringLiteral("/dev/shm")
                                             : QDir::tempPath()) +
                                        QStringLiteral("/glossora-fuzz-XXXXXX"));
    if (!cartella.isValid())
        Fallito("a temporary folder", __FILE__, __LINE__);
    return cartella;
}

inline QString Percorso(const QString &nome)
{
    return Cartella().filePath(nome);
}

inline void ScriviFile(const QString &percorso, std::string_view dati)
{
    QFile file(percorso);
    CONTROLLA(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    CONTROLLA(file.write(dati.data(), qint64(dati.size())) == qint64(dati.size()));
}

inline QByteArray LeggiFile(const QString &percorso)
{
    QFile file(percorso);
    CONTROLLA(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// The input as a head of fixed size, zeros where the input is shorter, and the rest: a
// change to the head never shifts the rest, so the records stay aligned.
class TIngresso
{
public:
    TIngresso(const std::uint8_t *dati, std::size_t dimensione, std::size_t testa)
        : tutto(reinterpret_cast<const char *>(dati), dimensione), dimensioneTesta(testa)
    {
    }
    unsigned char Byte(std::size_t i) const
    {
        return i < dimensioneTesta && i < tutto.size() ? static_cast<unsigned char>(tutto[i]) : 0;
    }
    // The head's bytes from `inizio`, at most `quanti`, up to the first zero.
    std::string_view Testo(std::size_t inizio, std::size_t quanti) const
    {
        std::size_t n = 0;
        while (n < quanti && Byte(inizio + n) != 0)
            ++n;
        return n == 0 ? std::string_view() : tutto.substr(inizio, n);
    }
    std::string_view Resto() const
    {
        return tutto.size() > dimensioneTesta ? tutto.substr(dimensioneTesta) : std::string_view();
    }
    std::string_view Tutto() const { return tutto; }

private:
    std::string_view tutto;
    std::size_t dimensioneTesta;
};

} // namespace Fuzz
