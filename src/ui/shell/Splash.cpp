/*
 * The credits dialog: shows the maker's site as its link text and opens the maker's full web
 * address when the link is clicked.
 */
#include "ui/shell/Splash.h"

#include "ui_Splash.h"

#include "core/shell/Produttore.h"

TfrmSplash::TfrmSplash(QWidget *parent) : TDialogoLink(parent, true), ui(new Ui::TfrmSplash)
{
    ui->setupUi(this);
    ui->lnkWeb->setText(Produttore::SitoWeb());
    ImpostaLink(ui->lnkWeb, ui->imgWeb);
    connect(ui->btnChiudi, &QPushButton::clicked, this, &TfrmSplash::btnChiudiClick);
}

TfrmSplash::~TfrmSplash() = default;

QString TfrmSplash::Destinazione() const
{
    return Produttore::IndirizzoWeb();
}

void TfrmSplash::btnChiudiClick()
{
    close();
}
