#include "core/editor/SchedaCorrente.h"

#include "core/common/Cp1252.h"
#include "core/common/Messaggi.h"
#include "core/common/Testo.h"
#include "core/data/Dizionario.h"
#include "core/data/Doppioni.h"

#include <cstring>

namespace {

void Informa(const QString &testo)
{
    Messaggio(testo, TipoMessaggio::Informazione, PulsantiMessaggio::OkAnnulla);
}

void ArchivioVuoto()
{
    Informa(QStringLiteral("L'archivio non contiene nessuna scheda."));
}

// A server's failure says what it is; a file's keeps the one message it always had.
void ErroreAccesso(const ErroreArchivio &errore)
{
    Messaggio(TestoErrore(errore, TSchedaCorrente::TestoErroreAccesso()), TipoMessaggio::Errore,
              PulsantiMessaggio::OkAnnulla);
}

} // namespace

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

void TSchedaCorrente::Fuoco(CampoEditor campo)
{
    if (SpostaFuoco)
        SpostaFuoco(campo);
}

QString TSchedaCorrente::Percorso() const
{
    return Testo::Rifila(File);
}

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
    const bool completato = false;
    Carta = TCarta();
    Carta.Completato = completato;
    Mostrata = Carta;
    Versione = 0;
    Fuoco(CampoEditor::Parola);
}

void TSchedaCorrente::MostraScheda(const TScheda &scheda, qint64 posizione)
{
    MostraScheda(scheda, posizione, 0);
}

void TSchedaCorrente::MostraScheda(const TScheda &scheda, qint64 posizione, qint64 versione)
{
    Carta.Parola = LeggiCampo(scheda.Parola);
    Carta.Settore = LeggiCampo(scheda.Settore);
    Carta.Creatore = LeggiCampo(scheda.Creatore);
    Carta.Anno = LeggiCampo(scheda.Anno);
    Carta.Spiegazione = MemoDaArchivio(LeggiCampo(scheda.Spiegazione));
    Carta.Definizione = LeggiCampo(scheda.Definizione);
    Carta.Note = LeggiCampo(scheda.Note);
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
}

bool TSchedaCorrente::Modificata() const
{
    return !StessoContenuto(Carta, Mostrata);
}

bool TSchedaCorrente::LasciaScheda()
{
    return LasciaScheda(true);
}

bool TSchedaCorrente::LasciaScheda(bool controllaDoppioni)
{
    if (!Modificata())
        return true;
    switch (Messaggio(QStringLiteral("Salvare le modifiche alla scheda?"), TipoMessaggio::Conferma,
                      PulsantiMessaggio::SiNoAnnulla)) {
    case RispostaMessaggio::Si:
        return Registra(controllaDoppioni, false);
    case RispostaMessaggio::No: {
        const QString posizione = Carta.Posizione;
        Carta = Mostrata;
        Carta.Posizione = posizione;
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

void TSchedaCorrente::Primo()
{
    try {
        const auto archivio = TDizionario(Percorso()).Apri(TDeposito::Uso::Lettura);
        if (archivio->NumeroSchede() == 0) {
            archivio->Chiudi();
            ArchivioVuoto();
            return;
        }
        archivio->Posiziona(0);
        archivio->Leggi(buffer);
        archivio->Chiudi();
        MostraScheda(buffer, 1, archivio->Versione());
    } catch (const ErroreArchivio &errore) {
        ErroreAccesso(errore);
    }
}

void TSchedaCorrente::Rileggi()
{
    try {
        const qint64 posizione = PosizioneCorrente();
        if (posizione <= 0 || Modificata())
            return;
        const auto archivio = TDizionario(Percorso()).Apri(TDeposito::Uso::Lettura);
        if (posizione > archivio->NumeroSchede())
            return;
        archivio->Posiziona(posizione - 1);
        archivio->Leggi(buffer);
        archivio->Chiudi();
        MostraScheda(buffer, posizione, archivio->Versione());
    } catch (const ErroreArchivio &errore) {
        ErroreAccesso(errore);
    }
}

void TSchedaCorrente::Ultimo()
{
    try {
        const auto archivio = TDizionario(Percorso()).Apri(TDeposito::Uso::Lettura);
        const qint64 n = archivio->NumeroSchede();
        if (n == 0) {
            archivio->Chiudi();
            ArchivioVuoto();
            return;
        }
        archivio->Posiziona(n - 1);
        archivio->Leggi(buffer);
        const qint64 posizione = archivio->Posizione();
        archivio->Chiudi();
        MostraScheda(buffer, posizione, archivio->Versione());
    } catch (const ErroreArchivio &errore) {
        ErroreAccesso(errore);
    }
}

void TSchedaCorrente::Avanti()
{
    try {
        const qint64 q = PosizioneCorrente();
        const auto archivio = TDizionario(Percorso()).Apri(TDeposito::Uso::Lettura);
        const qint64 n = archivio->NumeroSchede();
        if (n == 0) {
            Carta.Posizione.clear();
            archivio->Chiudi();
            ArchivioVuoto();
            return;
        }
        if (q >= n) {
            archivio->Chiudi();
            return;
        }
        archivio->Posiziona(q);
        archivio->Leggi(buffer);
        const qint64 posizione = archivio->Posizione();
        archivio->Chiudi();
        MostraScheda(buffer, posizione, archivio->Versione());
    } catch (const ErroreArchivio &errore) {
        ErroreAccesso(errore);
    }
}

void TSchedaCorrente::Indietro()
{
    try {
        const qint64 q = PosizioneCorrente();
        const auto archivio = TDizionario(Percorso()).Apri(TDeposito::Uso::Lettura);
        if (q == 1) {
            archivio->Chiudi();
            return;
        }
        if (archivio->NumeroSchede() == 0) {
            archivio->Chiudi();
            ArchivioVuoto();
            return;
        }
        if (q >= 2)
            archivio->Posiziona(q - 2);
        if (archivio->Posizione() == 0)
            archivio->Posiziona(0);
        archivio->Leggi(buffer);
        const qint64 posizione = archivio->Posizione();
        archivio->Chiudi();
        MostraScheda(buffer, posizione, archivio->Versione());
    } catch (const ErroreArchivio &errore) {
        ErroreAccesso(errore);
    }
}

bool TSchedaCorrente::ConfermaCaratteriMancanti()
{
    const std::pair<CampoEditor, const QString *> campi[] = {
        {CampoEditor::Parola, &Carta.Parola},
        {CampoEditor::Settore, &Carta.Settore},
        {CampoEditor::Creatore, &Carta.Creatore},
        {CampoEditor::Anno, &Carta.Anno},
        {CampoEditor::Spiegazione, &Carta.Spiegazione},
        {CampoEditor::Definizione, &Carta.Definizione},
        {CampoEditor::Note, &Carta.Note}};
    QStringList mancanti;
    CampoEditor primo = CampoEditor::BtnFocus;
    for (const auto &[campo, testo] : campi) {
        const qsizetype prima = mancanti.size();
        Cp1252::AggiungiCaratteriMancanti(*testo, mancanti);
        if (primo == CampoEditor::BtnFocus && mancanti.size() > prima)
            primo = campo;
    }
    if (mancanti.isEmpty())
        return true;
    if (Messaggio(TestoCaratteriMancanti(mancanti), TipoMessaggio::Conferma,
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

void TSchedaCorrente::Ricorda(qint64 posizione, qint64 versione)
{
    Carta.Posizione = QString::number(posizione);
    Mostrata = Carta;
    letta = buffer;
    Versione = versione;
}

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

bool TSchedaCorrente::Conflitto(qint64 posizione)
{
    const QString testo =
        QStringLiteral("Attenzione: la scheda %1 \u00E8 stata modificata da un'altra postazione "
                       "dopo essere stata mostrata.\r\n\r\n"
                       "\u00C8 possibile mostrare la scheda come l'ha salvata l'altra postazione "
                       "(le modifiche digitate andranno perse), sovrascriverla con la scheda "
                       "corrente o annullare e tenere la scheda sullo schermo.")
            .arg(posizione);
    switch (Messaggio(testo, TipoMessaggio::Avvertimento,
                      PulsantiMessaggio::MostraSovrascriviAnnulla)) {
    case RispostaMessaggio::Sovrascrivi:
        return Registra(false, true);
    case RispostaMessaggio::Mostra:
        try {
            const auto archivio = TDizionario(Percorso()).Apri(TDeposito::Uso::Lettura);
            archivio->Posiziona(posizione - 1);
            archivio->Leggi(buffer);
            const qint64 versione = archivio->Versione();
            archivio->Chiudi();
            MostraScheda(buffer, posizione, versione);
        } catch (const ErroreArchivio &errore) {
            Messaggio(TestoErrore(errore, TestoErroreAccesso()), TipoMessaggio::Errore,
                      PulsantiMessaggio::OkAnnulla);
        }
        return false;
    default:
        return false;
    }
}

bool TSchedaCorrente::SalvaDoppione()
{
    qint64 posizione = 0;
    TScheda trovata;
    try {
        const auto archivio = TDizionario(Percorso()).Apri(TDeposito::Uso::Lettura);
        posizione = Doppioni::Cerca(*archivio, buffer.Parola, trovata, ControlloDoppioni);
        archivio->Chiudi();
    } catch (const ErroreArchivio &errore) {
        // A file not made yet holds no word: the save makes it.
        if (errore.motivo != ErroreArchivio::Motivo::Mancante)
            throw;
    }
    if (posizione == 0)
        return true;
    const QString testo =
        QStringLiteral("Attenzione: la parola o locuzione \u00AB%1\u00BB \u00E8 gi\u00E0 presente "
                       "in archivio, nella scheda %2.\r\n\r\n"
                       "\u00C8 possibile mostrare la scheda esistente, salvare comunque la nuova "
                       "scheda o annullare.")
            .arg(Testo::Rifila(LeggiCampo(trovata.Parola)))
            .arg(posizione);
    switch (Messaggio(testo, TipoMessaggio::Avvertimento, PulsantiMessaggio::MostraSalvaAnnulla)) {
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

bool TSchedaCorrente::Registra(bool controllaDoppioni, bool forza)
{
    Fuoco(CampoEditor::BtnFocus);
    if (Testo::Rifila(Carta.Parola).isEmpty()) {
        Messaggio(QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario indicare la "
                                 "parola o locuzione."),
                  TipoMessaggio::Avvertimento, PulsantiMessaggio::OkAnnulla);
        Fuoco(CampoEditor::Parola);
        return false;
    }
    if (Testo::Rifila(Carta.Definizione).isEmpty()) {
        Messaggio(QStringLiteral("Attenzione: per salvare la scheda \u00E8 necessario immettere "
                                 "una definizione concisa della parola o locuzione."),
                  TipoMessaggio::Avvertimento, PulsantiMessaggio::OkAnnulla);
        Fuoco(CampoEditor::Definizione);
        return false;
    }
    if (!ConfermaCaratteriMancanti())
        return false;
    try {
        const qint64 p = PosizioneCorrente();
        CompilaScheda();
        // Saving over itself is no duplicate.
        if (p == 0 && controllaDoppioni && !SalvaDoppione())
            return false;
        const auto archivio = TDizionario(Percorso()).Apri(TDeposito::Uso::Scrittura);
        if (p > 0) {
            archivio->Posiziona(p - 1);
            if (forza) {
                archivio->Scrivi(buffer);
            } else {
                if (!Invariata(*archivio, p))
                    return Conflitto(p);
                archivio->Posiziona(p - 1);
                // A store with versions refuses the write if the entry changed since the check.
                archivio->ScriviSeVersione(buffer, archivio->Versione());
            }
            const qint64 posizione = archivio->Posizione();
            archivio->Chiudi();
            Ricorda(posizione, archivio->Versione());
            Informa(QStringLiteral(
                "Le modifiche apportate alla scheda corrente sono state salvate in archivio."));
        } else {
            const qint64 posizione = archivio->Accoda(buffer, AttesaBlocco);
            archivio->Chiudi();
            Ricorda(posizione, archivio->Versione());
            Informa(QStringLiteral("La scheda corrente \u00E8 stata inserita in archivio."));
        }
        return true;
    } catch (const ErroreArchivio &errore) {
        switch (errore.motivo) {
        case ErroreArchivio::Motivo::Annullato:
            // The user chose to stop waiting; the card stays on screen, unsaved.
            break;
        case ErroreArchivio::Motivo::Bloccato:
            Messaggio(TestoBloccato(), TipoMessaggio::Semplice, PulsantiMessaggio::Ok);
            break;
        case ErroreArchivio::Motivo::Accesso:
            Messaggio(TestoErrore(errore, TestoErroreAccesso()), TipoMessaggio::Semplice,
                      PulsantiMessaggio::Ok);
            break;
        case ErroreArchivio::Motivo::Conflitto:
            return Conflitto(PosizioneCorrente());
        case ErroreArchivio::Motivo::Connessione: {
            // Nothing is half-saved: the transaction went with the connection, or was whole.
            // Whether its end reached the server is not known, so the retry checks again: a
            // new entry for its word, an entry saved over for its bytes.
            const QString testo =
                TestoErrore(errore, TestoErroreAccesso()) +
                QStringLiteral("\r\n\r\nLa scheda resta sullo schermo. Ricollegarsi al server "
                               "e riprovare il salvataggio?");
            if (ricollegamenti >= massimoRicollegamenti) {
                Messaggio(testo.left(testo.lastIndexOf(QStringLiteral("\r\n\r\n"))),
                          TipoMessaggio::Semplice, PulsantiMessaggio::Ok);
                break;
            }
            if (Messaggio(testo, TipoMessaggio::Errore, PulsantiMessaggio::SiNo) ==
                RispostaMessaggio::Si) {
                ++ricollegamenti;
                const bool nuova = Testo::Rifila(Carta.Posizione).isEmpty();
                const bool salvata = Registra(controllaDoppioni || nuova, forza);
                --ricollegamenti;
                return salvata;
            }
            break;
        }
        default:
            Messaggio(TestoErrore(errore, TestoErroreAccesso()), TipoMessaggio::Semplice,
                      PulsantiMessaggio::Ok);
            break;
        }
    }
    return false;
}
