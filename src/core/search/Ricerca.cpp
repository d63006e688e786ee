#include "core/search/Ricerca.h"

#include "core/common/Cp1252.h"
#include "core/common/Testo.h"
#include "core/data/Dizionario.h"
#include "core/editor/CampiMancanti.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>
#include <tuple>
#include <vector>

namespace Ricerca {
namespace {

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

    explicit TPartiRiga(const TScheda &scheda)
        : parola(ByteRifilati(scheda.Parola).substr(0, 30)),
          settore(ByteRifilati(scheda.Settore).substr(0, 30)),
          definizione(ByteRifilati(scheda.Definizione))
    {
    }
    static constexpr std::string_view dopoParola = "  Settore: ";
    static constexpr std::string_view dopoSettore = "  -  ";
    // The two columns and what follows each: every line has them.
    static constexpr std::size_t colonne = 30 + dopoParola.size() + 30 + dopoSettore.size();
    static constexpr std::size_t massimo = colonne + sizeof(TScheda::Definizione);

    std::size_t Lunghezza() const { return colonne + definizione.size(); }

    void Scrivi(std::string &d) const
    {
        d.append(parola).append(30 - parola.size(), ' ').append(dopoParola);
        d.append(settore).append(30 - settore.size(), ' ').append(dopoSettore);
        d.append(definizione);
    }
};

// Each byte's place in the list order: the order of its character once a to z are folded to
// upper case, so comparing ranks compares the decoded lines as Testo::ConfrontaElenco does.
const std::array<quint8, 256> &RangoByte()
{
    static const std::array<quint8, 256> rango = [] {
        std::array<char16_t, 256> piegati{};
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            piegati[std::size_t(b)] =
                Testo::Maiuscola(Cp1252::Decodifica(&byte, 1).at(0).unicode());
        }
        std::array<char16_t, 256> ordinati = piegati;
        std::sort(ordinati.begin(), ordinati.end());
        std::array<quint8, 256> r{};
        for (std::size_t b = 0; b < 256; ++b)
            r[b] = quint8(std::lower_bound(ordinati.begin(), ordinati.end(), piegati[b]) -
                          ordinati.begin());
        return r;
    }();
    return rango;
}

// What a server may leave out of a search: every filter must then be in its field, unless a
// filter of blanks scores, since that lets an entry reach the threshold without one of the
// others. The exact check still runs on each entry handed over.
TRestrizione Restrizione(const TFiltri &filtri)
{
    static constexpr CampoScheda campi[] = {CampoScheda::Parola,      CampoScheda::Settore,
                                            CampoScheda::Creatore,    CampoScheda::Anno,
                                            CampoScheda::Definizione, CampoScheda::Note};
    static_assert(std::size(campi) == std::tuple_size_v<TFiltri>);
    TRestrizione restrizione;
    for (std::size_t i = 0; i < filtri.size(); ++i) {
        if (filtri[i].isEmpty())
            continue;
        if (Testo::Rifila(filtri[i]).isEmpty())
            return {};
        // Composed, as the field holds it.
        restrizione.contiene.emplace_back(campi[i], Cp1252::Composto(filtri[i]));
    }
    return restrizione;
}

} // namespace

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
        filtri[i].possibile =
            Cp1252::CodificaEsatta(minuscolo, filtri[i].testo) && !minuscolo.isEmpty();
        attivi += filtri[i].possibile ? 1 : 0;
    }
}

bool TConfronto::Raggiunge(const TScheda &scheda, int soglia) const
{
    if (soglia <= 0)
        return true;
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
    const std::pair<const char *, std::size_t> campi[6] = {
        {scheda.Parola, sizeof scheda.Parola},           {scheda.Settore, sizeof scheda.Settore},
        {scheda.Creatore, sizeof scheda.Creatore},       {scheda.Anno, sizeof scheda.Anno},
        {scheda.Definizione, sizeof scheda.Definizione}, {scheda.Note, sizeof scheda.Note}};
    int punti = 0;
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
    TElencoVoci voci;
    Cerca(percorso, filtri, voci);
    return voci;
}

void Cerca(const QString &percorso, const TFiltri &filtri, TElencoVoci &voci,
           const TAvanzamento &avanzamento)
{
    const int soglia = Soglia(filtri);
    const TConfronto confronto(filtri);
    voci.Svuota();
    const auto archivio = TDizionario(percorso).Apri(TDeposito::Uso::Lettura);
    // Nothing is reserved from the file's size: a huge or damaged file would claim memory
    // for lines that may never be listed.
    // Neither the match nor the result line reads the explanation.
    TRestrizione restrizione = Restrizione(filtri);
    restrizione.senzaSpiegazione = true;
    archivio->ScorriRistretto(
        restrizione,
        [&](const TScheda &scheda, qint64 posizione) {
            if (confronto.Raggiunge(scheda, soglia))
                voci.Aggiungi(scheda, posizione);
        },
        avanzamento);
    archivio->Chiudi();
}

void DaCompletare(const QString &percorso, TElencoVoci &voci, const TAvanzamento &avanzamento)
{
    const auto archivio = TDizionario(percorso).Apri(TDeposito::Uso::Lettura);
    TRestrizione restrizione;
    restrizione.soloDaCompletare = true;
    archivio->ScorriRistretto(
        restrizione,
        [&](const TScheda &scheda, qint64 posizione) {
            if (LeggiCompletato(scheda) == StatoCompletato::NonCompletato)
                voci.Aggiungi(scheda, posizione, Mancanti::DellaScheda(scheda));
        },
        avanzamento);
    archivio->Chiudi();
}

void CercaEquivalente(const QString &percorso, const TFiltri &filtri, const QString &equivalente,
                      const QString &lingua, TElencoVoci &voci, const TAvanzamento &avanzamento)
{
    const int soglia = Soglia(filtri);
    const TConfronto confronto(filtri);
    voci.Svuota();
    const auto archivio = TDizionario(percorso).Apri(TDeposito::Uso::Lettura);
    TCorredi &corredi = archivio->Corredi();
    const std::vector<TTrovatoCorredo> trovati = corredi.Cerca(equivalente, lingua);
    const qint64 numero = archivio->NumeroSchede();
    const QString chiave = Corredo::Chiave(equivalente);
    TScheda scheda;
    qint64 fatte = 0;
    for (const TTrovatoCorredo &trovato : trovati) {
        if (avanzamento && !avanzamento(fatte++, qint64(trovati.size())))
            throw ErroreArchivio(ErroreArchivio::Motivo::Annullato);
        if (trovato.indice >= numero)
            continue;
        archivio->Posiziona(trovato.indice);
        archivio->Leggi(scheda);
        // The index may have found what an unfinished save left, or another headword's
        // extras: the entry's own, read with its record, decide.
        const TCorredo corredo = corredi.Leggi(trovato.indice, scheda);
        if (corredo.Vuoto() || !Corredo::DellaScheda(corredo, scheda))
            continue;
        const bool trovata = std::any_of(corredo.equivalenti.cbegin(), corredo.equivalenti.cend(),
                                         [&](const TEquivalente &e) {
                                             return Corredo::Chiave(e.termine).startsWith(chiave) &&
                                                    (lingua.isEmpty() || HaLingua({e}, lingua));
                                         });
        if (trovata && confronto.Raggiunge(scheda, soglia))
            voci.Aggiungi(scheda, trovato.indice + 1);
    }
    archivio->Chiudi();
}

bool HaLingua(const QList<TEquivalente> &equivalenti, const QString &lingua)
{
    const QString regionale = lingua + u'-';
    return std::any_of(equivalenti.cbegin(), equivalenti.cend(), [&](const TEquivalente &e) {
        return e.lingua.compare(lingua, Qt::CaseInsensitive) == 0 ||
               e.lingua.startsWith(regionale, Qt::CaseInsensitive);
    });
}

void SenzaEquivalenti(const QString &percorso, const QString &lingua, TElencoVoci &voci,
                      const TAvanzamento &avanzamento)
{
    const auto archivio = TDizionario(percorso).Apri(TDeposito::Uso::Lettura);
    // One read of every entry's extras, then one pass over the records.
    const TInsiemeCorredi insieme = archivio->Corredi().Tutti();
    archivio->Scorri(
        [&](const TScheda &scheda, qint64 posizione) {
            const TCorredo corredo = insieme.Per(posizione - 1, scheda);
            if (!Corredo::DellaScheda(corredo, scheda) || !HaLingua(corredo.equivalenti, lingua))
                voci.Aggiungi(scheda, posizione, Mancanti::DellaScheda(scheda));
        },
        avanzamento);
    archivio->Chiudi();
}

QStringList LingueEquivalenti(const QString &percorso)
{
    try {
        const auto archivio = TDizionario(percorso).Apri(TDeposito::Uso::Lettura);
        QStringList lingue = archivio->Corredi().Lingue();
        archivio->Chiudi();
        return lingue;
    } catch (const ErroreArchivio &) {
        // The lists offer the common languages all the same.
        return {};
    }
}

qsizetype TrovaNellElenco(const TElencoVoci &voci, qsizetype selezionata, const QString &testo,
                          QString &ricordato)
{
    if (voci.Vuoto())
        return -1;
    if (selezionata < 0 || selezionata >= voci.Quante())
        selezionata = 0;
    const QString cercato = Testo::Minuscole(testo);
    const bool nuova = cercato != ricordato;
    ricordato = cercato;
    if (cercato.isEmpty())
        return selezionata;
    // The lines hold only what Windows-1252 can: a text it cannot hold is in none of them.
    QByteArray byte;
    if (!Cp1252::CodificaEsatta(cercato, byte))
        return selezionata;
    const std::string_view chiave(byte.constData(), std::size_t(byte.size()));
    const qsizetype n = voci.Quante();
    const qsizetype inizio = nuova ? n - 1 : selezionata;
    qsizetype posizione = inizio;
    do {
        posizione = (posizione + 1) % n;
        if (voci.Contiene(posizione, chiave))
            return posizione;
    } while (posizione != inizio);
    return selezionata;
}

TScheda LeggiScheda(const QString &percorso, qint64 posizione)
{
    const auto archivio = TDizionario(percorso).Apri(TDeposito::Uso::Lettura);
    archivio->Posiziona(posizione - 1);
    TScheda scheda;
    archivio->Leggi(scheda);
    archivio->Chiudi();
    return scheda;
}

} // namespace Ricerca

void TElencoVoci::Aggiungi(const TScheda &scheda, qint64 posizione, quint8 mancanti)
{
    static_assert(Ricerca::TPartiRiga::massimo <= dimensioneBlocco);
    const Ricerca::TPartiRiga parti(scheda);
    const std::size_t lunghezza = parti.Lunghezza();
    if (!blocchi.empty() && blocchi[bloccoCorrente].size() + lunghezza > dimensioneBlocco)
        ++bloccoCorrente;
    if (bloccoCorrente == blocchi.size()) {
        blocchi.emplace_back();
        blocchi.back().reserve(dimensioneBlocco);
    }
    std::string &blocco = blocchi[bloccoCorrente];
    const std::size_t inizio = (bloccoCorrente << bitBlocco) + blocco.size();
    parti.Scrivi(blocco);
    voci.push_back({inizio, std::uint32_t(lunghezza), mancanti, posizione});
}

void TElencoVoci::Svuota()
{
    for (std::string &blocco : blocchi)
        blocco.clear();
    bloccoCorrente = 0;
    voci.clear();
}

QString TElencoVoci::Riga(qsizetype i) const
{
    const std::string_view byte = Byte(voci[std::size_t(i)]);
    return Cp1252::Decodifica(byte);
}

bool TElencoVoci::Contiene(qsizetype i, std::string_view cercato) const
{
    const std::string_view riga = Byte(voci[std::size_t(i)]);
    const auto uguali = [](char a, char b) { return Ricerca::MinuscolaAscii(a) == b; };
    return std::search(riga.begin(), riga.end(), cercato.begin(), cercato.end(), uguali) !=
           riga.end();
}

void TElencoVoci::Ordina()
{
    const std::array<quint8, 256> &rango = Ricerca::RangoByte();
    const auto prima = [&](const TVoce &a, const TVoce &b) {
        const std::string_view x = Byte(a);
        const std::string_view y = Byte(b);
        const std::size_t n = std::min(x.size(), y.size());
        // Equal bytes rank equal: only where the bytes differ is the rank looked up. Equal
        // lines go in file order, which their positions give, so no stable sort is needed.
        std::size_t i = 0;
        while (true) {
            i = std::size_t(std::mismatch(x.begin() + i, x.begin() + n, y.begin() + i).first -
                            x.begin());
            if (i == n)
                return x.size() != y.size() ? x.size() < y.size() : a.posizione < b.posizione;
            const quint8 rx = rango[static_cast<unsigned char>(x[i])];
            const quint8 ry = rango[static_cast<unsigned char>(y[i])];
            if (rx != ry)
                return rx < ry;
            ++i;
        }
    };
    std::sort(voci.begin(), voci.end(), prima);
}
