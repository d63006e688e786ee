#include "output/StampaLemma.h"

#include "ui_StampaLemma.h"

#include "common/Formati.h"

TfrmStampaLemma *frmStampaLemma = nullptr;

TfrmStampaLemma::TfrmStampaLemma(QWidget *parent)
    : TDialogoFisso(parent, true), ui(new Ui::TfrmStampaLemma)
{
    ui->setupUi(this);
    Formati::ImpostaFormatiProcesso();
}

TfrmStampaLemma::~TfrmStampaLemma() = default;
