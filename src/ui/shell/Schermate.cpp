/*
 * Builds all the screens and carries out every move between them. The constructor loads the
 * resources and creates the screens, Collega connects each screen's signals to a move or a
 * command, and Esegui shows the login and runs the event loop. Long-lived screens take turns
 * through Passa, or the start screen is shown again when one of them closes. Each editor command
 * builds its dialog on the stack over the editor, passes it what it needs, wires it and runs it
 * modally.
 */
#include "ui/shell/Schermate.h"

#include "core/common/Programma.h"
#include "ui/access/CambiaPassword.h"
#include "ui/access/Password.h"
#include "ui/data/ApriArchivio.h"
#include "ui/data/CreaArchivio.h"
#include "ui/editor/Dizionario.h"
#include "ui/editor/Equivalenti.h"
#include "ui/output/AnteprimaLemma.h"
#include "ui/output/ExpDizionario.h"
#include "ui/output/Pubblica.h"
#include "ui/output/Scambio.h"
#include "ui/output/StampaLemma.h"
#include "ui/search/Segnalati.h"
#include "ui/search/TrovaLemma.h"
#include "ui/shell/Avvio.h"
#include "ui/shell/Guida.h"
#include "ui/shell/Info.h"
#include "ui/shell/Splash.h"

#include <QApplication>

// The pictures are compiled into a static library, so the linker needs to be told.
static void InizializzaRisorse()
{
    Q_INIT_RESOURCE(glossora);
}

namespace {
// Run through the comma operator in frmPassword's initializer, so it comes before any screen is
// built; the bool it returns is discarded.
bool RisorseCaricate()
{
    InizializzaRisorse();
    // Hiding or closing the last visible screen then does not end the event loop.
    QApplication::setQuitOnLastWindowClosed(false);
    return true;
}
} // namespace

// Members are built in their declaration order, and frmPassword is declared first, so the comma
// expression loads the resources before any screen exists.
TSchermate::TSchermate()
    : frmPassword((RisorseCaricate(), new TfrmPassword)), frmAvvio(new TfrmAvvio),
      frmCambiaPassword(new TfrmCambiaPassword), frmGuida(new TfrmGuida), frmInfo(new TfrmInfo),
      frmSplash(new TfrmSplash), frmCreaArchivio(new TfrmCreaArchivio),
      frmApriArchivio(new TfrmApriArchivio), frmDizionario(new TfrmDizionario),
      frmExpDizionario(new TfrmExpDizionario), frmSegnalati(new TfrmSegnalati),
      frmTrovaLemma(new TfrmTrovaLemma), frmAnteprimaLemma(new TfrmAnteprimaLemma),
      frmStampaLemma(new TfrmStampaLemma)
{
    // All long-lived connections are made once, here.
    Collega();
}

TSchermate::~TSchermate()
{
    // Deleted in the reverse of the creation order.
    delete frmStampaLemma;
    delete frmAnteprimaLemma;
    delete frmTrovaLemma;
    delete frmSegnalati;
    delete frmExpDizionario;
    delete frmDizionario;
    delete frmApriArchivio;
    delete frmCreaArchivio;
    delete frmSplash;
    delete frmInfo;
    delete frmGuida;
    delete frmCambiaPassword;
    delete frmAvvio;
    delete frmPassword;
}

int TSchermate::Esegui()
{
    // The login is the only screen shown at start; exec returns the loop's exit code.
    frmPassword->show();
    return QApplication::exec();
}

void TSchermate::Passa(QWidget *prossima, QWidget *corrente)
{
    prossima->show();
    corrente->hide();
}

void TSchermate::Collega()
{
    // Login and change of password.
    connect(frmPassword, &TfrmPassword::accessoConsentito, this,
            [this] { Passa(frmAvvio, frmPassword); });
    // The change screen replaces the login; when it reports closed, the login resumes through
    // Riprendi.
    connect(frmPassword, &TfrmPassword::cambioPasswordRichiesto, this,
            [this] { Passa(frmCambiaPassword, frmPassword); });
    connect(frmPassword, &TfrmPassword::fineRichiesta, this, &Termina);
    connect(frmCambiaPassword, &TfrmCambiaPassword::chiusa, frmPassword, &TfrmPassword::Riprendi);

    // The start screen.
    connect(frmAvvio, &TfrmAvvio::creaRichiesto, this,
            [this] { Passa(frmCreaArchivio, frmAvvio); });
    connect(frmAvvio, &TfrmAvvio::apriRichiesto, this,
            [this] { Passa(frmApriArchivio, frmAvvio); });
    // Info and credits open over the start screen through MostraModale, and help opens the
    // Panoramica topic over it.
    connect(frmAvvio, &TfrmAvvio::infoRichiesta, this,
            [this] { MostraModale<TfrmInfo>(frmAvvio); });
    connect(frmAvvio, &TfrmAvvio::creditiRichiesti, this,
            [this] { MostraModale<TfrmSplash>(frmAvvio); });
    connect(frmAvvio, &TfrmAvvio::guidaRichiesta, this,
            [this] { TfrmGuida::Mostra(frmAvvio, ArgomentoGuida::Panoramica); });
    connect(frmAvvio, &TfrmAvvio::fineRichiesta, this, &Termina);

    // Create and open: closing either returns to the start screen, never to the list.
    connect(frmCreaArchivio, &TfrmCreaArchivio::chiusa, frmAvvio, &QWidget::show);
    connect(frmCreaArchivio, &TfrmCreaArchivio::guidaRichiesta, this,
            [this] { TfrmGuida::Mostra(frmCreaArchivio, ArgomentoGuida::Dizionari); });
    connect(frmApriArchivio, &TfrmApriArchivio::chiusa, frmAvvio, &QWidget::show);
    // The editor is shown only if it accepts the chosen dictionary; on failure this connection
    // shows nothing.
    connect(frmApriArchivio, &TfrmApriArchivio::dizionarioScelto, this,
            [this](const TDizionario &dizionario, const QString &nome) {
                if (frmDizionario->ApriDizionario(dizionario, nome))
                    frmDizionario->show();
            });
    connect(frmApriArchivio, &TfrmApriArchivio::guidaRichiesta, this,
            [this] { TfrmGuida::Mostra(frmApriArchivio, ArgomentoGuida::Dizionari); });
    // This signal names the widget to open over, unlike the others, which always use their own
    // screen.
    connect(frmApriArchivio, &TfrmApriArchivio::guidaServerRichiesta, this,
            [](QWidget *sopra) { TfrmGuida::Mostra(sopra, ArgomentoGuida::Server); });

    // The editor and the screens it calls.
    connect(frmDizionario, &TfrmDizionario::chiusa, frmAvvio, &QWidget::show);
    connect(frmDizionario, &TfrmDizionario::guidaRichiesta, this,
            [this] { TfrmGuida::Mostra(frmDizionario, ArgomentoGuida::Dizionari); });
    // Each command below opens its dialog over the editor, built from what the editor holds at
    // that moment.
    connect(frmDizionario, &TfrmDizionario::trovaRichiesto, this, &TSchermate::Trova);
    connect(frmDizionario, &TfrmDizionario::nonCompletatiRichiesti, this,
            &TSchermate::NonCompletati);
    connect(frmDizionario, &TfrmDizionario::esportazioneRichiesta, this, &TSchermate::Esporta);
    connect(frmDizionario, &TfrmDizionario::pubblicazioneRichiesta, this, &TSchermate::Pubblica);
    connect(frmDizionario, &TfrmDizionario::scambioRichiesto, this, &TSchermate::Scambia);
    connect(frmDizionario, &TfrmDizionario::equivalentiRichiesti, this, &TSchermate::Equivalenti);
    connect(frmDizionario, &TfrmDizionario::anteprimaRichiesta, this, &TSchermate::Anteprima);
    connect(frmDizionario, &TfrmDizionario::stampaRichiesta, this, &TSchermate::Stampa);
}

void TSchermate::Trova()
{
    // Made on the stack: exec blocks until it closes, and its connections end with it when the
    // method returns.
    TfrmTrovaLemma trova(frmDizionario, frmDizionario->PercorsoDizionario());
    trova.ImpostaChiamante(QStringLiteral("dizionario"));
    Collega(trova);
    trova.exec();
}

void TSchermate::Collega(TfrmTrovaLemma &trova)
{
    connect(&trova, &TfrmTrovaLemma::schedaScelta, frmDizionario, &TfrmDizionario::MostraScheda);
}

void TSchermate::Collega(TfrmSegnalati &segnalati)
{
    connect(&segnalati, &TfrmSegnalati::schedaScelta, frmDizionario, &TfrmDizionario::MostraScheda);
}

void TSchermate::Collega(TfrmExpDizionario &esportazione)
{
    // The lambda holds the dialog by reference; the connection ends when the dialog, its sender,
    // is destroyed, so it never outlives it.
    connect(&esportazione, &TfrmExpDizionario::guidaRichiesta, this,
            [&esportazione] { TfrmGuida::Mostra(&esportazione, ArgomentoGuida::Esportazione); });
}

void TSchermate::NonCompletati()
{
    TfrmSegnalati segnalati(frmDizionario, frmDizionario->PercorsoDizionario());
    Collega(segnalati);
    segnalati.exec();
}

void TSchermate::Esporta()
{
    TfrmExpDizionario esporta(frmDizionario, frmDizionario->PercorsoDizionario());
    Collega(esporta);
    esporta.exec();
}

void TSchermate::Pubblica()
{
    // Publishing and exchange also take the dictionary's name besides its path.
    TfrmPubblica pubblica(frmDizionario, frmDizionario->PercorsoDizionario(),
                          frmDizionario->NomeDizionario());
    connect(&pubblica, &TfrmPubblica::guidaRichiesta, this,
            [&pubblica] { TfrmGuida::Mostra(&pubblica, ArgomentoGuida::Pubblicazione); });
    pubblica.exec();
}

void TSchermate::Scambia()
{
    TfrmScambio scambio(frmDizionario, frmDizionario->PercorsoDizionario(),
                        frmDizionario->NomeDizionario());
    connect(&scambio, &TfrmScambio::guidaRichiesta, this,
            [&scambio] { TfrmGuida::Mostra(&scambio, ArgomentoGuida::Scambio); });
    // A change made by the exchange makes the editor reread its entry.
    connect(&scambio, &TfrmScambio::dizionarioCambiato, frmDizionario,
            &TfrmDizionario::RileggiScheda);
    scambio.exec();
}

void TSchermate::Equivalenti()
{
    // Built from the word of the entry shown and its two lists of equivalents.
    TfrmEquivalenti equivalenti(frmDizionario, frmDizionario->CartaMostrata().Parola,
                                frmDizionario->EquivalentiScheda(),
                                frmDizionario->EquivalentiEstranei());
    connect(&equivalenti, &TfrmEquivalenti::guidaRichiesta, this,
            [&equivalenti] { TfrmGuida::Mostra(&equivalenti, ArgomentoGuida::Equivalenti); });
    // Only an accepted dialog writes its lists back to the editor; any other result leaves the
    // entry untouched.
    if (equivalenti.exec() == QDialog::Accepted)
        frmDizionario->ImpostaEquivalenti(equivalenti.Equivalenti(), equivalenti.Attribuiti());
}

void TSchermate::Anteprima()
{
    // Preview and print both take the dictionary's name and the entry shown when the command runs.
    MostraModale<TfrmAnteprimaLemma>(frmDizionario, frmDizionario->NomeDizionario(),
                                     frmDizionario->CartaMostrata());
}

void TSchermate::Stampa()
{
    MostraModale<TfrmStampaLemma>(frmDizionario, frmDizionario->NomeDizionario(),
                                  frmDizionario->CartaMostrata());
}
