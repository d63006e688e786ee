/*
 * Declares the preview dialog. It owns its generated form and the card report that a click on
 * Print fills and previews.
 */
#pragma once

#include "common/Schermata.h"
#include "output/ModuloScheda.h"

#include <memory>

namespace Ui {
class TfrmAnteprimaLemma;
}

class TfrmAnteprimaLemma : public TDialogoFisso
{
    Q_OBJECT

public:
    explicit TfrmAnteprimaLemma(QWidget *parent = nullptr);
    ~TfrmAnteprimaLemma() override;

private slots:
    void btnAnnullaClick();
    void btnStampaClick();

private:
    std::unique_ptr<Ui::TfrmAnteprimaLemma> ui;
    TModuloScheda repScheda;
};

extern TfrmAnteprimaLemma *frmAnteprimaLemma;
