/*
 * Declares the create-dictionary screen, which emits chiusa whenever it closes and guidaRichiesta
 * when its help image is clicked.
 */
#pragma once

#include "ui/common/Schermata.h"

#include <memory>

class QKeyEvent;

namespace Ui {
class TfrmCreaArchivio;
}

class TfrmCreaArchivio : public TSchermataMassimizzata
{
    Q_OBJECT

public:
    explicit TfrmCreaArchivio(QWidget *parent = nullptr);
    ~TfrmCreaArchivio() override;

signals:
    void chiusa();
    void guidaRichiesta();

protected:
    void FormShow() override;
    void FormClose() override;

private slots:
    void txtFileKeyDown(QKeyEvent *evento);
    void btnApplicaClick();
    void btnAnnullaClick();
    void imgGuidaClick();

private:
    std::unique_ptr<Ui::TfrmCreaArchivio> ui;
};
