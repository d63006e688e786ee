/*
 * Prepares a card module from the dictionary name and card it is given. Its print button sets the
 * printer to full page, opens the full print preview, and closes this dialog once the preview is
 * done.
 */
#include "ui/output/AnteprimaLemma.h"

#include "ui_AnteprimaLemma.h"

#include "core/common/Formati.h"
#include "ui/output/AnteprimaScheda.h"

#include <QPrinter>

TfrmAnteprimaLemma::TfrmAnteprimaLemma(QWidget *parent, const QString &nome, const TCarta &carta)
    : TDialogoFisso(parent, true), ui(new Ui::TfrmAnteprimaLemma)
{
    ui->setupUi(this);
    repScheda.Compila(nome, carta);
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
    QPrinter stampante(QPrinter::HighResolution);
    PreparaStampante(stampante);
    TAnteprimaScheda anteprima(repScheda, stampante, this);
    anteprima.exec();
    // Closes whether the preview printed or was dismissed.
    close();
}
