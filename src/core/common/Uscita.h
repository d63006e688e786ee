#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class QIODevice;

// Bytes gathered in memory and written to the device about a megabyte at a time, for the
// writers of large files. Room for a whole piece (a row, an entry) is made before it, so its
// parts go in as plain copies with no check of their own.
class TUscita
{
public:
    explicit TUscita(QIODevice &dispositivo);

    // Writes out what is gathered when quanti more bytes would not fit; false when the
    // device refused it.
    bool Spazio(std::size_t quanti);
    // Into the room made.
    void Aggiungi(std::string_view pezzo);
    // A piece with its own room.
    bool Scrivi(std::string_view pezzo);
    // For a writer that fills the room itself: where its next byte goes, then where it ended.
    char *Coda() { return dati.data() + usati; }
    void Avanza(const char *fine) { usati = std::size_t(fine - dati.data()); }
    // Writes out what is gathered.
    bool Svuota();

private:
    QIODevice &dispositivo;
    std::string dati;
    std::size_t usati = 0;
};
