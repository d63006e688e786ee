#include "core/common/Programma.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
QString &Dati()
{
    static QString cartella;
    return cartella;
}

QString &Dotazione()
{
    static QString cartella;
    return cartella;
}

QString ConSeparatore(const QString &cartella)
{
    QString percorso = QDir::cleanPath(QDir(cartella).absolutePath());
    if (!percorso.endsWith(u'/'))
        percorso += u'/';
    return percorso;
}
} // namespace

// Before PreparaCartelle chooses, both are the executable's folder: asking makes and copies
// nothing.
QString CartellaProgramma()
{
    if (Dati().isEmpty())
        Dati() = ConSeparatore(QCoreApplication::applicationDirPath());
    return Dati();
}

QString CartellaDotazione()
{
    if (Dotazione().isEmpty())
        Dotazione() = ConSeparatore(QCoreApplication::applicationDirPath());
    return Dotazione();
}

void ImpostaCartellaProgramma(const QString &cartella)
{
    Dati() = Dotazione() = ConSeparatore(cartella);
}

QString NomeArchivioAccesso()
{
    return QStringLiteral("unins000.dll");
}

bool CartellaScrivibile(const QString &cartella)
{
    QTemporaryFile prova(QDir(cartella).filePath(QStringLiteral(".glossora-XXXXXX")));
    return prova.open();
}

bool PreparaCartelle(const QString &eseguibile, const QString &dotazione, const QString &datiUtente)
{
    Dotazione() = ConSeparatore(dotazione);
    // An installed program never writes beside its executable, even where it could (root, a
    // prefix in the user's home): only a program folder of its own holds the data.
    const bool accanto = Dotazione() == ConSeparatore(eseguibile) && CartellaScrivibile(eseguibile);
    // With no user data folder known, the data stay beside the executable and each write
    // there reports its own failure.
    if (!accanto && datiUtente.isEmpty()) {
        Dati() = ConSeparatore(eseguibile);
        return false;
    }
    Dati() = ConSeparatore(accanto ? eseguibile : datiUtente);
    if (!accanto && !QDir().mkpath(Dati()))
        return false;

    const QString archivio = Dati() + NomeArchivioAccesso();
    const QString iniziale = Dotazione() + NomeArchivioAccesso();
    if (archivio == iniziale || QFileInfo::exists(archivio) || !QFileInfo::exists(iniziale))
        return true;
    // Another instance starting at the same moment may have copied it first.
    if (!QFile::copy(iniziale, archivio))
        return QFileInfo::exists(archivio);
    // The copy keeps the shipped store's read-only bits; the user's own must take a changed
    // password.
    return QFile::setPermissions(archivio, QFile::permissions(archivio) | QFileDevice::ReadOwner |
                                               QFileDevice::WriteOwner);
}

bool PreparaCartelle()
{
    // The install rules' share folder, named from the executable's so any prefix works.
    const QString eseguibile = QCoreApplication::applicationDirPath();
    const QString installata = QDir(eseguibile).filePath(QStringLiteral(GLOSSORA_DOTAZIONE));
    return PreparaCartelle(eseguibile, QFileInfo(installata).isDir() ? installata : eseguibile,
                           QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

namespace {
std::function<void()> &GestoreTermina()
{
    static std::function<void()> gestore;
    return gestore;
}
} // namespace

void Termina()
{
    if (GestoreTermina())
        GestoreTermina()();
    else
        QCoreApplication::quit();
}

void ImpostaGestoreTermina(std::function<void()> gestore)
{
    GestoreTermina() = std::move(gestore);
}
