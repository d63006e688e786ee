#pragma once

#include "data/Scheda.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// One line of the results: its text and the position of the entry it was built from, so a
// recall reads that entry directly.
struct TVoce
{
    QString Riga;
    qint64 Posizione = 0;
};

namespace Ricerca {

// Headword and sector in 30-character columns, then the definition.
QString RigaRisultato(const TScheda &scheda);

// The six filters in the order Parola, Settore, Creatore, Anno, Definizione, Note.
using TFiltri = std::array<QString, 6>;

// How many filters hold something other than blanks.
int Soglia(const TFiltri &filtri);

// How many filters, lower-cased as typed (only A to Z), occur in their field, lower-cased
// the same way. An empty filter never scores; a filter of blanks does.
class TConfronto
{
public:
    explicit TConfronto(const TFiltri &filtri);
    int Corrispondenze(const TScheda &scheda) const;
    // Whether the count reaches the threshold; stops as soon as it cannot.
    bool Raggiunge(const TScheda &scheda, int soglia) const;

private:
    int Corrispondenze(const TScheda &scheda, int soglia) const;
    struct TFiltro
    {
        QByteArray testo;       // Windows-1252, lower-cased
        bool possibile = false; // a character outside the code page can never be found
    };
    std::array<TFiltro, 6> filtri;
    int attivi = 0;
};

// The entries that reach the threshold, in file order. Throws ErroreArchivio.
QList<TVoce> Cerca(const QString &percorso, const TFiltri &filtri);

// The entries whose completed mark reads "No" once trimmed, in file order. Throws
// ErroreArchivio; the lines gathered so far are in parziali.
QList<TVoce> DaCompletare(const QString &percorso, QList<TVoce> *parziali = nullptr);

// The list order, entries with the same line kept in file order.
void Ordina(QList<TVoce> &voci);

// Find in list. ricordato is the text of the last find: the same text again steps on from
// the selected line, a new text starts from line 0. Returns the line to select, or the
// selected one when nothing matches. selezionata is -1 when no line is selected.
qsizetype TrovaNellElenco(const QList<TVoce> &voci, qsizetype selezionata, const QString &testo,
                          QString &ricordato);

// One read of the entry at the position. Throws ErroreArchivio.
TScheda LeggiScheda(const QString &percorso, qint64 posizione);

} // namespace Ricerca
