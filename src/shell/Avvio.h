/*
 * Declares the start screen; the constructor wires its clickable images to the private slots, and
 * FormClose ends the program.
 */
#pragma once

#include "common/Schermata.h"

#include <memory>

namespace Ui {
class TfrmAvvio;
}

class TfrmAvvio : public TSchermataMassimizzata
{
    Q_OBJECT

public:
    explicit TfrmAvvio(QWidget *parent = nullptr);
    ~TfrmAvvio() override;

protected:
    void FormClose() override;

private slots:
    void imgCreaClick();
    void imgApriClick();
    void imgInfoClick();
    void imgGuidaClick();
    void imgCreditiClick();
    void imgSitoClick();
    void imgEsciClick();

private:
    std::unique_ptr<Ui::TfrmAvvio> ui;
};

extern TfrmAvvio *frmAvvio;
