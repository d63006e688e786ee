#pragma once

#include <QString>

// Writes the user guide: a title page, the three help topics with their titles and
// paragraphs, and the pictures of the main screens found in cartellaSchermate.
bool GeneraGuidaPdf(const QString &percorso, const QString &cartellaSchermate);
