#include "core/data/ArchivioServer.h"

struct TArchivioServer::TStato
{
};

namespace {
[[noreturn]] void Manca()
{
    throw ErroreArchivio(ErroreArchivio::Motivo::Connessione);
}
} // namespace

TArchivioServer::TArchivioServer() = default;
TArchivioServer::~TArchivioServer() = default;
void TArchivioServer::Apri(const QString &, const QString &, Uso)
{
    Manca();
}
void TArchivioServer::Crea(const QString &, const QString &)
{
    Manca();
}
qint64 TArchivioServer::NumeroSchede()
{
    Manca();
}
void TArchivioServer::Posiziona(qint64)
{
    Manca();
}
qint64 TArchivioServer::Posizione() const
{
    return 0;
}
void TArchivioServer::Leggi(TScheda &)
{
    Manca();
}
void TArchivioServer::Scrivi(const TScheda &)
{
    Manca();
}
bool TArchivioServer::FineArchivio()
{
    Manca();
}
void TArchivioServer::Chiudi() {}
void TArchivioServer::Sincronizza() {}
void TArchivioServer::Scorri(const std::function<void(const TScheda &, qint64)> &,
                             const TAvanzamento &)
{
    Manca();
}
void TArchivioServer::ScorriRistretto(const TRestrizione &,
                                      const std::function<void(const TScheda &, qint64)> &,
                                      const TAvanzamento &)
{
    Manca();
}
qint64 TArchivioServer::Accoda(const TScheda &, const TAvanzamento &)
{
    Manca();
}
qint64 TArchivioServer::AccodaTutte(qint64, const std::function<void(TScheda &)> &,
                                    const TAvanzamento &, const TAvanzamento &)
{
    Manca();
}
void TArchivioServer::Blocca(const TAvanzamento &)
{
    Manca();
}
void TArchivioServer::Sblocca() {}
void TArchivioServer::Annulla() {}
qint64 TArchivioServer::Versione() const
{
    return 0;
}
void TArchivioServer::ScriviSeVersione(const TScheda &, qint64)
{
    Manca();
}
