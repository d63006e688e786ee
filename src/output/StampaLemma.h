#pragma once

#include "common/Schermata.h"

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

private:
    std::unique_ptr<Ui::TfrmStampaLemma> ui;
};

extern TfrmStampaLemma *frmStampaLemma;
