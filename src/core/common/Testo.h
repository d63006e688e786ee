#pragma once

#include <QString>
#include <QStringView>

// The text rules shared by every screen: the program compares and trims the way the
// original Windows program did, not the way QString does.
namespace Testo {

// Removes leading and trailing characters whose code is 32 or less (blanks and control
// characters), and nothing else: U+00A0 and U+0085 stay.
QString Rifila(const QString &testo);
QStringView Rifilato(QStringView testo);

// Only a to z become A to Z; accented letters keep their case.
constexpr char16_t Maiuscola(char16_t u)
{
    return (u >= u'a' && u <= u'z') ? char16_t(u - 32) : u;
}
QString Maiuscole(const QString &testo);

// Only A to Z become a to z.
constexpr char16_t Minuscola(char16_t u)
{
    return (u >= u'A' && u <= u'Z') ? char16_t(u + 32) : u;
}
QString Minuscole(const QString &testo);

// Whether testo, with only A to Z lowered, holds cercato, which is lowered already. Works in
// place: find in list runs it over every line of a long list.
bool ContieneMinuscolo(QStringView testo, QStringView cercato);

// The order of the sorted lists: UTF-16 code units compared after folding a to z to upper
// case; a line that is a prefix of another sorts first. Returns <0, 0 or >0.
int ConfrontaElenco(QStringView a, QStringView b);

// «testo», as the messages quote names and paths.
QString Citato(const QString &testo);
// A path quoted, with the system's separators.
QString Nativo(const QString &percorso);

inline bool PrimaInElenco(QStringView a, QStringView b)
{
    return ConfrontaElenco(a, b) < 0;
}

} // namespace Testo
