/*
 * Information dialog whose content comes entirely from its Designer form.
 */
#include "shell/Info.h"

#include "ui_Info.h"

TfrmInfo *frmInfo = nullptr;

TfrmInfo::TfrmInfo(QWidget *parent) : TDialogoFisso(parent, false), ui(new Ui::TfrmInfo)
{
    ui->setupUi(this);
}

TfrmInfo::~TfrmInfo() = default;
