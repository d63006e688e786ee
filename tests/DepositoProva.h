#pragma once

// A store that passes everything to a real one and runs a test's hook just before a change is
// kept, where a test cuts the server's connection: installed through the opening seam, so the
// stores themselves carry no hook of a test's.

#include "core/data/Dizionario.h"

#include <functional>
#include <memory>
#include <utility>

// Passes everything to a real store: the test stores below change only what they test.
class TInoltro : public TDeposito
{
public:
    explicit TInoltro(std::unique_ptr<TDeposito> vero) : vero(std::move(vero)) {}

    qint64 NumeroSchede() override { return vero->NumeroSchede(); }
    void Posiziona(qint64 indice) override { vero->Posiziona(indice); }
    qint64 Posizione() const override { return vero->Posizione(); }
    void Leggi(TScheda &scheda) override { vero->Leggi(scheda); }
    void Scrivi(const TScheda &scheda) override { vero->Scrivi(scheda); }
    bool FineArchivio() override { return vero->FineArchivio(); }
    void Chiudi() override { vero->Chiudi(); }
    void Sincronizza() override { vero->Sincronizza(); }
    void Scorri(const std::function<void(const TScheda &, qint64)> &funzione,
                const TAvanzamento &avanzamento) override
    {
        vero->Scorri(funzione, avanzamento);
    }
    void ScorriRistretto(const TRestrizione &restrizione,
                         const std::function<void(const TScheda &, qint64)> &funzione,
                         const TAvanzamento &avanzamento) override
    {
        vero->ScorriRistretto(restrizione, funzione, avanzamento);
    }
    qint64 Accoda(const TScheda &scheda, const TAvanzamento &attesa) override
    {
        return vero->Accoda(scheda, attesa);
    }
    qint64 AccodaTutte(qint64 quante, const std::function<void(TScheda &)> &riempi,
                       const TAvanzamento &attesa, const TAvanzamento &avanzamento) override
    {
        return vero->AccodaTutte(quante, riempi, attesa, avanzamento);
    }
    qint64 Versione() const override { return vero->Versione(); }
    void ScriviSeVersione(const TScheda &scheda, qint64 versione) override
    {
        vero->ScriviSeVersione(scheda, versione);
    }
    std::unique_ptr<TModifica> Modifica(const TAvanzamento &attesa) override
    {
        return vero->Modifica(attesa);
    }
    TCorredi &Corredi() override { return vero->Corredi(); }
    qint64 AccodaConCorredo(const TScheda &scheda, const TCorredo &corredo,
                            const TAvanzamento &attesa) override
    {
        return vero->AccodaConCorredo(scheda, corredo, attesa);
    }

protected:
    std::unique_ptr<TDeposito> vero;
};

class TDepositoProva : public TInoltro
{
public:
    TDepositoProva(std::unique_ptr<TDeposito> vero, std::function<void()> &primaDiConfermare)
        : TInoltro(std::move(vero)), primaDiConfermare(primaDiConfermare)
    {
    }

    std::unique_ptr<TModifica> Modifica(const TAvanzamento &attesa) override
    {
        class TModificaProva : public TModifica
        {
        public:
            TModificaProva(std::unique_ptr<TModifica> vera, std::function<void()> &prima)
                : vera(std::move(vera)), prima(prima)
            {
            }
            void Conferma() override
            {
                // Taken first, so a hook may clear itself and run once.
                if (const auto gancio = prima)
                    gancio();
                vera->Conferma();
            }
            bool Annulla() override { return vera->Annulla(); }

        private:
            std::unique_ptr<TModifica> vera;
            std::function<void()> &prima;
        };
        return std::make_unique<TModificaProva>(vero->Modifica(attesa), primaDiConfermare);
    }

    // Every store opened from now on is wrapped, its changes running primaDiConfermare.
    static void Installa(std::function<void()> &primaDiConfermare)
    {
        ImpostaApertura([&primaDiConfermare](const TDizionario &dizionario, Uso uso) {
            return std::make_unique<TDepositoProva>(AperturaReale(dizionario, uso),
                                                    primaDiConfermare);
        });
    }

private:
    std::function<void()> &primaDiConfermare;
};

// A store that hands over conta entries of a real one (read, or filled to be appended), then
// fails as a store does halfway: a file that cannot be read on, a server that drops the
// connection. For the writers: what they made of the entries before must not pass for the
// dictionary.
class TDepositoGuasto : public TInoltro
{
public:
    TDepositoGuasto(std::unique_ptr<TDeposito> vero, qint64 conta, ErroreArchivio guasto)
        : TInoltro(std::move(vero)), restano(conta), guasto(std::move(guasto))
    {
    }

    void Leggi(TScheda &scheda) override
    {
        Conta();
        vero->Leggi(scheda);
    }
    void Scorri(const std::function<void(const TScheda &, qint64)> &funzione,
                const TAvanzamento &avanzamento) override
    {
        vero->Scorri(Contata(funzione), avanzamento);
    }
    void ScorriRistretto(const TRestrizione &restrizione,
                         const std::function<void(const TScheda &, qint64)> &funzione,
                         const TAvanzamento &avanzamento) override
    {
        vero->ScorriRistretto(restrizione, Contata(funzione), avanzamento);
    }
    qint64 Accoda(const TScheda &scheda, const TAvanzamento &attesa) override
    {
        Conta();
        return vero->Accoda(scheda, attesa);
    }
    qint64 AccodaTutte(qint64 quante, const std::function<void(TScheda &)> &riempi,
                       const TAvanzamento &attesa, const TAvanzamento &avanzamento) override
    {
        return vero->AccodaTutte(
            quante,
            [&](TScheda &scheda) {
                Conta();
                riempi(scheda);
            },
            attesa, avanzamento);
    }

private:
    void Conta()
    {
        if (restano-- <= 0)
            throw guasto;
    }
    std::function<void(const TScheda &, qint64)>
    Contata(const std::function<void(const TScheda &, qint64)> &funzione)
    {
        return [this, &funzione](const TScheda &scheda, qint64 posizione) {
            Conta();
            funzione(scheda, posizione);
        };
    }

    qint64 restano;
    ErroreArchivio guasto;
};
