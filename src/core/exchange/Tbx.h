#pragma once

#include "core/common/Avanzamento.h"
#include "core/data/EsitoScrittura.h"
#include "core/exchange/Comune.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

// TBX, the glossaries' exchange format: written as TBX-Basic in UTF-8, one termEntry per
// entry; read from TBX-Basic, TBX v2 and v3 (conceptEntry, langSec) as other tools write them.
// Which field goes where is one table, at the top of Tbx.cpp.
namespace Tbx {

// A table of the fields the file holds, one row per entry, from bytes already in memory.
Scambio::TLettura Leggi(const QByteArray &dati);

// The same from the file open in file, a row at a time and none kept: the header first, the
// names of the fields some entry has, found by a first pass over the file. avanzamento hears
// of its bytes.
Scambio::TEsitoLettura Scorri(QIODevice &file, const Scambio::TRicevi &riga,
                              const TAvanzamento &avanzamento = {});
// The same in one pass, under the header an earlier pass over the same file gave.
Scambio::TEsitoLettura Scorri(QIODevice &file, const QStringList &intestazioni,
                              const Scambio::TRicevi &riga, const TAvanzamento &avanzamento = {});

// Every entry of the open dictionary, through EsportaScambio::Scrivi, which
// checks the dictionary and the target first.
TEsitoScrittura Scrivi(const QString &file, const TDizionario &dizionario, TDeposito &archivio,
                       const TAvanzamento &avanzamento);

} // namespace Tbx
