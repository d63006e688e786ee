/*
 * Folds Windows-1252 bytes through a 256-entry table built on first use, so words that differ only
 * in case, accents and ignored characters compare equal. Chiave folds a new word once; Uguale
 * folds each stored word on the fly and matches it against that key, skipping bytes that fold to
 * 0. Cerca makes one pass over the store's words through ScorriParole, keeps the first match's
 * 1-based position and then reads that record whole.
 */
#include "core/data/Doppioni.h"

#include "core/common/Cp1252.h"
#include "core/data/Deposito.h"

#include <array>

namespace {

// Built once from the characters' own data, so every letter of the code page is covered.
std::array<unsigned char, 256> TabellaPiegatura()
{
    // Entries left 0 (controls and the soft hyphen) make Chiave and Uguale skip that byte.
    std::array<unsigned char, 256> tabella{};
    for (int byte = 0; byte < 256; ++byte) {
        const char b = char(byte);
        const QChar carattere = Cp1252::Decodifica(&b, 1).at(0);
        if (carattere.category() == QChar::Other_Control || carattere == QChar(0x00AD))
            continue;
        QChar base = carattere.toLower();
        // À → A + grave, ª → a, ² → 2: the first character when the rest are marks only.
        const QString scomposto = base.decomposition();
        if (!scomposto.isEmpty()) {
            bool soloSegni = true;
            for (qsizetype i = 1; i < scomposto.size(); ++i)
                soloSegni = soloSegni && scomposto.at(i).isMark();
            if (soloSegni)
                base = scomposto.at(0).toLower();
        }
        // A folded character with no single byte in the code page leaves the byte folding to
        // itself.
        const QByteArray piegato = Cp1252::Codifica(QString(base));
        tabella[std::size_t(byte)] = piegato.size() == 1 ? static_cast<unsigned char>(piegato[0])
                                                         : static_cast<unsigned char>(byte);
    }
    return tabella;
}

const std::array<unsigned char, 256> &Tabella()
{
    // A function-local static: the table is built on the first call only.
    static const std::array<unsigned char, 256> tabella = TabellaPiegatura();
    return tabella;
}

} // namespace

namespace Doppioni {

unsigned char Piega(unsigned char byte)
{
    return Tabella()[byte];
}

// Trimmed, folded, and with 0 bytes dropped: " Àncora " gives "ancora".
QByteArray Chiave(const char (&parola)[sizeof(TScheda::Parola)])
{
    const auto &tabella = Tabella();
    QByteArray chiave;
    for (const char c : ByteRifilati(parola)) {
        if (const unsigned char p = tabella[static_cast<unsigned char>(c)])
            chiave += char(p);
    }
    return chiave;
}

// Walks the stored word once without building its key: each kept byte must equal the next key
// byte, and the key must be used up exactly, so "ancorato" fails against "ancora" when k reaches
// the key's size.
bool Uguale(std::string_view chiave, std::string_view parola)
{
    const auto &tabella = Tabella();
    std::size_t k = 0;
    for (const char c : parola) {
        const unsigned char p = tabella[static_cast<unsigned char>(c)];
        if (p == 0)
            continue;
        if (k == chiave.size() || static_cast<unsigned char>(chiave[k]) != p)
            return false;
        ++k;
    }
    return k == chiave.size();
}

// Rewinds first, so the pass covers every record whatever position the store was left at.
void ScorriParole(TDeposito &archivio, const std::function<void(const TScheda &, qint64)> &funzione,
                  const TAvanzamento &avanzamento)
{
    archivio.Posiziona(0);
    TRestrizione restrizione;
    restrizione.senzaSpiegazione = true;
    archivio.ScorriRistretto(restrizione, funzione, avanzamento);
}

// The pass always runs to the end; posizione stays 0 until the first match, so later duplicates
// are ignored.
qint64 Cerca(TDeposito &archivio, const char (&parola)[sizeof(TScheda::Parola)], TScheda &trovata,
             const TAvanzamento &avanzamento)
{
    const QByteArray chiave = Chiave(parola);
    const std::string_view vista(chiave.constData(), std::size_t(chiave.size()));
    qint64 posizione = 0;
    // Only the words are compared; the one found is read whole afterwards.
    ScorriParole(
        archivio,
        [&](const TScheda &scheda, qint64 p) {
            if (posizione == 0 && Uguale(vista, ByteRifilati(scheda.Parola)))
                posizione = p;
        },
        avanzamento);
    // Positions from the pass are 1-based, hence the step back before reading the record whole
    // into trovata.
    if (posizione > 0) {
        archivio.Posiziona(posizione - 1);
        archivio.Leggi(trovata);
    }
    return posizione;
}

} // namespace Doppioni
