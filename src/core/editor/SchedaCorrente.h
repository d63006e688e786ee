#pragma once

#include "core/common/Avanzamento.h"
#include "core/data/Scheda.h"

class TDeposito;

#include <QString>
#include <QStringList>

#include <functional>

// The items of the editor that can take the input focus.
enum class CampoEditor
{
    Parola,
    Settore,
    Creatore,
    Anno,
    Spiegazione,
    Definizione,
    Note,
    Completato,
    BtnFocus
};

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
    QString File;
    QString Nome = QStringLiteral("Nome Dizionario");
    TCarta Carta;
    // The card as last shown or saved: a change is measured against it, never against
    // whether a control was written.
    TCarta Mostrata;
    std::function<void(CampoEditor)> SpostaFuoco;
    // Hears of the wait while another workstation saves into the dictionary.
    TAvanzamento AttesaBlocco;
    // Hears of the pass that looks for the new entry's word in the dictionary.
    TAvanzamento ControlloDoppioni;
    // The version of the entry on the card as this editor last read or saved it; 0 when not
    // known (a file, a new card, an entry handed over by another screen).
    qint64 Versione = 0;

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

    bool Modificata() const;
    // Before the card gives way to another: with changes, asks whether to save them. Sì saves
    // as Save does, No puts the card back as it was shown; true when the caller may go on.
    bool LasciaScheda();

    static const QString &TestoErroreAccesso();
    static const QString &TestoBloccato();
    // The question asked before characters the dictionary cannot hold become "?".
    static QString TestoCaratteriMancanti(const QStringList &caratteri);

private:
    void Fuoco(CampoEditor campo);
    QString Percorso() const;
    // 0 for no position; throws ErroreArchivio for a text that is no position.
    qint64 PosizioneCorrente() const;
    void CompilaScheda();
    // False when the user chose not to save characters that would become "?".
    bool ConfermaCaratteriMancanti();
    // Save; true once the card is in the file. The duplicate check is skipped when the user
    // has already been told of the duplicate.
    bool Registra(bool controllaDoppioni, bool forza);
    // The card is now the entry at the position, as saved with the version.
    void Ricorda(qint64 posizione, qint64 versione);
    // MostraScheda for an entry this editor read, with the version it read it at.
    void MostraScheda(const TScheda &scheda, qint64 posizione, qint64 versione);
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
};
