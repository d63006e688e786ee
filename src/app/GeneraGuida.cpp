// Writes Guida.pdf for the program folder:
// glossora_guida <file.pdf> [folder of screenshots] [title picture]
#include "core/shell/GuidaPdf.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication applicazione(argc, argv);
    const QStringList argomenti = QGuiApplication::arguments();
    if (argomenti.size() < 2) {
        std::fputs("usage: glossora_guida <file.pdf> [folder of screenshots] [title picture]\n",
                   stderr);
        return 2;
    }
    return GeneraGuidaPdf(argomenti.at(1), argomenti.value(2), argomenti.value(3)) ? 0 : 1;
}
