/*
 * Login screen with one password field. OK or Enter checks the password through Accesso and, when
 * it is right, wipes the field and emits accessoConsentito. A wrong password wipes the field for a
 * new try, while a read error shows a message and leaves it as it is. Riprendi brings the screen
 * back after another one, closing emits fineRichiesta, and the change-password button only emits
 * cambioPasswordRichiesto.
 */
#include "ui/access/Password.h"

#include "ui_Password.h"

#include "core/access/Accesso.h"
#include "core/common/Messaggi.h"
#include "core/common/Testo.h"
#include "ui/access/CampoPassword.h"
#include "ui/common/Attesa.h"
#include "ui/common/EventiCampo.h"

#include <QKeyEvent>

TfrmPassword::TfrmPassword(QWidget *parent) : TDialogoFisso(parent), ui(new Ui::TfrmPassword)
{
    ui->setupUi(this);
    // Wiped at once so the field has the reserved room SvuotaPassword gives it before anything is
    // typed.
    SvuotaPassword(ui->txtPassword);
    auto *eventi = TEventiCampo::Di(ui->txtPassword);
    connect(ui->txtPassword, &QLineEdit::textChanged, this, &TfrmPassword::txtPasswordChange);
    connect(eventi, &TEventiCampo::tastoSu, this, &TfrmPassword::txtPasswordKeyUp);
    connect(eventi, &TEventiCampo::tastoGiu, this, &TfrmPassword::txtPasswordKeyDown);
    connect(eventi, &TEventiCampo::entrata, this, &TfrmPassword::txtPasswordEnter);
    connect(eventi, &TEventiCampo::uscita, this, &TfrmPassword::txtPasswordExit);
    connect(ui->cmdOK, &QPushButton::clicked, this, &TfrmPassword::cmdOKClick);
    connect(ui->cmdEsci, &QPushButton::clicked, this, &TfrmPassword::cmdEsciClick);
    connect(ui->btnCambiaPassword, &QPushButton::clicked, this,
            &TfrmPassword::btnCambiaPasswordClick);
}

TfrmPassword::~TfrmPassword() = default;

void TfrmPassword::FormShow()
{
    ui->txtPassword->setFocus();
}

void TfrmPassword::FormClose()
{
    SvuotaPassword(ui->txtPassword);
    emit fineRichiesta();
}

void TfrmPassword::keyPressEvent(QKeyEvent *event)
{
    // Escape is no way out of the program: only Esci and closing the window are.
    if (event->key() == Qt::Key_Escape) {
        // Accepted and not passed on, so the base class never sees Escape.
        event->accept();
        return;
    }
    TDialogoFisso::keyPressEvent(event);
}

void TfrmPassword::Riprendi()
{
    // Wiped again so the field is empty and has fresh room, whatever happened while the screen was
    // away.
    SvuotaPassword(ui->txtPassword);
    ui->lblMemory->clear();
    show();
    activateWindow();
    ui->txtPassword->setFocus();
}

void TfrmPassword::txtPasswordChange()
{
    // Views, not trimmed copies: no copy of the password is made at each key.
    ui->cmdOK->setEnabled(!Testo::Rifilato(ui->txtPassword->text()).isEmpty());
}

void TfrmPassword::txtPasswordKeyUp()
{
    txtPasswordChange();
}

void TfrmPassword::txtPasswordKeyDown(QKeyEvent *evento)
{
    // The same rule as the OK button's enabled state, so Enter on a blank field does nothing.
    if (TastoInvio(evento) && !Testo::Rifilato(ui->txtPassword->text()).isEmpty())
        cmdOKClick();
}

void TfrmPassword::txtPasswordEnter()
{
    ui->effPassword->show();
}

void TfrmPassword::txtPasswordExit()
{
    ui->effPassword->hide();
}

void TfrmPassword::cmdOKClick()
{
    const Accesso::Esito esito =
        InAttesa(this, [this] { return Accesso::Verifica(ui->txtPassword->text(), true); });
    switch (esito) {
    case Accesso::Esito::Corretta:
        // Wiped before the signal, so the password is gone before the next screen takes over.
        SvuotaPassword(ui->txtPassword);
        emit accessoConsentito();
        break;
    case Accesso::Esito::Errata:
        Messaggio(QStringLiteral("Attenzione: password errata."), TipoMessaggio::Semplice,
                  PulsantiMessaggio::Ok);
        SvuotaPassword(ui->txtPassword);
        ui->txtPassword->setFocus();
        break;
    case Accesso::Esito::ErroreLettura:
        Messaggio(QStringLiteral("Attenzione: si \u00E8 verificato un errore durante la procedura "
                                 "di lettura della password. Si consiglia di reinstallare il "
                                 "software."),
                  TipoMessaggio::Semplice, PulsantiMessaggio::Ok);
        break;
    }
}

void TfrmPassword::cmdEsciClick()
{
    close();
}

void TfrmPassword::btnCambiaPasswordClick()
{
    emit cambioPasswordRichiesto();
}
