// A dictionary on a team's server against the same dictionary as a .diz file, measured in the
// same run: the upload, then the same searches on both. Needs a PostgreSQL server with the
// program's schema: run it beside the throwaway one, as
//   scripts/server-prova build/release/bench_server [folder] [entries] [rounds]
#include "Generatore.h"

#include "core/common/Programma.h"
#include "core/data/Archivio.h"
#include "core/data/Connessioni.h"
#include "core/data/Dizionario.h"
#include "core/data/Trasferimento.h"
#include "core/search/Ricerca.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    QCoreApplication applicazione(argc, argv);
    TBanco banco{QDir::tempPath(), 100000, 5};
    if (!LeggiArgomenti(argc, argv, banco))
        return 2;
    // Without the port variable the program exits with 0 after its message, so a run with no
    // server is not reported as a failure.
    if (!qEnvironmentVariableIsSet("GLOSSORA_PROVA_PG_PORTA")) {
        std::printf("bench_server needs a PostgreSQL server with the program's schema; run it "
                    "beside a throwaway one:\n  scripts/server-prova %s [folder] [entries] "
                    "[rounds]\nNothing measured.\n",
                    argv[0]);
        return 0;
    }
    const auto temporanea = CartellaDelBanco(banco);
    if (!temporanea)
        return 1;
    const QTemporaryDir &cartella = *temporanea;
    // The program folder is pointed at the temporary folder before the connection is saved, and
    // the connection is later used only by its name.
    ImpostaCartellaProgramma(cartella.path());
    Connessioni::TConnessione connessione;
    connessione.nome = QStringLiteral("banco");
    connessione.host = qEnvironmentVariable("GLOSSORA_PROVA_PG_HOST");
    connessione.porta = qEnvironmentVariableIntValue("GLOSSORA_PROVA_PG_PORTA");
    connessione.database = qEnvironmentVariable("GLOSSORA_PROVA_PG_DATABASE");
    connessione.utente = qEnvironmentVariable("GLOSSORA_PROVA_PG_AUTORE");
    connessione.tls = QStringLiteral("disable");
    // Every later call reaches the server through the saved connection's name "banco", so nothing
    // can be uploaded if this fails.
    if (!Connessioni::Salva(connessione)) {
        std::fprintf(stderr, "cannot write the connection's settings\n");
        return 1;
    }

    const QString percorso = cartella.filePath(QStringLiteral("Grande.diz"));
    if (!GeneraOSegnala(percorso, banco.quante))
        return 1;
    LeggiTutto(percorso);
    // The current time in milliseconds makes each run's dictionary name new, so it does not meet
    // one left by an earlier run on the same server.
    const QString dizionario = QStringLiteral("Banco %1").arg(QDateTime::currentMSecsSinceEpoch());
    // The name DelServer builds is passed to Ricerca::Cerca in place of the file path, so both
    // sides go through the same search call.
    const QString suServer = TDizionario::DelServer(connessione.nome, dizionario).Nome();
    std::printf("Server benchmark on %lld entries (%.1f MB), file in the page cache, server on "
                "%s:%d.\n",
                static_cast<long long>(banco.quante), double(banco.quante * DimensioneScheda) / 1e6,
                qPrintable(connessione.host), connessione.porta);
#ifndef NDEBUG
    std::printf("Not an optimised build: these figures say nothing of the release's.\n");
#endif

    QElapsedTimer cronometro;
    cronometro.start();
    Trasferimento::TRapporto rapporto;
    const Trasferimento::TEsitoTrasferimento esito =
        Trasferimento::Carica(percorso, connessione.nome, dizionario, rapporto);
    const double caricamentoMs = Millisecondi(cronometro);
    // Checks both the outcome and the count in the report. With 100000 generated entries, the
    // report must say 100000.
    if (esito != Trasferimento::Esito::Fatto || rapporto.schede != banco.quante) {
        std::printf("ERROR: the upload did not take every entry (%s)\n",
                    qPrintable(esito.dettaglio));
        return 1;
    }
    std::printf("\nUpload (Trasferimento::Carica, one transaction): %.1f ms, %.0f entries/s\n",
                caricamentoMs, double(banco.quante) / (caricamentoMs / 1000));

    // The same upload with two equivalents for every entry, kept beside the file, saved in one
    // change without writing the records again.
    try {
        TArchivio archivio;
        // The file is opened for change, and each record is walked once from position 0 to prepare
        // its equivalents.
        archivio.Apri(percorso, TDeposito::Uso::Modifica);
        const auto modifica = archivio.Modifica();
        archivio.Posiziona(0);
        archivio.Scorri([&](const TScheda &scheda, qint64 posizione) {
            const QString parola = Corredo::ParolaDi(scheda);
            // Positions from Scorri are taken as counted from 1 and Prepara's index from 0, as in
            // the search benchmark where Posiziona(i) and Prepara(i) share an index from 0. Hence
            // the -1.
            archivio.Corredi().Prepara(posizione - 1, scheda,
                                       {parola,
                                        {{QStringLiteral("en"),
                                          parola + QStringLiteral(" term"),
                                          StatoTermine::Preferito,
                                          QStringLiteral("noun"),
                                          {},
                                          {}},
                                         {QStringLiteral("de"),
                                          QStringLiteral("Begriff ") + QString::number(posizione),
                                          StatoTermine::Ammesso,
                                          {},
                                          QStringLiteral("m"),
                                          {}}}});
        });
        // All the prepared equivalents are saved together here, in one change.
        modifica->Conferma();
        archivio.Chiudi();
    } catch (const ErroreArchivio &) {
        std::printf("ERROR: the equivalents could not be saved beside the file\n");
        return 1;
    }
    cronometro.restart();
    const Trasferimento::TEsitoTrasferimento conEquivalenti = Trasferimento::Carica(
        percorso, connessione.nome, dizionario + QStringLiteral(" equivalenti"), rapporto);
    const double equivalentiMs = Millisecondi(cronometro);
    if (conEquivalenti != Trasferimento::Esito::Fatto || rapporto.schede != banco.quante) {
        std::printf("ERROR: the upload with equivalents did not take every entry (%s)\n",
                    qPrintable(conEquivalenti.dettaglio));
        return 1;
    }
    // The ratio is against the first upload: 3000 ms against 2500 ms prints 1.20x.
    std::printf("Upload with two equivalents for every entry: %.1f ms, %.2fx the upload without\n",
                equivalentiMs, equivalentiMs / caricamentoMs);

    // A headword and a sector taken from one entry: the one few entries match, the other one
    // in about thirty.
    const TScheda campione = Ricerca::LeggiScheda(percorso, qMin<qint64>(4321, banco.quante));
    const Ricerca::TFiltri parola = {LeggiCampo(campione.Parola), {}, {}, {}, {}, {}};
    // Default-constructed filters, with only index 1, the sector, set. This is the same field
    // order as the six filters in the search benchmark.
    Ricerca::TFiltri settore;
    settore[1] = LeggiCampo(campione.Settore);
    struct TCaso
    {
        const char *nome;
        // A reference member, valid because parola and settore outlive casi.
        const Ricerca::TFiltri &filtri;
        std::vector<double> file;
        std::vector<double> server;
        qsizetype righe = 0;
    };
    TCaso casi[] = {{"search, the headword", parola, {}, {}},
                    {"search, the sector", settore, {}, {}}};
    bool sano = true;
    TElencoVoci dalFile;
    TElencoVoci dalServer;
    // Round 0 only warms up; file and server alternate, so each meets the same state of the
    // machine.
    for (int giro = 0; giro <= banco.giri; ++giro) {
        for (TCaso &caso : casi) {
            cronometro.restart();
            Ricerca::Cerca(percorso, caso.filtri, dalFile);
            const double tempoFile = Millisecondi(cronometro);
            cronometro.restart();
            // The same filters go to the server dictionary's name, so the two lists can be
            // compared line for line.
            Ricerca::Cerca(suServer, caso.filtri, dalServer);
            const double tempoServer = Millisecondi(cronometro);
            if (giro > 0) {
                caso.file.push_back(tempoFile);
                caso.server.push_back(tempoServer);
            }
            // The line count printed is the file's. The check below requires the server's list to
            // match it.
            caso.righe = dalFile.Quante();
            // Filters taken from an existing entry must match at least that entry, so an empty
            // list is an error too. This is checked in every round, the warm-up included.
            if (dalFile.Vuoto() || !StessoElenco(dalFile, dalServer)) {
                std::printf("ERROR: \"%s\": the server's list differs from the file's\n",
                            caso.nome);
                sano = false;
            }
        }
    }

    std::printf("Ricerca::Cerca on the .diz file (the reference) and on the server dictionary; "
                "median of %d round%s after one warm-up round.\n\n",
                banco.giri, banco.giri == 1 ? "" : "s");
    for (const TCaso &caso : casi) {
        const double file = Mediana(caso.file);
        const double server = Mediana(caso.server);
        // Server time over file time: a file at 40 ms and a server at 30 ms print 0.75x, and the
        // goal is met.
        std::printf("  %-22s file %9.1f ms (reference)  server %9.1f ms  %5.2fx  (goal: at most "
                    "1x, %s), %lld lines\n",
                    caso.nome, file, server, server / file, server <= file ? "met" : "NOT MET",
                    static_cast<long long>(caso.righe));
    }
    // The exit code is 1 if any round's lists differed or came back empty.
    return sano ? 0 : 1;
}
