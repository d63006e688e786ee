#include "core/exchange/Importazione.h"

#include "core/common/Cp1252.h"
#include "core/common/Formati.h"
#include "core/common/Salvataggio.h"
#include "core/common/Testo.h"
#include "core/data/Dizionario.h"
#include "core/data/Doppioni.h"
#include "core/data/Scheda.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace Importazione {
namespace {

using Scambio::Campo;

constexpr std::array<qsizetype, Scambio::numeroCampi> larghezze = {
    sizeof(TScheda::Parola), sizeof(TScheda::Settore),     sizeof(TScheda::Creatore),
    sizeof(TScheda::Anno),   sizeof(TScheda::Spiegazione), sizeof(TScheda::Definizione),
    sizeof(TScheda::Note),   sizeof(TScheda::Completato),
};

// Letters and digits only, lower-case and without accents: "Subject field", "subject_field"
// and "SUBJECT FIELD" are one name.
QString Nome(const QString &testo)
{
    QString nome;
    for (const QChar c : testo.normalized(QString::NormalizationForm_D)) {
        if (c.isLetterOrNumber())
            nome += c.toLower();
    }
    return nome;
}

const std::array<QStringList, Scambio::numeroCampi> &Nomi()
{
    static const std::array<QStringList, Scambio::numeroCampi> nomi = [] {
        std::array<QStringList, Scambio::numeroCampi> elenco = {
            QStringList{"term", "termine", "lemma", "parola", "voce", "headword"},
            QStringList{"settore", "subject", "subject field", "dominio", "ambito", "domain"},
            QStringList{"creatore", "autore", "author", "creator"},
            QStringList{"anno", "year", "data"},
            QStringList{"spiegazione", "explanation", "descrizione", "description", "context",
                        "contesto"},
            QStringList{"definizione", "definition"},
            QStringList{"note", "notes", "nota", "commento", "comment"},
            QStringList{"completato", "completata", "scheda completata", "completed", "done",
                        "stato"},
        };
        for (int campo = 0; campo < Scambio::numeroCampi; ++campo) {
            elenco[std::size_t(campo)] << Scambio::Intestazione(Campo(campo));
            for (QString &nome : elenco[std::size_t(campo)])
                nome = Nome(nome);
        }
        return elenco;
    }();
    return nomi;
}

int CampoDi(const QString &intestazione)
{
    const QString nome = Nome(intestazione);
    for (int campo = 0; campo < Scambio::numeroCampi; ++campo) {
        if (Nomi()[std::size_t(campo)].contains(nome))
            return campo;
    }
    return -1;
}

QString Cella(const QStringList &celle, int colonna)
{
    return colonna < 0 ? QString() : Cp1252::Composto(Testo::Rifila(celle.value(colonna)));
}

// A date as the readers write it (15/03/2021, with a time or without) or in ISO 8601
// (2021-03-15): the year field takes its year. Other text is the year as it is.
QString Anno(const QString &testo)
{
    static const QRegularExpression data(
        QStringLiteral("^(?:\\d{1,2}[/.-]\\d{1,2}[/.-](\\d{4})|(\\d{4})-\\d{2}-\\d{2})"
                       "(?:[ T]\\d{1,2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?)?$"));
    const QRegularExpressionMatch trovata = data.match(testo);
    if (!trovata.hasMatch())
        return testo;
    return trovata.captured(1).isEmpty() ? trovata.captured(2) : trovata.captured(1);
}

// The text a field takes from the row: its column's cell as the record stores it.
QString TestoDelCampo(const QStringList &celle, const TMappa &mappa, Campo campo)
{
    const QString testo = Cella(celle, mappa[std::size_t(campo)]);
    return campo == Campo::Anno ? Anno(testo) : testo;
}

bool Completata(const QString &testo)
{
    static const QStringList si = {"si", "yes",        "y",          "true",      "vero", "1",
                                   "x",  "completata", "completato", "completed", "done"};
    return si.contains(Nome(testo));
}

// The mapped cells into their fields; the others keep what the record holds.
void Riempi(TScheda &scheda, const QStringList &celle, const TMappa &mappa)
{
    const auto colonna = [&](Campo campo) { return mappa[std::size_t(campo)]; };
    const auto scrivi = [&](Campo campo, auto &destinazione) {
        if (colonna(campo) >= 0)
            ScriviCampo(destinazione, TestoDelCampo(celle, mappa, campo));
    };
    scrivi(Campo::Parola, scheda.Parola);
    scrivi(Campo::Settore, scheda.Settore);
    scrivi(Campo::Creatore, scheda.Creatore);
    scrivi(Campo::Anno, scheda.Anno);
    if (colonna(Campo::Spiegazione) >= 0)
        ScriviCampo(scheda.Spiegazione,
                    MemoPerArchivio(TestoDelCampo(celle, mappa, Campo::Spiegazione)));
    scrivi(Campo::Definizione, scheda.Definizione);
    scrivi(Campo::Note, scheda.Note);
    if (colonna(Campo::Completato) >= 0)
        ScriviCompletato(scheda, Completata(TestoDelCampo(celle, mappa, Campo::Completato)));
}

// How many UTF-16 units of the text the field keeps, -1 for all; each unit costs what
// Scheda::TestoPerCampo, MemoPerArchivio (righe) and Cp1252::Codifica make of it.
qsizetype Taglio(const QString &testo, qsizetype larghezza, bool righe)
{
    const qsizetype spazio = larghezza - 1;
    const qsizetype n = testo.size();
    qsizetype byte = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = testo[i].unicode();
        const bool dopoCr = i > 0 && testo[i - 1] == u'\r';
        qsizetype costo = 1;
        qsizetype unita = 1;
        if (QChar::isHighSurrogate(u) && i + 1 < n && testo[i + 1].isLowSurrogate())
            unita = 2;
        else if (u == u'\n')
            costo = righe ? (dopoCr ? 1 : 2) : (dopoCr ? 0 : 1);
        else if (u < 0x20 && u != u'\r' && u != u'\t')
            costo = 0;
        else if (u == 0x7F)
            costo = 0;
        if (byte + costo > spazio)
            return i;
        byte += costo;
        i += unita - 1;
    }
    return -1;
}

// The dictionary's folded headwords, each with its first entry: the keys one after the other
// in one block and a table of their places, so a dictionary of a million entries takes tens
// of megabytes, where a hash of byte arrays took hundreds.
class TIndiceParole
{
public:
    // The first entry of a key stays.
    void Aggiungi(std::string_view chiave, qint64 indice)
    {
        if (Cerca(chiave) >= 0)
            return;
        if ((voci.size() + 1) * 2 > posti.size())
            Cresci();
        voci.push_back({indice, qint64(chiavi.size())});
        chiavi.append(chiave);
        Posa(std::uint32_t(voci.size() - 1), chiave);
    }

    // The entry's 0-based index, -1 for none.
    qint64 Cerca(std::string_view chiave) const
    {
        if (posti.empty())
            return -1;
        const std::size_t maschera = posti.size() - 1;
        for (std::size_t p = std::hash<std::string_view>()(chiave) & maschera;;
             p = (p + 1) & maschera) {
            const std::uint32_t posto = posti[p];
            if (posto == vuoto)
                return -1;
            if (Chiave(posto) == chiave)
                return voci[posto].indice;
        }
    }

private:
    struct TVoce
    {
        qint64 indice;
        qint64 inizio;
    };
    static constexpr std::uint32_t vuoto = ~std::uint32_t(0);

    std::string_view Chiave(std::uint32_t voce) const
    {
        const qint64 inizio = voci[voce].inizio;
        const qint64 fine = voce + 1 < voci.size() ? voci[voce + 1].inizio : qint64(chiavi.size());
        return std::string_view(chiavi).substr(std::size_t(inizio), std::size_t(fine - inizio));
    }

    void Posa(std::uint32_t voce, std::string_view chiave)
    {
        const std::size_t maschera = posti.size() - 1;
        std::size_t p = std::hash<std::string_view>()(chiave) & maschera;
        while (posti[p] != vuoto)
            p = (p + 1) & maschera;
        posti[p] = voce;
    }

    void Cresci()
    {
        posti.assign(std::max<std::size_t>(64, posti.size() * 2), vuoto);
        for (std::uint32_t voce = 0; voce < voci.size(); ++voce)
            Posa(voce, Chiave(voce));
    }

    std::string chiavi;
    std::vector<TVoce> voci;
    std::vector<std::uint32_t> posti;
};

// The index of the dictionary's headwords, in one pass from its first entry. avanzamento hears
// of the records read.
TIndiceParole Indice(TDeposito &archivio, const TAvanzamento &avanzamento)
{
    TIndiceParole prime;
    ::Doppioni::ScorriParole(
        archivio,
        [&](const TScheda &scheda, qint64 posizione) {
            const QByteArray chiave = ::Doppioni::Chiave(scheda.Parola);
            // An entry with no word is nobody's duplicate.
            if (!chiave.isEmpty())
                prime.Aggiungi(std::string_view(chiave.constData(), std::size_t(chiave.size())),
                               posizione - 1);
        },
        avanzamento);
    return prime;
}

qint64 Cerca(const TIndiceParole &prime, const char (&parola)[sizeof(TScheda::Parola)])
{
    const QByteArray chiave = ::Doppioni::Chiave(parola);
    return prime.Cerca(std::string_view(chiave.constData(), std::size_t(chiave.size())));
}

// What the row would become: its states, and in testi each field's text.
TRiga Valuta(const QStringList &celle, const TMappa &mappa, const TIndiceParole &prime)
{
    TRiga riga;
    riga.taglio.fill(-1);
    for (int campo = 0; campo < Scambio::numeroCampi; ++campo)
        if (mappa[std::size_t(campo)] >= 0)
            riga.testi[std::size_t(campo)] = TestoDelCampo(celle, mappa, Campo(campo));
    char parola[sizeof(TScheda::Parola)];
    ScriviCampo(parola, riga.testi[std::size_t(Campo::Parola)]);
    if (ByteRifilati(parola).empty()) {
        riga.stati = SenzaParola;
        return riga;
    }
    riga.doppioneDi = Cerca(prime, parola);
    riga.stati = riga.doppioneDi >= 0 ? Doppione : Nuova;
    if (!mappa.lingue.empty())
        riga.equivalenti = CorredoDi(celle, mappa).equivalenti.size();
    // The completed mark is always "Sì" or "No": never cut, never lacking.
    for (int campo = 0; campo < int(Campo::Completato); ++campo) {
        if (mappa[std::size_t(campo)] < 0)
            continue;
        const QString &testo = riga.testi[std::size_t(campo)];
        const qsizetype taglio =
            Taglio(testo, larghezze[std::size_t(campo)], campo == int(Campo::Spiegazione));
        if (taglio >= 0) {
            riga.taglio[std::size_t(campo)] = taglio;
            riga.stati |= Tagliata;
        }
        Cp1252::AggiungiCaratteri(testo, Cp1252::PosizioniMancanti(testo), riga.mancanti);
    }
    if (!riga.mancanti.isEmpty())
        riga.stati |= CaratteriMancanti;
    return riga;
}

// The extras a replaced entry keeps: the row's languages are the row's, the others stay as
// they were. Extras saved with another headword are not the entry's, and go.
TCorredo Unisci(const TCorredo &presente, const TScheda &scheda, TCorredo &&nuovo)
{
    if (!Corredo::DellaScheda(presente, scheda))
        return std::move(nuovo);
    TCorredo unito;
    for (const TEquivalente &e : presente.equivalenti) {
        if (std::none_of(nuovo.equivalenti.cbegin(), nuovo.equivalenti.cend(),
                         [&](const TEquivalente &n) { return n.lingua == e.lingua; }))
            unito.equivalenti.append(e);
    }
    unito.equivalenti += nuovo.equivalenti;
    return unito;
}

// Whether the store keeps extras at all: one that keeps none refuses them.
bool ConservaCorredi(TDeposito &archivio)
{
    return dynamic_cast<TCorrediAssenti *>(&archivio.Corredi()) == nullptr;
}

// Where a dictionary's pass and a file's pass meet in one progress: each weighs as its
// bytes, a record as a record of the file.
struct TDuePassi
{
    qint64 schede;
    qint64 file;
    qint64 Totale() const { return (schede * DimensioneScheda + file) / 1024 + 1; }
    qint64 Scheda(qint64 fatte) const { return fatte * DimensioneScheda / 1024; }
    qint64 File(qint64 fatte) const { return (schede * DimensioneScheda + fatte) / 1024; }
};

} // namespace

TMappa IndovinaMappa(const QStringList &intestazioni)
{
    TMappa mappa;
    mappa.fill(-1);
    bool trovata = false;
    for (int colonna = 0; colonna < intestazioni.size(); ++colonna) {
        const int campo = CampoDi(intestazioni[colonna]);
        // The first column of a name wins: a second "Note" is not the notes.
        if (campo >= 0 && mappa[std::size_t(campo)] < 0) {
            mappa[std::size_t(campo)] = colonna;
            trovata = true;
        }
        QString lingua;
        int dettaglio = -1;
        if (campo >= 0 || !Scambio::ColonnaLingua(intestazioni[colonna], lingua, dettaglio))
            continue;
        auto colonne = std::find_if(mappa.lingue.begin(), mappa.lingue.end(),
                                    [&](const TColonneLingua &c) { return c.lingua == lingua; });
        if (colonne == mappa.lingue.end()) {
            mappa.lingue.push_back({lingua});
            colonne = mappa.lingue.end() - 1;
        }
        int &posto = dettaglio < 0 ? colonne->termini : colonne->dettagli[std::size_t(dettaglio)];
        if (posto < 0)
            posto = colonna;
    }
    // Details with no terms beside them describe nothing.
    std::erase_if(mappa.lingue, [](const TColonneLingua &c) { return c.termini < 0; });
    // With no field named, the first row is an entry and its cells name no language either.
    if (!trovata) {
        for (int campo = 0; campo < Scambio::numeroCampi; ++campo)
            mappa[std::size_t(campo)] = campo;
        mappa.lingue.clear();
    }
    return mappa;
}

TCorredo CorredoDi(const QStringList &celle, const TMappa &mappa)
{
    TCorredo corredo;
    for (const TColonneLingua &colonne : mappa.lingue) {
        const QStringList termini = Scambio::Voci(celle.value(colonne.termini));
        if (termini.isEmpty())
            continue;
        std::array<QStringList, Scambio::numeroDettagli> dettagli;
        for (std::size_t d = 0; d < dettagli.size(); ++d)
            if (colonne.dettagli[d] >= 0)
                dettagli[d] = Scambio::Voci(celle.value(colonne.dettagli[d]));
        const auto dettaglio = [&](Scambio::Dettaglio quale, qsizetype voce) {
            return dettagli[std::size_t(quale)].value(voce).normalized(
                QString::NormalizationForm_C);
        };
        for (qsizetype v = 0; v < termini.size(); ++v) {
            TEquivalente e;
            e.lingua = colonne.lingua;
            e.termine = termini[v].normalized(QString::NormalizationForm_C);
            const bool doppio =
                std::any_of(corredo.equivalenti.cbegin(), corredo.equivalenti.cend(),
                            [&](const TEquivalente &altro) {
                                return altro.lingua == e.lingua && altro.termine == e.termine;
                            });
            if (e.termine.isEmpty() || doppio)
                continue;
            e.stato = Corredo::StatoDaTbx(dettaglio(Scambio::Dettaglio::Stato, v));
            e.categoria = dettaglio(Scambio::Dettaglio::Categoria, v);
            e.genere = dettaglio(Scambio::Dettaglio::Genere, v);
            e.nota = dettaglio(Scambio::Dettaglio::Nota, v);
            corredo.equivalenti.append(e);
        }
    }
    return corredo;
}

QString Descrizione(const TRiga &riga)
{
    QStringList parole;
    if (riga.stati & SenzaParola)
        parole << QStringLiteral("senza parola: saltata");
    if (riga.stati & Nuova)
        parole << QStringLiteral("nuova");
    if (riga.stati & Doppione)
        parole << QStringLiteral("gi\u00E0 presente");
    if (riga.stati & Tagliata) {
        QStringList dove;
        for (int campo = 0; campo < Scambio::numeroCampi; ++campo)
            if (riga.taglio[std::size_t(campo)] >= 0)
                dove << QStringLiteral("%1: %2 caratteri")
                            .arg(Scambio::Intestazione(Scambio::Campo(campo)))
                            .arg(riga.taglio[std::size_t(campo)]);
        parole << QStringLiteral("tagliata (") + dove.join(QStringLiteral("; ")) + u')';
    }
    if (riga.stati & CaratteriMancanti)
        parole << QStringLiteral("caratteri mancanti (") + riga.mancanti.join(u' ') + u')';
    return parole.join(QStringLiteral(", "));
}

bool Riconosciuta(const QStringList &intestazioni)
{
    return std::any_of(intestazioni.cbegin(), intestazioni.cend(),
                       [](const QString &nome) { return CampoDi(nome) >= 0; });
}

bool Righe(Scambio::TTabella &tabella)
{
    if (!tabella.intestazioni.isEmpty() && !Riconosciuta(tabella.intestazioni)) {
        tabella.righe.insert(tabella.righe.begin(), tabella.intestazioni);
        tabella.intestazioni.clear();
    }
    return !tabella.righe.empty();
}

TAnteprima Prepara(Scambio::TFonte &fonte, const TMappa &mappa, TDeposito &archivio,
                   const TAvanzamento &avanzamento,
                   const std::function<void(const TRiga &, const QStringList &)> &ogniRiga)
{
    TDuePassi passi{0, fonte.Dimensione()};
    bool annullata = false;
    // Folded headword → its first entry, so each row costs a look-up, not a pass.
    const TIndiceParole prime =
        Indice(archivio, avanzamento ? TAvanzamento([&](qint64 fatte, qint64 totale) {
                   passi.schede = totale;
                   return avanzamento(passi.Scheda(fatte), passi.Totale());
               })
                                     : TAvanzamento());
    passi.schede = archivio.NumeroSchede();

    TAnteprima anteprima;
    qsizetype caratteri = 0;
    const Scambio::TEsitoLettura letta = fonte.Scorri(
        [&](QStringList &&celle) {
            TRiga riga = Valuta(celle, mappa, prime);
            ++anteprima.totale;
            anteprima.colonne = std::max(anteprima.colonne, celle.size());
            if (riga.stati & SenzaParola)
                ++anteprima.senzaParola;
            else if (riga.stati & Doppione)
                ++anteprima.doppioni;
            else
                ++anteprima.nuove;
            if (riga.stati & Tagliata)
                ++anteprima.tagliate;
            if (riga.stati & CaratteriMancanti)
                ++anteprima.conMancanti;
            if (riga.equivalenti > 0) {
                anteprima.equivalenti += riga.equivalenti;
                ++anteprima.conEquivalenti;
            }
            if (ogniRiga)
                ogniRiga(riga, celle);
            if (qsizetype(anteprima.righe.size()) < righeMostrate &&
                caratteri < righeMostrateCaratteri) {
                for (const QString &testo : riga.testi)
                    caratteri += testo.size();
                anteprima.righe.push_back(std::move(riga));
            }
            return true;
        },
        avanzamento ? TAvanzamento([&](qint64 fatte, qint64) {
            annullata = !avanzamento(passi.File(fatte), passi.Totale());
            return !annullata;
        })
                    : TAvanzamento());
    if (annullata)
        throw ErroreArchivio(ErroreArchivio::Motivo::Annullato);
    anteprima.errore = letta.errore;
    anteprima.avvisi = letta.avvisi;
    if (anteprima.equivalenti > 0 && !ConservaCorredi(archivio))
        anteprima.avvisi << QStringLiteral("Attenzione: questo dizionario non conserva gli "
                                           "equivalenti in altre lingue: i %1 del file non "
                                           "saranno importati.")
                                .arg(Formati::Numero(anteprima.equivalenti));
    return anteprima;
}

TAnteprima Prepara(const Scambio::TTabella &tabella, const TMappa &mappa, TDeposito &archivio,
                   const TAvanzamento &avanzamento)
{
    Scambio::TFonteTabella fonte(tabella);
    return Prepara(fonte, mappa, archivio, avanzamento);
}

TEsitoImportazione Applica(Scambio::TFonte &fonte, const TMappa &mappa, const TAnteprima &anteprima,
                           Doppioni doppioni, TDeposito &archivio, TRapporto &rapporto,
                           const TAvanzamento &avanzamento)
{
    rapporto = TRapporto();
    if (!anteprima.errore.isEmpty())
        return {Esito::Errore, anteprima.errore};
    // The rows the preview found to write; under the lock they are weighed again.
    const qint64 totale = anteprima.nuove + (doppioni == Doppioni::Salta ? 0 : anteprima.doppioni);
    if (totale == 0) {
        rapporto.saltate = anteprima.totale;
        return Esito::Riuscita;
    }

    std::unique_ptr<TModifica> modifica;
    // Those written to: how many, and the last, the one a failure may have cut short.
    qint64 sostituite = 0;
    qint64 ultimaSostituita = -1;
    qint64 aggiunte = 0;
    qint64 saltate = 0;
    qint64 equivalenti = 0;
    // Why the rows read now are not those of the preview.
    QString altreRighe;
    try {
        // The wait's end is not the user's to stop: the rows' own progress follows.
        modifica = archivio.Modifica([&](qint64 atteso, qint64 massimo) {
            return atteso >= massimo || !avanzamento || avanzamento(0, totale);
        });
        // Against the dictionary as it is now, no longer as the preview saw it. A large one
        // can be stopped while it is read.
        constexpr qint64 schedeTraAvanzamenti = 10000;
        qint64 prossimo = schedeTraAvanzamenti;
        const TIndiceParole prime = Indice(archivio, [&](qint64 fatte, qint64) {
            if (fatte < prossimo)
                return true;
            prossimo = fatte + schedeTraAvanzamenti;
            return !avanzamento || avanzamento(0, totale);
        });
        // Records are only ever appended by others: fewer than the index saw is another file.
        const qint64 presenti = archivio.NumeroSchede();
        // Only the new entries of one block are kept: records are made again from the rows
        // read, since one for each of 100,000 rows would take 573 MB. All are appended under
        // the change's lock, so they still follow one another.
        constexpr std::size_t schedePerBlocco = 2048;
        // The preview said so of a store that keeps no extras.
        const bool conCorredi = !mappa.lingue.empty() && ConservaCorredi(archivio);
        std::vector<TScheda> daAccodare;
        // The extras of the block's new entries, by their place in it: in the change, they
        // may follow the records.
        std::vector<std::pair<std::size_t, TCorredo>> corrediDaAccodare;
        const auto accoda = [&] {
            const qint64 prima = aggiunte;
            std::size_t prossima = 0;
            const qint64 primo = archivio.AccodaTutte(
                qint64(daAccodare.size()), [&](TScheda &nuova) { nuova = daAccodare[prossima++]; },
                {},
                [&](qint64 fatte, qint64) {
                    return !avanzamento || avanzamento(sostituite + prima + fatte, totale);
                });
            for (const auto &[posto, corredo] : corrediDaAccodare) {
                archivio.Corredi().Prepara(primo + qint64(posto), daAccodare[posto], corredo);
                equivalenti += corredo.equivalenti.size();
            }
            aggiunte += qint64(daAccodare.size());
            daAccodare.clear();
            corrediDaAccodare.clear();
        };
        TScheda scheda;
        qint64 lette = 0;
        std::exception_ptr fallita;
        const Scambio::TEsitoLettura letta = fonte.Scorri([&](QStringList &&celle) {
            ++lette;
            try {
                TScheda riga = SchedaVuota();
                Riempi(riga, celle, mappa);
                const qint64 indice =
                    ByteRifilati(riga.Parola).empty() ? -2 : Cerca(prime, riga.Parola);
                if (indice == -2 || (indice >= 0 && doppioni == Doppioni::Salta)) {
                    ++saltate;
                } else if (indice < 0 || doppioni == Doppioni::Aggiungi) {
                    if (mappa[std::size_t(Campo::Completato)] < 0)
                        ScriviCompletato(riga, false);
                    if (TCorredo corredo = conCorredi ? CorredoDi(celle, mappa) : TCorredo{};
                        !corredo.Vuoto())
                        corrediDaAccodare.emplace_back(daAccodare.size(), std::move(corredo));
                    daAccodare.push_back(riga);
                    if (daAccodare.size() == schedePerBlocco)
                        accoda();
                } else {
                    if (indice >= presenti)
                        throw ErroreArchivio();
                    archivio.Posiziona(indice);
                    archivio.Leggi(scheda);
                    // An entry whose word has changed since the index is not the one to
                    // replace.
                    if (::Doppioni::Chiave(scheda.Parola) != ::Doppioni::Chiave(riga.Parola))
                        throw ErroreArchivio();
                    TCorredo corredo = conCorredi ? CorredoDi(celle, mappa) : TCorredo{};
                    if (!corredo.Vuoto())
                        corredo = Unisci(archivio.Corredi().Leggi(indice, scheda), scheda,
                                         std::move(corredo));
                    Riempi(scheda, celle, mappa);
                    // The extras before the record they go with.
                    if (!corredo.Vuoto()) {
                        archivio.Corredi().Prepara(indice, scheda, corredo);
                        equivalenti += corredo.equivalenti.size();
                    }
                    ++sostituite;
                    ultimaSostituita = indice;
                    archivio.Posiziona(indice);
                    // Another workstation's save since the read is not written over: on a
                    // server the import fails whole instead.
                    archivio.ScriviSeVersione(scheda, archivio.Versione());
                    if (avanzamento && !avanzamento(sostituite + aggiunte, totale))
                        throw ErroreArchivio(ErroreArchivio::Motivo::Annullato);
                }
            } catch (...) {
                fallita = std::current_exception();
                return false;
            }
            return true;
        });
        if (fallita)
            std::rethrow_exception(fallita);
        if (!letta.Riuscita() || lette != anteprima.totale) {
            altreRighe = letta.Riuscita()
                             ? QStringLiteral("Attenzione: il file non ha pi\u00F9 le righe "
                                              "dell'anteprima: leggerlo di nuovo prima di "
                                              "importarlo.")
                             : letta.errore;
            throw ErroreArchivio();
        }
        // Also with nothing to append: its wait for the disk covers the replacements.
        accoda();
        modifica->Conferma();
    } catch (const ErroreArchivio &errore) {
        QString parole;
        if (!altreRighe.isEmpty())
            parole = altreRighe;
        else if (errore.motivo == ErroreArchivio::Motivo::Conflitto && sostituite > 0)
            parole = QStringLiteral("Un'altra postazione ha salvato la scheda %1 mentre "
                                    "l'importazione la sostituiva, e il suo salvataggio non "
                                    "\u00E8 stato sovrascritto. Controllare la scheda e ripetere "
                                    "l'importazione.")
                         .arg(ultimaSostituita + 1);
        else
            parole = TestoErrore(errore, QString());
        // Put back means the replaced entries rewritten and the appended ones gone; when that
        // fails, the journal left beside the file puts it back at its next opening.
        if (modifica)
            rapporto.daRiaprire = !modifica->Annulla();
        switch (errore.motivo) {
        case ErroreArchivio::Motivo::Annullato:
            return {Esito::Annullata, parole};
        case ErroreArchivio::Motivo::Bloccato:
            return {Esito::Bloccato, parole};
        default:
            break;
        }
        return {Esito::Errore, parole};
    }
    rapporto.aggiunte = aggiunte;
    rapporto.sostituite = sostituite;
    rapporto.saltate = saltate;
    rapporto.equivalenti = equivalenti;
    return Esito::Riuscita;
}

TEsitoImportazione Applica(const Scambio::TTabella &tabella, const TMappa &mappa,
                           const TAnteprima &anteprima, Doppioni doppioni, TDeposito &archivio,
                           TRapporto &rapporto, const TAvanzamento &avanzamento)
{
    Scambio::TFonteTabella fonte(tabella);
    return Applica(fonte, mappa, anteprima, doppioni, archivio, rapporto, avanzamento);
}

TAnteprima Prepara(Scambio::TFonte &fonte, const TMappa &mappa, const TDizionario &dizionario,
                   const TAvanzamento &avanzamento)
{
    return Prepara(fonte, mappa, *dizionario.Apri(TDeposito::Uso::Lettura), avanzamento);
}

TAnteprima Prepara(const Scambio::TTabella &tabella, const TMappa &mappa,
                   const TDizionario &dizionario, const TAvanzamento &avanzamento)
{
    Scambio::TFonteTabella fonte(tabella);
    return Prepara(fonte, mappa, dizionario, avanzamento);
}

TEsitoImportazione Applica(Scambio::TFonte &fonte, const TMappa &mappa, const TAnteprima &anteprima,
                           Doppioni doppioni, const TDizionario &dizionario, TRapporto &rapporto,
                           const TAvanzamento &avanzamento)
{
    std::unique_ptr<TDeposito> archivio;
    try {
        archivio = dizionario.Apri(TDeposito::Uso::Modifica);
    } catch (const ErroreArchivio &errore) {
        rapporto = TRapporto();
        return {Esito::Errore, TestoErrore(errore, QString())};
    }
    return Applica(fonte, mappa, anteprima, doppioni, *archivio, rapporto, avanzamento);
}

TEsitoImportazione Applica(const Scambio::TTabella &tabella, const TMappa &mappa,
                           const TAnteprima &anteprima, Doppioni doppioni,
                           const TDizionario &dizionario, TRapporto &rapporto,
                           const TAvanzamento &avanzamento)
{
    Scambio::TFonteTabella fonte(tabella);
    return Applica(fonte, mappa, anteprima, doppioni, dizionario, rapporto, avanzamento);
}

QString Messaggio(const TEsitoImportazione &esito, const TRapporto &rapporto,
                  const TDizionario &dizionario, bool finestra)
{
    if (esito == Esito::Riuscita) {
        if (!finestra)
            return QStringLiteral("Schede aggiunte: %1; sostituite: %2; saltate: %3.")
                       .arg(QString::number(rapporto.aggiunte),
                            QString::number(rapporto.sostituite),
                            QString::number(rapporto.saltate)) +
                   (rapporto.equivalenti > 0 ? QStringLiteral(" Equivalenti in altre lingue: %1.")
                                                   .arg(QString::number(rapporto.equivalenti))
                                             : QString());
        return QStringLiteral("Importazione completata: schede aggiunte %1, sostituite %2, righe "
                              "saltate %3.")
                   .arg(Formati::Numero(rapporto.aggiunte), Formati::Numero(rapporto.sostituite),
                        Formati::Numero(rapporto.saltate)) +
               (rapporto.equivalenti > 0 ? QStringLiteral(" Equivalenti in altre lingue: %1.")
                                               .arg(Formati::Numero(rapporto.equivalenti))
                                         : QString());
    }
    // The failing part's words, after the command line's sentence, which names the dictionary.
    const QString motivo = esito.dettaglio.isEmpty() ? QString() : u'\n' + esito.dettaglio;
    if (rapporto.daRiaprire)
        return finestra ? QStringLiteral("Attenzione: l'importazione non \u00E8 riuscita e non "
                                         "\u00E8 stato possibile rimettere subito il dizionario "
                                         "com'era.\r\n\r\nVerr\u00E0 rimesso com'era alla "
                                         "prossima apertura: accertarsi che il disco non sia "
                                         "pieno o protetto.")
                        : QStringLiteral("Attenzione: l'importazione non \u00E8 riuscita e non "
                                         "\u00E8 stato possibile rimettere subito il dizionario "
                                         "%1 com'era: verr\u00E0 rimesso com'era alla prossima "
                                         "apertura. Accertarsi che il disco non sia pieno o "
                                         "protetto.")
                                  .arg(dizionario.Citato()) +
                              motivo;
    switch (esito.codice) {
    case Esito::Riuscita:
    case Esito::Annullata:
        if (finestra)
            return {};
        break;
    case Esito::Bloccato:
        return finestra ? QStringLiteral("Attenzione: il dizionario \u00E8 in fase di salvataggio "
                                         "da un'altra postazione. Riprovare tra qualche istante: "
                                         "non \u00E8 stato scritto nulla.")
                        : QStringLiteral("Attenzione: il dizionario %1 \u00E8 in fase di "
                                         "salvataggio da un'altra postazione: riprovare tra "
                                         "qualche istante. Non \u00E8 stato scritto nulla.")
                              .arg(dizionario.Citato());
    case Esito::Errore:
        break;
    }
    // A dictionary file's failure has no words of its own: words on a file's failure are the
    // rows' (which could not be read again as the preview read them) or why the file was
    // refused; a server's come after the sentence.
    const bool daiDati =
        dizionario.Genere() != TDizionario::Tipo::Server && !esito.dettaglio.isEmpty();
    QString perche = esito.dettaglio;
    if (daiDati && perche.startsWith(QStringLiteral("Attenzione: "))) {
        perche.remove(0, 12);
        perche[0] = perche[0].toUpper();
    }
    if (!finestra)
        return QStringLiteral("Attenzione: l'importazione non \u00E8 riuscita e il dizionario %1 "
                              "\u00E8 rimasto com'era.")
                   .arg(dizionario.Citato()) +
               (daiDati ? u' ' + perche : motivo);
    // A server's words come after the fixed sentence.
    const QString nonRiuscita = QStringLiteral("Attenzione: l'importazione non \u00E8 riuscita e "
                                               "il dizionario \u00E8 rimasto com'era.");
    if (daiDati)
        return nonRiuscita + QStringLiteral("\r\n\r\n") + perche;
    if (dizionario.Genere() == TDizionario::Tipo::Server)
        return nonRiuscita + (esito.dettaglio.isEmpty()
                                  ? QString()
                                  : QStringLiteral("\r\n\r\n") + esito.dettaglio);
    return nonRiuscita + QStringLiteral("\r\n\r\nAccertarsi che il disco non sia pieno o "
                                        "protetto e riprovare.");
}

} // namespace Importazione
