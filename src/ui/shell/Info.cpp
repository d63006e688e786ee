/*
 * The information dialog: shows the maker's e-mail address as its link and, on a click, opens a
 * new mail to it with a fixed subject and body.
 */
#include "ui/shell/Info.h"

#include "ui_Info.h"

#include "core/shell/Produttore.h"

TfrmInfo::TfrmInfo(QWidget *parent) : TDialogoLink(parent, false), ui(new Ui::TfrmInfo)
{
    ui->setupUi(this);
    ui->lnkWeb->setText(Produttore::IndirizzoEmail());
    ImpostaLink(ui->lnkWeb, ui->imgEmail);
    connect(ui->btnChiudi, &QPushButton::clicked, this, &TfrmInfo::btnChiudiClick);
}

TfrmInfo::~TfrmInfo() = default;

QString TfrmInfo::Destinazione() const
{
    // The whole mailto address, subject and body included, is passed as one quoted string.
    return QStringLiteral("\"mailto:") + Produttore::IndirizzoEmail() +
           QStringLiteral("?subject=Software Glossora&body=Salve, desidererei avere le seguenti "
                          "informazioni sul software in oggetto:\"");
}

void TfrmInfo::btnChiudiClick()
{
    close();
}
