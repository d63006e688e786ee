#pragma once

#include "common/Schermata.h"

#include <memory>

namespace Ui {
class TfrmGuida;
}

enum class ArgomentoGuida
{
    Panoramica,
    Dizionari,
    Esportazione
};

class TfrmGuida : public TDialogoFisso
{
    Q_OBJECT

public:
    explicit TfrmGuida(QWidget *parent = nullptr);
    ~TfrmGuida() override;

    // Shows the topic in a fresh help window owned by the caller.
    static void Mostra(QWidget *proprietario, ArgomentoGuida argomento);

private:
    std::unique_ptr<Ui::TfrmGuida> ui;
};

extern TfrmGuida *frmGuida;
