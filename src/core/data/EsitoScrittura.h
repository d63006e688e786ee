#pragma once

#include "core/common/Esito.h"
#include "core/data/ErroreArchivio.h"

#include <QString>

#include <functional>

class TDeposito;
class TDizionario;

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
using TEsitoScrittura = TEsito<EsitoScrittura>;

// A failure of the dictionary's store as a writer reports it: a stop, or the dictionary not
// read, with a server's own words.
TEsitoScrittura Illeggibile(const ErroreArchivio &errore);

// Opens the dictionary for reading and hands it to scrivi, which writes to destinazione: never
// in the dictionary's place (ErroreScrittura). For a screen, whose store stays open no longer
// than one command.
TEsitoScrittura SulDizionario(const TDizionario &dizionario, const QString &destinazione,
                              const std::function<TEsitoScrittura(TDeposito &)> &scrivi);
