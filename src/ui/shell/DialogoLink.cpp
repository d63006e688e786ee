/*
 * Wires a dialog's link text and icon to shared slots. The slots recolour the text on press and
 * release, and on a click they open the target the subclass returns from Destinazione.
 */
#include "ui/shell/DialogoLink.h"

#include "core/common/OpenURL.h"
#include "ui/common/EtichettaLink.h"
#include "ui/common/Immagine.h"

void TDialogoLink::ImpostaLink(TEtichettaLink *testo, TImmagine *icona)
{
    // Kept for the slots, which use it without a check, so ImpostaLink must run before the link
    // can be pressed.
    link = testo;
    connect(testo, &TEtichettaLink::premuto, this, &TDialogoLink::lnkWebMouseDown);
    connect(testo, &TEtichettaLink::rilasciato, this, &TDialogoLink::lnkWebMouseUp);
    connect(testo, &TEtichettaLink::clic, this, &TDialogoLink::lnkWebClick);
    connect(icona, &TImmagine::premuto, this, &TDialogoLink::lnkWebMouseDown);
    connect(icona, &TImmagine::rilasciato, this, &TDialogoLink::lnkWebMouseUp);
    connect(icona, &TImmagine::clic, this, &TDialogoLink::lnkWebClick);
}

void TDialogoLink::lnkWebMouseDown()
{
    link->Colora(TEtichettaLink::ColorePremuto());
}

void TDialogoLink::lnkWebMouseUp()
{
    link->Colora(TEtichettaLink::ColoreRiposo());
}

void TDialogoLink::lnkWebClick()
{
    link->Colora(TEtichettaLink::ColoreRiposo());
    TMisc::Open(Destinazione());
}
