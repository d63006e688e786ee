// Where each field of the card goes in the TBX file (TBX-Basic data categories only). A field
// left empty writes nothing; each field has one place of its own, so a reader gives the record
// back whole:
//
//   Parola o locuzione      termEntry/langSet[@xml:lang="it"]/tig/term
//   Settore                 termEntry/descrip[@type="subjectField"]
//   Creatore                termEntry/transacGrp/transacNote[@type="responsibility"]
//   Anno coniazione         termEntry/transacGrp/date when it is a year of four digits (an ISO
//                           8601 date), otherwise termEntry/transacGrp/note
//   Spiegazione dettagliata termEntry/langSet/note, its lines joined by LF
//   Definizione concisa     termEntry/langSet/descrip[@type="definition"]
//   Note                    termEntry/note
//   Scheda completata       termEntry/langSet/tig/note, "Scheda completata: " and the mark
//
// The transacGrp, when there is a creator or a year, opens with
// <transac type="transactionType">origination</transac>. termEntry's id is "scheda-" and the
// record's 1-based position in the file.
#include "core/output/Scambio.h"

#include "core/common/Salvataggio.h"
#include "core/common/Uscita.h"
#include "core/data/Connessioni.h"
#include "core/data/Dizionario.h"
#include "core/data/Scambio.h"
#include "core/data/Scheda.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QXmlStreamWriter>

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>

namespace EsportaScambio {
namespace {

using Pubblicazione::Esito;
using Scambio::Campo;
using TTesti = std::array<QString, Scambio::numeroCampi>;

const QString &Testo(const TTesti &testi, Campo campo)
{
    return testi[std::size_t(campo)];
}

// Hands the texts of every entry to scrivi, in file order, with the record's 1-based position.
// A record without a headword is skipped: the user never made it an entry (a blank record
// left by another program, or one whose headword was cleared). scrivi's false (the output
// refused a write) ends the pass with ErroreScrittura.
Esito Leggi(const QString &percorso, const TAvanzamento &avanzamento,
            const std::function<bool(const TTesti &, qint64)> &scrivi)
{
    bool rifiutata = false;
    try {
        const auto archivio = TDizionario(percorso).Apri(TDeposito::Uso::Lettura);
        archivio->Scorri(
            [&](const TScheda &scheda, qint64 posizione) {
                if (rifiutata || ByteRifilati(scheda.Parola).empty())
                    return;
                rifiutata = !scrivi(Scambio::Testi(scheda), posizione);
            },
            // Every block of about 180 records: the reading's own rhythm.
            [&](qint64 fatte, qint64 totale) {
                return !rifiutata && (!avanzamento || avanzamento(fatte, totale));
            });
    } catch (const ErroreArchivio &errore) {
        if (rifiutata)
            return Esito::ErroreScrittura;
        return errore.motivo == ErroreArchivio::Motivo::Annullato ? Esito::Annullata
                                                                  : Esito::ErroreDizionario;
    }
    return rifiutata ? Esito::ErroreScrittura : Esito::Riuscita;
}

// --- TBX ---------------------------------------------------------------------------------

// XML 1.0 has no place for most control characters, which only a file written by another
// program can hold: they become blanks, as in the spreadsheet export.
QString PerXml(QString testo)
{
    for (QChar &c : testo) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0xFFFE || u == 0xFFFF)
            c = u' ';
    }
    return testo;
}

// A carriage return written as such would reach a reader as a line feed: it goes as a
// character reference.
void Caratteri(QXmlStreamWriter &xml, const QString &testo)
{
    const QString pulito = PerXml(testo);
    qsizetype inizio = 0;
    for (qsizetype i = pulito.indexOf(u'\r'); i >= 0; i = pulito.indexOf(u'\r', inizio)) {
        xml.writeCharacters(pulito.mid(inizio, i - inizio));
        xml.writeEntityReference(QStringLiteral("#13"));
        inizio = i + 1;
    }
    xml.writeCharacters(pulito.mid(inizio));
}

void Elemento(QXmlStreamWriter &xml, const QString &nome, const QString &testo,
              const QString &tipo = QString())
{
    xml.writeStartElement(nome);
    if (!tipo.isEmpty())
        xml.writeAttribute(QStringLiteral("type"), tipo);
    Caratteri(xml, testo);
    xml.writeEndElement();
}

// A year that is a date in ISO 8601 terms; "XIX" or "1990s" are kept, in a note.
bool AnnoIso(const QString &anno)
{
    return anno.size() == 4 &&
           std::all_of(anno.begin(), anno.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void VoceTbx(QXmlStreamWriter &xml, const TTesti &testi, qint64 posizione)
{
    xml.writeStartElement(QStringLiteral("termEntry"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("scheda-%1").arg(posizione));
    if (const QString &settore = Testo(testi, Campo::Settore); !settore.isEmpty())
        Elemento(xml, QStringLiteral("descrip"), settore, QStringLiteral("subjectField"));
    const QString &creatore = Testo(testi, Campo::Creatore);
    const QString &anno = Testo(testi, Campo::Anno);
    if (!creatore.isEmpty() || !anno.isEmpty()) {
        xml.writeStartElement(QStringLiteral("transacGrp"));
        Elemento(xml, QStringLiteral("transac"), QStringLiteral("origination"),
                 QStringLiteral("transactionType"));
        if (!creatore.isEmpty())
            Elemento(xml, QStringLiteral("transacNote"), creatore,
                     QStringLiteral("responsibility"));
        if (!anno.isEmpty())
            Elemento(xml, AnnoIso(anno) ? QStringLiteral("date") : QStringLiteral("note"), anno);
        xml.writeEndElement();
    }
    if (const QString &note = Testo(testi, Campo::Note); !note.isEmpty())
        Elemento(xml, QStringLiteral("note"), note);

    xml.writeStartElement(QStringLiteral("langSet"));
    xml.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("it"));
    if (const QString &definizione = Testo(testi, Campo::Definizione); !definizione.isEmpty())
        Elemento(xml, QStringLiteral("descrip"), definizione, QStringLiteral("definition"));
    if (const QString &spiegazione = Testo(testi, Campo::Spiegazione); !spiegazione.isEmpty())
        Elemento(xml, QStringLiteral("note"), spiegazione);
    xml.writeStartElement(QStringLiteral("tig"));
    Elemento(xml, QStringLiteral("term"), Testo(testi, Campo::Parola));
    if (const QString &completato = Testo(testi, Campo::Completato); !completato.isEmpty())
        Elemento(xml, QStringLiteral("note"), QStringLiteral("Scheda completata: ") + completato);
    xml.writeEndElement(); // tig
    xml.writeEndElement(); // langSet
    xml.writeEndElement(); // termEntry
}

Esito ScriviTbx(const QString &file, const QString &percorsoDizionario,
                const TAvanzamento &avanzamento)
{
    QSaveFile uscita(file);
    if (!uscita.open(QIODevice::WriteOnly))
        return Esito::ErroreScrittura;
    QXmlStreamWriter xml(&uscita);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE martif SYSTEM \"TBXBasiccoreStructV02.dtd\">"));
    xml.writeStartElement(QStringLiteral("martif"));
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("TBX-Basic"));
    xml.writeAttribute(QStringLiteral("xml:lang"), QStringLiteral("it"));
    xml.writeStartElement(QStringLiteral("martifHeader"));
    xml.writeStartElement(QStringLiteral("fileDesc"));
    xml.writeStartElement(QStringLiteral("titleStmt"));
    // A server's dictionary has a name, not a file: its name and connection.
    const TDizionario dizionario(percorsoDizionario);
    Elemento(xml, QStringLiteral("title"), dizionario.NomeFile(false));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("sourceDesc"));
    Elemento(xml, QStringLiteral("p"), QStringLiteral("Glossora: ") + dizionario.NomeFile(true));
    xml.writeEndElement();
    xml.writeEndElement(); // fileDesc
    xml.writeStartElement(QStringLiteral("encodingDesc"));
    Elemento(xml, QStringLiteral("p"), QStringLiteral("TBXBasicXCSV02.xcs"),
             QStringLiteral("XCSURI"));
    xml.writeEndElement();
    xml.writeEndElement(); // martifHeader
    xml.writeStartElement(QStringLiteral("text"));
    xml.writeStartElement(QStringLiteral("body"));

    const Esito esito =
        Leggi(percorsoDizionario, avanzamento, [&](const TTesti &testi, qint64 posizione) {
            VoceTbx(xml, testi, posizione);
            return !xml.hasError();
        });
    if (esito != Esito::Riuscita) {
        uscita.cancelWriting();
        return esito;
    }
    xml.writeEndDocument();
    if (xml.hasError() || !Salvataggio::Conferma(uscita))
        return Esito::ErroreScrittura;
    return Esito::Riuscita;
}

// --- XLSX --------------------------------------------------------------------------------

// Wide enough for most texts, narrow enough that a column of long texts leaves room for the
// others on a screen.
constexpr int larghezzaMassima = 80;

// The longest line's length.
int Larghezza(const QString &testo)
{
    int massima = 0;
    for (const QStringView riga : QStringView(testo).split(u'\n'))
        massima = std::max(massima, int(riga.size()));
    return massima;
}

struct TChiudiFoglio
{
    void operator()(lxw_workbook *cartella) const { lxw_workbook_free(cartella); }
};

// Moves the complete file over the target in one step: rename(2) replaces it atomically,
// where QFile::rename would need the target removed first.
bool Sostituisci(const QString &daFile, const QString &file)
{
    std::error_code errore;
    std::filesystem::rename(std::filesystem::path(daFile.toStdU16String()),
                            std::filesystem::path(file.toStdU16String()), errore);
    return !errore;
}

// Spreadsheets read "_x0041_" in a cell as the character it escapes, and the library writes
// such text as it is: its underscore is escaped, so the text comes back as it went.
QString SenzaFughe(const QString &cella)
{
    static const QRegularExpression fuga(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    if (!cella.contains(QStringLiteral("_x")))
        return cella;
    QString testo = cella;
    return testo.replace(fuga, QStringLiteral("_x005F_\\1"));
}

Esito ScriviXlsx(const QString &file, const QString &percorsoDizionario,
                 const TAvanzamento &avanzamento)
{
    // libxlsxwriter writes to a name: a temporary file beside the target, so the last step is
    // a rename within one file system.
    const QFileInfo destinazione(file);
    QTemporaryFile temporaneo(destinazione.absolutePath() + QStringLiteral("/.") +
                              destinazione.fileName() + QStringLiteral(".XXXXXX"));
    if (!temporaneo.open())
        return Esito::ErroreScrittura;
    temporaneo.close();
    const QByteArray nomeTemporaneo = QFile::encodeName(temporaneo.fileName());

    // Rows go to disk as they are written, so a large dictionary takes little memory.
    lxw_workbook_options opzioni{};
    opzioni.constant_memory = LXW_TRUE;
    std::unique_ptr<lxw_workbook, TChiudiFoglio> cartella(
        workbook_new_opt(nomeTemporaneo.constData(), &opzioni));
    if (!cartella)
        return Esito::ErroreScrittura;
    lxw_worksheet *foglio = workbook_add_worksheet(cartella.get(), "Dizionario");
    lxw_format *grassetto = workbook_add_format(cartella.get());
    lxw_format *testo = workbook_add_format(cartella.get());
    lxw_format *aCapo = workbook_add_format(cartella.get());
    if (!foglio || !grassetto || !testo || !aCapo)
        return Esito::ErroreScrittura;
    format_set_bold(grassetto);
    // Text format, so a cell the user edits later stays text too ("0012" is not 12).
    for (lxw_format *formato : {testo, aCapo}) {
        format_set_num_format(formato, "@");
        format_set_align(formato, LXW_ALIGN_VERTICAL_TOP);
    }
    format_set_text_wrap(aCapo);

    constexpr int colonneFoglio = Scambio::numeroCampi;
    std::array<int, colonneFoglio> larghezze{};
    bool scritta = true;
    for (int c = 0; c < colonneFoglio; ++c) {
        const QString nome = Scambio::Intestazione(Campo(c));
        larghezze[std::size_t(c)] = int(nome.size());
        scritta =
            scritta && worksheet_write_string(foglio, 0, lxw_col_t(c), nome.toUtf8().constData(),
                                              grassetto) == LXW_NO_ERROR;
    }
    if (!scritta)
        return Esito::ErroreScrittura;

    lxw_row_t riga = 0;
    const Esito esito = Leggi(percorsoDizionario, avanzamento, [&](const TTesti &testi, qint64) {
        ++riga;
        for (int c = 0; c < colonneFoglio; ++c) {
            const QString &cella = testi[std::size_t(c)];
            if (cella.isEmpty())
                continue;
            larghezze[std::size_t(c)] = std::max(larghezze[std::size_t(c)], Larghezza(cella));
            lxw_format *formato = Campo(c) == Campo::Spiegazione ? aCapo : testo;
            // As a string, always: "=1+1" and "12e3" stay the text they are.
            if (worksheet_write_string(foglio, riga, lxw_col_t(c),
                                       SenzaFughe(cella).toUtf8().constData(),
                                       formato) != LXW_NO_ERROR)
                return false;
        }
        return true;
    });
    if (esito != Esito::Riuscita)
        return esito;

    for (int c = 0; c < colonneFoglio; ++c) {
        lxw_format *formato = Campo(c) == Campo::Spiegazione ? aCapo : testo;
        worksheet_set_column(foglio, lxw_col_t(c), lxw_col_t(c),
                             std::min(larghezze[std::size_t(c)], larghezzaMassima) + 2, formato);
    }
    worksheet_freeze_panes(foglio, 1, 0);
    worksheet_autofilter(foglio, 0, 0, riga, colonneFoglio - 1);
    // workbook_close frees the workbook whatever happens.
    if (workbook_close(cartella.release()) != LXW_NO_ERROR)
        return Esito::ErroreScrittura;

    QFile scritto(temporaneo.fileName());
    if (!scritto.open(QIODevice::ReadWrite) || !Salvataggio::SuDisco(scritto))
        return Esito::ErroreScrittura;
    scritto.close();
    // The temporary file was made for the owner alone; the sheet is as readable as the file
    // it replaces, or as a new file would be.
    scritto.setPermissions(destinazione.exists() ? destinazione.permissions()
                                                 : QFile::ReadOwner | QFile::WriteOwner |
                                                       QFile::ReadGroup | QFile::ReadOther);
    if (!Sostituisci(temporaneo.fileName(), file))
        return Esito::ErroreScrittura;
    temporaneo.setAutoRemove(false);
    return Esito::Riuscita;
}

// --- CSV ---------------------------------------------------------------------------------

// A field in double quotes when it holds the separator, a quote or a line break, its quotes
// doubled. The explanation's line breaks stay LF inside the quotes, as Excel and LibreOffice
// write a cell's line breaks; CR LF ends a record.
void AggiungiCampo(QString &riga, const QString &campo, QChar separatore)
{
    const bool virgolette = campo.contains(separatore) || campo.contains(u'"') ||
                            campo.contains(u'\n') || campo.contains(u'\r');
    if (!virgolette) {
        riga += campo;
        return;
    }
    riga += u'"';
    for (const QChar c : campo) {
        if (c == u'"')
            riga += u'"';
        riga += c;
    }
    riga += u'"';
}

bool ScriviRiga(TUscita &uscita, const TTesti &campi, QChar separatore)
{
    QString riga;
    for (std::size_t c = 0; c < campi.size(); ++c) {
        if (c > 0)
            riga += separatore;
        AggiungiCampo(riga, campi[c], separatore);
    }
    riga += QStringLiteral("\r\n");
    const QByteArray byte = riga.toUtf8();
    return uscita.Scrivi(std::string_view(byte.constData(), std::size_t(byte.size())));
}

Esito ScriviCsv(const QString &file, const QString &percorsoDizionario, const TOpzioniCsv &csv,
                const TAvanzamento &avanzamento)
{
    QSaveFile uscita(file);
    if (!uscita.open(QIODevice::WriteOnly))
        return Esito::ErroreScrittura;
    TUscita dati(uscita);
    if (csv.bom && !dati.Scrivi("\xEF\xBB\xBF"))
        return Esito::ErroreScrittura;
    TTesti intestazioni;
    for (std::size_t c = 0; c < intestazioni.size(); ++c)
        intestazioni[c] = Scambio::Intestazione(Campo(c));
    if (!ScriviRiga(dati, intestazioni, csv.separatore))
        return Esito::ErroreScrittura;
    const Esito esito = Leggi(percorsoDizionario, avanzamento, [&](const TTesti &testi, qint64) {
        return ScriviRiga(dati, testi, csv.separatore);
    });
    if (esito != Esito::Riuscita) {
        uscita.cancelWriting();
        return esito;
    }
    if (!dati.Svuota() || !Salvataggio::Conferma(uscita))
        return Esito::ErroreScrittura;
    return Esito::Riuscita;
}

} // namespace

QString Estensione(Formato formato)
{
    switch (formato) {
    case Formato::Tbx:
        return QStringLiteral("tbx");
    case Formato::Xlsx:
        return QStringLiteral("xlsx");
    case Formato::Csv:
        break;
    }
    return QStringLiteral("csv");
}

Pubblicazione::Esito Scrivi(Formato formato, const QString &file, const QString &percorsoDizionario,
                            const TOpzioniCsv &csv, const TAvanzamento &avanzamento)
{
    // Opening would create a missing dictionary file.
    if (!TDizionario(percorsoDizionario).Presente(std::nothrow))
        return Esito::ErroreDizionario;
    // The file in the dictionary's place would take every entry with it.
    if (Salvataggio::StessoFile(percorsoDizionario, file))
        return Esito::ErroreScrittura;
    switch (formato) {
    case Formato::Tbx:
        return ScriviTbx(file, percorsoDizionario, avanzamento);
    case Formato::Xlsx:
        return ScriviXlsx(file, percorsoDizionario, avanzamento);
    case Formato::Csv:
        return ScriviCsv(file, percorsoDizionario, csv, avanzamento);
    }
    return Esito::ErroreScrittura;
}

} // namespace EsportaScambio
