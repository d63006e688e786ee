#pragma once

#include "core/data/Scheda.h"
#include "core/editor/SchedaCorrente.h"
#include "ui/common/Schermata.h"

#include <QHash>
#include <QKeySequence>

#include <memory>

class QShortcut;
class TAvvisiServer;
class TGuardiaCaratteri;
class TOrtografia;

namespace Ui {
class TfrmDizionario;
}

class TfrmDizionario : public TSchermataMassimizzata
{
    Q_OBJECT

public:
    explicit TfrmDizionario(QWidget *parent = nullptr);
    ~TfrmDizionario() override;

    // The dictionary to work on and its display name, mirrored in lblFile and lblNome; the
    // card is cleared when shown. False when the user chose to stay on an edited card.
    bool ApriDizionario(const TDizionario &dizionario, const QString &nome);
    // The search and the incomplete list hand a chosen entry back here; an edited card asks
    // first.
    void MostraScheda(const TScheda &scheda, qint64 posizione);
    // After an import changed the file: the card shows the entry as it now is, unless it
    // holds edits of the user's.
    void RileggiScheda();

    // What the screens opened from here are given: the dictionary's name as the user gave it,
    // its display name and the card as shown, unsaved edits included.
    QString PercorsoDizionario() const;
    QString NomeDizionario() const;
    TCarta CartaMostrata() const;
    // The card's equivalents, and extras kept for the entry under another headword, for the
    // window that edits them; its answer comes back through ImpostaEquivalenti, attribuiti
    // when the user attached the foreign ones.
    const QList<TEquivalente> &EquivalentiScheda() const { return scheda.Equivalenti; }
    const TCorredo &EquivalentiEstranei() const { return scheda.Estranei; }
    void ImpostaEquivalenti(const QList<TEquivalente> &equivalenti, bool attribuiti);

signals:
    void chiusa();
    void guidaRichiesta();
    void trovaRichiesto();
    void nonCompletatiRichiesti();
    void esportazioneRichiesta();
    void pubblicazioneRichiesta();
    void scambioRichiesto();
    void equivalentiRichiesti();
    void anteprimaRichiesta();
    void stampaRichiesta();

protected:
    void FormShow() override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;
    bool FormCloseQuery() override;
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
    void cmdPubblicaClick();
    void cmdScambioClick();
    void cmdEquivalentiClick();
    void cmdNonCompletatiClick();
    void cmdGuidaClick();
    void btnFocusClick();
    void cmdRileggiClick();
    // Another workstation saved an entry of the server dictionary open here.
    void SchedaSalvataAltrove(qint64 posizione, qint64 versione);

private:
    void ImpostaSuggerimenti();
    void ImpostaTasti();
    void ImpostaCampi();
    void ImpostaAiuti();
    void AggiornaMancanti();
    void DisponiMancanti();
    void AggiornaEquivalenti();
    void LeggiControlli();
    void ScriviControlli();
    void DaiFuoco(TFuoco campo);
    // Runs one command of the logic between a read and a write of the controls.
    template <class Comando> void Esegui(Comando comando);
    // Hears of the saves into the open dictionary while it is a server's and on screen.
    void AscoltaServer();
    // The notice goes once the card shows another entry or the version it told of.
    void AggiornaAvviso();
    void NascondiAvviso();

    std::unique_ptr<Ui::TfrmDizionario> ui;
    std::unique_ptr<TOrtografia> ortografia;
    TGuardiaCaratteri *guardia = nullptr;
    TSchedaCorrente scheda;
    QString nome;
    // The first key of each command, told in its hover hint.
    QHash<QWidget *, QKeySequence> tastiComandi;
    QString testoMancanti;
    TAvvisiServer *avvisi = nullptr;
    QShortcut *tastoRileggi = nullptr;
    // The entry and version the notice tells of.
    qint64 posizioneAvviso = 0;
    qint64 versioneAvviso = 0;
};
