#include "core/access/Profilo.h"

#include "core/common/Salvataggio.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <QStringList>

namespace Profilo {
namespace {

QString Sezione(const QString &riga)
{
    const QString t = riga.trimmed();
    if (t.size() >= 2 && t.startsWith(u'[') && t.endsWith(u']'))
        return t.mid(1, t.size() - 2).trimmed();
    return QString();
}

bool ESezione(const QString &riga)
{
    const QString t = riga.trimmed();
    return t.startsWith(u'[') && t.endsWith(u']');
}

// The key of a "key=value" line; null for comments and other lines.
QString Chiave(const QString &riga)
{
    const QString t = riga.trimmed();
    if (t.startsWith(u';') || ESezione(t))
        return QString();
    const qsizetype uguale = t.indexOf(u'=');
    if (uguale < 0)
        return QString();
    return t.left(uguale).trimmed();
}

QString Valore(const QString &riga)
{
    QString v = riga.mid(riga.indexOf(u'=') + 1).trimmed();
    if (v.size() >= 2 &&
        ((v.startsWith(u'"') && v.endsWith(u'"')) || (v.startsWith(u'\'') && v.endsWith(u'\''))))
        v = v.mid(1, v.size() - 2);
    return v;
}

bool Uguali(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// One line and the end it has in the file: "\r\n", "\n", or none for a last line without one.
struct TRiga
{
    QString testo;
    QString fine;
};

QList<TRiga> Righe(const QByteArray &dati)
{
    const QString testo = QString::fromLatin1(dati);
    QList<TRiga> righe;
    qsizetype inizio = 0;
    while (inizio < testo.size()) {
        const qsizetype aCapo = testo.indexOf(u'\n', inizio);
        if (aCapo < 0) {
            righe.append({testo.mid(inizio), QString()});
            break;
        }
        const bool cr = aCapo > inizio && testo[aCapo - 1] == u'\r';
        righe.append({testo.mid(inizio, aCapo - inizio - (cr ? 1 : 0)),
                      cr ? QStringLiteral("\r\n") : QStringLiteral("\n")});
        inizio = aCapo + 1;
    }
    return righe;
}

// The end most lines have, for a line the program adds; Windows' own when none prevails.
QString FineAbituale(const QList<TRiga> &righe)
{
    qsizetype soloLf = 0;
    qsizetype crLf = 0;
    for (const TRiga &r : righe) {
        if (r.fine == u"\n")
            ++soloLf;
        else if (!r.fine.isEmpty())
            ++crLf;
    }
    return soloLf > crLf ? QStringLiteral("\n") : QStringLiteral("\r\n");
}

// Adds lines after the one at dopo (-1: at the start). After a last line without an end, that
// line takes one and the new last line goes without, as the file did.
void Inserisci(QList<TRiga> &righe, qsizetype dopo, const QStringList &nuove)
{
    const QString fine = FineAbituale(righe);
    const bool senzaFine = dopo >= 0 && dopo == righe.size() - 1 && righe[dopo].fine.isEmpty();
    if (senzaFine)
        righe[dopo].fine = fine;
    for (qsizetype i = 0; i < nuove.size(); ++i) {
        const bool ultima = senzaFine && i == nuove.size() - 1;
        righe.insert(dopo + 1 + i, {nuove[i], ultima ? QString() : fine});
    }
}

} // namespace

QString LeggiValore(const QString &percorso, const QString &sezione, const QString &chiave)
{
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    bool dentro = false;
    for (const TRiga &riga : Righe(file.readAll())) {
        if (ESezione(riga.testo)) {
            dentro = Uguali(Sezione(riga.testo), sezione);
            continue;
        }
        if (dentro && Uguali(Chiave(riga.testo), chiave))
            return Valore(riga.testo);
    }
    return QString();
}

bool ScriviValore(const QString &percorso, const QString &sezione, const QString &chiave,
                  const QString &valore)
{
    // Never written through a link, even one to nothing: the file it names may be anyone's,
    // and the new file would land there.
    if (QFileInfo(percorso).isSymLink())
        return false;
    QByteArray dati;
    if (QFileInfo::exists(percorso)) {
        // Root may write anywhere; a store marked read-only stays as it is all the same.
        if (!(QFile::permissions(percorso) & QFileDevice::WriteOwner))
            return false;
        QFile file(percorso);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        dati = file.readAll();
    }
    QList<TRiga> righe = Righe(dati);

    // Only the changed line is rewritten; every other keeps its own end.
    const QString nuova = chiave + u'=' + valore;
    qsizetype inizio = -1;
    qsizetype ultimaDellaSezione = -1;
    bool fatto = false;
    for (qsizetype i = 0; i < righe.size() && !fatto; ++i) {
        const QString &testo = righe[i].testo;
        if (ESezione(testo)) {
            if (inizio >= 0)
                break;
            if (Uguali(Sezione(testo), sezione))
                inizio = ultimaDellaSezione = i;
            continue;
        }
        if (inizio < 0)
            continue;
        if (!testo.trimmed().isEmpty())
            ultimaDellaSezione = i;
        if (Uguali(Chiave(testo), chiave)) {
            righe[i].testo = nuova;
            fatto = true;
        }
    }
    if (!fatto && inizio >= 0) {
        Inserisci(righe, ultimaDellaSezione, {nuova});
    } else if (!fatto) {
        Inserisci(righe, righe.size() - 1, {u'[' + sezione + u']', nuova});
    }

    QSaveFile file(percorso);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QString intero;
    for (const TRiga &riga : std::as_const(righe))
        intero += riga.testo + riga.fine;
    const QByteArray testo = intero.toLatin1();
    // The old file goes only once the new one is whole and on the disk: a store cut short
    // by a full disk or a power cut would let no one in.
    if (file.write(testo) != testo.size() || !Salvataggio::SuDisco(file))
        return false;
    return Salvataggio::Conferma(file);
}

} // namespace Profilo
