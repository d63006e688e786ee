#pragma once

#include "core/common/Avanzamento.h"
#include "core/data/EsitoScrittura.h"
#include "core/exchange/Comune.h"

#include <QByteArray>
#include <QChar>
#include <QIODevice>
#include <QString>

// CSV: written as RFC 4180 in UTF-8, a header row of the field names first, then a column per
// language of the equivalents (see Scambio::ColonnaLingua), their terms only; read in UTF-8,
// UTF-16 with its mark or Windows-1252, with a comma, a semicolon or a tab found from the file.
//
// A spreadsheet opening the file runs a cell that starts with = + - @ as a formula, so the
// writer puts an apostrophe before such a text, and before any text whose leading apostrophes
// are followed by one; the reader takes one apostrophe off a cell of that shape and no other,
// so what the writer wrote comes back as it was.
namespace Csv {

struct TOpzioni
{
    // ',' or ';'.
    QChar separatore = u',';
    // A byte-order mark first, so that Excel reads the file as UTF-8.
    bool bom = false;
    // The cells as they are, with no apostrophe: for programs, not for spreadsheets.
    bool grezzo = false;
};

// One field as the writer puts it in a row: the apostrophe first unless grezzo, then in
// double quotes when it holds the separator, a quote or a line break.
QString Cella(const QString &testo, const TOpzioni &opzioni);

// The file's rows, from bytes already in memory.
Scambio::TLettura Leggi(const QByteArray &dati);

// The rows of the file open in file, from its start, one at a time and none kept: the file is
// read in pieces, once to find its encoding and once for the rows. avanzamento hears of its
// bytes.
Scambio::TEsitoLettura Scorri(QIODevice &file, const Scambio::TRicevi &riga,
                              const TAvanzamento &avanzamento = {});

// Every entry of the open dictionary, through EsportaScambio::Scrivi, which
// checks the dictionary and the target first.
TEsitoScrittura Scrivi(const QString &file, TDeposito &archivio, const TOpzioni &opzioni,
                       const TAvanzamento &avanzamento);

} // namespace Csv
