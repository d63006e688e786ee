#include "search/Segnalati.h"

#include "ui_Segnalati.h"

#include "common/Formati.h"

TfrmSegnalati *frmSegnalati = nullptr;

TfrmSegnalati::TfrmSegnalati(QWidget *parent)
    : TDialogoFisso(parent, false), ui(new Ui::TfrmSegnalati)
{
    ui->setupUi(this);
    Formati::ImpostaFormatiProcesso();
}

TfrmSegnalati::~TfrmSegnalati() = default;
