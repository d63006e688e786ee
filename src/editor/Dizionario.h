#pragma once

#include "common/Schermata.h"
#include "data/Scheda.h"
#include "editor/SchedaCorrente.h"

#include <memory>

namespace Ui {
class TfrmDizionario;
}

class TfrmDizionario : public TSchermataMassimizzata
{
    Q_OBJECT

public:
    explicit TfrmDizionario(QWidget *parent = nullptr);
    ~TfrmDizionario() override;

    // Path and display name of the dictionary to work on; the card is cleared when shown.
    void ApriDizionario(const QString &percorso, const QString &nome);
    // The search and the incomplete list hand a chosen entry back here.
    void MostraScheda(const TScheda &scheda, qint64 posizione);

    // What the screens opened from here read: the path in lblFile, the name in lblNome and
    // the card as shown, unsaved edits included.
    QString PercorsoDizionario() const;
    QString NomeDizionario() const;
    TCarta CartaMostrata() const;

protected:
    void FormShow() override;
    void FormClose() override;

private slots:
    void cmdNuovoClick();
    void cmdSalvaClick();
    void cmdPrimoClick();
    void cmdIndietroClick();
    void cmdAvantiClick();
    void cmdUltimoClick();
    void cmdEsciClick();
    void cmdTrovaClick();
    void cmdAnteprimaClick();
    void cmdStampaClick();
    void cmdExcelClick();
    void cmdNonCompletatiClick();
    void cmdGuidaClick();
    void btnFocusClick();

private:
    void ImpostaSuggerimenti();
    void ImpostaCampi();
    void LeggiControlli();
    void ScriviControlli();
    void SpostaFuoco(CampoEditor campo);
    // Runs one command of the logic between a read and a write of the controls.
    template <class Comando> void Esegui(Comando comando);

    std::unique_ptr<Ui::TfrmDizionario> ui;
    TSchedaCorrente scheda;
};

extern TfrmDizionario *frmDizionario;

// The dictionary the editor has open, trimmed; empty without an editor.
QString PercorsoDelDizionario();
