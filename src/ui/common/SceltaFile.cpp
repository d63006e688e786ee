/*
 * Routes every file or folder question through one function: an installed handler if there is one,
 * otherwise the matching QFileDialog call.
 */
#include "ui/common/SceltaFile.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace SceltaFile {
namespace {

TGestore &Gestore()
{
    // A function-local static, empty until ImpostaGestore fills it.
    static TGestore gestore;
    return gestore;
}

} // namespace

QString Chiedi(QWidget *finestra, Tipo tipo, const QString &titolo, const QString &proposta,
               const QString &filtro)
{
    // The handler receives no title or filter, only the window, the kind and the proposal.
    if (Gestore())
        return Gestore()(finestra, tipo, proposta);
    switch (tipo) {
    case Tipo::Apri:
        return QFileDialog::getOpenFileName(finestra, titolo, proposta, filtro);
    case Tipo::Salva:
        return QFileDialog::getSaveFileName(finestra, titolo, proposta, filtro);
    case Tipo::Cartella:
        // A save dialog would open an existing folder rather than return it.
        return QFileDialog::getExistingDirectory(finestra, titolo, proposta);
    }
    // Reached only with a value outside the enum.
    return QString();
}

void ImpostaGestore(TGestore gestore)
{
    Gestore() = std::move(gestore);
}

QString Documenti()
{
    const QString documenti = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The home folder when the system reports no documents location.
    return documenti.isEmpty() ? QDir::homePath() : documenti;
}

} // namespace SceltaFile
