#pragma once

#include "core/shell/RigaDiComando.h"

// "glossora esporta" and "glossora importa": the dictionary to and from the tools
// terminologists use.
namespace ComandiScambio {

int Esporta(const QStringList &argomenti, RigaDiComando::TContesto &contesto);
int Importa(const QStringList &argomenti, RigaDiComando::TContesto &contesto);

} // namespace ComandiScambio
