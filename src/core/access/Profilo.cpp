#include "core/access/Profilo.h"

#include "core/common/Salvataggio.h"

#include <QFile>
#include <QFileInfo>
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

// Lines without their ends; the file's own line end is kept for the rewrite.
QStringList Righe(const QByteArray &dati, QString *fineRiga)
{
    const QString testo = QString::fromLatin1(dati);
    *fineRiga = testo.contains(QStringLiteral("\r\n")) || !testo.contains(u'\n')
                    ? QStringLiteral("\r\n")
                    : QStringLiteral("\n");
    QStringList righe = testo.split(u'\n');
    for (QString &r : righe) {
        if (r.endsWith(u'\r'))
            r.chop(1);
    }
    return righe;
}

} // namespace

QString LeggiValore(const QString &percorso, const QString &sezione, const QString &chiave)
{
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString fineRiga;
    bool dentro = false;
    for (const QString &riga : Righe(file.readAll(), &fineRiga)) {
        if (ESezione(riga)) {
            dentro = Uguali(Sezione(riga), sezione);
            continue;
        }
        if (dentro && Uguali(Chiave(riga), chiave))
            return Valore(riga);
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
    QString fineRiga;
    QStringList righe = dati.isEmpty() ? QStringList() : Righe(dati, &fineRiga);
    if (fineRiga.isEmpty())
        fineRiga = QStringLiteral("\r\n");
    const bool fineFinale = !righe.isEmpty() && righe.last().isEmpty();
    if (fineFinale)
        righe.removeLast();

    const QString nuova = chiave + u'=' + valore;
    qsizetype inizio = -1;
    qsizetype ultimaDellaSezione = -1;
    bool fatto = false;
    for (qsizetype i = 0; i < righe.size() && !fatto; ++i) {
        if (ESezione(righe[i])) {
            if (inizio >= 0)
                break;
            if (Uguali(Sezione(righe[i]), sezione))
                inizio = ultimaDellaSezione = i;
            continue;
        }
        if (inizio < 0)
            continue;
        if (!righe[i].trimmed().isEmpty())
            ultimaDellaSezione = i;
        if (Uguali(Chiave(righe[i]), chiave)) {
            righe[i] = nuova;
            fatto = true;
        }
    }
    if (!fatto && inizio >= 0) {
        righe.insert(ultimaDellaSezione + 1, nuova);
    } else if (!fatto) {
        righe << u'[' + sezione + u']' << nuova;
    }

    QSaveFile file(percorso);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString fine = fineFinale || dati.isEmpty() ? fineRiga : QString();
    const QByteArray testo = (righe.join(fineRiga) + fine).toLatin1();
    // The old file goes only once the new one is whole and on the disk: a store cut short
    // by a full disk or a power cut would let no one in.
    if (file.write(testo) != testo.size() || !Salvataggio::SuDisco(file))
        return false;
    return Salvataggio::Conferma(file);
}

} // namespace Profilo
