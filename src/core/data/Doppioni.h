#pragma once

#include "core/common/Avanzamento.h"
#include "core/data/Scheda.h"

#include <QByteArray>

#include <functional>
#include <string_view>

class TDeposito;

// Whether a new entry's word is already in the dictionary: equal when only letter case,
// accents and the blanks around it differ ("Àncora", " ancora ", "ANCORA"), as the Italian
// collation sees it.
namespace Doppioni {

// The byte a Windows-1252 byte compares as: letters lower-case and without accents; 0 for a
// character the collation ignores (controls, the soft hyphen).
unsigned char Piega(unsigned char byte);

// The word as the field stores it, folded once: what a pass over the file compares with.
QByteArray Chiave(const char (&parola)[sizeof(TScheda::Parola)]);

// Whether a stored word's bytes, trimmed, fold to the key.
bool Uguale(std::string_view chiave, std::string_view parola);

// One pass from the first record over the entries' words, each with its 1-based position: a
// store may leave the explanations out, a tenth of the bytes a server sends.
void ScorriParole(TDeposito &archivio, const std::function<void(const TScheda &, qint64)> &funzione,
                  const TAvanzamento &avanzamento = {});

// One pass from the first record: the position of the first entry whose word equals parola,
// 0 for none, with that record copied into trovata.
qint64 Cerca(TDeposito &archivio, const char (&parola)[sizeof(TScheda::Parola)], TScheda &trovata,
             const TAvanzamento &avanzamento = {});

} // namespace Doppioni
