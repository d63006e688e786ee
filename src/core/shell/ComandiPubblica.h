#pragma once

#include "core/shell/RigaDiComando.h"

// "glossora pubblica": the book and the website.
namespace ComandiPubblica {

int Pubblica(const QStringList &argomenti, RigaDiComando::TContesto &contesto);

} // namespace ComandiPubblica
