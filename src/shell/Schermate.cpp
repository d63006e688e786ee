/*
 * Builds the program's screens as globals, starts the event loop with the login screen, and
 * installs MostraMessaggio as the message handler through ImpostaGestoreMessaggi. Screens hand
 * control to one another by showing and hiding, so quitting when the last window closes is turned
 * off and the program ends only through Termina. MostraMessaggio maps each message type to an icon
 * and a title and each button set to buttons, then turns the pressed button into a
 * RispostaMessaggio.
 */
#include "shell/Programma.h"

#include "access/CambiaPassword.h"
#include "access/Password.h"
#include "data/ApriArchivio.h"
#include "data/CreaArchivio.h"
#include "editor/Dizionario.h"
#include "output/AnteprimaLemma.h"
#include "output/ExpDizionario.h"
#include "output/StampaLemma.h"
#include "search/Segnalati.h"
#include "search/TrovaLemma.h"
#include "shell/Avvio.h"
#include "shell/Guida.h"
#include "shell/Info.h"
#include "shell/Messaggi.h"
#include "shell/Splash.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

// The pictures are compiled into a static library, so the linker needs to be told.
static void InizializzaRisorse()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, hence this free static function.
    Q_INIT_RESOURCE(glossora);
}

void CreaSchermate()
{
    InizializzaRisorse();
    QApplication::setQuitOnLastWindowClosed(false);
    // The login screen is created first; EseguiProgramma shows it as the first window.
    frmPassword = new TfrmPassword;
    frmAvvio = new TfrmAvvio;
    frmCambiaPassword = new TfrmCambiaPassword;
    frmGuida = new TfrmGuida;
    frmInfo = new TfrmInfo;
    frmSplash = new TfrmSplash;
    frmCreaArchivio = new TfrmCreaArchivio;
    frmApriArchivio = new TfrmApriArchivio;
    frmDizionario = new TfrmDizionario;
    frmExpDizionario = new TfrmExpDizionario;
    frmSegnalati = new TfrmSegnalati;
    frmTrovaLemma = new TfrmTrovaLemma;
    frmAnteprimaLemma = new TfrmAnteprimaLemma;
    frmStampaLemma = new TfrmStampaLemma;
}

int EseguiProgramma()
{
    frmPassword->show();
    return QApplication::exec();
}

namespace {

RispostaMessaggio MostraMessaggio(const QString &testo, TipoMessaggio tipo,
                                  PulsantiMessaggio pulsanti)
{
    QMessageBox::Icon icona = QMessageBox::NoIcon;
    QString titolo = QStringLiteral(" Glossora");
    switch (tipo) {
    case TipoMessaggio::Avvertimento:
        icona = QMessageBox::Warning;
        titolo = QStringLiteral(" Attenzione");
        break;
    case TipoMessaggio::Errore:
        icona = QMessageBox::Critical;
        titolo = QStringLiteral(" Errore");
        break;
    case TipoMessaggio::Informazione:
        icona = QMessageBox::Information;
        titolo = QStringLiteral(" Informazione");
        break;
    case TipoMessaggio::Conferma:
        icona = QMessageBox::Question;
        titolo = QStringLiteral(" Conferma");
        break;
    case TipoMessaggio::Semplice:
        break;
    }
    // Parented to the active window, so the box stays over the screen that raised it.
    QMessageBox scatola(icona, titolo, testo, QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton *ok = nullptr;
    QPushButton *annulla = nullptr;
    QPushButton *si = nullptr;
    switch (pulsanti) {
    case PulsantiMessaggio::OkAnnulla:
        ok = scatola.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        annulla = scatola.addButton(QStringLiteral("Annulla"), QMessageBox::RejectRole);
        scatola.setDefaultButton(ok);
        break;
    case PulsantiMessaggio::SiNo:
        si = scatola.addButton(QStringLiteral("S\u00EC"), QMessageBox::YesRole);
        scatola.setDefaultButton(si);
        scatola.addButton(QStringLiteral("No"), QMessageBox::NoRole);
        break;
    case PulsantiMessaggio::Ok:
        ok = scatola.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        scatola.setDefaultButton(ok);
        break;
    }
    scatola.exec();
    const auto *premuto = scatola.clickedButton();
    // Only the Sì button gives Si; pressing No, or closing the box any other way, gives No.
    if (pulsanti == PulsantiMessaggio::SiNo)
        return premuto == si ? RispostaMessaggio::Si : RispostaMessaggio::No;
    // Annulla exists only with OkAnnulla; every other ending, including an Ok-only box closed
    // without its button, counts as Ok.
    if (annulla && premuto == annulla)
        return RispostaMessaggio::Annulla;
    return RispostaMessaggio::Ok;
}

} // namespace

void ImpostaMessaggiReali()
{
    ImpostaGestoreMessaggi(MostraMessaggio);
}
