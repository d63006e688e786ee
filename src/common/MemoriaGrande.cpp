#include "common/MemoriaGrande.h"

#include <cstdint>
#include <new>
#include <utility>

// Under AddressSanitizer every block comes from operator new, so that overruns are caught.
#if defined(Q_OS_LINUX) && !defined(__SANITIZE_ADDRESS__)
#define GLOSSORA_PAGINE_GRANDI 1
#include <sys/mman.h>
#endif

namespace MemoriaGrande {
#ifdef GLOSSORA_PAGINE_GRANDI
namespace {

constexpr std::size_t paginaGrande = std::size_t(2) << 20;
// Below this, huge pages would waste more than they save.
constexpr std::size_t soglia = std::size_t(1) << 20;

std::size_t Arrotondato(std::size_t byte)
{
    return (byte + paginaGrande - 1) / paginaGrande * paginaGrande;
}

} // namespace
#endif

void *Alloca(std::size_t byte)
{
#ifdef GLOSSORA_PAGINE_GRANDI
    if (byte >= soglia) {
        // A huge page must start on a 2 MiB boundary: map one page more and cut the ends.
        const std::size_t dimensione = Arrotondato(byte);
        void *mappa = mmap(nullptr, dimensione + paginaGrande, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mappa == MAP_FAILED)
            throw std::bad_alloc();
        char *inizio = static_cast<char *>(mappa);
        char *allineato = reinterpret_cast<char *>(
            (reinterpret_cast<std::uintptr_t>(inizio) + paginaGrande - 1) & ~(paginaGrande - 1));
        if (allineato > inizio)
            munmap(inizio, std::size_t(allineato - inizio));
        const std::size_t coda = paginaGrande - std::size_t(allineato - inizio);
        if (coda > 0)
            munmap(allineato + dimensione, coda);
        // Only advice: without huge pages the memory works the same, only slower to fill.
        madvise(allineato, dimensione, MADV_HUGEPAGE);
        return allineato;
    }
#endif
    return ::operator new(byte);
}

void Libera(void *dati, [[maybe_unused]] std::size_t byte) noexcept
{
    if (!dati)
        return;
#ifdef GLOSSORA_PAGINE_GRANDI
    if (byte >= soglia) {
        munmap(dati, Arrotondato(byte));
        return;
    }
#endif
    ::operator delete(dati);
}

} // namespace MemoriaGrande

namespace {
// A short list takes a small block; blocks double up to one huge page.
constexpr qsizetype primoBlocco = qsizetype(1) << 14;        // 32 KiB
constexpr qsizetype caratteriPerBlocco = qsizetype(1) << 20; // 2 MiB
} // namespace

TTestiABlocchi::TTestiABlocchi(TTestiABlocchi &&altro) noexcept
    : blocchi(std::move(altro.blocchi)), libero(std::exchange(altro.libero, nullptr)),
      restanti(std::exchange(altro.restanti, 0))
{
    altro.blocchi.clear();
}

TTestiABlocchi &TTestiABlocchi::operator=(TTestiABlocchi &&altro) noexcept
{
    if (this != &altro) {
        Svuota();
        blocchi = std::move(altro.blocchi);
        altro.blocchi.clear();
        libero = std::exchange(altro.libero, nullptr);
        restanti = std::exchange(altro.restanti, 0);
    }
    return *this;
}

TTestiABlocchi::~TTestiABlocchi()
{
    Svuota();
}

char16_t *TTestiABlocchi::Spazio(qsizetype n)
{
    if (n > restanti) {
        const qsizetype successivo =
            blocchi.empty() ? primoBlocco
                            : qMin(caratteriPerBlocco, qsizetype(blocchi.back().caratteri) * 2);
        const qsizetype caratteri = qMax(n, successivo);
        // Room first, so that a failure cannot lose the block.
        blocchi.reserve(blocchi.size() + 1);
        auto *dati = static_cast<char16_t *>(
            MemoriaGrande::Alloca(std::size_t(caratteri) * sizeof(char16_t)));
        blocchi.push_back({dati, std::size_t(caratteri)});
        libero = dati;
        restanti = caratteri;
    }
    char16_t *spazio = libero;
    libero += n;
    restanti -= n;
    return spazio;
}

void TTestiABlocchi::Svuota() noexcept
{
    for (const TBlocco &blocco : blocchi)
        MemoriaGrande::Libera(blocco.dati, blocco.caratteri * sizeof(char16_t));
    blocchi.clear();
    libero = nullptr;
    restanti = 0;
}
