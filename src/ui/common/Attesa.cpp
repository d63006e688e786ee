#include "ui/common/Attesa.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

TAttesa::TAttesa(QWidget *finestra)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    finestra->repaint();
    // The pointer and the paint reach the screen now; a click meanwhile waits its turn.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TAttesa::~TAttesa()
{
    QGuiApplication::restoreOverrideCursor();
}
