/*
 * Declares the dictionary export screen: a fixed dialog that loads all cards into a table model
 * when shown, exports them to Excel on request and raises guidaRichiesta for help.
 */
#pragma once

#include "ui/common/Schermata.h"

#include <memory>

namespace Ui {
class TfrmExpDizionario;
}
class TTabellaSchede;

class TfrmExpDizionario : public TDialogoFisso
{
    Q_OBJECT

public:
    // Shows and exports the dictionary at percorso.
    explicit TfrmExpDizionario(QWidget *parent = nullptr, const QString &percorso = QString());
    ~TfrmExpDizionario() override;

signals:
    void guidaRichiesta();

protected:
    void FormShow() override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void cmdEsportaClick();
    void cmdGuidaClick();
    void cmdEsciClick();

private:
    void ImpostaGriglia();
    void ImpostaSuggerimenti();

    std::unique_ptr<Ui::TfrmExpDizionario> ui;
    // Owned through Qt parenting by the dialog, not by a smart pointer.
    TTabellaSchede *tabella;
    QString percorso;
};
