#pragma once

#include <QString>

#include <functional>

// The folder, with its trailing separator, where the program keeps what it writes: the
// dictionaries, the password store, the export; every such file is named by appending to it.
// It is the executable's folder when that is a program folder of its own (the shipped files
// beside the executable) and a file can be made there, as on a copy on a USB stick; otherwise
// the user's data folder (an installed package).
QString CartellaProgramma();
// The folder, with its trailing separator, of what ships with the program: the guide and the
// first-access password store. The executable's folder, or the installed share folder.
QString CartellaDotazione();
// Both folders become this one, as in a program folder that can be written.
void ImpostaCartellaProgramma(const QString &cartella);

// The password store's file name, in both folders.
QString NomeArchivioAccesso();

// Chooses the folders for an executable in `eseguibile` whose shipped files are in
// `dotazione`: the data go beside the executable when the shipped files are there too and the
// folder can be written, otherwise to `datiUtente`, made if missing. A data folder without a
// password store gets a copy of the shipped one; an existing store is never replaced. False when
// the data folder cannot be made or the store cannot be copied there.
bool PreparaCartelle(const QString &eseguibile, const QString &dotazione,
                     const QString &datiUtente);
// The same for the running program, at its start, so the store is in place before the login;
// the shipped files are beside the executable or in the share folder it was installed with.
bool PreparaCartelle();

// True when a file can be made in the folder: the permission bits alone do not tell (root,
// read-only mounts, network shares).
bool CartellaScrivibile(const QString &cartella);

// Ends the event loop and so the program; tests record it instead.
void Termina();
void ImpostaGestoreTermina(std::function<void()> gestore);
