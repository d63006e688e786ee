#pragma once

#include <QString>

// Writes the user guide: a title page with the program's picture (any image Qt reads, SVG
// included), the three help topics with their titles and paragraphs, each paragraph once
// though topics share some, and the pictures of the main screens found in cartellaSchermate.
bool GeneraGuidaPdf(const QString &percorso, const QString &cartellaSchermate,
                    const QString &immagineTitolo = QString());
