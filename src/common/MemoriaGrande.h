#pragma once

#include <QtGlobal>

#include <cstddef>
#include <vector>

// Memory for data of tens of megabytes that is filled at once. Touching fresh memory costs a
// page fault every 4 KiB, which at that size outweighs the work done in it several times; these
// blocks ask the system for huge pages where it has them.
namespace MemoriaGrande {

void *Alloca(std::size_t byte);
void Libera(void *dati, std::size_t byte) noexcept;

} // namespace MemoriaGrande

template <typename T> struct TAllocatoreGrande
{
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    using value_type = T;

    TAllocatoreGrande() = default;
    template <typename U> TAllocatoreGrande(const TAllocatoreGrande<U> &) noexcept {}

    T *allocate(std::size_t n) { return static_cast<T *>(MemoriaGrande::Alloca(n * sizeof(T))); }
    void deallocate(T *dati, std::size_t n) noexcept { MemoriaGrande::Libera(dati, n * sizeof(T)); }

    friend bool operator==(const TAllocatoreGrande &, const TAllocatoreGrande &) { return true; }
};

template <typename T> using TVettoreGrande = std::vector<T, TAllocatoreGrande<T>>;

// Many short texts one after the other in large blocks: one allocation for thousands of them.
// A text's place never moves until the whole store is emptied.
class TTestiABlocchi
{
public:
    TTestiABlocchi() = default;
    TTestiABlocchi(TTestiABlocchi &&altro) noexcept;
    TTestiABlocchi &operator=(TTestiABlocchi &&altro) noexcept;
    TTestiABlocchi(const TTestiABlocchi &) = delete;
    TTestiABlocchi &operator=(const TTestiABlocchi &) = delete;
    ~TTestiABlocchi();

    // Room for n characters in a row.
    char16_t *Spazio(qsizetype n);
    void Svuota() noexcept;

private:
    struct TBlocco
    {
        char16_t *dati;
        std::size_t caratteri;
    };
    std::vector<TBlocco> blocchi;
    char16_t *libero = nullptr;
    qsizetype restanti = 0;
};
