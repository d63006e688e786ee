/*
 * Checks TOrtografia, the spell checker: Sconosciute gives the start and length of each word it
 * does not know, Suggerimenti offers replacements, and Aggiungi stores words in a list kept beside
 * the dictionary. Each test gets a fresh temporary folder holding a two-entry dictionary, and the
 * words of its headwords count as known once ImpostaDizionario is given it. The vocabulary folder
 * is a static setting, so the test that points it elsewhere relies on cleanup to restore the
 * system folder for the tests after it.
 */
#include "core/data/Archivio.h"
#include "core/data/Dizionario.h"
#include "core/editor/Ortografia.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using TPosizioni = QList<std::pair<qsizetype, qsizetype>>;

class TestOrtografia : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void parole_data();
    void parole();
    void suggerimenti();
    void paroleAggiunteConservate();
    void elencoNonScrivibile();
    void senzaVocabolario();

private:
    // Path of the test dictionary; its added-words list is Medicina.parole in the same folder,
    // where paroleAggiunteConservate reads it.
    QString Dizionario() const { return cartella->filePath("Medicina.diz"); }
    std::unique_ptr<QTemporaryDir> cartella;
};

void TestOrtografia::init()
{
    cartella = std::make_unique<QTemporaryDir>();
    // A small dictionary whose headwords are words no word list has.
    TArchivio archivio;
    archivio.Apri(Dizionario());
    // Neither headword is in the Italian word list, so the dictionary row of parole passes only if
    // the headwords' words, both words of the two-word one included and in lower case, are taken
    // as known.
    for (const char *parola : {"Anamnesiologia", "Zxqemia cronica"}) {
        TScheda scheda = SchedaVuota();
        ScriviCampo(scheda.Parola, QString::fromUtf8(parola));
        archivio.Scrivi(scheda);
    }
    archivio.Chiudi();
}

void TestOrtografia::cleanup()
{
    // senzaVocabolario points the static folder at a missing one; without this reset every later
    // test in the run would find no vocabulary.
    TOrtografia::ImpostaCartellaVocabolari(QStringLiteral("/usr/share/hunspell"));
}

void TestOrtografia::parole_data()
{
    QTest::addColumn<QString>("testo");
    QTest::addColumn<TPosizioni>("sconosciute");
    QTest::newRow("all Italian") << "Perch\u00E9 l'arte dell'anno, un po' di caff\u00E8."
                                 << TPosizioni();
    // Pairs are start and length: in "la memoira" the word begins after "la " at 3 and has 7
    // letters.
    QTest::newRow("typing slips") << "la memoira del paziente" << TPosizioni{{3, 7}};
    // The typographic apostrophe splits "l’arte" as the plain one would, and "sciennza" starts at
    // 12 with 8 letters.
    QTest::newRow("typographic apostrophe") << "l\u2019arte e la sciennza" << TPosizioni{{12, 8}};
    QTest::newRow("numbers, capitals and single letters left alone")
        << "nel 1850 la OMS e il DNA: x" << TPosizioni();
    QTest::newRow("the dictionary's headwords are known")
        << "anamnesiologia e zxqemia cronica" << TPosizioni();
    QTest::newRow("decomposed accent") << "perche\u0301 no" << TPosizioni();
}

void TestOrtografia::parole()
{
    QFETCH(QString, testo);
    QFETCH(TPosizioni, sconosciute);
    TOrtografia ortografia;
    QVERIFY2(ortografia.Disponibile(), "hunspell-it is missing: scripts/dipendenze installs it");
    ortografia.ImpostaDizionario(TDizionario(Dizionario()));
    // Normalized to composed form first, so the decomposed row reaches the checker as one accented
    // letter.
    QCOMPARE(ortografia.Sconosciute(QString(testo).normalized(QString::NormalizationForm_C)),
             sconosciute);
}

void TestOrtografia::suggerimenti()
{
    TOrtografia ortografia;
    QVERIFY(ortografia.Suggerimenti(QStringLiteral("memoira")).contains(QStringLiteral("memoria")));
}

void TestOrtografia::paroleAggiunteConservate()
{
    {
        TOrtografia ortografia;
        ortografia.ImpostaDizionario(TDizionario(Dizionario()));
        QVERIFY(!ortografia.Corretta(QStringLiteral("glossoriano")));
        // Aggiungi returns true once the word is stored, and the word counts at once, before any
        // new session reads the list.
        QVERIFY(ortografia.Aggiungi(QStringLiteral("glossoriano")));
        QVERIFY(ortografia.Aggiungi(QStringLiteral("perchéssimo")));
        QVERIFY(ortografia.Corretta(QStringLiteral("glossoriano")));
    }
    // Beside the dictionary, UTF-8, one word a line; read again by the next session.
    QFile parole(cartella->filePath("Medicina.parole"));
    QVERIFY(parole.open(QIODevice::ReadOnly));
    QCOMPARE(parole.readAll(), QByteArray("glossoriano\nperch\xC3\xA9ssimo\n"));
    TOrtografia ortografia;
    ortografia.ImpostaDizionario(TDizionario(Dizionario()));
    QVERIFY(ortografia.Corretta(QStringLiteral("glossoriano")));
    // A word stored in lower case is accepted with a capital initial too.
    QVERIFY(ortografia.Corretta(QStringLiteral("Perchéssimo")));
    // Another dictionary does not know them.
    ortografia.ImpostaDizionario(TDizionario(cartella->filePath("Altro.diz")));
    QVERIFY(!ortografia.Corretta(QStringLiteral("glossoriano")));
}

void TestOrtografia::elencoNonScrivibile()
{
    // A folder in the word list's place: the word counts for now, and the caller is told.
    QVERIFY(QDir(cartella->path()).mkdir(QStringLiteral("Medicina.parole")));
    TOrtografia ortografia;
    ortografia.ImpostaDizionario(TDizionario(Dizionario()));
    // A folder cannot be written as a file, so Aggiungi reports false, yet the word is accepted
    // for the rest of the session.
    QVERIFY(!ortografia.Aggiungi(QStringLiteral("glossoriano")));
    QVERIFY(ortografia.Corretta(QStringLiteral("glossoriano")));
}

void TestOrtografia::senzaVocabolario()
{
    TOrtografia::ImpostaCartellaVocabolari(cartella->filePath("nessuno"));
    TOrtografia ortografia;
    // With no vocabulary the checker flags nothing and offers no suggestions.
    QVERIFY(!ortografia.Disponibile());
    ortografia.ImpostaDizionario(TDizionario(Dizionario()));
    QCOMPARE(ortografia.Sconosciute(QStringLiteral("memoira qwerty")), TPosizioni());
    QVERIFY(ortografia.Suggerimenti(QStringLiteral("memoira")).isEmpty());
}

QTEST_APPLESS_MAIN(TestOrtografia)
#include "tst_ortografia.moc"
