#pragma once

#include "ui/common/Schermata.h"

#include <memory>

namespace Ui {
class TfrmConnessione;
}

// Where a team's server is and who connects to it: one section of the settings file. No
// password: that comes from ~/.pgpass or is asked when connecting.
class TfrmConnessione : public TDialogoFisso
{
    Q_OBJECT

public:
    // nome: the connection to edit; empty for a new one.
    TfrmConnessione(QWidget *parent, const QString &nome);
    ~TfrmConnessione() override;

    // The name of the connection saved; meaningful once the dialog is accepted.
    QString NomeSalvato() const { return salvato; }

signals:
    void guidaRichiesta();

private slots:
    void cmdSalvaClick();

private:
    std::unique_ptr<Ui::TfrmConnessione> ui;
    bool nuova;
    QString salvato;
};
