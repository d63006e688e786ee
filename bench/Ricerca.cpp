// Search and the list of entries to complete, against a plain sequential read of the same file
// in large blocks measured in the same run; and the results list's memory against its text.
#include "Generatore.h"
#include "Piattaforma.h"

#include "core/common/Testo.h"
#include "core/data/Archivio.h"
#include "core/data/Dizionario.h"
#include "core/search/ModelloVoci.h"
#include "core/search/Ricerca.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// One screen's worth of work: the list filled in place of what it held and sorted.
void Cerca(TModelloVoci &modello, const QString &percorso, const Ricerca::TFiltri *filtri)
{
    modello.Riempi([&](TElencoVoci &voci) {
        if (filtri)
            Ricerca::Cerca(percorso, *filtri, voci);
        else
            Ricerca::DaCompletare(percorso, voci);
    });
}

// The same search into a list of its own: what the refilled one must hold, line for line.
bool UgualeAUnaNuova(const TElencoVoci &riempita, const QString &percorso,
                     const Ricerca::TFiltri *filtri)
{
    TElencoVoci nuova;
    if (filtri)
        Ricerca::Cerca(percorso, *filtri, nuova);
    else
        Ricerca::DaCompletare(percorso, nuova);
    nuova.Ordina();
    return StessoElenco(nuova, riempita);
}

bool InOrdine(const TElencoVoci &voci)
{
    for (qsizetype i = 1; i < voci.Quante(); ++i) {
        const int confronto = Testo::ConfrontaElenco(voci.Riga(i - 1), voci.Riga(i));
        if (confronto > 0 || (confronto == 0 && voci.Posizione(i - 1) > voci.Posizione(i)))
            return false;
    }
    return true;
}

// The equivalents the benchmark gives every entry: three languages, each term made from the
// headword so that a term's beginning finds few entries.
QList<TEquivalente> EquivalentiDi(const QString &parola)
{
    QString rovescia = parola;
    std::reverse(rovescia.begin(), rovescia.end());
    const std::pair<const char *, QString> termini[] = {{"en", rovescia},
                                                        {"fr", parola + QStringLiteral("\u00E9e")},
                                                        {"de", QStringLiteral("Die ") + parola}};
    QList<TEquivalente> equivalenti;
    for (const auto &[lingua, termine] : termini) {
        TEquivalente e;
        e.lingua = QString::fromLatin1(lingua);
        e.termine = termine;
        equivalenti << e;
    }
    return equivalenti;
}

// Every entry's equivalents, in one change; the seconds it took, or -1 when it failed.
double CreaEquivalenti(const QString &percorso)
{
    QElapsedTimer cronometro;
    cronometro.start();
    try {
        const auto archivio = TDizionario(percorso).Apri(TDeposito::Uso::Modifica);
        const auto modifica = archivio->Modifica();
        const qint64 quante = archivio->NumeroSchede();
        TScheda scheda;
        for (qint64 i = 0; i < quante; ++i) {
            archivio->Posiziona(i);
            archivio->Leggi(scheda);
            archivio->Corredi().Prepara(
                i, scheda, {QString(), EquivalentiDi(Testo::Rifila(LeggiCampo(scheda.Parola)))});
        }
        modifica->Conferma();
        archivio->Chiudi();
    } catch (const ErroreArchivio &) {
        return -1;
    }
    return double(cronometro.nsecsElapsed()) / 1e9;
}

const char *Esito(double rapporto, double obiettivo)
{
    return rapporto <= obiettivo ? "met" : "NOT MET";
}

} // namespace

int main(int argc, char *argv[])
{
    TBanco banco{QDir::tempPath(), 100000, 5};
    if (!LeggiArgomenti(argc, argv, banco))
        return 2;
    const auto temporanea = CartellaDelBanco(banco);
    if (!temporanea)
        return 1;
    const QTemporaryDir &cartella = *temporanea;
    const QString percorso = cartella.filePath(QStringLiteral("Grande.diz"));
    if (!GeneraOSegnala(percorso, banco.quante))
        return 1;
    LeggiTutto(percorso);
    std::printf("Search benchmark on %lld entries (%.1f MB) in %s, file in the page cache.\n",
                static_cast<long long>(banco.quante), double(banco.quante * DimensioneScheda) / 1e6,
                qPrintable(cartella.path()));
#ifndef NDEBUG
    std::printf("Not an optimised build: these figures say nothing of the release's.\n");
#endif
    bool sano = true;

    // The list's memory first, while the heap holds nothing left over from earlier searches.
    const std::size_t prima = Piattaforma::MemoriaResidente();
    auto modello = std::make_unique<TModelloVoci>();
    const Ricerca::TFiltri nessuno = {};
    Cerca(*modello, percorso, &nessuno);
    const std::size_t dopo = Piattaforma::MemoriaResidente();
    qint64 testo = 0;
    for (qsizetype i = 0; i < modello->Voci().Quante(); ++i)
        testo += modello->Voci().Riga(i).size() * qint64(sizeof(QChar));
    if (modello->Voci().Quante() != banco.quante || !InOrdine(modello->Voci())) {
        std::printf("ERROR: the list of every entry is incomplete or out of order\n");
        sano = false;
    }

    // Filters taken from one entry of the file, so that few entries match.
    const TScheda campione = Ricerca::LeggiScheda(percorso, qMin<qint64>(4321, banco.quante));
    const Ricerca::TFiltri unFiltro = {LeggiCampo(campione.Parola), {}, {}, {}, {}, {}};
    const Ricerca::TFiltri seiFiltri = {
        LeggiCampo(campione.Parola),      LeggiCampo(campione.Settore),
        LeggiCampo(campione.Creatore),    LeggiCampo(campione.Anno),
        LeggiCampo(campione.Definizione), LeggiCampo(campione.Note)};

    struct TCaso
    {
        const char *nome;
        const Ricerca::TFiltri *filtri; // nullptr: the entries to complete
        double obiettivo;               // 0: printed only
        std::vector<double> tempi;
        qsizetype righe = 0;
    };
    TCaso casi[] = {{"search, one filter", &unFiltro, 1.5, {}},
                    {"search, six filters", &seiFiltri, 1.5, {}},
                    {"search, every entry matching, sorted, listed", &nessuno, 3.0, {}},
                    {"entries to complete, sorted, listed", nullptr, 0, {}}};
    std::vector<double> riferimento;
    // Round 0 only warms up. The reference and the searches alternate, so each meets the same
    // state of the machine; the one model is refilled every time, as the search screen's is
    // when the user searches again.
    for (int giro = 0; giro <= banco.giri; ++giro) {
        QElapsedTimer cronometro;
        cronometro.start();
        LeggiTutto(percorso);
        if (giro > 0)
            riferimento.push_back(Millisecondi(cronometro));
        for (TCaso &caso : casi) {
            cronometro.restart();
            Cerca(*modello, percorso, caso.filtri);
            if (giro > 0)
                caso.tempi.push_back(Millisecondi(cronometro));
            caso.righe = modello->Voci().Quante();
        }
    }
    for (const TCaso &caso : casi) {
        Cerca(*modello, percorso, caso.filtri);
        if (!UgualeAUnaNuova(modello->Voci(), percorso, caso.filtri) ||
            !InOrdine(modello->Voci()) || (caso.filtri != nullptr && caso.righe == 0)) {
            std::printf("ERROR: \"%s\": the refilled list differs from a new one\n", caso.nome);
            sano = false;
        }
    }

    std::printf("Each search refills one TModelloVoci in place (Riempi: the search, the sort, the "
                "list model),\nkeeping its storage from the search before, as the screen does "
                "when the user searches again.\nMedian of %d round%s after one warm-up round.\n\n",
                banco.giri, banco.giri == 1 ? "" : "s");
    const double letturaMs = Mediana(riferimento);
    std::printf("  %-46s %9.1f ms  (reference)\n", "sequential read, 1 MiB blocks", letturaMs);
    for (const TCaso &caso : casi) {
        const double tempo = Mediana(caso.tempi);
        std::printf("  %-46s %9.1f ms  %5.2fx the reference", caso.nome, tempo, tempo / letturaMs);
        if (caso.obiettivo > 0)
            std::printf("  (goal: at most %.1fx, %s)", caso.obiettivo,
                        Esito(tempo / letturaMs, caso.obiettivo));
        std::printf(", %lld lines\n", static_cast<long long>(caso.righe));
    }

    // Resident memory before and after the first fill, against the lines as UTF-16, the form
    // a list of QStrings would hold them in.
    std::printf("\nResults list of every entry, %lld lines:\n",
                static_cast<long long>(banco.quante));
    if (Piattaforma::MemoriaMisurabile()) {
        const double memoria = double(dopo - prima);
        std::printf("  %-46s %9.1f MB\n", "resident memory, before and after filling",
                    memoria / 1e6);
        std::printf("  %-46s %9.1f MB  (reference)\n", "its lines' text as UTF-16",
                    double(testo) / 1e6);
        std::printf("  %-46s %9.2f x   (goal: at most 1x, %s)\n", "memory / text",
                    memoria / double(testo), Esito(memoria / double(testo), 1.0));
    } else {
        std::printf("  resident memory is not measured on this platform\n");
    }

    // A recall reads one record wherever it lies.
    std::vector<double> primo;
    std::vector<double> ultimo;
    for (int giro = 0; giro < banco.giri; ++giro) {
        QElapsedTimer cronometro;
        cronometro.start();
        for (int i = 0; i < 1000; ++i)
            Ricerca::LeggiScheda(percorso, 1);
        primo.push_back(Millisecondi(cronometro));
        cronometro.restart();
        for (int i = 0; i < 1000; ++i)
            Ricerca::LeggiScheda(percorso, banco.quante);
        ultimo.push_back(Millisecondi(cronometro));
    }
    std::printf("\nRecall: %.1f us at position 1, %.1f us at position %lld\n", Mediana(primo),
                Mediana(ultimo), static_cast<long long>(banco.quante));

    // Search by an equivalent, through the extras' index: three equivalents for every entry.
    const double creati = CreaEquivalenti(percorso);
    if (creati < 0) {
        std::printf("ERROR: the equivalents could not be saved\n");
        return 1;
    }
    std::printf("\nEquivalents: 3 for each of %lld entries (en, fr, de), saved in one change in "
                "%.1f s\n",
                static_cast<long long>(banco.quante), creati);
    const QString parolaCampione = Testo::Rifila(LeggiCampo(campione.Parola));
    const QList<TEquivalente> equivalentiCampione = EquivalentiDi(parolaCampione);
    // The French term typed without its accent and in capitals: found all the same.
    const QString cercato =
        equivalentiCampione[1].termine.chopped(1).toUpper().replace(QChar(0xC9), u'E');
    TElencoVoci perEquivalente;
    QElapsedTimer primaVolta;
    primaVolta.start();
    Ricerca::CercaEquivalente(percorso, nessuno, cercato, QString(), perEquivalente);
    const double primaMs = Millisecondi(primaVolta);
    std::vector<double> tempiEquivalente;
    for (int giro = 0; giro < banco.giri; ++giro) {
        QElapsedTimer cronometro;
        cronometro.start();
        for (int i = 0; i < 100; ++i)
            Ricerca::CercaEquivalente(percorso, nessuno, cercato, QString(), perEquivalente);
        tempiEquivalente.push_back(Millisecondi(cronometro) / 100);
    }
    bool trovato = false;
    for (qsizetype i = 0; i < perEquivalente.Quante(); ++i)
        trovato = trovato || perEquivalente.Posizione(i) == qMin<qint64>(4321, banco.quante);
    if (!trovato) {
        std::printf("ERROR: the search by equivalent missed the entry\n");
        sano = false;
    }
    const double equivalenteMs = Mediana(tempiEquivalente);
    std::printf("Search by an equivalent (\"%s\", any language), %lld line%s:\n",
                qPrintable(cercato), static_cast<long long>(perEquivalente.Quante()),
                perEquivalente.Quante() == 1 ? "" : "s");
    std::printf("  %-46s %9.2f ms\n", "first search, opening the extras", primaMs);
    std::printf("  %-46s %9.2f ms  (goal: at most 10 ms, %s)\n", "each search after it",
                equivalenteMs, equivalenteMs <= 10 ? "met" : "NOT MET");
    return sano ? 0 : 1;
}
