#pragma once

#include "core/common/Avanzamento.h"
#include "core/data/Corredi.h"
#include "core/data/ErroreArchivio.h"
#include "core/data/Scheda.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// What a pass may leave out: entries that lack any of these texts in their field (letters A to
// Z in either case alike), and with soloDaCompletare those not marked "No". A store may hand
// over more than asked: the caller still checks every entry it is given.
struct TRestrizione
{
    std::vector<std::pair<CampoScheda, QString>> contiene;
    bool soloDaCompletare = false;
    // The caller never looks at the explanation: a store may hand it over empty.
    bool senzaSpiegazione = false;
};

// A batch of writes to one store, all or none: for a file the lock and a journal beside it that
// puts the file back, even after a crash; for a server one transaction. Ended without Conferma
// (an exception, a cancel), it rolls back.
class TModifica
{
public:
    TModifica() = default;
    virtual ~TModifica() = default;
    TModifica(const TModifica &) = delete;
    TModifica &operator=(const TModifica &) = delete;

    // Keeps the writes for good. Throws ErroreArchivio when the store could not; they are then
    // rolled back.
    virtual void Conferma() = 0;
    // Rolls back now; false when a file could not be put back whole (its journal then stays,
    // and the next opening puts it back).
    virtual bool Annulla() = 0;
};

// One dictionary opened for one command: a .diz file (TArchivio) or a dictionary on a team's
// server (TArchivioServer). Every operation throws ErroreArchivio on failure. Positions are
// 0-based indexes here; an entry's index is its order of creation.
class TDeposito
{
public:
    enum class Uso
    {
        Lettura,
        // Reading and writing; a missing file is made empty.
        Scrittura,
        // Reading and writing one that is there: a missing file is Motivo::Mancante.
        Modifica
    };

    TDeposito() = default;
    virtual ~TDeposito() = default;
    TDeposito(const TDeposito &) = delete;
    TDeposito &operator=(const TDeposito &) = delete;

    virtual qint64 NumeroSchede() = 0;
    virtual void Posiziona(qint64 indice) = 0;
    virtual qint64 Posizione() const = 0;
    virtual void Leggi(TScheda &scheda) = 0;
    // Writes over the entry at the index, whatever happened to it since it was read.
    virtual void Scrivi(const TScheda &scheda) = 0;
    virtual bool FineArchivio() = 0;
    // After a write, returns only once the written entries are kept for good.
    virtual void Chiudi() = 0;
    // The same without closing.
    virtual void Sincronizza() = 0;

    // Every entry from the current index to the end, in order, with its 1-based position.
    virtual void Scorri(const std::function<void(const TScheda &, qint64)> &funzione,
                        const TAvanzamento &avanzamento = {}) = 0;
    // The same, where the store may skip the entries the restriction leaves out.
    virtual void ScorriRistretto(const TRestrizione &,
                                 const std::function<void(const TScheda &, qint64)> &funzione,
                                 const TAvanzamento &avanzamento = {})
    {
        Scorri(funzione, avanzamento);
    }

    // Appends at the end and returns the new entry's 1-based position; two workstations
    // appending at once never take the same position.
    virtual qint64 Accoda(const TScheda &scheda, const TAvanzamento &attesa = {}) = 0;
    // Appends quante entries, each filled by riempi (handed zeroed), all or none; returns the
    // 0-based index of the first.
    virtual qint64 AccodaTutte(qint64 quante, const std::function<void(TScheda &)> &riempi,
                               const TAvanzamento &attesa = {},
                               const TAvanzamento &avanzamento = {}) = 0;

    // Opens a batch of writes kept all or none (see TModifica): other workstations' appends
    // wait until it ends. attesa hears of that wait as for Accoda.
    virtual std::unique_ptr<TModifica> Modifica(const TAvanzamento &attesa = {}) = 0;

    // The version of the entry last read, written or appended: it grows by one at every save.
    // 0 where entries carry no version (a file).
    virtual qint64 Versione() const { return 0; }
    // Writes over the entry at the index only if it still has versione; otherwise throws
    // Motivo::Conflitto and writes nothing. Where entries carry no version, it is Scrivi.
    virtual void ScriviSeVersione(const TScheda &scheda, qint64 /*versione*/) { Scrivi(scheda); }

    // What the entries have beyond their records (see TCorredi): to save an entry's, Prepara
    // them, then write its record as always. A store that keeps none has an empty one.
    virtual TCorredi &Corredi() { return nessunCorredo; }
    // Appends an entry with its extras and returns its 1-based position; the extras are
    // prepared for the index the append takes.
    virtual qint64 AccodaConCorredo(const TScheda &scheda, const TCorredo &corredo,
                                    const TAvanzamento &attesa = {})
    {
        if (corredo.Vuoto())
            return Accoda(scheda, attesa);
        // A store that keeps none refuses them before anything is written.
        Corredi().Prepara(NumeroSchede(), scheda, corredo);
        return Accoda(scheda, attesa);
    }

private:
    TCorrediAssenti nessunCorredo;
};
