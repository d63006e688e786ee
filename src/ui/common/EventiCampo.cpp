/*
 * Watches a field's events through one filter object owned by the field, and turns focus in, focus
 * out, key press and key release into signals. During tastoGiu a handler may call ScartaTasto so
 * the field never gets the key. EvidenziaCampo builds on the same watcher to switch the field's
 * style with the focus.
 */
#include "ui/common/EventiCampo.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

TEventiCampo::TEventiCampo(QWidget *campo) : QObject(campo)
{
    setObjectName(QStringLiteral("eventiCampo"));
    campo->installEventFilter(this);
}

TEventiCampo *TEventiCampo::Di(QWidget *campo)
{
    // The lookup by object name among direct children gives every caller the same watcher, so
    // several screens binding one field share a single filter.
    if (auto *esistente = campo->findChild<TEventiCampo *>(QStringLiteral("eventiCampo"),
                                                           Qt::FindDirectChildrenOnly))
        return esistente;
    return new TEventiCampo(campo);
}

bool TEventiCampo::eventFilter(QObject *, QEvent *evento)
{
    switch (evento->type()) {
    case QEvent::FocusIn:
        emit entrata();
        break;
    case QEvent::FocusOut:
        emit uscita();
        break;
    case QEvent::KeyPress:
        // Cleared first so that only a handler run during this emit can set it; connected slots
        // run synchronously, so the check below sees their call.
        scarta = false;
        emit tastoGiu(static_cast<QKeyEvent *>(evento));
        if (scarta) {
            scarta = false;
            return true;
        }
        break;
    case QEvent::KeyRelease:
        emit tastoSu(static_cast<QKeyEvent *>(evento));
        break;
    default:
        break;
    }
    return false;
}

namespace {
const QString stileRiposo = QStringLiteral(
    "QLineEdit { background-color: #F0F8FF; border: 1px solid #87CEEB; padding: 0px 2px; }");
const QString stileFuoco = QStringLiteral(
    "QLineEdit { background-color: #FFFF00; border: 1px solid #87CEEB; padding: 0px 2px; }");
} // namespace

void EvidenziaCampo(QLineEdit *campo)
{
    // The starting style follows the current focus, for a field that already has it.
    campo->setStyleSheet(campo->hasFocus() ? stileFuoco : stileRiposo);
    auto *eventi = TEventiCampo::Di(campo);
    // The field is the context object, so these connections end when the field is destroyed.
    QObject::connect(eventi, &TEventiCampo::entrata, campo,
                     [campo] { campo->setStyleSheet(stileFuoco); });
    QObject::connect(eventi, &TEventiCampo::uscita, campo,
                     [campo] { campo->setStyleSheet(stileRiposo); });
}

bool TastoInvio(const QKeyEvent *evento)
{
    return evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter;
}
