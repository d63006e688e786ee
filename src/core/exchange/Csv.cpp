#include "core/exchange/Csv.h"

#include "core/common/Cp1252.h"
#include "core/common/Salvataggio.h"
#include "core/common/Uscita.h"

#include <QBuffer>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>

namespace Csv {

using namespace Scambio;
using Esito = EsitoScrittura;

namespace {

// The separator most rows agree on, among the first few records outside quotes.
char16_t Separatore(QStringView testo)
{
    constexpr char16_t candidati[] = {u',', u';', u'\t'};
    constexpr int righeCampione = 20;
    std::array<std::array<qsizetype, 3>, righeCampione> conti{};
    int righe = 0;
    bool virgolette = false;
    const char16_t *c = reinterpret_cast<const char16_t *>(testo.utf16());
    const char16_t *const fine = c + std::min<qsizetype>(testo.size(), 1 << 16);
    bool contenuto = false;
    for (; c != fine && righe < righeCampione; ++c) {
        const char16_t u = *c;
        if (u == u'"') {
            virgolette = !virgolette;
        } else if (!virgolette && (u == u'\n' || u == u'\r')) {
            righe += contenuto;
            contenuto = false;
            continue;
        } else if (!virgolette) {
            for (int k = 0; k < 3; ++k)
                conti[righe][k] += u == candidati[k];
        }
        contenuto = true;
    }
    if (contenuto && righe < righeCampione)
        ++righe;
    if (righe == 0)
        return u',';
    // Consistent: the same number of times on every row sampled, at least once.
    int scelto = -1;
    for (int k = 0; k < 3; ++k) {
        bool costante = conti[0][k] > 0;
        for (int r = 1; r < righe && costante; ++r)
            costante = conti[r][k] == conti[0][k];
        if (costante && (scelto < 0 || conti[0][k] > conti[0][scelto]))
            scelto = k;
    }
    if (scelto >= 0)
        return candidati[scelto];
    // Otherwise the one the first row holds most, a comma when it holds none.
    scelto = 0;
    for (int k = 1; k < 3; ++k) {
        if (conti[0][k] > conti[0][scelto])
            scelto = k;
    }
    return candidati[scelto];
}

// The file's encoding: UTF-16 when it says so with a BOM, UTF-8 when it is valid UTF-8,
// Windows-1252 otherwise.
enum class Codifica
{
    Utf8,
    Cp1252,
    Utf16LE,
    Utf16BE,
};

QString NonTesto()
{
    return QStringLiteral("Attenzione: il file non sembra un testo CSV (contiene byte nulli, "
                          "come un file binario).");
}

// Bytes are read in pieces of this size: the file itself is never whole in memory.
constexpr qint64 pezzo = qint64(1) << 20;

// Up to quanti bytes more at the end of byte, no more than the file has left; false on a read
// error.
bool LeggiPezzo(QIODevice &file, QByteArray &byte, qint64 quanti)
{
    quanti = std::min(quanti, std::max<qint64>(file.size() - file.pos(), 0));
    const qsizetype prima = byte.size();
    byte.resize(prima + quanti);
    qint64 letti = 0;
    while (letti < quanti) {
        const qint64 n = file.read(byte.data() + prima + letti, quanti - letti);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        letti += n;
    }
    byte.resize(prima + letti);
    return true;
}

// Where the last UTF-8 sequence of the bytes starts when it is cut short by their end: the
// rest waits for the next piece. The size itself when none is.
qsizetype FineSequenze(QByteArrayView byte)
{
    for (qsizetype i = byte.size() - 1; i >= 0 && i >= byte.size() - 4; --i) {
        const auto c = static_cast<unsigned char>(byte[i]);
        if ((c & 0xC0) == 0x80)
            continue;
        const qsizetype lunghezza = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return byte.size() - i < lunghezza ? i : byte.size();
    }
    return byte.size();
}

// One pass over the bytes before any row is read: a zero byte makes the file no text;
// otherwise it is UTF-8 if all of it decodes as such.
QString Esamina(QIODevice &file, Codifica &codifica, const std::function<bool(qint64)> &avanza)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    bool valido = true;
    QByteArray byte;
    QString uscita;
    qint64 letti = 0;
    for (;;) {
        const qsizetype resto = byte.size();
        if (!LeggiPezzo(file, byte, pezzo))
            return FileIlleggibile();
        const bool ultimo = byte.size() - resto < pezzo;
        letti += byte.size() - resto;
        if (QByteArrayView(byte).sliced(resto).contains('\0'))
            return NonTesto();
        if (valido) {
            const qsizetype fine = ultimo ? byte.size() : FineSequenze(byte);
            uscita.resize(fine);
            utf8.appendToBuffer(uscita.data(), QByteArrayView(byte).first(fine));
            valido = !utf8.hasError();
            byte.remove(0, fine);
        } else {
            byte.clear();
        }
        if (!avanza(letti))
            return LetturaAnnullata();
        if (ultimo)
            break;
    }
    codifica = valido ? Codifica::Utf8 : Codifica::Cp1252;
    return QString();
}

// The first character of a cell that a spreadsheet takes for the start of a formula. A line
// feed too: the reader makes every line break in a field one, so a leading CR comes back as it.
bool ApreFormula(QChar c)
{
    switch (c.unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
    case u'\n':
        return true;
    default:
        return false;
    }
}

// The apostrophes a text starts with when a formula character follows them; -1 otherwise.
qsizetype ApostrofiDavantiAFormula(QStringView testo)
{
    qsizetype apostrofi = 0;
    while (apostrofi < testo.size() && testo[apostrofi] == u'\'')
        ++apostrofi;
    return apostrofi < testo.size() && ApreFormula(testo[apostrofi]) ? apostrofi : -1;
}

// Undoes the writer's apostrophe: only a cell the writer would have made.
void SenzaApostrofo(QString &cella)
{
    if (!cella.isEmpty() && cella.front() == u'\'' && ApostrofiDavantiAFormula(cella) > 0)
        cella.remove(0, 1);
}

enum class Record
{
    Letto,
    // The text ends before the record does, and more of it is to come.
    Incompleto,
    Errore,
};

// One record from c, its fields in riga, c past its line end; linea counts the line breaks
// inside quotes. ultimo: the text ends where the file does.
Record LeggiRecord(const char16_t *&c, const char16_t *const fine, const bool ultimo,
                   const char16_t separatore, QStringList &riga, qint64 &linea,
                   const qint64 lineaRiga, QString &errore)
{
    QString campo;
    qsizetype caratteri = 0;
    for (;;) {
        // One field, from c to its separator or line end.
        if (c != fine && *c == u'"') {
            const char16_t *inizio = c + 1;
            campo.clear();
            for (;;) {
                const char16_t *p = inizio;
                while (p != fine && *p != u'"' && *p != u'\r' && *p != u'\n')
                    ++p;
                campo.append(QStringView(inizio, p));
                if (campo.size() > massimaCella) {
                    errore = TRaccolta::CellaLunga(lineaRiga);
                    return Record::Errore;
                }
                if (p == fine) {
                    if (!ultimo)
                        return Record::Incompleto;
                    c = p;
                    break;
                }
                // What follows a quote or a CR tells what it is.
                if (p + 1 == fine && !ultimo)
                    return Record::Incompleto;
                if (*p == u'"') {
                    if (p + 1 != fine && p[1] == u'"') {
                        campo.append(u'"');
                        inizio = p + 2;
                    } else {
                        c = p + 1;
                        break;
                    }
                } else {
                    campo.append(u'\n');
                    ++linea;
                    inizio = (*p == u'\r' && p + 1 != fine && p[1] == u'\n') ? p + 2 : p + 1;
                }
            }
            // Text after the closing quote belongs to the field, as spreadsheets read it.
            const char16_t *p = c;
            while (p != fine && *p != separatore && *p != u'\r' && *p != u'\n')
                ++p;
            campo.append(QStringView(c, p));
            if (campo.size() > massimaCella) {
                errore = TRaccolta::CellaLunga(lineaRiga);
                return Record::Errore;
            }
            if (p == fine && !ultimo)
                return Record::Incompleto;
            c = p;
            SenzaApostrofo(campo);
            riga.append(campo);
        } else {
            const char16_t *p = c;
            while (p != fine && *p != separatore && *p != u'\r' && *p != u'\n')
                ++p;
            if (p - c > massimaCella) {
                errore = TRaccolta::CellaLunga(lineaRiga);
                return Record::Errore;
            }
            if (p == fine && !ultimo)
                return Record::Incompleto;
            QString cella(reinterpret_cast<const QChar *>(c), p - c);
            SenzaApostrofo(cella);
            riga.append(std::move(cella));
            c = p;
        }
        if (riga.size() > massimeColonne) {
            errore = TRaccolta::TroppeColonne(lineaRiga);
            return Record::Errore;
        }
        caratteri += riga.constLast().size();
        if (caratteri > massimaRiga) {
            errore = TRaccolta::RigaLunga(lineaRiga);
            return Record::Errore;
        }
        if (c != fine && *c == separatore) {
            ++c;
            if (c != fine)
                continue;
            if (!ultimo)
                return Record::Incompleto;
            // A separator at the very end still opens a last, empty field.
            riga.append(QString());
            return Record::Letto;
        }
        if (c != fine) {
            if (*c == u'\r' && c + 1 == fine && !ultimo)
                return Record::Incompleto;
            c += (*c == u'\r' && c + 1 != fine && c[1] == u'\n') ? 2 : 1;
        }
        return Record::Letto;
    }
}

// Half a surrogate pair is no character: written out again it would change. A high one at
// the very end waits for the next piece, unless the file ends there.
void SurrogatiSoli(QString &testo, qsizetype da, bool ultimo)
{
    for (qsizetype i = da; i < testo.size(); ++i) {
        if (testo[i].isHighSurrogate() && i + 1 < testo.size() && testo[i + 1].isLowSurrogate())
            ++i;
        else if (testo[i].isHighSurrogate() && i + 1 == testo.size() && !ultimo)
            break;
        else if (testo[i].isSurrogate())
            testo[i] = QChar(QChar::ReplacementCharacter);
    }
}

QString LeggiCsv(QIODevice &file, TRaccolta &raccolta, const TAvanzamento &avanzamento)
{
    const qint64 dimensione = file.size();
    if (const QString errore = Dimensione(dimensione); !errore.isEmpty())
        return errore;
    QByteArray byte;
    if (!file.seek(0) || !LeggiPezzo(file, byte, 3))
        return FileIlleggibile();
    Codifica codifica = Codifica::Utf8;
    qint64 inizio = 0;
    if (IniziaCon(Vista(byte), "\xFF\xFE") || IniziaCon(Vista(byte), "\xFE\xFF")) {
        codifica = IniziaCon(Vista(byte), "\xFF\xFE") ? Codifica::Utf16LE : Codifica::Utf16BE;
        inizio = 2;
    } else if (IniziaCon(Vista(byte), "\xEF\xBB\xBF")) {
        inizio = 3;
    }
    const bool esame = inizio != 2;
    // The examination and the rows each count for the bytes of the file.
    const qint64 totale = esame ? 2 * dimensione : dimensione;
    const auto avanza = [&](qint64 fatte) {
        return Avanza(avanzamento, fatte, totale, dimensione);
    };
    if (esame) {
        if (!file.seek(0))
            return FileIlleggibile();
        if (const QString errore = Esamina(file, codifica, avanza); !errore.isEmpty())
            return errore;
    }
    if (!file.seek(inizio))
        return FileIlleggibile();

    QStringDecoder utf16(codifica == Codifica::Utf16LE ? QStringDecoder::Utf16LE
                                                       : QStringDecoder::Utf16BE);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The text not yet made rows: from the start of the record being read.
    QString testo;
    byte.clear();
    qint64 letti = esame ? dimensione + inizio : inizio;
    char16_t separatore = 0;
    qint64 linea = 1;
    qsizetype larghezza = 0;
    bool ultimo = false;
    QString errore;
    while (!ultimo) {
        const qsizetype resto = byte.size();
        if (!LeggiPezzo(file, byte, pezzo))
            return FileIlleggibile();
        ultimo = byte.size() - resto < pezzo;
        letti += byte.size() - resto;
        const qsizetype prima = testo.size();
        switch (codifica) {
        case Codifica::Utf8: {
            const qsizetype fine = ultimo ? byte.size() : FineSequenze(byte);
            testo.resize(prima + fine);
            const QChar *scritto =
                utf8.appendToBuffer(testo.data() + prima, QByteArrayView(byte).first(fine));
            testo.truncate(scritto - testo.constData());
            byte.remove(0, fine);
            break;
        }
        case Codifica::Cp1252:
            Cp1252::AggiungiDecodificato(testo, byte.constData(), byte.size());
            byte.clear();
            break;
        case Codifica::Utf16LE:
        case Codifica::Utf16BE: {
            testo.resize(prima + byte.size() / 2 + 2);
            const QChar *scritto = utf16.appendToBuffer(testo.data() + prima, byte);
            testo.truncate(scritto - testo.constData());
            byte.clear();
            if (utf16.hasError() || QStringView(testo).sliced(prima).contains(QChar(0)))
                return NonTesto();
            // The piece before may have left a high surrogate waiting.
            SurrogatiSoli(
                testo, prima > 0 && testo[prima - 1].isHighSurrogate() ? prima - 1 : prima, ultimo);
            break;
        }
        }
        if (separatore == 0)
            separatore = Separatore(testo);
        if (!avanza(letti))
            return LetturaAnnullata();

        const char16_t *c = reinterpret_cast<const char16_t *>(testo.utf16());
        const char16_t *const fine = c + testo.size();
        // A high surrogate left waiting is no part of this piece's records.
        const char16_t *const fineRecord =
            !ultimo && c != fine && QChar::isHighSurrogate(fine[-1]) ? fine - 1 : fine;
        while (c != fineRecord) {
            const char16_t *const inizioRecord = c;
            const qint64 lineaRiga = linea;
            QStringList riga;
            // Rows are mostly as wide as the one before.
            riga.reserve(larghezza);
            const Record letto =
                LeggiRecord(c, fineRecord, ultimo, separatore, riga, linea, lineaRiga, errore);
            if (letto == Record::Errore)
                return errore;
            if (letto == Record::Incompleto) {
                c = inizioRecord;
                linea = lineaRiga;
                break;
            }
            larghezza = riga.size();
            if (!raccolta.Aggiungi(std::move(riga), lineaRiga))
                return raccolta.errore;
            ++linea;
        }
        testo.remove(0, c - reinterpret_cast<const char16_t *>(testo.utf16()));
    }
    return QString();
}

// The explanation's line breaks stay LF inside the quotes, as Excel and LibreOffice write a
// cell's line breaks; CR LF ends a record.
void AggiungiCampo(QString &riga, const QString &campo, const TOpzioni &opzioni)
{
    const bool apostrofo = !opzioni.grezzo && ApostrofiDavantiAFormula(campo) >= 0;
    const QChar separatore = opzioni.separatore;
    if (!campo.contains(separatore) && !campo.contains(u'"') && !campo.contains(u'\n') &&
        !campo.contains(u'\r')) {
        if (apostrofo)
            riga += u'\'';
        riga += campo;
        return;
    }
    riga += u'"';
    if (apostrofo)
        riga += u'\'';
    for (const QChar c : campo) {
        if (c == u'"')
            riga += u'"';
        riga += c;
    }
    riga += u'"';
}

bool ScriviRiga(TUscita &uscita, const QStringList &campi, const TOpzioni &opzioni)
{
    QString riga;
    for (qsizetype c = 0; c < campi.size(); ++c) {
        if (c > 0)
            riga += opzioni.separatore;
        AggiungiCampo(riga, campi[c], opzioni);
    }
    riga += QStringLiteral("\r\n");
    const QByteArray byte = riga.toUtf8();
    return uscita.Scrivi(std::string_view(byte.constData(), std::size_t(byte.size())));
}

} // namespace

QString Cella(const QString &testo, const TOpzioni &opzioni)
{
    QString cella;
    AggiungiCampo(cella, testo, opzioni);
    return cella;
}

TLettura Leggi(const QByteArray &dati)
{
    QBuffer buffer;
    buffer.setData(dati);
    buffer.open(QIODevice::ReadOnly);
    return Tabella([&](TRaccolta &raccolta) { return LeggiCsv(buffer, raccolta, {}); });
}

TEsitoLettura Scorri(QIODevice &file, const TRicevi &riga, const TAvanzamento &avanzamento)
{
    TRaccolta raccolta(riga);
    const QString errore = LeggiCsv(file, raccolta, avanzamento);
    return raccolta.EsitoRighe(errore);
}

TEsitoScrittura Scrivi(const QString &file, TDeposito &archivio, const TOpzioni &csv,
                       const TAvanzamento &avanzamento)
{
    QSaveFile uscita(file);
    if (!uscita.open(QIODevice::WriteOnly))
        return Esito::ErroreScrittura;
    TUscita dati(uscita);
    if (csv.bom && !dati.Scrivi("\xEF\xBB\xBF"))
        return Esito::ErroreScrittura;
    // The header once the languages are known, before the first entry.
    QStringList lingue;
    qint64 estranee = 0;
    const TEsitoScrittura esito = LeggiVoci(
        archivio, avanzamento,
        [&](const TTesti &testi, const TCorredo &corredo, qint64) {
            QStringList campi(testi.cbegin(), testi.cend());
            for (const QString &lingua : std::as_const(lingue))
                campi << Scambio::Termini(corredo, lingua);
            return ScriviRiga(dati, campi, csv);
        },
        [&](const TInsiemeCorredi &corredi) {
            QStringList intestazioni;
            for (int c = 0; c < Scambio::numeroCampi; ++c)
                intestazioni << Scambio::Intestazione(Campo(c));
            lingue = Scambio::LingueDi(corredi);
            for (const QString &lingua : std::as_const(lingue))
                intestazioni << Scambio::IntestazioneLingua(lingua);
            return ScriviRiga(dati, intestazioni, csv);
        },
        &estranee);
    if (esito != Esito::Riuscita) {
        uscita.cancelWriting();
        return esito;
    }
    if (!dati.Svuota() || !Salvataggio::Conferma(uscita))
        return Esito::ErroreScrittura;
    return {Esito::Riuscita, Scambio::Estranee(estranee)};
}

} // namespace Csv
