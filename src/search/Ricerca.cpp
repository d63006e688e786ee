#include "search/Ricerca.h"

#include "common/Cp1252.h"
#include "common/Testo.h"
#include "data/Archivio.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace Ricerca {
namespace {

QString Colonna(const QString &testo)
{
    const QString rifilato = Testo::Rifila(testo);
    if (rifilato.size() >= 30)
        return rifilato.left(30);
    return rifilato + QString(30 - rifilato.size(), u' ');
}

// The field's bytes up to its terminator.
std::string_view Campo(const char *campo, std::size_t larghezza)
{
    const void *zero = std::memchr(campo, 0, larghezza);
    return {campo, zero ? std::size_t(static_cast<const char *>(zero) - campo) : larghezza};
}

char MinuscolaAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}

} // namespace

QString RigaRisultato(const TScheda &scheda)
{
    return Colonna(LeggiCampo(scheda.Parola)) + QStringLiteral("  Settore: ") +
           Colonna(LeggiCampo(scheda.Settore)) + QStringLiteral("  -  ") +
           Testo::Rifila(LeggiCampo(scheda.Definizione));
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
    }
}

int TConfronto::Corrispondenze(const TScheda &scheda) const
{
    const std::pair<const char *, std::size_t> campi[6] = {
        {scheda.Parola, sizeof scheda.Parola},           {scheda.Settore, sizeof scheda.Settore},
        {scheda.Creatore, sizeof scheda.Creatore},       {scheda.Anno, sizeof scheda.Anno},
        {scheda.Definizione, sizeof scheda.Definizione}, {scheda.Note, sizeof scheda.Note}};
    int punti = 0;
    char minuscolo[256];
    for (std::size_t i = 0; i < filtri.size(); ++i) {
        const TFiltro &filtro = filtri[i];
        if (!filtro.possibile)
            continue;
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
    TScheda scheda;
    while (!archivio.FineArchivio()) {
        archivio.Leggi(scheda);
        if (soglia == 0 || confronto.Corrispondenze(scheda) >= soglia)
            voci.append({RigaRisultato(scheda), archivio.Posizione()});
    }
    archivio.Chiudi();
    return voci;
}

QList<TVoce> DaCompletare(const QString &percorso, QList<TVoce> *parziali)
{
    QList<TVoce> locali;
    QList<TVoce> &voci = parziali ? *parziali : locali;
    TArchivio archivio;
    archivio.Apri(percorso);
    TScheda scheda;
    while (!archivio.FineArchivio()) {
        archivio.Leggi(scheda);
        if (LeggiCompletato(scheda) == StatoCompletato::NonCompletato)
            voci.append({RigaRisultato(scheda), archivio.Posizione()});
    }
    archivio.Chiudi();
    return voci;
}

void Ordina(QList<TVoce> &voci)
{
    std::stable_sort(voci.begin(), voci.end(), [](const TVoce &a, const TVoce &b) {
        return Testo::PrimaInElenco(a.Riga, b.Riga);
    });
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
