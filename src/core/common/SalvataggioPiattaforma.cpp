/*
 * POSIX and Linux system calls on the descriptor or path Qt gives: fdatasync and fsync make data
 * and folder entries durable, fstat against lstat checks identity, statfs reads the file system
 * type, and utimensat sets times.
 */
#include "core/common/Salvataggio.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace Salvataggio {

bool SuDisco(QFileDevice &file)
{
    // Qt's own buffer must reach the kernel first, or fdatasync would leave out the last bytes
    // written.
    if (!file.flush())
        return false;
    const int descrittore = file.handle();
    return descrittore >= 0 && ::fdatasync(descrittore) == 0;
}

bool CartellaSuDisco(const QString &percorsoFile)
{
    const QByteArray cartella = QFile::encodeName(QFileInfo(percorsoFile).absolutePath());
    // O_DIRECTORY makes the open fail unless the path is a folder; O_CLOEXEC keeps the descriptor
    // out of child processes.
    const int descrittore = ::open(cartella.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descrittore < 0)
        return false;
    const bool fatto = ::fsync(descrittore) == 0;
    ::close(descrittore);
    return fatto;
}

bool ProprioQuelFile(const QFileDevice &file, const QString &percorso)
{
    struct stat aperto = {};
    struct stat nome = {};
    // lstat does not follow a link, so a link at the path gives a non-regular mode and false;
    // equal device and inode mean the name and the open descriptor are one file.
    return file.handle() >= 0 && ::fstat(file.handle(), &aperto) == 0 &&
           ::lstat(QFile::encodeName(percorso).constData(), &nome) == 0 && S_ISREG(nome.st_mode) &&
           aperto.st_dev == nome.st_dev && aperto.st_ino == nome.st_ino;
}

QByteArray Identita(const QString &percorso)
{
    struct stat dati = {};
    if (::stat(QFile::encodeName(percorso).constData(), &dati) != 0)
        return {};
    // Compared, never shown: the two numbers' bytes, not their digits, since every opening of a
    // dictionary asks.
    const quint64 numeri[2] = {quint64(dati.st_dev), quint64(dati.st_ino)};
    // Always 16 bytes, two 64-bit numbers in the machine's byte order.
    return QByteArray(reinterpret_cast<const char *>(numeri), sizeof numeri);
}

bool SuRete(const QString &percorso)
{
    struct statfs dati = {};
    const QFileInfo file(percorso);
    // A file not yet made is judged by its folder's file system.
    const QString dove = file.exists() ? percorso : file.absolutePath();
    if (::statfs(QFile::encodeName(dove).constData(), &dati) != 0)
        return false;
    // The magic numbers of NFS, SMB, CIFS, SMB2 and Coda, AFS and 9P.
    switch (static_cast<unsigned long>(dati.f_type)) {
    case 0x6969UL:
    case 0x517BUL:
    case 0xFF534D42UL:
    case 0xFE534D42UL:
    case 0x73757245UL:
    case 0x5346414FUL:
    case 0x01021997UL:
        return true;
    default:
        return false;
    }
}

bool Tocca(const QString &percorso)
{
    // A null times array sets both access and modification times to the current time.
    return ::utimensat(AT_FDCWD, QFile::encodeName(percorso).constData(), nullptr, 0) == 0;
}

} // namespace Salvataggio
