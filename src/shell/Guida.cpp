/*
 * Help window that Mostra opens through MostraModale as a modal window owned by the given widget.
 */
#include "shell/Guida.h"

#include "ui_Guida.h"

TfrmGuida *frmGuida = nullptr;

TfrmGuida::TfrmGuida(QWidget *parent) : TDialogoFisso(parent, false), ui(new Ui::TfrmGuida)
{
    ui->setupUi(this);
}

TfrmGuida::~TfrmGuida() = default;

void TfrmGuida::Mostra(QWidget *proprietario, ArgomentoGuida argomento)
{
    Q_UNUSED(argomento);
    MostraModale<TfrmGuida>(proprietario);
}
