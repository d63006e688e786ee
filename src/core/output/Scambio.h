#pragma once

#include "core/common/Avanzamento.h"
#include "core/output/Pubblicazione.h"

#include <QChar>
#include <QString>

// The dictionary written for the tools terminologists use: TBX (TBX-Basic, UTF-8), XLSX and
// CSV (RFC 4180, UTF-8). Every entry, in file order; each file whole or not at all.
namespace EsportaScambio {

enum class Formato
{
    Tbx,
    Xlsx,
    Csv,
};

// The format's usual extension, without the dot: "tbx", "xlsx", "csv".
QString Estensione(Formato formato);

struct TOpzioniCsv
{
    // ',' or ';'.
    QChar separatore = u',';
    // A byte-order mark first, so that Excel reads the file as UTF-8.
    bool bom = false;
};

// Writes the dictionary at percorsoDizionario to file. Esito::Riuscita, Annullata (avanzamento
// said false; the old file stays), ErroreDizionario or ErroreScrittura (the old file stays).
Pubblicazione::Esito Scrivi(Formato formato, const QString &file, const QString &percorsoDizionario,
                            const TOpzioniCsv &csv = {}, const TAvanzamento &avanzamento = {});

} // namespace EsportaScambio
