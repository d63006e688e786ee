#include "core/common/Profilo.h"

#include "core/common/Salvataggio.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <optional>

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

// The encoding its byte-order mark names. A file without one is Windows' 8-bit text, taken
// byte for byte so that a rewrite keeps every byte of the other lines.
enum class Codifica
{
    Latin1,
    Utf8,
    Utf16Le,
    Utf16Be
};

constexpr QByteArrayView marcaUtf8("\xEF\xBB\xBF");
constexpr QByteArrayView marcaUtf16Le("\xFF\xFE");
constexpr QByteArrayView marcaUtf16Be("\xFE\xFF");

struct TTesto
{
    Codifica codifica = Codifica::Latin1;
    QList<TRiga> righe;
};

// Control characters no text file holds: a file with them is damaged, not a text to read.
bool Binario(QChar c)
{
    const char16_t u = c.unicode();
    return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\v' && u != u'\f' && u != u'\r') ||
           u == 0x7F;
}

// Every code unit as it is, so a rewrite gives back the same bytes.
QString DaUtf16(QByteArrayView dati, bool bigEndian)
{
    QString testo(dati.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const auto *coppia = reinterpret_cast<const uchar *>(dati.data() + 2 * i);
        testo[i] =
            QChar(bigEndian ? qFromBigEndian<quint16>(coppia) : qFromLittleEndian<quint16>(coppia));
    }
    return testo;
}

QByteArray InUtf16(const QString &testo, bool bigEndian)
{
    QByteArray dati(testo.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < testo.size(); ++i) {
        auto *coppia = reinterpret_cast<uchar *>(dati.data() + 2 * i);
        if (bigEndian)
            qToBigEndian<quint16>(testo[i].unicode(), coppia);
        else
            qToLittleEndian<quint16>(testo[i].unicode(), coppia);
    }
    return dati;
}

std::optional<QString> Decodifica(QByteArrayView dati, Codifica *codifica)
{
    QString testo;
    if (dati.startsWith(marcaUtf8)) {
        *codifica = Codifica::Utf8;
        const QByteArrayView resto = dati.sliced(marcaUtf8.size());
        testo = QString::fromUtf8(resto);
        if (testo.toUtf8() != resto)
            return std::nullopt;
    } else if (dati.startsWith(marcaUtf16Le) || dati.startsWith(marcaUtf16Be)) {
        const bool bigEndian = dati.startsWith(marcaUtf16Be);
        *codifica = bigEndian ? Codifica::Utf16Be : Codifica::Utf16Le;
        if (dati.size() % 2 != 0)
            return std::nullopt;
        testo = DaUtf16(dati.sliced(2), bigEndian);
    } else {
        *codifica = Codifica::Latin1;
        testo = QString::fromLatin1(dati);
    }
    if (std::any_of(testo.cbegin(), testo.cend(), Binario))
        return std::nullopt;
    return testo;
}

QByteArray Codificato(const QString &testo, Codifica codifica)
{
    switch (codifica) {
    case Codifica::Latin1:
        break;
    case Codifica::Utf8:
        return marcaUtf8.toByteArray() + testo.toUtf8();
    case Codifica::Utf16Le:
        return marcaUtf16Le.toByteArray() + InUtf16(testo, false);
    case Codifica::Utf16Be:
        return marcaUtf16Be.toByteArray() + InUtf16(testo, true);
    }
    return testo.toLatin1();
}

// Whether the text can go into a line of the file as it is: no line break or other control
// character, and nothing the file's encoding lacks.
bool Scrivibile(const QString &testo, Codifica codifica)
{
    const bool controlli = std::any_of(testo.cbegin(), testo.cend(), [](QChar c) {
        return c != u'\t' && (c.unicode() < 0x20 || c.unicode() == 0x7F);
    });
    if (controlli)
        return false;
    if (codifica == Codifica::Latin1)
        return std::all_of(testo.cbegin(), testo.cend(),
                           [](QChar c) { return c.unicode() <= 0xFF; });
    return testo.isValidUtf16();
}

// The file's lines, or nothing when its bytes are no text.
std::optional<TTesto> Leggi(const QByteArray &dati)
{
    TTesto letto;
    const std::optional<QString> testo = Decodifica(dati, &letto.codifica);
    if (!testo)
        return std::nullopt;
    qsizetype inizio = 0;
    while (inizio < testo->size()) {
        const qsizetype aCapo = testo->indexOf(u'\n', inizio);
        if (aCapo < 0) {
            letto.righe.append({testo->mid(inizio), QString()});
            break;
        }
        const bool cr = aCapo > inizio && testo->at(aCapo - 1) == u'\r';
        letto.righe.append({testo->mid(inizio, aCapo - inizio - (cr ? 1 : 0)),
                            cr ? QStringLiteral("\r\n") : QStringLiteral("\n")});
        inizio = aCapo + 1;
    }
    return letto;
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

std::optional<QString> LeggiValoreIntegro(const QString &percorso, const QString &sezione,
                                          const QString &chiave)
{
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly)) {
        // Missing is one thing; there but unreadable (a folder in its place, no right to
        // read it) is a damaged store.
        if (QFileInfo::exists(percorso))
            return std::nullopt;
        return QString();
    }
    const std::optional<TTesto> letto = Leggi(file.readAll());
    if (!letto)
        return std::nullopt;
    bool dentro = false;
    for (const TRiga &riga : letto->righe) {
        if (ESezione(riga.testo)) {
            dentro = Uguali(Sezione(riga.testo), sezione);
            continue;
        }
        if (dentro && Uguali(Chiave(riga.testo), chiave))
            return Valore(riga.testo);
    }
    return QString();
}

QString LeggiValore(const QString &percorso, const QString &sezione, const QString &chiave)
{
    return LeggiValoreIntegro(percorso, sezione, chiave).value_or(QString());
}

QStringList Sezioni(const QString &percorso)
{
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const std::optional<TTesto> letto = Leggi(file.readAll());
    if (!letto)
        return {};
    QStringList sezioni;
    for (const TRiga &riga : letto->righe) {
        if (!ESezione(riga.testo))
            continue;
        const QString nome = Sezione(riga.testo);
        // A repeated section is the first one for every read: it is listed once.
        if (!sezioni.contains(nome, Qt::CaseInsensitive))
            sezioni << nome;
    }
    return sezioni;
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
    // A damaged file is left for the user to put right; a second section would only hide it.
    std::optional<TTesto> letto = Leggi(dati);
    if (!letto)
        return false;
    for (const QString &parte : {sezione, chiave, valore}) {
        if (!Scrivibile(parte, letto->codifica))
            return false;
    }
    QList<TRiga> &righe = letto->righe;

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
    const QByteArray testo = Codificato(intero, letto->codifica);
    // The old file goes only once the new one is whole and on the disk: a store cut short
    // by a full disk or a power cut would let no one in.
    if (file.write(testo) != testo.size() || !Salvataggio::SuDisco(file))
        return false;
    // A link put in the store's place while it was being written is refused too.
    if (QFileInfo(percorso).isSymLink()) {
        file.cancelWriting();
        return false;
    }
    return Salvataggio::Conferma(file);
}

} // namespace Profilo
