/*
 * This is a fixed dialog that previews the card report. Print fills the report from the
 * dictionary, prepares a high-resolution printer and shows a modal preview; the dialog then
 * closes. Cancel just closes.
 */
#include "output/AnteprimaLemma.h"

#include "ui_AnteprimaLemma.h"

#include "common/Formati.h"
#include "output/AnteprimaScheda.h"

#include <QPrinter>

TfrmAnteprimaLemma *frmAnteprimaLemma = nullptr;

TfrmAnteprimaLemma::TfrmAnteprimaLemma(QWidget *parent)
    : TDialogoFisso(parent, true), ui(new Ui::TfrmAnteprimaLemma)
{
    ui->setupUi(this);
    Formati::ImpostaFormatiProcesso();
    connect(ui->btnAnnulla, &TImmagine::clic, this, &TfrmAnteprimaLemma::btnAnnullaClick);
    connect(ui->btnStampa, &TImmagine::clic, this, &TfrmAnteprimaLemma::btnStampaClick);
}

TfrmAnteprimaLemma::~TfrmAnteprimaLemma() = default;

void TfrmAnteprimaLemma::btnAnnullaClick()
{
    close();
}

void TfrmAnteprimaLemma::btnStampaClick()
{
    // The report is filled when Print is clicked, so it reflects the dictionary at that moment.
    CompilaDalDizionario(repScheda);
    QPrinter stampante(QPrinter::HighResolution);
    PreparaStampante(stampante);
    TAnteprimaScheda anteprima(repScheda, stampante, this);
    // exec blocks until the preview is dismissed, and the dialog closes whatever the preview's
    // outcome.
    anteprima.exec();
    close();
}
