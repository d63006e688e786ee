#pragma once

#include "core/common/Avanzamento.h"
#include "core/output/Pubblicazione.h"

#include <QDate>
#include <QString>

// The dictionary as a static website in one folder that opens from the disk with no server
// and no outside resource: index.html with the letters and a search box, one page per
// initial letter with an anchor per entry, a small index the search reads.
namespace Sito {

struct TOpzioni
{
    // The dictionary's name, on every page.
    QString titolo;
    QDate data;
};

// Writes the site of the selected entries of the open dictionary to cartella.
// The site is made in a new folder beside it and takes its place only when complete; a folder
// already there is replaced only when it is empty or holds a site this program made.
Pubblicazione::TEsitoPubblicazione Scrivi(const QString &cartella, TDeposito &archivio,
                                          const Pubblicazione::TSelezione &selezione,
                                          const TOpzioni &opzioni,
                                          const TAvanzamento &avanzamento = {});

} // namespace Sito
