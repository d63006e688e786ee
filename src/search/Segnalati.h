/*
 * Declares the screen of entries to complete; its Designer form is held in ui and the results
 * manager built in the constructor in risultati.
 */
#pragma once

#include "common/Schermata.h"

#include <memory>

namespace Ui {
class TfrmSegnalati;
}
class TGestoreRisultati;

class TfrmSegnalati : public TDialogoFisso
{
    Q_OBJECT

public:
    explicit TfrmSegnalati(QWidget *parent = nullptr);
    ~TfrmSegnalati() override;

protected:
    void FormShow() override;
    void FormClose() override;

private:
    std::unique_ptr<Ui::TfrmSegnalati> ui;
    TGestoreRisultati *risultati;
};

extern TfrmSegnalati *frmSegnalati;
