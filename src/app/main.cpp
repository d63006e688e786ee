#include "ui/shell/MessaggiReali.h"
#include "ui/shell/Schermate.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication applicazione(argc, argv);
    ImpostaMessaggiReali();
    TSchermate schermate;
    return schermate.Esegui();
}
