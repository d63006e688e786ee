#pragma once

#include <QString>

#include <cstddef>
#include <cstring>
#include <string_view>

// One entry card as it lies in a dictionary file: eight fixed byte fields, no padding.
struct TScheda
{
    char Parola[121];
    char Settore[51];
    char Creatore[51];
    char Anno[5];
    char Spiegazione[5001];
    char Definizione[251];
    char Note[251];
    char Completato[3];
};

static_assert(sizeof(TScheda) == 5734);
static_assert(offsetof(TScheda, Parola) == 0);
static_assert(offsetof(TScheda, Settore) == 121);
static_assert(offsetof(TScheda, Creatore) == 172);
static_assert(offsetof(TScheda, Anno) == 223);
static_assert(offsetof(TScheda, Spiegazione) == 228);
static_assert(offsetof(TScheda, Definizione) == 5229);
static_assert(offsetof(TScheda, Note) == 5480);
static_assert(offsetof(TScheda, Completato) == 5731);

constexpr qsizetype DimensioneScheda = sizeof(TScheda);

namespace Scheda {
// The text as a field holds it: no NUL or other control character; a tab becomes a blank,
// and so does a line break (CR LF, CR or LF) unless the field has lines.
QString TestoPerCampo(const QString &testo, bool righe);
void ScriviCampo(char *campo, qsizetype larghezza, const QString &testo, bool righe);
QString LeggiCampo(const char *campo, qsizetype larghezza);

// Inline: passes over a whole file call these for every field of every record.
inline std::string_view Byte(const char *campo, std::size_t larghezza)
{
    const void *zero = std::memchr(campo, 0, larghezza);
    return {campo, zero ? std::size_t(static_cast<const char *>(zero) - campo) : larghezza};
}

inline std::string_view ByteRifilati(const char *campo, std::size_t larghezza)
{
    std::string_view testo = Byte(campo, larghezza);
    while (!testo.empty() && static_cast<unsigned char>(testo.front()) <= 32)
        testo.remove_prefix(1);
    while (!testo.empty() && static_cast<unsigned char>(testo.back()) <= 32)
        testo.remove_suffix(1);
    return testo;
}

} // namespace Scheda

// Stores the text in Windows-1252, cut at the field's width less one, then a zero byte;
// the rest of the field is zeroed so that no stale bytes reach the disk.
template <std::size_t N> void ScriviCampo(char (&campo)[N], const QString &testo)
{
    Scheda::ScriviCampo(campo, qsizetype(N), testo, false);
}

// The explanation is the one field with lines: its line breaks stay.
inline void ScriviCampo(char (&campo)[sizeof(TScheda::Spiegazione)], const QString &testo)
{
    Scheda::ScriviCampo(campo, qsizetype(sizeof campo), testo, true);
}

// The text up to the first zero byte (all of the field if there is none), untrimmed.
template <std::size_t N> QString LeggiCampo(const char (&campo)[N])
{
    return Scheda::LeggiCampo(campo, qsizetype(N));
}

// The field's bytes up to its zero byte, undecoded, with bytes of 32 or less removed at both
// ends: what a pass over many records works on. Windows-1252 decodes those bytes,
// and only those, to characters of 32 or less, so this is the trimmed text's bytes.
template <std::size_t N> std::string_view ByteRifilati(const char (&campo)[N])
{
    return Scheda::ByteRifilati(campo, N);
}

// The entry's fields, in record order: the seven texts, then the completed mark.
enum class CampoScheda
{
    Parola,
    Settore,
    Creatore,
    Anno,
    Spiegazione,
    Definizione,
    Note,
    Completato,
};

enum class StatoCompletato
{
    Completato,
    NonCompletato,
    NonMarcato
};

void ScriviCompletato(TScheda &scheda, bool completato);
StatoCompletato LeggiCompletato(const TScheda &scheda);

// The explanation's line breaks: CR LF on disk, as files written on Windows hold them;
// a line break on screen. A lone LF or CR read from a file is a line break too.
QString MemoPerArchivio(const QString &testo);
QString MemoDaArchivio(const QString &testo);

// What the explanation takes on disk once its line breaks are CR LF.
qsizetype LunghezzaMemoInArchivio(const QString &testo);

// A record of zeros.
TScheda SchedaVuota();
