/*
 * Text helpers: case changes and comparisons go one code unit at a time through Maiuscola and
 * Minuscola, trimming drops control characters as well as spaces, and Citato wraps text in « » for
 * messages.
 */
#include "core/common/Testo.h"

#include <QDir>

namespace Testo {

QStringView Rifilato(QStringView testo)
{
    qsizetype inizio = 0;
    qsizetype fine = testo.size();
    // Every code unit up to 32 counts as blank, so "\ta b\r\n" trims to "a b".
    while (inizio < fine && testo[inizio].unicode() <= 32)
        ++inizio;
    while (fine > inizio && testo[fine - 1].unicode() <= 32)
        --fine;
    return testo.sliced(inizio, fine - inizio);
}

QString Rifila(const QString &testo)
{
    const QStringView rifilato = Rifilato(testo);
    // An unchanged size means nothing was trimmed, so the text itself is returned.
    return rifilato.size() == testo.size() ? testo : rifilato.toString();
}

QString Maiuscole(const QString &testo)
{
    QString risultato = testo;
    for (QChar &c : risultato)
        c = QChar(Maiuscola(c.unicode()));
    return risultato;
}

QString Minuscole(const QString &testo)
{
    QString risultato = testo;
    for (QChar &c : risultato)
        c = QChar(Minuscola(c.unicode()));
    return risultato;
}

// Only the text's characters go through Minuscola, so cercato must already be lower case; an empty
// cercato always matches.
bool ContieneMinuscolo(QStringView testo, QStringView cercato)
{
    const qsizetype m = cercato.size();
    for (qsizetype inizio = 0; inizio + m <= testo.size(); ++inizio) {
        qsizetype i = 0;
        while (i < m && Minuscola(testo[inizio + i].unicode()) == cercato[i].unicode())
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
        // Both sides go through Maiuscola before comparing, and a prefix sorts first: "ab" against
        // "ABC" gives -1.
        const char16_t ca = Maiuscola(pa[i].unicode());
        const char16_t cb = Maiuscola(pb[i].unicode());
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

QString Citato(const QString &testo)
{
    return QStringLiteral("\u00AB") + testo + QStringLiteral("\u00BB");
}

QString Nativo(const QString &percorso)
{
    return Citato(QDir::toNativeSeparators(percorso));
}

} // namespace Testo
