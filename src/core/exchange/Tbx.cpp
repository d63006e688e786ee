// The mapping of the card's fields to TBX, the one the guide describes to the user (the topic of
// the "Scambia" command: "Nel file TBX ogni scheda è una voce (termEntry)..."). The writer puts
// each field where the table `posti` below says (TBX-Basic data categories only) and the reader
// looks for it there. A field left empty writes nothing; each field has one place of its own,
// so a reader gives the record back whole:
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
//
// The equivalents (TEquivalente) are terms of their language's section: an Italian one a tig
// after the headword's, any other in a langSet of its xml:lang, one tig each, in the entry's
// order:
//
//   termine     tig/term
//   stato       tig/termNote[@type="administrativeStatus"] (Corredo::StatoTbx); a forbidden
//               term, which TBX-Basic calls deprecated as it does a discouraged one, also has
//               tig/termNote[@type="x-statoTermine"] with "proibito"
//   categoria   tig/termNote[@type="partOfSpeech"]
//   genere      tig/termNote[@type="grammaticalGender"]
//   nota        tig/note
//
// The reader takes them from tig, ntig (its termGrp) and TBX v3's termSec, the categories by
// the type of termNote or by the element's own name (DCT style). The headword is the first
// term of the Italian section (or of the first section); every other term with a usable
// language code is an equivalent, and a section without one (nor the file's xml:lang) is
// counted among what the file holds and the dictionary cannot, with the headword's own
// categories and the data categories no field takes.
#include "core/exchange/Tbx.h"

#include "core/common/Formati.h"
#include "core/common/Salvataggio.h"
#include "core/data/Corredo.h"
#include "core/data/Deposito.h"
#include "core/data/Dizionario.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>
#include <vector>

namespace Tbx {

using namespace Scambio;
using Esito = EsitoScrittura;

namespace {

struct TPosto
{
    Campo campo;
    // The element that holds the field, and the one it sits in.
    std::u16string_view genitore;
    std::u16string_view elemento;
    // The data category, as the element's type attribute names it; empty for none.
    std::u16string_view tipo;
};

constexpr TPosto posti[] = {
    {Campo::Parola, u"tig", u"term", {}},
    {Campo::Settore, u"termEntry", u"descrip", u"subjectField"},
    {Campo::Creatore, u"transacGrp", u"transacNote", u"responsibility"},
    // A year of four digits; any other year goes in the note below it.
    {Campo::Anno, u"transacGrp", u"date", {}},
    {Campo::Anno, u"transacGrp", u"note", {}},
    {Campo::Spiegazione, u"langSet", u"note", {}},
    {Campo::Definizione, u"langSet", u"descrip", u"definition"},
    {Campo::Note, u"termEntry", u"note", {}},
    // After its label: Etichetta().
    {Campo::Completato, u"tig", u"note", {}},
};

// The field's place; a second one, if it has it, for quale 1.
constexpr const TPosto &Posto(Campo campo, int quale = 0)
{
    for (const TPosto &posto : posti) {
        if (posto.campo == campo && quale-- == 0)
            return posto;
    }
    return posti[0];
}

QStringView Nome(std::u16string_view nome)
{
    return QStringView(nome.data(), qsizetype(nome.size()));
}

// TBX-Basic has one value for "should not be used", where the program tells a discouraged
// term from a forbidden one: beside the standard value, the program's own status goes in a
// private data category, which other tools pass over.
constexpr std::u16string_view tipoStatoEsatto = u"x-statoTermine";

// What the completed mark's note begins with: "Scheda completata: ".
QString Etichetta()
{
    return Intestazione(Campo::Completato) + QStringLiteral(": ");
}

const QString &Testo(const TTesti &testi, Campo campo)
{
    return testi[std::size_t(campo)];
}

// ---- Writing --------------------------------------------------------------------------------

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

// The field in its place of the mapping; nothing for an empty field.
void ScriviCampo(QXmlStreamWriter &xml, const TTesti &testi, Campo campo)
{
    const QString &testo = Testo(testi, campo);
    if (testo.isEmpty())
        return;
    const TPosto &posto = Posto(campo, campo == Campo::Anno && !AnnoIso(testo) ? 1 : 0);
    Elemento(xml, Nome(posto.elemento).toString(),
             campo == Campo::Completato ? Etichetta() + testo : testo, Nome(posto.tipo).toString());
}

// An equivalent as a term of its language: the term, its categories, its note.
void TermineTbx(QXmlStreamWriter &xml, const TEquivalente &e)
{
    xml.writeStartElement(QStringLiteral("tig"));
    Elemento(xml, QStringLiteral("term"), e.termine);
    const QString termNote = QStringLiteral("termNote");
    if (e.stato != StatoTermine::NonIndicato) {
        Elemento(xml, termNote, Corredo::StatoTbx(e.stato), QStringLiteral("administrativeStatus"));
        if (Corredo::StatoDaTbx(Corredo::StatoTbx(e.stato)) != e.stato)
            Elemento(xml, termNote, Corredo::NomeStato(e.stato), Nome(tipoStatoEsatto).toString());
    }
    if (!e.categoria.isEmpty())
        Elemento(xml, termNote, e.categoria, QStringLiteral("partOfSpeech"));
    if (!e.genere.isEmpty())
        Elemento(xml, termNote, e.genere, QStringLiteral("grammaticalGender"));
    if (!e.nota.isEmpty())
        Elemento(xml, QStringLiteral("note"), e.nota);
    xml.writeEndElement();
}

void VoceTbx(QXmlStreamWriter &xml, const TTesti &testi, const TCorredo &corredo, qint64 posizione)
{
    xml.writeStartElement(QStringLiteral("termEntry"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("scheda-%1").arg(posizione));
    ScriviCampo(xml, testi, Campo::Settore);
    if (!Testo(testi, Campo::Creatore).isEmpty() || !Testo(testi, Campo::Anno).isEmpty()) {
        xml.writeStartElement(QStringLiteral("transacGrp"));
        Elemento(xml, QStringLiteral("transac"), QStringLiteral("origination"),
                 QStringLiteral("transactionType"));
        ScriviCampo(xml, testi, Campo::Creatore);
        ScriviCampo(xml, testi, Campo::Anno);
        xml.writeEndElement();
    }
    ScriviCampo(xml, testi, Campo::Note);

    const QString italiano = QStringLiteral("it");
    xml.writeStartElement(QStringLiteral("langSet"));
    xml.writeAttribute(QStringLiteral("xml:lang"), italiano);
    ScriviCampo(xml, testi, Campo::Definizione);
    ScriviCampo(xml, testi, Campo::Spiegazione);
    xml.writeStartElement(QStringLiteral("tig"));
    ScriviCampo(xml, testi, Campo::Parola);
    ScriviCampo(xml, testi, Campo::Completato);
    xml.writeEndElement(); // tig
    // Other Italian terms follow the headword.
    for (const TEquivalente &e : corredo.equivalenti)
        if (e.lingua == italiano)
            TermineTbx(xml, e);
    xml.writeEndElement(); // langSet

    // One section per language, in the order the entry gives them.
    QStringList lingue;
    for (const TEquivalente &e : corredo.equivalenti)
        if (e.lingua != italiano && !lingue.contains(e.lingua))
            lingue << e.lingua;
    for (const QString &lingua : std::as_const(lingue)) {
        xml.writeStartElement(QStringLiteral("langSet"));
        xml.writeAttribute(QStringLiteral("xml:lang"), lingua);
        for (const TEquivalente &e : corredo.equivalenti)
            if (e.lingua == lingua)
                TermineTbx(xml, e);
        xml.writeEndElement();
    }
    xml.writeEndElement(); // termEntry
}

// ---- Reading --------------------------------------------------------------------------------

// Which field a data category feeds: by the type attribute of descrip, admin, termNote,
// transacNote, or by the element's own name (TBX v3 DCA style): the categories of the mapping,
// and the context other tools give a term, read as the explanation.
bool CampoDi(QStringView nome, Campo &campo)
{
    for (const TPosto &posto : posti) {
        if (!posto.tipo.empty() && nome == Nome(posto.tipo)) {
            campo = posto.campo;
            return true;
        }
    }
    if (nome == u"context") {
        campo = Campo::Spiegazione;
        return true;
    }
    return false;
}

// A note feeds a field by its parent, as the mapping places them: of the entry the notes, of a
// language section the explanation, of a transaction the year (one that is no date), of a term
// the completed mark after its label, or else the notes. TBX v3 names the entry conceptEntry
// and the language section langSec.
Campo CampoDellaNota(QStringView genitore, QString &testo)
{
    const QStringView padre = genitore == u"conceptEntry" ? QStringView(u"termEntry")
                              : genitore == u"langSec"    ? QStringView(u"langSet")
                                                          : genitore;
    for (const TPosto &posto : posti) {
        if (posto.campo != Campo::Completato && posto.elemento == u"note" &&
            padre == Nome(posto.genitore))
            return posto.campo;
    }
    const QString etichetta = Etichetta();
    if (testo.startsWith(etichetta)) {
        testo = testo.sliced(etichetta.size()).trimmed();
        return Campo::Completato;
    }
    return Campo::Note;
}

// Nesting deeper than any TBX has: past it the file is no glossary.
constexpr std::size_t massimoAnnidamento = 256;
// The elements whose type attribute names the category.
constexpr std::u16string_view conTipo[] = {u"descrip",     u"admin",       u"termNote",
                                           u"transacNote", u"descripNote", u"adminNote"};

struct TValore
{
    Campo campo;
    QString testo;
    // -1 for the entry itself, else the language section it came from.
    int sezione;
    // Where it stood, for the user when it finds no place: "descrip «definition»".
    QString origine;
    // The term it belongs to in its section, -1 for none: the note of a term is the
    // equivalent's, unless the term is the headword.
    int termine = -1;
};

// A term as its container (tig, ntig, termSec) gives it.
struct TTermineLetto
{
    TEquivalente equivalente;
    // The program's own status was given: TBX's, coarser, does not replace it.
    bool statoEsatto = false;
    // What the headword has and the record cannot hold: "termNote «partOfSpeech»".
    QStringList senzaPosto;
};

struct TSezione
{
    // The code of xml:lang, or of the file's when the section has none; empty when unusable.
    QString lingua;
    QString scritta;
    std::vector<TTermineLetto> termini;
};

// A term's own categories, by the type attribute of termNote or by the element's name (TBX v3
// DCT style, and the program's own exact status).
enum class Proprieta
{
    Nessuna,
    Stato,
    StatoEsatto,
    Categoria,
    Genere,
};

Proprieta ProprietaDi(QStringView nome)
{
    if (nome == u"administrativeStatus")
        return Proprieta::Stato;
    if (nome == Nome(tipoStatoEsatto))
        return Proprieta::StatoEsatto;
    if (nome == u"partOfSpeech")
        return Proprieta::Categoria;
    if (nome == u"grammaticalGender")
        return Proprieta::Genere;
    return Proprieta::Nessuna;
}

bool Contenitore(QStringView nome)
{
    return nome == u"tig" || nome == u"ntig" || nome == u"termSec";
}

// What the reading could not hold, for the user: the elements and how many of each.
struct TNonTenuti
{
    qint64 sezioniSenzaLingua = 0;
    qint64 terminiSenzaLingua = 0;
    std::vector<std::pair<QString, qint64>> elementi;

    void Aggiungi(const QString &origine)
    {
        for (auto &[nome, quanti] : elementi)
            if (nome == origine) {
                ++quanti;
                return;
            }
        if (elementi.size() < 64)
            elementi.push_back({origine, 1});
    }

    QStringList Avvisi() const
    {
        QStringList avvisi;
        if (sezioniSenzaLingua > 0)
            avvisi << QStringLiteral("Attenzione: %1 sezioni di lingua (langSet) senza un codice "
                                     "di lingua utilizzabile: i loro %2 termini non sono stati "
                                     "importati.")
                          .arg(Formati::Numero(sezioniSenzaLingua),
                               Formati::Numero(terminiSenzaLingua));
        if (!elementi.empty()) {
            QStringList voci;
            for (const auto &[nome, quanti] : elementi)
                voci << QStringLiteral("%1 (%2)").arg(nome, Formati::Numero(quanti));
            avvisi << QStringLiteral("Attenzione: questi dati del file TBX non hanno posto nel "
                                     "dizionario e non sono stati importati: ") +
                          voci.join(QStringLiteral(", ")) + u'.';
        }
        return avvisi;
    }
};

QString Origine(QStringView elemento, QStringView tipo)
{
    return tipo.isEmpty() ? elemento.toString()
                          : QStringLiteral("%1 \u00AB%2\u00BB").arg(elemento, tipo);
}

// Each entry of the file from where it stands, its fields in the card's order and its
// equivalents, to ricevi (whose false ends the pass without a message); trovati gains the
// fields any entry has, nonTenuti (when given) what no field or equivalent holds.
QString
Voci(QIODevice &file, std::array<bool, numeroCampi> &trovati,
     const std::function<bool(std::array<QString, numeroCampi> &&, TCorredo &&, qint64)> &ricevi,
     const std::function<bool(qint64)> &avanza, TNonTenuti *nonTenuti = nullptr)
{
    QXmlStreamReader xml(&file);
    qint64 voci = 0;
    constexpr qint64 passoAvanzamento = qint64(1) << 20;
    qint64 prossimoAvanzamento = passoAvanzamento;
    bool inVoce = false;
    std::vector<TValore> valori;
    std::vector<TSezione> sezioni;
    int sezione = -1;
    // The term whose container is open in the section, -1 outside one.
    int termine = -1;
    // The language of the whole file, for a section that names none.
    QString linguaFile;
    // Inside a transaction, its date is the year the entry was made.
    bool inTransazione = false;
    // What one entry may hold, in characters, a language section counted as a few: past it the
    // entry is no dictionary's.
    constexpr qsizetype massimaVoce = numeroCampi * massimaCella;
    constexpr qsizetype costoSezione = 64;
    qsizetype caratteriVoce = 0;
    const auto voceLunga = [&]() {
        return QStringLiteral("Attenzione: alla riga %1 una voce supera i %2 caratteri.")
            .arg(Formati::Numero(xml.lineNumber()), Formati::Numero(massimaVoce));
    };
    const auto troppoLunga = [&](const QString &testo) { return testo.size() > massimaCella; };
    const auto nonTenuto = [&](const QString &origine) {
        if (nonTenuti)
            nonTenuti->Aggiungi(origine);
    };
    // The elements open around the reader, to place a note.
    // Their names' storage is kept from one element to the next.
    std::vector<QString> aperti;
    std::size_t profondita = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        const QStringView nome = xml.name();
        if (xml.isEndElement()) {
            if (profondita > 0)
                --profondita;
            if (nome == u"termEntry" || nome == u"conceptEntry") {
                inVoce = false;
                // The Italian section leads, the first one otherwise.
                int principale = sezioni.empty() ? -1 : 0;
                for (int s = 0; s < int(sezioni.size()); ++s) {
                    if (sezioni[s].scritta.startsWith(QStringLiteral("it"), Qt::CaseInsensitive)) {
                        principale = s;
                        break;
                    }
                }
                std::array<QString, numeroCampi> voce;
                if (principale >= 0 && !sezioni[principale].termini.empty()) {
                    const TTermineLetto &parola = sezioni[principale].termini.front();
                    voce[int(Campo::Parola)] = parola.equivalente.termine;
                    for (const QString &origine : parola.senzaPosto)
                        nonTenuto(origine);
                }
                TCorredo corredo;
                for (int s = 0; s < int(sezioni.size()); ++s) {
                    const TSezione &letta = sezioni[s];
                    for (int t = s == principale ? 1 : 0; t < int(letta.termini.size()); ++t) {
                        const TEquivalente &e = letta.termini[std::size_t(t)].equivalente;
                        if (e.termine.isEmpty())
                            continue;
                        if (letta.lingua.isEmpty()) {
                            if (nonTenuti)
                                ++nonTenuti->terminiSenzaLingua;
                            continue;
                        }
                        if (troppoLunga(e.termine) || troppoLunga(e.nota))
                            return TRaccolta::CellaLunga(xml.lineNumber());
                        corredo.equivalenti.append(e);
                    }
                    if (nonTenuti && letta.lingua.isEmpty() && s != principale)
                        ++nonTenuti->sezioniSenzaLingua;
                }
                // A term's note is its equivalent's, the headword's a field as before.
                const auto delCampo = [&](const TValore &valore) {
                    return valore.termine < 0 || valore.campo != Campo::Note ||
                           (valore.sezione == principale && valore.termine == 0);
                };
                const auto rangoDi = [&](const TValore &valore) {
                    return valore.sezione == principale ? 3 : valore.sezione < 0 ? 2 : 1;
                };
                // A field takes its values of the highest rank: the headword's language, then
                // the entry, then the other languages; notes and explanations all of them.
                std::array<int, numeroCampi> rango{};
                for (const TValore &valore : valori)
                    if (delCampo(valore))
                        rango[int(valore.campo)] =
                            std::max(rango[int(valore.campo)], rangoDi(valore));
                for (const TValore &valore : valori) {
                    if (!delCampo(valore))
                        continue;
                    QString &campo = voce[int(valore.campo)];
                    const bool unisce =
                        valore.campo == Campo::Note || valore.campo == Campo::Spiegazione;
                    if (rangoDi(valore) < rango[int(valore.campo)] ||
                        (!campo.isEmpty() && !unisce)) {
                        nonTenuto(valore.origine);
                        continue;
                    }
                    campo = campo.isEmpty() ? valore.testo : campo + u'\n' + valore.testo;
                    trovati[int(valore.campo)] = true;
                }
                for (QString &campo : voce) {
                    if (troppoLunga(campo))
                        return TRaccolta::CellaLunga(xml.lineNumber());
                }
                ++voci;
                if (!ricevi(std::move(voce), std::move(corredo), xml.lineNumber()))
                    return QString();
                if (file.pos() >= prossimoAvanzamento) {
                    prossimoAvanzamento = file.pos() + passoAvanzamento;
                    if (!avanza(file.pos()))
                        return LetturaAnnullata();
                }
                valori.clear();
                sezioni.clear();
                caratteriVoce = 0;
                sezione = -1;
                termine = -1;
            } else if (nome == u"langSet" || nome == u"langSec") {
                sezione = -1;
                termine = -1;
            } else if (Contenitore(nome)) {
                termine = -1;
            } else if (nome == u"transacGrp") {
                inTransazione = false;
            }
            continue;
        }
        if (!xml.isStartElement())
            continue;
        if (profondita == aperti.size())
            aperti.emplace_back();
        aperti[profondita].resize(0);
        aperti[profondita].append(nome);
        const QStringView genitore =
            profondita == 0 ? QStringView() : QStringView(aperti[profondita - 1]);
        ++profondita;
        if (profondita > massimoAnnidamento)
            return QStringLiteral("Attenzione: il file TBX ha elementi annidati troppo in "
                                  "profondit\u00E0 (riga %1).")
                .arg(Formati::Numero(xml.lineNumber()));
        if (profondita == 1)
            linguaFile = xml.attributes().value(QStringLiteral("xml:lang")).toString();
        if (nome == u"termEntry" || nome == u"conceptEntry") {
            inVoce = true;
            if (voci >= massimeCelle / numeroCampi)
                return QStringLiteral("Attenzione: il file ha troppe voci da importare.");
            continue;
        }
        if (!inVoce)
            continue;
        if (nome == u"langSet" || nome == u"langSec") {
            TSezione nuova;
            for (const QXmlStreamAttribute &attributo : xml.attributes()) {
                if (attributo.name() == u"lang")
                    nuova.scritta = attributo.value().toString();
            }
            if (nuova.scritta.isEmpty())
                nuova.scritta = linguaFile;
            nuova.lingua = Corredo::CodiceLingua(nuova.scritta);
            sezioni.push_back(nuova);
            caratteriVoce += costoSezione;
            if (caratteriVoce > massimaVoce)
                return voceLunga();
            sezione = int(sezioni.size()) - 1;
            termine = -1;
            continue;
        }
        if (nome == u"transacGrp") {
            inTransazione = true;
            continue;
        }
        if (Contenitore(nome) && sezione >= 0) {
            TTermineLetto nuovo;
            nuovo.equivalente.lingua = sezioni[sezione].lingua;
            sezioni[sezione].termini.push_back(nuovo);
            termine = int(sezioni[sezione].termini.size()) - 1;
            caratteriVoce += costoSezione;
            if (caratteriVoce > massimaVoce)
                return voceLunga();
            continue;
        }
        if (nome == Nome(Posto(Campo::Parola).elemento)) {
            const QString testo =
                xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            --profondita;
            if (sezione < 0)
                continue;
            auto &termini = sezioni[sezione].termini;
            // A term outside a container, or a second one in it, is a term of its own.
            if (termine < 0 || !termini[std::size_t(termine)].equivalente.termine.isEmpty()) {
                TTermineLetto nuovo;
                nuovo.equivalente.lingua = sezioni[sezione].lingua;
                termini.push_back(nuovo);
                if (termine >= 0)
                    termine = int(termini.size()) - 1;
            }
            TEquivalente &e = termine >= 0 ? termini[std::size_t(termine)].equivalente
                                           : termini.back().equivalente;
            e.termine = testo;
            caratteriVoce += testo.size();
            if (caratteriVoce > massimaVoce)
                return voceLunga();
            continue;
        }
        const bool conTipoAttributo =
            std::any_of(std::begin(conTipo), std::end(conTipo), [&](std::u16string_view t) {
                return nome == QStringView(t.data(), qsizetype(t.size()));
            });
        const QString tipo = conTipoAttributo
                                 ? xml.attributes().value(QStringLiteral("type")).toString()
                                 : QString();
        if (termine >= 0) {
            const Proprieta proprieta = ProprietaDi(conTipoAttributo ? QStringView(tipo) : nome);
            if (proprieta != Proprieta::Nessuna) {
                // Before the reading, which moves the reader off the element's name.
                const QString origine = Origine(nome, tipo);
                const QString testo =
                    xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
                --profondita;
                TTermineLetto &letto = sezioni[sezione].termini[std::size_t(termine)];
                TEquivalente &e = letto.equivalente;
                switch (proprieta) {
                case Proprieta::Stato:
                    // The exact status, when the program wrote it, stands.
                    if (!letto.statoEsatto)
                        e.stato = Corredo::StatoDaTbx(testo);
                    if (e.stato == StatoTermine::NonIndicato && !testo.isEmpty())
                        nonTenuto(origine + QStringLiteral(" \u00AB") + testo.left(40) +
                                  QStringLiteral("\u00BB"));
                    break;
                case Proprieta::StatoEsatto:
                    e.stato = Corredo::StatoDaTbx(testo);
                    letto.statoEsatto = true;
                    break;
                case Proprieta::Categoria:
                    e.categoria = testo.left(massimaCella);
                    break;
                case Proprieta::Genere:
                    e.genere = testo.left(massimaCella);
                    break;
                case Proprieta::Nessuna:
                    break;
                }
                if (proprieta != Proprieta::StatoEsatto && !testo.isEmpty())
                    letto.senzaPosto << origine;
                continue;
            }
        }
        Campo campo = Campo::Anno;
        const bool nota = nome == u"note";
        bool noto = nota || (nome == Nome(Posto(Campo::Anno).elemento) && inTransazione);
        if (conTipoAttributo)
            noto = CampoDi(tipo, campo);
        else if (!noto)
            noto = CampoDi(nome, campo);
        if (!noto) {
            if (conTipoAttributo && !tipo.isEmpty() && tipo != u"transactionType")
                nonTenuto(Origine(nome, tipo));
            continue;
        }
        const QString origine = Origine(nome, tipo);
        QString testo = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        --profondita;
        if (nota)
            campo = CampoDellaNota(
                Contenitore(genitore) || genitore == u"termGrp" ? QStringView(u"tig") : genitore,
                testo);
        if (!testo.isEmpty()) {
            TValore valore{campo, testo, sezione, origine, -1};
            if (nota && termine >= 0 && campo == Campo::Note) {
                valore.termine = termine;
                TEquivalente &e = sezioni[sezione].termini[std::size_t(termine)].equivalente;
                e.nota = e.nota.isEmpty() ? testo : e.nota + u'\n' + testo;
            }
            valori.push_back(std::move(valore));
        }
        caratteriVoce += testo.size();
        if (caratteriVoce > massimaVoce)
            return voceLunga();
        if (troppoLunga(testo))
            return TRaccolta::CellaLunga(xml.lineNumber());
    }
    if (xml.hasError())
        return QStringLiteral("Attenzione: il file TBX non \u00E8 un XML valido (riga %1, "
                              "colonna %2).")
            .arg(Formati::Numero(xml.lineNumber()), Formati::Numero(xml.columnNumber()));
    if (voci == 0)
        return QStringLiteral(
            "Attenzione: il file TBX non contiene voci (termEntry o conceptEntry) da importare.");
    return QString();
}

// The header's columns: a field's index, or a language and -1 for its terms or a Dettaglio.
struct TColonna
{
    int campo = -1;
    QString lingua;
    int dettaglio = -1;
};

std::vector<TColonna> Colonne(const QStringList &intestazioni)
{
    std::vector<TColonna> colonne;
    for (const QString &nome : intestazioni) {
        TColonna colonna;
        for (int c = 0; c < numeroCampi; ++c)
            if (nome == Intestazione(Campo(c)))
                colonna.campo = c;
        if (colonna.campo < 0)
            ColonnaLingua(nome, colonna.lingua, colonna.dettaglio);
        colonne.push_back(colonna);
    }
    return colonne;
}

// One entry as the cells of the header's columns.
QStringList Riga(const std::vector<TColonna> &colonne, std::array<QString, numeroCampi> &voce,
                 const TCorredo &corredo)
{
    QStringList riga;
    riga.reserve(qsizetype(colonne.size()));
    for (const TColonna &colonna : colonne) {
        if (colonna.campo >= 0)
            riga << std::move(voce[std::size_t(colonna.campo)]);
        else if (colonna.lingua.isEmpty())
            riga << QString();
        else
            riga << (colonna.dettaglio < 0
                         ? Termini(corredo, colonna.lingua)
                         : Dettagli(corredo, colonna.lingua, Dettaglio(colonna.dettaglio)));
    }
    return riga;
}

// One pass, under the header an earlier pass over the same file found: what no column holds
// is said again, as that pass said it.
QString LeggiConIntestazioni(QIODevice &file, TRaccolta &raccolta, const TAvanzamento &avanzamento,
                             const QStringList &intestazioni)
{
    const qint64 dimensione = file.size();
    const std::vector<TColonna> colonne = Colonne(intestazioni);
    if (!raccolta.Aggiungi(QStringList(intestazioni), 0))
        return raccolta.errore;
    std::array<bool, numeroCampi> trovati{};
    TNonTenuti nonTenuti;
    const QString errore = Voci(
        file, trovati,
        [&](std::array<QString, numeroCampi> &&voce, TCorredo &&corredo, qint64 linea) {
            return raccolta.Aggiungi(Riga(colonne, voce, corredo), linea, true);
        },
        [&](qint64 letti) { return Avanza(avanzamento, letti, dimensione, dimensione); },
        &nonTenuti);
    if (!errore.isEmpty())
        return errore;
    raccolta.avvisi << nonTenuti.Avvisi();
    Avanza(avanzamento, dimensione, dimensione, dimensione);
    return raccolta.errore;
}

// Two passes: the first finds which fields the entries have, the columns of the header; the
// second hands the entries over as rows, an empty one too (an entry with no field of ours).
QString LeggiTbx(QIODevice &file, TRaccolta &raccolta, const TAvanzamento &avanzamento,
                 const QStringList *intestazioniNote = nullptr)
{
    const qint64 dimensione = file.size();
    if (const QString errore = Dimensione(dimensione); !errore.isEmpty())
        return errore;
    std::array<bool, numeroCampi> trovati{};
    trovati[int(Campo::Parola)] = true;
    if (!file.seek(0))
        return FileIlleggibile();
    TNonTenuti nonTenuti;
    if (intestazioniNote)
        return LeggiConIntestazioni(file, raccolta, avanzamento, *intestazioniNote);
    // The languages of the equivalents, each with the details some term of it has.
    QHash<QString, std::array<bool, numeroDettagli>> lingue;
    QString errore = Voci(
        file, trovati,
        [&](std::array<QString, numeroCampi> &&, TCorredo &&corredo, qint64) {
            for (const TEquivalente &e : std::as_const(corredo.equivalenti)) {
                auto &dettagli = lingue[e.lingua];
                TCorredo uno;
                uno.equivalenti << e;
                for (int d = 0; d < numeroDettagli; ++d)
                    dettagli[std::size_t(d)] = dettagli[std::size_t(d)] ||
                                               !Dettagli(uno, e.lingua, Dettaglio(d)).isEmpty();
            }
            return true;
        },
        [&](qint64 letti) { return Avanza(avanzamento, letti, 2 * dimensione, dimensione); },
        &nonTenuti);
    if (!errore.isEmpty())
        return errore;
    raccolta.avvisi << nonTenuti.Avvisi();
    QStringList intestazioni;
    for (int c = 0; c < numeroCampi; ++c) {
        if (trovati[c])
            intestazioni << Intestazione(Campo(c));
    }
    // Per language its terms' column, then the details it has.
    for (const QString &lingua : LingueInOrdine(lingue.keys())) {
        intestazioni << IntestazioneLingua(lingua);
        for (int d = 0; d < numeroDettagli; ++d) {
            if (lingue.value(lingua)[std::size_t(d)])
                intestazioni << IntestazioneDettaglio(Dettaglio(d), lingua);
        }
    }
    const std::vector<TColonna> colonne = Colonne(intestazioni);
    if (!raccolta.Aggiungi(std::move(intestazioni), 0) || !file.seek(0))
        return raccolta.errore.isEmpty() && !raccolta.fermata ? FileIlleggibile() : raccolta.errore;
    errore = Voci(
        file, trovati,
        [&](std::array<QString, numeroCampi> &&voce, TCorredo &&corredo, qint64 linea) {
            return raccolta.Aggiungi(Riga(colonne, voce, corredo), linea, true);
        },
        [&](qint64 letti) {
            return Avanza(avanzamento, dimensione + letti, 2 * dimensione, dimensione);
        });
    if (!errore.isEmpty())
        return errore;
    Avanza(avanzamento, dimensione, dimensione, dimensione);
    return raccolta.errore;
}

} // namespace

TLettura Leggi(const QByteArray &dati)
{
    QBuffer buffer;
    buffer.setData(dati);
    buffer.open(QIODevice::ReadOnly);
    return Tabella([&](TRaccolta &raccolta) { return LeggiTbx(buffer, raccolta, {}); });
}

TEsitoLettura Scorri(QIODevice &file, const TRicevi &riga, const TAvanzamento &avanzamento)
{
    TRaccolta raccolta(riga);
    const QString errore = LeggiTbx(file, raccolta, avanzamento);
    return raccolta.EsitoRighe(errore);
}

TEsitoLettura Scorri(QIODevice &file, const QStringList &intestazioni, const TRicevi &riga,
                     const TAvanzamento &avanzamento)
{
    TRaccolta raccolta(riga);
    const QString errore = LeggiTbx(file, raccolta, avanzamento, &intestazioni);
    return raccolta.EsitoRighe(errore);
}

TEsitoScrittura Scrivi(const QString &file, const TDizionario &dizionario, TDeposito &archivio,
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

    qint64 estranee = 0;
    const TEsitoScrittura esito = LeggiVoci(
        archivio, avanzamento,
        [&](const TTesti &testi, const TCorredo &corredo, qint64 posizione) {
            VoceTbx(xml, testi, corredo, posizione);
            return !xml.hasError();
        },
        {}, &estranee);
    if (esito != Esito::Riuscita) {
        uscita.cancelWriting();
        return esito;
    }
    xml.writeEndDocument();
    if (xml.hasError() || !Salvataggio::Conferma(uscita))
        return Esito::ErroreScrittura;
    return {Esito::Riuscita, Estranee(estranee)};
}

} // namespace Tbx
