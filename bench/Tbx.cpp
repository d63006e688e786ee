// The import of a multilingual TBX file into an empty dictionary (Lettura::TFonteFile,
// Importazione::Prepara and Applica, the equivalents written beside the records), against
// reading and parsing the same file with QXmlStreamReader alone, measured in the same run.
#include "Generatore.h"

#include "core/data/Corredo.h"
#include "core/data/Dizionario.h"
#include "core/exchange/Importazione.h"
#include "core/exchange/Lettura.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstdio>
#include <vector>

namespace {

// Sets the size of codici, the langSet loop and, through lingue - 1, the number of equivalents
// Completo expects per entry.
constexpr int lingue = 4;

// A TBX-Basic file of quante concepts, each with its Italian term and a definition, and terms
// in English, French and German: one or two per language, with status and part of speech.
bool GeneraTbx(const QString &percorso, qint64 quante)
{
    QFile file(percorso);
    // WriteOnly empties any file already at the path.
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("martif"));
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("TBX-Basic"));
    xml.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("en"));
    xml.writeStartElement(QStringLiteral("text"));
    xml.writeStartElement(QStringLiteral("body"));
    // Index 0 is Italian, the language whose term Completo expects as each entry's word; indices 1
    // to 3 become equivalents.
    const QString codici[lingue] = {"it", "en", "fr", "de"};
    for (qint64 i = 0; i < quante; ++i) {
        xml.writeStartElement(QStringLiteral("termEntry"));
        xml.writeAttribute(QStringLiteral("id"), QStringLiteral("c%1").arg(i));
        xml.writeStartElement(QStringLiteral("descrip"));
        xml.writeAttribute(QStringLiteral("type"), QStringLiteral("subjectField"));
        // Subject fields repeat every 37 concepts: concept 40 gets "Settore 3".
        xml.writeCharacters(QStringLiteral("Settore %1").arg(i % 37));
        xml.writeEndElement();
        for (int l = 0; l < lingue; ++l) {
            xml.writeStartElement(QStringLiteral("langSet"));
            xml.writeAttribute(QStringLiteral("xml:lang"), codici[l]);
            xml.writeStartElement(QStringLiteral("descrip"));
            xml.writeAttribute(QStringLiteral("type"), QStringLiteral("definition"));
            xml.writeCharacters(QStringLiteral("Definizione %1 del concetto numero %2, in una "
                                               "frase di media lunghezza.")
                                    .arg(codici[l])
                                    .arg(i));
            xml.writeEndElement();
            // Italian always has one term; each other language has two when the concept number is
            // a multiple of 3. Concept 3 thus has 1 + 3 × 2 = 7 terms, concept 4 has 4.
            for (int t = 0; t < (l > 0 && i % 3 == 0 ? 2 : 1); ++t) {
                xml.writeStartElement(QStringLiteral("tig"));
                xml.writeTextElement(
                    QStringLiteral("term"),
                    QStringLiteral("termine-%1-%2-%3").arg(codici[l]).arg(i).arg(t));
                xml.writeStartElement(QStringLiteral("termNote"));
                xml.writeAttribute(QStringLiteral("type"), QStringLiteral("partOfSpeech"));
                xml.writeCharacters(QStringLiteral("noun"));
                xml.writeEndElement();
                xml.writeStartElement(QStringLiteral("termNote"));
                xml.writeAttribute(QStringLiteral("type"), QStringLiteral("administrativeStatus"));
                // The first term of each language is preferred, which Completo checks on the first
                // equivalent.
                xml.writeCharacters(t == 0 ? QStringLiteral("preferredTerm-admn-sts")
                                           : QStringLiteral("admittedTerm-admn-sts"));
                xml.writeEndElement();
                xml.writeEndElement(); // tig
            }
            xml.writeEndElement(); // langSet
        }
        xml.writeEndElement(); // termEntry
    }
    // Also closes body, text and martif, which are still open.
    xml.writeEndDocument();
    // False on a writer error or a failed flush.
    return !xml.hasError() && file.flush();
}

// The reference: every token of the file read, and the text of each element made a string.
qint64 SoloXml(const QString &percorso)
{
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Each Characters token is turned into a QString, so the reference pays for building strings
    // as well as for tokenising. The whitespace written by auto-formatting also comes as
    // Characters and is counted.
    QXmlStreamReader xml(&file);
    qint64 caratteri = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::Characters)
            caratteri += xml.text().toString().size();
    }
    // -1 on open or parse failure; main treats any result not above zero as failure.
    return xml.hasError() ? -1 : caratteri;
}

// An empty dictionary, with no extras beside it.
bool Vuoto(const QString &percorso)
{
    const QFileInfo info(percorso);
    // Removes every file named like the dictionary with any extension, such as Importato.diz and
    // whatever earlier rounds wrote beside it, so each round imports into the same starting state.
    for (const QString &resto :
         info.dir().entryList({info.completeBaseName() + QStringLiteral(".*")}, QDir::Files))
        QFile::remove(info.dir().filePath(resto));
    QFile file(percorso);
    // Opening for writing creates a zero-byte file.
    return file.open(QIODevice::WriteOnly);
}

// The time of each step of an import.
struct TPassi
{
    // Milliseconds; a step not reached because an earlier one failed keeps 0.
    double apertura = 0;
    double anteprima = 0;
    double scrittura = 0;
};

// The import as the command line makes it, each step timed.
bool Importa(const QString &file, const QString &dizionario, TPassi &passi)
{
    QElapsedTimer cronometro;
    cronometro.start();
    Lettura::TFonteFile fonte(file);
    // Construction is inside the timed opening step, as the first restart of the clock comes only
    // after Apri.
    if (!fonte.Apri().Riuscita())
        return false;
    passi.apertura = Millisecondi(cronometro);
    cronometro.restart();
    // The field mapping is guessed from the source's headings.
    const Importazione::TMappa mappa = Importazione::IndovinaMappa(fonte.intestazioni);
    const Importazione::TAnteprima anteprima =
        Importazione::Prepara(fonte, mappa, TDizionario(dizionario));
    // An error or a file with no records ends the import before Applica.
    if (!anteprima.errore.isEmpty() || anteprima.totale == 0)
        return false;
    passi.anteprima = Millisecondi(cronometro);
    cronometro.restart();
    Importazione::TRapporto rapporto;
    const bool scritta =
        Importazione::Applica(fonte, mappa, anteprima, Importazione::Doppioni::Salta,
                              TDizionario(dizionario), rapporto) == Importazione::Esito::Riuscita;
    passi.scrittura = Millisecondi(cronometro);
    return scritta;
}

// Every concept an entry, with its three other languages' terms: the first and the last
// looked at in full.
bool Completo(const QString &dizionario, qint64 quante)
{
    const auto deposito = TDizionario(dizionario).Apri(TDeposito::Uso::Lettura);
    // The count must match exactly, so a repeated or missing concept fails the check.
    if (deposito->NumeroSchede() != quante)
        return false;
    // Only the first and last entries are read in full.
    for (const qint64 indice : {qint64(0), quante - 1}) {
        TScheda scheda;
        deposito->Posiziona(indice);
        deposito->Leggi(scheda);
        const TCorredo corredo = deposito->Corredi().Leggi(indice, scheda);
        // Index 0 expects 3 × 2 = 6 equivalents; with 11 concepts the last, index 10, expects 3.
        const int attesi = (lingue - 1) * (indice % 3 == 0 ? 2 : 1);
        // The size test comes before front(), so front() is reached only when attesi equivalents,
        // at least three, are present.
        if (Corredo::ParolaDi(scheda) != QStringLiteral("termine-it-%1-0").arg(indice) ||
            !Corredo::DellaScheda(corredo, scheda) || corredo.equivalenti.size() != attesi ||
            corredo.equivalenti.front().stato != StatoTermine::Preferito)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication applicazione(argc, argv);
    // 10000 concepts and 3 timed rounds unless LeggiArgomenti changes them.
    TBanco banco{QDir::tempPath(), 10000, 3};
    if (!LeggiArgomenti(argc, argv, banco))
        return 2;
    const auto temporanea = CartellaDelBanco(banco);
    if (!temporanea)
        return 1;
    const QTemporaryDir &cartella = *temporanea;
    const QString tbx = cartella.filePath(QStringLiteral("Concetti.tbx"));
    const QString dizionario = cartella.filePath(QStringLiteral("Importato.diz"));

    std::printf("TBX import benchmark: %d languages per concept, through Lettura::TFonteFile, "
                "Importazione::Prepara and Importazione::Applica\n",
                lingue);
    std::printf("Folder: %s\n", qPrintable(cartella.path()));
#ifndef NDEBUG
    std::printf("Not an optimised build: these figures say nothing of the release's.\n");
#endif
    QElapsedTimer cronometro;
    cronometro.start();
    if (!GeneraTbx(tbx, banco.quante)) {
        std::printf("The TBX file could not be written.\n");
        return 1;
    }
    // The whole TBX is read once before any timing, so that every round starts with it in the page
    // cache.
    LeggiTutto(tbx);
    std::printf("Generated %lld concepts (%.1f MB) in %.2f s\n\n",
                static_cast<long long>(banco.quante), double(QFileInfo(tbx).size()) / 1e6,
                Millisecondi(cronometro) / 1e3);

    bool riuscita = true;
    std::vector<double> importazioni, aperture, anteprime, scritture, riferimenti;
    // Round 0 runs both measures but keeps no figures; its failures still count in riuscita.
    for (int giro = 0; giro <= banco.giri; ++giro) {
        cronometro.restart();
        // The reference runs just before the import in each round, so both meet the same state of
        // the machine.
        riuscita = SoloXml(tbx) > 0 && riuscita;
        const double riferimentoMs = Millisecondi(cronometro);

        // Emptying the dictionary lies outside the timed import.
        riuscita = Vuoto(dizionario) && riuscita;
        TPassi passi;
        cronometro.restart();
        // An ErroreArchivio thrown while importing marks the run failed, and the round still
        // records its time.
        try {
            riuscita = Importa(tbx, dizionario, passi) && riuscita;
        } catch (const ErroreArchivio &) {
            riuscita = false;
        }
        const double importazioneMs = Millisecondi(cronometro);
        if (giro == 0)
            continue;
        importazioni.push_back(importazioneMs);
        aperture.push_back(passi.apertura);
        anteprime.push_back(passi.anteprima);
        scritture.push_back(passi.scrittura);
        riferimenti.push_back(riferimentoMs);
    }
    try {
        // Checks only the dictionary the last round left, and only when every round succeeded.
        riuscita = riuscita && Completo(dizionario, banco.quante);
    } catch (const ErroreArchivio &) {
        riuscita = false;
    }

    const double importazioneMs = Mediana(importazioni);
    const double riferimentoMs = Mediana(riferimenti);
    std::printf("Each figure: median of %d round%s after one warm-up round.\n\n", banco.giri,
                banco.giri == 1 ? "" : "s");
    std::printf("  %-60s %9.1f ms\n", "import: open, preview and write (Apri, Prepara, Applica)",
                importazioneMs);
    std::printf("  %-60s %9.1f ms  (printed only)\n", "  the opening (TFonteFile::Apri)",
                Mediana(aperture));
    std::printf("  %-60s %9.1f ms  (printed only)\n", "  the preview (Importazione::Prepara)",
                Mediana(anteprime));
    std::printf("  %-60s %9.1f ms  (printed only)\n", "  the writing (Importazione::Applica)",
                Mediana(scritture));
    std::printf("  %-60s %9.1f ms  (reference)\n", "the same file read with QXmlStreamReader",
                riferimentoMs);
    // For example a 200 ms reference and a 550 ms import give 2.75x, which meets the goal.
    std::printf("  %-60s %9.2f x   (goal: at most 3x, %s)\n", "import / reference",
                importazioneMs / riferimentoMs,
                importazioneMs <= 3 * riferimentoMs ? "met" : "NOT MET");
    std::printf("%s\n", riuscita ? "" : "AN IMPORT FAILED OR IS INCOMPLETE");
    // The goal does not affect the exit status, only whether every import succeeded and the final
    // dictionary was complete.
    return riuscita ? 0 : 1;
}
