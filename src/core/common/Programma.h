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
