/*
 * Builds the user guide as one HTML string, renders it with QTextDocument and prints it to an A4
 * PDF. A title page with an optional picture comes first. Then comes one page per help topic, from
 * Aiuto, where each paragraph is printed only once across topics, and last the screenshots found
 * in a folder, with their captions. Images are added as resources of the same document under
 * made-up URLs that the HTML refers to. They therefore have to be added to the document before
 * setHtml and print run.
 */
#include "core/shell/GuidaPdf.h"

#include "core/shell/Aiuto.h"
#include "core/shell/Produttore.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextDocument>
#include <QUrl>

namespace {

// A screenshot's file name inside the screenshots folder, read as Latin-1, and its caption, read
// as UTF-8.
struct TSchermata
{
    const char *file;
    const char *didascalia;
};

// The order here is the order of printing; a file that is missing or cannot be read is skipped.
const TSchermata schermate[] = {
    {"accesso.png", "L'accesso con la password."},
    {"avvio.png", "La schermata iniziale."},
    {"crea.png", "La creazione di un nuovo dizionario."},
    {"apri.png", "L'elenco dei dizionari esistenti."},
    {"dizionario.png", "La schermata di lavoro con una scheda."},
    {"trova.png", "La ricerca con uno o pi\u00F9 filtri."},
    {"risultati.png", "I risultati della ricerca."},
    {"segnalati.png", "Le schede ancora da completare."},
    {"esporta.png", "L'esportazione del dizionario in un foglio di calcolo."},
    {"ortografia.png", "Una parola sconosciuta sottolineata e un carattere che il dizionario non "
                       "pu\u00F2 conservare, nominato nella riga di stato."},
    {"doppione.png", "L'avviso di una parola gi\u00E0 presente in archivio."},
    {"equivalenti.png", "Gli equivalenti di una scheda in altre lingue."},
    {"pubblica.png", "La pubblicazione del dizionario: le voci da pubblicare e il formato."},
    {"libro.png", "Una pagina del libro: due colonne, la lettera iniziale e, in testa, la prima "
                  "e l'ultima parola della pagina."},
    {"sito.png", "Il sito web del dizionario con la ricerca tra le parole e le definizioni."},
    {"importa.png", "L'importazione: le colonne del file associate ai campi e l'anteprima di "
                    "ogni riga."},
};

QString Html(const QString &testo)
{
    return testo.toHtmlEscaped();
}

} // namespace

// Returns true when the written file is not empty; that size is the only check of the writer's
// result.
bool GeneraGuidaPdf(const QString &percorso, const QString &cartellaSchermate,
                    const QString &immagineTitolo)
{
    QTextDocument documento;
    QString html = QStringLiteral("<html><body style=\"font-family: Verdana; font-size: 11pt;\">");
    QImageReader lettore(immagineTitolo);
    // Drawn large, so the picture stays sharp in the PDF at its printed size.
    lettore.setScaledSize(QSize(512, 512));
    // An empty path gives a null image, and the title then moves down: a 220 px top margin instead
    // of 24.
    const QImage figura = immagineTitolo.isEmpty() ? QImage() : lettore.read();
    if (!figura.isNull()) {
        const QUrl nome(QStringLiteral("titolo://figura"));
        documento.addResource(QTextDocument::ImageResource, nome, figura);
        html += QStringLiteral("<p align=\"center\" style=\"margin-top: 120px;\">"
                               "<img src=\"%1\" width=\"160\" height=\"160\"></p>")
                    .arg(nome.toString());
    }
    html += QStringLiteral(
                "<p align=\"center\" style=\"margin-top: %1px; font-size: 36pt; font-weight: bold; "
                "color: #2C5878;\">Glossora</p>")
                .arg(figura.isNull() ? 220 : 24);
    html += QStringLiteral(
        "<p align=\"center\" style=\"font-size: 16pt; color: #427AA8;\">Guida all'utilizzo del "
        "software</p>");
    html += QStringLiteral("<p align=\"center\" style=\"margin-top: 60px;\">%1 &ndash; %2</p>")
                .arg(Html(Produttore::Nome()), Html(Produttore::SitoWeb()));

    // The overview holds the whole of the topic on dictionaries: a reader of the guide meets
    // each paragraph once, and a later topic says where the rest of its text is.
    // Each paragraph with the title of the section that printed it.
    QHash<QString, QString> stampati;
    // The order of topics decides which section keeps a shared paragraph: the first one that lists
    // it.
    for (const ArgomentoGuida argomento :
         {ArgomentoGuida::Panoramica, ArgomentoGuida::Dizionari, ArgomentoGuida::Esportazione,
          ArgomentoGuida::Pubblicazione, ArgomentoGuida::Scambio, ArgomentoGuida::Equivalenti,
          ArgomentoGuida::Server}) {
        html += QStringLiteral("<h1 style=\"page-break-before: always; color: #DC143C; "
                               "font-family: Arial; font-size: 18pt;\">%1</h1>")
                    .arg(Html(Aiuto::Titolo(argomento)));
        QStringList altrove;
        int propri = 0;
        for (const QString &paragrafo : Aiuto::Paragrafi(argomento)) {
            // A paragraph already printed is skipped, and the title of the section that printed it
            // is noted once.
            if (const auto trovato = stampati.constFind(paragrafo); trovato != stampati.cend()) {
                if (!altrove.contains(*trovato))
                    altrove << *trovato;
                continue;
            }
            html += QStringLiteral("<p style=\"margin-bottom: 10px;\">%1</p>").arg(Html(paragrafo));
            stampati.insert(paragrafo, Aiuto::Titolo(argomento));
            ++propri;
        }
        // A topic whose paragraphs are all elsewhere gets the note "the text is in section", while
        // one with some paragraphs of its own gets "other parts are in".
        for (const QString &sezione : altrove)
            html += (propri == 0 ? QStringLiteral("<p><i>Il testo di questa pagina della guida in "
                                                  "linea si trova nella sezione \u00AB%1\u00BB."
                                                  "</i></p>")
                                 : QStringLiteral("<p><i>Altre parti del testo di questa pagina "
                                                  "della guida in linea si trovano nella sezione "
                                                  "\u00AB%1\u00BB.</i></p>"))
                        .arg(Html(sezione));
    }

    // The heading goes in only before the first screenshot found, so a folder with no screenshots
    // adds no empty section.
    bool titolo = false;
    for (const TSchermata &s : schermate) {
        const QString file = QDir(cartellaSchermate).filePath(QString::fromLatin1(s.file));
        QImage immagine(file);
        if (immagine.isNull())
            continue;
        if (!titolo) {
            html += QStringLiteral("<h1 style=\"page-break-before: always; color: #DC143C; "
                                   "font-family: Arial; font-size: 18pt;\">Le schermate "
                                   "principali</h1>");
            titolo = true;
        }
        const QUrl nome(QStringLiteral("schermata://") + QString::fromLatin1(s.file));
        documento.addResource(QTextDocument::ImageResource, nome, immagine);
        // The text is 130 mm wide: A4 less the page margins and the 2 cm frame margin that
        // QTextDocument::print adds; 480 pixels at 96 dpi take 127 mm.
        html += QStringLiteral("<p align=\"center\"><img src=\"%1\" width=\"480\"></p>"
                               "<p align=\"center\" style=\"margin-bottom: 24px;\"><i>%2</i></p>")
                    .arg(nome.toString(), Html(QString::fromUtf8(s.didascalia)));
    }
    html += QStringLiteral("</body></html>");

    // The page layout is set before print, which takes its size and 20 mm margins from the writer.
    QPdfWriter scrittore(percorso);
    scrittore.setTitle(QStringLiteral("Glossora - Guida all'utilizzo del software"));
    scrittore.setCreator(Produttore::Nome());
    scrittore.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                        QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter));
    documento.setHtml(html);
    documento.print(&scrittore);
    // A writer that failed to open the path leaves no file behind or an empty one, and both give
    // false.
    return QFileInfo(percorso).size() > 0;
}
