/*
 * Declares a maximized screen with a key handler for a file field and apply, cancel and guide
 * clicks, plus a global pointer to it.
 */
#pragma once

#include "common/Schermata.h"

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

protected:
    void FormShow() override;
    void FormClose() override;

private slots:
    void txtFileKeyDown(QKeyEvent *evento);
    void btnApplicaClick();
    void btnAnnullaClick();
    void imgGuidaClick();

private:
    /* The destructor is defaulted in the .cpp, where Ui::TfrmCreaArchivio is a complete type, so
       unique_ptr can delete it. */
    std::unique_ptr<Ui::TfrmCreaArchivio> ui;
};

extern TfrmCreaArchivio *frmCreaArchivio;
