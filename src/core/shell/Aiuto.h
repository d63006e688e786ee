#pragma once

#include <QString>
#include <QStringList>

// The help topics: a title and its paragraphs, shown by the help window of every screen.
enum class ArgomentoGuida
{
    Panoramica,
    Dizionari,
    Esportazione,
    Pubblicazione,
    Scambio,
    Server
};

namespace Aiuto {

QString Titolo(ArgomentoGuida argomento);
QStringList Paragrafi(ArgomentoGuida argomento);
// The paragraphs with one empty line (CR LF CR LF) between them and nothing at either end.
QString Testo(ArgomentoGuida argomento);

} // namespace Aiuto
