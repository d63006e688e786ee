#pragma once

#include <QString>

#include <functional>

// The folder of the executable, with its trailing separator; every file the program uses is
// named by appending to it.
QString CartellaProgramma();
void ImpostaCartellaProgramma(const QString &cartella);

// Ends the event loop and so the program; tests record it instead.
void Termina();
void ImpostaGestoreTermina(std::function<void()> gestore);

// Creates the fourteen screens in their fixed order as the global instances; the login
// screen, created first, is the main window.
void CreaSchermate();

// Shows the main window and runs the event loop until the program ends.
int EseguiProgramma();

// The message boxes of the running program.
void ImpostaMessaggiReali();
