#pragma once

#include "common/Schermata.h"

#include <memory>

namespace Ui {
class TfrmApriArchivio;
}

class TfrmApriArchivio : public TSchermataMassimizzata
{
    Q_OBJECT

public:
    explicit TfrmApriArchivio(QWidget *parent = nullptr);
    ~TfrmApriArchivio() override;

protected:
    void FormShow() override;
    void FormClose() override;

private:
    std::unique_ptr<Ui::TfrmApriArchivio> ui;
    QString fileScelto;
};

extern TfrmApriArchivio *frmApriArchivio;
