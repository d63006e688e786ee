/*
 * Declares the export dialog: a fixed dialog with export, guide and exit actions, its own
 * painting, and a grid over a card table.
 */
#pragma once

#include "common/Schermata.h"

#include <memory>

namespace Ui {
class TfrmExpDizionario;
}
/* A forward declaration is enough, since the dialog only holds a pointer to the table. */
class TTabellaSchede;

class TfrmExpDizionario : public TDialogoFisso
{
    Q_OBJECT

public:
    explicit TfrmExpDizionario(QWidget *parent = nullptr);
    ~TfrmExpDizionario() override;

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
    TTabellaSchede *tabella;
};

extern TfrmExpDizionario *frmExpDizionario;
