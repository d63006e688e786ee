/*
 * Tests the static site that Sito::Scrivi writes from a dictionary. Pubblica opens the dictionary
 * through SulDizionario and hands the resulting deposit to Sito::Scrivi, with a fixed title and
 * date. It reduces the outcome to the Esito code. The tests then read the folder back: file names
 * with Elenco, letter navigation with LettereCollegate, entries with Voci, and the JSON search
 * index with IndiceDellaRicerca. They cover escaping and layout, the language pages built from
 * equivalents, and the rule that a folder holding anything not of the site's own is refused and
 * left byte for byte as it was. They also check that cancelling leaves the previous site in place,
 * and that headless Chromium runs the site's search from the disk.
 */
#include "core/data/Dizionario.h"
#include "core/output/Sito.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "FileProva.h"
#include "SchedeConCorredo.h"

using Pubblicazione::Esito;
using Pubblicazione::TSelezione;

class TestSito : public QObject
{
    Q_OBJECT

private:
    // A few entries with what a page must escape or lay out: markup, quotes, "&", "€", accents,
    // paragraphs, two headwords that make the same anchor, a headword filed under "#".
    static QString Dizionario(const QTemporaryDir &cartella)
    {
        const QString percorso = cartella.filePath("prova.diz");
        // Fields are headword, sector, creator, year, a text whose line breaks become paragraphs,
        // definition, a field holding markup, and completion mark. "àncora" and "ancora" share the
        // anchor "ancora", so the second one gets "ancora-2". "3D" goes to the "altri" page.
        ScriviSchede(
            percorso,
            {
                {"Perch\u00E9", "Linguistica", "Anna Rossi", "1990",
                 "Prima riga.\r\nSeconda riga.\r\n\r\nNuovo paragrafo.", "Congiunzione causale.",
                 "Vedi anche <b>poich\u00E9</b>.", "S\u00EC"},
                {"\u00E0ncora", "Marina", "", "1850", "", "Strumento per l'ormeggio & \"fermo\".",
                 "", "S\u00EC"},
                {"ancora", "", "", "", "", "Avverbio di tempo.", "", "No"},
                {"3D", "Grafica", "", "", "", "Tre dimensioni.", "", "S\u00EC"},
                {"Euro", "Economia", "", "2002", "", "Moneta: 1 \u20AC vale 100 centesimi.", "",
                 "No"},
                {"Perci\u00F2", "Linguistica", "", "", "", "Per questa ragione.", "", "S\u00EC"},
            });
        return percorso;
    }

    // Entries with equivalents: one with several languages, a status and a term that tries to
    // be markup; one whose extras were saved with a headword it no longer has.
    static QString DizionarioConEquivalenti(const QTemporaryDir &cartella)
    {
        const QString percorso = cartella.filePath("lingue.diz");
        // Extras are keyed by the entry's index in the file. Entry 0 has two English terms, one
        // preferred and one advised against, and the advised-against one is saved first.
        ScriviConCorredi(
            percorso,
            {{"\u00E0ncora", "", "", "", "", "Ferro per ormeggiare."},
             {"elica", "", "", "", "", "Propulsore."},
             {"vecchia"}},
            {{0,
              {Equivalente("fr", "ancre"), Equivalente("en", ostile, StatoTermine::Sconsigliato),
               Equivalente("en", "anchor", StatoTermine::Preferito),
               Equivalente("el", "\u03AC\u03B3\u03BA\u03C5\u03C1\u03B1")}},
             {1, {Equivalente("en", "propeller")}},
             {2, {Equivalente("en", "wrongterm")}}});
        // The replacement comes after the extras are written, so entry 2's extras keep the old
        // headword "vecchia" while the entry itself becomes "zeta".
        SostituisciScheda(percorso, 2, {"zeta", "", "", "", "", "Ultima."});
        return percorso;
    }
    // The term holds every character that HTML must escape: &, both kinds of quote, < and >. If it
    // is ever output raw, "<script>alert" shows up in a page.
    static constexpr const char *ostile = "Q&A \"x\" <script>alert('x')</script>";

    // indice.js wraps the JSON in a variable assignment. Any other shape gives an empty array, so
    // a later size check fails instead of reading garbage.
    static QJsonArray IndiceDellaRicerca(const QString &sito)
    {
        QByteArray script = Leggi(QDir(sito).filePath("indice.js"));
        const QByteArray inizio = "var indiceDizionario = ";
        if (!script.startsWith(inizio) || !script.endsWith(";\n"))
            return {};
        return QJsonDocument::fromJson(script.mid(inizio.size()).chopped(2)).array();
    }

    // The title holds "<di>" so the index heading shows whether it is escaped. The date is fixed
    // so the "9 marzo 2026" line stays the same on every run. Selection and progress default to
    // everything and no progress callback.
    static Esito Pubblica(const QString &cartella, const QString &dizionario,
                          const TSelezione &selezione = {}, const TAvanzamento &avanzamento = {})
    {
        Sito::TOpzioni opzioni;
        opzioni.titolo = QStringLiteral("Lessico <di> prova");
        opzioni.data = QDate(2026, 3, 9);
        return SulDizionario(TDizionario(dizionario), {},
                             [&](TDeposito &archivio) {
                                 return Sito::Scrivi(cartella, archivio, selezione, opzioni,
                                                     avanzamento);
                             })
            .codice;
    }

    static QString Pagina(const QString &cartella, const QString &nome)
    {
        return QString::fromUtf8(Leggi(QDir(cartella).filePath(nome)));
    }

    // Every file of the folder with its bytes.
    static QMap<QString, QByteArray> Contenuto(const QString &cartella)
    {
        QMap<QString, QByteArray> contenuto;
        for (const QString &nome : QDir(cartella).entryList(QDir::Files | QDir::Hidden))
            contenuto.insert(nome, Leggi(QDir(cartella).filePath(nome)));
        return contenuto;
    }

    // Lists folders as well as files, sorted by name. Comparing this with an exact list catches
    // any stray temporary folder left next to the site.
    static QStringList Elenco(const QString &cartella)
    {
        return QDir(cartella).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                        QDir::Name);
    }

    // The letter pages the index links to, as their names.
    static QStringList LettereCollegate(const QString &indice)
    {
        // Only the first letter navigation block is searched, from its opening tag to the next
        // "</nav>".
        const QString nav = indice.section(QStringLiteral("<nav class=\"lettere\""), 1, 1)
                                .section(QStringLiteral("</nav>"), 0, 0);
        QStringList pagine;
        static const QRegularExpression collegamento(QStringLiteral("href=\"([a-z]+)\\.html\""));
        for (const auto &c : collegamento.globalMatch(nav))
            pagine << c.captured(1);
        return pagine;
    }

    // The anchor and headword of each entry of a page, in order.
    static QStringList Voci(const QString &pagina)
    {
        static const QRegularExpression voce(
            QStringLiteral("<article class=\"voce\" id=\"([^\"]+)\">\\s*<h2>([^<]*)</h2>"));
        QStringList voci;
        for (const auto &c : voce.globalMatch(pagina))
            voci << c.captured(1) + u' ' + c.captured(2);
        return voci;
    }

    // CHROMIUM_EXE is set by the build. An empty path means Chromium is not available (see
    // nelBrowser).
    static QString Chromium() { return QStringLiteral(CHROMIUM_EXE); }

    // The page as Chromium has it once its scripts have run, opened from the disk.
    static QString Dom(const QUrl &indirizzo, const QString &profilo)
    {
        QProcess chromium;
        // No sandbox: tests may run as root, where Chromium refuses one.
        chromium.start(Chromium(),
                       {"--headless", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                        "--user-data-dir=" + profilo, "--virtual-time-budget=5000", "--dump-dom",
                        indirizzo.toString(QUrl::FullyEncoded)});
        // After two minutes the process is killed, and whatever it has printed so far is returned.
        if (!chromium.waitForFinished(120000))
            chromium.kill();
        return QString::fromUtf8(chromium.readAllStandardOutput());
    }

private slots:
    // A letter gets a page only if it has entries, and "altri" holds the "#" entries. The index
    // counts six entries and links "altri" before the letters. "Perché" comes before "Perciò"
    // because h < i.
    void pagine()
    {
        QTemporaryDir cartella;
        const QString sito = cartella.filePath("sito");
        QCOMPARE(Pubblica(sito, Dizionario(cartella)), Esito::Riuscita);
        QCOMPARE(Elenco(sito), (QStringList{"a.html", "altri.html", "cerca.js", "e.html",
                                            "index.html", "indice.js", "p.html", "stile.css"}));
        const QString indice = Pagina(sito, "index.html");
        QCOMPARE(LettereCollegate(indice), (QStringList{"altri", "a", "e", "p"}));
        QVERIFY(indice.contains("<h1>Lessico &lt;di&gt; prova</h1>"));
        QVERIFY(indice.contains("6 voci &middot; 9 marzo 2026"));
        QCOMPARE(Voci(Pagina(sito, "a.html")),
                 (QStringList{"ancora \u00E0ncora", "ancora-2 ancora"}));
        QCOMPARE(Voci(Pagina(sito, "p.html")),
                 (QStringList{"perche Perch\u00E9", "percio Perci\u00F2"}));
        QCOMPARE(Voci(Pagina(sito, "altri.html")), QStringList{"3d 3D"});
        // Every page leads to the others.
        QCOMPARE(LettereCollegate(Pagina(sito, "e.html")), LettereCollegate(indice));
    }

    // Field text is escaped, never passed through as markup. Line breaks inside a paragraph become
    // <br>, blank lines start a new paragraph, and empty fields produce no line at all.
    void testo_data()
    {
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<QString>("atteso");
        QTest::addColumn<bool>("presente");
        QTest::newRow("markup in a field is text")
            << "p.html"
            << "Vedi anche &lt;b&gt;poich\u00E9&lt;/b&gt;." << true;
        QTest::newRow("no markup of the user's") << "p.html"
                                                 << "<b>poich\u00E9" << false;
        QTest::newRow("ampersand and quotes")
            << "a.html"
            << "Strumento per l&#39;ormeggio &amp; &quot;fermo&quot;." << true;
        QTest::newRow("euro sign") << "e.html"
                                   << "1 \u20AC vale" << true;
        QTest::newRow("paragraphs and line breaks")
            << "p.html"
            << "<p>Prima riga.<br>\nSeconda riga.</p>\n<p>Nuovo paragrafo.</p>" << true;
        QTest::newRow("sector and year") << "p.html"
                                         << "<span class=\"settore\">Linguistica</span> &middot; "
                                            "<span class=\"anno\">1990</span>"
                                         << true;
        QTest::newRow("creator") << "p.html"
                                 << "Creatore: Anna Rossi" << true;
        QTest::newRow("no line for an empty field") << "a.html"
                                                    << "Creatore:" << false;
        QTest::newRow("no explanation when empty") << "a.html"
                                                   << "spiegazione" << false;
    }
    void testo()
    {
        QFETCH(QString, pagina);
        QFETCH(QString, atteso);
        QFETCH(bool, presente);
        QTemporaryDir cartella;
        const QString sito = cartella.filePath("sito");
        QCOMPARE(Pubblica(sito, Dizionario(cartella)), Esito::Riuscita);
        QCOMPARE(Pagina(sito, pagina).contains(atteso), presente);
    }

    // The search's index is JSON, and each of its entries leads to an entry on its page.
    void indiceDellaRicerca()
    {
        QTemporaryDir cartella;
        const QString sito = cartella.filePath("sito");
        QCOMPARE(Pubblica(sito, Dizionario(cartella)), Esito::Riuscita);
        QByteArray script = Leggi(QDir(sito).filePath("indice.js"));
        const QByteArray inizio = "var indiceDizionario = ";
        QVERIFY(script.startsWith(inizio));
        QVERIFY(script.endsWith(";\n"));
        // Drops the assignment prefix and the trailing ";\n" so only the JSON array remains.
        script = script.mid(inizio.size()).chopped(2);
        QJsonParseError errore;
        const QJsonArray voci = QJsonDocument::fromJson(script, &errore).array();
        QCOMPARE(errore.error, QJsonParseError::NoError);
        // Each item is [headword, definition, page, anchor] in publishing order. Item 0 is "3D",
        // so item 1 is "àncora". The JSON holds the raw text: quotes and & stay unescaped, unlike
        // in the pages.
        QCOMPARE(voci.size(), 6);
        QCOMPARE(
            voci[1].toArray(),
            (QJsonArray{"\u00E0ncora", "Strumento per l'ormeggio & \"fermo\".", "a", "ancora"}));
        // Each item's page must hold an article whose anchor and headword match, so every search
        // hit leads somewhere.
        for (const QJsonValue &v : voci) {
            const QJsonArray voce = v.toArray();
            const QString pagina = Pagina(sito, voce[2].toString() + ".html");
            QVERIFY2(Voci(pagina).contains(voce[3].toString() + u' ' + voce[0].toString()),
                     qPrintable(voce[0].toString()));
        }
    }

    // Each entry's page shows its equivalents by language, escaped; the search's index carries
    // them; each language has a page of its terms in its order, linked from the index.
    // Extras saved with another headword are shown nowhere.
    void equivalenti()
    {
        QTemporaryDir cartella;
        const QString dizionario = DizionarioConEquivalenti(cartella);
        const QString sito = cartella.filePath("sito");
        // No selection and default options, so every entry and language is published.
        const auto esito = SulDizionario(TDizionario(dizionario), {}, [&](TDeposito &archivio) {
            return Sito::Scrivi(sito, archivio, {}, {});
        });
        QCOMPARE(esito.codice, Esito::Riuscita);
        // The extras kept under "vecchia" do not match "zeta" and are left out, and the result's
        // detail reports them.
        QVERIFY2(esito.dettaglio.contains("gli equivalenti di 1 voce"),
                 qPrintable(esito.dettaglio));
        // There is no "altri.html" because no headword here is filed under "#". There is one page
        // per language used: el, en, fr.
        QCOMPARE(Elenco(sito), (QStringList{"a.html", "cerca.js", "e.html", "index.html",
                                            "indice.js", "lingua-el.html", "lingua-en.html",
                                            "lingua-fr.html", "stile.css", "z.html"}));

        const QString a = Pagina(sito, "a.html");
        // Languages appear under their Italian names. The preferred English term comes first even
        // though it was saved after the advised-against one, and each status is shown in brackets.
        QVERIFY(a.contains("<p class=\"definizione\">Ferro per ormeggiare.</p>\n"
                           "<dl class=\"equivalenti\">\n"
                           "<div><dt>inglese</dt><dd><span lang=\"en\">anchor</span> "
                           "<span class=\"stato\">(preferito)</span>, <span lang=\"en\">Q&amp;A "
                           "&quot;x&quot; &lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;</span> "
                           "<span class=\"stato\">(sconsigliato)</span></dd></div>\n"
                           "<div><dt>francese</dt><dd><span lang=\"fr\">ancre</span></dd></div>\n"
                           "<div><dt>greco</dt>"));
        for (const QString &nome : Elenco(sito)) {
            const QString pagina = Pagina(sito, nome);
            QVERIFY2(!pagina.contains("<script>alert"), qPrintable(nome));
            QVERIFY2(!pagina.contains("wrongterm"), qPrintable(nome));
        }

        // Three entries in file order: àncora, elica, zeta. An entry with equivalents gets a fifth
        // element holding its terms as plain text. "zeta" has only four because its extras were
        // dropped.
        QJsonArray voci = IndiceDellaRicerca(sito);
        QCOMPARE(voci.size(), 3);
        QCOMPARE(voci[0].toArray().size(), 5);
        const QString termini = voci[0].toArray()[4].toString();
        QVERIFY2(termini.contains("anchor") && termini.contains(ostile), qPrintable(termini));
        QCOMPARE(voci[2].toArray().size(), 4);

        // Each line of a language page links a term, with its status if it has one, to its entry's
        // anchor. The expected order is anchor, propeller, then the escaped hostile term, and
        // "wrongterm" is absent.
        static const QRegularExpression riga(QStringLiteral(
            "<li><span class=\"termine\" lang=\"en\">([^<]*)</span>[^<]*(?:<span "
            "class=\"stato\">[^<]*</span>)? &rarr; <a href=\"([^\"]*)\">([^<]*)</a></li>"));
        QStringList righe;
        for (const auto &c : riga.globalMatch(Pagina(sito, "lingua-en.html")))
            righe << c.captured(1) + " > " + c.captured(2) + " " + c.captured(3);
        QCOMPARE(righe, (QStringList{"anchor > a.html#ancora \u00E0ncora",
                                     "propeller > e.html#elica elica",
                                     "Q&amp;A &quot;x&quot; &lt;script&gt;alert(&#39;x&#39;)&lt;/"
                                     "script&gt; > a.html#ancora \u00E0ncora"}));
        const QString indice = Pagina(sito, "index.html");
        QVERIFY(indice.contains("<a href=\"lingua-en.html\">inglese\u2013italiano</a> "
                                "<span>3 termini</span>"));
        // The index lists the language pages in the same order as the entry pages: English,
        // French, Greek.
        QVERIFY(indice.indexOf("lingua-en.html") < indice.indexOf("lingua-fr.html"));
        QVERIFY(indice.indexOf("lingua-fr.html") < indice.indexOf("lingua-el.html"));

        // The language pages are the site's own: a new publication replaces them.
        QCOMPARE(Pubblica(sito, dizionario), Esito::Riuscita);
    }

    // Only Perché, àncora, 3D and Perciò are marked as done. So Euro's page "e.html" is not
    // written, and the uncompleted "ancora" is missing from both "a.html" and the search index.
    void soloCompletate()
    {
        QTemporaryDir cartella;
        const QString sito = cartella.filePath("sito");
        TSelezione selezione;
        selezione.soloCompletate = true;
        QCOMPARE(Pubblica(sito, Dizionario(cartella), selezione), Esito::Riuscita);
        const QString indice = Pagina(sito, "index.html");
        QVERIFY(indice.contains("4 voci"));
        QCOMPARE(LettereCollegate(indice), (QStringList{"altri", "a", "p"}));
        QVERIFY(!QFile::exists(QDir(sito).filePath("e.html")));
        QCOMPARE(Voci(Pagina(sito, "a.html")), QStringList{"ancora \u00E0ncora"});
        QVERIFY(!Leggi(QDir(sito).filePath("indice.js")).contains("Avverbio"));
    }

    // Three kinds of folder must be refused: one holding a file of the user's, one whose
    // index.html was not written by Sito, and a site of ours to which the user has added a file.
    void cartellaOccupata_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QByteArray>("contenuto");
        QTest::newRow("the user's notes") << "appunti.txt" << QByteArray("da non perdere");
        QTest::newRow("a page of another program")
            << "index.html" << QByteArray("<!DOCTYPE html><html><body>Mio</body></html>");
        QTest::newRow("a site of ours with a file of the user's") << "foto.jpg" << QByteArray("x");
    }
    void cartellaOccupata()
    {
        QFETCH(QString, nome);
        QFETCH(QByteArray, contenuto);
        QTemporaryDir cartella;
        const QString dizionario = Dizionario(cartella);
        const QString sito = cartella.filePath("sito");
        // For the third case a real site is published first and the extra file added afterwards.
        if (nome == "foto.jpg")
            QCOMPARE(Pubblica(sito, dizionario), Esito::Riuscita);
        else
            QVERIFY(QDir().mkpath(sito));
        Scrivi(QDir(sito).filePath(nome), contenuto);
        const QMap<QString, QByteArray> prima = Contenuto(sito);
        QCOMPARE(Pubblica(sito, dizionario), Esito::CartellaOccupata);
        // Refusal changes nothing in the folder, and the check on the parent shows no temporary
        // folder or file was left beside it.
        QCOMPARE(Contenuto(sito), prima);
        QCOMPARE(Elenco(cartella.path()), (QStringList{"prova.diz", "sito"}));
    }

    // A plain file at the site's path is refused like a full folder and keeps its bytes.
    void fileAlPostoDellaCartella()
    {
        QTemporaryDir cartella;
        const QString sito = cartella.filePath("sito");
        Scrivi(sito, "mio");
        QCOMPARE(Pubblica(sito, Dizionario(cartella)), Esito::CartellaOccupata);
        QCOMPARE(Leggi(sito), QByteArray("mio"));
    }

    // An empty existing folder is accepted as a place to publish, and so is a folder holding an
    // earlier site.
    void sostituzione_data()
    {
        QTest::addColumn<bool>("sitoVecchio");
        QTest::newRow("an empty folder") << false;
        QTest::newRow("an older site") << true;
    }
    void sostituzione()
    {
        QFETCH(bool, sitoVecchio);
        QTemporaryDir cartella;
        const QString dizionario = Dizionario(cartella);
        const QString sito = cartella.filePath("sito");
        QVERIFY(QDir().mkpath(sito));
        if (sitoVecchio)
            QCOMPARE(Pubblica(sito, dizionario), Esito::Riuscita);
        // The euro goes, and its page with it.
        ScriviSchede(dizionario, {{"Perch\u00E9"}, {"ancora"}});
        // The new site replaces the old one as a whole. Pages for letters that no longer have
        // entries ("e.html", "altri.html") are gone, and nothing is left beside the site in the
        // parent folder.
        QCOMPARE(Pubblica(sito, dizionario), Esito::Riuscita);
        QCOMPARE(Elenco(sito), (QStringList{"a.html", "cerca.js", "index.html", "indice.js",
                                            "p.html", "stile.css"}));
        QVERIFY(Pagina(sito, "index.html").contains("2 voci"));
        QCOMPARE(Elenco(cartella.path()), (QStringList{"prova.diz", "sito"}));
    }

    void annullata_data()
    {
        // The progress count at which cancelling starts: 0 stops on the first report while
        // reading, 301 falls partway through writing the 600 entries, and 1000 is reached only in
        // the last report.
        QTest::addColumn<qint64>("quando");
        QTest::newRow("while reading") << qint64(0);
        QTest::newRow("while writing") << qint64(301);
        QTest::newRow("at the end") << qint64(1000);
    }
    void annullata()
    {
        QFETCH(qint64, quando);
        QTemporaryDir cartella;
        const QString dizionario = Dizionario(cartella);
        const QString sito = cartella.filePath("sito");
        QCOMPARE(Pubblica(sito, dizionario), Esito::Riuscita);
        const QMap<QString, QByteArray> prima = Contenuto(sito);
        // Enough entries for the writing to be told of more than once.
        QList<QStringList> schede;
        for (int i = 0; i < 600; ++i)
            schede << QStringList{QStringLiteral("Zeta %1").arg(i)};
        ScriviSchede(dizionario, schede);
        bool chiesto = false;
        // Once the threshold is reached the callback keeps returning false, so cancelling holds on
        // every later report.
        const TAvanzamento avanzamento = [&](qint64 fatte, qint64) -> bool {
            chiesto = chiesto || fatte >= quando;
            return !chiesto;
        };
        // A cancelled publication must leave the earlier site byte for byte as it was, with
        // nothing left over beside it.
        QCOMPARE(Pubblica(sito, dizionario, {}, avanzamento), Esito::Annullata);
        QVERIFY(chiesto);
        QCOMPARE(Contenuto(sito), prima);
        QCOMPARE(Elenco(cartella.path()), (QStringList{"prova.diz", "sito"}));
    }

    void dizionarioMancante()
    {
        QTemporaryDir cartella;
        const QString sito = cartella.filePath("sito");
        // A dictionary that cannot be opened fails before anything is written, so not even the
        // site folder is created.
        QCOMPARE(Pubblica(sito, cartella.filePath("manca.diz")), Esito::ErroreDizionario);
        QCOMPARE(Elenco(cartella.path()), QStringList());
    }

    // Chromium opens the pages from the disk as a reader would: the entry is there, and the
    // search, run by the page's own script, finds it.
    void nelBrowser_data()
    {
        // The query goes in the page address as "q=", percent-encoded. The search ignores case and
        // accents, so "ÀNCORA" finds both spellings, and Greek without its accent finds "άγκυρα".
        // It also searches definitions and equivalents, and it works from a letter page too. The
        // last row checks that a term's markup stays as text in the rendered DOM.
        QTest::addColumn<QString>("pagina");
        QTest::addColumn<QString>("ricerca");
        QTest::addColumn<QStringList>("attesi");
        QTest::addColumn<bool>("equivalenti");
        QTest::newRow("a letter page")
            << "p.html"
            << ""
            << QStringList{"<article class=\"voce\" id=\"perche\">", "<h2>Perch\u00E9</h2>",
                           "Congiunzione causale."}
            << false;
        QTest::newRow("headword without its accent")
            << "index.html"
            << "perche"
            << QStringList{"1 voce trovata.", "<a href=\"p.html#perche\">Perch\u00E9</a>"} << false;
        QTest::newRow("word of a definition")
            << "index.html"
            << "ORMEGGIO" << QStringList{"<a href=\"a.html#ancora\">\u00E0ncora</a>"} << false;
        QTest::newRow("accented query, both spellings")
            << "index.html"
            << "\u00C0NCORA"
            << QStringList{"2 voci trovate.", "a.html#ancora\"", "a.html#ancora-2\""} << false;
        QTest::newRow("nothing found") << "index.html"
                                       << "zzz" << QStringList{"Nessuna voce trovata."} << false;
        QTest::newRow("from a letter page")
            << "e.html"
            << "dimensioni" << QStringList{"<a href=\"altri.html#3d\">3D</a>"} << false;
        QTest::newRow("an English term")
            << "index.html"
            << "Propeller" << QStringList{"1 voce trovata.", "<a href=\"e.html#elica\">elica</a>"}
            << true;
        QTest::newRow("a Greek term without its accent")
            << "index.html"
            << "\u03B1\u03B3\u03BA\u03C5\u03C1\u03B1"
            << QStringList{"1 voce trovata.", "<a href=\"a.html#ancora\">\u00E0ncora</a>"} << true;
        QTest::newRow("no script of a term runs")
            << "lingua-en.html"
            << "" << QStringList{"&lt;script&gt;alert('x')&lt;/script&gt;</span>"} << true;
    }
    void nelBrowser()
    {
        QFETCH(QString, pagina);
        QFETCH(QString, ricerca);
        QFETCH(QStringList, attesi);
        QFETCH(bool, equivalenti);
        if (Chromium().isEmpty())
            QSKIP("Chromium is not installed");
        QTemporaryDir cartella;
        const QString sito = cartella.filePath("sito");
        QCOMPARE(
            Pubblica(sito, equivalenti ? DizionarioConEquivalenti(cartella) : Dizionario(cartella)),
            Esito::Riuscita);
        // The site is opened as local files, the way a reader opening the folder would, not
        // through a server.
        QUrl indirizzo = QUrl::fromLocalFile(QDir(sito).filePath(pagina));
        if (!ricerca.isEmpty())
            indirizzo.setQuery(QStringLiteral("q=") + QUrl::toPercentEncoding(ricerca));
        const QString dom = Dom(indirizzo, cartella.filePath("profilo"));
        // On failure the message shows the missing text and the end of the dumped DOM.
        for (const QString &atteso : attesi)
            QVERIFY2(dom.contains(atteso), qPrintable(atteso + "\n" + dom.right(1500)));
    }
};

QTEST_GUILESS_MAIN(TestSito)
#include "tst_sito.moc"
