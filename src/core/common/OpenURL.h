#pragma once

#include <QString>

#include <functional>

class TMisc
{
public:
    // Hands a document path (in double quotes when it holds the program folder), a web
    // address or a "mailto:" link to the desktop; never through a command line.
    static void Open(const QString &sCommand);
    static void ImpostaGestore(std::function<void(const QString &)> gestore);
};
