#pragma once

#include "common/Schermata.h"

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

private:
    std::unique_ptr<Ui::TfrmAnteprimaLemma> ui;
};

extern TfrmAnteprimaLemma *frmAnteprimaLemma;
