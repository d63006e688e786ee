#include "core/data/Archivio.h"

#include <QFileInfo>
#include <QLockFile>

#include <cstring>

namespace {
constexpr QIODevice::OpenMode modoApertura = QIODevice::ReadWrite | QIODevice::Unbuffered;
constexpr int attesaBloccoMs = 15000;
} // namespace

TArchivio::~TArchivio()
{
    file.close();
}

void TArchivio::Apri(const QString &percorso)
{
    file.close();
    indice = 0;
    file.setFileName(percorso);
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
    if (file.write(reinterpret_cast<const char *>(&scheda), DimensioneScheda) != DimensioneScheda)
        throw ErroreArchivio();
    ++indice;
}

void TArchivio::Scorri(const std::function<void(const TScheda &, qint64)> &funzione)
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
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw ErroreArchivio();
}

qint64 TArchivio::Accoda(const TScheda &scheda)
{
    if (!file.isOpen())
        throw ErroreArchivio();
    QLockFile blocco(file.fileName() + QStringLiteral(".lock"));
    if (!blocco.tryLock(attesaBloccoMs))
        throw ErroreArchivio();
    Posiziona(NumeroSchede());
    Scrivi(scheda);
    return Posizione();
}
