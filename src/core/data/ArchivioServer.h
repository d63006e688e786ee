#pragma once

#include "core/data/Deposito.h"

#include <QString>

#include <functional>
#include <memory>

// A dictionary kept on a team's PostgreSQL server. Each entry is stored as its 5,734-byte
// record, so any entry can go back to a file unchanged, with its position (order of creation)
// and a version that every save raises by one. Writes run in transactions: a dropped
// connection leaves nothing half-saved. Every statement binds its values.
class TArchivioServer : public TDeposito
{
public:
    TArchivioServer();
    ~TArchivioServer() override;

    // connessione as in Connessioni, dizionario as listed by Connessioni::Dizionari.
    void Apri(const QString &connessione, const QString &dizionario, Uso uso = Uso::Scrittura);
    // Creates the dictionary, empty, and opens it for writing inside the change returned: the
    // dictionary and what is appended to it are kept only by its Conferma, and a rollback or a
    // failure leave no trace of either. Motivo::Conflitto when the server already has a
    // dictionary of that name.
    std::unique_ptr<TModifica> Crea(const QString &connessione, const QString &dizionario);

    qint64 NumeroSchede() override;
    void Posiziona(qint64 indice) override;
    qint64 Posizione() const override;
    void Leggi(TScheda &scheda) override;
    void Scrivi(const TScheda &scheda) override;
    bool FineArchivio() override;
    void Chiudi() override;
    void Sincronizza() override;
    void Scorri(const std::function<void(const TScheda &, qint64)> &funzione,
                const TAvanzamento &avanzamento = {}) override;
    void ScorriRistretto(const TRestrizione &restrizione,
                         const std::function<void(const TScheda &, qint64)> &funzione,
                         const TAvanzamento &avanzamento = {}) override;
    qint64 Accoda(const TScheda &scheda, const TAvanzamento &attesa = {}) override;
    qint64 AccodaTutte(qint64 quante, const std::function<void(TScheda &)> &riempi,
                       const TAvanzamento &attesa = {},
                       const TAvanzamento &avanzamento = {}) override;
    // One transaction, which holds the dictionary's row so that other workstations' appends
    // wait.
    std::unique_ptr<TModifica> Modifica(const TAvanzamento &attesa = {}) override;
    qint64 Versione() const override;
    void ScriviSeVersione(const TScheda &scheda, qint64 versione) override;

    // The extras live in tables beside the entries. Prepared extras wait for the next write of
    // their entry (Scrivi, ScriviSeVersione, or an append at that index, from within riempi
    // too) and go with it in its transaction, if the record written is the one they were
    // prepared for; any write ends the wait for all. A save raises the entry's version also
    // when only its extras change, so that other workstations see it as any other save.
    TCorredi &Corredi() override;
    qint64 AccodaConCorredo(const TScheda &scheda, const TCorredo &corredo,
                            const TAvanzamento &attesa = {}) override;

private:
    friend class TModificaServer;
    class TCorrediServer;
    void Blocca(const TAvanzamento &attesa);
    void Sblocca();
    void Annulla();

    struct TStato;
    std::unique_ptr<TStato> stato;
    std::unique_ptr<TCorrediServer> corredi;
};
