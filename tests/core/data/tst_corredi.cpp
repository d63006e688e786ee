// The extras beside a dictionary file: kept with their entry through saves, changes, crashes
// and kills, never taken for another entry's, never written when they cannot be trusted.
#include "FileProva.h"
#include "LimiteFile.h"
#include "Schede.h"
#include "core/data/Archivio.h"
#include "core/data/Dizionario.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sqlite3.h>

#include <map>

namespace {

// An entry whose only text is the headword.
TScheda Voce(const QString &parola)
{
    return SchedaDiTesti({parola});
}

// Extras with no headword set and a single term in one language, English unless another is given.
TCorredo Equivalenti(const QString &termine, const QString &lingua = QStringLiteral("en"))
{
    return {QString(), {{lingua, termine}}};
}

// The extras as read back, with the headword they were saved with.
TCorredo Salvati(const TCorredo &corredo, const QString &parola)
{
    TCorredo salvati = corredo;
    salvati.parola = parola;
    return salvati;
}

// Writes a fresh dictionary of one-text entries at percorso. It is used both for the starting file
// and, in copiaSostituita, to put a different copy in place of the old one.
void Crea(const QString &percorso, const QStringList &parole)
{
    QList<QStringList> schede;
    for (const QString &parola : parole)
        schede.append({parola});
    ScriviSchede(percorso, schede);
}

// Saves the entry at indice with its extras, as the editor does.
void Salva(const QString &percorso, qint64 indice, const TScheda &scheda, const TCorredo &corredo)
{
    TArchivio archivio;
    archivio.Apri(percorso, TDeposito::Uso::Modifica);
    // The extras are prepared before the record is written; arrestoTraLeDueScritture stops between
    // these two steps.
    archivio.Corredi().Prepara(indice, scheda, corredo);
    archivio.Posiziona(indice);
    archivio.Scrivi(scheda);
    archivio.Chiudi();
}

// The entry at indice and its extras, as a new opening finds them.
std::pair<TScheda, TCorredo> Letta(const QString &percorso, qint64 indice)
{
    TArchivio archivio;
    archivio.Apri(percorso, TDeposito::Uso::Lettura);
    TScheda scheda;
    archivio.Posiziona(indice);
    archivio.Leggi(scheda);
    // The extras are read at the same index, with the record just read, so that extras belonging
    // to another headword can be told apart.
    return {scheda, archivio.Corredi().Leggi(indice, scheda)};
}

// Runs SQL straight on a file through SQLite, outside the program. The connection is closed before
// the result is checked, so a failed statement does not leave the file open.
void Esegui(const QString &percorso, const char *sql)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(percorso).constData(), &db), SQLITE_OK);
    const int esito = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QCOMPARE(esito, SQLITE_OK);
}

} // namespace

class TestCorredi : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void senzaEquivalentiUnSoloFile();
    void salvatiERiletti();
    void arrestoTraLeDueScritture_data();
    void arrestoTraLeDueScritture();
    void modificaAnnullata();
    void copiaSostituita();
    void rifiutato_data();
    void rifiutato();
    void discoPieno();
    void ricerca_data();
    void ricerca();
    void eliminatoColDizionario();
    void uccisoMentreSalva_data();
    void uccisoMentreSalva();

private:
    // The dictionary path inside this run's temporary folder, d.diz unless another name is given.
    QString Percorso(const QString &nome = QStringLiteral("d.diz")) const
    {
        return cartella->filePath(nome);
    }
    // Where TCorrediFile keeps the extras of the default dictionary.
    QString Accanto() const { return TCorrediFile::Percorso(Percorso()); }

    // Replaced in init, so each test function and each data row works in a new folder; the
    // previous folder is removed when its QTemporaryDir is destroyed.
    std::unique_ptr<QTemporaryDir> cartella;
};

// Runs before every test: entries cesello, bulino and sbalzo at indexes 0, 1 and 2, none with
// extras.
void TestCorredi::init()
{
    cartella = std::make_unique<QTemporaryDir>();
    QVERIFY(cartella->isValid());
    Crea(Percorso(),
         {QStringLiteral("cesello"), QStringLiteral("bulino"), QStringLiteral("sbalzo")});
}

void TestCorredi::senzaEquivalentiUnSoloFile()
{
    // Reading, and saving entries without extras, make nothing beside the dictionary.
    QVERIFY(Letta(Percorso(), 0).second.Vuoto());
    Salva(Percorso(), 1, Voce(QStringLiteral("bulino")), {});
    TArchivio archivio;
    archivio.Apri(Percorso(), TDeposito::Uso::Modifica);
    archivio.AccodaConCorredo(Voce(QStringLiteral("niello")), {});
    QVERIFY(!archivio.Corredi().Presenti());
    archivio.Chiudi();
    QVERIFY(!QFileInfo::exists(Accanto()));
    // Nor is anything made by a store opened for reading.
    TArchivio lettura;
    lettura.Apri(Percorso(), TDeposito::Uso::Lettura);
    // Prepara on a store opened for reading throws, and it must throw before creating the file
    // beside the dictionary.
    QVERIFY_THROWS_EXCEPTION(ErroreArchivio,
                             lettura.Corredi().Prepara(0, Voce(QStringLiteral("cesello")),
                                                       Equivalenti(QStringLiteral("chasing"))));
    QVERIFY(!QFileInfo::exists(Accanto()));
}

void TestCorredi::salvatiERiletti()
{
    // Four terms covering every StatoTermine value, one with all the optional fields filled in,
    // and two terms in the same language.
    const TCorredo corredo{
        QString(),
        {{QStringLiteral("de"), QStringLiteral("Ziselierpunze"), StatoTermine::Preferito,
          QStringLiteral("noun"), QStringLiteral("feminine"), QStringLiteral("DIN 8589")},
         {QStringLiteral("en"), QStringLiteral("chasing tool"), StatoTermine::Ammesso},
         {QStringLiteral("en"), QStringLiteral("chaser"), StatoTermine::Sconsigliato},
         {QStringLiteral("ru"), QStringLiteral("\u0447\u0435\u043A\u0430\u043D"),
          StatoTermine::NonIndicato}}};
    Salva(Percorso(), 0, Voce(QStringLiteral("cesello")), corredo);
    QVERIFY(QFileInfo::exists(Accanto()));
    QCOMPARE(Letta(Percorso(), 0).second, Salvati(corredo, QStringLiteral("cesello")));
    QVERIFY(Letta(Percorso(), 1).second.Vuoto());

    // A corrected headword carries its extras with it.
    Salva(Percorso(), 0, Voce(QStringLiteral("cesello da sbalzo")), corredo);
    const auto [scheda, letti] = Letta(Percorso(), 0);
    QVERIFY(Corredo::DellaScheda(letti, scheda));
    QCOMPARE(letti.equivalenti, corredo.equivalenti);
    {
        TArchivio archivio;
        archivio.Apri(Percorso(), TDeposito::Uso::Lettura);
        // Lingue lists each language once, sorted; Tutti has a single row because only entry 0 has
        // extras.
        QCOMPARE(archivio.Corredi().Lingue(),
                 (QStringList{QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("ru")}));
        QCOMPARE(archivio.Corredi().Tutti().righe.size(), 1);
    }

    // Removed: the entry has none again.
    Salva(Percorso(), 0, Voce(QStringLiteral("cesello")), {});
    QVERIFY(Letta(Percorso(), 0).second.Vuoto());
    TArchivio archivio;
    archivio.Apri(Percorso(), TDeposito::Uso::Lettura);
    QVERIFY(!archivio.Corredi().Presenti());
}

void TestCorredi::arrestoTraLeDueScritture_data()
{
    // passi is how many save steps run: 1 prepares the extras only, 2 also writes the record, 3
    // also closes the store. nuovi tells whether the new extras must be the ones read back.
    QTest::addColumn<int>("passi");
    QTest::addColumn<bool>("nuovi");
    // A process that stops after a step leaves the files as they are: nothing more is undone.
    QTest::newRow("dopo gli equivalenti") << 1 << false;
    QTest::newRow("dopo la scheda") << 2 << true;
    QTest::newRow("a salvataggio finito") << 3 << true;
}

void TestCorredi::arrestoTraLeDueScritture()
{
    QFETCH(int, passi);
    QFETCH(bool, nuovi);
    const TCorredo vecchi = Equivalenti(QStringLiteral("chasing tool"));
    Salva(Percorso(), 0, Voce(QStringLiteral("cesello")), vecchi);
    // The new save also corrects the headword, so that extras taken for the wrong record would
    // show.
    const TScheda nuova = Voce(QStringLiteral("ceselli"));
    const TCorredo aggiunti = Equivalenti(QStringLiteral("ciselet"), QStringLiteral("fr"));
    {
        // For passi 1 and 2 the store is destroyed at the end of the block without Chiudi,
        // standing for a process that stopped there.
        TArchivio archivio;
        archivio.Apri(Percorso(), TDeposito::Uso::Modifica);
        archivio.Corredi().Prepara(0, nuova, aggiunti);
        if (passi >= 2) {
            archivio.Posiziona(0);
            archivio.Scrivi(nuova);
        }
        if (passi >= 3)
            archivio.Chiudi();
    }
    const auto [scheda, letti] = Letta(Percorso(), 0);
    QVERIFY(Corredo::DellaScheda(letti, scheda));
    // After step 1 the old record and its old extras hold; once the record is written, the new
    // headword and the French term hold.
    QCOMPARE(letti.equivalenti, (nuovi ? aggiunti : vecchi).equivalenti);
    QCOMPARE(Corredo::ParolaDi(scheda),
             nuovi ? QStringLiteral("ceselli") : QStringLiteral("cesello"));

    // A later save starts from what holds, not from the copy left waiting.
    Salva(Percorso(), 0, scheda, letti);
    QCOMPARE(Letta(Percorso(), 0).second.equivalenti, letti.equivalenti);
}

void TestCorredi::modificaAnnullata()
{
    Salva(Percorso(), 1, Voce(QStringLiteral("bulino")), Equivalenti(QStringLiteral("graver")));
    {
        TArchivio archivio;
        archivio.Apri(Percorso(), TDeposito::Uso::Modifica);
        // Annulla undoes everything since Modifica: the three rewritten entries and the appended
        // niello, with their extras.
        const auto modifica = archivio.Modifica();
        for (qint64 i = 0; i < 3; ++i) {
            const TScheda scheda = Voce(QStringLiteral("altra %1").arg(i));
            archivio.Corredi().Prepara(i, scheda, Equivalenti(QStringLiteral("other %1").arg(i)));
            archivio.Posiziona(i);
            archivio.Scrivi(scheda);
        }
        archivio.AccodaConCorredo(Voce(QStringLiteral("niello")),
                                  Equivalenti(QStringLiteral("niello")));
        QVERIFY(modifica->Annulla());
        archivio.Chiudi();
    }
    // Entry 0 had no extras before the change, so after undoing it reads as a default TCorredo,
    // not merely as empty.
    QCOMPARE(Letta(Percorso(), 0).second, TCorredo{});
    QCOMPARE(Letta(Percorso(), 1).second,
             Salvati(Equivalenti(QStringLiteral("graver")), QStringLiteral("bulino")));
    TArchivio archivio;
    archivio.Apri(Percorso(), TDeposito::Uso::Lettura);
    QCOMPARE(archivio.NumeroSchede(), 3);
    // The keys of Tutti are indexes from 0, so only bulino's extras remain.
    QCOMPARE(archivio.Corredi().Tutti().righe.keys(), QList<qint64>{1});
}

void TestCorredi::copiaSostituita()
{
    // Each of the three entries gets its own term: term 0, term 1, term 2.
    for (qint64 i = 0; i < 3; ++i) {
        const auto [scheda, nessuno] = Letta(Percorso(), i);
        Salva(Percorso(), i, scheda, Equivalenti(QStringLiteral("term %1").arg(i)));
    }
    // Another copy of the dictionary, shorter and with other headwords, put in its place.
    Crea(Percorso(), {QStringLiteral("cesello"), QStringLiteral("martello")});
    {
        const auto [scheda, letti] = Letta(Percorso(), 0);
        QVERIFY(Corredo::DellaScheda(letti, scheda));
    }
    const auto [scheda, letti] = Letta(Percorso(), 1);
    QVERIFY(!Corredo::DellaScheda(letti, scheda));
    QCOMPARE(letti.parola, QStringLiteral("bulino"));

    // The entry appended where extras of the old copy lie gets none of them.
    TArchivio archivio;
    archivio.Apri(Percorso(), TDeposito::Uso::Modifica);
    // The new entry lands at index 2, where the old copy kept extras saved for sbalzo; even with
    // the same headword it must not inherit them.
    QCOMPARE(archivio.AccodaConCorredo(Voce(QStringLiteral("sbalzo")), {}), 3);
    archivio.Chiudi();
    QVERIFY(Letta(Percorso(), 2).second.Vuoto());
}

void TestCorredi::rifiutato_data()
{
    // The four kinds of damage: a newer user_version, broken page headers, another SQLite database
    // with its own table and application_id, and a file that is not a database at all.
    QTest::addColumn<QString>("guasto");
    QTest::newRow("versione pi\u00F9 recente") << "recente";
    QTest::newRow("danneggiato") << "danneggiato";
    QTest::newRow("non di Glossora") << "altro";
    QTest::newRow("non un database") << "testo";
}

void TestCorredi::rifiutato()
{
    QFETCH(QString, guasto);
    // Enough entries with extras that the database spans several pages.
    for (qint64 i = 0; i < 3; ++i) {
        const auto [scheda, nessuno] = Letta(Percorso(), i);
        TCorredo molti;
        for (int k = 0; k < 60; ++k)
            molti.equivalenti.append(
                {QStringLiteral("en"), QStringLiteral("term %1 %2 ").arg(i).arg(k).repeated(8)});
        Salva(Percorso(), i, scheda, molti);
    }
    // The database whole in its file, then the file changed behind the program's back.
    TCorrediFile::ChiudiConnessione(Percorso());
    const QByteArray copia = Leggi(Accanto());
    QVERIFY(copia.size() > 4 * 4096);
    QVERIFY(TCorrediFile::Elimina(Percorso()));
    if (guasto == "recente") {
        Scrivi(Accanto(), copia);
        Esegui(Accanto(), "PRAGMA user_version = 99");
    } else if (guasto == "danneggiato") {
        QByteArray rotto = copia;
        // The header of every page but the first overwritten: the tables lose their shape.
        for (qsizetype pagina = 4096; pagina < rotto.size(); pagina += 4096)
            for (qsizetype i = pagina; i < pagina + 12; ++i)
                rotto[i] = char(0x5A);
        Scrivi(Accanto(), rotto);
    } else if (guasto == "altro") {
        Esegui(Accanto(), "CREATE TABLE voci (x); PRAGMA application_id = 7");
    } else {
        Scrivi(Accanto(), "equivalenti: cesello = chasing tool\n");
    }
    // Kept so that the end of the test can prove that nothing wrote to the damaged file.
    const QByteArray prima = Leggi(Accanto());

    TArchivio archivio;
    archivio.Apri(Percorso(), TDeposito::Uso::Modifica);
    TScheda scheda;
    archivio.Posiziona(0);
    archivio.Leggi(scheda);
    // Either reading or preparing must throw with the Corredo reason and a readable message;
    // reaching QFAIL means both accepted the file.
    try {
        archivio.Corredi().Leggi(0, scheda);
        archivio.Corredi().Prepara(0, scheda, Equivalenti(QStringLiteral("graver")));
        QFAIL("extras that cannot be trusted were used");
    } catch (const ErroreArchivio &errore) {
        QCOMPARE(errore.motivo, ErroreArchivio::Motivo::Corredo);
        QVERIFY(!TestoErrore(errore, QString()).isEmpty());
    }
    // Even clearing the extras is refused, because that would write to the file.
    QVERIFY_THROWS_EXCEPTION(ErroreArchivio, archivio.Corredi().Prepara(0, scheda, {}));
    // The dictionary itself still reads and saves.
    archivio.Posiziona(0);
    archivio.Scrivi(scheda);
    archivio.Chiudi();
    // The damaged file is unchanged, byte for byte.
    QCOMPARE(Leggi(Accanto()), prima);
}

void TestCorredi::discoPieno()
{
    const TCorredo vecchi = Equivalenti(QStringLiteral("chasing tool"));
    Salva(Percorso(), 0, Voce(QStringLiteral("cesello")), vecchi);
    TCorredo grandi;
    // 200 terms, each with a 200-character last field, make a write far larger than the 8192 limit
    // that is set while limite is in scope.
    for (int k = 0; k < 200; ++k)
        grandi.equivalenti.append({QStringLiteral("en"),
                                   QStringLiteral("term %1").arg(k),
                                   StatoTermine::NonIndicato,
                                   {},
                                   {},
                                   QString(200, u'x')});
    {
        const TLimiteFile limite(8192);
        QVERIFY_THROWS_EXCEPTION(ErroreArchivio,
                                 Salva(Percorso(), 0, Voce(QStringLiteral("ceselli")), grandi));
    }
    // The failed save changed neither the record nor the extras.
    const auto [scheda, letti] = Letta(Percorso(), 0);
    QCOMPARE(Corredo::ParolaDi(scheda), QStringLiteral("cesello"));
    QCOMPARE(letti, Salvati(vecchi, QStringLiteral("cesello")));
}

void TestCorredi::ricerca_data()
{
    // testo is searched as the start of a term, an empty lingua means every language, and voci
    // lists the expected entry indexes in order.
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("lingua");
    QTest::addColumn<QList<qint64>>("voci");
    QTest::newRow("inizio, ogni lingua") << "cis"
                                         << "" << QList<qint64>{0, 2};
    // Case and accents are ignored: CISÉL matches ciselet, cisèlement and ciselure, yet entry 0
    // appears only once although two of its terms match.
    QTest::newRow("accenti e maiuscole a parte") << "CIS\u00C9L"
                                                 << "fr" << QList<qint64>{0, 2};
    QTest::newRow("una lingua") << "chas"
                                << "en" << QList<qint64>{0};
    QTest::newRow("altra lingua") << "chas"
                                  << "fr" << QList<qint64>{};
    // pt matches the term saved under pt-BR.
    QTest::newRow("con la regione") << "cinz"
                                    << "pt" << QList<qint64>{1};
    QTest::newRow("parola intera") << "chasing tool"
                                   << "" << QList<qint64>{0};
    // tool lies inside chasing tool but not at its start, so nothing is found.
    QTest::newRow("non all'inizio") << "tool"
                                    << "" << QList<qint64>{};
}

void TestCorredi::ricerca()
{
    QFETCH(QString, testo);
    QFETCH(QString, lingua);
    QFETCH(QList<qint64>, voci);
    Salva(Percorso(), 0, Voce(QStringLiteral("cesello")),
          {QString(),
           {{QStringLiteral("en"), QStringLiteral("chasing tool")},
            {QStringLiteral("fr"), QStringLiteral("ciselet")},
            {QStringLiteral("fr"), QStringLiteral("cis\u00E8lement")}}});
    Salva(Percorso(), 1, Voce(QStringLiteral("bulino")),
          Equivalenti(QStringLiteral("cinzel"), QStringLiteral("pt-BR")));
    Salva(Percorso(), 2, Voce(QStringLiteral("sbalzo")),
          Equivalenti(QStringLiteral("ciselure"), QStringLiteral("fr")));
    TArchivio archivio;
    archivio.Apri(Percorso(), TDeposito::Uso::Lettura);
    QList<qint64> trovate;
    for (const TTrovatoCorredo &trovato : archivio.Corredi().Cerca(testo, lingua))
        trovate << trovato.indice;
    QCOMPARE(trovate, voci);
}

void TestCorredi::eliminatoColDizionario()
{
    Salva(Percorso(), 0, Voce(QStringLiteral("cesello")), Equivalenti(QStringLiteral("chaser")));
    // Deleting the dictionary must remove every file that FileAccanto lists beside it.
    QVERIFY(TDizionario(Percorso()).Elimina());
    for (const QString &file : TCorrediFile::FileAccanto(Percorso()))
        QVERIFY2(!QFileInfo::exists(file), qPrintable(file));
    // A new dictionary of the same name starts with none.
    Crea(Percorso(), {QStringLiteral("cesello")});
    QVERIFY(Letta(Percorso(), 0).second.Vuoto());
}

void TestCorredi::uccisoMentreSalva_data()
{
    // Whether the helper saves all five entries inside one change or one at a time.
    QTest::addColumn<bool>("modifica");
    QTest::newRow("una scheda alla volta") << false;
    QTest::newRow("cinque in una modifica") << true;
}

void TestCorredi::uccisoMentreSalva()
{
    QFETCH(bool, modifica);
    constexpr int voci = 5;
    Crea(Percorso(), {"voce 0.0", "voce 1.0", "voce 2.0", "voce 3.0", "voce 4.0"});
    // What each entry must at least hold: the last save reported of it.
    std::map<qint64, long> riferite;
    long prossimo = 1;
    for (int giro = 0; giro < 12; ++giro) {
        QProcess processo;
        // The helper receives the dictionary, the number of entries and the counter from which its
        // saves start.
        QStringList argomenti{Percorso(), QString::number(voci), QString::number(prossimo)};
        if (modifica)
            argomenti << QStringLiteral("modifica");
        processo.start(QStringLiteral(SALVA_EXE), argomenti);
        QVERIFY(processo.waitForStarted());
        // The kill comes 30 to 329 ms after start, so it lands at varying points of a save;
        // SIGKILL gives the helper no chance to clean up.
        QThread::msleep(30 + QRandomGenerator::global()->bounded(300));
        ::kill(pid_t(processo.processId()), SIGKILL);
        QVERIFY(processo.waitForFinished());
        QVERIFY2(processo.exitStatus() == QProcess::CrashExit, processo.readAllStandardError());
        // Lines of the form index space counter are kept; anything else, including a line cut by
        // the kill, is skipped.
        const QList<QByteArray> righe = processo.readAllStandardOutput().split('\n');
        for (const QByteArray &riga : righe) {
            const QList<QByteArray> parti = riga.split(' ');
            if (parti.size() != 2)
                continue;
            riferite[parti[0].toLongLong()] = parti[1].toLong();
            // The next round starts above every reported counter, so counters keep rising from
            // round to round.
            prossimo = qMax(prossimo, parti[1].toLong() + 1);
        }
        // A save under way when the kill came may have been kept without being reported.
        prossimo += 10;

        TArchivio archivio;
        archivio.Apri(Percorso(), TDeposito::Uso::Lettura);
        // All extras are read at once, then matched to each record by its 0-based index.
        const TInsiemeCorredi tutti = archivio.Corredi().Tutti();
        archivio.Posiziona(0);
        archivio.Scorri([&](const TScheda &scheda, qint64 posizione) {
            const QString parola = Corredo::ParolaDi(scheda);
            const TCorredo corredo = tutti.Per(posizione - 1, scheda);
            QVERIFY2(Corredo::DellaScheda(corredo, scheda), qPrintable(parola));
            // Every saved entry's extras are those of its own save, never another's.
            if (parola.endsWith(u".0") && posizione <= voci)
                return;
            QCOMPARE(corredo.equivalenti.size(), 1);
            // For voce 3.17, chi is 3.17, the expected term is term 3.17, and the saved counter 17
            // must be at least the counter last reported for that index.
            const QString chi = parola.mid(parola.indexOf(u' ') + 1);
            QCOMPARE(corredo.equivalenti[0].termine,
                     QStringLiteral("term ") +
                         (parola.startsWith(u"nuova") ? "nuova." + chi : chi));
            const auto riferita = riferite.find(posizione - 1);
            if (riferita != riferite.end()) {
                const long salvata = chi.section(u'.', -1).toLong();
                QVERIFY2(salvata >= riferita->second, qPrintable(parola));
            }
        });
        // Every reported save must still have its entry in the dictionary; the message gives the
        // counter that was reported.
        for (const auto &[indice, numero] : riferite)
            QVERIFY2(indice < archivio.NumeroSchede(), qPrintable(QString::number(numero)));
    }
}

QTEST_GUILESS_MAIN(TestCorredi)
#include "tst_corredi.moc"
