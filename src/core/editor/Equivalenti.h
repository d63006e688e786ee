#pragma once

#include "core/data/Corredo.h"

#include <QList>
#include <QString>

// The rules of the editor's equivalents, for the window that edits them and for the save.
namespace Equivalenti {

// How a language is offered in a list: "inglese (en)"; a code the program does not name is
// given as it is.
QString Voce(const QString &codice);
// The code of what the user chose or typed in a language list: an offered line, a name
// ("inglese", "English") or a code ("pt-br"); empty when none is recognised.
QString CodiceDa(const QString &testo);

// The equivalents as they are to be saved: languages as codes, texts trimmed, lines with no
// term and nothing else dropped. On a line the store would refuse, returns the message and
// sets errato to its index in equivalenti as given, leaving equivalenti as it was; returns
// empty once every line is fit.
QString Controlla(QList<TEquivalente> &equivalenti, qsizetype &errato);

// For the editor's status bar: "3 equivalenti (en, fr)", "1 equivalente (de)", or empty.
QString Riepilogo(const QList<TEquivalente> &equivalenti);

} // namespace Equivalenti
