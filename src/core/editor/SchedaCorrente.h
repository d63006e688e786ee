#pragma once

#include "core/common/Avanzamento.h"
#include "core/data/Scheda.h"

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

// The editor's logic over one dictionary: New, the four moves and Save, with their messages.
// The screen copies its controls into Carta before a command and back after it.
class TSchedaCorrente
{
public:
    QString File;
    QString Nome = QStringLiteral("Nome Dizionario");
    TCarta Carta;
    std::function<void(CampoEditor)> SpostaFuoco;
    // Hears of the wait while another workstation saves into the dictionary.
    TAvanzamento AttesaBlocco;

    void PulisciScheda();
    void MostraScheda(const TScheda &scheda, qint64 posizione);

    void Nuovo();
    void Primo();
    void Indietro();
    void Avanti();
    void Ultimo();
    void Salva();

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

    TScheda buffer = SchedaVuota();
};
