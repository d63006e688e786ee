#include "core/access/Accesso.h"

#include "core/common/Segreti.h"

#include "core/access/Crypt.h"
#include "core/common/Profilo.h"
#include "core/common/Programma.h"
#include "core/common/Testo.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <sodium.h>

#include <algorithm>
#include <optional>

namespace Accesso {
namespace {

const QString sezione = QStringLiteral("Accesso");
const QString chiave = QStringLiteral("Valore");
const QString sezioneCifratura = QStringLiteral("Cifratura");

// The dearest hash a login computes. A store asking for more is damaged, not slow: its check
// would hold the screen for minutes or take gigabytes, and the program never writes one.
constexpr unsigned long long passateMassime = crypto_pwhash_OPSLIMIT_MODERATE;
constexpr size_t memoriaMassima = crypto_pwhash_MEMLIMIT_MODERATE;
constexpr quint64 corsie = 1;
static_assert(crypto_pwhash_OPSLIMIT_INTERACTIVE <= passateMassime &&
              crypto_pwhash_MEMLIMIT_INTERACTIVE <= memoriaMassima);

// Verifica and Imposta wipe every copy of a password they make; the caller wipes what it
// holds (Segreti::Cancella).
using Segreti::Cancella;

void Cancella(QByteArray &dati)
{
    const auto &d = dati.data_ptr();
    if (!d.isMutable() || d.constAllocatedCapacity() == 0)
        return;
    char *inizio = const_cast<char *>(dati.constData()) - d.freeSpaceAtBegin();
    sodium_memzero(inizio, size_t(d.constAllocatedCapacity()));
}

bool Sodio()
{
    static const bool pronto = sodium_init() >= 0;
    return pronto;
}

bool EHash(const QString &valore)
{
    return valore.startsWith(QStringLiteral("$argon2"));
}

bool EEsadecimale(const QString &valore)
{
    return std::all_of(valore.cbegin(), valore.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f');
    });
}

std::optional<quint16> Numero(const QString &testo)
{
    bool ok = false;
    const uint n = testo.toUInt(&ok);
    if (!ok || n > 0xFFFF)
        return std::nullopt;
    return quint16(n);
}

std::optional<TParametriCifratura> Parametri()
{
    const QString percorso = PercorsoArchivio();
    const auto stato =
        Numero(Profilo::LeggiValore(percorso, sezioneCifratura, QStringLiteral("StatoIniziale")));
    const auto moltiplicatore =
        Numero(Profilo::LeggiValore(percorso, sezioneCifratura, QStringLiteral("Moltiplicatore")));
    const auto addendo =
        Numero(Profilo::LeggiValore(percorso, sezioneCifratura, QStringLiteral("Addendo")));
    if (!stato || !moltiplicatore || !addendo)
        return std::nullopt;
    return TParametriCifratura{*stato, *moltiplicatore, *addendo};
}

// Whether the cost a hash names ("$argon2id$v=19$m=65536,t=2,p=1$...", memory in KiB) is one
// the program would pay; read from the text, before any hashing.
bool CostoAmmesso(const QString &hash)
{
    static const QRegularExpression parametri(
        QStringLiteral(R"(^\$argon2id?\$v=19\$m=([0-9]{1,10}),t=([0-9]{1,10}),p=([0-9]{1,10})\$)"));
    const QRegularExpressionMatch letti = parametri.match(hash);
    if (!letti.hasMatch())
        return false;
    const quint64 memoria = letti.captured(1).toULongLong();
    const quint64 passate = letti.captured(2).toULongLong();
    return memoria <= memoriaMassima / 1024 && passate <= passateMassime &&
           letti.captured(3).toULongLong() == corsie;
}

Esito VerificaHash(const QString &hash, const QString &normalizzata)
{
    if (!Sodio() || !CostoAmmesso(hash))
        return Esito::ErroreLettura;
    const QByteArray h = hash.toLatin1();
    // A damaged hash is a damaged store, not a wrong password.
    if (crypto_pwhash_str_needs_rehash(h.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                       crypto_pwhash_MEMLIMIT_INTERACTIVE) == -1)
        return Esito::ErroreLettura;
    QByteArray p = normalizzata.toUtf8();
    const auto cancella = qScopeGuard([&p] { Cancella(p); });
    return crypto_pwhash_str_verify(h.constData(), p.constData(),
                                    static_cast<unsigned long long>(p.size())) == 0
               ? Esito::Corretta
               : Esito::Errata;
}

} // namespace

QString PercorsoArchivio()
{
    return CartellaProgramma() + NomeArchivioAccesso();
}

QString Normalizza(const QString &digitata)
{
    // Made in one new buffer, the only copy the caller has to wipe.
    const QStringView rifilata = Testo::Rifilato(digitata);
    QString normalizzata(rifilata.size(), Qt::Uninitialized);
    std::transform(rifilata.begin(), rifilata.end(), normalizzata.begin(),
                   [](QChar c) { return QChar(Testo::Maiuscola(c.unicode())); });
    return normalizzata;
}

QString Hash(const QString &normalizzata)
{
    if (!Sodio())
        return QString();
    QByteArray p = normalizzata.toUtf8();
    const auto cancella = qScopeGuard([&p] { Cancella(p); });
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, p.constData(), static_cast<unsigned long long>(p.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return QString();
    return QString::fromLatin1(hash);
}

Esito Verifica(const QString &digitata, bool aggiorna)
{
    const QString data = Normalizza(digitata);
    const auto cancellaData = qScopeGuard([&data] { Cancella(data); });
    const std::optional<QString> letto =
        Profilo::LeggiValoreIntegro(PercorsoArchivio(), sezione, chiave);
    // A store that is no text is damaged, not a store that admits no one.
    if (!letto)
        return Esito::ErroreLettura;
    const QString valore = Testo::Rifila(*letto);
    if (EHash(valore))
        return VerificaHash(valore, data);
    // A missing store admits no one until it is put back.
    if (valore.isEmpty())
        return Esito::Errata;
    if (!EEsadecimale(valore))
        return Esito::ErroreLettura;
    const auto parametri = Parametri();
    if (!parametri)
        return Esito::ErroreLettura;
    // The deciphered value is the password itself.
    QString attesa;
    const auto cancellaAttesa = qScopeGuard([&attesa] { Cancella(attesa); });
    try {
        attesa = Decrypt(valore, *parametri);
    } catch (const ErroreConversione &) {
        return Esito::ErroreLettura;
    }
    if (Testo::Rifilato(attesa) != data)
        return Esito::Errata;
    // The enciphered value gives way to its hash; if the store cannot be written now, the
    // next login tries again.
    if (aggiorna)
        Imposta(digitata);
    return Esito::Corretta;
}

bool Imposta(const QString &digitata)
{
    const QString normalizzata = Normalizza(digitata);
    const QString hash = Hash(normalizzata);
    Cancella(normalizzata);
    if (hash.isEmpty())
        return false;
    return Profilo::ScriviValore(PercorsoArchivio(), sezione, chiave, hash);
}

} // namespace Accesso
