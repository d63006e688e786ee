#pragma once

#include "common/Schermata.h"

#include <memory>

namespace Ui {
class TfrmExpDizionario;
}

class TfrmExpDizionario : public TDialogoFisso
{
    Q_OBJECT

public:
    explicit TfrmExpDizionario(QWidget *parent = nullptr);
    ~TfrmExpDizionario() override;

private:
    std::unique_ptr<Ui::TfrmExpDizionario> ui;
};

extern TfrmExpDizionario *frmExpDizionario;
