/*
 * Declares the information dialog, opened modally from the start screen, with its Designer form
 * held in ui.
 */
#pragma once

#include "common/Schermata.h"

#include <memory>

namespace Ui {
class TfrmInfo;
}

class TfrmInfo : public TDialogoFisso
{
    Q_OBJECT

public:
    explicit TfrmInfo(QWidget *parent = nullptr);
    ~TfrmInfo() override;

private:
    std::unique_ptr<Ui::TfrmInfo> ui;
};

extern TfrmInfo *frmInfo;
