#include "search/TrovaLemma.h"

#include "ui_TrovaLemma.h"

#include "common/Formati.h"

TfrmTrovaLemma *frmTrovaLemma = nullptr;

TfrmTrovaLemma::TfrmTrovaLemma(QWidget *parent)
    : TDialogoFisso(parent, false), ui(new Ui::TfrmTrovaLemma)
{
    ui->setupUi(this);
    Formati::ImpostaFormatiProcesso();
}

TfrmTrovaLemma::~TfrmTrovaLemma() = default;

void TfrmTrovaLemma::ImpostaChiamante(const QString &chiamante)
{
    ui->lblMemory->setText(chiamante);
}
