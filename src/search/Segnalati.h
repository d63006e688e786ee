#pragma once

#include "common/Schermata.h"

#include <memory>

namespace Ui {
class TfrmSegnalati;
}

class TfrmSegnalati : public TDialogoFisso
{
    Q_OBJECT

public:
    explicit TfrmSegnalati(QWidget *parent = nullptr);
    ~TfrmSegnalati() override;

private:
    std::unique_ptr<Ui::TfrmSegnalati> ui;
};

extern TfrmSegnalati *frmSegnalati;
