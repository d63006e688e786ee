#pragma once

#include "core/data/Scheda.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// What the exchange formats share: the card's eight fields in a fixed order, with the names
// the program writes in a header row and recognises when it reads one back.
namespace Scambio {

using Campo = CampoScheda;
constexpr int numeroCampi = 8;

// "Parola o locuzione", "Settore", "Creatore", "Anno coniazione", "Spiegazione dettagliata",
// "Definizione concisa", "Note", "Scheda completata".
QString Intestazione(Campo campo);

// The card's fields as text, in the order above: trimmed, the explanation with "\n" between
// its lines, the completed mark "Sì" or "No" as the record holds it (empty when unmarked).
std::array<QString, numeroCampi> Testi(const TScheda &scheda);

// A table read from a file: its header row, if it has one, and the rows below, each cell as
// the file holds it.
struct TTabella
{
    QStringList intestazioni;
    std::vector<QStringList> righe;
};

} // namespace Scambio
