/*
 * Tests that Libro::SalvaPdf turns a dictionary into a two-column PDF book, reading each result
 * back with poppler's command-line tools. The fixture helpers write dictionaries of records, and
 * SalvaLibro prints them through SulDizionario. ParolePdf turns pdftotext's -bbox output into
 * pages of positioned words. Testata takes each page's running head, and Corpo takes its body,
 * sorted into column reading order. The tests check running heads and column breaks, ordering,
 * selection and title page, equivalents and the languages' index, and that a failed or stopped run
 * leaves the output folder unchanged.
 */
#include "core/data/Archivio.h"
#include "core/data/Dizionario.h"
#include "core/output/Libro.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include "FileProva.h"
#include "SchedeConCorredo.h"

using namespace Pubblicazione;

// Lets Esito be a column type in nienteScritto_data's QTest table.
Q_DECLARE_METATYPE(Pubblicazione::Esito)

namespace {

// A word of a page as poppler reads it, in points from the page's top-left corner.
struct TParolaPdf
{
    QString testo;
    // x and y are the top-left corner of the word's box; xFine and yFine are its bottom-right
    // corner.
    double x;
    double y;
    double xFine;
    double yFine;
    // Words of one line share it, whatever their size.
    double Mezzo() const { return (y + yFine) / 2; }
};

// The page size in points from pdftotext's page element, and the page's words in the order
// pdftotext lists them.
struct TPaginaPdf
{
    double larghezza;
    double altezza;
    QList<TParolaPdf> parole;
};

// Waits up to 60 s; a timeout or a nonzero exit code gives an empty string, so ParolePdf then
// finds no pages and the size checks fail.
QString Esegui(const QString &programma, const QStringList &argomenti)
{
    QProcess processo;
    processo.start(programma, argomenti);
    if (!processo.waitForFinished(60000) || processo.exitCode() != 0)
        return {};
    return QString::fromUtf8(processo.readAllStandardOutput());
}

// Every word of every page, with where it lies.
QList<TPaginaPdf> ParolePdf(const QString &pdf)
{
    QList<TPaginaPdf> pagine;
    // With -bbox and "-" as the output, pdftotext writes to stdout an XHTML document of page
    // elements holding word elements that carry xMin, yMin, xMax and yMax attributes.
    QXmlStreamReader xml(Esegui("pdftotext", {"-bbox", pdf, "-"}));
    // readNextStartElement returns false at an end element, but the second condition keeps reading
    // until the stream ends or fails, so word elements are reached at whatever depth they are
    // nested.
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        const auto a = xml.attributes();
        if (xml.name() == u"page") {
            // Each page element opens a new page, and the words that follow are appended to it.
            pagine.append({a.value("width").toDouble(), a.value("height").toDouble(), {}});
        } else if (xml.name() == u"word" && !pagine.isEmpty()) {
            const double x = a.value("xMin").toDouble();
            const double y = a.value("yMin").toDouble();
            const double xFine = a.value("xMax").toDouble();
            const double yFine = a.value("yMax").toDouble();
            // readElementText moves the reader to the word's end tag, so the next pass goes on
            // with the following element.
            pagine.last().parole.append({xml.readElementText(), x, y, xFine, yFine});
        }
    }
    return pagine;
}

// The fixed margins of the book, in points: the running head lies above testata, the page
// number below piede.
constexpr double testata = 20.0 / 25.4 * 72;
// In points, testata is 20 mm, about 56.7 pt, and piede is 16 mm, about 45.4 pt; on A4, 842 pt
// tall, the body therefore lies between y 56.7 and y 796.6.
constexpr double piede = 16.0 / 25.4 * 72;

// A page's body: its words in reading order, down the left column, then down the right.
struct TCorpo
{
    // Filled by Corpo, left-column words first, each column top to bottom, and left to right
    // within a line.
    QList<TParolaPdf> parole;
    // Where the right column begins: the margins differ on left and right pages.
    double mezzo = 0;
    // With mezzo left at 0, no word counts as left, so the whole page sorts as a single column.
    bool Sinistra(const TParolaPdf &p) const { return p.x < mezzo; }
};

// Words whose top lies above testata, sorted by x so that the first and the last words are the
// leftmost and the rightmost of the running head.
QList<TParolaPdf> Testata(const TPaginaPdf &pagina)
{
    QList<TParolaPdf> testa;
    for (const TParolaPdf &p : pagina.parole)
        if (p.y < testata)
            testa.append(p);
    std::sort(testa.begin(), testa.end(),
              [](const TParolaPdf &a, const TParolaPdf &b) { return a.x < b.x; });
    return testa;
}

// Keeps only the words whose top lies strictly between testata and piede from the bottom, so the
// running head and the page number are left out.
TCorpo Corpo(const TPaginaPdf &pagina)
{
    TCorpo corpo;
    for (const TParolaPdf &p : pagina.parole)
        if (p.y > testata && p.y < pagina.altezza - piede)
            corpo.parole.append(p);
    // The running head spans both columns, from the left margin to the right one.
    const QList<TParolaPdf> testa = Testata(pagina);
    if (!testa.isEmpty())
        corpo.mezzo = (testa.first().x + testa.last().xFine) / 2;
    // Column comes first. Within a column, two words are on one line when their midpoints differ
    // by at most 1 pt (100.0 and 100.6, say), and those are then ordered by x; a gap of 2 pt puts
    // the upper word first. The sort is stable, so full ties keep pdftotext's order.
    std::stable_sort(corpo.parole.begin(), corpo.parole.end(),
                     [&corpo](const TParolaPdf &a, const TParolaPdf &b) {
                         if (corpo.Sinistra(a) != corpo.Sinistra(b))
                             return corpo.Sinistra(a);
                         return a.Mezzo() < b.Mezzo() - 1 ||
                                (qAbs(a.Mezzo() - b.Mezzo()) <= 1 && a.x < b.x);
                     });
    return corpo;
}

// Words the explanations and definitions are made of: none is a headword.
const QStringList riempitivo{"lorem", "ipsum",   "dolor",  "sit",    "amet",  "consectetur",
                             "sed",   "eiusmod", "tempor", "labore", "magna", "aliqua"};

// Joins `parole` filler words chosen by caso; 0 gives an empty string.
QString Frase(QRandomGenerator &caso, int parole)
{
    QStringList testo;
    for (int i = 0; i < parole; ++i)
        testo << riempitivo[caso.bounded(riempitivo.size())];
    return testo.join(u' ');
}

// Headwords of several syllables and entries of every length, from one line to many
// paragraphs, so columns and pages end at every kind of place.
QList<QStringList> SchedeLunghe(int quante, QStringList &parole)
{
    // Each headword is four of these twelve syllables, so there are 12^4 = 20736 possible words,
    // and drawn duplicates are retried.
    const QStringList sillabe{"ba", "ce", "di",  "fo",  "gu", "la",
                              "me", "no", "pri", "sto", "vu", "zi"};
    // The fixed seed gives every run the same dictionary, and so the same page and column breaks.
    QRandomGenerator caso(7);
    QList<QStringList> schede;
    while (schede.size() < quante) {
        QString parola;
        for (int s = 0; s < 4; ++s)
            parola += sillabe[caso.bounded(sillabe.size())];
        // The check covers the caller's list too, so headwords stay unique, which the counts in
        // pagine rely on.
        if (parole.contains(parola))
            continue;
        parole << parola;
        // At least one paragraph of explanation: every entry takes two lines or more.
        QStringList paragrafi;
        // Between one and three paragraphs, each of 5 to 94 filler words, joined with CRLF.
        for (int p = 1 + caso.bounded(3); p > 0; --p)
            paragrafi << Frase(caso, 5 + caso.bounded(90));
        // Every record has the sector Meccanica; caso.bounded(3) is 0 one time in three, which
        // leaves the last field empty for those entries.
        schede << QStringList{parola,
                              "Meccanica",
                              "Rossi",
                              "1900",
                              paragrafi.join("\r\n"),
                              caso.bounded(3) ? Frase(caso, 3 + caso.bounded(20)) : QString()};
    }
    return schede;
}

// The fixed title and date make the title page's text predictable. SulDizionario hands SalvaPdf
// the opened archive, and only the outcome code is returned.
Esito SalvaLibro(const QString &pdf, const QString &dizionario, const TSelezione &selezione = {},
                 QPageSize::PageSizeId formato = QPageSize::A4,
                 const TAvanzamento &avanzamento = {})
{
    Libro::TOpzioni opzioni;
    opzioni.titolo = "Prova";
    opzioni.data = QDate(2026, 12, 14);
    opzioni.formato = formato;
    return SulDizionario(TDizionario(dizionario), pdf,
                         [&](TDeposito &archivio) {
                             return Libro::SalvaPdf(pdf, archivio, selezione, opzioni, avanzamento);
                         })
        .codice;
}

} // namespace

class TestLibro : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
    }

    // The running head of each page holds the first and last headword printed on it, every
    // entry is printed once, and no headword line ends a column alone.
    void pagine()
    {
        QTemporaryDir cartella;
        QStringList parole;
        const QString dizionario = cartella.filePath("lungo.diz");
        // 160 entries are enough to fill well over six pages.
        ScriviSchede(dizionario, SchedeLunghe(160, parole));
        const QString pdf = cartella.filePath("libro.pdf");
        QCOMPARE(SalvaLibro(pdf, dizionario), Esito::Riuscita);

        const QList<TPaginaPdf> pagine = ParolePdf(pdf);
        // Page 0 is the title page, so the loop starts at the first page of entries.
        QVERIFY2(pagine.size() > 6, "the fixture should fill several pages");
        QStringList stampate;
        for (int n = 1; n < pagine.size(); ++n) {
            const TCorpo corpo = Corpo(pagine[n]);
            QStringList sullaPagina;
            for (const TParolaPdf &parola : corpo.parole) {
                // parole holds every headword, so a body word found in it is taken as one.
                if (!parole.contains(parola.testo))
                    continue;
                sullaPagina << parola.testo;
                // Every entry has a second line, which must follow in the same column.
                const bool seguita = std::any_of(
                    corpo.parole.cbegin(), corpo.parole.cend(), [&](const TParolaPdf &p) {
                        // A word at least 2 pt lower in the same column means a later line; a
                        // headword that sits on the last line of its column fails here.
                        return corpo.Sinistra(p) == corpo.Sinistra(parola) && p.y > parola.y + 2;
                    });
                QVERIFY2(seguita, qPrintable(parola.testo + " ends a column on page " +
                                             QString::number(n + 1)));
            }
            const QList<TParolaPdf> testa = Testata(pagine[n]);
            // Headwords are single words here, so a running head of exactly two words is its first
            // and last headword.
            QVERIFY2(testa.size() == 2, qPrintable(QString("page %1").arg(n + 1)));
            if (!sullaPagina.isEmpty()) {
                QCOMPARE(testa[0].testo, sullaPagina.first());
                QCOMPARE(testa[1].testo, sullaPagina.last());
            } else {
                // A page holding only the continuation of an entry repeats the previous page's
                // last headword in both places.
                QCOMPARE(testa[0].testo, stampate.last());
                QCOMPARE(testa[1].testo, stampate.last());
            }
            stampate << sullaPagina;
        }
        // Every headword was added once per page it appears on, so an equal total means each entry
        // is printed and none appears twice.
        QCOMPARE(stampate.size(), parole.size());
    }

    // Long headwords share the running head without running into each other or past the
    // margin, and a long title takes the lines it needs on the title page.
    void testiLunghi()
    {
        QTemporaryDir cartella;
        QList<QStringList> schede;
        // Each headword is "voceNN" (zero-padded: 7 gives voce07) followed by "lunghissima" nine
        // times, long enough to crowd the running head; the empty fields and an 80-word
        // explanation follow.
        for (int i = 0; i < 40; ++i)
            schede << QStringList{QString("voce%1 ").arg(i, 2, 10, QChar(u'0')) +
                                      QString("lunghissima ").repeated(9),
                                  "", "", "", Frase(*QRandomGenerator::global(), 80)};
        const QString dizionario = cartella.filePath("lungo.diz");
        ScriviSchede(dizionario, schede);
        const QString pdf = cartella.filePath("libro.pdf");
        Libro::TOpzioni opzioni;
        opzioni.titolo = QString("Dizionario dei termini ").repeated(4).trimmed();
        opzioni.data = QDate(2026, 12, 14);
        // Here SalvaPdf is called directly on the archive from Apri, without SulDizionario, with a
        // title of "Dizionario dei termini" four times.
        const auto archivio = TDizionario(dizionario).Apri();
        QCOMPARE(Libro::SalvaPdf(pdf, *archivio, {}, opzioni).codice, Esito::Riuscita);

        const QList<TPaginaPdf> pagine = ParolePdf(pdf);
        QVERIFY(pagine.size() > 2);
        double fineTitolo = 0;
        double voci = 0;
        // fineTitolo keeps the lowest top among the title page's words that come before "voci" and
        // are not the count "40". Once voci is set, it stops changing, so the check relies on
        // pdftotext listing the title ahead of the count.
        for (const TParolaPdf &p : pagine[0].parole) {
            if (p.testo == "voci")
                voci = p.y;
            else if (p.testo != "40")
                fineTitolo = p.y > voci && voci == 0 ? qMax(fineTitolo, p.y) : fineTitolo;
        }
        // The count's line must start more than 20 pt below the top of the title's last line.
        QVERIFY2(voci > fineTitolo + 20, "the count overlaps the title");
        for (int n = 1; n < pagine.size(); ++n) {
            const QList<TParolaPdf> testa = Testata(pagine[n]);
            QVERIFY(testa.size() >= 2);
            // The words are sorted by x, so each must start at or after the end of the one before
            // it.
            for (int i = 1; i < testa.size(); ++i)
                QVERIFY2(testa[i].x >= testa[i - 1].xFine,
                         qPrintable(QString("page %1: %2 over %3")
                                        .arg(n + 1)
                                        .arg(testa[i].testo, testa[i - 1].testo)));
            // 14 mm is about 39.7 pt, so on A4, 595 pt wide, the head must end by about x 556.3,
            // with 1 pt of slack.
            QVERIFY(testa.last().xFine <= pagine[n].larghezza - 14.0 / 25.4 * 72 + 1);
        }
    }

    // Italian order with accents and case set aside, a heading at each new initial, the
    // selection's entries only, on the page size asked for, with every font embedded.
    void contenuto_data()
    {
        QTest::addColumn<bool>("soloCompletate");
        QTest::addColumn<QString>("settore");
        QTest::addColumn<QString>("lettere");
        QTest::addColumn<int>("formato");
        QTest::addColumn<QStringList>("righe");
        QTest::addColumn<QString>("pagina");
        // The body words in order: one-character initial headings with their entries, 3D under
        // "#", accented and plain spellings side by side, and nothing for the record whose
        // headword is blank.
        QTest::newRow("whole dictionary, A4")
            << false << ""
            << "" << int(QPageSize::A4)
            << QStringList{"#",      "3D", "A",     "abaco", "Àncora", "ancora", "B",
                           "bàculo", "E",  "Èlica", "elica", "Z",      "zeta"}
            << "595 x 842";
        // Only records whose last field is "Sì" remain (zeta, Àncora, elica), on a 612 × 792 pt
        // Letter page.
        QTest::newRow("completed only, Letter")
            << true << ""
            << "" << int(QPageSize::Letter) << QStringList{"A", "Àncora", "E", "elica", "Z", "zeta"}
            << "612 x 792";
        // The sector is given in lower case, and the Nautica record with a blank headword is still
        // not printed.
        QTest::newRow("one sector")
            << false << "nautica"
            << "" << int(QPageSize::A4) << QStringList{"A", "Àncora", "ancora"} << "595 x 842";
        // "b-e" is read by LeggiLettere into a letter range of the selection.
        QTest::newRow("letters B to E")
            << false << ""
            << "b-e" << int(QPageSize::A4) << QStringList{"B", "bàculo", "E", "Èlica", "elica"}
            << "595 x 842";
    }
    void contenuto()
    {
        QFETCH(bool, soloCompletate);
        QFETCH(QString, settore);
        QFETCH(QString, lettere);
        QFETCH(int, formato);
        QFETCH(QStringList, righe);
        QFETCH(QString, pagina);
        // Sector names are dropped from the body words, so that only headings and headwords are
        // compared.
        const QStringList settori{"Lettere",   "Nautica",    "Grafica",
                                  "Meccanica", "Matematica", "Liturgia"};
        QTemporaryDir cartella;
        const QString dizionario = cartella.filePath("piccolo.diz");
        // The record with blank spaces as its headword has text in its sixth field and must not
        // show up in any book.
        ScriviSchede(dizionario, {
                                     {"zeta", "Lettere", "", "", "", "", "", "S\u00EC"},
                                     {"\u00C0ncora", "Nautica", "", "", "", "", "", "S\u00EC"},
                                     {"ancora", "Nautica", "", "", "", "", "", "No"},
                                     {"3D", "Grafica", "", "", "", "", "", "No"},
                                     {"  ", "Nautica", "", "", "", "Senza parola"},
                                     {"\u00C8lica", "Meccanica", "", "", "", "", "", "No"},
                                     {"abaco", "Matematica", "", "", "", "", "", "No"},
                                     {"elica", "Meccanica", "", "", "", "", "", "S\u00EC"},
                                     {"b\u00E0culo", "Liturgia", "", "", "", "", "", "No"},
                                 });
        TSelezione selezione;
        selezione.soloCompletate = soloCompletate;
        selezione.settore = settore;
        if (!lettere.isEmpty())
            QVERIFY(LeggiLettere(lettere, selezione));
        const QString pdf = cartella.filePath("libro.pdf");
        QCOMPARE(SalvaLibro(pdf, dizionario, selezione, QPageSize::PageSizeId(formato)),
                 Esito::Riuscita);

        // The body of the pages after the title page, line by line, without the running
        // heads and the page numbers.
        QStringList corpo;
        const QList<TPaginaPdf> pagine = ParolePdf(pdf);
        QVERIFY(pagine.size() >= 2);
        for (int n = 1; n < pagine.size(); ++n)
            for (const TParolaPdf &parola : Corpo(pagine[n]).parole)
                if (!settori.contains(parola.testo))
                    corpo << parola.testo;
        QCOMPARE(corpo, righe);
        // Headings are one character long, so this counts the entries: the first row has 13 items,
        // 5 of them headings, giving 8.
        qsizetype voci = 0;
        for (const QString &riga : righe)
            voci += riga.size() > 1;
        // The first page's text, with whitespace collapsed, is the title, the entry count, "voci"
        // and the date written in Italian.
        QCOMPARE(Esegui("pdftotext", {"-l", "1", pdf, "-"}).simplified(),
                 QString("Prova %1 voci 14 dicembre 2026").arg(voci));

        // pdfinfo pads its label with spaces and follows the size with more text, such as the
        // paper name, so only the beginning is matched.
        QVERIFY(Esegui("pdfinfo", {pdf}).contains("Page size:       " + pagina));
        // mid(2) skips pdffonts' two header lines, leaving one line per font.
        const QStringList caratteri =
            Esegui("pdffonts", {pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(!caratteri.isEmpty());
        for (const QString &riga : caratteri)
            QVERIFY2(riga.split(u' ', Qt::SkipEmptyParts).value(4) == "yes", qPrintable(riga));
    }

    // The equivalents follow the definition, a language's terms together, preferred first and
    // those advised against marked; the languages' index leads each term to the page its
    // entry is on. Extras saved with another headword are no entry's, and never printed.
    void equivalenti_data()
    {
        QTest::addColumn<QString>("lingue");
        QTest::addColumn<bool>("indice");
        QTest::addColumn<QStringList>("attesi");
        QTest::addColumn<QStringList>("assenti");
        // With every language: one group per language, "anchor" ahead of "ground tackle", and the
        // German terms marked (sconsigl.) and (proib.); neither an index nor the orphaned term
        // appears.
        QTest::newRow("every language")
            << "" << false
            << QStringList{"Ferro per ormeggiare. EN anchor, ground tackle; FR ancre; DE Anker "
                           "(sconsigl.), Ankereisen (proib.); EL "
                           "\u03AC\u03B3\u03BA\u03C5\u03C1\u03B1",
                           "Governo della nave. EN rudder"}
            << QStringList{"Indice", "wrongterm"};
        // Language codes are matched whatever their case, and the groups follow the order given.
        QTest::newRow("languages chosen, in their order")
            << "fr, EN" << false
            << QStringList{"Ferro per ormeggiare. FR ancre; EN anchor, ground tackle"}
            << QStringList{"Anker", "\u03AC\u03B3\u03BA\u03C5\u03C1\u03B1", "Indice", "wrongterm"};
        // %ancora and %timone stand for the pages where those entries are printed; the test fills
        // them in before matching.
        QTest::newRow("index of a language")
            << "en" << true
            << QStringList{"Indice inglese\u2013italiano",
                           "anchor \u2192 \u00E0ncora, %ancora ground tackle \u2192 \u00E0ncora, "
                           "%ancora rudder \u2192 timone, %timone"}
            << QStringList{"Anker", "wrongterm", "Indice francese"};
    }
    void equivalenti()
    {
        QFETCH(QString, lingue);
        QFETCH(bool, indice);
        QFETCH(QStringList, attesi);
        QFETCH(QStringList, assenti);
        QTemporaryDir cartella;
        // Entries enough between the two to put them on different pages.
        QStringList parole;
        // àncora is prepended at index 0, and timone and vecchia are appended at 61 and 62, with
        // the 60 long entries in between.
        QList<QStringList> schede = SchedeLunghe(60, parole);
        schede.prepend({"\u00E0ncora", "", "", "", "", "Ferro per ormeggiare."});
        schede.append({"timone", "", "", "", "", "Governo della nave."});
        schede.append({"vecchia", "", "", "", "", "Non sua."});
        const QString dizionario = cartella.filePath("lingue.diz");
        // The keys are record indexes: 0 is àncora, 61 is timone and 62 is vecchia.
        ScriviConCorredi(dizionario, schede,
                         {{0,
                           {Equivalente("de", "Anker", StatoTermine::Sconsigliato),
                            Equivalente("en", "ground tackle"),
                            Equivalente("el", "\u03AC\u03B3\u03BA\u03C5\u03C1\u03B1"),
                            Equivalente("de", "Ankereisen", StatoTermine::Proibito),
                            Equivalente("en", "anchor", StatoTermine::Preferito),
                            Equivalente("fr", "ancre", StatoTermine::Ammesso)}},
                          {61, {Equivalente("en", "rudder")}},
                          {62, {Equivalente("en", "wrongterm")}}});
        // Record 62 becomes zeta, so the equivalent saved for vecchia now belongs to no headword
        // and must stay unprinted.
        SostituisciScheda(dizionario, 62, {"zeta", "", "", "", "", "Ultima."});

        Libro::TOpzioni opzioni;
        QVERIFY(LeggiLingue(lingue, opzioni.lingue));
        opzioni.indiceLingue = indice;
        opzioni.titolo = "Prova";
        const QString pdf = cartella.filePath("libro.pdf");
        const auto esito = SulDizionario(TDizionario(dizionario), pdf, [&](TDeposito &archivio) {
            return Libro::SalvaPdf(pdf, archivio, {}, opzioni);
        });
        QCOMPARE(esito.codice, Esito::Riuscita);
        QVERIFY2(esito.dettaglio.contains("gli equivalenti di 1 voce"),
                 qPrintable(esito.dettaglio));

        // The pages' bodies as one text, and the page each headword is on.
        QString testo;
        // The first page each word appears on, numbered from 1 with the title page as 1.
        QHash<QString, int> pagine;
        const QList<TPaginaPdf> letto = ParolePdf(pdf);
        for (int n = 1; n < letto.size(); ++n)
            for (const TParolaPdf &parola : Corpo(letto[n]).parole) {
                testo += parola.testo + u' ';
                if (!pagine.contains(parola.testo))
                    pagine.insert(parola.testo, n + 1);
            }
        QVERIFY(pagine.value("timone") > pagine.value("\u00E0ncora"));
        // A mark in another style makes a word of its own for poppler.
        static const QRegularExpression staccato(" ([,;])");
        // For example, "anchor ," becomes "anchor,", so the expected strings can be matched as
        // plain text.
        testo.replace(staccato, "\\1");
        for (QString atteso : attesi) {
            atteso.replace("%ancora", QString::number(pagine.value("\u00E0ncora")))
                .replace("%timone", QString::number(pagine.value("timone")));
            QVERIFY2(testo.contains(atteso), qPrintable(atteso + "\n" + testo.right(600)));
        }
        for (const QString &assente : assenti)
            QVERIFY2(!testo.contains(assente), qPrintable(assente));
    }

    // A stopped book, a selection with nothing in it and a missing dictionary write nothing;
    // an older book stays as it was.
    void nienteScritto_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<Esito>("atteso");
        QTest::newRow("stopped while reading") << "lettura" << Esito::Annullata;
        QTest::newRow("stopped while printing") << "stampa" << Esito::Annullata;
        QTest::newRow("nothing selected") << "vuota" << Esito::NessunaVoce;
        QTest::newRow("no dictionary") << "mancante" << Esito::ErroreDizionario;
        QTest::newRow("output folder missing") << "cartella" << Esito::ErroreScrittura;
        QTest::newRow("the book in the dictionary's place")
            << "dizionario" << Esito::ErroreScrittura;
    }
    void nienteScritto()
    {
        QFETCH(QString, caso);
        QFETCH(Esito, atteso);
        QTemporaryDir cartella;
        QStringList parole;
        QString dizionario = cartella.filePath("lungo.diz");
        // 200 entries give the progress callback enough steps to stop part way through.
        ScriviSchede(dizionario, SchedeLunghe(200, parole));
        QString pdf = cartella.filePath("libro.pdf");
        // A book already at the output path must keep exactly these bytes.
        Scrivi(pdf, "libro di prima");
        TSelezione selezione;
        TAvanzamento avanzamento;
        if (caso == "lettura")
            avanzamento = [](qint64 fatte, qint64 totale) { return fatte * 1000 < totale * 50; };
        if (caso == "stampa")
            avanzamento = [](qint64 fatte, qint64) { return fatte < 500; };
        if (caso == "vuota")
            selezione.settore = "Nessuno";
        if (caso == "mancante")
            dizionario = cartella.filePath("mancante.diz");
        if (caso == "cartella")
            pdf = cartella.filePath("non/esiste.pdf");
        if (caso == "dizionario")
            pdf = cartella.filePath("./lungo.diz");
        const QByteArray prima = Leggi(cartella.filePath("lungo.diz"));
        QCOMPARE(SalvaLibro(pdf, dizionario, selezione, QPageSize::A4, avanzamento), atteso);
        // Hidden and system files are listed too, so any temporary or partial file left behind
        // makes this fail.
        QCOMPARE(QDir(cartella.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 (QStringList{"libro.pdf", "lungo.diz"}));
        QCOMPARE(Leggi(cartella.filePath("libro.pdf")), QByteArray("libro di prima"));
        QCOMPARE(Leggi(cartella.filePath("lungo.diz")), prima);
        // A missing dictionary must not be created by the attempt to open it.
        QVERIFY(!QFile::exists(cartella.filePath("mancante.diz")));
    }
};

QTEST_MAIN(TestLibro)
#include "tst_libro.moc"
