/*
 * Checks how the publishing layer sorts, filters and groups a dictionary's entries before anything
 * is written. Each test writes sample entries to a temporary file with ScriviSchede, opens it
 * read-only as a TArchivio and passes it to Pubblicazione's functions. Ordinate reads back each
 * TVoce from Ordina by position, so the expected strings show both the heading a group gets and
 * the order within it. The text parsers LeggiLettere and LeggiLingue are tested apart, since a
 * selection can be built from what the user types.
 */
#include "core/data/Archivio.h"
#include "core/output/Pubblicazione.h"

#include <QTemporaryDir>
#include <QTest>

#include "Schede.h"

using namespace Pubblicazione;

class TestPubblicazione : public QObject
{
    Q_OBJECT

private:
    // The headwords of the selected entries in publishing order, each with its heading.
    static QStringList Ordinate(const QList<QStringList> &schede, const TSelezione &selezione)
    {
        // The archive file lives in a temporary folder that is removed when Ordinate returns,
        // after everything has been read.
        QTemporaryDir cartella;
        const QString percorso = cartella.filePath("prova.diz");
        ScriviSchede(percorso, schede);
        TArchivio archivio;
        archivio.Apri(percorso, TArchivio::Uso::Lettura);
        QStringList risultato;
        // Each TVoce carries only the entry's index in the file and its group, so the entry is
        // fetched again to show its headword; for example group 1 with "arco" gives "A arco".
        for (const TVoce &voce : Ordina(archivio, selezione)) {
            archivio.Posiziona(voce.indice);
            TScheda scheda;
            archivio.Leggi(scheda);
            risultato << Intestazione(voce.gruppo) + u' ' + LeggiCampo(scheda.Parola).trimmed();
        }
        return risultato;
    }

private slots:
    // Headwords are compared with accents, case and punctuation set aside. Entries that still
    // compare equal keep the order they have in the file. Headwords that start with a digit or a
    // sign are filed under "#", which comes before "A".
    void ordine_data()
    {
        QTest::addColumn<QStringList>("parole");
        QTest::addColumn<QStringList>("attese");
        // Accents and case do not separate words: equal words keep the file's order.
        QTest::newRow("accent and case tie in file order")
            << QStringList{"ancora", "Àncora", "ancorA", "ancella"}
            << QStringList{"A ancella", "A ancora", "A Àncora", "A ancorA"};
        // "èra" falls between "Eco" and "Esca" because it sorts as "era".
        QTest::newRow("accented initial among its letter")
            << QStringList{"Zeta", "èra", "Esca", "Eco"}
            << QStringList{"E Eco", "E èra", "E Esca", "Z Zeta"};
        // «Bottega» sorts as "bottega", after "bosco" since s < t. 'ndrangheta sorts as
        // "ndrangheta", before "nodo" since d < o.
        QTest::newRow("punctuation set aside")
            << QStringList{"«Bottega»", "bosco", "'ndrangheta", "nodo"}
            << QStringList{"B bosco", "B «Bottega»", "N 'ndrangheta", "N nodo"};
        // "-" and "3D" both go under "#". Æ, Ø and ß are filed under A, O and S.
        QTest::newRow("digits and other letters under one heading first")
            << QStringList{"beta", "3D", "Æther", "Øre", "ßeta", "-"}
            << QStringList{"# -", "# 3D", "A Æther", "B beta", "O Øre", "S ßeta"};
        // Plain text order would put "10" before "9". Here the leading number is compared by its
        // value, giving 9, 10, 18.
        QTest::newRow("numbers by their value")
            << QStringList{"10 carati", "9 carati", "18 carati"}
            << QStringList{"# 9 carati", "# 10 carati", "# 18 carati"};
        QTest::newRow("blank headwords left out")
            << QStringList{"  ", "", "acqua"} << QStringList{"A acqua"};
    }
    // Each word becomes an entry with only its headword. An empty TSelezione takes every entry.
    void ordine()
    {
        QFETCH(QStringList, parole);
        QFETCH(QStringList, attese);
        QList<QStringList> schede;
        for (const QString &parola : parole)
            schede << QStringList{parola};
        QCOMPARE(Ordinate(schede, {}), attese);
    }

    // The sector is matched with case and surrounding blanks set aside. The letter range goes from
    // group to group, both ends included. The three filters combine, so only entries that pass all
    // of them are kept.
    void selezione_data()
    {
        QTest::addColumn<bool>("soloCompletate");
        QTest::addColumn<QString>("settore");
        QTest::addColumn<QString>("lettere");
        QTest::addColumn<QStringList>("attese");
        QTest::newRow("everything")
            << false << ""
            << "" << QStringList{"A arco", "B Bulino", "C Cesello", "D Dado"};
        QTest::newRow("completed only") << true << ""
                                        << "" << QStringList{"A arco", "C Cesello"};
        QTest::newRow("one sector, case set aside") << false << " oreficeria "
                                                    << "" << QStringList{"B Bulino", "C Cesello"};
        QTest::newRow("range of letters") << false << ""
                                          << "b-c" << QStringList{"B Bulino", "C Cesello"};
        QTest::newRow("all three") << true << "Oreficeria"
                                   << "A-C" << QStringList{"C Cesello"};
    }
    void selezione()
    {
        QFETCH(bool, soloCompletate);
        QFETCH(QString, settore);
        QFETCH(QString, lettere);
        QFETCH(QStringList, attese);
        TSelezione sel;
        sel.soloCompletate = soloCompletate;
        sel.settore = settore;
        // An empty text is skipped here because LeggiLettere rejects it (see the "empty" row
        // below), and the full range of a fresh TSelezione is what "everything" needs.
        if (!lettere.isEmpty())
            QVERIFY(LeggiLettere(lettere, sel));
        // Fields are headword, sector, five unused fields, then the completion mark. Only Cesello
        // and arco are marked as done in that last field.
        const QList<QStringList> schede{
            {"Dado", "Meccanica", "", "", "", "", "", "No"},
            {"Cesello", "OREFICERIA", "", "", "", "", "", "S\u00EC"},
            {"Bulino", "Oreficeria", "", "", "", "", "", "No"},
            {"arco", "Meccanica", "", "", "", "", "", "S\u00EC"},
        };
        QCOMPARE(Ordinate(schede, sel), attese);
    }

    // Groups are numbered with "#" as 0 and A to Z as 1 to 26. The parser accepts a hyphen or an
    // en dash between the two ends. An expected value of -1 means the text must be rejected.
    void lettere_data()
    {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("primo");
        QTest::addColumn<int>("ultimo");
        QTest::newRow("range") << "A-C" << 1 << 3;
        QTest::newRow("lower case, blanks, en dash") << " m\u2013z " << 13 << 26;
        QTest::newRow("one letter") << "k" << 11 << 11;
        QTest::newRow("the rest") << "#" << 0 << 0;
        QTest::newRow("the rest to C") << "#-c" << 0 << 3;
        QTest::newRow("backwards") << "C-A" << -1 << -1;
        QTest::newRow("open range") << "A-" << -1 << -1;
        QTest::newRow("not a letter") << "1-9" << -1 << -1;
        QTest::newRow("accented letter") << "\u00C8" << -1 << -1;
        QTest::newRow("empty") << "" << -1 << -1;
    }
    // A rejected text must leave the range as gruppoAltri through gruppi - 1, so a bad entry never
    // narrows the selection.
    void lettere()
    {
        QFETCH(QString, testo);
        QFETCH(int, primo);
        QFETCH(int, ultimo);
        TSelezione sel;
        const bool letto = LeggiLettere(testo, sel);
        QCOMPARE(letto, primo >= 0);
        QCOMPARE(sel.primoGruppo, letto ? primo : gruppoAltri);
        QCOMPARE(sel.ultimoGruppo, letto ? ultimo : gruppi - 1);
    }

    // The languages as the user writes them; a language chosen takes its regions too, a
    // region only itself.
    void lingue_data()
    {
        // A language is written as a code or as its Italian name, separated by commas, semicolons
        // or blanks. A bare language such as "pt" also picks its regional codes such as "pt-BR".
        // An empty text gives an empty list, which chooses every language. The first word that is
        // not a language is reported and the whole read fails.
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QStringList>("lette");
        QTest::addColumn<QString>("sbagliata");
        QTest::addColumn<QStringList>("scelte");
        QTest::newRow("every language")
            << "" << QStringList{} << "" << QStringList{"en", "en-US", "fr", "pt-BR", "de"};
        QTest::newRow("codes and names, case and blanks aside")
            << " EN, francese ;pt " << QStringList{"en", "fr", "pt"} << ""
            << QStringList{"en", "en-US", "fr", "pt-BR"};
        QTest::newRow("a region only itself")
            << "en-us" << QStringList{"en-US"} << "" << QStringList{"en-US"};
        QTest::newRow("twice is once")
            << "en en" << QStringList{"en"} << "" << QStringList{"en", "en-US"};
        QTest::newRow("no such language") << "en, xx" << QStringList{} << "xx" << QStringList{};
        QTest::newRow("a word that is no language")
            << "note" << QStringList{} << "note" << QStringList{};
    }
    // The list starts as {"prima"}. That shows a failed read leaves it untouched, while a
    // successful one replaces it instead of adding to it.
    void lingue()
    {
        QFETCH(QString, testo);
        QFETCH(QStringList, lette);
        QFETCH(QString, sbagliata);
        QFETCH(QStringList, scelte);
        QStringList lingue{"prima"};
        QString errore;
        QCOMPARE(LeggiLingue(testo, lingue, &errore), sbagliata.isEmpty());
        QCOMPARE(errore, sbagliata);
        if (!sbagliata.isEmpty()) {
            QCOMPARE(lingue, QStringList{"prima"});
            return;
        }
        QCOMPARE(lingue, lette);
        QStringList prese;
        for (const QString &codice : QStringList{"en", "en-US", "fr", "pt-BR", "de"})
            if (LinguaScelta(codice, lingue))
                prese << codice;
        QCOMPARE(prese, scelte);
    }

    // Blank sectors are dropped, and spellings that differ only in case or surrounding blanks
    // count once under the first one met ("oreficeria", trimmed). The list is sorted with accents
    // set aside, so "Ébanisteria" comes before "Edilizia" (eb < ed).
    void settori()
    {
        QTemporaryDir cartella;
        const QString percorso = cartella.filePath("prova.diz");
        ScriviSchede(percorso, {{"a", "Zootecnia"},
                                {"b", " oreficeria"},
                                {"c", ""},
                                {"d", "Oreficeria"},
                                {"e", "Ébanisteria"},
                                {"f", "Edilizia"}});
        TArchivio archivio;
        archivio.Apri(percorso, TArchivio::Uso::Lettura);
        QCOMPARE(Settori(archivio),
                 (QStringList{"\u00C9banisteria", "Edilizia", "oreficeria", "Zootecnia"}));
    }
};

QTEST_GUILESS_MAIN(TestPubblicazione)
#include "tst_pubblicazione.moc"
