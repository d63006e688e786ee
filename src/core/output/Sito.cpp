#include "core/output/Sito.h"

// Placeholder until the real one lands.
namespace Sito {
Pubblicazione::Esito Scrivi(const QString &, const QString &, const Pubblicazione::TSelezione &,
                            const TOpzioni &, const TAvanzamento &)
{
    return Pubblicazione::Esito::ErroreScrittura;
}
} // namespace Sito
