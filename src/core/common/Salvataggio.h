#pragma once

class QByteArray;
class QFileDevice;
class QString;
class QSaveFile;

// Writes that the program reports as done must be whole and on the disk.
namespace Salvataggio {

// Commits only when every byte written reached the file. QSaveFile buffers, and a write that
// fails when the buffer is emptied (a full disk) would otherwise go unseen and the empty new
// file would take the old one's place.
bool Conferma(QSaveFile &file);

// Whether what was written to the open file has reached the disk, so a power cut after the
// program says "saved" cannot take it back.
bool SuDisco(QFileDevice &file);

// Whether the folder's list of names (a file made or removed in it) has reached the disk.
bool CartellaSuDisco(const QString &percorsoFile);

// Whether the open file is the one the path names, with no symbolic link on the way: a link
// put in its place between a check and the opening is seen.
bool ProprioQuelFile(const QFileDevice &file, const QString &percorso);

// What tells one file from another that later takes its name (device and inode); empty when
// nothing is there.
QByteArray Identita(const QString &percorso);

// Whether the file (or the folder it would be made in) is on a network file system (NFS, SMB),
// which several workstations may share.
bool SuRete(const QString &percorso);

// Sets the file's modification time to now.
bool Tocca(const QString &percorso);

// Whether both paths name one existing file, links and relative paths aside: a file written to
// destinazione would then take origine's place.
bool StessoFile(const QString &origine, const QString &destinazione);

} // namespace Salvataggio
