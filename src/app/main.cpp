#include "core/common/Lingua.h"
#include "core/common/Programma.h"
#include "ui/shell/MessaggiReali.h"
#include "ui/shell/Schermate.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The name makes the user's data folder of an installed program (~/.local/share/Glossora);
    // no organisation name, which would add a folder level above it.
    QCoreApplication::setApplicationName(QStringLiteral("Glossora"));
    QApplication applicazione(argc, argv);
    CaricaTraduzioniQt();
    // Matches the window to its desktop menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("glossora"));
    // Before the first screen: the login reads the store from the data folder.
    PreparaCartelle();
    ImpostaMessaggiReali();
    TSchermate schermate;
    return schermate.Esegui();
}
