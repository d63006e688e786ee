#include "core/data/Archivio.h"
#include "core/data/Corredo.h"
#include "core/data/Dizionario.h"
#include "core/exchange/EsportaScambio.h"
#include "core/exchange/Importazione.h"
#include "core/exchange/Lettura.h"
#include "core/output/Esportazione.h"
#include "core/output/TabellaSchede.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include "FileProva.h"
#include "Schede.h"

namespace {

// Texts a spreadsheet, an XML file or a CSV file could spoil: separators, quotes, markup,
// formulas, numbers, accents, the euro sign and line breaks in the explanation.
const QList<QStringList> schede = {
    {"Perch\u00E9", "Linguistica", "Anna Rossi", "1999",
     "Prima riga della spiegazione.\r\nSeconda riga, con \"virgolette\"; e punto e virgola.\r\n"
     "\r\nUn capoverso dopo una riga vuota.",
     "=1+1", "0012", "S\u00EC"},
    {"\u00C0ncora", "Nautica", "", "", "Ferro & catena <b>grossa</b>", "12e3",
     "Costa \u20AC 5, o 1/2", "No"},
    {"a, b; c", "Tab\tulato", "\u00AB virgolette \u00BB", "2001", "", "'apostrofo'",
     "TRUE _x0041_ &amp;", "S\u00EC"},
};

QList<QByteArray> Record(const QString &percorso)
{
    QList<QByteArray> record;
    const QByteArray dati = Leggi(percorso);
    for (qsizetype i = 0; i + DimensioneScheda <= dati.size(); i += DimensioneScheda)
        record << dati.mid(i, DimensioneScheda);
    return record;
}

TEquivalente Equivalente(const QString &lingua, const QString &termine,
                         StatoTermine stato = StatoTermine::NonIndicato,
                         const QString &categoria = {}, const QString &genere = {},
                         const QString &nota = {})
{
    return {lingua, termine, stato, categoria, genere, nota};
}

// Every entry's equivalents, by language in a fixed order and in their own order within one:
// a format may group the languages otherwise.
QList<QList<TEquivalente>> Equivalenti(const QString &percorso, bool soloTermini)
{
    QList<QList<TEquivalente>> tutti;
    const auto deposito = TDizionario(percorso).Apri(TDeposito::Uso::Lettura);
    TScheda scheda;
    for (qint64 i = 0; i < deposito->NumeroSchede(); ++i) {
        deposito->Posiziona(i);
        deposito->Leggi(scheda);
        const TCorredo corredo = deposito->Corredi().Leggi(i, scheda);
        if (!Corredo::DellaScheda(corredo, scheda))
            qWarning("extras of another headword at %lld", i);
        QList<TEquivalente> equivalenti = corredo.equivalenti;
        std::stable_sort(
            equivalenti.begin(), equivalenti.end(),
            [](const TEquivalente &a, const TEquivalente &b) { return a.lingua < b.lingua; });
        if (soloTermini) {
            for (TEquivalente &e : equivalenti)
                e = Equivalente(e.lingua, e.termine);
        }
        tutti << equivalenti;
    }
    return tutti;
}

// Each format written from a dictionary of these entries and read back into an empty one gives
// the same records, byte for byte, in every field the format holds.
void AndataERitorno(const QString &formato, const QList<QStringList> &schede, bool spiegazione,
                    const QList<QList<TEquivalente>> &corredi = {})
{
    QTemporaryDir cartella;
    const QString origine = cartella.filePath("origine.diz");
    ScriviSchede(origine, schede);
    if (!corredi.isEmpty()) {
        const auto deposito = TDizionario(origine).Apri(TDeposito::Uso::Modifica);
        for (qsizetype i = 0; i < corredi.size(); ++i) {
            const TScheda scheda = SchedaDiTesti(schede[i]);
            deposito->Corredi().Prepara(i, scheda, {{}, corredi[i]});
            deposito->Posiziona(i);
            deposito->Scrivi(scheda);
        }
        deposito->Chiudi();
    }
    const QString file = cartella.filePath("scambio." + QString(formato).remove(u';'));
    if (formato == "xls") {
        TTabellaSchede tabella;
        QVERIFY(tabella.Carica(TDizionario(origine)));
        QVERIFY(Esportazione::Scrivi(file, tabella));
    } else {
        Csv::TOpzioni csv;
        csv.separatore = formato == "csv;" ? u';' : u',';
        csv.bom = formato == "csv;";
        const auto tipo = formato == "tbx"    ? EsportaScambio::Formato::Tbx
                          : formato == "xlsx" ? EsportaScambio::Formato::Xlsx
                                              : EsportaScambio::Formato::Csv;
        QCOMPARE(EsportaScambio::Scrivi(tipo, file, TDizionario(origine), csv),
                 EsitoScrittura::Riuscita);
    }

    const Scambio::TLettura letto = Lettura::Leggi(file);
    QVERIFY2(letto.Riuscita(), qPrintable(letto.errore));
    const QString arrivo = cartella.filePath("arrivo.diz");
    Scrivi(arrivo, {});
    const Importazione::TMappa mappa = Importazione::IndovinaMappa(letto.tabella.intestazioni);
    const Importazione::TAnteprima anteprima =
        Importazione::Prepara(letto.tabella, mappa, TDizionario(arrivo));
    QCOMPARE(anteprima.nuove, qint64(schede.size()));
    Importazione::TRapporto rapporto;
    QCOMPARE(Importazione::Applica(letto.tabella, mappa, anteprima,
                                   Importazione::Doppioni::Aggiungi, TDizionario(arrivo), rapporto)
                 .codice,
             Importazione::Esito::Riuscita);

    const QList<QByteArray> attesi = Record(origine);
    const QList<QByteArray> arrivati = Record(arrivo);
    QCOMPARE(arrivati.size(), attesi.size());
    for (qsizetype i = 0; i < attesi.size(); ++i) {
        QByteArray atteso = attesi[i];
        if (!spiegazione) {
            TScheda senza;
            std::memcpy(&senza, atteso.constData(), sizeof senza);
            ScriviCampo(senza.Spiegazione, QString());
            atteso = QByteArray(reinterpret_cast<const char *>(&senza), sizeof senza);
        }
        if (arrivati[i] != atteso) {
            TScheda a, b;
            std::memcpy(&a, arrivati[i].constData(), sizeof a);
            std::memcpy(&b, atteso.constData(), sizeof b);
            const auto ta = Scambio::Testi(a), tb = Scambio::Testi(b);
            QCOMPARE(QStringList(ta.begin(), ta.end()), QStringList(tb.begin(), tb.end()));
            QFAIL("same texts, other bytes");
        }
    }
    // Status, part of speech, gender and note travel in TBX only.
    if (!corredi.isEmpty()) {
        const bool soloTermini = formato != "tbx";
        const QList<QList<TEquivalente>> attesi = Equivalenti(origine, soloTermini);
        QCOMPARE(attesi.front().size(), corredi.front().size());
        QCOMPARE(Equivalenti(arrivo, soloTermini), attesi);
    }
}

} // namespace

class TestAndataERitorno : public QObject
{
    Q_OBJECT

private slots:
    void formati_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<bool>("spiegazione");
        QTest::newRow("TBX") << "tbx" << true;
        QTest::newRow("XLSX") << "xlsx" << true;
        QTest::newRow("CSV, comma") << "csv" << true;
        QTest::newRow("CSV, semicolon and mark") << "csv;" << true;
        // The program's own spreadsheet export has no explanation column.
        QTest::newRow("the spreadsheet export") << "xls" << false;
    }
    void formati()
    {
        QFETCH(QString, formato);
        QFETCH(bool, spiegazione);
        AndataERitorno(formato, schede, spiegazione);
    }

    // Several terms per language, a language the program has no name for, Italian synonyms,
    // and terms holding what a cell of terms uses: the separator, the backslash that keeps
    // it, a formula.
    void equivalenti_data()
    {
        QTest::addColumn<QString>("formato");
        for (const char *formato : {"tbx", "xlsx", "csv", "csv;"})
            QTest::newRow(formato) << formato;
    }
    void equivalenti()
    {
        QFETCH(QString, formato);
        const QList<QList<TEquivalente>> corredi = {
            {Equivalente("en", "why", StatoTermine::Preferito, "adverb", {}, "a; b \\ c"),
             Equivalente("en", "how come", StatoTermine::Proibito),
             Equivalente("fr", "pourquoi", StatoTermine::Sconsigliato, "adverbe", "masculin"),
             Equivalente("it", "come mai", StatoTermine::Ammesso),
             Equivalente("gsw", "warum äu", StatoTermine::Ammesso),
             Equivalente("pt-BR", "por quê")},
            {},
            {Equivalente("en", "a;b"), Equivalente("en", "back\\slash\\"), Equivalente("en", "\\;"),
             Equivalente("en", "=1+1"), Equivalente("de", "semi ; colon \\\\;")},
        };
        AndataERitorno(formato, schede, true, corredi);
    }

    // A dictionary file put in place of another leaves that one's extras beside it: they are
    // not its entries', and the export leaves them out and says so.
    void equivalentiDiUnAltraCopia()
    {
        QTemporaryDir cartella;
        const QString origine = cartella.filePath("origine.diz");
        ScriviSchede(origine, {{"perch\u00E9"}});
        {
            const auto deposito = TDizionario(origine).Apri(TDeposito::Uso::Modifica);
            const TScheda scheda = SchedaDiTesti({"perch\u00E9"});
            deposito->Corredi().Prepara(0, scheda, {{}, {Equivalente("en", "why")}});
            deposito->Posiziona(0);
            deposito->Scrivi(scheda);
            deposito->Chiudi();
        }
        ScriviSchede(origine, {{"dunque"}});
        const QString file = cartella.filePath("scambio.csv");
        const TEsitoScrittura esito =
            EsportaScambio::Scrivi(EsportaScambio::Formato::Csv, file, TDizionario(origine));
        QCOMPARE(esito.codice, EsitoScrittura::Riuscita);
        QVERIFY2(esito.dettaglio.contains("di 1 schede"), qPrintable(esito.dettaglio));
        const QByteArray scritto = Leggi(file);
        QVERIFY(scritto.contains("dunque"));
        QVERIFY(!scritto.contains("why"));
    }

    // Texts that look like what a format writes for something else: a formula the CSV file
    // protects with an apostrophe, a text that starts with one already, an escape of XLSX.
    void testiIngannevoli_data()
    {
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("testo");
        const QStringList testi = {
            "=1+1",
            "=HYPERLINK(\"http://esempio.example/?x\";\"Clic\")",
            "=cmd|' /C calc'!A0",
            "+39 06 1234",
            "-ismo",
            "-2+3",
            "@SOMMA(A1)",
            "'apostrofo",
            "'=1+1",
            "''=1+1",
            "'",
            "''",
            "'-",
            "'\t=1",
            "a\t=1",
            "_x0041_",
            "_x005F_x0041_",
            "_x005F__x0041_",
            "_x0041_x0042_",
            "_x0041__x0042_",
            "__x0041__",
            "_x00410_",
            "_x004_",
            "_X0041_",
            "_x0x41_",
            "_x+041_",
            "_x 041_",
            "_xD83D__xDE00_",
            "_x000D__x000A_",
            "_x005f_",
            "x0041_",
        };
        for (const char *formato : {"tbx", "xlsx", "csv", "csv;"}) {
            for (const QString &testo : testi)
                QTest::addRow("%s %s", formato, qPrintable(testo)) << formato << testo;
        }
    }
    void testiIngannevoli()
    {
        QFETCH(QString, formato);
        QFETCH(QString, testo);
        // In the headword, which the import needs, and in a field of each kind besides.
        AndataERitorno(formato,
                       {{testo, testo, "", "", "Prima riga\r\n" + testo, testo, testo, "S\u00EC"}},
                       true);
    }
};

QTEST_GUILESS_MAIN(TestAndataERitorno)
#include "tst_andataeritorno.moc"
