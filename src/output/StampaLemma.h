/*
 * Declares the direct-print dialog. It owns its generated form and the card report that Print
 * fills and sends to the printer.
 */
#pragma once

#include "common/Schermata.h"
#include "output/ModuloScheda.h"

#include <memory>

namespace Ui {
class TfrmStampaLemma;
}

class TfrmStampaLemma : public TDialogoFisso
{
    Q_OBJECT

public:
    explicit TfrmStampaLemma(QWidget *parent = nullptr);
    ~TfrmStampaLemma() override;

private slots:
    void btnAnnullaClick();
    void btnStampaClick();

private:
    std::unique_ptr<Ui::TfrmStampaLemma> ui;
    TModuloScheda repScheda;
};

extern TfrmStampaLemma *frmStampaLemma;
