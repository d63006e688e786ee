#pragma once

#include <QDate>
#include <QString>

// The process-wide formats: short date "dd/mm/yyyy" with the system's date separator and
// "," as decimal separator, whatever the regional settings say about order and separator.
namespace Formati {

void ImpostaFormatiProcesso();

QString SeparatoreData();
QString DataBreve(const QDate &data);
QString NumeroDecimale(double valore, int decimali);

} // namespace Formati
