/*
 * Credits splash dialog whose content comes entirely from its Designer form.
 */
#include "shell/Splash.h"

#include "ui_Splash.h"

TfrmSplash *frmSplash = nullptr;

TfrmSplash::TfrmSplash(QWidget *parent) : TDialogoFisso(parent, true), ui(new Ui::TfrmSplash)
{
    ui->setupUi(this);
}

TfrmSplash::~TfrmSplash() = default;
