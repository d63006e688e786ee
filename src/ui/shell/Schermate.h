#pragma once

#include <QObject>

class QWidget;
class TfrmPassword;
class TfrmAvvio;
class TfrmCambiaPassword;
class TfrmGuida;
class TfrmInfo;
class TfrmSplash;
class TfrmCreaArchivio;
class TfrmApriArchivio;
class TfrmDizionario;
class TfrmExpDizionario;
class TfrmSegnalati;
class TfrmTrovaLemma;
class TfrmAnteprimaLemma;
class TfrmStampaLemma;

// The one owner of the screens: creates the fourteen in their fixed order, holds them and
// carries out every hand-over between them. Screens report what happened through signals
// and receive what they need as arguments; none reaches another.
class TSchermate : public QObject
{
    Q_OBJECT

public:
    TSchermate();
    ~TSchermate() override;
    TSchermate(const TSchermate &) = delete;
    TSchermate &operator=(const TSchermate &) = delete;

    // Shows the main window, the login, and runs the event loop until the program ends.
    int Esegui();

    // Wires a fresh per-command screen as its command does before showing it: a recalled
    // entry goes to the editor, a help command opens over the screen.
    void Collega(TfrmTrovaLemma &trova);
    void Collega(TfrmSegnalati &segnalati);
    void Collega(TfrmExpDizionario &esportazione);

    // In creation order; the login screen, created first, is the main window. The eight
    // per-command screens are made fresh by each command: these instances are never shown.
    TfrmPassword *const frmPassword;
    TfrmAvvio *const frmAvvio;
    TfrmCambiaPassword *const frmCambiaPassword;
    TfrmGuida *const frmGuida;
    TfrmInfo *const frmInfo;
    TfrmSplash *const frmSplash;
    TfrmCreaArchivio *const frmCreaArchivio;
    TfrmApriArchivio *const frmApriArchivio;
    TfrmDizionario *const frmDizionario;
    TfrmExpDizionario *const frmExpDizionario;
    TfrmSegnalati *const frmSegnalati;
    TfrmTrovaLemma *const frmTrovaLemma;
    TfrmAnteprimaLemma *const frmAnteprimaLemma;
    TfrmStampaLemma *const frmStampaLemma;

private:
    void Collega();
    // The next long-lived screen is shown first, then the current one hidden, so exactly one
    // is visible at any moment.
    static void Passa(QWidget *prossima, QWidget *corrente);
    void Trova();
    void NonCompletati();
    void Esporta();
    void Pubblica();
    void Scambia();
    void Equivalenti();
    void Anteprima();
    void Stampa();
};
