#pragma once

#include "core/editor/SchedaCorrente.h"
#include "core/output/ModuloScheda.h"
#include "ui/common/Schermata.h"

#include <memory>

namespace Ui {
class TfrmStampaLemma;
}

class TfrmStampaLemma : public TDialogoFisso
{
    Q_OBJECT

public:
    // The card of the dictionary nome as the editor shows it, unsaved edits included.
    explicit TfrmStampaLemma(QWidget *parent = nullptr, const QString &nome = QString(),
                             const TCarta &carta = TCarta());
    ~TfrmStampaLemma() override;

private slots:
    void btnAnnullaClick();
    void btnStampaClick();

private:
    std::unique_ptr<Ui::TfrmStampaLemma> ui;
    TModuloScheda repScheda;
};
