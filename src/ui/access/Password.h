#pragma once

#include "ui/common/Schermata.h"

#include <memory>

class QKeyEvent;

namespace Ui {
class TfrmPassword;
}

// The login, and the program's main window.
class TfrmPassword : public TDialogoFisso
{
    Q_OBJECT

public:
    explicit TfrmPassword(QWidget *parent = nullptr);
    ~TfrmPassword() override;

    // Back from the change of password: an empty field with the focus.
    void Riprendi();

signals:
    void accessoConsentito();
    void cambioPasswordRichiesto();
    // Esci, or the window closed: the program ends.
    void fineRichiesta();

protected:
    void FormShow() override;
    void FormClose() override;
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void txtPasswordChange();
    void txtPasswordKeyUp();
    void txtPasswordKeyDown(QKeyEvent *evento);
    void txtPasswordEnter();
    void txtPasswordExit();
    void cmdOKClick();
    void cmdEsciClick();
    void btnCambiaPasswordClick();

private:
    std::unique_ptr<Ui::TfrmPassword> ui;
};
