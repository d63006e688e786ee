/*
 * Keeps the entry being edited (Carta), a copy as last shown or saved (Mostrata), the record bytes
 * read (letta) with their version, and the entry's equivalents, and drives reading, moving and
 * saving against the dictionary's store. Questions go through the Chiedi callback and focus
 * changes through SpostaFuoco; without Chiedi each question gets RispostaPredefinita's answer. A
 * save runs through Registra. Registra checks the fields, the equivalents and the characters the
 * store cannot keep. It then fills buffer with CompilaScheda, looks for duplicates of a new entry
 * and writes with ScriviCarta. For an existing entry, ScriviCarta compares the stored record with
 * what was shown and hands a mismatch to Conflitto. Store errors are caught for each operation and
 * turned into messages.
 */
#include "core/editor/SchedaCorrente.h"

#include "core/common/Cp1252.h"
#include "core/common/Testo.h"
#include "core/data/Doppioni.h"
#include "core/editor/Equivalenti.h"

#include <cstring>

// Posizione is left out, so editing the position text alone does not make the card modified.
bool StessoContenuto(const TCarta &a, const TCarta &b)
{
    return a.Parola == b.Parola && a.Settore == b.Settore && a.Creatore == b.Creatore &&
           a.Anno == b.Anno && a.Spiegazione == b.Spiegazione && a.Definizione == b.Definizione &&
           a.Note == b.Note && a.Completato == b.Completato;
}

const QString &TSchedaCorrente::TestoErroreAccesso()
{
    static const QString testo = QStringLiteral(
        "Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
        "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del "
        "programma.");
    return testo;
}

const QString &TSchedaCorrente::TestoBloccato()
{
    static const QString testo = QStringLiteral(
        "Attenzione: il dizionario \u00E8 in fase di salvataggio da un'altra postazione.\n\r\n\r"
        "Riprovare tra qualche istante: la scheda corrente non \u00E8 stata salvata.");
    return testo;
}

void TSchedaCorrente::Fuoco(TFuoco campo)
{
    // Without a focus callback, for example with no screen, this does nothing.
    if (SpostaFuoco)
        SpostaFuoco(campo);
}

RispostaMessaggio TSchedaCorrente::Avvisa(const QString &testo, TipoMessaggio tipo,
                                          PulsantiMessaggio pulsanti) const
{
    // With no Chiedi, the default answer for the button set is used, so the logic runs with no
    // screen attached.
    return Chiedi ? Chiedi(testo, tipo, pulsanti) : RispostaPredefinita(pulsanti);
}

void TSchedaCorrente::Informa(const QString &testo) const
{
    Avvisa(testo, TipoMessaggio::Informazione, PulsantiMessaggio::OkAnnulla);
}

void TSchedaCorrente::ErroreAccesso(const ErroreArchivio &errore, TipoMessaggio tipo,
                                    PulsantiMessaggio pulsanti) const
{
    Avvisa(TestoErrore(errore, TestoErroreAccesso()), tipo, pulsanti);
}

// Returns the 1-based position, or 0 for a new card. The text is trimmed first, so " 12 " gives
// 12; "0", "-3" or "abc" throw a store error, which the callers report.
qint64 TSchedaCorrente::PosizioneCorrente() const
{
    const QString testo = Testo::Rifila(Carta.Posizione);
    if (testo.isEmpty())
        return 0;
    bool ok = false;
    const qint64 posizione = testo.toLongLong(&ok);
    if (!ok || posizione < 1)
        throw ErroreArchivio();
    return posizione;
}

void TSchedaCorrente::PulisciScheda()
{
    // Completato is reset to false explicitly. Mostrata is set equal to the cleared Carta, so a
    // fresh card is not modified.
    const bool completato = false;
    Carta = TCarta();
    Carta.Completato = completato;
    Mostrata = Carta;
    Versione = 0;
    Equivalenti.clear();
    EquivalentiMostrati.clear();
    Estranei = {};
    conCorredo = false;
    Fuoco(CampoScheda::Parola);
}

// Positions are 1-based, so the record's index in the store is posizione - 1. The version is
// passed as 0.
void TSchedaCorrente::MostraScheda(const TScheda &scheda, qint64 posizione)
{
    // Handed over by another screen: the extras are read here, with one opening.
    TCorredo corredo;
    try {
        const auto archivio = Dizionario.Apri(TDeposito::Uso::Lettura);
        // If the equivalents cannot be read, LeggiCorredo has already warned the user; only a
        // failed opening reaches the catch below.
        corredo = LeggiCorredo(*archivio, posizione - 1, scheda);
        archivio->Chiudi();
    } catch (const ErroreArchivio &errore) {
        // The record came from the file: a file gone since holds no extras.
        if (errore.motivo != ErroreArchivio::Motivo::Mancante)
            CorredoIlleggibile(errore);
    }
    MostraScheda(scheda, posizione, 0, corredo);
}

void TSchedaCorrente::CorredoIlleggibile(const ErroreArchivio &errore) const
{
    Avvisa(TestoErrore(errore, QStringLiteral("Attenzione: non \u00E8 stato possibile leggere gli "
                                              "equivalenti della scheda, che viene mostrata "
                                              "senza di essi.")),
           TipoMessaggio::Avvertimento, PulsantiMessaggio::Ok);
}

// A failure to read the equivalents never stops the record being shown: the user is warned and an
// empty set is returned.
TCorredo TSchedaCorrente::LeggiCorredo(TDeposito &archivio, qint64 indice,
                                       const TScheda &scheda) const
{
    try {
        return archivio.Corredi().Leggi(indice, scheda);
    } catch (const ErroreArchivio &errore) {
        CorredoIlleggibile(errore);
        return {};
    }
}

void TSchedaCorrente::MostraScheda(const TScheda &scheda, qint64 posizione, qint64 versione,
                                   const TCorredo &corredo)
{
    Carta.Parola = LeggiCampo(scheda.Parola);
    Carta.Settore = LeggiCampo(scheda.Settore);
    Carta.Creatore = LeggiCampo(scheda.Creatore);
    Carta.Anno = LeggiCampo(scheda.Anno);
    Carta.Spiegazione = MemoDaArchivio(LeggiCampo(scheda.Spiegazione));
    Carta.Definizione = LeggiCampo(scheda.Definizione);
    Carta.Note = LeggiCampo(scheda.Note);
    // When the record carries no completion mark (NonMarcato), Completato keeps its previous
    // value.
    switch (LeggiCompletato(scheda)) {
    case StatoCompletato::Completato:
        Carta.Completato = true;
        break;
    case StatoCompletato::NonCompletato:
        Carta.Completato = false;
        break;
    case StatoCompletato::NonMarcato:
        break;
    }
    Carta.Posizione = QString::number(posizione);
    Mostrata = Carta;
    letta = scheda;
    Versione = versione;
    // Extras that Corredo::DellaScheda does not assign to this record go to Estranei, and the card
    // shows no equivalents.
    const bool propri = Corredo::DellaScheda(corredo, scheda);
    Estranei = propri ? TCorredo{} : corredo;
    Equivalenti = propri ? corredo.equivalenti : QList<TEquivalente>{};
    EquivalentiMostrati = Equivalenti;
    // Remembers that the store held extras for this record, under any headword. ScriviCarta uses
    // this to write a removal of all equivalents.
    conCorredo = !corredo.Vuoto();
}

// Takes over extras saved under another headword. Because EquivalentiMostrati stays empty,
// non-empty taken equivalents make the card count as modified.
void TSchedaCorrente::AttribuisciEstranei()
{
    if (Estranei.Vuoto())
        return;
    Equivalenti = Estranei.equivalenti;
    Estranei = {};
}

QString TSchedaCorrente::TestoEquivalenti() const
{
    if (!Estranei.Vuoto())
        return QStringLiteral("Equivalenti salvati con la parola \u00AB%1\u00BB, non con questa")
            .arg(Estranei.parola);
    return ::Equivalenti::Riepilogo(Equivalenti);
}

bool TSchedaCorrente::Modificata() const
{
    return !StessoContenuto(Carta, Mostrata) || Equivalenti != EquivalentiMostrati;
}

bool TSchedaCorrente::LasciaScheda()
{
    return LasciaScheda(true);
}

// With Si, the result of the save decides, and a failed save keeps the card. With No, the shown
// contents come back but the typed position text is kept. Any other answer returns false.
bool TSchedaCorrente::LasciaScheda(bool controllaDoppioni)
{
    if (!Modificata())
        return true;
    switch (Avvisa(QStringLiteral("Salvare le modifiche alla scheda?"), TipoMessaggio::Conferma,
                   PulsantiMessaggio::SiNoAnnulla)) {
    case RispostaMessaggio::Si:
        return Registra(controllaDoppioni, false);
    case RispostaMessaggio::No: {
        const QString posizione = Carta.Posizione;
        Carta = Mostrata;
        Carta.Posizione = posizione;
        Equivalenti = EquivalentiMostrati;
        return true;
    }
    default:
        return false;
    }
}

void TSchedaCorrente::Nuovo()
{
    PulisciScheda();
}

// One read opening serves the count, the record, its version and its extras. Resta closes without
// a word and Vuoto tells the user the store is empty. Any store error, including one thrown by
// PosizioneCorrente inside dove, shows an access error and leaves the card as it was.
void TSchedaCorrente::Sposta(const std::function<TMeta(qint64 numero)> &dove)
{
    try {
        const auto archivio = Dizionario.Apri(TDeposito::Uso::Lettura);
        const TMeta meta = dove(archivio->NumeroSchede());
        if (meta.esito != TMeta::Esito::Scheda) {
            archivio->Chiudi();
            if (meta.esito == TMeta::Esito::Vuoto)
                Informa(QStringLiteral("L'archivio non contiene nessuna scheda."));
            return;
        }
        archivio->Posiziona(meta.indice);
        archivio->Leggi(buffer);
        const qint64 posizione = archivio->Posizione();
        const qint64 versione = archivio->Versione();
        const TCorredo corredo = LeggiCorredo(*archivio, meta.indice, buffer);
        archivio->Chiudi();
        MostraScheda(buffer, posizione, versione, corredo);
    } catch (const ErroreArchivio &errore) {
        ErroreAccesso(errore, TipoMessaggio::Errore, PulsantiMessaggio::OkAnnulla);
    }
}

void TSchedaCorrente::Primo()
{
    Sposta([](qint64 n) {
        // Indexes given to TMeta are 0-based.
        return n == 0 ? TMeta{TMeta::Esito::Vuoto} : TMeta{TMeta::Esito::Scheda, 0};
    });
}

void TSchedaCorrente::Ultimo()
{
    Sposta([](qint64 n) {
        return n == 0 ? TMeta{TMeta::Esito::Vuoto} : TMeta{TMeta::Esito::Scheda, n - 1};
    });
}

// A 1-based position q is the 0-based index of the next entry. At entry 3 of 10, index 3 is entry
// 4. A new card (q 0) goes to index 0.
void TSchedaCorrente::Avanti()
{
    Sposta([this](qint64 n) {
        const qint64 q = PosizioneCorrente();
        if (n == 0) {
            // With an empty store the position text is cleared.
            Carta.Posizione.clear();
            return TMeta{TMeta::Esito::Vuoto};
        }
        // At the last entry, or past the end, Next stays where it is.
        return q >= n ? TMeta{TMeta::Esito::Resta} : TMeta{TMeta::Esito::Scheda, q};
    });
}

void TSchedaCorrente::Indietro()
{
    Sposta([this](qint64 n) {
        const qint64 q = PosizioneCorrente();
        // At entry 1 the card stays, even before the count is looked at.
        if (q == 1)
            return TMeta{TMeta::Esito::Resta};
        if (n == 0)
            return TMeta{TMeta::Esito::Vuoto};
        // A new card goes to the first entry, as Next does.
        return TMeta{TMeta::Esito::Scheda, q >= 2 ? q - 2 : 0};
    });
}

void TSchedaCorrente::Rileggi()
{
    // A new card or the user's changes stay; the store is not even opened for them.
    if (Testo::Rifila(Carta.Posizione).isEmpty() || Modificata())
        return;
    Sposta([this](qint64 n) {
        const qint64 posizione = PosizioneCorrente();
        // Reloads the same entry with its stored content. A position beyond the current count
        // leaves the card as it is.
        return posizione > n ? TMeta{TMeta::Esito::Resta}
                             : TMeta{TMeta::Esito::Scheda, posizione - 1};
    });
}

bool TSchedaCorrente::ConfermaCaratteriMancanti()
{
    const std::pair<CampoScheda, const QString *> campi[] = {
        {CampoScheda::Parola, &Carta.Parola},
        {CampoScheda::Settore, &Carta.Settore},
        {CampoScheda::Creatore, &Carta.Creatore},
        {CampoScheda::Anno, &Carta.Anno},
        {CampoScheda::Spiegazione, &Carta.Spiegazione},
        {CampoScheda::Definizione, &Carta.Definizione},
        {CampoScheda::Note, &Carta.Note}};
    QStringList mancanti;
    TFuoco primo = fuocoNascosto;
    // primo keeps the first field, in screen order, that added a character to the list.
    for (const auto &[campo, testo] : campi) {
        const qsizetype prima = mancanti.size();
        Cp1252::AggiungiCaratteriMancanti(*testo, mancanti);
        if (!primo && mancanti.size() > prima)
            primo = campo;
    }
    if (mancanti.isEmpty())
        return true;
    // Any answer but No goes on with the save. No moves focus to that first field.
    if (Avvisa(TestoCaratteriMancanti(mancanti), TipoMessaggio::Conferma,
               PulsantiMessaggio::SiNo) != RispostaMessaggio::No)
        return true;
    Fuoco(primo);
    return false;
}

QString TSchedaCorrente::TestoCaratteriMancanti(const QStringList &caratteri)
{
    return QStringLiteral("Attenzione: la scheda contiene caratteri che il dizionario non pu\u00F2 "
                          "conservare: %1\r\n\r\nSalvando, ciascuno diventer\u00E0 \"?\". Si "
                          "vuole salvare comunque?")
        .arg(caratteri.join(QStringLiteral(" ")));
}

void TSchedaCorrente::CompilaScheda()
{
    ScriviCampo(buffer.Parola, Carta.Parola);
    ScriviCampo(buffer.Settore, Carta.Settore);
    ScriviCampo(buffer.Creatore, Carta.Creatore);
    ScriviCampo(buffer.Anno, Carta.Anno);
    // A file from another system may hold lone LF breaks that fit only as they are: never
    // cut an explanation to write its breaks as CR LF.
    const QString memo = MemoPerArchivio(Carta.Spiegazione);
    // The converted explanation is used only when its encoded length fits strictly inside the
    // field. Otherwise the text is written as it is, rather than being cut.
    ScriviCampo(buffer.Spiegazione,
                Cp1252::LunghezzaCodificata(memo) < qsizetype(sizeof buffer.Spiegazione)
                    ? memo
                    : Carta.Spiegazione);
    ScriviCampo(buffer.Definizione, Carta.Definizione);
    ScriviCampo(buffer.Note, Carta.Note);
    ScriviCompletato(buffer, Carta.Completato);
}

void TSchedaCorrente::Salva()
{
    Registra(true, false);
}

// After a write, the card becomes the shown state: letta takes the bytes just written, and the
// version and equivalents are updated to match.
void TSchedaCorrente::Ricorda(qint64 posizione, qint64 versione)
{
    Carta.Posizione = QString::number(posizione);
    Mostrata = Carta;
    letta = buffer;
    Versione = versione;
    EquivalentiMostrati = Equivalenti;
}

// The caller has placed the store on the entry. A position beyond the count is treated as
// unchanged, so the write goes ahead.
bool TSchedaCorrente::Invariata(TDeposito &archivio, qint64 posizione)
{
    if (posizione > archivio.NumeroSchede())
        return true;
    TScheda adesso;
    archivio.Leggi(adesso);
    // Only a store with versions is shared with a guard; a file stays last-writer-wins.
    if (archivio.Versione() == 0)
        return true;
    // As shown, or as this card would write it: a save whose answer the connection lost.
    return std::memcmp(&adesso, &letta, sizeof adesso) == 0 ||
           std::memcmp(&adesso, &buffer, sizeof adesso) == 0;
}

// Sovrascrivi saves again with no duplicate check and with forza set, which skips the comparison.
// Mostra reloads the stored entry and drops the typed changes. Both Mostra and Annulla return
// false.
bool TSchedaCorrente::Conflitto(qint64 posizione)
{
    const QString testo =
        QStringLiteral("Attenzione: la scheda %1 \u00E8 stata modificata da un'altra postazione "
                       "dopo essere stata mostrata.\r\n\r\n"
                       "\u00C8 possibile mostrare la scheda come l'ha salvata l'altra postazione "
                       "(le modifiche digitate andranno perse), sovrascriverla con la scheda "
                       "corrente o annullare e tenere la scheda sullo schermo.")
            .arg(posizione);
    switch (
        Avvisa(testo, TipoMessaggio::Avvertimento, PulsantiMessaggio::MostraSovrascriviAnnulla)) {
    case RispostaMessaggio::Sovrascrivi:
        return Registra(false, true);
    case RispostaMessaggio::Mostra:
        Sposta([posizione](qint64) { return TMeta{TMeta::Esito::Scheda, posizione - 1}; });
        return false;
    default:
        return false;
    }
}

// Returns true when the save may go on. A missing file means no duplicate; any other store error
// is rethrown to Registra's handler.
bool TSchedaCorrente::SalvaDoppione()
{
    qint64 posizione = 0;
    TScheda trovata;
    try {
        const auto archivio = Dizionario.Apri(TDeposito::Uso::Lettura);
        posizione = Doppioni::Cerca(*archivio, buffer.Parola, trovata, ControlloDoppioni);
        archivio->Chiudi();
    } catch (const ErroreArchivio &errore) {
        // A file not made yet holds no word: the save makes it.
        if (errore.motivo != ErroreArchivio::Motivo::Mancante)
            throw;
    }
    // Doppioni::Cerca gives 0 for no match; otherwise a 1-based position, which is shown and
    // passed to MostraScheda.
    if (posizione == 0)
        return true;
    const QString testo =
        QStringLiteral("Attenzione: la parola o locuzione \u00AB%1\u00BB \u00E8 gi\u00E0 presente "
                       "in archivio, nella scheda %2.\r\n\r\n"
                       "\u00C8 possibile mostrare la scheda esistente, salvare comunque la nuova "
                       "scheda o annullare.")
            .arg(Testo::Rifila(LeggiCampo(trovata.Parola)), QString::number(posizione));
    switch (Avvisa(testo, TipoMessaggio::Avvertimento, PulsantiMessaggio::MostraSalvaAnnulla)) {
    case RispostaMessaggio::SalvaComunque:
        return true;
    case RispostaMessaggio::Mostra:
        // The typed card goes only once the user has said what becomes of it.
        if (LasciaScheda(false))
            MostraScheda(trovata, posizione);
        return false;
    default:
        return false;
    }
}

// p is the 1-based position, or 0 for a new entry. Every path except the in-place save of a file
// entry holds the Modifica lock until Conferma.
bool TSchedaCorrente::ScriviCarta(qint64 p, bool forza)
{
    const auto archivio = Dizionario.Apri(TDeposito::Uso::Scrittura);
    // A file's entry saved in its place is one whole record that needs no lock, so a folder
    // with no room for one still takes it; an append, or a server's save with its version
    // check, is a change.
    const bool soloUnRecord = p > 0 && Dizionario.Genere() == TDizionario::Tipo::File;
    const auto modifica = soloUnRecord ? nullptr : archivio->Modifica(AttesaBlocco);
    // Extras left under another headword stay as they are until the card has some of its own.
    const bool conEquivalenti = !Equivalenti.isEmpty() || (conCorredo && Estranei.Vuoto());
    const TCorredo corredo{Corredo::ParolaDi(buffer), Equivalenti};
    qint64 posizione = 0;
    if (p == 0) {
        posizione = conEquivalenti ? archivio->AccodaConCorredo(buffer, corredo, AttesaBlocco)
                                   : archivio->Accoda(buffer, AttesaBlocco);
    } else {
        // Both branches below write only after the store is placed on p - 1.
        archivio->Posiziona(p - 1);
        if (forza) {
            if (conEquivalenti)
                archivio->Corredi().Prepara(p - 1, buffer, corredo);
            archivio->Scrivi(buffer);
        } else {
            // A mismatch returns before anything is written, and the lock is never confirmed.
            if (!Invariata(*archivio, p))
                return false;
            if (conEquivalenti)
                archivio->Corredi().Prepara(p - 1, buffer, corredo);
            // Invariata read the record, so the store is placed on it again before the write.
            archivio->Posiziona(p - 1);
            // A store with versions refuses the write if the entry changed since the check.
            archivio->ScriviSeVersione(buffer, archivio->Versione());
        }
        posizione = archivio->Posizione();
    }
    if (modifica)
        modifica->Conferma();
    archivio->Chiudi();
    // Once equivalents are written, foreign extras are replaced, and conCorredo tracks whether the
    // card now has its own.
    if (conEquivalenti) {
        Estranei = {};
        conCorredo = !Equivalenti.isEmpty();
    }
    // The version is read after the write, so the next comparison starts from the stored state.
    Ricorda(posizione, archivio->Versione());
    return true;
}

bool TSchedaCorrente::Registra(bool controllaDoppioni, bool forza)
{
    Fuoco(fuocoNascosto);
    // A word and a definition are required; each failure puts focus on the missing field.
    if (Testo::Rifila(Carta.Parola).isEmpty()) {
        Avvisa(QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare la "
                              "parola o locuzione."),
               TipoMessaggio::Avvertimento, PulsantiMessaggio::OkAnnulla);
        Fuoco(CampoScheda::Parola);
        return false;
    }
    if (Testo::Rifila(Carta.Definizione).isEmpty()) {
        Avvisa(QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario immettere "
                              "una definizione concisa della parola o locuzione."),
               TipoMessaggio::Avvertimento, PulsantiMessaggio::OkAnnulla);
        Fuoco(CampoScheda::Definizione);
        return false;
    }
    // The window checks them as they are typed; a caller that set them checks here.
    QList<TEquivalente> pronti = Equivalenti;
    qsizetype errato = -1;
    if (const QString errore = ::Equivalenti::Controlla(pronti, errato); !errore.isEmpty()) {
        Avvisa(errore, TipoMessaggio::Avvertimento, PulsantiMessaggio::OkAnnulla);
        return false;
    }
    Equivalenti = pronti;
    if (!ConfermaCaratteriMancanti())
        return false;
    try {
        // An unreadable position throws here and ends in the default branch as an access error.
        const qint64 p = PosizioneCorrente();
        CompilaScheda();
        // Saving over itself is no duplicate.
        if (p == 0 && controllaDoppioni && !SalvaDoppione())
            return false;
        // Asked once the change is over: no other workstation waits on the user's answer.
        if (!ScriviCarta(p, forza))
            return Conflitto(p);
        Informa(p > 0 ? QStringLiteral("Le modifiche apportate alla scheda corrente sono state "
                                       "salvate in archivio.")
                      : QStringLiteral("La scheda corrente \u00E8 stata inserita in archivio."));
        return true;
    } catch (const ErroreArchivio &errore) {
        switch (errore.motivo) {
        case ErroreArchivio::Motivo::Annullato:
            // The user chose to stop waiting; the card stays on screen, unsaved.
            break;
        case ErroreArchivio::Motivo::Bloccato:
            Avvisa(TestoBloccato(), TipoMessaggio::Semplice, PulsantiMessaggio::Ok);
            break;
        case ErroreArchivio::Motivo::Conflitto:
            // Raised by the store's version check on write. Conflitto offers the same choices as a
            // mismatch found by Invariata.
            return Conflitto(PosizioneCorrente());
        case ErroreArchivio::Motivo::Connessione: {
            // Nothing is half-saved: the transaction went with the connection, or was whole.
            // Whether its end reached the server is not known, so the retry checks again: a
            // new entry for its word, an entry saved over for its bytes.
            const QString testo =
                TestoErrore(errore, TestoErroreAccesso()) +
                QStringLiteral("\r\n\r\nLa scheda resta sullo schermo. Ricollegarsi al server "
                               "e riprovare il salvataggio?");
            // After massimoRicollegamenti nested retries, the question is cut off and only the
            // error is shown, with Ok.
            if (ricollegamenti >= massimoRicollegamenti) {
                Avvisa(testo.left(testo.lastIndexOf(QStringLiteral("\r\n\r\n"))),
                       TipoMessaggio::Semplice, PulsantiMessaggio::Ok);
                break;
            }
            if (Avvisa(testo, TipoMessaggio::Errore, PulsantiMessaggio::SiNo) ==
                RispostaMessaggio::Si) {
                ++ricollegamenti;
                // A card that is still new is checked for duplicates again on the retry, since the
                // lost attempt may have appended it.
                const bool nuova = Testo::Rifila(Carta.Posizione).isEmpty();
                // The retry is a recursive call; the counter bounds its depth and is restored
                // afterwards.
                const bool salvata = Registra(controllaDoppioni || nuova, forza);
                --ricollegamenti;
                return salvata;
            }
            break;
        }
        default:
            ErroreAccesso(errore, TipoMessaggio::Semplice, PulsantiMessaggio::Ok);
            break;
        }
    }
    return false;
}
