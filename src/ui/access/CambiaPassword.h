/*
 * Declares the change-password dialog, whose three password fields and their highlight rectangles
 * are in the form ui; the private slots handle field changes, Enter between fields and the OK and
 * Esci buttons.
 */
#pragma once

#include "ui/common/Schermata.h"

#include <memory>

class QKeyEvent;

namespace Ui {
class TfrmCambiaPassword;
}

class TfrmCambiaPassword : public TDialogoFisso
{
    Q_OBJECT

public:
    explicit TfrmCambiaPassword(QWidget *parent = nullptr);
    ~TfrmCambiaPassword() override;

signals:
    // Closed by any command: the login takes over.
    void chiusa();

protected:
    void FormShow() override;
    void FormClose() override;

private slots:
    void txtPasswordOldChange();
    void txtPasswordOldKeyDown(QKeyEvent *evento);
    void txtPasswordNewKeyDown(QKeyEvent *evento);
    void txtConfermaKeyDown(QKeyEvent *evento);
    void cmdOKClick();
    void cmdEsciClick();

private:
    std::unique_ptr<Ui::TfrmCambiaPassword> ui;
};
