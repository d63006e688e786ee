#pragma once

#include "core/common/Avanzamento.h"
#include "core/data/ErroreArchivio.h"
#include "core/data/Scheda.h"

#include <QString>

#include <functional>
#include <memory>
#include <new>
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

// One dictionary opened for one command: a .diz file (TArchivio) or a dictionary on a team's
// server (TArchivioServer). Every operation throws ErroreArchivio on failure. Positions are
// 0-based indexes here; an entry's index is its order of creation.
class TDeposito
{
public:
    enum class Uso
    {
        Lettura,
        Scrittura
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

    // Keeps other workstations' appends out from Blocca to Sblocca.
    virtual void Blocca(const TAvanzamento &attesa = {}) = 0;
    virtual void Sblocca() = 0;

    // Whether the writes between Blocca and Sblocca are kept all or none by the store itself
    // (Annulla drops them); a file needs a copy made beforehand instead.
    virtual bool Transazionale() const { return false; }
    // Drops the writes since Blocca, where the store is transactional.
    virtual void Annulla() {}

    // The version of the entry last read, written or appended: it grows by one at every save.
    // 0 where entries carry no version (a file).
    virtual qint64 Versione() const { return 0; }
    // Writes over the entry at the index only if it still has versione; otherwise throws
    // Motivo::Conflitto and writes nothing. Where entries carry no version, it is Scrivi.
    virtual void ScriviSeVersione(const TScheda &scheda, qint64 /*versione*/) { Scrivi(scheda); }
};

// Whether the name given for a dictionary names one kept on a server (see Connessioni).
bool SuServer(const QString &nome);

// Opens the dictionary by the name the commands carry: a file's path, or a server
// dictionary's name (Connessioni::NomeServer). A missing file is created empty, as the
// record layer always did; a missing server dictionary is Motivo::Assente.
std::unique_ptr<TDeposito> ApriDeposito(const QString &nome,
                                        TDeposito::Uso uso = TDeposito::Uso::Scrittura);

// Whether the dictionary is there, without creating it. Throws ErroreArchivio when a server
// cannot tell.
bool DepositoPresente(const QString &nome);
// The same, false also when a server cannot tell: for commands whose own read would fail too.
bool DepositoPresente(const QString &nome, std::nothrow_t);

// The message for a failure that only a server dictionary has; fisso, the command's own
// message, for the rest.
QString TestoErrore(const ErroreArchivio &errore, const QString &fisso);
