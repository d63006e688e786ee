#pragma once

#include <QString>

#include <utility>

// How an operation of core ended: its outcome, one of the operation's own codes, and where a
// part of it failed in words of its own (a server's answer, a reader's reason), those words,
// caught where it failed. The screens and the command line put them in their message, or their
// own fixed one when there are none, and never ask the failing part again.
template <class Codice> struct TEsito
{
    TEsito(Codice esito = {}, QString parole = {}) : codice(esito), dettaglio(std::move(parole)) {}

    // The message: the failing part's words, or fisso when it had none.
    QString Testo(const QString &fisso) const { return dettaglio.isEmpty() ? fisso : dettaglio; }

    // Where only the outcome matters: a switch, a comparison.
    operator Codice() const { return codice; }

    Codice codice;
    QString dettaglio;
};
