#pragma once

#include <QString>
#include <QStringList>

// The help topics: a title and its paragraphs, shown by the help window of every screen and
// printed in the guide. The texts are in resources/aiuto, one file per topic.
enum class ArgomentoGuida
{
    Panoramica,
    Dizionari,
    Esportazione,
    Pubblicazione,
    Scambio,
    Equivalenti,
    Server // the last: the topics are counted up to it
};

namespace Aiuto {

QString Titolo(ArgomentoGuida argomento);
QStringList Paragrafi(ArgomentoGuida argomento);
// The paragraphs with one empty line (CR LF CR LF) between them and nothing at either end.
QString Testo(ArgomentoGuida argomento);

} // namespace Aiuto
