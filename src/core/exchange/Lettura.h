#pragma once

#include "core/common/Avanzamento.h"
#include "core/exchange/Comune.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// A file a dictionary can be imported from, read in the format its bytes show: CSV, XLSX, ODS
// or FODS, TBX or the program's own spreadsheet export (see Csv.h, Xlsx.h, Ods.h, Tbx.h, Xls.h).
// Only a regular file is read (a device or a pipe would give endless bytes, or none, or never
// answer). A file that cannot be read gives a message saying why, in Italian.
namespace Lettura {

enum class Formato
{
    Csv,
    Xlsx,
    Ods,
    Tbx,
    Xls,
    Sconosciuto,
};

// By the file's first bytes, then by its extension.
Formato FormatoDi(const QString &percorso);

// A file's rows for the import, read again from the file at each pass and never kept, so a
// file of any size takes little memory. Each pass first checks that the file is the one
// opened: a file changed since gives a message, not other rows.
class TFonteFile : public Scambio::TFonte
{
public:
    explicit TFonteFile(const QString &percorso) : percorso(percorso) {}

    // Reads the file as far as its second row. The first is the header when it names a field
    // the import knows (Importazione::Riconosciuta); otherwise it is an entry like the others
    // and intestazioni stays empty. A file that cannot be read, or has no row to import,
    // gives the message. avanzamento hears of the bytes read; its false stops the reading
    // with the message "annullata".
    Scambio::TEsitoLettura Apri(const TAvanzamento &avanzamento = {});

    // The header row; empty when the file has none.
    QStringList intestazioni;

    Scambio::TEsitoLettura Scorri(const Scambio::TRicevi &riga,
                                  const TAvanzamento &avanzamento = {}) override;
    qint64 Dimensione() const override { return dimensione; }

private:
    QString percorso;
    Formato formato = Formato::Sconosciuto;
    qint64 dimensione = 0;
    QDateTime modificato;
    bool intestata = false;
};

// The whole file as a table in memory, its first row the header: for a file known to be
// small. The import reads through TFonteFile. avanzamento as for TFonteFile::Apri.
Scambio::TLettura Leggi(const QString &percorso, const TAvanzamento &avanzamento = {});

} // namespace Lettura
