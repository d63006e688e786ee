#pragma once

#include "core/editor/SchedaCorrente.h"
#include "core/output/ModuloScheda.h"
#include "ui/common/Schermata.h"

#include <memory>

namespace Ui {
class TfrmAnteprimaLemma;
}

class TfrmAnteprimaLemma : public TDialogoFisso
{
    Q_OBJECT

public:
    // The card of the dictionary nome as the editor shows it, unsaved edits included.
    explicit TfrmAnteprimaLemma(QWidget *parent = nullptr, const QString &nome = QString(),
                                const TCarta &carta = TCarta());
    ~TfrmAnteprimaLemma() override;

private slots:
    void btnAnnullaClick();
    void btnStampaClick();

private:
    std::unique_ptr<Ui::TfrmAnteprimaLemma> ui;
    TModuloScheda repScheda;
};
