/*
 * Searches a dictionary file and builds the result lines. In Cerca, filter i is matched
 * case-insensitively as a substring of field i, and a record is kept only when every non-blank
 * filter matches. Matching works on Windows-1252 bytes, so records are not decoded. DaCompletare
 * lists the records marked not completed. TrovaNellElenco finds text in the listed lines and wraps
 * around. LeggiScheda rereads one record by its listed position. TElencoVoci turns each kept
 * record into a fixed-column line with a 16-byte sort key, and Ordina sorts the lines by that key.
 */
#include "search/Ricerca.h"

#include "common/Cp1252.h"
#include "common/Testo.h"
#include "data/Archivio.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace Ricerca {
namespace {

// The byte goes through unsigned char, so bytes from 0x80 up reach Testo::Minuscola as 128 to 255,
// not as negative values.
char MinuscolaAscii(char c)
{
    return char(Testo::Minuscola(static_cast<unsigned char>(c)));
}

// The parts of a result line, as the record's bytes: a line is as long in characters as
// they are, one character a byte.
struct TPartiRiga
{
    std::string_view parola;
    std::string_view settore;
    std::string_view definizione;

    // The headword and sector are cut to 30 bytes, so each fills one fixed-width column of the
    // line.
    explicit TPartiRiga(const TScheda &scheda)
        : parola(ByteRifilati(scheda.Parola).substr(0, 30)),
          settore(ByteRifilati(scheda.Settore).substr(0, 30)),
          definizione(ByteRifilati(scheda.Definizione))
    {
    }
    static constexpr std::u16string_view dopoParola = u"  Settore: ";
    static constexpr std::u16string_view dopoSettore = u"  -  ";

    // Both columns are padded to 30, so every line has 30 + 11 + 30 + 5 = 76 characters plus the
    // definition. A 40-byte definition gives 116.
    qsizetype Lunghezza() const
    {
        return qsizetype(30 + dopoParola.size() + 30 + dopoSettore.size() + definizione.size());
    }

    char16_t *Scrivi(char16_t *d) const
    {
        // Decodes one character per byte, then pads with spaces up to 30. Because of the cut to 30
        // bytes, the padding count never goes negative.
        auto colonna = [](char16_t *d, std::string_view testo) {
            d = Cp1252::DecodificaIn(d, testo.data(), qsizetype(testo.size()));
            return std::fill_n(d, 30 - testo.size(), u' ');
        };
        d = colonna(d, parola);
        d = std::copy(dopoParola.begin(), dopoParola.end(), d);
        d = colonna(d, settore);
        d = std::copy(dopoSettore.begin(), dopoSettore.end(), d);
        return Cp1252::DecodificaIn(d, definizione.data(), qsizetype(definizione.size()));
    }
};

} // namespace

// Counts the filters that are not blank once trimmed; {"casa", "", "  "} gives 1.
int Soglia(const TFiltri &filtri)
{
    return int(std::count_if(filtri.cbegin(), filtri.cend(),
                             [](const QString &f) { return !Testo::Rifila(f).isEmpty(); }));
}

TConfronto::TConfronto(const TFiltri &testi)
{
    for (std::size_t i = 0; i < testi.size(); ++i) {
        // Field text only holds what Windows-1252 can hold, so working on its bytes gives
        // the same answer as on the decoded text, without decoding every record.
        const QString minuscolo = Testo::Minuscole(testi[i]);
        // The lowercase filter as Windows-1252 bytes, to compare against the lowercased field
        // bytes.
        const QByteArray byte = Cp1252::Codifica(minuscolo);
        filtri[i].testo = byte;
        // The round trip gives back the same text only when every character exists in
        // Windows-1252. Otherwise the filter cannot match any record and is not counted. An empty
        // filter is off.
        filtri[i].possibile =
            !minuscolo.isEmpty() && Cp1252::Decodifica(byte.constData(), byte.size()) == minuscolo;
        attivi += filtri[i].possibile ? 1 : 0;
    }
}

bool TConfronto::Raggiunge(const TScheda &scheda, int soglia) const
{
    // With no non-blank filter, every record is kept.
    if (soglia <= 0)
        return true;
    // Fewer usable filters than the threshold means some non-blank filter can never match, so the
    // record fails without reading its fields.
    if (attivi < soglia)
        return false;
    return Corrispondenze(scheda, soglia) >= soglia;
}

int TConfronto::Corrispondenze(const TScheda &scheda) const
{
    return Corrispondenze(scheda, 0);
}

int TConfronto::Corrispondenze(const TScheda &scheda, int soglia) const
{
    // The fields in filter order, each with its fixed size; filter i is tested against field i.
    const std::pair<const char *, std::size_t> campi[6] = {
        {scheda.Parola, sizeof scheda.Parola},           {scheda.Settore, sizeof scheda.Settore},
        {scheda.Creatore, sizeof scheda.Creatore},       {scheda.Anno, sizeof scheda.Anno},
        {scheda.Definizione, sizeof scheda.Definizione}, {scheda.Note, sizeof scheda.Note}};
    int punti = 0;
    // restanti counts the usable filters not yet tried. With threshold 3 and 3 usable filters, a
    // miss on the first leaves 0 + 2 < 3, and the loop stops.
    int restanti = attivi;
    char minuscolo[256];
    for (std::size_t i = 0; i < filtri.size(); ++i) {
        const TFiltro &filtro = filtri[i];
        if (!filtro.possibile)
            continue;
        // With a threshold, stop as soon as the filters left cannot reach it.
        if (soglia > 0 && punti + restanti < soglia)
            break;
        --restanti;
        const std::string_view campo = Scheda::Byte(campi[i].first, campi[i].second);
        // Lowercases the field's bytes into the buffer, so the search is case-insensitive on both
        // sides.
        std::transform(campo.begin(), campo.end(), minuscolo, MinuscolaAscii);
        const std::string_view testo(minuscolo, campo.size());
        if (testo.find(
                std::string_view(filtro.testo.constData(), std::size_t(filtro.testo.size()))) !=
            std::string_view::npos)
            ++punti;
    }
    return punti;
}

TElencoVoci Cerca(const QString &percorso, const TFiltri &filtri)
{
    const int soglia = Soglia(filtri);
    const TConfronto confronto(filtri);
    TElencoVoci voci;
    TArchivio archivio;
    archivio.Apri(percorso);
    // Only without filters is every record kept, so only then is the list sized for all of them in
    // advance.
    if (soglia == 0)
        voci.Riserva(archivio.NumeroSchede());
    archivio.Scorri([&](const TScheda &scheda, qint64 posizione) {
        if (confronto.Raggiunge(scheda, soglia))
            voci.Aggiungi(scheda, posizione);
    });
    archivio.Chiudi();
    return voci;
}

// Appends to the caller's list without clearing it first.
void DaCompletare(const QString &percorso, TElencoVoci &voci)
{
    TArchivio archivio;
    archivio.Apri(percorso);
    archivio.Scorri([&](const TScheda &scheda, qint64 posizione) {
        if (LeggiCompletato(scheda) == StatoCompletato::NonCompletato)
            voci.Aggiungi(scheda, posizione);
    });
    archivio.Chiudi();
}

qsizetype TrovaNellElenco(const TElencoVoci &voci, qsizetype selezionata, const QString &testo,
                          QString &ricordato)
{
    if (voci.Vuoto())
        return -1;
    // A selection outside the list counts as the first line.
    if (selezionata < 0 || selezionata >= voci.Quante())
        selezionata = 0;
    const QString cercato = Testo::Minuscole(testo);
    const bool nuova = cercato != ricordato;
    ricordato = cercato;
    // Empty text leaves the selection where it is; it is still remembered, so the next non-empty
    // text counts as new.
    if (cercato.isEmpty())
        return selezionata;
    const qsizetype n = voci.Quante();
    const qsizetype inizio = nuova ? n - 1 : selezionata;
    qsizetype posizione = inizio;
    do {
        posizione = (posizione + 1) % n;
        if (Testo::ContieneMinuscolo(voci.Riga(posizione), cercato))
            return posizione;
    } while (posizione != inizio);
    // Without a match, the selection stays where it was.
    return selezionata;
}

TScheda LeggiScheda(const QString &percorso, qint64 posizione)
{
    TArchivio archivio;
    archivio.Apri(percorso);
    // The listed positions are one more than the value Posiziona is given.
    archivio.Posiziona(posizione - 1);
    TScheda scheda;
    archivio.Leggi(scheda);
    archivio.Chiudi();
    return scheda;
}

} // namespace Ricerca

// Writes the record's line into the block storage testi and adds an entry carrying a 16-byte key
// for Ordina.
void TElencoVoci::Aggiungi(const TScheda &scheda, qint64 posizione)
{
    // Each byte's place in the list order: characters that fold to the same one share it.
    // A line starts with its headword column of 30 characters, all from the record's bytes.
    static const std::array<quint8, 256> rango = [] {
        // Each byte is decoded from Windows-1252 and folded to upper case.
        std::array<char16_t, 256> piegati{};
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const char16_t u = Cp1252::Decodifica(&byte, 1).at(0).unicode();
            piegati[std::size_t(b)] = Testo::Maiuscola(u);
        }
        // Ranks are the indexes among the distinct folded characters in sorted order. There are at
        // most 256 of them, so each rank fits in a quint8.
        std::array<char16_t, 256> ordinati = piegati;
        std::sort(ordinati.begin(), ordinati.end());
        const auto fine = std::unique(ordinati.begin(), ordinati.end());
        std::array<quint8, 256> r{};
        for (std::size_t b = 0; b < 256; ++b)
            r[b] = quint8(std::lower_bound(ordinati.begin(), fine, piegati[b]) - ordinati.begin());
        return r;
    }();
    const Ricerca::TPartiRiga parti(scheda);
    const qsizetype lunghezza = parti.Lunghezza();
    char16_t *riga = testi.Spazio(lunghezza);
    parti.Scrivi(riga);
    quint64 chiave[2] = {0, 0};
    // The first 16 headword bytes, padded with spaces, are packed as ranks, 8 to a quint64 with
    // the earliest byte highest. Comparing the two integers therefore orders by folded characters.
    // For "ab", chiave[0] starts with rank('a') and then rank('b'), followed by six space ranks.
    for (std::size_t i = 0; i < 16; ++i) {
        const auto byte = i < parti.parola.size() ? static_cast<unsigned char>(parti.parola[i])
                                                  : static_cast<unsigned char>(' ');
        chiave[i / 8] = (chiave[i / 8] << 8) | rango[byte];
    }
    voci.push_back({{chiave[0], chiave[1]}, riga, lunghezza, posizione});
}

QStringView TElencoVoci::Riga(qsizetype i) const
{
    const TVoce &voce = voci[std::size_t(i)];
    return QStringView(voce.riga, voce.lunghezza);
}

void TElencoVoci::Ordina()
{
    // The key settles most comparisons with two integer compares. Only lines whose first 16
    // characters fold alike are compared as text.
    std::sort(voci.begin(), voci.end(), [](const TVoce &a, const TVoce &b) {
        if (a.chiave[0] != b.chiave[0])
            return a.chiave[0] < b.chiave[0];
        if (a.chiave[1] != b.chiave[1])
            return a.chiave[1] < b.chiave[1];
        // Equal keys: the first sixteen characters are equal once folded.
        const int confronto = Testo::ConfrontaElenco(QStringView(a.riga + 16, a.lunghezza - 16),
                                                     QStringView(b.riga + 16, b.lunghezza - 16));
        // Lines that compare equal keep the order of their positions in the file.
        return confronto != 0 ? confronto < 0 : a.posizione < b.posizione;
    });
}
