/*
 * The start screen. Its constructor draws the maker's name and site under the site picture and
 * ties each picture or button to a slot. Every slot but one only re-emits a request signal for the
 * owner of the screens to act on. The site picture is the only one handled here, by opening the
 * maker's address directly.
 */
#include "ui/shell/Avvio.h"

#include "ui_Avvio.h"

#include "core/common/Formati.h"
#include "core/common/OpenURL.h"
#include "core/shell/Produttore.h"

TfrmAvvio::TfrmAvvio(QWidget *parent) : TSchermataMassimizzata(parent), ui(new Ui::TfrmAvvio)
{
    ui->setupUi(this);
    Formati::ImpostaFormatiProcesso();
    ui->imgSito->ImpostaScritta(Produttore::Nome() + QStringLiteral("   \u2022   ") +
                                Produttore::SitoWeb());
    ui->imgSito->setToolTip(Produttore::IndirizzoWeb());

    connect(ui->imgCrea, &TImmagine::clic, this, &TfrmAvvio::imgCreaClick);
    // Picture and button share one slot, so either raises the same request.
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
    emit fineRichiesta();
}

void TfrmAvvio::imgCreaClick()
{
    emit creaRichiesto();
}

void TfrmAvvio::imgApriClick()
{
    emit apriRichiesto();
}

void TfrmAvvio::imgInfoClick()
{
    emit infoRichiesta();
}

void TfrmAvvio::imgGuidaClick()
{
    emit guidaRichiesta();
}

void TfrmAvvio::imgCreditiClick()
{
    emit creditiRichiesti();
}

void TfrmAvvio::imgSitoClick()
{
    // Opens the address shown as the picture's tooltip, not the shorter text drawn on it.
    TMisc::Open(Produttore::IndirizzoWeb());
}

void TfrmAvvio::imgEsciClick()
{
    emit fineRichiesta();
}
