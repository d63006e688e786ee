/*
 * This is a fixed dialog that prints the card report straight to a high-resolution printer without
 * a preview. Cancel only closes the dialog.
 */
#include "output/StampaLemma.h"

#include "ui_StampaLemma.h"

#include "common/Formati.h"
#include "output/AnteprimaScheda.h"

#include <QPrinter>

TfrmStampaLemma *frmStampaLemma = nullptr;

TfrmStampaLemma::TfrmStampaLemma(QWidget *parent)
    : TDialogoFisso(parent, true), ui(new Ui::TfrmStampaLemma)
{
    ui->setupUi(this);
    Formati::ImpostaFormatiProcesso();
    connect(ui->btnAnnulla, &TImmagine::clic, this, &TfrmStampaLemma::btnAnnullaClick);
    connect(ui->btnStampa, &TImmagine::clic, this, &TfrmStampaLemma::btnStampaClick);
}

TfrmStampaLemma::~TfrmStampaLemma() = default;

void TfrmStampaLemma::btnAnnullaClick()
{
    close();
}

void TfrmStampaLemma::btnStampaClick()
{
    // The report is filled at the click, and the printer is prepared before StampaScheda is handed
    // both.
    CompilaDalDizionario(repScheda);
    QPrinter stampante(QPrinter::HighResolution);
    PreparaStampante(stampante);
    // A failed print leaves the screen open, so the user can try again.
    if (StampaScheda(repScheda, stampante, this))
        close();
}
