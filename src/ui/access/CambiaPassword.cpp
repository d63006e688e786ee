/*
 * Change-password dialog. It checks the old password, requires the new one to match its
 * confirmation once trimmed, and only then stores it through Accesso. OK is enabled only while all
 * three fields hold something besides blanks, and Enter cycles through old, new, confirmation and
 * back. SvuotaPassword wipes the fields on show, on close and after each failed step, and closing
 * by any path emits chiusa.
 */
#include "ui/access/CambiaPassword.h"

#include "ui_CambiaPassword.h"

#include "core/access/Accesso.h"
#include "core/common/Messaggi.h"
#include "core/common/Testo.h"
#include "ui/access/CampoPassword.h"
#include "ui/common/Attesa.h"
#include "ui/common/EventiCampo.h"
#include "ui/common/Rettangolo.h"

#include <QKeyEvent>

TfrmCambiaPassword::TfrmCambiaPassword(QWidget *parent)
    : TDialogoFisso(parent), ui(new Ui::TfrmCambiaPassword)
{
    ui->setupUi(this);
    const std::pair<QLineEdit *, TRettangolo *> campi[] = {{ui->txtPasswordOld, ui->effPasswordOld},
                                                           {ui->txtPasswordNew, ui->effPasswordNew},
                                                           {ui->txtConferma, ui->effConferma}};
    for (const auto &[campo, evidenza] : campi) {
        auto *eventi = TEventiCampo::Di(campo);
        // Both text changes and key releases refresh the OK state, whichever of the three fields
        // they come from.
        connect(campo, &QLineEdit::textChanged, this, &TfrmCambiaPassword::txtPasswordOldChange);
        connect(eventi, &TEventiCampo::tastoSu, this, &TfrmCambiaPassword::txtPasswordOldChange);
        connect(eventi, &TEventiCampo::entrata, evidenza, &QWidget::show);
        connect(eventi, &TEventiCampo::uscita, evidenza, &QWidget::hide);
    }
    connect(TEventiCampo::Di(ui->txtPasswordOld), &TEventiCampo::tastoGiu, this,
            &TfrmCambiaPassword::txtPasswordOldKeyDown);
    connect(TEventiCampo::Di(ui->txtPasswordNew), &TEventiCampo::tastoGiu, this,
            &TfrmCambiaPassword::txtPasswordNewKeyDown);
    connect(TEventiCampo::Di(ui->txtConferma), &TEventiCampo::tastoGiu, this,
            &TfrmCambiaPassword::txtConfermaKeyDown);
    connect(ui->cmdOK, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdOKClick);
    connect(ui->cmdEsci, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdEsciClick);
}

TfrmCambiaPassword::~TfrmCambiaPassword() = default;

void TfrmCambiaPassword::FormShow()
{
    for (QLineEdit *campo : {ui->txtPasswordOld, ui->txtPasswordNew, ui->txtConferma})
        SvuotaPassword(campo);
    ui->lblMemory->clear();
    ui->txtPasswordOld->setFocus();
}

void TfrmCambiaPassword::FormClose()
{
    // No password stays behind in the hidden screen, nor in the memory its text had.
    for (QLineEdit *campo : {ui->txtPasswordOld, ui->txtPasswordNew, ui->txtConferma})
        SvuotaPassword(campo);
    ui->lblMemory->clear();
    // Emitted on every close, whether after success, after Esci or through the window's own close.
    emit chiusa();
}

// Example: with old "abc", new "  " and confirmation "x", the new one trims to empty, so OK stays
// disabled.
void TfrmCambiaPassword::txtPasswordOldChange()
{
    // Views, not trimmed copies: no copy of a password is made at each key.
    ui->cmdOK->setEnabled(!Testo::Rifilato(ui->txtPasswordOld->text()).isEmpty() &&
                          !Testo::Rifilato(ui->txtPasswordNew->text()).isEmpty() &&
                          !Testo::Rifilato(ui->txtConferma->text()).isEmpty());
}

void TfrmCambiaPassword::txtPasswordOldKeyDown(QKeyEvent *evento)
{
    if (TastoInvio(evento))
        ui->txtPasswordNew->setFocus();
}

void TfrmCambiaPassword::txtPasswordNewKeyDown(QKeyEvent *evento)
{
    if (TastoInvio(evento))
        ui->txtConferma->setFocus();
}

void TfrmCambiaPassword::txtConfermaKeyDown(QKeyEvent *evento)
{
    if (TastoInvio(evento))
        ui->txtPasswordOld->setFocus();
}

void TfrmCambiaPassword::cmdOKClick()
{
    auto avvisa = [](const QString &testo) {
        Messaggio(testo, TipoMessaggio::Semplice, PulsantiMessaggio::Ok);
    };
    const QString erroreModifica = QStringLiteral(
        "Attenzione: si \u00E8 verificato un errore durante la procedura di modifica della "
        "password. Si consiglia di reinstallare il software.");
    // The old password is checked first; a read error stops here without wiping any field.
    const Accesso::Esito esito =
        InAttesa(this, [this] { return Accesso::Verifica(ui->txtPasswordOld->text()); });
    switch (esito) {
    case Accesso::Esito::ErroreLettura:
        avvisa(erroreModifica);
        return;
    case Accesso::Esito::Errata:
        avvisa(QStringLiteral("Attenzione: vecchia password errata."));
        // Only the wrong field is wiped; the new password and its confirmation are kept for the
        // retry.
        SvuotaPassword(ui->txtPasswordOld);
        ui->txtPasswordOld->setFocus();
        return;
    case Accesso::Esito::Corretta:
        break;
    }
    // Compared trimmed, so " abc" and "abc " count as a match.
    if (Testo::Rifilato(ui->txtPasswordNew->text()) != Testo::Rifilato(ui->txtConferma->text())) {
        avvisa(QStringLiteral("Attenzione: la nuova password non \u00E8 stata confermata "
                              "correttamente. E' necessario reinserire entrambi i valori."));
        // Both are wiped, since either may hold the typo.
        SvuotaPassword(ui->txtPasswordNew);
        SvuotaPassword(ui->txtConferma);
        ui->txtPasswordNew->setFocus();
        return;
    }
    const bool impostata =
        InAttesa(this, [this] { return Accesso::Imposta(ui->txtPasswordNew->text()); });
    // A failed store wipes no field, so the user can retry or leave with Esci.
    if (!impostata) {
        avvisa(erroreModifica);
        return;
    }
    avvisa(QStringLiteral("Modifica della password completata con successo."));
    // close() runs FormClose, which wipes the fields and emits chiusa.
    close();
}

void TfrmCambiaPassword::cmdEsciClick()
{
    close();
}
