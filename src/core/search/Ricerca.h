#pragma once

#include "core/common/Avanzamento.h"
#include "core/data/Corredo.h"
#include "core/data/Scheda.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The lines of a results list, each with the position of the entry it was built from, so a
// recall reads that entry directly. The lines are kept as the record's Windows-1252 bytes, one
// byte a character, and decoded only when a line is shown or printed.
class TElencoVoci
{
public:
    // Adds the entry's result line: headword and sector in 30-character columns, then the
    // definition. mancanti goes with the line (the list to complete tells them).
    void Aggiungi(const TScheda &scheda, qint64 posizione, quint8 mancanti = 0);
    // Empties the list but keeps its storage for the next search.
    void Svuota();

    qsizetype Quante() const { return qsizetype(voci.size()); }
    bool Vuoto() const { return voci.empty(); }
    QString Riga(qsizetype i) const;
    qint64 Posizione(qsizetype i) const { return voci[std::size_t(i)].posizione; }
    // The fields the entry of line i still lacks (Mancanti::Bit of each CampoScheda).
    quint8 Mancanti(qsizetype i) const { return voci[std::size_t(i)].mancanti; }

    // The list order; equal lines in the order of their positions, which is the file's.
    void Ordina();

    // Whether line i, with only A to Z lowered, holds cercato (Windows-1252, lowered already).
    bool Contiene(qsizetype i, std::string_view cercato) const;

private:
    // The bytes go in blocks of this size that a line never straddles: the list grows without
    // moving what it holds, so filling it copies each line once and leaves no outgrown
    // buffers behind.
    static constexpr int bitBlocco = 16;
    static constexpr std::size_t dimensioneBlocco = std::size_t(1) << bitBlocco;

    struct TVoce
    {
        std::size_t inizio; // block number times dimensioneBlocco, plus the place in the block
        // A line is shorter than a block: its length and the missing fields share the room
        // one size_t took, so a line costs no more than before.
        std::uint32_t lunghezza;
        quint8 mancanti;
        qint64 posizione;
    };
    static_assert(sizeof(TVoce) <= 3 * sizeof(qint64));
    std::string_view Byte(const TVoce &voce) const
    {
        return {blocchi[voce.inizio >> bitBlocco].data() + (voce.inizio & (dimensioneBlocco - 1)),
                voce.lunghezza};
    }

    // Svuota empties the blocks but keeps them: the next search writes into them again.
    std::vector<std::string> blocchi;
    std::size_t bloccoCorrente = 0;
    std::vector<TVoce> voci;
};

namespace Ricerca {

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

// The entries that reach the threshold, in file order, in place of what voci held. Throws
// ErroreArchivio, with Motivo::Annullato when avanzamento stops it.
void Cerca(const QString &percorso, const TFiltri &filtri, TElencoVoci &voci,
           const TAvanzamento &avanzamento = {});
TElencoVoci Cerca(const QString &percorso, const TFiltri &filtri);

// Adds the entries whose completed mark reads "No" once trimmed, in file order. Throws
// ErroreArchivio; the lines gathered so far stay in voci.
void DaCompletare(const QString &percorso, TElencoVoci &voci, const TAvanzamento &avanzamento = {});

// As Cerca, but only among the entries with an equivalent that begins with equivalente
// (accents and case aside), in lingua or a regional form of it, or with lingua empty in any:
// found through the extras' index, so only those entries are read. Extras kept under another
// headword are no entry's equivalents.
void CercaEquivalente(const QString &percorso, const TFiltri &filtri, const QString &equivalente,
                      const QString &lingua, TElencoVoci &voci,
                      const TAvanzamento &avanzamento = {});

// Whether one of the equivalents is in lingua, or in a regional form of it ("en-GB" for "en").
bool HaLingua(const QList<TEquivalente> &equivalenti, const QString &lingua);

// Adds the entries with no equivalent in lingua, in file order, each with the fields it
// still lacks. Throws ErroreArchivio; the lines gathered so far stay in voci.
void SenzaEquivalenti(const QString &percorso, const QString &lingua, TElencoVoci &voci,
                      const TAvanzamento &avanzamento = {});

// The languages the dictionary's equivalents are in; none when it cannot tell.
QStringList LingueEquivalenti(const QString &percorso);

// Find in list. ricordato is the text of the last find: the same text again steps on from
// the selected line, a new text starts from line 0. Returns the line to select, or the
// selected one when nothing matches. selezionata is -1 when no line is selected.
qsizetype TrovaNellElenco(const TElencoVoci &voci, qsizetype selezionata, const QString &testo,
                          QString &ricordato);

// One read of the entry at the position. Throws ErroreArchivio.
TScheda LeggiScheda(const QString &percorso, qint64 posizione);

} // namespace Ricerca
