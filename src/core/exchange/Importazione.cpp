#include "core/exchange/Importazione.h"

#include "core/common/Cp1252.h"
#include "core/common/Formati.h"
#include "core/common/Salvataggio.h"
#include "core/common/Testo.h"
#include "core/data/Dizionario.h"
#include "core/data/Doppioni.h"
#include "core/data/Scheda.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace Importazione {
namespace {

using Scambio::Campo;

constexpr std::array<qsizetype, Scambio::numeroCampi> larghezze = {
    sizeof(TScheda::Parola), sizeof(TScheda::Settore),     sizeof(TScheda::Creatore),
    sizeof(TScheda::Anno),   sizeof(TScheda::Spiegazione), sizeof(TScheda::Definizione),
    sizeof(TScheda::Note),   sizeof(TScheda::Completato),
};

// Letters and digits only, lower-case and without accents: "Subject field", "subject_field"
// and "SUBJECT FIELD" are one name.
QString Nome(const QString &testo)
{
    QString nome;
    for (const QChar c : testo.normalized(QString::NormalizationForm_D)) {
        if (c.isLetterOrNumber())
            nome += c.toLower();
    }
    return nome;
}

const std::array<QStringList, Scambio::numeroCampi> &Nomi()
{
    static const std::array<QStringList, Scambio::numeroCampi> nomi = [] {
        std::array<QStringList, Scambio::numeroCampi> elenco = {
            QStringList{"term", "termine", "lemma", "parola", "voce", "headword"},
            QStringList{"settore", "subject", "subject field", "dominio", "ambito", "domain"},
            QStringList{"creatore", "autore", "author", "creator"},
            QStringList{"anno", "year", "data"},
            QStringList{"spiegazione", "explanation", "descrizione", "description", "context",
                        "contesto"},
            QStringList{"definizione", "definition"},
            QStringList{"note", "notes", "nota", "commento", "comment"},
            QStringList{"completato", "completata", "scheda completata", "completed", "done",
                        "stato"},
        };
        for (int campo = 0; campo < Scambio::numeroCampi; ++campo) {
            elenco[std::size_t(campo)] << Scambio::Intestazione(Campo(campo));
            for (QString &nome : elenco[std::size_t(campo)])
                nome = Nome(nome);
        }
        return elenco;
    }();
    return nomi;
}

int CampoDi(const QString &intestazione)
{
    const QString nome = Nome(intestazione);
    for (int campo = 0; campo < Scambio::numeroCampi; ++campo) {
        if (Nomi()[std::size_t(campo)].contains(nome))
            return campo;
    }
    return -1;
}

QString Cella(const QStringList &celle, int colonna)
{
    return colonna < 0 ? QString() : Cp1252::Composto(Testo::Rifila(celle.value(colonna)));
}

bool Completata(const QString &testo)
{
    static const QStringList si = {"si", "yes",        "y",          "true",      "vero", "1",
                                   "x",  "completata", "completato", "completed", "done"};
    return si.contains(Nome(testo));
}

// The mapped cells into their fields; the others keep what the record holds.
void Riempi(TScheda &scheda, const QStringList &celle, const TMappa &mappa)
{
    const auto colonna = [&](Campo campo) { return mappa[std::size_t(campo)]; };
    const auto scrivi = [&](Campo campo, auto &destinazione) {
        if (colonna(campo) >= 0)
            ScriviCampo(destinazione, Cella(celle, colonna(campo)));
    };
    scrivi(Campo::Parola, scheda.Parola);
    scrivi(Campo::Settore, scheda.Settore);
    scrivi(Campo::Creatore, scheda.Creatore);
    scrivi(Campo::Anno, scheda.Anno);
    if (colonna(Campo::Spiegazione) >= 0)
        ScriviCampo(scheda.Spiegazione, MemoPerArchivio(Cella(celle, colonna(Campo::Spiegazione))));
    scrivi(Campo::Definizione, scheda.Definizione);
    scrivi(Campo::Note, scheda.Note);
    if (colonna(Campo::Completato) >= 0)
        ScriviCompletato(scheda, Completata(Cella(celle, colonna(Campo::Completato))));
}

// How many UTF-16 units of the text the field keeps, -1 for all; each unit costs what
// Scheda::TestoPerCampo, MemoPerArchivio (righe) and Cp1252::Codifica make of it.
qsizetype Taglio(const QString &testo, qsizetype larghezza, bool righe)
{
    const qsizetype spazio = larghezza - 1;
    const qsizetype n = testo.size();
    qsizetype byte = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = testo[i].unicode();
        const bool dopoCr = i > 0 && testo[i - 1] == u'\r';
        qsizetype costo = 1;
        qsizetype unita = 1;
        if (QChar::isHighSurrogate(u) && i + 1 < n && testo[i + 1].isLowSurrogate())
            unita = 2;
        else if (u == u'\n')
            costo = righe ? (dopoCr ? 1 : 2) : (dopoCr ? 0 : 1);
        else if (u < 0x20 && u != u'\r' && u != u'\t')
            costo = 0;
        else if (u == 0x7F)
            costo = 0;
        if (byte + costo > spazio)
            return i;
        byte += costo;
        i += unita - 1;
    }
    return -1;
}

// The copy beside the dictionary, on the disk; empty when it cannot be made.
} // namespace

TMappa IndovinaMappa(const QStringList &intestazioni)
{
    TMappa mappa;
    mappa.fill(-1);
    bool trovata = false;
    for (int colonna = 0; colonna < intestazioni.size(); ++colonna) {
        const int campo = CampoDi(intestazioni[colonna]);
        // The first column of a name wins: a second "Note" is not the notes.
        if (campo >= 0 && mappa[std::size_t(campo)] < 0) {
            mappa[std::size_t(campo)] = colonna;
            trovata = true;
        }
    }
    if (!trovata) {
        for (int campo = 0; campo < Scambio::numeroCampi; ++campo)
            mappa[std::size_t(campo)] = campo;
    }
    return mappa;
}

QString Descrizione(const TRiga &riga)
{
    QStringList parole;
    if (riga.stati & SenzaParola)
        parole << QStringLiteral("senza parola: saltata");
    if (riga.stati & Nuova)
        parole << QStringLiteral("nuova");
    if (riga.stati & Doppione)
        parole << QStringLiteral("gi\u00E0 presente");
    if (riga.stati & Tagliata) {
        QStringList dove;
        for (int campo = 0; campo < Scambio::numeroCampi; ++campo)
            if (riga.taglio[std::size_t(campo)] >= 0)
                dove << QStringLiteral("%1: %2 caratteri")
                            .arg(Scambio::Intestazione(Scambio::Campo(campo)))
                            .arg(riga.taglio[std::size_t(campo)]);
        parole << QStringLiteral("tagliata (") + dove.join(QStringLiteral("; ")) + u')';
    }
    if (riga.stati & CaratteriMancanti)
        parole << QStringLiteral("caratteri mancanti (") + riga.mancanti.join(u' ') + u')';
    return parole.join(QStringLiteral(", "));
}

bool Riconosciuta(const QStringList &intestazioni)
{
    return std::any_of(intestazioni.cbegin(), intestazioni.cend(),
                       [](const QString &nome) { return CampoDi(nome) >= 0; });
}

bool Righe(Scambio::TTabella &tabella)
{
    if (!tabella.intestazioni.isEmpty() && !Riconosciuta(tabella.intestazioni)) {
        tabella.righe.insert(tabella.righe.begin(), tabella.intestazioni);
        tabella.intestazioni.clear();
    }
    return !tabella.righe.empty();
}

namespace {
// Folded headword → its first entry among the records from the given index on.
QHash<QByteArray, qint64> Prime(TDeposito &archivio, qint64 da, const TAvanzamento &avanzamento)
{
    QHash<QByteArray, qint64> prime;
    archivio.Posiziona(da);
    // Only the words: a server sends the entries without their explanations.
    TRestrizione restrizione;
    restrizione.senzaSpiegazione = true;
    archivio.ScorriRistretto(
        restrizione,
        [&](const TScheda &scheda, qint64 posizione) {
            QByteArray chiave = ::Doppioni::Chiave(scheda.Parola);
            // An entry with no word is nobody's duplicate.
            if (!chiave.isEmpty() && !prime.contains(chiave))
                prime.insert(std::move(chiave), posizione - 1);
        },
        avanzamento);
    return prime;
}
} // namespace

TAnteprima Prepara(const Scambio::TTabella &tabella, const TMappa &mappa, TDeposito &archivio,
                   const TAvanzamento &avanzamento)
{
    const qint64 righe = qint64(tabella.righe.size());
    // Folded headword → its first entry, so each row costs a look-up, not a pass.
    // No room is set aside from the count: a damaged file or server may give any number.
    const qint64 schede = archivio.NumeroSchede();
    const QHash<QByteArray, qint64> prime =
        Prime(archivio, 0,
              avanzamento ? TAvanzamento([&](qint64 fatte, qint64 totale) {
                  return avanzamento(fatte, totale + righe);
              })
                          : TAvanzamento());

    TAnteprima anteprima;
    anteprima.schede = schede;
    anteprima.righe.reserve(std::size_t(righe));
    const int colonnaParola = mappa[std::size_t(Campo::Parola)];
    char parola[sizeof(TScheda::Parola)];
    for (qint64 r = 0; r < righe; ++r) {
        if (avanzamento && r % 1024 == 0 && !avanzamento(schede + r, schede + righe))
            throw ErroreArchivio(ErroreArchivio::Motivo::Annullato);
        const QStringList &celle = tabella.righe[std::size_t(r)];
        TRiga riga;
        riga.taglio.fill(-1);
        ScriviCampo(parola, Cella(celle, colonnaParola));
        if (ByteRifilati(parola).empty()) {
            riga.stati = SenzaParola;
            ++anteprima.senzaParola;
            anteprima.righe.push_back(std::move(riga));
            continue;
        }
        const auto trovata = prime.constFind(::Doppioni::Chiave(parola));
        if (trovata != prime.cend()) {
            riga.stati = Doppione;
            riga.doppioneDi = trovata.value();
            ++anteprima.doppioni;
        } else {
            riga.stati = Nuova;
            ++anteprima.nuove;
        }
        // The completed mark is always "Sì" or "No": never cut, never lacking.
        for (int campo = 0; campo < int(Campo::Completato); ++campo) {
            const int colonna = mappa[std::size_t(campo)];
            if (colonna < 0)
                continue;
            const QString testo = Cella(celle, colonna);
            const qsizetype taglio =
                Taglio(testo, larghezze[std::size_t(campo)], campo == int(Campo::Spiegazione));
            if (taglio >= 0) {
                riga.taglio[std::size_t(campo)] = taglio;
                riga.stati |= Tagliata;
            }
            Cp1252::AggiungiCaratteri(testo, Cp1252::PosizioniMancanti(testo), riga.mancanti);
        }
        if (!riga.mancanti.isEmpty())
            riga.stati |= CaratteriMancanti;
        if (riga.stati & Tagliata)
            ++anteprima.tagliate;
        if (riga.stati & CaratteriMancanti)
            ++anteprima.conMancanti;
        anteprima.righe.push_back(std::move(riga));
    }
    return anteprima;
}

TEsitoImportazione Applica(const Scambio::TTabella &tabella, const TMappa &mappa,
                           const TAnteprima &anteprima, Doppioni doppioni, TDeposito &archivio,
                           TRapporto &rapporto, const TAvanzamento &avanzamento)
{
    rapporto = TRapporto();
    if (anteprima.righe.size() != tabella.righe.size())
        return Esito::Errore;
    // Only the rows' indices are kept: records are made again as they are written, since one
    // for each of 100,000 rows would take 573 MB. A replacement keeps the entry it replaces.
    std::vector<std::size_t> daAccodare;
    std::vector<std::pair<std::size_t, qint64>> daSostituire;
    qint64 saltate = 0;
    for (std::size_t r = 0; r < anteprima.righe.size(); ++r) {
        const TRiga &riga = anteprima.righe[r];
        if (riga.stati & SenzaParola)
            ++saltate;
        else if (!(riga.stati & Doppione) || doppioni == Doppioni::Aggiungi)
            daAccodare.push_back(r);
        else if (doppioni == Doppioni::Sostituisci)
            daSostituire.emplace_back(r, riga.doppioneDi);
        else
            ++saltate;
    }
    if (daAccodare.empty() && daSostituire.empty()) {
        rapporto.saltate = saltate;
        return Esito::Riuscita;
    }

    std::unique_ptr<TModifica> modifica;
    // Those written to, the one a failure may have cut short among them.
    std::vector<qint64> sostituite;
    qint64 totale = qint64(daAccodare.size() + daSostituire.size());
    try {
        // The wait's end is not the user's to stop: the rows' own progress follows.
        modifica = archivio.Modifica([&](qint64 atteso, qint64 massimo) {
            return atteso >= massimo || !avanzamento || avanzamento(0, totale);
        });
        // Records are only ever appended by others: fewer than Prepara saw is another file.
        const qint64 presenti = archivio.NumeroSchede();
        if (presenti < anteprima.schede)
            throw ErroreArchivio();
        // Entries another workstation appended since the preview are checked under the lock
        // the appends below hold, so that two imports of one file never both add its rows.
        if (presenti > anteprima.schede && doppioni != Doppioni::Aggiungi) {
            const QHash<QByteArray, qint64> nuove = Prime(archivio, anteprima.schede, {});
            char parola[sizeof(TScheda::Parola)];
            std::vector<std::size_t> restano;
            for (const std::size_t r : daAccodare) {
                ScriviCampo(parola, Cella(tabella.righe[r], mappa[std::size_t(Campo::Parola)]));
                const auto trovata = nuove.constFind(::Doppioni::Chiave(parola));
                if (trovata == nuove.cend())
                    restano.push_back(r);
                else if (doppioni == Doppioni::Sostituisci)
                    daSostituire.emplace_back(r, trovata.value());
                else
                    ++saltate;
            }
            daAccodare = std::move(restano);
            totale = qint64(daAccodare.size() + daSostituire.size());
        }
        TScheda scheda;
        for (const auto &[r, indice] : daSostituire) {
            if (indice < 0 || indice >= presenti)
                throw ErroreArchivio();
            archivio.Posiziona(indice);
            archivio.Leggi(scheda);
            // The preview may be old: an entry whose word has changed since is not the one
            // to replace.
            TScheda riga = SchedaVuota();
            Riempi(riga, tabella.righe[r], mappa);
            if (::Doppioni::Chiave(scheda.Parola) != ::Doppioni::Chiave(riga.Parola))
                throw ErroreArchivio();
            Riempi(scheda, tabella.righe[r], mappa);
            sostituite.push_back(indice);
            archivio.Posiziona(indice);
            // Another workstation's save since the read is not written over: on a server the
            // import fails whole instead.
            archivio.ScriviSeVersione(scheda, archivio.Versione());
            if (avanzamento && !avanzamento(qint64(sostituite.size()), totale))
                throw ErroreArchivio(ErroreArchivio::Motivo::Annullato);
        }
        // Also with nothing to append: its wait for the disk covers the replacements.
        std::size_t prossima = 0;
        archivio.AccodaTutte(
            qint64(daAccodare.size()),
            [&](TScheda &nuova) {
                Riempi(nuova, tabella.righe[daAccodare[prossima++]], mappa);
                if (mappa[std::size_t(Campo::Completato)] < 0)
                    ScriviCompletato(nuova, false);
            },
            {},
            [&](qint64 fatte, qint64) {
                return !avanzamento || avanzamento(qint64(sostituite.size()) + fatte, totale);
            });
        modifica->Conferma();
    } catch (const ErroreArchivio &errore) {
        QString parole;
        if (errore.motivo == ErroreArchivio::Motivo::Conflitto && !sostituite.empty())
            parole = QStringLiteral("Un'altra postazione ha salvato la scheda %1 mentre "
                                    "l'importazione la sostituiva, e il suo salvataggio non "
                                    "\u00E8 stato sovrascritto. Controllare la scheda e ripetere "
                                    "l'importazione.")
                         .arg(sostituite.back() + 1);
        else
            parole = TestoErrore(errore, QString());
        // Put back means the replaced entries rewritten and the appended ones gone; when that
        // fails, the journal left beside the file puts it back at its next opening.
        if (modifica)
            rapporto.daRiaprire = !modifica->Annulla();
        switch (errore.motivo) {
        case ErroreArchivio::Motivo::Annullato:
            return {Esito::Annullata, parole};
        case ErroreArchivio::Motivo::Bloccato:
            return {Esito::Bloccato, parole};
        default:
            break;
        }
        return {Esito::Errore, parole};
    }
    rapporto.aggiunte = qint64(daAccodare.size());
    rapporto.sostituite = qint64(daSostituire.size());
    rapporto.saltate = saltate;
    return Esito::Riuscita;
}

TAnteprima Prepara(const Scambio::TTabella &tabella, const TMappa &mappa,
                   const TDizionario &dizionario, const TAvanzamento &avanzamento)
{
    return Prepara(tabella, mappa, *dizionario.Apri(TDeposito::Uso::Lettura), avanzamento);
}

TEsitoImportazione Applica(const Scambio::TTabella &tabella, const TMappa &mappa,
                           const TAnteprima &anteprima, Doppioni doppioni,
                           const TDizionario &dizionario, TRapporto &rapporto,
                           const TAvanzamento &avanzamento)
{
    std::unique_ptr<TDeposito> archivio;
    try {
        archivio = dizionario.Apri(TDeposito::Uso::Modifica);
    } catch (const ErroreArchivio &errore) {
        rapporto = TRapporto();
        return {Esito::Errore, TestoErrore(errore, QString())};
    }
    return Applica(tabella, mappa, anteprima, doppioni, *archivio, rapporto, avanzamento);
}

QString Messaggio(const TEsitoImportazione &esito, const TRapporto &rapporto,
                  const TDizionario &dizionario, bool finestra)
{
    if (esito == Esito::Riuscita) {
        if (!finestra)
            return QStringLiteral("Schede aggiunte: %1; sostituite: %2; saltate: %3.")
                .arg(QString::number(rapporto.aggiunte), QString::number(rapporto.sostituite),
                     QString::number(rapporto.saltate));
        return QStringLiteral("Importazione completata: schede aggiunte %1, sostituite %2, righe "
                              "saltate %3.")
            .arg(Formati::Numero(rapporto.aggiunte), Formati::Numero(rapporto.sostituite),
                 Formati::Numero(rapporto.saltate));
    }
    // The failing part's words, after the command line's sentence, which names the dictionary.
    const QString motivo = esito.dettaglio.isEmpty() ? QString() : u'\n' + esito.dettaglio;
    if (rapporto.daRiaprire)
        return finestra ? QStringLiteral("Attenzione: l'importazione non \u00E8 riuscita e non "
                                         "\u00E8 stato possibile rimettere subito il dizionario "
                                         "com'era.\r\n\r\nVerr\u00E0 rimesso com'era alla "
                                         "prossima apertura: accertarsi che il disco non sia "
                                         "pieno o protetto.")
                        : QStringLiteral("Attenzione: l'importazione non \u00E8 riuscita e non "
                                         "\u00E8 stato possibile rimettere subito il dizionario "
                                         "%1 com'era: verr\u00E0 rimesso com'era alla prossima "
                                         "apertura. Accertarsi che il disco non sia pieno o "
                                         "protetto.")
                                  .arg(dizionario.Citato()) +
                              motivo;
    switch (esito.codice) {
    case Esito::Riuscita:
    case Esito::Annullata:
        if (finestra)
            return {};
        break;
    case Esito::Bloccato:
        return finestra ? QStringLiteral("Attenzione: il dizionario \u00E8 in fase di salvataggio "
                                         "da un'altra postazione. Riprovare tra qualche istante: "
                                         "non \u00E8 stato scritto nulla.")
                        : QStringLiteral("Attenzione: il dizionario %1 \u00E8 in fase di "
                                         "salvataggio da un'altra postazione: riprovare tra "
                                         "qualche istante. Non \u00E8 stato scritto nulla.")
                              .arg(dizionario.Citato());
    case Esito::Errore:
        break;
    }
    if (!finestra)
        return QStringLiteral("Attenzione: l'importazione non \u00E8 riuscita e il dizionario %1 "
                              "\u00E8 rimasto com'era.")
                   .arg(dizionario.Citato()) +
               motivo;
    // A file's failure has no words of its own; a server's come after the fixed sentence.
    const QString nonRiuscita = QStringLiteral("Attenzione: l'importazione non \u00E8 riuscita e "
                                               "il dizionario \u00E8 rimasto com'era.");
    if (dizionario.Genere() == TDizionario::Tipo::Server)
        return nonRiuscita + (esito.dettaglio.isEmpty()
                                  ? QString()
                                  : QStringLiteral("\r\n\r\n") + esito.dettaglio);
    return nonRiuscita + QStringLiteral("\r\n\r\nAccertarsi che il disco non sia pieno o "
                                        "protetto e riprovare.");
}

} // namespace Importazione
