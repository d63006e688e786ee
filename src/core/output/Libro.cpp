#include "core/output/Libro.h"

// Placeholder until the real one lands.
namespace Libro {
bool Disegna(QPagedPaintDevice &, TArchivio &, const std::vector<Pubblicazione::TVoce> &,
             const TOpzioni &, const TAvanzamento &)
{
    return false;
}
Pubblicazione::Esito SalvaPdf(const QString &, const QString &, const Pubblicazione::TSelezione &,
                              const TOpzioni &, const TAvanzamento &)
{
    return Pubblicazione::Esito::ErroreScrittura;
}
} // namespace Libro
