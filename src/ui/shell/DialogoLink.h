#pragma once

#include "ui/common/Schermata.h"

class TEtichettaLink;
class TImmagine;

// A small dialog with one link, its text and its icon: pressing either turns the text orange,
// releasing turns it dark blue, and a click opens the link's target through the desktop.
class TDialogoLink : public TDialogoFisso
{
    Q_OBJECT

public:
    using TDialogoFisso::TDialogoFisso;

protected:
    // Binds the link; called by each dialog once its form is set up.
    void ImpostaLink(TEtichettaLink *testo, TImmagine *icona);
    virtual QString Destinazione() const = 0;

private slots:
    void lnkWebMouseDown();
    void lnkWebMouseUp();
    void lnkWebClick();

private:
    TEtichettaLink *link = nullptr;
};
