/*
 * Exercises TSchedaCorrente, the card the editor shows, against a dictionary file built in a fresh
 * temporary folder for each test: moving between entries, saving new and existing ones, refusing
 * or questioning a save, asking before the card is left, duplicate headwords, equivalents kept
 * beside an entry, characters a record cannot hold, and, against the test server, version
 * conflicts and lost connections. Every question the card asks goes through Chiedi to a
 * TRegistratore, which records it and hands back the scripted answers, and each focus request is
 * logged in fuochi. Positions on the card are strings counted from 1 while the archives' Posiziona
 * counts from 0, so position "2" is index 1. cleanup fails the test if anything reached the
 * program-wide message handler.
 */
#include "DepositoProva.h"
#include "DizionariProva.h"
#include "Registratore.h"
#include "Schede.h"
#include "Server.h"
#include "core/common/Programma.h"
#include "core/data/Archivio.h"
#include "core/data/ArchivioServer.h"
#include "core/data/Connessioni.h"
#include "core/data/Dizionario.h"
#include "core/editor/SchedaCorrente.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

namespace {

// What a move in an archive with no entries shows, as an information message with Ok and Cancel.
const QString vuoto = QStringLiteral("L'archivio non contiene nessuna scheda.");
// Compared byte for byte, line breaks included, after failed moves and after failed saves alike.
const QString erroreAccesso = QStringLiteral(
    "Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
    "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del "
    "programma.");

// Entry i holds "voce i"; the third byte pattern sets the completed mark.
void CreaDizionario(const QString &percorso, int quante, const QByteArray &marchio = "No")
{
    // Truncating makes a second call replace every record while files kept beside the dictionary
    // stay; equivalentiDiUnAltraParola relies on this to change an entry's word under extras
    // already stored.
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // With quante at 0 the file exists but holds no record, which the empty-archive tests need, as
    // opposed to the missing file of fileRimossoNonVieneRicreato.
    for (int i = 1; i <= quante; ++i) {
        TScheda s = SchedaVuota();
        ScriviCampo(s.Parola, QStringLiteral("voce %1").arg(i));
        ScriviCampo(s.Definizione, QStringLiteral("definizione %1").arg(i));
        // Stored with CR LF; spostamenti expects the card to show a plain line feed, the reverse
        // of what salvaConservaSpaziEACapo checks on saving.
        ScriviCampo(s.Spiegazione, QStringLiteral("riga uno\r\nriga due"));
        // Copies the pattern with its terminating null, at most three bytes: "No" and "S\xEC" give
        // three bytes each, while a single zero byte gives two zero bytes, which
        // marchioAssenteLasciaLaCasella uses as a mark that is neither pattern.
        std::memcpy(s.Completato, marchio.constData(), qMin<qsizetype>(3, marchio.size() + 1));
        // Records are the raw TScheda bytes back to back, so the file holds quante records; the
        // tests take one record to be 5734 bytes.
        f.write(reinterpret_cast<const char *>(&s), sizeof s);
    }
}

TEquivalente Equivalente(const QString &lingua, const QString &termine)
{
    TEquivalente e;
    e.lingua = lingua;
    e.termine = termine;
    return e;
}

// The extras kept beside the dictionary for the entry at the index, as its record reads now.
TCorredo CorredoInArchivio(const QString &percorso, qint64 indice)
{
    // Reads through the dictionary's own store, the one the card saves through, so it sees the
    // extras as the card left them.
    const auto archivio = TDizionario(percorso).Apri(TDeposito::Uso::Lettura);
    archivio->Posiziona(indice);
    TScheda scheda;
    archivio->Leggi(scheda);
    // The index counts from 0: CorredoInArchivio(percorso, 1) is the entry at position "2" on the
    // card.
    TCorredo corredo = archivio->Corredi().Leggi(indice, scheda);
    archivio->Chiudi();
    return corredo;
}

} // namespace

class TestSchedaCorrente : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pulisciScheda();
    void archivioVuoto_data();
    void archivioVuoto();
    void spostamenti_data();
    void spostamenti();
    void salvaNuovaPoiSovrascrive();
    void salvaRifiutata_data();
    void salvaRifiutata();
    void salvaConservaSpaziEACapo();
    void nuovoPoiSalvaAccoda();
    void equivalentiSalvatiEMostrati();
    void equivalentiModificati_data();
    void equivalentiModificati();
    void equivalentiNonValidi();
    void equivalentiDiUnAltraParola();
    void rileggi();
    void marchioAssenteLasciaLaCasella();
    void fileRimossoNonVieneRicreato();
    void errori_data();
    void errori();
    void caratteriFuoriDalCodice_data();
    void caratteriFuoriDalCodice();
    void lasciaScheda_data();
    void lasciaScheda();
    void doppione_data();
    void doppione();
    void doppioneConSegnaposto();
    void serverConflitto_data();
    void serverConflitto();
    void serverGuasti_data();
    void serverGuasti();
    void serverRicollegamentiLimitati();
    void serverNuovaGiuntaNonRipetuta();

private:
    // Turns a data row's command into the matching move, so one data table can drive every move.
    void Sposta(const QString &comando);
    // A server dictionary of three entries as the card's dictionary, through a connection of the
    // role; the entry's word as the server holds it, and its version, by readBack.
    void ApriSulServer(const char *ruolo);
    QString ParolaSulServer(qint64 posizione, qint64 *versione = nullptr);
    // Built only by ApriSulServer and dropped in init, so the file-based tests run without any
    // server dictionary.
    std::unique_ptr<ServerProva::TDizionari> dizionari;
    // The name Crea gives the server dictionary; both the card and ParolaSulServer open it by this
    // name.
    QString nomeServer;
    std::unique_ptr<QTemporaryDir> cartella;
    // init writes nothing here, so a test that never creates the dictionary starts without the
    // file.
    QString percorso;
    // A fresh card in each init, so no position, text or answer handler carries over from one test
    // to the next.
    TSchedaCorrente scheda;
    // Answers the card's questions, as the screen would.
    std::unique_ptr<TRegistratore> registratore;
    // Run just before a save is kept on the server: where a test cuts the connection.
    std::function<void()> primaDiConfermare;
    // What reached the program-wide message seam, which the editor's core never uses.
    QStringList fuoriDallaScheda;
    // Focus requests from the card in the order made; a save starts with fuocoNascosto, then names
    // the field a refusal points to.
    QList<TFuoco> fuochi;
};

void TestSchedaCorrente::init()
{
    cartella = std::make_unique<QTemporaryDir>();
    percorso = cartella->filePath("Medicina.diz");
    // Replaced before Dizionario and the callbacks are set, since assigning a new card afterwards
    // would drop them.
    scheda = TSchedaCorrente();
    scheda.Dizionario = TDizionario(percorso);
    scheda.SpostaFuoco = [this](TFuoco c) { fuochi << c; };
    fuochi.clear();
    // Cleared before the store hook is installed, so a hook a server test left behind cannot fire
    // in the next test.
    primaDiConfermare = nullptr;
    TDepositoProva::Installa(primaDiConfermare);
    Connessioni::ChiudiTutte();
    dizionari.reset();
    registratore = std::make_unique<TRegistratore>(false);
    // Routes every question of the card to the recorder; a test that needs finer control, as
    // serverNuovaGiuntaNonRipetuta does, replaces Chiedi itself.
    scheda.Chiedi = [this](const QString &testo, TipoMessaggio tipo, PulsantiMessaggio pulsanti) {
        return registratore->Rispondi(testo, tipo, pulsanti);
    };
    fuoriDallaScheda.clear();
    // Anything arriving here is collected and answered with Annulla, so a stray question is
    // declined, and cleanup turns it into a failure.
    ImpostaGestoreMessaggi([this](const QString &testo, TipoMessaggio, PulsantiMessaggio) {
        fuoriDallaScheda << testo;
        return RispostaMessaggio::Annulla;
    });
}

void TestSchedaCorrente::cleanup()
{
    ImpostaApertura({});
    ImpostaGestoreMessaggi(nullptr);
    // Lists the stray messages in the failure text, joined with bars.
    QVERIFY2(fuoriDallaScheda.isEmpty(), qPrintable(fuoriDallaScheda.join(" | ")));
}

void TestSchedaCorrente::Sposta(const QString &comando)
{
    if (comando == "Primo")
        scheda.Primo();
    else if (comando == "Indietro")
        scheda.Indietro();
    else if (comando == "Avanti")
        scheda.Avanti();
    else if (comando == "Ultimo")
        scheda.Ultimo();
    else
        QFAIL("unknown command");
}

void TestSchedaCorrente::pulisciScheda()
{
    // The entries carry the completed mark, so the last one loads with the box ticked.
    CreaDizionario(percorso, 3, "S\xEC");
    scheda.Nome = QStringLiteral("Medicina");
    scheda.Ultimo();
    QVERIFY(scheda.Carta.Completato);
    // Clearing empties the fields, the position and the mark and puts focus on the word, but keeps
    // the card's name and dictionary, so the next save still goes to the same file.
    scheda.PulisciScheda();
    QCOMPARE(scheda.Carta.Parola, QString());
    QCOMPARE(scheda.Carta.Spiegazione, QString());
    QCOMPARE(scheda.Carta.Posizione, QString());
    QVERIFY(!scheda.Carta.Completato);
    QCOMPARE(fuochi.last(), TFuoco(CampoScheda::Parola));
    QCOMPARE(scheda.Nome, QStringLiteral("Medicina"));
    QCOMPARE(scheda.Dizionario.Nome(), percorso);
}

void TestSchedaCorrente::archivioVuoto_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("posizionePrima");
    QTest::addColumn<QString>("posizioneDopo");
    // Of these moves in an empty archive only Next clears a stale position: First leaves "3" where
    // it was.
    QTest::newRow("First") << "Primo"
                           << "3"
                           << "3";
    QTest::newRow("Last") << "Ultimo"
                          << ""
                          << "";
    QTest::newRow("Previous, new card") << "Indietro"
                                        << ""
                                        << "";
    QTest::newRow("Next, new card") << "Avanti"
                                    << ""
                                    << "";
    QTest::newRow("Next empties a stale position") << "Avanti"
                                                   << "3"
                                                   << "";
}

void TestSchedaCorrente::archivioVuoto()
{
    QFETCH(QString, comando);
    QFETCH(QString, posizionePrima);
    QFETCH(QString, posizioneDopo);
    // An existing file with no records, so the moves report an empty archive rather than an access
    // error.
    CreaDizionario(percorso, 0);
    scheda.Carta.Parola = QStringLiteral("digitata");
    scheda.Carta.Posizione = posizionePrima;
    Sposta(comando);
    // Exactly one information message, and the word typed on the card is kept.
    QCOMPARE(registratore->avvisi.size(), 1);
    QCOMPARE(registratore->avvisi[0].testo, vuoto);
    QCOMPARE(registratore->avvisi[0].tipo, TipoMessaggio::Informazione);
    QCOMPARE(registratore->avvisi[0].pulsanti, PulsantiMessaggio::OkAnnulla);
    QCOMPARE(scheda.Carta.Posizione, posizioneDopo);
    QCOMPARE(scheda.Carta.Parola, QStringLiteral("digitata"));
}

void TestSchedaCorrente::spostamenti_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("da");
    QTest::addColumn<QString>("a");
    // From a new card both Next and Previous land on the first entry.
    QTest::newRow("Next from a new card") << "Avanti"
                                          << ""
                                          << "1";
    QTest::newRow("Previous from a new card") << "Indietro"
                                              << ""
                                              << "1";
    QTest::newRow("Next") << "Avanti"
                          << "2"
                          << "3";
    QTest::newRow("Next at the last does nothing") << "Avanti"
                                                   << "5"
                                                   << "5";
    // Next from beyond the last entry stays put silently, whereas Previous from the same position
    // reports an access error in errori.
    QTest::newRow("Next past the end does nothing") << "Avanti"
                                                    << "9"
                                                    << "9";
    QTest::newRow("Previous from 2") << "Indietro"
                                     << "2"
                                     << "1";
    QTest::newRow("Previous from 5") << "Indietro"
                                     << "5"
                                     << "4";
    QTest::newRow("Previous at 1 does nothing") << "Indietro"
                                                << "1"
                                                << "1";
    QTest::newRow("First") << "Primo"
                           << "4"
                           << "1";
    QTest::newRow("Last") << "Ultimo"
                          << ""
                          << "5";
}

void TestSchedaCorrente::spostamenti()
{
    QFETCH(QString, comando);
    QFETCH(QString, da);
    QFETCH(QString, a);
    CreaDizionario(percorso, 5);
    scheda.Carta.Posizione = da;
    scheda.Carta.Parola = QStringLiteral("sulla scheda");
    Sposta(comando);
    QVERIFY(registratore->avvisi.isEmpty());
    QCOMPARE(scheda.Carta.Posizione, a);
    // When the move stays put the card is not reloaded, so the typed word remains; otherwise
    // position n shows "voce n".
    const QString attesa = a == da ? QStringLiteral("sulla scheda") : "voce " + a;
    QCOMPARE(scheda.Carta.Parola, attesa);
    if (a != da) {
        QCOMPARE(scheda.Carta.Definizione, "definizione " + a);
        // The CR LF written by CreaDizionario reaches the card as a plain line feed.
        QCOMPARE(scheda.Carta.Spiegazione, QStringLiteral("riga uno\nriga due"));
    }
}

void TestSchedaCorrente::salvaNuovaPoiSovrascrive()
{
    // An empty file, so the first save appends the record as position "1".
    CreaDizionario(percorso, 0);
    scheda.Carta.Parola = QStringLiteral("Anamnesi");
    scheda.Carta.Definizione = QStringLiteral("Raccolta della storia clinica");
    scheda.Carta.Completato = true;
    scheda.Salva();
    QCOMPARE(scheda.Carta.Posizione, QStringLiteral("1"));
    QCOMPARE(registratore->avvisi.size(), 1);
    QCOMPARE(registratore->avvisi[0].testo,
             QStringLiteral("La scheda corrente \u00E8 stata inserita in archivio."));
    QCOMPARE(registratore->avvisi[0].tipo, TipoMessaggio::Informazione);
    // A save first asks for focus to be hidden.
    QCOMPARE(fuochi.first(), fuocoNascosto);

    scheda.Carta.Note = QStringLiteral("rivista");
    // Same position again, so the record is overwritten in place: the message changes and the file
    // stays one record long.
    scheda.Salva();
    QVERIFY2(registratore->avvisi.size() == 2, qPrintable(registratore->Testi().join(" | ")));
    QCOMPARE(registratore->avvisi[1].testo,
             QStringLiteral("Le modifiche apportate alla scheda corrente sono "
                            "state salvate in archivio."));
    QCOMPARE(scheda.Carta.Posizione, QStringLiteral("1"));
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray dati = f.readAll();
    // One record, 5734 bytes, after two saves.
    QCOMPARE(dati.size(), 5734);
    // The notes field with its terminating null, at the offset the record layout gives it.
    QCOMPARE(dati.mid(5480, 8), QByteArray("rivista\0", 8));
    // The mark bytes for a ticked box, the same three bytes CreaDizionario writes for the pattern
    // pulisciScheda passes.
    QCOMPARE(dati.mid(5731, 3), QByteArray("\x53\xEC\x00", 3));
}

void TestSchedaCorrente::salvaRifiutata_data()
{
    QTest::addColumn<QString>("parola");
    QTest::addColumn<QString>("definizione");
    QTest::addColumn<QString>("messaggio");
    QTest::addColumn<int>("fuoco");
    // A field of blanks and tabs counts as empty, so the save is refused and focus goes to that
    // field.
    QTest::newRow("word of blanks") << " \t "
                                    << "def"
                                    << "Attenzione: per salvare la scheda \u00E8 necessario "
                                       "indicare la parola o locuzione."
                                    << int(CampoScheda::Parola);
    QTest::newRow("blank definition") << "parola"
                                      << "   "
                                      << "Attenzione: per salvare la scheda \u00E8 necessario "
                                         "immettere una definizione concisa della parola o "
                                         "locuzione."
                                      << int(CampoScheda::Definizione);
}

void TestSchedaCorrente::salvaRifiutata()
{
    QFETCH(QString, parola);
    QFETCH(QString, definizione);
    QFETCH(QString, messaggio);
    QFETCH(int, fuoco);
    scheda.Carta.Parola = parola;
    scheda.Carta.Definizione = definizione;
    scheda.Salva();
    QCOMPARE(registratore->avvisi.size(), 1);
    QCOMPARE(registratore->avvisi[0].testo, messaggio);
    QCOMPARE(registratore->avvisi[0].tipo, TipoMessaggio::Avvertimento);
    QCOMPARE(registratore->avvisi[0].pulsanti, PulsantiMessaggio::OkAnnulla);
    // Focus is hidden first, then sent to the field that stopped the save.
    QCOMPARE(fuochi, (QList<TFuoco>{fuocoNascosto, CampoScheda(fuoco)}));
    // Refused before anything is opened: the dictionary file is not even created, and the card
    // gets no position.
    QVERIFY(!QFile::exists(percorso));
    QCOMPARE(scheda.Carta.Posizione, QString());
}

void TestSchedaCorrente::salvaConservaSpaziEACapo()
{
    // Blanks only decide whether a field is empty; the leading blanks stay on the card and in the
    // record.
    scheda.Carta.Parola = QStringLiteral("  rotula");
    scheda.Carta.Definizione = QStringLiteral("osso");
    scheda.Carta.Spiegazione = QStringLiteral("a\n\nb");
    scheda.Salva();
    QCOMPARE(scheda.Carta.Parola, QStringLiteral("  rotula"));
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray dati = f.readAll();
    QCOMPARE(dati.left(9), QByteArray("  rotula\0", 9));
    // Each line feed in the explanation is stored as CR LF, so "a\n\nb" becomes seven bytes with
    // its terminator.
    QCOMPARE(dati.mid(228, 7), QByteArray("a\r\n\r\nb\0", 7));
    // The mark bytes an unticked box leaves.
    QCOMPARE(dati.mid(5731, 3), QByteArray("\x4E\x6F\x00", 3));
}

void TestSchedaCorrente::nuovoPoiSalvaAccoda()
{
    CreaDizionario(percorso, 2);
    scheda.Primo();
    // Nuovo clears the position and fields, so the save appends after the two entries instead of
    // overwriting the first.
    scheda.Nuovo();
    QCOMPARE(scheda.Carta.Posizione, QString());
    QCOMPARE(scheda.Carta.Parola, QString());
    scheda.Carta.Parola = QStringLiteral("terza");
    scheda.Carta.Definizione = QStringLiteral("voce aggiunta");
    scheda.Salva();
    QCOMPARE(scheda.Carta.Posizione, QStringLiteral("3"));
    QCOMPARE(QFileInfo(percorso).size(), 3 * 5734);
}

// The equivalents go with their entry: saved beside it, shown with it on every move, gone when
// removed, and never carried onto a new card or another entry.
void TestSchedaCorrente::equivalentiSalvatiEMostrati()
{
    CreaDizionario(percorso, 3);
    const QList<TEquivalente> equivalenti = {Equivalente("en", "fever"),
                                             Equivalente("fr", QStringLiteral("fi\u00E8vre"))};
    // From a new card the first Next shows position 1 and the second position 2, so the
    // equivalents belong to "voce 2", index 1.
    scheda.Avanti();
    scheda.Avanti();
    scheda.Equivalenti = equivalenti;
    // Changing only the equivalents already counts as a change to the card.
    QVERIFY(scheda.Modificata());
    // The summary gives the count and the languages in the list's order.
    QCOMPARE(scheda.TestoEquivalenti(), QStringLiteral("2 equivalenti (en, fr)"));
    scheda.Salva();
    QVERIFY(!scheda.Modificata());
    QCOMPARE(CorredoInArchivio(percorso, 1), (TCorredo{QStringLiteral("voce 2"), equivalenti}));
    // The record itself is as any save leaves it.
    QCOMPARE(QFileInfo(percorso).size(), 3 * 5734);

    scheda.Avanti();
    QCOMPARE(scheda.Carta.Parola, QStringLiteral("voce 3"));
    // Moving to an entry without extras empties the list instead of keeping the previous entry's.
    QVERIFY(scheda.Equivalenti.isEmpty());
    QCOMPARE(scheda.TestoEquivalenti(), QString());
    scheda.Indietro();
    QCOMPARE(scheda.Equivalenti, equivalenti);
    // Back on entry 2 the reloaded list matches what was shown, so the card is unchanged.
    QVERIFY(!scheda.Modificata());

    // Handed over by the search, as by a move.
    scheda.Primo();
    TScheda seconda = SchedaVuota();
    {
        const auto archivio = TDizionario(percorso).Apri(TDeposito::Uso::Lettura);
        archivio->Posiziona(1);
        archivio->Leggi(seconda);
    }
    // MostraScheda takes the record and its 1-based position and loads the extras from the store,
    // as a move does.
    scheda.MostraScheda(seconda, 2);
    QCOMPARE(scheda.Equivalenti, equivalenti);

    scheda.Nuovo();
    // A new card carries no equivalents and starts unchanged.
    QVERIFY(scheda.Equivalenti.isEmpty());
    QVERIFY(!scheda.Modificata());
    scheda.Carta.Parola = QStringLiteral("voce 4");
    scheda.Carta.Definizione = QStringLiteral("definizione 4");
    scheda.Equivalenti = {Equivalente("de", "Fieber")};
    scheda.Salva();
    // Appended as the fourth entry; its extras are stored under index 3.
    QCOMPARE(scheda.Carta.Posizione, QStringLiteral("4"));
    QCOMPARE(CorredoInArchivio(percorso, 3).equivalenti, scheda.Equivalenti);

    scheda.Indietro();
    // Two steps back from 4 reach position 2; clearing its list and saving removes that entry's
    // extras only.
    scheda.Indietro();
    scheda.Equivalenti.clear();
    scheda.Salva();
    QVERIFY(CorredoInArchivio(percorso, 1).Vuoto());
    QCOMPARE(CorredoInArchivio(percorso, 3).equivalenti.size(), 1);
    QCOMPARE(fuoriDallaScheda, QStringList());
}

void TestSchedaCorrente::equivalentiModificati_data()
{
    QTest::addColumn<RispostaMessaggio>("risposta");
    QTest::addColumn<bool>("avanti");
    QTest::addColumn<QString>("sullaCarta");
    QTest::addColumn<QString>("inArchivio");
    // Yes saves the edited term; No restores the card's term from the archive; Cancel keeps the
    // card as edited and does not leave it.
    QTest::newRow("Yes saves") << RispostaMessaggio::Si << true << "fever"
                               << "fever";
    QTest::newRow("No puts them back") << RispostaMessaggio::No << true << "temperature"
                                       << "temperature";
    QTest::newRow("Cancel stays") << RispostaMessaggio::Annulla << false << "fever"
                                  << "temperature";
}

// A changed term alone is an edit: the card asks before it gives way, as for a field.
void TestSchedaCorrente::equivalentiModificati()
{
    QFETCH(RispostaMessaggio, risposta);
    QFETCH(bool, avanti);
    QFETCH(QString, sullaCarta);
    QFETCH(QString, inArchivio);
    CreaDizionario(percorso, 2);
    scheda.Primo();
    scheda.Equivalenti = {Equivalente("en", "temperature")};
    // Stores "temperature" first, so the archive holds a known term to compare with.
    scheda.Salva();
    // Drops the messages of that save, so the question is the first text read.
    registratore->avvisi.clear();

    // Editing a term in place, without adding or removing one, is enough to make the card
    // modified.
    scheda.Equivalenti[0].termine = QStringLiteral("fever");
    QVERIFY(scheda.Modificata());
    registratore->risposte = {risposta};
    QCOMPARE(scheda.LasciaScheda(), avanti);
    QCOMPARE(registratore->Testi().value(0), QStringLiteral("Salvare le modifiche alla scheda?"));
    QCOMPARE(scheda.Equivalenti.value(0).termine, sullaCarta);
    QCOMPARE(CorredoInArchivio(percorso, 0).equivalenti.value(0).termine, inArchivio);
}

// What the store would refuse is caught before anything is written.
void TestSchedaCorrente::equivalentiNonValidi()
{
    CreaDizionario(percorso, 1);
    scheda.Primo();
    // The second equivalent has an unusable language code and the third a blank term.
    scheda.Equivalenti = {Equivalente("en", "fever"), Equivalente("xx-?", "febbre"),
                          Equivalente("fr", " ")};
    scheda.Carta.Note = QStringLiteral("rivista");
    scheda.Salva();
    QCOMPARE(registratore->avvisi.size(), 1);
    // The warning names the second equivalent, counting from 1.
    QVERIFY2(registratore->avvisi[0].testo.contains(QStringLiteral("equivalente n. 2")),
             qPrintable(registratore->avvisi[0].testo));
    // The refused card keeps its changes, the notes included.
    QVERIFY(scheda.Modificata());
    QVERIFY(CorredoInArchivio(percorso, 0).Vuoto());
    // Not even the .corredo file beside the dictionary is created.
    QVERIFY(!QFile::exists(TDizionario(percorso).Accanto(QStringLiteral(".corredo"))));
}

// The dictionary was replaced by a copy whose second entry is another word: the extras kept
// for the old word are told of, not shown as this entry's, and stay until the user attaches
// them.
void TestSchedaCorrente::equivalentiDiUnAltraParola()
{
    CreaDizionario(percorso, 3);
    const QList<TEquivalente> equivalenti = {Equivalente("en", "shin")};
    {
        // Writes "tibia" as entry 2, its extras prepared for index 1 before the record itself is
        // written.
        const auto archivio = TDizionario(percorso).Apri(TDeposito::Uso::Scrittura);
        TScheda vecchia = SchedaVuota();
        ScriviCampo(vecchia.Parola, QStringLiteral("tibia"));
        ScriviCampo(vecchia.Definizione, QStringLiteral("osso"));
        archivio->Corredi().Prepara(1, vecchia, {QString(), equivalenti});
        archivio->Posiziona(1);
        archivio->Scrivi(vecchia);
        archivio->Chiudi();
    }
    // Rewrites only the .diz, so entry 2 is "voce 2" again while the extras stored for "tibia"
    // stay beside it.
    CreaDizionario(percorso, 3);

    scheda.Avanti();
    scheda.Avanti();
    QCOMPARE(scheda.Carta.Parola, QStringLiteral("voce 2"));
    QVERIFY(scheda.Equivalenti.isEmpty());
    // Extras stored for another word go to Estranei, not Equivalenti, and the summary names that
    // word in guillemets.
    QCOMPARE(scheda.Estranei.parola, QStringLiteral("tibia"));
    QCOMPARE(scheda.Estranei.equivalenti, equivalenti);
    QVERIFY(scheda.TestoEquivalenti().contains(QStringLiteral("\u00ABtibia\u00BB")));
    // Holding foreign extras is not an edit of the card.
    QVERIFY(!scheda.Modificata());

    // A save of the card's own fields leaves them where they are.
    scheda.Carta.Note = QStringLiteral("rivista");
    // Saving only the notes rewrites the record yet leaves the stored extras under "tibia".
    scheda.Salva();
    TCorredo rimasto = CorredoInArchivio(percorso, 1);
    QCOMPARE(rimasto.parola, QStringLiteral("tibia"));
    QCOMPARE(rimasto.equivalenti, equivalenti);
    QCOMPARE(scheda.Estranei.parola, QStringLiteral("tibia"));

    // Attaching takes the foreign extras into Equivalenti and marks the card modified; the save
    // then stores them under "voce 2".
    scheda.AttribuisciEstranei();
    QVERIFY(scheda.Modificata());
    QCOMPARE(scheda.Equivalenti, equivalenti);
    scheda.Salva();
    QCOMPARE(CorredoInArchivio(percorso, 1), (TCorredo{QStringLiteral("voce 2"), equivalenti}));
    scheda.Primo();
    scheda.Avanti();
    QCOMPARE(scheda.Equivalenti, equivalenti);
    // Back on the entry after that save the extras are its own and nothing is foreign.
    QVERIFY(scheda.Estranei.Vuoto());
}

// Another command rewrote the entry on the card: the card shows it as it now is, unless the
// user has changed the card, whose changes stay.
void TestSchedaCorrente::rileggi()
{
    CreaDizionario(percorso, 2);
    scheda.Avanti();
    scheda.Primo();
    // Overwrites entry 1 through a separate TArchivio, outside the card, as another command would.
    auto riscrivi = [this](const QString &parola) {
        TArchivio archivio;
        archivio.Apri(percorso);
        TScheda record = SchedaVuota();
        ScriviCampo(record.Parola, parola);
        archivio.Posiziona(0);
        archivio.Scrivi(record);
        archivio.Chiudi();
    };
    riscrivi(QStringLiteral("importata"));
    // The card is unchanged, so Rileggi shows the rewritten word and keeps position "1".
    scheda.Rileggi();
    QCOMPARE(scheda.Carta.Parola, QStringLiteral("importata"));
    QCOMPARE(scheda.Carta.Posizione, QStringLiteral("1"));
    scheda.Carta.Parola = QStringLiteral("mia");
    riscrivi(QStringLiteral("di nuovo"));
    // Now the card holds a typed word, so Rileggi keeps it and asks nothing.
    scheda.Rileggi();
    QCOMPARE(scheda.Carta.Parola, QStringLiteral("mia"));
    QVERIFY(registratore->avvisi.isEmpty());
}

void TestSchedaCorrente::marchioAssenteLasciaLaCasella()
{
    // Two zero bytes are neither mark pattern, so each move leaves the box as the card had it:
    // ticked after Primo, unticked after Avanti.
    CreaDizionario(percorso, 2, QByteArray(1, '\0'));
    scheda.Carta.Completato = true;
    scheda.Primo();
    QVERIFY(scheda.Carta.Completato);
    scheda.Carta.Completato = false;
    scheda.Avanti();
    QVERIFY(!scheda.Carta.Completato);
}

// Moving reads: a dictionary removed behind the editor's back is not made again empty.
void TestSchedaCorrente::fileRimossoNonVieneRicreato()
{
    QVERIFY(!QFile::exists(percorso));
    // No dictionary file exists, so the move reports the access error and must not create the file
    // while trying to read it.
    scheda.Primo();
    QCOMPARE(registratore->avvisi.size(), 1);
    QCOMPARE(registratore->avvisi[0].testo, TSchedaCorrente::TestoErroreAccesso());
    QVERIFY(!QFile::exists(percorso));
}

void TestSchedaCorrente::errori_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<bool>("cartellaAlPosto");
    QTest::addColumn<QString>("posizione");
    // A folder in the dictionary's place cannot be read; the rows without it make the position
    // itself unusable.
    QTest::newRow("First, unreadable file") << "Primo" << true << "";
    QTest::newRow("Last, unreadable file") << "Ultimo" << true << "2";
    QTest::newRow("Next, position not a number") << "Avanti" << false << "x";
    QTest::newRow("Previous, position past the end") << "Indietro" << false << "9";
    QTest::newRow("Save, unreadable file") << "Salva" << true << "";
    QTest::newRow("Save, position not a number") << "Salva" << false << "dieci";
}

void TestSchedaCorrente::errori()
{
    QFETCH(QString, comando);
    QFETCH(bool, cartellaAlPosto);
    QFETCH(QString, posizione);
    // Either a folder named like the dictionary or three real records.
    if (cartellaAlPosto)
        QVERIFY(QDir(cartella->path()).mkdir("Medicina.diz"));
    else
        CreaDizionario(percorso, 3);
    scheda.Carta.Parola = QStringLiteral("parola");
    scheda.Carta.Definizione = QStringLiteral("definizione");
    scheda.Carta.Posizione = posizione;
    if (comando == "Salva")
        scheda.Salva();
    else
        Sposta(comando);
    QCOMPARE(registratore->avvisi.size(), 1);
    QCOMPARE(registratore->avvisi[0].testo, erroreAccesso);
    if (comando == "Salva") {
        // A failed save shows a plain message with Ok, a failed move an error with Ok and Cancel.
        QCOMPARE(registratore->avvisi[0].tipo, TipoMessaggio::Semplice);
        QCOMPARE(registratore->avvisi[0].pulsanti, PulsantiMessaggio::Ok);
    } else {
        QCOMPARE(registratore->avvisi[0].tipo, TipoMessaggio::Errore);
        QCOMPARE(registratore->avvisi[0].pulsanti, PulsantiMessaggio::OkAnnulla);
    }
    // The failure leaves the position and the typed word as they were.
    QCOMPARE(scheda.Carta.Posizione, posizione);
    QCOMPARE(scheda.Carta.Parola, QStringLiteral("parola"));
    // With real records, the file keeps its three records untouched.
    if (!cartellaAlPosto)
        QCOMPARE(QFileInfo(percorso).size(), 3 * 5734);
}

void TestSchedaCorrente::caratteriFuoriDalCodice_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("spiegazione");
    QTest::addColumn<RispostaMessaggio>("risposta");
    QTest::addColumn<QStringList>("chiesto"); // the characters named, none: no question
    QTest::addColumn<bool>("salvata");
    QTest::newRow("all in the page")
        << "nota \u20AC"
        << "Perch\u00E9" << RispostaMessaggio::No << QStringList() << true;
    QTest::newRow("composed into the page") << "e\u0301"
                                            << "" << RispostaMessaggio::No << QStringList() << true;
    QTest::newRow("greek, saved anyway") << "\u03A3"
                                         << "\u03C0 e \u03A3"
                                         << RispostaMessaggio::Si
                                         // In the card's order: explanation before notes.
                                         << QStringList{"\u03C0", "\u03A3"} << true;
    QTest::newRow("greek, not saved")
        << ""
        << "\u03C0" << RispostaMessaggio::No << QStringList{"\u03C0"} << false;
}

// Saving never turns a character into "?" without asking first.
void TestSchedaCorrente::caratteriFuoriDalCodice()
{
    QFETCH(QString, note);
    QFETCH(QString, spiegazione);
    QFETCH(RispostaMessaggio, risposta);
    QFETCH(QStringList, chiesto);
    QFETCH(bool, salvata);
    CreaDizionario(percorso, 1);
    // A new card, so a saved one is appended as a second record.
    scheda.Nuovo();
    scheda.Carta.Parola = QStringLiteral("voce");
    scheda.Carta.Definizione = QStringLiteral("definizione");
    scheda.Carta.Note = note;
    scheda.Carta.Spiegazione = spiegazione;
    // One answer for every question this save asks.
    registratore->risposta = risposta;
    // Cleared so that fuochi.last() comes from this save alone.
    fuochi.clear();
    scheda.Salva();
    QStringList domande;
    for (const TRegistratore::Avviso &a : registratore->avvisi) {
        // Only questions with Yes and No buttons count as the question about characters.
        if (a.pulsanti == PulsantiMessaggio::SiNo)
            domande << a.testo;
    }
    QCOMPARE(domande, chiesto.isEmpty()
                          ? QStringList()
                          : QStringList{TSchedaCorrente::TestoCaratteriMancanti(chiesto)});
    // Saved means a second record beside the one CreaDizionario wrote.
    QCOMPARE(QFileInfo(percorso).size(), (salvata ? 2 : 1) * 5734);
    // Not saved: the writer is taken to the first field that holds one.
    if (!salvata)
        QCOMPARE(fuochi.last(), TFuoco(CampoScheda::Spiegazione));
}

// A QTest data column needs its type known to the meta-type system, which this declaration gives
// the answer list.
Q_DECLARE_METATYPE(QList<RispostaMessaggio>)

void TestSchedaCorrente::lasciaScheda_data()
{
    QTest::addColumn<QString>("modifica");
    QTest::addColumn<QList<RispostaMessaggio>>("risposte");
    QTest::addColumn<bool>("avanti");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("noteInArchivio");
    using R = RispostaMessaggio;
    // Moving the position alone or typing the shown notes back asks nothing; any real difference
    // asks once, and only Cancel or a refused save keeps the card.
    QTest::newRow("unchanged") << "" << QList<R>() << true << ""
                               << "";
    QTest::newRow("position only") << "posizione" << QList<R>() << true << ""
                                   << "";
    QTest::newRow("typed and taken back") << "ripristinata" << QList<R>() << true << ""
                                          << "";
    QTest::newRow("Yes saves") << "note" << QList<R>{R::Si} << true << "rivista"
                               << "rivista";
    QTest::newRow("No puts the card back") << "note" << QList<R>{R::No} << true << ""
                                           << "";
    QTest::newRow("Cancel stays") << "note" << QList<R>{R::Annulla} << false << "rivista"
                                  << "";
    // The completed box alone is a change: Yes saves it, and the notes stay empty.
    QTest::newRow("the mark alone") << "completato" << QList<R>{R::Si} << true << ""
                                    << "";
    // Yes is answered, but the blank definition refuses the save, so the card is not left.
    QTest::newRow("Yes but the save is refused")
        << "senza definizione" << QList<R>{R::Si} << false << ""
        << "";
}

void TestSchedaCorrente::lasciaScheda()
{
    QFETCH(QString, modifica);
    QFETCH(QList<RispostaMessaggio>, risposte);
    QFETCH(bool, avanti);
    QFETCH(QString, note);
    QFETCH(QString, noteInArchivio);
    CreaDizionario(percorso, 3);
    // Two moves from a new card put entry 2 on the card, the record checked below.
    scheda.Avanti();
    scheda.Avanti();
    if (modifica == "posizione")
        scheda.Carta.Posizione = QStringLiteral("3");
    else if (modifica == "ripristinata")
        scheda.Carta.Note = scheda.Mostrata.Note;
    else if (modifica == "note")
        scheda.Carta.Note = QStringLiteral("rivista");
    else if (modifica == "completato")
        scheda.Carta.Completato = true;
    else if (modifica == "senza definizione")
        scheda.Carta.Definizione = QStringLiteral(" ");
    registratore->risposte = risposte;
    // LasciaScheda returns whether the card may be left.
    QCOMPARE(scheda.LasciaScheda(), avanti);

    // Asked exactly when the card differs from what was shown.
    QList<QString> attesi;
    if (!risposte.isEmpty())
        attesi << QStringLiteral("Salvare le modifiche alla scheda?");
    // Only the leading texts are compared, since a refused save adds its own warning after the
    // question.
    QCOMPARE(registratore->Testi().mid(0, attesi.size()), attesi);
    if (!risposte.isEmpty()) {
        QCOMPARE(registratore->avvisi[0].tipo, TipoMessaggio::Conferma);
        QCOMPARE(registratore->avvisi[0].pulsanti, PulsantiMessaggio::SiNoAnnulla);
    } else {
        QVERIFY(registratore->avvisi.isEmpty());
    }
    QCOMPARE(scheda.Carta.Note, note);
    // A card that may be left has no pending changes, and one that stays still has them.
    QCOMPARE(scheda.Modificata(), !avanti);
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray dati = f.readAll();
    QCOMPARE(dati.size(), 3 * 5734);
    // Reads the notes of the second record, which starts at byte 5734.
    QCOMPARE(LeggiCampo(reinterpret_cast<const TScheda *>(dati.constData() + 5734)->Note),
             noteInArchivio);
}

void TestSchedaCorrente::doppione_data()
{
    QTest::addColumn<QString>("parola");
    QTest::addColumn<QString>("posizione");
    QTest::addColumn<QList<RispostaMessaggio>>("risposte");
    QTest::addColumn<int>("domande");
    QTest::addColumn<qint64>("schede");
    QTest::addColumn<QString>("mostrata");
    QTest::addColumn<QString>("parolaMostrata");
    using R = RispostaMessaggio;
    QTest::newRow("no such word") << "voce 9"
                                  << "" << QList<R>() << 0 << qint64(4) << "4"
                                  << "voce 9";
    // Matching ignores case, surrounding blanks and the accent on the O, yet Save anyway stores
    // the word as typed, as entry 4.
    QTest::newRow("save anyway") << " VÒCE 2 "
                                 << "" << QList<R>{R::SalvaComunque} << 1 << qint64(4) << "4"
                                 << " VÒCE 2 ";
    QTest::newRow("cancel") << "Voce 2"
                            << "" << QList<R>{R::Annulla} << 1 << qint64(3) << ""
                            << "Voce 2";
    // Show then asks whether to save the card before showing entry 2; No drops the typed card.
    QTest::newRow("show it, drop the card")
        << "Voce 2"
        << "" << QList<R>{R::Mostra, R::No} << 2 << qint64(3) << "2"
        << "voce 2";
    QTest::newRow("show it, keep the card")
        << "Voce 2"
        << "" << QList<R>{R::Mostra, R::Annulla} << 2 << qint64(3) << ""
        << "Voce 2";
    // Yes appends the typed card as entry 4, then shows entry 2.
    QTest::newRow("show it, save the card first")
        << "Voce 2"
        << "" << QList<R>{R::Mostra, R::Si} << 2 << qint64(4) << "2"
        << "voce 2";
    QTest::newRow("saving over itself asks nothing") << "voce 3"
                                                     << "2" << QList<R>() << 0 << qint64(3) << "2"
                                                     << "voce 3";
}

void TestSchedaCorrente::doppione()
{
    QFETCH(QString, parola);
    QFETCH(QString, posizione);
    QFETCH(QList<RispostaMessaggio>, risposte);
    QFETCH(int, domande);
    QFETCH(qint64, schede);
    QFETCH(QString, mostrata);
    QFETCH(QString, parolaMostrata);
    CreaDizionario(percorso, 3);
    scheda.Carta.Parola = parola;
    scheda.Carta.Definizione = QStringLiteral("nuova");
    scheda.Carta.Posizione = posizione;
    registratore->risposte = risposte;
    scheda.Salva();
    QList<PulsantiMessaggio> chieste;
    for (const auto &avviso : registratore->avvisi) {
        // Information messages carry Ok and Cancel; everything else here is a question.
        if (avviso.pulsanti != PulsantiMessaggio::OkAnnulla)
            chieste << avviso.pulsanti;
    }
    QCOMPARE(chieste.size(), domande);
    if (domande > 0) {
        QCOMPARE(chieste[0], PulsantiMessaggio::MostraSalvaAnnulla);
        // The duplicate question names the entry that holds the word.
        QVERIFY(registratore->Testi().first().contains(QStringLiteral("nella scheda 2")));
    }
    if (domande > 1)
        QCOMPARE(chieste[1], PulsantiMessaggio::SiNoAnnulla);
    QCOMPARE(QFileInfo(percorso).size(), schede * 5734);
    QCOMPARE(scheda.Carta.Posizione, mostrata);
    QCOMPARE(scheda.Carta.Parola, parolaMostrata);
}

// A headword that looks like a placeholder is shown as it is, beside the entry's number.
void TestSchedaCorrente::doppioneConSegnaposto()
{
    // Entry 2 holds the word with %1 in it.
    ScriviSchede(percorso, {{"voce"}, {"sconto %1"}});
    scheda.Carta.Parola = QStringLiteral("sconto %1");
    scheda.Carta.Definizione = QStringLiteral("nuova");
    registratore->risposte = {RispostaMessaggio::Annulla};
    scheda.Salva();
    QVERIFY(!registratore->Testi().isEmpty());
    // The word appears literally, so the %1 in it was not replaced by the entry number when the
    // message was built.
    QVERIFY2(registratore->Testi().first().contains(
                 QStringLiteral("\u00ABsconto %1\u00BB \u00E8 gi\u00E0 presente in archivio, "
                                "nella scheda 2.")),
             qPrintable(registratore->Testi().first()));
}

void TestSchedaCorrente::ApriSulServer(const char *ruolo)
{
    ImpostaCartellaProgramma(cartella->path());
    // Two connections: "editor", the card's own, with the role under test, and "altra" with role
    // AUTORE, standing for another workstation.
    QVERIFY(Connessioni::Salva(ServerProva::Connessione("editor", ruolo)));
    QVERIFY(Connessioni::Salva(ServerProva::Connessione("altra", "AUTORE")));
    dizionari = std::make_unique<ServerProva::TDizionari>();
    std::vector<TScheda> schede;
    for (int i = 1; i <= 3; ++i)
        schede.push_back(SchedaDiTesti({QStringLiteral("voce %1").arg(i), "", "", "", "",
                                        QStringLiteral("definizione %1").arg(i), "", "No"}));
    nomeServer = dizionari->Crea("altra", "editor", schede);
    // The card now saves through the "editor" connection, so its role decides what the server
    // accepts.
    scheda.Dizionario = TDizionario::DelServer("editor", nomeServer);
}

QString TestSchedaCorrente::ParolaSulServer(qint64 posizione, qint64 *versione)
{
    TArchivioServer archivio;
    // Read through "altra", so the word is what the server holds, not what the card shows.
    archivio.Apri("altra", nomeServer, TDeposito::Uso::Lettura);
    // Card positions count from 1, the archive from 0.
    archivio.Posiziona(posizione - 1);
    TScheda letta;
    archivio.Leggi(letta);
    if (versione)
        *versione = archivio.Versione();
    return LeggiCampo(letta.Parola);
}

void TestSchedaCorrente::serverConflitto_data()
{
    QTest::addColumn<RispostaMessaggio>("risposta");
    QTest::addColumn<QString>("sullaScheda");
    QTest::addColumn<QString>("sulServer");
    QTest::addColumn<qint64>("versione");
    // Versions: the card reads 1, the other workstation's write makes 2, an overwrite makes 3;
    // Show loads theirs at 2, Cancel leaves the card at 1.
    QTest::newRow("cancel") << RispostaMessaggio::Annulla << "la nostra"
                            << "la loro" << qint64(1);
    QTest::newRow("overwrite") << RispostaMessaggio::Sovrascrivi << "la nostra"
                               << "la nostra" << qint64(3);
    QTest::newRow("show theirs") << RispostaMessaggio::Mostra << "la loro"
                                 << "la loro" << qint64(2);
}

// Another workstation saved the entry on the card since it was shown: the user's answer
// decides which one stays, and nothing is written unasked.
void TestSchedaCorrente::serverConflitto()
{
    RICHIEDI_SERVER();
    QFETCH(RispostaMessaggio, risposta);
    QFETCH(QString, sullaScheda);
    QFETCH(QString, sulServer);
    QFETCH(qint64, versione);
    ApriSulServer("AUTORE");
    scheda.Avanti();
    QCOMPARE(scheda.Carta.Posizione, QStringLiteral("1"));
    // The card remembers the version it read, against which a later write by someone else is
    // detected.
    QCOMPARE(scheda.Versione, qint64(1));
    {
        TArchivioServer altra;
        altra.Apri("altra", nomeServer);
        altra.Posiziona(0);
        // Overwrites entry 1 through the other connection while the card still holds version 1.
        altra.Scrivi(SchedaDiTesti({"la loro", "", "", "", "", "la loro definizione", "", "No"}));
    }
    scheda.Carta.Parola = QStringLiteral("la nostra");
    registratore->risposte = {risposta};
    scheda.Salva();
    // The save finds the newer version and asks first, naming entry 1.
    QCOMPARE(registratore->avvisi.first().pulsanti, PulsantiMessaggio::MostraSovrascriviAnnulla);
    QVERIFY(registratore->avvisi.first().testo.contains(QStringLiteral("scheda 1")));
    QCOMPARE(scheda.Carta.Parola, sullaScheda);
    QCOMPARE(scheda.Carta.Posizione, QStringLiteral("1"));
    qint64 versioneSulServer = 0;
    QCOMPARE(ParolaSulServer(1, &versioneSulServer), sulServer);
    // On Cancel only the card's version is checked, which stays 1.
    if (risposta != RispostaMessaggio::Annulla)
        QCOMPARE(versioneSulServer, versione);
    QCOMPARE(scheda.Versione, versione);
}

void TestSchedaCorrente::serverGuasti_data()
{
    QTest::addColumn<QByteArray>("ruolo");
    QTest::addColumn<bool>("interrotta");
    QTest::addColumn<RispostaMessaggio>("risposta");
    QTest::addColumn<QString>("messaggio");
    QTest::addColumn<QString>("sulServer");
    QTest::newRow("connection cut, reconnect")
        << QByteArray("AUTORE") << true << RispostaMessaggio::Si << "Ricollegarsi al server"
        << "la nostra";
    QTest::newRow("connection cut, no")
        << QByteArray("AUTORE") << true << RispostaMessaggio::No << "Ricollegarsi al server"
        << "voce 2";
    // Role LETTORE: the server refuses the save and the user is told the dictionary can only be
    // consulted.
    QTest::newRow("read-only role") << QByteArray("LETTORE") << false << RispostaMessaggio::Ok
                                    << "consultare questo dizionario ma non modificarlo"
                                    << "voce 2";
}

// A save the server does not take keeps the card as typed and tells why; after a lost
// connection the user may reconnect and save it.
void TestSchedaCorrente::serverGuasti()
{
    RICHIEDI_SERVER();
    QFETCH(QByteArray, ruolo);
    QFETCH(bool, interrotta);
    QFETCH(RispostaMessaggio, risposta);
    QFETCH(QString, messaggio);
    QFETCH(QString, sulServer);
    ApriSulServer(ruolo.constData());
    scheda.Avanti();
    scheda.Avanti();
    QCOMPARE(scheda.Carta.Posizione, QStringLiteral("2"));
    // The hook clears itself, so the save retried after reconnecting is not cut again.
    if (interrotta) {
        // Once: the save after reconnecting goes through.
        primaDiConfermare = [this] {
            primaDiConfermare = nullptr;
            // With false the editor's existing connection is taken without opening it, and
            // PostgreSQL is asked for its backend process.
            QSqlQuery pid(QSqlDatabase::database("glossora:editor", false));
            QVERIFY(pid.exec("SELECT pg_backend_pid()") && pid.next());
            // Ends that backend through an administrative connection, waiting up to 5000 ms, so
            // the editor's next statement fails.
            QVERIFY(ServerProva::Amministra("SELECT pg_terminate_backend(?, 5000)", {pid.value(0)})
                        .next());
        };
    }
    scheda.Carta.Parola = QStringLiteral("la nostra");
    registratore->risposte = {risposta};
    scheda.Salva();
    QVERIFY2(registratore->avvisi.first().testo.contains(messaggio),
             qPrintable(registratore->avvisi.first().testo));
    // Whatever happened, the card keeps the typed word and its position.
    QCOMPARE(scheda.Carta.Parola, QStringLiteral("la nostra"));
    QCOMPARE(scheda.Carta.Posizione, QStringLiteral("2"));
    QCOMPARE(ParolaSulServer(2), sulServer);
    // The card stays modified exactly when the server did not take the word.
    QCOMPARE(scheda.Modificata(), sulServer != QStringLiteral("la nostra"));
}

namespace {
// Cuts the editor's connection to the server, as a server going away would.
void TagliaEditor()
{
    QSqlQuery pid(QSqlDatabase::database("glossora:editor", false));
    QVERIFY(pid.exec("SELECT pg_backend_pid()") && pid.next());
    // Ends the editor's backend, waiting up to 5000 ms for it to go.
    QVERIFY(ServerProva::Amministra("SELECT pg_terminate_backend(?, 5000)", {pid.value(0)}).next());
}
} // namespace

// A server that never takes the save: the user is asked a bounded number of times, even by a
// handler that always says yes, and the card stays as typed.
void TestSchedaCorrente::serverRicollegamentiLimitati()
{
    RICHIEDI_SERVER();
    ApriSulServer("AUTORE");
    scheda.Avanti();
    // Cuts the connection before every confirmation, so each retry fails as well.
    primaDiConfermare = [] { TagliaEditor(); };
    scheda.Carta.Parola = QStringLiteral("la nostra");
    // Answers Yes to every reconnect question.
    registratore->risposta = RispostaMessaggio::Si;
    scheda.Salva();
    primaDiConfermare = nullptr;
    int domande = 0;
    for (const auto &avviso : registratore->avvisi)
        domande += avviso.pulsanti == PulsantiMessaggio::SiNo;
    // Three reconnect questions, then a final message with Ok only.
    QCOMPARE(domande, 3);
    QCOMPARE(registratore->avvisi.last().pulsanti, PulsantiMessaggio::Ok);
    QCOMPARE(scheda.Carta.Parola, QStringLiteral("la nostra"));
    // Entry 1 on the server keeps its original word.
    QCOMPARE(ParolaSulServer(1), QStringLiteral("voce 1"));
}

// The connection went while a new entry was saved, and the entry reached the server all the
// same (here another store puts it there while the user is asked): the retry finds it by its
// word instead of adding it a second time.
void TestSchedaCorrente::serverNuovaGiuntaNonRipetuta()
{
    RICHIEDI_SERVER();
    ApriSulServer("AUTORE");
    scheda.Carta.Parola = QStringLiteral("giunta");
    scheda.Carta.Definizione = QStringLiteral("arrivata comunque");
    // Cut only once; the retry goes through on a new connection.
    primaDiConfermare = [this] {
        primaDiConfermare = nullptr;
        TagliaEditor();
    };
    QList<PulsantiMessaggio> chieste;
    QStringList testi;
    const QString nome = nomeServer;
    // Captures locals by reference; it is called only during the Salva below, and init replaces
    // the card before the next test.
    scheda.Chiedi = [&](const QString &testo, TipoMessaggio, PulsantiMessaggio pulsanti) {
        chieste << pulsanti;
        testi << testo;
        // On the reconnect question another connection appends the same entry as the fourth, as if
        // the lost save had arrived, and the answer is Yes.
        if (pulsanti == PulsantiMessaggio::SiNo) {
            TArchivioServer altra;
            altra.Apri("altra", nome);
            altra.Accoda(SchedaDiTesti({"giunta", "", "", "", "", "arrivata comunque", "", "No"}));
            altra.Chiudi();
            return RispostaMessaggio::Si;
        }
        // The duplicate question that follows is cancelled, so nothing more is added.
        return RispostaMessaggio::Annulla;
    };
    scheda.Salva();
    // One reconnect question, then the duplicate question for the entry already there.
    QCOMPARE(chieste, (QList<PulsantiMessaggio>{PulsantiMessaggio::SiNo,
                                                PulsantiMessaggio::MostraSalvaAnnulla}));
    QVERIFY2(testi[1].contains(QStringLiteral("nella scheda 4")), qPrintable(testi[1]));
    TArchivioServer archivio;
    archivio.Apri("altra", nomeServer, TDeposito::Uso::Lettura);
    // Still four entries: the retry did not append a second copy.
    QCOMPARE(archivio.NumeroSchede(), qint64(4));
    // Cancelled, so the card keeps no position.
    QVERIFY(scheda.Carta.Posizione.isEmpty());
}

QTEST_GUILESS_MAIN(TestSchedaCorrente)
#include "tst_schedacorrente.moc"
