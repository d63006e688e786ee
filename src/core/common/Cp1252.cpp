/*
 * Converts between Windows-1252 bytes and QString. Decoding reads a 256-entry table built at
 * compile time from alti. Encoding composes the text to NFC first, then maps each code unit back
 * with ByteDi. PosizioniMancanti and the functions built on it report the characters ByteDi cannot
 * map. LunghezzaCodificata counts bytes the way Codifica emits them, so these functions must all
 * treat surrogate pairs alike.
 */
#include "core/common/Cp1252.h"

#include <array>

namespace Cp1252 {
namespace {

// Bytes 80 to 9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> alti = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Every byte's character, so decoding is one look-up a byte.
constexpr std::array<char16_t, 256> TabellaDecodifica()
{
    std::array<char16_t, 256> tabella{};
    for (std::size_t b = 0; b < 256; ++b)
        tabella[b] = (b >= 0x80 && b < 0xA0) ? alti[b - 0x80] : char16_t(b);
    return tabella;
}
constexpr std::array<char16_t, 256> decodifica = TabellaDecodifica();

char ByteDi(char16_t u)
{
    // Bytes 00-7F and A0-FF stand for themselves. Any other code unit is looked up in alti, and
    // one that alti does not list, a lone surrogate among them, becomes "?".
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    for (std::size_t i = 0; i < alti.size(); ++i) {
        if (alti[i] == u)
            return char(0x80 + i);
    }
    return '?';
}

} // namespace

void AggiungiDecodificato(QString &destinazione, const char *dati, qsizetype lunghezza)
{
    const qsizetype inizio = destinazione.size();
    // The string grows first, and the bytes are decoded straight into its new tail, one code unit
    // per byte.
    destinazione.resize(inizio + lunghezza);
    DecodificaIn(reinterpret_cast<char16_t *>(destinazione.data()) + inizio, dati, lunghezza);
}

char16_t *DecodificaIn(char16_t *destinazione, const char *dati, qsizetype lunghezza)
{
    for (qsizetype i = 0; i < lunghezza; ++i)
        destinazione[i] = decodifica[static_cast<unsigned char>(dati[i])];
    return destinazione + lunghezza;
}

QString Decodifica(const char *dati, qsizetype lunghezza)
{
    QString testo;
    AggiungiDecodificato(testo, dati, lunghezza);
    return testo;
}

// A character typed as a letter and its accent is one character of the code page once
// composed: "e" and U+0301 is "\u00E9", not "e?". Text with no combining marks is returned as
// it is, without a copy.
QString Composto(const QString &testo)
{
    return testo.normalized(QString::NormalizationForm_C);
}

QByteArray Codifica(const QString &testoDato)
{
    const QString testo = Composto(testoDato);
    QByteArray dati;
    dati.reserve(testo.size());
    const qsizetype n = testo.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = testo.at(i);
        // An unpaired surrogate is not skipped here; it reaches ByteDi and gives a "?" of its own.
        if (c.isHighSurrogate() && i + 1 < n && testo.at(i + 1).isLowSurrogate()) {
            dati.append('?');
            ++i;
            continue;
        }
        dati.append(ByteDi(c.unicode()));
    }
    return dati;
}

bool CodificaEsatta(const QString &testo, QByteArray &byte)
{
    const QString composto = Composto(testo);
    byte = Codifica(composto);
    // Decoding the bytes back and comparing catches every "?" that Codifica made up, while a "?"
    // already in the text still compares equal.
    return Decodifica(byte.constData(), byte.size()) == composto;
}

QList<std::pair<qsizetype, qsizetype>> PosizioniMancanti(const QString &composto)
{
    QList<std::pair<qsizetype, qsizetype>> posizioni;
    const qsizetype n = composto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = composto.at(i);
        if (c.isHighSurrogate() && i + 1 < n && composto.at(i + 1).isLowSurrogate()) {
            posizioni.append({i, 2});
            ++i;
        } else if (ByteDi(c.unicode()) == '?' && c != u'?') {
            posizioni.append({i, 1});
        }
    }
    return posizioni;
}

void AggiungiCaratteri(const QString &composto,
                       const QList<std::pair<qsizetype, qsizetype>> &posizioni,
                       QStringList &caratteri)
{
    for (const auto &[inizio, lunghezza] : posizioni) {
        const QString carattere = composto.mid(inizio, lunghezza);
        if (!caratteri.contains(carattere))
            caratteri << carattere;
    }
}

void AggiungiCaratteriMancanti(const QString &testo, QStringList &caratteri)
{
    const QString composto = Composto(testo);
    AggiungiCaratteri(composto, PosizioniMancanti(composto), caratteri);
}

QStringList CaratteriMancanti(const QString &testo)
{
    QStringList caratteri;
    AggiungiCaratteriMancanti(testo, caratteri);
    return caratteri;
}

qsizetype LunghezzaCodificata(const QString &testoDato)
{
    const QString testo = Composto(testoDato);
    qsizetype lunghezza = 0;
    const qsizetype n = testo.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (testo.at(i).isHighSurrogate() && i + 1 < n && testo.at(i + 1).isLowSurrogate())
            ++i;
        // Example: "e" followed by U+0301 composes to one code unit and counts 1; a surrogate pair
        // also counts 1.
        ++lunghezza;
    }
    return lunghezza;
}

} // namespace Cp1252
