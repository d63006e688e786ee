/*
 * A byte-wise stream cipher for the old password store. The low byte of each code unit is XORed
 * with the high byte of a 16-bit state and written as two hex digits. The state then advances from
 * the enciphered byte.
 */
#include "core/access/Crypt.h"

#include <QList>

namespace {

quint16 Aggiorna(quint16 stato, quint8 cifrato, const TParametriCifratura &parametri)
{
    // The state advances from the enciphered byte, not the plain one, so Decrypt can rebuild every
    // state from the stored digits alone. The result wraps to 16 bits.
    return quint16((quint32(cifrato) + stato) * parametri.Moltiplicatore + parametri.Addendo);
}

int ValoreCifra(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

QString Encrypt(const QString &testo, const TParametriCifratura &parametri)
{
    static constexpr char cifre[] = "0123456789ABCDEF";
    QString risultato;
    risultato.reserve(testo.size() * 2);
    quint16 stato = parametri.StatoIniziale;
    for (const QChar c : testo) {
        // Example: state 0x1234 and "A" (0x41) give 0x41 ^ 0x12 = 0x53, written "53". A code unit
        // above 0xFF loses its high byte.
        const auto cifrato = quint8((c.unicode() & 0xFF) ^ (stato >> 8));
        risultato.append(QLatin1Char(cifre[cifrato >> 4]));
        risultato.append(QLatin1Char(cifre[cifrato & 0x0F]));
        stato = Aggiorna(stato, cifrato, parametri);
    }
    return risultato;
}

QString Decrypt(const QString &esadecimale, const TParametriCifratura &parametri)
{
    const qsizetype coppie = esadecimale.size() / 2;
    // Every pair is converted before any is deciphered: one bad pair fails the whole call.
    QList<quint8> cifrati(coppie);
    for (qsizetype i = 0; i < coppie; ++i) {
        const int alta = ValoreCifra(esadecimale.at(2 * i));
        const int bassa = ValoreCifra(esadecimale.at(2 * i + 1));
        if (alta < 0 || bassa < 0)
            throw ErroreConversione();
        cifrati[i] = quint8(alta * 16 + bassa);
    }
    QString risultato;
    risultato.reserve(coppie);
    quint16 stato = parametri.StatoIniziale;
    for (const quint8 cifrato : cifrati) {
        risultato.append(QChar(char16_t(cifrato ^ (stato >> 8))));
        stato = Aggiorna(stato, cifrato, parametri);
    }
    return risultato;
}
