#pragma once

#include "common/Schermata.h"

#include <memory>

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
    void FormClose() override;

private:
    std::unique_ptr<Ui::TfrmCreaArchivio> ui;
};

extern TfrmCreaArchivio *frmCreaArchivio;
