#include "output/AnteprimaLemma.h"

#include "ui_AnteprimaLemma.h"

#include "common/Formati.h"

TfrmAnteprimaLemma *frmAnteprimaLemma = nullptr;

TfrmAnteprimaLemma::TfrmAnteprimaLemma(QWidget *parent)
    : TDialogoFisso(parent, true), ui(new Ui::TfrmAnteprimaLemma)
{
    ui->setupUi(this);
    Formati::ImpostaFormatiProcesso();
}

TfrmAnteprimaLemma::~TfrmAnteprimaLemma() = default;
