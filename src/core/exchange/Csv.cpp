#include "core/exchange/Csv.h"

#include "core/common/Cp1252.h"
#include "core/common/Salvataggio.h"
#include "core/common/Uscita.h"

#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <array>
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

// The file's text: UTF-16 when it says so with a BOM, UTF-8 when it is valid UTF-8,
// Windows-1252 otherwise. False for a file that is no text at all.
bool TestoCsv(const QByteArray &dati, QString &testo)
{
    const std::string_view byte = Vista(dati);
    if (IniziaCon(byte, "\xFF\xFE") || IniziaCon(byte, "\xFE\xFF")) {
        QStringDecoder decodifica(IniziaCon(byte, "\xFF\xFE") ? QStringDecoder::Utf16LE
                                                              : QStringDecoder::Utf16BE);
        testo = decodifica.decode(QByteArrayView(dati).sliced(2));
        // Half a surrogate pair is no character: written out again it would change.
        for (qsizetype i = 0; i < testo.size(); ++i) {
            if (testo[i].isHighSurrogate() && i + 1 < testo.size() && testo[i + 1].isLowSurrogate())
                ++i;
            else if (testo[i].isSurrogate())
                testo[i] = QChar(QChar::ReplacementCharacter);
        }
        return !decodifica.hasError() && !testo.contains(QChar(0));
    }
    if (dati.contains('\0'))
        return false;
    const QByteArrayView corpo =
        IniziaCon(byte, "\xEF\xBB\xBF") ? QByteArrayView(dati).sliced(3) : QByteArrayView(dati);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    testo = utf8.decode(corpo);
    if (utf8.hasError())
        testo = Cp1252::Decodifica(corpo.data(), corpo.size());
    return true;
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

bool ScriviRiga(TUscita &uscita, const Scambio::TTesti &campi, const TOpzioni &opzioni)
{
    QString riga;
    for (std::size_t c = 0; c < campi.size(); ++c) {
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
    if (const QString errore = Dimensione(dati.size()); !errore.isEmpty())
        return Errore(errore);
    QString testo;
    if (!TestoCsv(dati, testo))
        return Errore(QStringLiteral("Attenzione: il file non sembra un testo CSV (contiene byte "
                                     "nulli, come un file binario)."));
    const char16_t separatore = Separatore(testo);
    TRaccolta raccolta;
    const char16_t *c = reinterpret_cast<const char16_t *>(testo.utf16());
    const char16_t *const fine = c + testo.size();
    qint64 linea = 1;
    QStringList riga;
    qint64 lineaRiga = 1;
    QString campo;
    while (c != fine) {
        // One field, from c to its separator or line end.
        if (*c == u'"') {
            ++c;
            const char16_t *inizio = c;
            campo.clear();
            bool fatto = false;
            while (!fatto) {
                const char16_t *p = inizio;
                while (p != fine && *p != u'"' && *p != u'\r' && *p != u'\n')
                    ++p;
                campo.append(QStringView(inizio, p));
                if (p == fine) {
                    c = p;
                    fatto = true;
                } else if (*p == u'"') {
                    if (p + 1 != fine && p[1] == u'"') {
                        campo.append(u'"');
                        inizio = p + 2;
                    } else {
                        c = p + 1;
                        fatto = true;
                    }
                } else {
                    campo.append(u'\n');
                    ++linea;
                    inizio = (*p == u'\r' && p + 1 != fine && p[1] == u'\n') ? p + 2 : p + 1;
                }
                if (campo.size() > massimaCella)
                    return Errore(TRaccolta::CellaLunga(lineaRiga));
            }
            // Text after the closing quote belongs to the field, as spreadsheets read it.
            const char16_t *p = c;
            while (p != fine && *p != separatore && *p != u'\r' && *p != u'\n')
                ++p;
            campo.append(QStringView(c, p));
            c = p;
            SenzaApostrofo(campo);
            riga.append(campo);
        } else {
            const char16_t *p = c;
            while (p != fine && *p != separatore && *p != u'\r' && *p != u'\n')
                ++p;
            QString cella(reinterpret_cast<const QChar *>(c), p - c);
            SenzaApostrofo(cella);
            riga.append(std::move(cella));
            c = p;
        }
        if (riga.size() > massimeColonne)
            return Errore(TRaccolta::TroppeColonne(lineaRiga));
        if (c != fine && *c == separatore) {
            ++c;
            // A separator at the very end still opens a last, empty field.
            if (c == fine)
                riga.append(QString());
            continue;
        }
        if (c != fine)
            c += (*c == u'\r' && c + 1 != fine && c[1] == u'\n') ? 2 : 1;
        const qsizetype larghezza = riga.size();
        if (!raccolta.Aggiungi(std::move(riga), lineaRiga))
            return raccolta.Esito();
        // Rows are mostly as wide as the one before.
        riga = QStringList();
        riga.reserve(larghezza);
        lineaRiga = ++linea;
    }
    if (!riga.isEmpty() && !raccolta.Aggiungi(std::move(riga), lineaRiga))
        return raccolta.Esito();
    return raccolta.Esito();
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
    Scambio::TTesti intestazioni;
    for (std::size_t c = 0; c < intestazioni.size(); ++c)
        intestazioni[c] = Scambio::Intestazione(Campo(c));
    if (!ScriviRiga(dati, intestazioni, csv))
        return Esito::ErroreScrittura;
    const TEsitoScrittura esito =
        LeggiVoci(archivio, avanzamento,
                  [&](const TTesti &testi, qint64) { return ScriviRiga(dati, testi, csv); });
    if (esito != Esito::Riuscita) {
        uscita.cancelWriting();
        return esito;
    }
    if (!dati.Svuota() || !Salvataggio::Conferma(uscita))
        return Esito::ErroreScrittura;
    return Esito::Riuscita;
}

} // namespace Csv
