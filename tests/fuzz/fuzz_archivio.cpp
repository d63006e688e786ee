// A dictionary file as it may come from anywhere, through the record layer and the passes over
// it: every record read, the search with filters from the input's head, the list to complete,
// the results list with its lines, order and find, the field decoders, and each record
// written back field by field and read again.

#include "Fuzz.h"
#include "core/common/Cp1252.h"
#include "core/common/Testo.h"
#include "core/data/Archivio.h"
#include "core/search/Ricerca.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// The head:
//   byte 0      bit i: filter i is used (i < 6); bit 6: the filters and the texts written back
//               are UTF-8, so they hold characters Windows-1252 lacks
//   bytes 1-48  the six filters, 8 bytes each, each up to its first zero
//   bytes 49-56 the text of find in list; byte 57 the line selected, 255 for none
constexpr std::size_t dimensioneTesta = 58;

struct TCampo
{
    std::size_t scostamento;
    std::size_t larghezza;
};
constexpr TCampo campi[] = {
    {offsetof(TScheda, Parola), sizeof TScheda::Parola},
    {offsetof(TScheda, Settore), sizeof TScheda::Settore},
    {offsetof(TScheda, Creatore), sizeof TScheda::Creatore},
    {offsetof(TScheda, Anno), sizeof TScheda::Anno},
    {offsetof(TScheda, Spiegazione), sizeof TScheda::Spiegazione},
    {offsetof(TScheda, Definizione), sizeof TScheda::Definizione},
    {offsetof(TScheda, Note), sizeof TScheda::Note},
    {offsetof(TScheda, Completato), sizeof TScheda::Completato},
};
// The fields the six filters look in.
constexpr std::size_t campoDelFiltro[6] = {0, 1, 2, 3, 5, 6};

const char *Inizio(const TScheda &s, const TCampo &c)
{
    return reinterpret_cast<const char *>(&s) + c.scostamento;
}

QString Campo(const TScheda &s, const TCampo &c)
{
    return Scheda::LeggiCampo(Inizio(s, c), qsizetype(c.larghezza));
}

QString Decodifica(std::string_view byte, bool utf8)
{
    return utf8 ? QString::fromUtf8(byte.data(), qsizetype(byte.size())) : Cp1252::Decodifica(byte);
}

TScheda SchedaDi(std::string_view file, qint64 posizione)
{
    TScheda s;
    std::memcpy(&s, file.data() + (posizione - 1) * DimensioneScheda, sizeof s);
    return s;
}

bool Uguali(const TScheda &a, const TScheda &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The search worked out on the decoded text, field by field.
bool Trovata(const TScheda &s, const Ricerca::TFiltri &filtri)
{
    int soglia = 0;
    int punti = 0;
    for (std::size_t i = 0; i < filtri.size(); ++i) {
        if (!Testo::Rifila(filtri[i]).isEmpty())
            ++soglia;
        if (!filtri[i].isEmpty() && Testo::ContieneMinuscolo(Campo(s, campi[campoDelFiltro[i]]),
                                                             Testo::Minuscole(filtri[i])))
            ++punti;
    }
    return punti >= soglia;
}

// A result line: headword and sector trimmed, cut and padded to 30 characters, then the
// definition.
QString RigaAttesa(const TScheda &s)
{
    const QString parola = Testo::Rifila(LeggiCampo(s.Parola)).left(30);
    const QString settore = Testo::Rifila(LeggiCampo(s.Settore)).left(30);
    return parola.leftJustified(30) + QStringLiteral("  Settore: ") + settore.leftJustified(30) +
           QStringLiteral("  -  ") + Testo::Rifila(LeggiCampo(s.Definizione));
}

void ControllaCampi(const TScheda &s)
{
    for (const TCampo &c : campi) {
        // Every byte survives a read and a write.
        const std::string_view byte = Scheda::Byte(Inizio(s, c), c.larghezza);
        const QByteArray riscritti = Cp1252::Codifica(Campo(s, c));
        CONTROLLA(std::string_view(riscritti.constData(), std::size_t(riscritti.size())) == byte);
    }
    const QString completato = Testo::Rifila(LeggiCampo(s.Completato));
    switch (LeggiCompletato(s)) {
    case StatoCompletato::Completato:
        CONTROLLA(completato == QStringLiteral("S\u00EC"));
        break;
    case StatoCompletato::NonCompletato:
        CONTROLLA(completato == QStringLiteral("No"));
        break;
    case StatoCompletato::NonMarcato:
        CONTROLLA(completato != QStringLiteral("S\u00EC") && completato != QStringLiteral("No"));
        break;
    }
    // The explanation as the editor shows it: saved as the editor saves it and read back, it
    // comes back as it was shown.
    const QString schermo = MemoDaArchivio(LeggiCampo(s.Spiegazione));
    const QString salvato = MemoPerArchivio(schermo);
    CONTROLLA(MemoDaArchivio(salvato) == schermo);
    CONTROLLA(LunghezzaMemoInArchivio(schermo) == Cp1252::Codifica(salvato).size());
}

void ControllaLettura(const QString &percorso, std::string_view file, qint64 n)
{
    TArchivio archivio;
    archivio.Apri(percorso, TDeposito::Uso::Lettura);
    CONTROLLA(archivio.NumeroSchede() == n);
    qint64 lette = 0;
    while (!archivio.FineArchivio()) {
        TScheda s;
        archivio.Leggi(s);
        ++lette;
        CONTROLLA(archivio.Posizione() == lette);
        CONTROLLA(Uguali(s, SchedaDi(file, lette)));
    }
    CONTROLLA(lette == n);
    bool oltre = false;
    try {
        TScheda s;
        archivio.Leggi(s);
    } catch (const ErroreArchivio &) {
        oltre = true;
    }
    CONTROLLA(oltre);

    archivio.Posiziona(0);
    qint64 scorse = 0;
    archivio.Scorri([&](const TScheda &s, qint64 posizione) {
        ++scorse;
        CONTROLLA(posizione == scorse);
        CONTROLLA(Uguali(s, SchedaDi(file, posizione)));
    });
    CONTROLLA(scorse == n);
    archivio.Chiudi();

    for (qint64 p = 1; p <= n; ++p)
        CONTROLLA(Uguali(Ricerca::LeggiScheda(percorso, p), SchedaDi(file, p)));
    for (const qint64 p : {qint64(0), n + 1}) {
        bool errore = false;
        try {
            Ricerca::LeggiScheda(percorso, p);
        } catch (const ErroreArchivio &) {
            errore = true;
        }
        CONTROLLA(errore);
    }
}

void ControllaRicerca(const QString &percorso, std::string_view file, qint64 n,
                      const Ricerca::TFiltri &filtri, TElencoVoci &voci)
{
    // The list is filled first by a search that takes everything: the next search must
    // leave nothing of it.
    Ricerca::Cerca(percorso, Ricerca::TFiltri{}, voci);
    CONTROLLA(voci.Quante() == n);
    Ricerca::Cerca(percorso, filtri, voci);
    qsizetype i = 0;
    for (qint64 p = 1; p <= n; ++p) {
        const TScheda s = SchedaDi(file, p);
        if (!Trovata(s, filtri))
            continue;
        CONTROLLA(i < voci.Quante());
        CONTROLLA(voci.Posizione(i) == p);
        CONTROLLA(voci.Riga(i) == RigaAttesa(s));
        ++i;
    }
    CONTROLLA(i == voci.Quante());

    // The list to complete goes after the lines already there.
    const qsizetype trovate = voci.Quante();
    Ricerca::DaCompletare(percorso, voci);
    for (qint64 p = 1; p <= n; ++p) {
        const TScheda s = SchedaDi(file, p);
        if (Testo::Rifila(LeggiCampo(s.Completato)) != QStringLiteral("No"))
            continue;
        CONTROLLA(i < voci.Quante());
        CONTROLLA(voci.Posizione(i) == p);
        CONTROLLA(voci.Riga(i) == RigaAttesa(s));
        ++i;
    }
    CONTROLLA(i == voci.Quante());
    CONTROLLA(trovate <= i);
}

void ControllaOrdine(TElencoVoci &voci)
{
    std::vector<std::pair<QString, qint64>> prima;
    for (qsizetype i = 0; i < voci.Quante(); ++i)
        prima.emplace_back(voci.Riga(i), voci.Posizione(i));
    voci.Ordina();
    std::vector<std::pair<QString, qint64>> dopo;
    for (qsizetype i = 0; i < voci.Quante(); ++i)
        dopo.emplace_back(voci.Riga(i), voci.Posizione(i));
    // The same lines, in the list order, equal lines in file order.
    for (std::size_t i = 1; i < dopo.size(); ++i) {
        const int confronto = Testo::ConfrontaElenco(dopo[i - 1].first, dopo[i].first);
        CONTROLLA(confronto < 0 || (confronto == 0 && dopo[i - 1].second <= dopo[i].second));
    }
    std::sort(prima.begin(), prima.end());
    std::sort(dopo.begin(), dopo.end());
    CONTROLLA(prima == dopo);
}

void ControllaTrova(const TElencoVoci &voci, const QString &testo, int selezionata)
{
    QString ricordato;
    const qsizetype prima = Ricerca::TrovaNellElenco(voci, selezionata, testo, ricordato);
    const qsizetype n = voci.Quante();
    if (n == 0) {
        CONTROLLA(prima == -1);
        return;
    }
    const qsizetype partenza = selezionata >= 0 && selezionata < n ? selezionata : 0;
    const QString cercato = Testo::Minuscole(testo);
    CONTROLLA(ricordato == cercato);
    const auto contiene = [&](qsizetype i) {
        return Testo::ContieneMinuscolo(voci.Riga(i), cercato);
    };
    // The first line holding the text after `dopo`, going round; `partenza` when none does.
    const auto prossima = [&](qsizetype dopo) {
        for (qsizetype k = 1; k <= n; ++k) {
            if (contiene((dopo + k) % n))
                return (dopo + k) % n;
        }
        return partenza;
    };
    if (cercato.isEmpty()) {
        CONTROLLA(prima == partenza);
        return;
    }
    // A new text starts from the first line; the same text again steps on from the one found.
    CONTROLLA(prima == prossima(n - 1));
    const qsizetype seconda = Ricerca::TrovaNellElenco(voci, prima, testo, ricordato);
    CONTROLLA(seconda == (contiene(prima) ? prossima(prima) : prima));
}

// Writes the text into the field and checks what a write promises.
void ControllaScrittura(TScheda &s, const TCampo &c, const QString &testo)
{
    const TScheda prima = s;
    char *campo = reinterpret_cast<char *>(&s) + c.scostamento;
    // Only the explanation keeps its line breaks.
    const bool righe = c.scostamento == offsetof(TScheda, Spiegazione);
    Scheda::ScriviCampo(campo, qsizetype(c.larghezza), testo, righe);
    const char *byteDopo = reinterpret_cast<const char *>(&s);
    const char *bytePrima = reinterpret_cast<const char *>(&prima);
    const std::size_t fine = c.scostamento + c.larghezza;
    // Nothing outside the field changes.
    CONTROLLA(std::memcmp(byteDopo, bytePrima, c.scostamento) == 0);
    CONTROLLA(std::memcmp(byteDopo + fine, bytePrima + fine, sizeof s - fine) == 0);
    // The text as the code page stores it, cut at the width less one; zeros after it, so a
    // zero always ends it within the width.
    // No control character but the explanation's line breaks reaches the field.
    const QString pulito = Scheda::TestoPerCampo(testo, righe);
    CONTROLLA(std::none_of(pulito.cbegin(), pulito.cend(), [righe](QChar ch) {
        return (ch.unicode() < 0x20 || ch.unicode() == 0x7F) &&
               !(righe && (ch == u'\r' || ch == u'\n'));
    }));
    QByteArray codificati;
    const bool esatto = Cp1252::CodificaEsatta(pulito, codificati);
    CONTROLLA(Cp1252::LunghezzaCodificata(pulito) == codificati.size());
    const std::size_t tenuti = std::min(std::size_t(codificati.size()), c.larghezza - 1);
    CONTROLLA(std::memcmp(campo, codificati.constData(), tenuti) == 0);
    CONTROLLA(std::all_of(campo + tenuti, campo + c.larghezza, [](char b) { return b == 0; }));
    const qsizetype zero = codificati.indexOf('\0');
    if (esatto && zero < 0 && codificati.size() < qsizetype(c.larghezza))
        CONTROLLA(Campo(s, c) == Cp1252::Composto(pulito));
}

// Every record rewritten field by field with texts cut from the input, put back in its place,
// then appended; the file must hold exactly what was written.
void ControllaRiscrittura(const QString &percorso, std::string_view file, qint64 n,
                          std::string_view sorgente, bool utf8)
{
    QByteArray atteso(file.data(), qsizetype(file.size()));
    for (qint64 p = 1; p <= n + 1; ++p) {
        TScheda s = p <= n ? SchedaDi(file, p) : SchedaVuota();
        for (std::size_t j = 0; j < std::size(campi); ++j) {
            const std::size_t da = sorgente.empty()
                                       ? 0
                                       : (std::size_t(p - 1) * sizeof s +
                                          campi[(j + 1) % std::size(campi)].scostamento) %
                                             sorgente.size();
            const QString testo = Decodifica(sorgente.substr(da, 2 * campi[j].larghezza), utf8);
            ControllaScrittura(s, campi[j], testo);
        }
        // Bytes that are no dictionary are refused for writing, and stay as they are.
        QFile esame(percorso);
        const bool plausibile = esame.open(QIODevice::ReadOnly) && TArchivio::Plausibile(esame);
        esame.close();
        TArchivio archivio;
        if (!plausibile) {
            bool rifiutato = false;
            try {
                archivio.Apri(percorso);
            } catch (const ErroreArchivio &errore) {
                rifiutato = errore.motivo == ErroreArchivio::Motivo::NonDizionario;
            }
            CONTROLLA(rifiutato);
            CONTROLLA(Fuzz::LeggiFile(percorso) == atteso);
            return;
        }
        archivio.Apri(percorso);
        if (p <= n) {
            archivio.Posiziona(p - 1);
            archivio.Scrivi(s);
            CONTROLLA(archivio.Posizione() == p);
            atteso.replace((p - 1) * DimensioneScheda, DimensioneScheda,
                           reinterpret_cast<const char *>(&s), DimensioneScheda);
        } else {
            // An appended record takes the place of a trailing partial one.
            CONTROLLA(archivio.Accoda(s) == n + 1);
            atteso.truncate(n * DimensioneScheda);
            atteso.append(reinterpret_cast<const char *>(&s), DimensioneScheda);
        }
        archivio.Chiudi();
        CONTROLLA(Fuzz::LeggiFile(percorso) == atteso);
        CONTROLLA(Uguali(Ricerca::LeggiScheda(percorso, p), s));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dati, std::size_t dimensione)
{
    const Fuzz::TIngresso ingresso(dati, dimensione, dimensioneTesta);
    const std::string_view file = ingresso.Resto();
    const qint64 n = qint64(file.size()) / DimensioneScheda;
    const bool utf8 = ingresso.Byte(0) & 0x40;
    Ricerca::TFiltri filtri;
    for (std::size_t i = 0; i < filtri.size(); ++i) {
        if (ingresso.Byte(0) & (1u << i))
            filtri[i] = Decodifica(ingresso.Testo(1 + 8 * i, 8), utf8);
    }
    const QString testoTrova = Decodifica(ingresso.Testo(49, 8), utf8);
    const int selezionata = ingresso.Byte(57) == 255 ? -1 : ingresso.Byte(57);

    static const QString percorso = Fuzz::Percorso(QStringLiteral("Prova.diz"));
    Fuzz::ScriviFile(percorso, file);

    for (qint64 p = 1; p <= n; ++p)
        ControllaCampi(SchedaDi(file, p));
    ControllaLettura(percorso, file, n);
    TElencoVoci voci;
    ControllaRicerca(percorso, file, n, filtri, voci);
    ControllaOrdine(voci);
    ControllaTrova(voci, testoTrova, selezionata);
    ControllaRiscrittura(percorso, file, n, ingresso.Tutto(), utf8);
    return 0;
}
