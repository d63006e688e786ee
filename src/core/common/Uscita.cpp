/*
 * Gathers bytes in a one-megabyte string and passes them to the device only when a piece would not
 * fit, or on Svuota. Spazio must come before Aggiungi, which copies with no bounds check.
 */
#include "core/common/Uscita.h"

#include <QIODevice>

#include <cstring>

TUscita::TUscita(QIODevice &dispositivo)
    : dispositivo(dispositivo), dati(std::size_t(1) << 20, '\0')
{
}

bool TUscita::Spazio(std::size_t quanti)
{
    if (usati + quanti <= dati.size())
        return true;
    // After a flush usati is 0, so a piece larger than the whole buffer fits once the buffer grows
    // to its size.
    if (!Svuota())
        return false;
    if (quanti > dati.size())
        dati.resize(quanti);
    return true;
}

void TUscita::Aggiungi(std::string_view pezzo)
{
    // An empty view may have no address, which memcpy must not be given.
    if (pezzo.empty())
        return;
    std::memcpy(dati.data() + usati, pezzo.data(), pezzo.size());
    usati += pezzo.size();
}

bool TUscita::Scrivi(std::string_view pezzo)
{
    if (!Spazio(pezzo.size()))
        return false;
    Aggiungi(pezzo);
    return true;
}

bool TUscita::Svuota()
{
    const qint64 scritti = dispositivo.write(dati.data(), qint64(usati));
    const bool riuscita = scritti == qint64(usati);
    // Reset even on a short write, so the gathered bytes are dropped either way.
    usati = 0;
    return riuscita;
}
