#include "core/data/Archivio.h"

#include "core/common/Salvataggio.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>

#include <cstring>
#include <map>
#include <set>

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

struct TArchivio::TDiario
{
    qint64 dimensione = 0;
    // The bytes of a trailing partial record, which an append writes over.
    QByteArray coda;
    QString copia;
    // Records written over: their old bytes are in the copy, or here without one.
    std::set<qint64> riscritte;
    std::map<qint64, QByteArray> vecchie;
};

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
    if (uso != Uso::Scrittura && !QFileInfo(percorso).isFile())
        throw ErroreArchivio(ErroreArchivio::Motivo::Mancante);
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
    if (diario && (indice + 1) * DimensioneScheda <= diario->dimensione) {
        if (!diario->copia.isEmpty()) {
            diario->riscritte.insert(indice);
        } else if (!diario->vecchie.count(indice)) {
            QByteArray vecchia(DimensioneScheda, '\0');
            PortaCursore();
            if (file.read(vecchia.data(), vecchia.size()) != vecchia.size())
                throw ErroreArchivio();
            diario->vecchie.emplace(indice, std::move(vecchia));
        }
    }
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

namespace {
QString NomeCopia(const QString &percorso)
{
    const QString base = percorso + QStringLiteral(".copia-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString copia = base;
    // Two changes within a second keep both copies.
    for (int n = 2; QFileInfo::exists(copia); ++n)
        copia = base + u'-' + QString::number(n);
    return copia;
}
} // namespace

class TModificaFile : public TModifica
{
public:
    TModificaFile(TArchivio &archivio, const TAvanzamento &attesa, bool conCopia)
        : archivio(archivio)
    {
        if (archivio.diario)
            throw ErroreArchivio();
        auto preso = archivio.PrendiBlocco(attesa);
        QFile &file = archivio.file;
        diario.dimensione = file.size();
        diario.coda = archivio.Coda(diario.dimensione);
        if (conCopia) {
            diario.copia = NomeCopia(file.fileName());
            if (!QFile::copy(file.fileName(), diario.copia))
                throw ErroreArchivio();
            QFile copia(diario.copia);
            if (!copia.open(QIODevice::ReadWrite) || !Salvataggio::SuDisco(copia)) {
                copia.close();
                QFile::remove(diario.copia);
                throw ErroreArchivio();
            }
        }
        archivio.blocco = std::move(preso);
        archivio.diario = &diario;
    }

    ~TModificaFile() override
    {
        if (archivio.diario == &diario)
            Annulla();
    }

    void Conferma() override
    {
        if (archivio.diario != &diario)
            throw ErroreArchivio();
        try {
            archivio.Sincronizza();
        } catch (const ErroreArchivio &) {
            Annulla();
            throw;
        }
        Fine();
    }

    bool Annulla() override
    {
        if (archivio.diario != &diario)
            return false;
        bool ripristinato = true;
        QFile &file = archivio.file;
        const auto riscrivi = [&](qint64 indice, const QByteArray &byte) {
            ripristinato = ripristinato && file.seek(indice * DimensioneScheda) &&
                           file.write(byte) == byte.size();
        };
        if (!diario.riscritte.empty()) {
            QFile copia(diario.copia);
            ripristinato = copia.open(QIODevice::ReadOnly);
            QByteArray byte(DimensioneScheda, '\0');
            for (const qint64 indice : diario.riscritte) {
                ripristinato = ripristinato && copia.seek(indice * DimensioneScheda) &&
                               copia.read(byte.data(), byte.size()) == byte.size();
                riscrivi(indice, byte);
            }
        }
        for (const auto &[indice, byte] : diario.vecchie)
            riscrivi(indice, byte);
        const qint64 intere = diario.dimensione - diario.coda.size();
        if (file.size() != diario.dimensione) {
            ripristinato = ripristinato && file.resize(intere);
            if (!diario.coda.isEmpty())
                riscrivi(intere / DimensioneScheda, diario.coda);
        }
        ripristinato = ripristinato && Salvataggio::SuDisco(file);
        archivio.scritto = false;
        if (ripristinato && !diario.copia.isEmpty()) {
            QFile::remove(diario.copia);
            diario.copia.clear();
        }
        Fine();
        return ripristinato;
    }

    QString Copia() const override { return diario.copia; }

private:
    void Fine()
    {
        archivio.diario = nullptr;
        archivio.blocco.reset();
    }

    TArchivio &archivio;
    TArchivio::TDiario diario;
};

std::unique_ptr<TModifica> TArchivio::Modifica(const TAvanzamento &attesa, bool conCopia)
{
    if (!file.isOpen())
        throw ErroreArchivio();
    return std::make_unique<TModificaFile>(*this, attesa, conCopia);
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

QByteArray TArchivio::Coda(qint64 dimensione)
{
    const qint64 intere = dimensione / DimensioneScheda * DimensioneScheda;
    QByteArray coda(dimensione - intere, '\0');
    if (!coda.isEmpty() &&
        (!file.seek(intere) || file.read(coda.data(), coda.size()) != coda.size()))
        throw ErroreArchivio();
    return coda;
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
    const QByteArray coda = Coda(dimensione);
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
