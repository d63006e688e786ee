/*
 * Shows a hint for each registered control in a status label while the mouse moves over that
 * control, using one event filter for all of them.
 */
#include "ui/common/Suggerimenti.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

TSuggerimenti::TSuggerimenti(QLabel *rigaStato, QObject *parent)
    : QObject(parent), rigaStato(rigaStato)
{
}

void TSuggerimenti::Aggiungi(QWidget *controllo, const QString &testo)
{
    // Registering a control again replaces its text.
    testi.insert(controllo, testo);
    // Tracking makes move events arrive without a button held.
    controllo->setMouseTracking(true);
    controllo->installEventFilter(this);
}

bool TSuggerimenti::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (evento->type() == QEvent::MouseMove && rigaStato) {
        const QString testo = testi.value(oggetto);
        // Set only when it changes, so moving within one control does not resize the label each
        // time.
        if (rigaStato->text() != testo) {
            rigaStato->setText(testo);
            rigaStato->adjustSize();
        }
        // Handled here: the background under a command must not empty its hint again.
        evento->accept();
        return true;
    }
    return false;
}
