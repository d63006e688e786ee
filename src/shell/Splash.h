/*
 * Declares the splash dialog, opened modally by the start screen's credits image, with its form
 * held in ui.
 */
#pragma once

#include "common/Schermata.h"

#include <memory>

namespace Ui {
class TfrmSplash;
}

class TfrmSplash : public TDialogoFisso
{
    Q_OBJECT

public:
    explicit TfrmSplash(QWidget *parent = nullptr);
    ~TfrmSplash() override;

private:
    std::unique_ptr<Ui::TfrmSplash> ui;
};

extern TfrmSplash *frmSplash;
