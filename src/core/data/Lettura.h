#pragma once

#include "core/common/Avanzamento.h"
#include "core/data/Scambio.h"

#include <QByteArray>
#include <QString>

// The readers of the files a dictionary can be imported from: CSV (UTF-8 or Windows-1252,
// comma, semicolon or tab, found from the file), XLSX (the first sheet), TBX and the program's
// own spreadsheet export. Each turns its file into a table; a file it cannot read gives a
// message saying why, in Italian, and no table.
namespace Lettura {

enum class Formato
{
    Csv,
    Xlsx,
    Tbx,
    Xls,
    Sconosciuto,
};

struct TEsito
{
    // Empty when the file was read; otherwise what the user is told.
    QString errore;
    Scambio::TTabella tabella;
    bool Riuscita() const { return errore.isEmpty(); }
};

// The biggest file and the longest cell the readers take; beyond them a clear message.
constexpr qint64 massimoFile = qint64(512) << 20;
constexpr qsizetype massimaCella = 64 * 1024;

// The message for a file with nothing to import.
QString SenzaRighe();

// By the file's first bytes, then by its extension.
Formato FormatoDi(const QString &percorso);

// Reads the file in the format found for it. avanzamento hears of the bytes read; its false
// stops the reading with the message "annullata" (errore not empty).
TEsito Leggi(const QString &percorso, const TAvanzamento &avanzamento = {});

// Each reader on bytes already in memory: what the fuzz targets and the tests call.
TEsito LeggiCsv(const QByteArray &dati);
TEsito LeggiXlsx(const QByteArray &dati);
TEsito LeggiTbx(const QByteArray &dati);
TEsito LeggiXls(const QByteArray &dati);

} // namespace Lettura
