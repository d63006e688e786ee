/*
 * Tests Trasferimento: Carica uploads a dictionary file to a server connection, and Scarica
 * downloads one back to a file. The tests cover byte-exact round trips, equivalents travelling
 * beside the records, trailing bytes that make no whole record, refusals, stops from the progress
 * callback, and the messages shown on screen or on the command line. initTestCase needs the test
 * server and saves two connections: "prova" as author and "lettura" as reader. init gives each
 * test a fresh working folder. NuovoNome gives each upload a name of its own, so tests never share
 * a dictionary on the server.
 */
#include "FileProva.h"
#include "Schede.h"
#include "Server.h"

#include "core/common/Programma.h"
#include "core/data/Archivio.h"
#include "core/data/Connessioni.h"
#include "core/data/Deposito.h"
#include "core/data/Dizionario.h"
#include "core/data/Trasferimento.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

using Trasferimento::Esito;

namespace {

// Records no editor would write: every Windows-1252 byte from 80 to FF in the texts (the five
// the code page leaves undefined among them), bytes left after each field's terminator, a field
// with no terminator at all, and a completed mark of three odd bytes.
QByteArray Fixture()
{
    // Builds three records whose bytes are laid out so that any change in transit shows up in a
    // byte comparison.
    QByteArray dati;
    for (int r = 0; r < 3; ++r) {
        TScheda scheda = SchedaDiTesti({"parola " + QString::number(r), "Settore", "Autore", "1999",
                                        "Spiegazione", "Definizione", "Note"});
        char *record = reinterpret_cast<char *>(&scheda);
        char *spiegazione = scheda.Spiegazione;
        for (int b = 0x80; b <= 0xFF; ++b)
            spiegazione[12 + (b - 0x80)] = char(b);
        spiegazione[12 + 128] = 0;
        // Garbage after the terminators, as old files hold it.
        std::memcpy(scheda.Parola + 10, "\0resto\xE8\x9D", 8);
        // The last byte of Definizione is 0xA0, 0xA1 or 0xA2 depending on the record, so
        // Definizione's text has no NUL inside the field.
        scheda.Definizione[sizeof scheda.Definizione - 1] = char(0xA0 + r);
        std::memset(scheda.Note + 20, 0x81 + r, 40);
        if (r == 1)
            std::memcpy(scheda.Anno, "19999", 5); // no terminator
        std::memcpy(scheda.Completato, "\xECZ\x8D", 3);
        // Each record its own bytes, so an order or record mix-up shows.
        std::memset(scheda.Creatore + 40, 0xF0 + r, 11);
        // Appends exactly DimensioneScheda bytes per record, so the fixture is three whole
        // records.
        dati.append(record, DimensioneScheda);
    }
    return dati;
}

// Saves the entry with its equivalents, as the editor does.
void SalvaConCorredo(TDeposito &archivio, qint64 indice, const TScheda &scheda,
                     const QList<TEquivalente> &equivalenti)
{
    // The equivalents are stored under the headword from Corredo::ParolaDi. Equivalenti later
    // checks that headword against the record, through Corredo::DellaScheda.
    archivio.Corredi().Prepara(indice, scheda, {Corredo::ParolaDi(scheda), equivalenti});
    archivio.Posiziona(indice);
    archivio.Scrivi(scheda);
    archivio.Sincronizza();
}

// Every entry's equivalents, one line for each entry that has any.
QStringList Equivalenti(TDeposito &archivio)
{
    QStringList righe;
    TCorredi &corredi = archivio.Corredi();
    archivio.Posiziona(0);
    // Scorri passes positions counting from 1, so posizione - 1 is the index Leggi expects. A line
    // looks like "2: json" or "3 (another headword): json".
    archivio.Scorri([&](const TScheda &scheda, qint64 posizione) {
        const TCorredo corredo = corredi.Leggi(posizione - 1, scheda);
        if (!corredo.Vuoto())
            righe << QStringLiteral("%1%2: %3")
                         .arg(posizione)
                         .arg(Corredo::DellaScheda(corredo, scheda) ? "" : " (another headword)")
                         .arg(QString::fromUtf8(Corredo::InJson(corredo)));
    });
    return righe;
}

QStringList EquivalentiDelFile(const QString &percorso)
{
    TArchivio archivio;
    archivio.Apri(percorso, TDeposito::Uso::Lettura);
    return Equivalenti(archivio);
}

QStringList EquivalentiDelServer(const QString &dizionario)
{
    // The opened server dictionary is used only for the length of this call.
    return Equivalenti(*TDizionario::DelServer("prova", dizionario).Apri(TDeposito::Uso::Lettura));
}

} // namespace

class TestTrasferimento : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void andataERitorno();
    void equivalenti();
    void codaParziale();
    void esiti_data();
    void esiti();
    void caricamentoFermato_data();
    void caricamentoFermato();
    void scaricamentoMaiAMeta_data();
    void scaricamentoMaiAMeta();
    void messaggi_data();
    void messaggi();
    void nomiComeSegnaposti_data();
    void nomiComeSegnaposti();

private:
    // A name no earlier test or run has taken.
    QString NuovoNome();
    qint64 SchedeSulServer(const QString &dizionario);

    QTemporaryDir programma;
    // Held by pointer so init can replace it before each test. The old QTemporaryDir is destroyed
    // at that point, taking its folder with it.
    std::unique_ptr<QTemporaryDir> lavoro;
    int nomi = 0;
};

void TestTrasferimento::initTestCase()
{
    RICHIEDI_SERVER();
    QVERIFY(programma.isValid());
    ImpostaCartellaProgramma(programma.path());
    QVERIFY(Connessioni::Salva(ServerProva::Connessione("prova", "AUTORE")));
    QVERIFY(Connessioni::Salva(ServerProva::Connessione("lettura", "LETTORE")));
}

void TestTrasferimento::init()
{
    lavoro = std::make_unique<QTemporaryDir>();
    QVERIFY(lavoro->isValid());
}

QString TestTrasferimento::NuovoNome()
{
    // The process id keeps concurrent runs apart, the time keeps runs in a row apart, and the
    // counter keeps calls within one run apart.
    return QStringLiteral("Trasferimento %1-%2-%3")
        .arg(QCoreApplication::applicationPid())
        .arg(QDateTime::currentMSecsSinceEpoch())
        .arg(++nomi);
}

qint64 TestTrasferimento::SchedeSulServer(const QString &dizionario)
{
    // Counts the records by opening the dictionary for reading.
    return TDizionario::DelServer("prova", dizionario)
        .Apri(TDeposito::Uso::Lettura)
        ->NumeroSchede();
}

void TestTrasferimento::andataERitorno()
{
    const QString origine = lavoro->filePath("origine.diz");
    const QString ritorno = lavoro->filePath("ritorno.diz");
    Scrivi(origine, Fixture());
    const QString nome = NuovoNome();
    Trasferimento::TRapporto rapporto;

    QCOMPARE(Trasferimento::Carica(origine, "prova", nome, rapporto).codice, Esito::Fatto);
    QCOMPARE(rapporto.schede, 3);
    // The fixture is three whole records, so no byte is discarded.
    QCOMPARE(rapporto.byteScartati, 0);
    QVERIFY(Connessioni::Dizionari("prova").contains(nome));
    // The texts a search narrows on are read from the record, its garbage aside.
    TScheda seconda;
    const auto server = TDizionario::DelServer("prova", nome).Apri(TDeposito::Uso::Lettura);
    // Index 1 is the second record, whose Parola has bytes after its NUL. LeggiCampo still returns
    // only "parola 1".
    server->Posiziona(1);
    server->Leggi(seconda);
    QCOMPARE(LeggiCampo(seconda.Parola), "parola 1");

    QCOMPARE(Trasferimento::Scarica("prova", nome, ritorno, rapporto).codice, Esito::Fatto);
    QCOMPARE(rapporto.schede, 3);
    // The downloaded file equals the original byte for byte, including the bytes after the NULs,
    // the unterminated field and the odd mark.
    QCOMPARE(Leggi(ritorno), Leggi(origine));
}

// Every entry's equivalents go up and come back down beside the file, in place of the old
// file's; those saved under another headword stay behind, and are told.
void TestTrasferimento::equivalenti()
{
    const QString origine = lavoro->filePath("origine.diz");
    const QString ritorno = lavoro->filePath("ritorno.diz");
    Scrivi(origine, Fixture());
    {
        TArchivio archivio;
        archivio.Apri(origine);
        TScheda scheda;
        for (qint64 i = 0; i < 3; ++i) {
            archivio.Posiziona(i);
            archivio.Leggi(scheda);
            // Each of the three records gets two equivalents, stored under its current headword.
            SalvaConCorredo(archivio, i, scheda,
                            {{"en", "term " + QString::number(i), StatoTermine::Preferito, "noun",
                              "m", "nota \u20AC"},
                             {"pt-BR", "termo \u00E9", StatoTermine::Proibito, {}, {}, {}}});
        }
        // Another headword, saved without equivalents: the entry's are not its own.
        ScriviCampo(scheda.Parola, "rinominata");
        archivio.Posiziona(2);
        archivio.Scrivi(scheda);
        archivio.Chiudi();
    }
    const QStringList attesi = EquivalentiDelFile(origine);
    QCOMPARE(attesi.size(), 3);
    QVERIFY(attesi[2].contains("another headword"));
    // The old file's equivalents, that the download replaces.
    ScriviSchede(ritorno, {{"vecchia"}});
    {
        TArchivio vecchio;
        vecchio.Apri(ritorno);
        // Gives the download target an entry with an equivalent of its own, which the download
        // must remove.
        SalvaConCorredo(vecchio, 0, SchedaDiTesti({"vecchia"}), {{"de", "alt", {}, {}, {}, {}}});
        vecchio.Chiudi();
    }
    const QString nome = NuovoNome();
    Trasferimento::TRapporto rapporto;

    QCOMPARE(Trasferimento::Carica(origine, "prova", nome, rapporto).codice, Esito::Fatto);
    // The one equivalent set left behind belongs to the renamed record 2.
    QCOMPARE(rapporto.corrediScartati, 1);
    QVERIFY(Trasferimento::MessaggioCarica(Esito::Fatto, rapporto, false, origine, "prova", nome)
                .contains("Gli equivalenti di una scheda erano stati salvati con un'altra parola"));
    // Only the first two records' lines reach the server.
    QCOMPARE(EquivalentiDelServer(nome), attesi.mid(0, 2));

    QCOMPARE(Trasferimento::Scarica("prova", nome, ritorno, rapporto).codice, Esito::Fatto);
    QCOMPARE(rapporto.corrediScartati, 0);
    // The records come down exactly as the renamed file holds them. The equivalents dropped on
    // upload do not affect the .diz bytes.
    QCOMPARE(Leggi(ritorno), Leggi(origine));
    QCOMPARE(QDir(lavoro->path()).entryList({"ritorno*"}, QDir::Files),
             (QStringList{"ritorno.corredo", "ritorno.diz"}));
    // Only the uploaded equivalents come back, and the old file's "de" entry is gone.
    QCOMPARE(EquivalentiDelFile(ritorno), attesi.mid(0, 2));

    // A dictionary without equivalents comes down as one file.
    const QString senza = NuovoNome();
    ScriviSchede(lavoro->filePath("senza.diz"), {{"sola"}});
    QCOMPARE(Trasferimento::Carica(lavoro->filePath("senza.diz"), "prova", senza, rapporto).codice,
             Esito::Fatto);
    QCOMPARE(Trasferimento::Scarica("prova", senza, ritorno, rapporto).codice, Esito::Fatto);
    // The earlier ritorno.corredo is removed, not left beside a file that has no equivalents.
    QCOMPARE(QDir(lavoro->path()).entryList({"ritorno*"}, QDir::Files), QStringList{"ritorno.diz"});
    QCOMPARE(EquivalentiDelFile(ritorno), QStringList());
}

// Bytes that make no whole record are no entry: they stay out of the server, and are told.
void TestTrasferimento::codaParziale()
{
    const QString origine = lavoro->filePath("coda.diz");
    // The fixture is three whole records, and 1,000 trailing bytes are fewer than the 5,734 that
    // offset 5731 plus the three-byte mark already require for one record, so they make no whole
    // record.
    Scrivi(origine, Fixture() + QByteArray(1000, 'x'));
    const QString nome = NuovoNome();
    Trasferimento::TRapporto rapporto;

    QCOMPARE(Trasferimento::Carica(origine, "prova", nome, rapporto).codice, Esito::Fatto);
    QCOMPARE(rapporto.schede, 3);
    QCOMPARE(rapporto.byteScartati, 1000);
    QCOMPARE(SchedeSulServer(nome), 3);
    QCOMPARE(
        Trasferimento::Scarica("prova", nome, lavoro->filePath("ritorno.diz"), rapporto).codice,
        Esito::Fatto);
    // The tail does not come back down, and the result is exactly the three records.
    QCOMPARE(Leggi(lavoro->filePath("ritorno.diz")), Fixture());
}

void TestTrasferimento::esiti_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("esito");
    // Found in the outcome's words.
    QTest::addColumn<QString>("messaggio");

    // An empty expected text matches any detail, because every string contains the empty one.
    QTest::newRow("upload: name taken") << "gia presente" << int(Esito::GiaPresente) << "";
    QTest::newRow("upload: no file") << "file assente" << int(Esito::FileAssente) << "";
    // A folder path is refused as a missing file.
    QTest::newRow("upload: a folder") << "cartella" << int(Esito::FileAssente) << "";
    // The "lettura" connection is a reader, so it may not create a dictionary.
    QTest::newRow("upload: a reader's role")
        << "lettore" << int(Esito::Errore) << "consultare questo dizionario ma non modificarlo";
    QTest::newRow("upload: a name with a slash")
        << "nome con barra" << int(Esito::Errore) << "non pu\u00F2 essere il nome";
    QTest::newRow("download: not on the server")
        << "dizionario assente" << int(Esito::DizionarioAssente) << "";
    QTest::newRow("download over a dictionary of the program")
        << "sopra un dizionario" << int(Esito::Errore) << "dizionario del programma";
}

// Each refusal leaves the server and the files as they were.
void TestTrasferimento::esiti()
{
    QFETCH(QString, caso);
    QFETCH(int, esito);
    QFETCH(QString, messaggio);
    const QString origine = lavoro->filePath("origine.diz");
    Scrivi(origine, Fixture());
    const QString nome = NuovoNome();
    // A dictionary in the program folder, which a download must never overwrite.
    const QString programmaDiz = programma.filePath("Locale.diz");
    Scrivi(programmaDiz, "locale");
    Trasferimento::TRapporto rapporto;
    if (caso == "gia presente") {
        ScriviSchede(lavoro->filePath("altro.diz"), {{"altro"}});
        // Takes the name first with a one-record upload, so the second upload finds the name in
        // use.
        QCOMPARE(
            Trasferimento::Carica(lavoro->filePath("altro.diz"), "prova", nome, rapporto).codice,
            Esito::Fatto);
    }

    // Starts as Fatto, so a row whose case matches no branch fails the comparison below.
    Trasferimento::TEsitoTrasferimento ottenuto = Esito::Fatto;
    if (caso == "gia presente")
        ottenuto = Trasferimento::Carica(origine, "prova", nome, rapporto);
    else if (caso == "file assente")
        ottenuto = Trasferimento::Carica(lavoro->filePath("manca.diz"), "prova", nome, rapporto);
    else if (caso == "cartella")
        ottenuto = Trasferimento::Carica(lavoro->path(), "prova", nome, rapporto);
    else if (caso == "lettore")
        ottenuto = Trasferimento::Carica(origine, "lettura", nome, rapporto);
    else if (caso == "nome con barra")
        ottenuto = Trasferimento::Carica(origine, "prova", "a/b", rapporto);
    else if (caso == "dizionario assente")
        ottenuto = Trasferimento::Scarica("prova", nome, lavoro->filePath("giu.diz"), rapporto);
    else if (caso == "sopra un dizionario")
        ottenuto = Trasferimento::Scarica("prova", nome, programmaDiz, rapporto);

    QCOMPARE(int(ottenuto.codice), esito);
    QVERIFY2(ottenuto.dettaglio.contains(messaggio), qPrintable(ottenuto.dettaglio));
    if (caso == "gia presente")
        QCOMPARE(SchedeSulServer(nome), 1);
    else
        QVERIFY(!Connessioni::Dizionari("prova").contains(nome));
    // None of the refused calls may create either target file or touch the program's dictionary or
    // the source.
    QVERIFY(!QFileInfo::exists(lavoro->filePath("manca.diz")));
    QVERIFY(!QFileInfo::exists(lavoro->filePath("giu.diz")));
    QCOMPARE(Leggi(programmaDiz), "locale");
    QCOMPARE(Leggi(origine), Fixture());
}

void TestTrasferimento::caricamentoFermato_data()
{
    QTest::addColumn<int>("quante");
    // With 3 entries the first call, which comes after every entry was sent, stops the upload.
    // With 2,500 entries the second call stops it while parts are still to come.
    QTest::addColumn<int>("fermata"); // the call of the progress that answers "stop"
    // One part: the stop comes once every entry was sent.
    QTest::newRow("a few entries, stopped at the end") << 3 << 1;
    // Enough for the upload to go in several parts.
    QTest::newRow("many entries, stopped halfway") << 2500 << 2;
}

// A stop, wherever it comes, leaves neither the dictionary nor any entry of it on the server:
// the same name can be taken again at once.
void TestTrasferimento::caricamentoFermato()
{
    QFETCH(int, quante);
    QFETCH(int, fermata);
    const QString origine = lavoro->filePath("origine.diz");
    QList<QStringList> testi;
    for (int i = 0; i < quante; ++i)
        testi << QStringList{"voce " + QString::number(i)};
    ScriviSchede(origine, testi);
    const QString nome = NuovoNome();
    Trasferimento::TRapporto rapporto;
    int chiamate = 0;

    QCOMPARE(Trasferimento::Carica(origine, "prova", nome, rapporto,
                                   [&](qint64, qint64) { return ++chiamate < fermata; })
                 .codice,
             Esito::Annullato);

    // Exactly fermata calls prove the progress callback is not called again after a stop.
    QCOMPARE(chiamate, fermata);
    QVERIFY(!Connessioni::Dizionari("prova").contains(nome));
    // The name is free again at once, and a full upload brings all the entries.
    QCOMPARE(Trasferimento::Carica(origine, "prova", nome, rapporto).codice, Esito::Fatto);
    QCOMPARE(SchedeSulServer(nome), quante);
}

void TestTrasferimento::scaricamentoMaiAMeta_data()
{
    QTest::addColumn<bool>("esistente"); // the file is there before the download
    QTest::newRow("new file") << false;
    QTest::newRow("file replaced") << true;
}

// A stopped download leaves the old file byte for byte, or no file, and nothing beside it.
void TestTrasferimento::scaricamentoMaiAMeta()
{
    QFETCH(bool, esistente);
    const QString origine = lavoro->filePath("origine.diz");
    QList<QStringList> testi;
    for (int i = 0; i < 2500; ++i)
        testi << QStringList{"voce " + QString::number(i)};
    ScriviSchede(origine, testi);
    {
        // In the first, a middle and the last of the parts an upload and a download go in.
        TArchivio archivio;
        archivio.Apri(origine);
        // Places equivalents at the first and last entries and at indices between them, so they
        // fall in different parts of the transfer.
        for (const int i : {0, 63, 64, 1000, 2499})
            SalvaConCorredo(archivio, i, SchedaDiTesti(testi[i]),
                            {{"en", testi[i][0], {}, {}, {}, {}}});
        archivio.Chiudi();
    }
    const QString nome = NuovoNome();
    Trasferimento::TRapporto rapporto;
    QCOMPARE(Trasferimento::Carica(origine, "prova", nome, rapporto).codice, Esito::Fatto);
    const QString destinazione = lavoro->filePath("giu.diz");
    if (esistente)
        Scrivi(destinazione, "di prima");
    // A snapshot of the folder, so any file left behind by the stopped download shows.
    const QStringList prima = QDir(lavoro->path()).entryList(QDir::Files);

    QCOMPARE(Trasferimento::Scarica("prova", nome, destinazione, rapporto,
                                    [](qint64 fatte, qint64 totale) { return fatte < totale; })
                 .codice,
             Esito::Annullato);

    QCOMPARE(QFileInfo::exists(destinazione), esistente);
    if (esistente)
        QCOMPARE(Leggi(destinazione), "di prima");
    // No temporary or companion file is left in the folder.
    QCOMPARE(QDir(lavoro->path()).entryList(QDir::Files), prima);
    QCOMPARE(Trasferimento::Scarica("prova", nome, destinazione, rapporto).codice, Esito::Fatto);
    QCOMPARE(Leggi(destinazione), Leggi(origine));
    const QStringList attesi = EquivalentiDelFile(origine);
    // One line for each of the five entries given equivalents above.
    QCOMPARE(attesi.size(), 5);
    QCOMPARE(EquivalentiDelFile(destinazione), attesi);
}

void TestTrasferimento::messaggi_data()
{
    QTest::addColumn<bool>("carica");
    QTest::addColumn<int>("esito");
    QTest::addColumn<bool>("finestra");
    QTest::addColumn<qint64>("byteScartati");
    // Found in the message; an empty one is no message at all.
    QTest::addColumn<QString>("atteso");

    // The sentence that the command line adds to a failed or stopped upload.
    const QString creato = "Sul server non \u00E8 stato creato nulla.";
    QTest::newRow("upload failed, screen")
        << true << int(Esito::Errore) << true << qint64(0) << "parole";
    QTest::newRow("upload failed, command line")
        << true << int(Esito::Errore) << false << qint64(0) << "parole\n" + creato;
    QTest::newRow("upload stopped, screen")
        << true << int(Esito::Annullato) << true << qint64(0) << "";
    QTest::newRow("upload stopped, command line")
        << true << int(Esito::Annullato) << false << qint64(0) << "non \u00E8 stato creato nulla";
    QTest::newRow("upload, bytes left over, screen")
        << true << int(Esito::Fatto) << true << qint64(5) << "\r\n\r\nGli ultimi 5 byte";
    QTest::newRow("upload, bytes left over, command line")
        << true << int(Esito::Fatto) << false << qint64(5) << ". Gli ultimi 5 byte";
    QTest::newRow("download failed, screen")
        << false << int(Esito::Errore) << true << qint64(0) << "parole";
    QTest::newRow("download failed, command line")
        << false << int(Esito::Errore) << false << qint64(0) << "parole";
    QTest::newRow("download stopped, screen")
        << false << int(Esito::Annullato) << true << qint64(0) << "";
    QTest::newRow("download stopped, command line")
        << false << int(Esito::Annullato) << false << qint64(0) << "\u00ABgi\u00F9.diz\u00BB";
}

// The words of a failure reach both surfaces, and only a screen's own stop goes untold.
void TestTrasferimento::messaggi()
{
    QFETCH(bool, carica);
    QFETCH(int, esito);
    QFETCH(bool, finestra);
    QFETCH(qint64, byteScartati);
    QFETCH(QString, atteso);
    // The detail "parole" is what a failure message must repeat.
    const Trasferimento::TEsitoTrasferimento fine(Esito(esito), "parole");
    Trasferimento::TRapporto rapporto;
    rapporto.schede = 2;
    rapporto.byteScartati = byteScartati;
    const QString testo =
        carica ? Trasferimento::MessaggioCarica(fine, rapporto, finestra, "su.diz", "prova", "Nome")
               : Trasferimento::MessaggioScarica(fine, rapporto, finestra, "prova", "Nome",
                                                 "gi\u00F9.diz");
    if (atteso.isEmpty())
        QVERIFY2(testo.isEmpty(), qPrintable(testo));
    else
        QVERIFY2(testo.contains(atteso), qPrintable(testo));
}

void TestTrasferimento::nomiComeSegnaposti_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("atteso");
    // If the name went through QString::arg, "%1" would be replaced by the count 2. The expected
    // text keeps it as written.
    QTest::newRow("uploaded, screen")
        << "caricato"
        << "\u00ABCento%1\u00BB \u00E8 stato caricato sul server prova con 2 schede";
    QTest::newRow("downloaded, screen")
        << "scaricato"
        << "\u00ABCento%1\u00BB \u00E8 stato scaricato nella cartella del programma con 2 schede";
    QTest::newRow("a name the server refuses")
        << "nome rifiutato"
        << "\u00ABCento/%1\u00BB non pu\u00F2 essere il nome di un dizionario "
           "sul server: serve un nome di al massimo 250 caratteri";
}

// A dictionary's name that holds "%1" comes out as it is, the numbers in their places.
void TestTrasferimento::nomiComeSegnaposti()
{
    QFETCH(QString, caso);
    QFETCH(QString, atteso);
    Trasferimento::TRapporto rapporto;
    rapporto.schede = 2;
    QString testo;
    if (caso == "caricato") {
        testo = Trasferimento::MessaggioCarica(Esito::Fatto, rapporto, true, "su.diz", "prova",
                                               "Cento%1");
    } else if (caso == "scaricato") {
        testo = Trasferimento::MessaggioScarica(Esito::Fatto, rapporto, true, "prova", "Cento%1",
                                                "gi\u00F9.diz");
    } else {
        const QString origine = lavoro->filePath("origine.diz");
        Scrivi(origine, Fixture());
        testo = Trasferimento::Carica(origine, "prova", "Cento/%1", rapporto).dettaglio;
    }
    QVERIFY2(testo.contains(atteso), qPrintable(testo));
}

QTEST_MAIN(TestTrasferimento)
#include "tst_trasferimento.moc"
