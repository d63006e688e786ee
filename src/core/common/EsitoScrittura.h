#pragma once

// How writing an output from the dictionary ended: a publication (book, website) or an
// exchange file. Here, below both, so that neither has to include the other to say it.
enum class EsitoScrittura
{
    Riuscita,
    Annullata,
    // No entry passes the selection; nothing is written.
    NessunaVoce,
    // The dictionary could not be opened or read.
    ErroreDizionario,
    // The output could not be written; the old one stays.
    ErroreScrittura,
    // The website's folder exists and holds something other than a site of this program.
    CartellaOccupata,
};
