#pragma once

#include <QString>

// The message for a dictionary a command could not read, where the command learnt only that
// it failed: for a server's dictionary the reason is asked again of the server, so the user
// reads whether it is unreachable, refused them or lost the dictionary; a file keeps fisso,
// the command's own message.
QString TestoIlleggibile(const QString &nomeDizionario, const QString &fisso);
