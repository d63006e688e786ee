#pragma once

#include "ui/shell/Schermate.h"

// The program's screens for a screen test, made once by their owner as the program makes
// them; a test reaches them by the names the program gives them.
inline TSchermate *programma = nullptr;

inline void CreaSchermate()
{
    programma = new TSchermate;
}
