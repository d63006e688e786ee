#pragma once

#include <QString>

#include <functional>

class QWidget;

// Asking the user for a file or a folder: the system's dialogs in the program, a test's
// answers in their place.
namespace SceltaFile {

enum class Tipo
{
    Apri,
    Salva,
    Cartella,
};

using TGestore = std::function<QString(QWidget *finestra, Tipo tipo, const QString &proposta)>;

// The path chosen; empty when the user gives up. filtro as QFileDialog takes it.
QString Chiedi(QWidget *finestra, Tipo tipo, const QString &titolo, const QString &proposta,
               const QString &filtro = QString());

// Empty for the system's dialogs again.
void ImpostaGestore(TGestore gestore);

// The user's documents folder, where a new file is proposed.
QString Documenti();

} // namespace SceltaFile
