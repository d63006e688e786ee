/*
 * Declares the start screen: one request signal per command for its owner to connect, and private
 * slots fed by the screen's pictures and buttons.
 */
#pragma once

#include "ui/common/Schermata.h"

#include <memory>

namespace Ui {
class TfrmAvvio;
}

class TfrmAvvio : public TSchermataMassimizzata
{
    Q_OBJECT

public:
    explicit TfrmAvvio(QWidget *parent = nullptr);
    ~TfrmAvvio() override;

signals:
    void creaRichiesto();
    void apriRichiesto();
    void infoRichiesta();
    void guidaRichiesta();
    void creditiRichiesti();
    // imgEsci, or the window closed: the program ends.
    void fineRichiesta();

protected:
    void FormClose() override;

private slots:
    void imgCreaClick();
    void imgApriClick();
    void imgInfoClick();
    void imgGuidaClick();
    void imgCreditiClick();
    void imgSitoClick();
    void imgEsciClick();

private:
    // Owned here; the destructor is defaulted in the source file, where Ui::TfrmAvvio is a
    // complete type.
    std::unique_ptr<Ui::TfrmAvvio> ui;
};
