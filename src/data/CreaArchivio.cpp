/*
 * Sets up a maximized screen from its generated form, applies the process formats, and shows the
 * start screen again when the screen closes.
 */
#include "data/CreaArchivio.h"

#include "ui_CreaArchivio.h"

#include "common/Formati.h"
#include "shell/Avvio.h"

TfrmCreaArchivio *frmCreaArchivio = nullptr;

TfrmCreaArchivio::TfrmCreaArchivio(QWidget *parent)
    : TSchermataMassimizzata(parent), ui(new Ui::TfrmCreaArchivio)
{
    ui->setupUi(this);
    Formati::ImpostaFormatiProcesso();
}

TfrmCreaArchivio::~TfrmCreaArchivio() = default;

void TfrmCreaArchivio::FormClose()
{
    frmAvvio->show();
}
