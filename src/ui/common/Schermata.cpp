#include "ui/common/Schermata.h"

#include "ui/common/Rettangolo.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

TSchermataMassimizzata::TSchermataMassimizzata(QWidget *parent) : QWidget(parent) {}

void TSchermataMassimizzata::paintEvent(QPaintEvent *)
{
    DipingiSfumatura(this, coloreSfondo);
}

void TSchermataMassimizzata::CentraContenitore()
{
    if (auto *contenitore =
            findChild<QWidget *>(QStringLiteral("panContainer"), Qt::FindDirectChildrenOnly)) {
        contenitore->move(qMax(0, (width() - contenitore->width()) / 2),
                          qMax(0, (height() - contenitore->height()) / 2));
    }
}

void TSchermataMassimizzata::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    CentraContenitore();
}

void TSchermataMassimizzata::showEvent(QShowEvent *event)
{
    if (!(windowState() & Qt::WindowMaximized))
        setWindowState(windowState() | Qt::WindowMaximized);
    QWidget::showEvent(event);
    CentraContenitore();
    if (!event->spontaneous())
        FormShow();
}

void TSchermataMassimizzata::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

TDialogoFisso::TDialogoFisso(QWidget *parent, bool centraSuProprietario)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      centraSuProprietario(centraSuProprietario)
{
}

void TDialogoFisso::paintEvent(QPaintEvent *)
{
    DipingiSfumatura(this, coloreSfondo);
}

void TDialogoFisso::showEvent(QShowEvent *event)
{
    setFixedSize(size());
    // Centred when first shown only: shown again, a long-lived dialog comes back where it was.
    // Centring again would place it by its frame, which the window system has added since.
    const QWidget *proprietario = parentWidget() ? parentWidget()->window() : nullptr;
    QRect riferimento;
    if (centraSuProprietario && proprietario && proprietario->isVisible())
        riferimento = proprietario->frameGeometry();
    else if (QScreen *schermo = screen() ? screen() : QGuiApplication::primaryScreen())
        riferimento = schermo->availableGeometry();
    if (!centrato && riferimento.isValid()) {
        move(riferimento.center() - rect().center());
        centrato = true;
    }
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TDialogoFisso::keyPressEvent(QKeyEvent *event)
{
    // QDialog makes its first button the default, so Enter in any field would press it:
    // here Enter belongs to the fields, and a button answers it only while it has the focus.
    const bool invio = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (invio && !qobject_cast<QPushButton *>(focusWidget())) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TDialogoFisso::closeEvent(QCloseEvent *event)
{
    inChiusura = true;
    FormClose();
    QDialog::closeEvent(event);
    inChiusura = false;
}

void TDialogoFisso::reject()
{
    // Escape and the close keystroke both go through close(), so FormClose always runs.
    if (inChiusura)
        QDialog::reject();
    else
        close();
}
