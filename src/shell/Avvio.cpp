/*
 * Start screen whose images act as menu entries. Creating and opening an archive show the matching
 * global screen and hide this one. Information, credits and help open as modal windows, and the
 * site image opens the Produttore web address. Exiting or closing the screen ends the program. The
 * site caption is the Produttore name and site joined by a bullet, with the full address as its
 * tooltip.
 */
#include "shell/Avvio.h"

#include "ui_Avvio.h"

#include "common/Formati.h"
#include "data/ApriArchivio.h"
#include "data/CreaArchivio.h"
#include "shell/Guida.h"
#include "shell/Info.h"
#include "shell/OpenURL.h"
#include "shell/Produttore.h"
#include "shell/Programma.h"
#include "shell/Splash.h"

TfrmAvvio *frmAvvio = nullptr;

TfrmAvvio::TfrmAvvio(QWidget *parent) : TSchermataMassimizzata(parent), ui(new Ui::TfrmAvvio)
{
    ui->setupUi(this);
    Formati::ImpostaFormatiProcesso();
    ui->imgSito->ImpostaScritta(Produttore::Nome() + QStringLiteral("   \u2022   ") +
                                Produttore::SitoWeb());
    ui->imgSito->setToolTip(Produttore::IndirizzoWeb());

    connect(ui->imgCrea, &TImmagine::clic, this, &TfrmAvvio::imgCreaClick);
    // Create and open each have both an image and a button, and both lead to the same slot.
    connect(ui->btnCrea, &TImmagine::clic, this, &TfrmAvvio::imgCreaClick);
    connect(ui->imgApri, &TImmagine::clic, this, &TfrmAvvio::imgApriClick);
    connect(ui->btnApri, &TImmagine::clic, this, &TfrmAvvio::imgApriClick);
    connect(ui->imgInfo, &TImmagine::clic, this, &TfrmAvvio::imgInfoClick);
    connect(ui->imgGuida, &TImmagine::clic, this, &TfrmAvvio::imgGuidaClick);
    connect(ui->imgCrediti, &TImmagine::clic, this, &TfrmAvvio::imgCreditiClick);
    connect(ui->imgSito, &TImmagine::clic, this, &TfrmAvvio::imgSitoClick);
    connect(ui->imgEsci, &TImmagine::clic, this, &TfrmAvvio::imgEsciClick);
}

TfrmAvvio::~TfrmAvvio() = default;

void TfrmAvvio::FormClose()
{
    Termina();
}

void TfrmAvvio::imgCreaClick()
{
    frmCreaArchivio->show();
    hide();
}

void TfrmAvvio::imgApriClick()
{
    frmApriArchivio->show();
    hide();
}

void TfrmAvvio::imgInfoClick()
{
    MostraModale<TfrmInfo>(this);
}

void TfrmAvvio::imgGuidaClick()
{
    TfrmGuida::Mostra(this, ArgomentoGuida::Panoramica);
}

void TfrmAvvio::imgCreditiClick()
{
    MostraModale<TfrmSplash>(this);
}

void TfrmAvvio::imgSitoClick()
{
    TMisc::Open(Produttore::IndirizzoWeb());
}

void TfrmAvvio::imgEsciClick()
{
    Termina();
}
