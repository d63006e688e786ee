#include "core/data/Archivio.h"

#include "core/common/Salvataggio.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>

#include <cstring>

namespace {
constexpr QIODevice::OpenMode modoApertura = QIODevice::ReadWrite | QIODevice::Unbuffered;
constexpr int passoAttesaMs = 100;

// Root may write anywhere; a dictionary that nobody may write stays as it is all the same.
bool SegnatoSolaLettura(const QString &percorso)
{
    const QFileInfo info(percorso);
    return info.exists() &&
           !(info.permissions() &
             (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
}
} // namespace

TArchivio::~TArchivio()
{
    file.close();
}

void TArchivio::Apri(const QString &percorso, Uso uso)
{
    file.close();
    blocco.reset();
    indice = 0;
    scritto = false;
    file.setFileName(percorso);
    // Reading holds no write handle, so a read-only share or file reads as any other.
    if (uso == Uso::Lettura &&
        file.open(QIODevice::ReadOnly | QIODevice::Unbuffered | QIODevice::ExistingOnly))
        return;
    if (SegnatoSolaLettura(percorso))
        throw ErroreArchivio();
    if (file.open(modoApertura | QIODevice::ExistingOnly))
        return;
    // NewOnly: a file that appeared meanwhile is never truncated.
    if (!QFileInfo::exists(percorso) && file.open(modoApertura | QIODevice::NewOnly))
        return;
    // Another workstation may have created it between the two attempts.
    if (file.open(modoApertura | QIODevice::ExistingOnly))
        return;
    throw ErroreArchivio();
}

qint64 TArchivio::NumeroSchede()
{
    if (!file.isOpen())
        throw ErroreArchivio();
    return file.size() / DimensioneScheda;
}

void TArchivio::Posiziona(qint64 nuovoIndice)
{
    if (!file.isOpen() || nuovoIndice < 0)
        throw ErroreArchivio();
    indice = nuovoIndice;
}

void TArchivio::PortaCursore()
{
    const qint64 scostamento = indice * DimensioneScheda;
    if (file.pos() != scostamento && !file.seek(scostamento))
        throw ErroreArchivio();
}

void TArchivio::Leggi(TScheda &scheda)
{
    if (indice >= NumeroSchede())
        throw ErroreArchivio();
    PortaCursore();
    if (file.read(reinterpret_cast<char *>(&scheda), DimensioneScheda) != DimensioneScheda)
        throw ErroreArchivio();
    ++indice;
}

void TArchivio::Scrivi(const TScheda &scheda)
{
    if (!file.isOpen())
        throw ErroreArchivio();
    PortaCursore();
    scritto = true;
    if (file.write(reinterpret_cast<const char *>(&scheda), DimensioneScheda) != DimensioneScheda)
        throw ErroreArchivio();
    ++indice;
}

void TArchivio::Scorri(const std::function<void(const TScheda &, qint64)> &funzione,
                       const TAvanzamento &avanzamento)
{
    constexpr qint64 schedePerLettura = 183; // about 1 MiB
    const qint64 totale = NumeroSchede();
    QByteArray lettura;
    while (indice < totale) {
        const qint64 quante = qMin(schedePerLettura, totale - indice);
        lettura.resize(quante * DimensioneScheda);
        PortaCursore();
        const qint64 lette = file.read(lettura.data(), lettura.size()) / DimensioneScheda;
        if (lette <= 0)
            throw ErroreArchivio();
        for (qint64 i = 0; i < lette; ++i) {
            ++indice;
            funzione(*reinterpret_cast<const TScheda *>(lettura.constData() + i * DimensioneScheda),
                     indice);
        }
        if (avanzamento && !avanzamento(indice, totale))
            throw ErroreArchivio(ErroreArchivio::Motivo::Annullato);
    }
}

bool TArchivio::FineArchivio()
{
    return indice >= NumeroSchede();
}

void TArchivio::Chiudi()
{
    if (!file.isOpen())
        return;
    const bool suDisco = !scritto || Salvataggio::SuDisco(file);
    scritto = false;
    file.close();
    if (!suDisco || file.error() != QFileDevice::NoError)
        throw ErroreArchivio();
}

std::unique_ptr<QLockFile> TArchivio::PrendiBlocco(const TAvanzamento &attesa) const
{
    if (!file.isOpen())
        throw ErroreArchivio();
    auto preso = std::make_unique<QLockFile>(file.fileName() + QStringLiteral(".lock"));
    QElapsedTimer tempo;
    tempo.start();
    // Short tries, so whoever waits can be told and can give up.
    while (!preso->tryLock(passoAttesaMs)) {
        if (preso->error() != QLockFile::LockFailedError)
            throw ErroreArchivio();
        if (tempo.elapsed() >= attesaBloccoMs) {
            // The wait is over either way: whoever shows it can put it away.
            if (attesa)
                attesa(attesaBloccoMs, attesaBloccoMs);
            throw ErroreArchivio(ErroreArchivio::Motivo::Bloccato);
        }
        if (attesa && !attesa(tempo.elapsed(), attesaBloccoMs))
            throw ErroreArchivio(ErroreArchivio::Motivo::Annullato);
    }
    if (attesa)
        attesa(attesaBloccoMs, attesaBloccoMs);
    return preso;
}

void TArchivio::Blocca(const TAvanzamento &attesa)
{
    if (!blocco)
        blocco = PrendiBlocco(attesa);
}

void TArchivio::Sblocca()
{
    blocco.reset();
}

void TArchivio::Sincronizza()
{
    if (!file.isOpen())
        throw ErroreArchivio();
    if (scritto && !Salvataggio::SuDisco(file))
        throw ErroreArchivio();
    scritto = false;
}

qint64 TArchivio::Accoda(const TScheda &scheda, const TAvanzamento &attesa)
{
    return AccodaTutte(
               1, [&](TScheda &destinazione) { destinazione = scheda; }, attesa) +
           1;
}

qint64 TArchivio::AccodaTutte(qint64 quante, const std::function<void(TScheda &)> &riempi,
                              const TAvanzamento &attesa, const TAvanzamento &avanzamento)
{
    constexpr qint64 schedePerScrittura = 183; // about 1 MiB, as Scorri reads
    // Under a lock this object holds already, no second one: QLockFile is not reentrant.
    const std::unique_ptr<QLockFile> proprio = blocco ? nullptr : PrendiBlocco(attesa);
    const qint64 dimensione = file.size();
    const qint64 primo = NumeroSchede();
    // A trailing partial record is written over: its bytes go back too on a failure.
    QByteArray coda(dimensione - primo * DimensioneScheda, '\0');
    if (!coda.isEmpty() && (!file.seek(primo * DimensioneScheda) ||
                            file.read(coda.data(), coda.size()) != coda.size()))
        throw ErroreArchivio();
    Posiziona(primo);
    try {
        QByteArray scrittura;
        for (qint64 fatte = 0; fatte < quante;) {
            const qint64 parte = qMin(schedePerScrittura, quante - fatte);
            scrittura.fill('\0', parte * DimensioneScheda);
            for (qint64 i = 0; i < parte; ++i)
                riempi(*reinterpret_cast<TScheda *>(scrittura.data() + i * DimensioneScheda));
            PortaCursore();
            scritto = true;
            if (file.write(scrittura.constData(), scrittura.size()) != scrittura.size())
                throw ErroreArchivio();
            indice += parte;
            fatte += parte;
            if (avanzamento && !avanzamento(fatte, quante))
                throw ErroreArchivio(ErroreArchivio::Motivo::Annullato);
        }
        // On the disk before the lock is let go and before anyone is told it is saved; entries
        // the disk did not take are taken back, so a failed save never leaves them in the file.
        if (!Salvataggio::SuDisco(file))
            throw ErroreArchivio();
    } catch (...) {
        // A full disk may have taken part of a record: the file goes back to its length.
        file.resize(dimensione);
        if (!coda.isEmpty() && file.seek(primo * DimensioneScheda))
            file.write(coda);
        indice = primo;
        throw;
    }
    scritto = false;
    return primo;
}
