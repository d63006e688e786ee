/*
 * Loads the generated form into a fixed dialog, passing false to TDialogoFisso.
 */
#include "output/ExpDizionario.h"

#include "ui_ExpDizionario.h"

TfrmExpDizionario *frmExpDizionario = nullptr;

TfrmExpDizionario::TfrmExpDizionario(QWidget *parent)
    : TDialogoFisso(parent, false), ui(new Ui::TfrmExpDizionario)
{
    ui->setupUi(this);
}

TfrmExpDizionario::~TfrmExpDizionario() = default;
