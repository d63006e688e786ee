/*
 * Small ASCII-only text helpers: trimming, case changes, a substring test and an ordering for
 * lists. Only a to z and A to Z are ever changed or folded, so accented letters keep their case
 * and compare by code unit.
 */
#include "common/Testo.h"

namespace Testo {

QString Rifila(const QString &testo)
{
    qsizetype inizio = 0;
    qsizetype fine = testo.size();
    // Every code unit up to 32 counts as blank, so tabs, line ends and other control characters
    // are trimmed along with spaces.
    while (inizio < fine && testo.at(inizio).unicode() <= 32)
        ++inizio;
    while (fine > inizio && testo.at(fine - 1).unicode() <= 32)
        --fine;
    if (inizio == 0 && fine == testo.size())
        return testo;
    return testo.mid(inizio, fine - inizio);
}

QString Maiuscole(const QString &testo)
{
    QString risultato = testo;
    for (QChar &c : risultato) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            c = QChar(char16_t(u - 32));
    }
    return risultato;
}

QString Minuscole(const QString &testo)
{
    QString risultato = testo;
    for (QChar &c : risultato) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + 32));
    }
    return risultato;
}

static inline char16_t Piega(char16_t u)
{
    return (u >= u'a' && u <= u'z') ? char16_t(u - 32) : u;
}

bool ContieneMinuscolo(QStringView testo, QStringView cercato)
{
    // Only testo is lowered, so cercato must already be lower case. An empty cercato matches at
    // position 0 and gives true.
    auto minuscola = [](char16_t u) { return (u >= u'A' && u <= u'Z') ? char16_t(u + 32) : u; };
    const qsizetype m = cercato.size();
    for (qsizetype inizio = 0; inizio + m <= testo.size(); ++inizio) {
        qsizetype i = 0;
        while (i < m && minuscola(testo[inizio + i].unicode()) == cercato[i].unicode())
            ++i;
        if (i == m)
            return true;
    }
    return false;
}

int ConfrontaElenco(QStringView a, QStringView b)
{
    const qsizetype n = qMin(a.size(), b.size());
    const QChar *pa = a.constData();
    const QChar *pb = b.constData();
    for (qsizetype i = 0; i < n; ++i) {
        // Folding to upper case puts characters between Z and a after the letters: "_" (0x5F)
        // sorts after "a", which folds to 0x41.
        const char16_t ca = Piega(pa[i].unicode());
        const char16_t cb = Piega(pb[i].unicode());
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace Testo
