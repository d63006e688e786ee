/*
 * Declares the credits dialog, a TDialogoLink whose Destinazione is the maker's web address.
 */
#pragma once

#include "ui/shell/DialogoLink.h"

#include <memory>

namespace Ui {
class TfrmSplash;
}

class TfrmSplash : public TDialogoLink
{
    Q_OBJECT

public:
    explicit TfrmSplash(QWidget *parent = nullptr);
    ~TfrmSplash() override;

protected:
    QString Destinazione() const override;

private slots:
    void btnChiudiClick();

private:
    std::unique_ptr<Ui::TfrmSplash> ui;
};
