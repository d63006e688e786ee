#pragma once

#include "core/data/Scheda.h"
#include "core/editor/SchedaCorrente.h"

#include <QString>
#include <QtGlobal>

// One bit for each text an entry may still lack, bit n for CampoScheda n: a list of
// thousands of entries to complete keeps one byte per line, not a text.
namespace Mancanti {

constexpr quint8 Bit(CampoScheda campo)
{
    return quint8(1u << int(campo));
}

// The seven texts; the completed mark is never missing.
constexpr quint8 Tutti = Bit(CampoScheda::Completato) - 1;

// A field is missing when it holds nothing but blanks and control characters, the same
// trimming that Save applies to the word and the definition.
quint8 DellaScheda(const TScheda &scheda);
quint8 DellaCarta(const TCarta &carta);

// "Mancano: settore, anno, note"; empty when nothing is missing.
QString Testo(quint8 mancanti);

} // namespace Mancanti
