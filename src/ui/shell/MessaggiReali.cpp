/*
 * Puts Qt message boxes behind the message seam. MostraMessaggio picks the icon and title from the
 * message type and adds the buttons of the requested set with Italian captions. It then runs the
 * box modally and turns the button pressed into a RispostaMessaggio. ImpostaMessaggiReali installs
 * it as the handler.
 */
#include "ui/shell/MessaggiReali.h"

#include "core/common/Messaggi.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

RispostaMessaggio MostraMessaggio(const QString &testo, TipoMessaggio tipo,
                                  PulsantiMessaggio pulsanti)
{
    QMessageBox::Icon icona = QMessageBox::NoIcon;
    // Semplice keeps this program title and no icon.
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
    // Parented to the active window, so it opens over whatever screen is in use; with none active
    // it has no parent.
    QMessageBox scatola(icona, titolo, testo, QMessageBox::NoButton, QApplication::activeWindow());
    // Only the buttons of the chosen set are stored. Each comparison below is made against a
    // button its own set added, and the Annulla test checks for null first.
    QPushButton *ok = nullptr;
    QPushButton *annulla = nullptr;
    QPushButton *si = nullptr;
    QPushButton *no = nullptr;
    QPushButton *mostra = nullptr;
    switch (pulsanti) {
    case PulsantiMessaggio::OkAnnulla:
        ok = scatola.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        annulla = scatola.addButton(QStringLiteral("Annulla"), QMessageBox::RejectRole);
        scatola.setDefaultButton(ok);
        break;
    case PulsantiMessaggio::SiNo:
        // The No button is not kept: any answer other than Sì counts as No.
        si = scatola.addButton(QStringLiteral("S\u00EC"), QMessageBox::YesRole);
        scatola.setDefaultButton(si);
        scatola.addButton(QStringLiteral("No"), QMessageBox::NoRole);
        break;
    case PulsantiMessaggio::Ok:
        ok = scatola.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        scatola.setDefaultButton(ok);
        break;
    case PulsantiMessaggio::SiNoAnnulla:
        si = scatola.addButton(QStringLiteral("S\u00EC"), QMessageBox::YesRole);
        no = scatola.addButton(QStringLiteral("No"), QMessageBox::NoRole);
        annulla = scatola.addButton(QStringLiteral("Annulla"), QMessageBox::RejectRole);
        scatola.setDefaultButton(si);
        scatola.setEscapeButton(annulla);
        break;
    case PulsantiMessaggio::MostraSalvaAnnulla:
        mostra = scatola.addButton(QStringLiteral("Mostra la scheda esistente"),
                                   QMessageBox::ActionRole);
        ok = scatola.addButton(QStringLiteral("Salva comunque"), QMessageBox::AcceptRole);
        annulla = scatola.addButton(QStringLiteral("Annulla"), QMessageBox::RejectRole);
        // Enter picks showing the existing card.
        scatola.setDefaultButton(mostra);
        scatola.setEscapeButton(annulla);
        break;
    case PulsantiMessaggio::MostraSovrascriviAnnulla:
        mostra =
            scatola.addButton(QStringLiteral("Mostra la loro scheda"), QMessageBox::ActionRole);
        // Stored in ok so the answer test below matches it as Sovrascrivi.
        ok = scatola.addButton(QStringLiteral("Sovrascrivi"), QMessageBox::DestructiveRole);
        annulla = scatola.addButton(QStringLiteral("Annulla"), QMessageBox::RejectRole);
        // Both other answers give up a card: Enter keeps it.
        scatola.setDefaultButton(annulla);
        scatola.setEscapeButton(annulla);
        break;
    }
    scatola.exec();
    // The button that ended the box, compared below against the stored pointers.
    const auto *premuto = scatola.clickedButton();
    if (pulsanti == PulsantiMessaggio::SiNo)
        return premuto == si ? RispostaMessaggio::Si : RispostaMessaggio::No;
    // Closing the box without a button stays where the user was.
    if (pulsanti == PulsantiMessaggio::SiNoAnnulla)
        return premuto == si   ? RispostaMessaggio::Si
               : premuto == no ? RispostaMessaggio::No
                               : RispostaMessaggio::Annulla;
    if (pulsanti == PulsantiMessaggio::MostraSalvaAnnulla)
        return premuto == mostra ? RispostaMessaggio::Mostra
               : premuto == ok   ? RispostaMessaggio::SalvaComunque
                                 : RispostaMessaggio::Annulla;
    if (pulsanti == PulsantiMessaggio::MostraSovrascriviAnnulla)
        return premuto == mostra ? RispostaMessaggio::Mostra
               : premuto == ok   ? RispostaMessaggio::Sovrascrivi
                                 : RispostaMessaggio::Annulla;
    // Only Ok and OkAnnulla get here: the result is Annulla only for that set's Annulla button,
    // and Ok for anything else.
    if (annulla && premuto == annulla)
        return RispostaMessaggio::Annulla;
    return RispostaMessaggio::Ok;
}

} // namespace

void ImpostaMessaggiReali()
{
    // MostraMessaggio is passed as the handler, so from here on messages raised through the seam
    // are shown as these boxes.
    ImpostaGestoreMessaggi(MostraMessaggio);
}
