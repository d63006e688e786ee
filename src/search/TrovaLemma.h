/*
 * Declares the dictionary search screen; its filters, results list and wait label live in the
 * Designer form ui, and its results manager in risultati.
 */
#pragma once

#include "common/Schermata.h"

#include <memory>

namespace Ui {
class TfrmTrovaLemma;
}
class TGestoreRisultati;

class TfrmTrovaLemma : public TDialogoFisso
{
    Q_OBJECT

public:
    explicit TfrmTrovaLemma(QWidget *parent = nullptr);
    ~TfrmTrovaLemma() override;

    // "dizionario" hands a chosen entry back to the editor.
    void ImpostaChiamante(const QString &chiamante);

protected:
    void FormShow() override;
    void FormClose() override;

private slots:
    void btnCercaMouseDown();
    void btnCercaClick();

private:
    std::unique_ptr<Ui::TfrmTrovaLemma> ui;
    TGestoreRisultati *risultati;
};

extern TfrmTrovaLemma *frmTrovaLemma;
