#pragma once

#include <sys/resource.h>

#include <csignal>

// A full disk for this process: no file may grow past the limit while the object lives.
// Writes beyond it fail with EFBIG instead of raising SIGXFSZ, as on a disk with no room.
class TLimiteFile
{
public:
    explicit TLimiteFile(rlim_t byte)
    {
        getrlimit(RLIMIT_FSIZE, &prima);
        segnale = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limite = prima;
        limite.rlim_cur = byte;
        setrlimit(RLIMIT_FSIZE, &limite);
    }
    ~TLimiteFile()
    {
        setrlimit(RLIMIT_FSIZE, &prima);
        std::signal(SIGXFSZ, segnale);
    }
    TLimiteFile(const TLimiteFile &) = delete;
    TLimiteFile &operator=(const TLimiteFile &) = delete;

private:
    rlimit prima{};
    void (*segnale)(int) = nullptr;
};
