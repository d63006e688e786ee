#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <string_view>
#include <utility>

// Windows-1252 exactly as Windows converts it. The five bytes the code page leaves
// undefined (81, 8D, 8F, 90, 9D) map to the control characters of the same value and
// back, so any byte survives a read and a write; a character the code page lacks
// becomes "?" (one "?" for a whole surrogate pair).
namespace Cp1252 {

QString Decodifica(const char *dati, qsizetype lunghezza);
inline QString Decodifica(std::string_view byte)
{
    return Decodifica(byte.data(), qsizetype(byte.size()));
}
// Appends the decoded text, with no string of its own in between.
void AggiungiDecodificato(QString &destinazione, const char *dati, qsizetype lunghezza);
// Writes one character per byte at destinazione and returns the end of what it wrote.
char16_t *DecodificaIn(char16_t *destinazione, const char *dati, qsizetype lunghezza);
// Text is composed (NFC) first, so a letter typed with a separate accent is kept.
QByteArray Codifica(const QString &testo);
QString Composto(const QString &testo);
// Whether the code page holds every character of the text, that is Codifica loses nothing;
// the bytes go to byte either way.
bool CodificaEsatta(const QString &testo, QByteArray &byte);

// Where the composed text holds characters the code page lacks: start and length of each
// (a surrogate pair is one character of length 2).
QList<std::pair<qsizetype, qsizetype>> PosizioniMancanti(const QString &composto);
// The characters at those places, added to caratteri unless there already, in order.
void AggiungiCaratteri(const QString &composto,
                       const QList<std::pair<qsizetype, qsizetype>> &posizioni,
                       QStringList &caratteri);
// The characters of the text the code page lacks, each once, in the order they first appear,
// added to those of other texts already in caratteri.
void AggiungiCaratteriMancanti(const QString &testo, QStringList &caratteri);
QStringList CaratteriMancanti(const QString &testo);

// How many bytes Codifica would produce: what a field of the file stores.
qsizetype LunghezzaCodificata(const QString &testo);

} // namespace Cp1252
