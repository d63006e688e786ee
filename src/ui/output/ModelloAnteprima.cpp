/*
 * Presents an import preview as a table: a row number column, a state column, then one column per
 * exchange field. Imposta swaps the preview pointer inside a model reset and, when the preview
 * kept fewer rows than the file holds, builds once the summary line for the rest. rowCount adds
 * that line after the kept rows; data serves it only in the state column, and colours every other
 * row by its flags. The model owns nothing: the pointer must stay valid until the next Imposta.
 */
#include "ui/output/ModelloAnteprima.h"

#include "core/common/Formati.h"

#include <QBrush>
#include <QColor>

TModelloAnteprima::TModelloAnteprima(QObject *parent) : QAbstractTableModel(parent) {}

void TModelloAnteprima::Imposta(const Importazione::TAnteprima *nuovaAnteprima)
{
    // The reset brackets the pointer swap so views drop every index into the old preview; nullptr
    // leaves an empty grid.
    beginResetModel();
    anteprima = nuovaAnteprima;
    altre.clear();
    const qint64 mostrate = anteprima ? qint64(anteprima->righe.size()) : 0;
    // The summary line exists only when rows were left out of righe.
    if (anteprima && anteprima->totale > mostrate) {
        qint64 nuove = anteprima->nuove, doppioni = anteprima->doppioni,
               tagliate = anteprima->tagliate, conMancanti = anteprima->conMancanti,
               senzaParola = anteprima->senzaParola;
        // The totals count every row of the file; subtracting the kept rows leaves the counts of
        // the rest. Example: totale 500, 200 rows kept, nuove 450 with 180 kept rows flagged Nuova
        // gives 270 new among the 300 others.
        for (const Importazione::TRiga &riga : anteprima->righe) {
            nuove -= (riga.stati & Importazione::Nuova) != 0;
            doppioni -= (riga.stati & Importazione::Doppione) != 0;
            tagliate -= (riga.stati & Importazione::Tagliata) != 0;
            conMancanti -= (riga.stati & Importazione::CaratteriMancanti) != 0;
            senzaParola -= (riga.stati & Importazione::SenzaParola) != 0;
        }
        const qint64 resto = anteprima->totale - mostrate;
        // Singular wording when exactly one row is left out.
        altre =
            (resto == 1 ? QStringLiteral("\u2026 e un'altra riga")
                        : QStringLiteral("\u2026 e altre %1 righe").arg(Formati::Numero(resto))) +
            QStringLiteral(": nuove %1, gi\u00E0 presenti %2, tagliate %3, con caratteri "
                           "mancanti %4, senza parola %5")
                .arg(Formati::Numero(nuove), Formati::Numero(doppioni), Formati::Numero(tagliate),
                     Formati::Numero(conMancanti), Formati::Numero(senzaParola));
    }
    endResetModel();
}

int TModelloAnteprima::rowCount(const QModelIndex &genitore) const
{
    // Flat table: a valid parent has no children. The bool adds one row when the summary line is
    // set.
    return genitore.isValid() || !anteprima ? 0 : int(anteprima->righe.size()) + !altre.isEmpty();
}

int TModelloAnteprima::columnCount(const QModelIndex &genitore) const
{
    // Two fixed columns before the first field, so field n sits at column n + colPrimoCampo.
    return genitore.isValid() ? 0 : colPrimoCampo + Scambio::numeroCampi;
}

QVariant TModelloAnteprima::data(const QModelIndex &indice, int ruolo) const
{
    if (!indice.isValid() || !anteprima)
        return {};
    const int riga = indice.row();
    // Index righe.size() is the summary line, the only row past the kept ones.
    if (riga >= int(anteprima->righe.size())) {
        // The rows past those kept: counted, in the state column.
        switch (ruolo) {
        case Qt::DisplayRole:
            return indice.column() == colStato ? QVariant(altre) : QVariant();
        case Qt::ToolTipRole:
            return indice.column() == colStato ? QVariant(altre) : QVariant();
        case Qt::BackgroundRole:
            // Every cell of the summary row is grey, so the spanned line reads as one.
            return QBrush(QColor(0xF0, 0xF0, 0xF0));
        default:
            return {};
        }
    }
    const Importazione::TRiga &stato = anteprima->righe[std::size_t(riga)];
    const int campo = indice.column() - colPrimoCampo;
    // taglio is -1 for the two fixed columns; otherwise it is the field's cut position, and -1
    // there means the text fits whole.
    const qsizetype taglio = campo >= 0 ? stato.taglio[std::size_t(campo)] : -1;
    switch (ruolo) {
    case Qt::DisplayRole:
        if (indice.column() == colRiga)
            return riga + 1;
        if (indice.column() == colStato)
            return Importazione::Descrizione(stato);
        // One line in the grid; the whole text is in the tooltip.
        return stato.testi[std::size_t(campo)].section(u'\n', 0, 0).left(200);
    case Qt::ToolTipRole: {
        // The whole description, which a narrow column cuts.
        if (indice.column() == colStato)
            return Importazione::Descrizione(stato);
        if (campo < 0)
            return {};
        const QString &testo = stato.testi[std::size_t(campo)];
        // Example: taglio 255 on a 300-character text shows 255 as kept and the last 45 characters
        // as left out.
        if (taglio >= 0)
            return QStringLiteral("Il campo conserva i primi %1 caratteri; resta fuori: "
                                  "\u00AB%2\u00BB")
                .arg(taglio)
                .arg(testo.mid(taglio));
        // A tooltip only when the grid lost something: over 200 characters or more than one line.
        return testo.size() > 200 || testo.contains(u'\n') ? QVariant(testo) : QVariant();
    }
    case Qt::BackgroundRole:
        // Colours go by priority: cut field, then no word, then missing characters (state column
        // only), then duplicate; anything else is green.
        if (taglio >= 0)
            return QBrush(QColor(0xFF, 0xD8, 0xA8));
        if (stato.stati & Importazione::SenzaParola)
            return QBrush(QColor(0xE4, 0xE4, 0xE4));
        if (stato.stati & Importazione::CaratteriMancanti && indice.column() == colStato)
            return QBrush(QColor(0xF8, 0xC8, 0xC8));
        if (stato.stati & Importazione::Doppione)
            return QBrush(QColor(0xFF, 0xF4, 0xB8));
        return QBrush(QColor(0xE2, 0xF4, 0xDC));
    default:
        return {};
    }
}

QVariant TModelloAnteprima::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const
{
    if (orientamento != Qt::Horizontal || ruolo != Qt::DisplayRole)
        return {};
    if (sezione == colRiga)
        return QStringLiteral("N.");
    if (sezione == colStato)
        return QStringLiteral("Stato");
    // The field index is the column less the two fixed ones.
    return Scambio::Intestazione(Scambio::Campo(sezione - colPrimoCampo));
}
