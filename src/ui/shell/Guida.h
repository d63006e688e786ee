#pragma once

#include "core/shell/Aiuto.h"
#include "ui/shell/DialogoLink.h"

#include <memory>

namespace Ui {
class TfrmGuida;
}

class TfrmGuida : public TDialogoLink
{
    Q_OBJECT

public:
    explicit TfrmGuida(QWidget *parent = nullptr);
    ~TfrmGuida() override;

    // Shows the topic in a fresh help window owned by the caller.
    static void Mostra(QWidget *proprietario, ArgomentoGuida argomento);

protected:
    QString Destinazione() const override;

private slots:
    void btnChiudiClick();

private:
    std::unique_ptr<Ui::TfrmGuida> ui;
};
