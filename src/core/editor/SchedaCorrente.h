#pragma once

#include "core/common/Avanzamento.h"
#include "core/common/Messaggi.h"
#include "core/data/Corredo.h"
#include "core/data/Dizionario.h"
#include "core/data/Scheda.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Where the editor puts the input focus: a field of the card, or none for the hidden button
// that takes it at the start of Save.
using TFuoco = std::optional<CampoScheda>;
inline constexpr TFuoco fuocoNascosto = std::nullopt;

// The card as the editor shows it: texts as on screen (the explanation with "\n" line
// breaks), the completed flag and the position text ("" for a new entry).
struct TCarta
{
    QString Parola;
    QString Settore;
    QString Creatore;
    QString Anno;
    QString Spiegazione;
    QString Definizione;
    QString Note;
    bool Completato = false;
    QString Posizione;
};

// Whether two cards hold the same texts and mark; the position does not count.
bool StessoContenuto(const TCarta &a, const TCarta &b);

// The editor's logic over one dictionary: New, the four moves and Save, with their messages.
// The screen copies its controls into Carta before a command and back after it.
class TSchedaCorrente
{
public:
    // Made once when the editor is given its dictionary; every command opens it anew.
    TDizionario Dizionario;
    QString Nome = QStringLiteral("Nome Dizionario");
    TCarta Carta;
    // The card as last shown or saved: a change is measured against it, never against
    // whether a control was written.
    TCarta Mostrata;
    std::function<void(TFuoco)> SpostaFuoco;
    // Every notice and question of the editor: the screen shows a message box, a test answers
    // from its script. Unset, each gets the answer of nobody there to ask.
    GestoreMessaggi Chiedi;
    // Hears of the wait while another workstation saves into the dictionary.
    TAvanzamento AttesaBlocco;
    // Hears of the pass that looks for the new entry's word in the dictionary.
    TAvanzamento ControlloDoppioni;
    // The version of the entry on the card as this editor last read or saved it; 0 when not
    // known (a file, a new card, an entry handed over by another screen).
    qint64 Versione = 0;
    // The entry's equivalents as the card holds them, and as last shown or saved: a change of
    // theirs is an edit of the card like any field's.
    QList<TEquivalente> Equivalenti;
    QList<TEquivalente> EquivalentiMostrati;
    // Extras kept beside the entry under another headword (the dictionary was replaced by
    // another copy, say): never taken for the entry's until the user attaches them.
    TCorredo Estranei;

    void PulisciScheda();
    void MostraScheda(const TScheda &scheda, qint64 posizione);

    void Nuovo();
    void Primo();
    void Indietro();
    void Avanti();
    void Ultimo();
    void Salva();

    // The entry on the card read again from the file, which another command has changed: only
    // when the card has a position and no changes of the user's, which it keeps.
    void Rileggi();

    // The extras saved under another headword become the card's equivalents, to be saved with
    // it; an edit like any other.
    void AttribuisciEstranei();
    // For the status bar: "3 equivalenti (en, fr)", what the foreign extras are, or nothing.
    QString TestoEquivalenti() const;

    bool Modificata() const;
    // Before the card gives way to another: with changes, asks whether to save them. Sì saves
    // as Save does, No puts the card back as it was shown; true when the caller may go on.
    bool LasciaScheda();

    static const QString &TestoErroreAccesso();
    static const QString &TestoBloccato();
    // The question asked before characters the dictionary cannot hold become "?".
    static QString TestoCaratteriMancanti(const QStringList &caratteri);

private:
    // Where a move goes once the number of entries is known.
    struct TMeta
    {
        enum class Esito
        {
            Scheda,
            // The card stays as it is, unannounced.
            Resta,
            // The dictionary holds no entry: the user is told.
            Vuoto
        };
        Esito esito;
        qint64 indice = 0;
    };

    void Fuoco(TFuoco campo);
    RispostaMessaggio Avvisa(const QString &testo, TipoMessaggio tipo,
                             PulsantiMessaggio pulsanti) const;
    void Informa(const QString &testo) const;
    // A server's failure says what it is; a file's keeps the one message it always had.
    void ErroreAccesso(const ErroreArchivio &errore, TipoMessaggio tipo,
                       PulsantiMessaggio pulsanti) const;
    // One move, with the store open for this command alone: dove picks the entry from the
    // number of entries. Any failure is the access error and leaves the card as it was.
    void Sposta(const std::function<TMeta(qint64 numero)> &dove);
    // 0 for no position; throws ErroreArchivio for a text that is no position.
    qint64 PosizioneCorrente() const;
    void CompilaScheda();
    // False when the user chose not to save characters that would become "?".
    bool ConfermaCaratteriMancanti();
    // The card written at position p (0: appended), as a change, and remembered there; false,
    // with nothing written, when another workstation saved the entry since it was shown.
    bool ScriviCarta(qint64 p, bool forza);
    // Save; true once the card is in the file. The duplicate check is skipped when the user
    // has already been told of the duplicate.
    bool Registra(bool controllaDoppioni, bool forza);
    // The card is now the entry at the position, as saved with the version.
    void Ricorda(qint64 posizione, qint64 versione);
    // MostraScheda for an entry this editor read, with the version it read it at and the
    // extras kept beside it.
    void MostraScheda(const TScheda &scheda, qint64 posizione, qint64 versione,
                      const TCorredo &corredo);
    // The extras of the entry at the index; none, after telling the user, when they cannot be
    // read: the record is shown all the same.
    TCorredo LeggiCorredo(TDeposito &archivio, qint64 indice, const TScheda &scheda) const;
    void CorredoIlleggibile(const ErroreArchivio &errore) const;
    // Whether the entry at the position is still as it was shown, where the store keeps
    // versions; the store is left past it.
    bool Invariata(TDeposito &archivio, qint64 posizione);
    // Another workstation saved the entry since it was shown: theirs, ours, or neither.
    bool Conflitto(qint64 posizione);
    bool LasciaScheda(bool controllaDoppioni);
    // For a new entry whose word is already stored: true to save it anyway.
    bool SalvaDoppione();

    TScheda buffer = SchedaVuota();
    // Retries of one save after a dropped connection, so it never asks without end.
    int ricollegamenti = 0;
    static constexpr int massimoRicollegamenti = 3;
    // The entry as it was read for the card, byte for byte.
    TScheda letta = SchedaVuota();
    // Whether the entry had extras beside it when shown: a save then writes them even when
    // the card now has none, so removed equivalents go.
    bool conCorredo = false;
};
