/*
 * Prints one dictionary card: the constructor fills the card module from the name and card it is
 * given, and the print button sends that module to a printer first set up by PreparaStampante,
 * while cancel only closes the screen.
 */
#include "ui/output/StampaLemma.h"

#include "ui_StampaLemma.h"

#include "core/common/Formati.h"
#include "ui/output/AnteprimaScheda.h"

#include <QPrinter>

TfrmStampaLemma::TfrmStampaLemma(QWidget *parent, const QString &nome, const TCarta &carta)
    : TDialogoFisso(parent, true), ui(new Ui::TfrmStampaLemma)
{
    ui->setupUi(this);
    repScheda.Compila(nome, carta);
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
    // High resolution for the printout; PreparaStampante sets the rest before StampaScheda draws
    // the card.
    QPrinter stampante(QPrinter::HighResolution);
    PreparaStampante(stampante);
    // A failed print leaves the screen open, so the user can try again.
    if (StampaScheda(repScheda, stampante, this))
        close();
}
