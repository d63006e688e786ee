#include "shell/Programma.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication applicazione(argc, argv);
    ImpostaMessaggiReali();
    CreaSchermate();
    return EseguiProgramma();
}
