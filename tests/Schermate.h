#pragma once

#include "ui/shell/Schermate.h"

#include <QString>
#include <QWidget>

// The program's screens for a screen test, made once by their owner as the program makes
// them; a test reaches them by the names the program gives them.
inline TSchermate *programma = nullptr;

inline void CreaSchermate()
{
    programma = new TSchermate;
}

// A control of a screen by its name; a name the screen lacks ends the test at once.
template <class T = QWidget> T *C(QWidget *schermata, const char *nome)
{
    auto *controllo = schermata->findChild<T *>(QString::fromLatin1(nome));
    if (!controllo)
        qFatal("missing control %s", nome);
    return controllo;
}
