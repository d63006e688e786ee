/*
 * Declares the information dialog, a TDialogoLink whose Destinazione gives the maker's mailto
 * address.
 */
#pragma once

#include "ui/shell/DialogoLink.h"

#include <memory>

namespace Ui {
class TfrmInfo;
}

class TfrmInfo : public TDialogoLink
{
    Q_OBJECT

public:
    explicit TfrmInfo(QWidget *parent = nullptr);
    ~TfrmInfo() override;

protected:
    QString Destinazione() const override;

private slots:
    void btnChiudiClick();

private:
    std::unique_ptr<Ui::TfrmInfo> ui;
};
