/*
 * Helpers shared by the import and export of dictionary tables. They name columns for the card's
 * fields and for each language's equivalents and their details, and read such headings back. They
 * join and split list cells with backslash escapes, order language codes, and gather read rows
 * under size limits into a table or pass them on. They also scale progress, search bytes while
 * ignoring ASCII case, and walk the stored entries with their extras for a writer.
 */
#include "core/exchange/Comune.h"

#include "core/common/Cp1252.h"
#include "core/common/Formati.h"
#include "core/data/Deposito.h"
#include "core/data/ErroreArchivio.h"
#include "core/data/Scheda.h"

#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace Scambio {

namespace {

// One detail's names: headings are written with the Italian one, and either name is recognised
// when reading.
struct TNomeDettaglio
{
    Dettaglio dettaglio;
    const char *italiano;
    const char *inglese;
};

// IntestazioneDettaglio indexes this by int(dettaglio), so the rows must follow the enum's
// numbering.
constexpr std::array<TNomeDettaglio, numeroDettagli> nomiDettagli = {{
    {Dettaglio::Stato, "Stato", "Status"},
    {Dettaglio::Categoria, "Categoria", "Part of speech"},
    {Dettaglio::Genere, "Genere", "Gender"},
    {Dettaglio::Nota, "Nota", "Note"},
}};

QString TestoDettaglio(const TEquivalente &equivalente, Dettaglio dettaglio)
{
    switch (dettaglio) {
    case Dettaglio::Stato:
        return Corredo::NomeStato(equivalente.stato);
    case Dettaglio::Categoria:
        return equivalente.categoria;
    case Dettaglio::Genere:
        return equivalente.genere;
    case Dettaglio::Nota:
        return equivalente.nota;
    }
    return {};
}

} // namespace

QString IntestazioneLingua(const QString &lingua)
{
    return QStringLiteral("Equivalente (%1)").arg(lingua);
}

QString IntestazioneDettaglio(Dettaglio dettaglio, const QString &lingua)
{
    // For example, Dettaglio::Genere with "fr" gives "Genere (fr)".
    return QStringLiteral("%1 (%2)").arg(
        QLatin1StringView(nomiDettagli[std::size_t(dettaglio)].italiano), lingua);
}

bool ColonnaLingua(const QString &intestazione, QString &lingua, int &dettaglio)
{
    // "Equivalente (en)", "Stato (en)", "Part of speech [fr]": a name, then the language in
    // brackets. Named so, any code is a language, also one the program has no name for.
    static const QRegularExpression traParentesi(
        QStringLiteral("^\\s*([^(\\[]+?)\\s*[(\\[]\\s*([^)\\]]+?)\\s*[)\\]]\\s*$"));
    // "Part of speech [fr]" matches with "Part of speech" as the first capture and "fr" as the
    // second; round and square brackets may be mixed.
    const auto trovata = traParentesi.match(intestazione);
    if (trovata.hasMatch()) {
        // The name is compared as a Corredo::Chiave key, like the detail names below.
        const QString nome = Corredo::Chiave(trovata.captured(1));
        // Evaluated only once the name is recognised: the bracket text is first read as a language
        // name, then as a code.
        const auto codice = [&] {
            const QString dentro = trovata.captured(2);
            const QString conNome = Corredo::LinguaDa(dentro);
            return conNome.isEmpty() ? Corredo::CodiceLingua(dentro) : conNome;
        };
        // The terms' column by its usual names; "Definition (en)" is another text, not terms.
        static const QStringList termini = {
            "equivalente", "equivalenti", "equivalent", "equivalents", "termine",
            "termini",     "term",        "terms",      "traduzione",  "translation"};
        if (termini.contains(nome)) {
            lingua = codice();
            dettaglio = -1;
            // Returns false when the brackets yield no language, so the column is not taken as
            // terms.
            return !lingua.isEmpty();
        }
        for (const TNomeDettaglio &d : nomiDettagli) {
            if (nome == Corredo::Chiave(QLatin1StringView(d.italiano)) ||
                nome == Corredo::Chiave(QLatin1StringView(d.inglese))) {
                lingua = codice();
                dettaglio = int(d.dettaglio);
                return !lingua.isEmpty();
            }
        }
    }
    // A column of identifiers, not of Indonesian; a text of another kind in a language.
    if (trovata.hasMatch() ||
        intestazione.trimmed().compare(QStringLiteral("id"), Qt::CaseInsensitive) == 0)
        return false;
    // A heading without brackets is a language on its own, and its column holds that language's
    // terms.
    lingua = Corredo::LinguaDa(intestazione);
    dettaglio = -1;
    return !lingua.isEmpty();
}

QString Elenco(const QStringList &voci)
{
    QString cella;
    for (qsizetype v = 0; v < voci.size(); ++v) {
        if (v > 0)
            cella += QStringLiteral("; ");
        const QString &voce = voci[v];
        for (qsizetype i = 0; i < voce.size(); ++i) {
            const QChar c = voce[i];
            if (c == u';')
                cella += QStringLiteral("\\;");
            else if (c == u'\\' &&
                     (i + 1 == voce.size() || voce[i + 1] == u'\\' || voce[i + 1] == u';'))
                cella += QStringLiteral("\\\\");
            else
                cella += c;
        }
    }
    return cella;
}

// This is the inverse of Elenco. Each item is trimmed, so its outer spaces are lost. A backslash
// before any other character stays as it is.
QStringList Voci(const QString &cella)
{
    QStringList voci;
    QString voce;
    for (qsizetype i = 0; i < cella.size(); ++i) {
        const QChar c = cella[i];
        if (c == u'\\' && i + 1 < cella.size() && (cella[i + 1] == u';' || cella[i + 1] == u'\\')) {
            voce += cella[++i];
        } else if (c == u';') {
            voci << voce.trimmed();
            voce.clear();
        } else {
            voce += c;
        }
    }
    voci << voce.trimmed();
    // A cell with nothing in it has no item.
    if (voci.size() == 1 && voci.front().isEmpty())
        voci.clear();
    return voci;
}

// Collects the languages of the equivalents in both the current and the previous extras of every
// saved row.
QStringList LingueDi(const TInsiemeCorredi &corredi)
{
    QStringList trovate;
    for (const TCorredoSalvato &salvato : corredi.righe) {
        for (const TCorredo *corredo : {&salvato.corredo, &salvato.precedente})
            for (const TEquivalente &e : corredo->equivalenti)
                trovate << e.lingua;
    }
    return LingueInOrdine(trovate);
}

QStringList LingueInOrdine(const QStringList &codici)
{
    // The set drops duplicates. Codes that Corredo::LingueNote lists come first in its order, and
    // the rest follow in QString order.
    std::set<QString> trovate(codici.cbegin(), codici.cend());
    QStringList lingue;
    for (const QString &nota : Corredo::LingueNote()) {
        if (trovate.erase(nota))
            lingue << nota;
    }
    for (const QString &altra : trovate)
        lingue << altra;
    return lingue;
}

// Returns the terms of one language in the order of the equivalents, as one cell.
QString Termini(const TCorredo &corredo, const QString &lingua)
{
    QStringList voci;
    for (const TEquivalente &e : corredo.equivalenti)
        if (e.lingua == lingua)
            voci << e.termine;
    return Elenco(voci);
}

// One item is kept for each equivalent of the language, even an empty one, so the items line up
// with Termini's by position. Genders "" and "f" give "; f". If every item is empty, the cell is
// empty.
QString Dettagli(const TCorredo &corredo, const QString &lingua, Dettaglio dettaglio)
{
    QStringList voci;
    bool pieno = false;
    for (const TEquivalente &e : corredo.equivalenti) {
        if (e.lingua != lingua)
            continue;
        voci << TestoDettaglio(e, dettaglio);
        pieno = pieno || !voci.back().isEmpty();
    }
    return pieno ? Elenco(voci) : QString();
}

// Gives the column heading for each field of the record.
QString Intestazione(Campo campo)
{
    switch (campo) {
    case Campo::Parola:
        return QStringLiteral("Parola o locuzione");
    case Campo::Settore:
        return QStringLiteral("Settore");
    case Campo::Creatore:
        return QStringLiteral("Creatore");
    case Campo::Anno:
        return QStringLiteral("Anno coniazione");
    case Campo::Spiegazione:
        return QStringLiteral("Spiegazione dettagliata");
    case Campo::Definizione:
        return QStringLiteral("Definizione concisa");
    case Campo::Note:
        return QStringLiteral("Note");
    case Campo::Completato:
        return QStringLiteral("Scheda completata");
    }
    return QString();
}

// Each field's bytes are trimmed and decoded from Windows-1252. The explanation also goes through
// MemoDaArchivio to turn its stored form into the editor's text.
TTesti Testi(const TScheda &scheda)
{
    return {
        Cp1252::Decodifica(ByteRifilati(scheda.Parola)),
        Cp1252::Decodifica(ByteRifilati(scheda.Settore)),
        Cp1252::Decodifica(ByteRifilati(scheda.Creatore)),
        Cp1252::Decodifica(ByteRifilati(scheda.Anno)),
        MemoDaArchivio(Cp1252::Decodifica(ByteRifilati(scheda.Spiegazione))),
        Cp1252::Decodifica(ByteRifilati(scheda.Definizione)),
        Cp1252::Decodifica(ByteRifilati(scheda.Note)),
        Cp1252::Decodifica(ByteRifilati(scheda.Completato)),
    };
}

QString SenzaRighe()
{
    return QStringLiteral("Attenzione: il file non contiene righe da importare.");
}

QString FileIlleggibile()
{
    return QStringLiteral("Attenzione: non \u00E8 stato possibile leggere il file.");
}

QString LetturaAnnullata()
{
    return QStringLiteral("Lettura annullata.");
}

// Returns a message for a file that is too large or empty, and an empty string for one that can be
// read. The limit is shown in MB by shifting the byte count right by 20.
QString Dimensione(qint64 byte)
{
    if (byte > massimoFile)
        return QStringLiteral("Attenzione: il file supera i %1 MB che si possono importare.")
            .arg(massimoFile >> 20);
    if (byte == 0)
        return QStringLiteral("Attenzione: il file \u00E8 vuoto.");
    return QString();
}

TLettura Errore(const QString &messaggio)
{
    TLettura esito;
    esito.errore = messaggio;
    return esito;
}

// Hands each row of an already read table to riga as a copy. Progress is asked every 1024 rows,
// and a refusal there ends the reading as cancelled. riga returning false stops quietly with a
// successful result.
TEsitoLettura TFonteTabella::Scorri(const TRicevi &riga, const TAvanzamento &avanzamento)
{
    const qint64 righe = qint64(tabella.righe.size());
    for (qint64 r = 0; r < righe; ++r) {
        if (avanzamento && r % 1024 == 0 && !avanzamento(r, righe))
            return {LetturaAnnullata(), {}};
        if (!riga(QStringList(tabella.righe[std::size_t(r)])))
            break;
    }
    return {};
}

// Limits are checked first, per cell and then for the row's total characters. An all-empty row is
// skipped without counting unless conVuote is set. With ricevi set, rows go straight to it and no
// table or cell total is kept. Otherwise the first counted row becomes the headings and the others
// become body rows.
bool TRaccolta::Aggiungi(QStringList &&riga, qint64 numero, bool conVuote)
{
    bool vuota = true;
    qsizetype caratteri = 0;
    for (const QString &cella : riga) {
        if (cella.size() > massimaCella) {
            errore = CellaLunga(numero);
            return false;
        }
        caratteri += cella.size();
        vuota = vuota && cella.isEmpty();
    }
    if (caratteri > massimaRiga) {
        errore = RigaLunga(numero);
        return false;
    }
    if (vuota && !conVuote)
        return true;
    // This counts every row passed on, the heading row included.
    ++righe;
    if (ricevi) {
        fermata = !ricevi(std::move(riga));
        return !fermata;
    }
    celle += riga.size();
    if (celle > massimeCelle) {
        errore = QStringLiteral("Attenzione: il file ha pi\u00F9 di %1 celle, troppe da importare.")
                     .arg(Formati::Numero(massimeCelle));
        return false;
    }
    if (righe == 1)
        tabella.intestazioni = std::move(riga);
    else
        tabella.righe.push_back(std::move(riga));
    return true;
}

QString TRaccolta::CellaLunga(qint64 numero)
{
    return QStringLiteral("Attenzione: alla riga %1 una cella supera i %2 caratteri.")
        .arg(Formati::Numero(numero), Formati::Numero(massimaCella));
}

QString TRaccolta::TroppeColonne(qint64 numero)
{
    return QStringLiteral("Attenzione: la riga %1 ha pi\u00F9 di %2 colonne.")
        .arg(Formati::Numero(numero), Formati::Numero(massimeColonne));
}

QString TRaccolta::RigaLunga(qint64 numero)
{
    return QStringLiteral("Attenzione: la riga %1 supera i %2 caratteri.")
        .arg(Formati::Numero(numero), Formati::Numero(massimaRiga));
}

// The reader's own message comes first, then an error recorded by Aggiungi, then "no rows" when
// nothing was counted. A stop asked by the receiver is not "no rows".
TEsitoLettura TRaccolta::EsitoRighe(const QString &messaggio)
{
    TEsitoLettura esito;
    esito.avvisi = avvisi;
    if (!messaggio.isEmpty())
        esito.errore = messaggio;
    else if (!errore.isEmpty())
        esito.errore = errore;
    // A single row may be an entry, not a header: the import decides (Importazione::Righe).
    else if (righe == 0 && !fermata)
        esito.errore = SenzaRighe();
    return esito;
}

// The table is moved out into the result, so this is called once per collection.
TLettura TRaccolta::Esito(const QString &messaggio)
{
    const TEsitoLettura righe = EsitoRighe(messaggio);
    if (!righe.Riuscita())
        return Errore(righe.errore);
    TLettura esito;
    esito.tabella = std::move(tabella);
    esito.avvisi = righe.avvisi;
    return esito;
}

// leggi fills the collection and returns its own failure message, or an empty string.
TLettura Tabella(const std::function<QString(TRaccolta &)> &leggi)
{
    TRaccolta raccolta;
    const QString messaggio = leggi(raccolta);
    return raccolta.Esito(messaggio);
}

// Converts rows done into units of the file's size, so the reported total stays the same. For
// example, 50 of 200 rows with dimensione 1000 reports 250 of 1000. With an unknown or zero total,
// it reports completion.
bool Avanza(const TAvanzamento &avanzamento, qint64 fatte, qint64 totale, qint64 dimensione)
{
    if (!avanzamento)
        return true;
    if (totale <= 0)
        return avanzamento(dimensione, dimensione);
    return avanzamento(qint64(double(fatte) / double(totale) * double(dimensione)), dimensione);
}

bool IniziaCon(std::string_view testo, std::string_view inizio)
{
    return testo.substr(0, inizio.size()) == inizio;
}

// Lowers only ASCII A–Z, so bytes of other encodings pass unchanged.
char Minuscolo(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}

// Only testo is lowered, so inizio must already be in lower case to match.
bool IniziaConMinuscolo(std::string_view testo, std::string_view inizio)
{
    if (testo.size() < inizio.size())
        return false;
    for (std::size_t i = 0; i < inizio.size(); ++i) {
        if (Minuscolo(testo[i]) != inizio[i])
            return false;
    }
    return true;
}

// Returns the first match at or after da, or npos. A da past the end finds nothing.
std::size_t TrovaMinuscolo(std::string_view testo, std::string_view cercato, std::size_t da)
{
    for (std::size_t i = da; i + cercato.size() <= testo.size(); ++i) {
        if (IniziaConMinuscolo(testo.substr(i), cercato))
            return i;
    }
    return std::string_view::npos;
}

// The view borrows dati's bytes and holds only while dati lives unchanged.
std::string_view Vista(const QByteArray &dati)
{
    return std::string_view(dati.constData(), std::size_t(dati.size()));
}

bool Spazio(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

namespace {

// Every entry with a headword, in file order, to scrivi until it refuses one.
TEsitoScrittura Scorri(TDeposito &archivio, const TAvanzamento &avanzamento,
                       const std::function<bool(const TScheda &, qint64)> &scrivi)
{
    using Esito = EsitoScrittura;
    // Once scrivi refuses an entry, later entries are skipped and the progress callback returns
    // false, which stops the reading.
    bool rifiutata = false;
    try {
        archivio.Posiziona(0);
        archivio.Scorri(
            [&](const TScheda &scheda, qint64 posizione) {
                // Entries whose headword is empty once trimmed are not written.
                if (rifiutata || ByteRifilati(scheda.Parola).empty())
                    return;
                rifiutata = !scrivi(scheda, posizione);
            },
            // Every block of about 180 records: the reading's own rhythm.
            [&](qint64 fatte, qint64 totale) {
                return !rifiutata && (!avanzamento || avanzamento(fatte, totale));
            });
    } catch (const ErroreArchivio &errore) {
        // A store error after a refusal is reported as the writer's failure, not as an unreadable
        // store.
        if (rifiutata)
            return Esito::ErroreScrittura;
        return Illeggibile(errore);
    }
    return rifiutata ? Esito::ErroreScrittura : Esito::Riuscita;
}

} // namespace

TEsitoScrittura LeggiVoci(TDeposito &archivio, const TAvanzamento &avanzamento,
                          const std::function<bool(const TTesti &, qint64)> &scrivi)
{
    return Scorri(archivio, avanzamento, [&](const TScheda &scheda, qint64 posizione) {
        return scrivi(Testi(scheda), posizione);
    });
}

// Returns a notice counting the entries whose extras were left out, or nothing when there are
// none.
QString Estranee(qint64 schede)
{
    if (schede == 0)
        return {};
    return QStringLiteral("Attenzione: gli equivalenti di %1 schede erano stati salvati con "
                          "un'altra parola, forse da un'altra copia del dizionario, e non sono "
                          "stati esportati.")
        .arg(Formati::Numero(schede));
}

TEsitoScrittura
LeggiVoci(TDeposito &archivio, const TAvanzamento &avanzamento,
          const std::function<bool(const TTesti &, const TCorredo &, qint64)> &scrivi,
          const std::function<bool(const TInsiemeCorredi &)> &corredi, qint64 *estranee)
{
    TInsiemeCorredi tutti;
    try {
        // All extras are read before any entry, so a failure here ends the export before anything
        // is written.
        tutti = archivio.Corredi().Tutti();
    } catch (const ErroreArchivio &errore) {
        return Illeggibile(errore);
    }
    // The callback sees every extra first, and false ends the export as a write error.
    if (corredi && !corredi(tutti))
        return EsitoScrittura::ErroreScrittura;
    if (estranee)
        *estranee = 0;
    return Scorri(archivio, avanzamento, [&](const TScheda &scheda, qint64 posizione) {
        // The extras are looked up at posizione - 1, the index Per takes for the position Scorri
        // reports.
        TCorredo corredo = tutti.Per(posizione - 1, scheda);
        // Extras saved under another headword are not written with this entry. They are counted
        // for Estranee.
        if (!Corredo::DellaScheda(corredo, scheda)) {
            if (estranee)
                ++*estranee;
            corredo = TCorredo{};
        }
        return scrivi(Testi(scheda), corredo, posizione);
    });
}

} // namespace Scambio
