#pragma once

#include <QByteArray>
#include <QString>

struct zip;

// A zip archive held in memory, whose parts are read whole with bounds against archives that
// unpack to far more than they hold. The messages are made by the format that reads it, from
// the reason given here ("archivio danneggiato"...).
namespace Zip {

class TArchivio
{
public:
    explicit TArchivio(const QByteArray &dati);
    ~TArchivio();
    TArchivio(const TArchivio &) = delete;
    TArchivio &operator=(const TArchivio &) = delete;

    bool Aperto() const { return archivio != nullptr; }

    enum class Parte
    {
        Letta,
        Assente,
        Errore,
    };

    // The part's bytes, never more than the bound whatever its header claims; on Errore,
    // perche says why, in Italian.
    Parte Leggi(const QString &nome, QByteArray &byte, QString &perche);

private:
    zip *archivio = nullptr;
};

} // namespace Zip
