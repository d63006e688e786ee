#pragma once

#include "core/data/Scheda.h"
#include "core/editor/SchedaCorrente.h"

#include <QString>
#include <QtGlobal>

// One bit for each field an entry may still lack, in the card's order: a list of thousands
// of entries to complete keeps one byte per line, not a text.
namespace Mancanti {

enum Campo : quint8
{
    Parola = 1 << 0,
    Settore = 1 << 1,
    Creatore = 1 << 2,
    Anno = 1 << 3,
    Spiegazione = 1 << 4,
    Definizione = 1 << 5,
    Note = 1 << 6
};

constexpr quint8 Tutti = 0x7F;

// A field is missing when it holds nothing but blanks and control characters, the same
// trimming that Save applies to the word and the definition.
quint8 DellaScheda(const TScheda &scheda);
quint8 DellaCarta(const TCarta &carta);

// "Mancano: settore, anno, note"; empty when nothing is missing.
QString Testo(quint8 mancanti);

} // namespace Mancanti
