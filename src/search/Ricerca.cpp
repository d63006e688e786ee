#include "search/Ricerca.h"

#include "common/Cp1252.h"
#include "common/Testo.h"
#include "data/Archivio.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace Ricerca {
namespace {

// The field's bytes up to its terminator.
std::string_view Campo(const char *campo, std::size_t larghezza)
{
    const void *zero = std::memchr(campo, 0, larghezza);
    return {campo, zero ? std::size_t(static_cast<const char *>(zero) - campo) : larghezza};
}

// Trimming works on the bytes: Windows-1252 maps the bytes up to 32, and only those, to the
// characters up to 32.
std::string_view Rifilato(std::string_view testo)
{
    while (!testo.empty() && static_cast<unsigned char>(testo.front()) <= 32)
        testo.remove_prefix(1);
    while (!testo.empty() && static_cast<unsigned char>(testo.back()) <= 32)
        testo.remove_suffix(1);
    return testo;
}

template <std::size_t N> std::string_view CampoRifilato(const char (&campo)[N])
{
    return Rifilato(Campo(campo, N));
}

void AggiungiColonna(QString &riga, std::string_view testo)
{
    const std::string_view colonna = testo.substr(0, 30);
    Cp1252::AggiungiDecodificato(riga, colonna.data(), qsizetype(colonna.size()));
    riga.resize(riga.size() + 30 - qsizetype(colonna.size()), u' ');
}

char MinuscolaAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}

} // namespace

QString RigaRisultato(const TScheda &scheda)
{
    const std::string_view definizione = CampoRifilato(scheda.Definizione);
    QString riga;
    riga.reserve(76 + qsizetype(definizione.size()));
    AggiungiColonna(riga, CampoRifilato(scheda.Parola));
    riga += QLatin1StringView("  Settore: ");
    AggiungiColonna(riga, CampoRifilato(scheda.Settore));
    riga += QLatin1StringView("  -  ");
    Cp1252::AggiungiDecodificato(riga, definizione.data(), qsizetype(definizione.size()));
    return riga;
}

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
        const QByteArray byte = Cp1252::Codifica(minuscolo);
        filtri[i].testo = byte;
        filtri[i].possibile =
            !minuscolo.isEmpty() && Cp1252::Decodifica(byte.constData(), byte.size()) == minuscolo;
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
        const std::string_view campo = Campo(campi[i].first, campi[i].second);
        std::transform(campo.begin(), campo.end(), minuscolo, MinuscolaAscii);
        const std::string_view testo(minuscolo, campo.size());
        if (testo.find(
                std::string_view(filtro.testo.constData(), std::size_t(filtro.testo.size()))) !=
            std::string_view::npos)
            ++punti;
    }
    return punti;
}

QList<TVoce> Cerca(const QString &percorso, const TFiltri &filtri)
{
    const int soglia = Soglia(filtri);
    const TConfronto confronto(filtri);
    QList<TVoce> voci;
    TArchivio archivio;
    archivio.Apri(percorso);
    if (soglia == 0)
        voci.reserve(archivio.NumeroSchede());
    archivio.Scorri([&](const TScheda &scheda, qint64 posizione) {
        if (confronto.Raggiunge(scheda, soglia))
            voci.append({RigaRisultato(scheda), posizione});
    });
    archivio.Chiudi();
    return voci;
}

QList<TVoce> DaCompletare(const QString &percorso, QList<TVoce> *parziali)
{
    QList<TVoce> locali;
    QList<TVoce> &voci = parziali ? *parziali : locali;
    TArchivio archivio;
    archivio.Apri(percorso);
    archivio.Scorri([&](const TScheda &scheda, qint64 posizione) {
        if (LeggiCompletato(scheda) == StatoCompletato::NonCompletato)
            voci.append({RigaRisultato(scheda), posizione});
    });
    archivio.Chiudi();
    return voci;
}

void Ordina(QList<TVoce> &voci)
{
    // The first eight characters, folded, packed into two numbers that sort as they do, so
    // most comparisons of a large list never touch the lines themselves.
    struct TElemento
    {
        quint64 alta;
        quint64 bassa;
        qsizetype indice;
    };
    auto chiave = [](const QString &riga, qsizetype da) {
        quint64 k = 0;
        for (qsizetype i = da; i < da + 4; ++i) {
            char16_t c = i < riga.size() ? riga.at(i).unicode() : 0;
            if (c >= u'a' && c <= u'z')
                c = char16_t(c - 32);
            k = (k << 16) | c;
        }
        return k;
    };
    std::vector<TElemento> ordine;
    ordine.reserve(std::size_t(voci.size()));
    for (qsizetype i = 0; i < voci.size(); ++i)
        ordine.push_back({chiave(voci[i].Riga, 0), chiave(voci[i].Riga, 4), i});
    std::sort(ordine.begin(), ordine.end(), [&](const TElemento &a, const TElemento &b) {
        if (a.alta != b.alta)
            return a.alta < b.alta;
        if (a.bassa != b.bassa)
            return a.bassa < b.bassa;
        const int confronto = Testo::ConfrontaElenco(voci[a.indice].Riga, voci[b.indice].Riga);
        // Equal lines keep their file order.
        return confronto != 0 ? confronto < 0 : a.indice < b.indice;
    });
    QList<TVoce> ordinate;
    ordinate.reserve(voci.size());
    for (const TElemento &e : ordine)
        ordinate.append(std::move(voci[e.indice]));
    voci = std::move(ordinate);
}

qsizetype TrovaNellElenco(const QList<TVoce> &voci, qsizetype selezionata, const QString &testo,
                          QString &ricordato)
{
    if (voci.isEmpty())
        return -1;
    if (selezionata < 0 || selezionata >= voci.size())
        selezionata = 0;
    const QString cercato = Testo::Minuscole(testo);
    const bool nuova = cercato != ricordato;
    ricordato = cercato;
    if (cercato.isEmpty())
        return selezionata;
    const qsizetype n = voci.size();
    const qsizetype inizio = nuova ? n - 1 : selezionata;
    qsizetype posizione = inizio;
    do {
        posizione = (posizione + 1) % n;
        if (Testo::Minuscole(voci[posizione].Riga).contains(cercato))
            return posizione;
    } while (posizione != inizio);
    return selezionata;
}

TScheda LeggiScheda(const QString &percorso, qint64 posizione)
{
    TArchivio archivio;
    archivio.Apri(percorso);
    archivio.Posiziona(posizione - 1);
    TScheda scheda;
    archivio.Leggi(scheda);
    archivio.Chiudi();
    return scheda;
}

} // namespace Ricerca
