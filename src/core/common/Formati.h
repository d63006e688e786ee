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
// A count as Italian writes it: "100.000".
QString Numero(qint64 valore);

} // namespace Formati
