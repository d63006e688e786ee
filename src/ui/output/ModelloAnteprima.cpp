#include "ui/output/ModelloAnteprima.h"

#include "core/common/Cp1252.h"
#include "core/common/Testo.h"

#include <QBrush>
#include <QColor>

TModelloAnteprima::TModelloAnteprima(QObject *parent) : QAbstractTableModel(parent) {}

void TModelloAnteprima::Imposta(const Scambio::TTabella *nuovaTabella,
                                const Importazione::TMappa &nuovaMappa,
                                const Importazione::TAnteprima *nuovaAnteprima)
{
    beginResetModel();
    tabella = nuovaTabella;
    mappa = nuovaMappa;
    anteprima = nuovaAnteprima;
    endResetModel();
}

int TModelloAnteprima::rowCount(const QModelIndex &genitore) const
{
    return genitore.isValid() || !anteprima ? 0 : int(anteprima->righe.size());
}

int TModelloAnteprima::columnCount(const QModelIndex &genitore) const
{
    return genitore.isValid() ? 0 : colPrimoCampo + Scambio::numeroCampi;
}

QString TModelloAnteprima::Cella(int riga, int campo) const
{
    const int colonna = mappa[std::size_t(campo)];
    const QStringList &celle = tabella->righe[std::size_t(riga)];
    // As the import stores it, so a cut falls where the preview says.
    return colonna >= 0 && colonna < celle.size() ? Cp1252::Composto(Testo::Rifila(celle[colonna]))
                                                  : QString();
}

QVariant TModelloAnteprima::data(const QModelIndex &indice, int ruolo) const
{
    if (!indice.isValid() || !anteprima || !tabella)
        return {};
    const int riga = indice.row();
    const Importazione::TRiga &stato = anteprima->righe[std::size_t(riga)];
    const int campo = indice.column() - colPrimoCampo;
    const qsizetype taglio = campo >= 0 ? stato.taglio[std::size_t(campo)] : -1;
    switch (ruolo) {
    case Qt::DisplayRole:
        if (indice.column() == colRiga)
            return riga + 1;
        if (indice.column() == colStato)
            return Importazione::Descrizione(stato);
        // One line in the grid; the whole text is in the tooltip.
        return Cella(riga, campo).section(u'\n', 0, 0).left(200);
    case Qt::ToolTipRole: {
        // The whole description, which a narrow column cuts.
        if (indice.column() == colStato)
            return Importazione::Descrizione(stato);
        if (campo < 0)
            return {};
        const QString testo = Cella(riga, campo);
        if (taglio >= 0)
            return QStringLiteral("Il campo conserva i primi %1 caratteri; resta fuori: "
                                  "\u00AB%2\u00BB")
                .arg(taglio)
                .arg(testo.mid(taglio));
        return testo.size() > 200 || testo.contains(u'\n') ? QVariant(testo) : QVariant();
    }
    case Qt::BackgroundRole:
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
    return Scambio::Intestazione(Scambio::Campo(sezione - colPrimoCampo));
}
