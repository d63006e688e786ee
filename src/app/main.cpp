#include "core/common/Lingua.h"
#include "core/common/Messaggi.h"
#include "core/common/Programma.h"
#include "core/shell/AvvioComandi.h"
#include "ui/access/PasswordServer.h"
#include "ui/shell/Guida.h"
#include "ui/shell/MessaggiReali.h"
#include "ui/shell/Schermate.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <csignal>

int main(int argc, char *argv[])
{
#ifdef SIGXFSZ
    // A file-size limit is then a write that fails, which every writer reports and undoes,
    // not a death in the middle of one.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // The name makes the user's data folder of an installed program (~/.local/share/Glossora);
    // no organisation name, which would add a folder level above it.
    QCoreApplication::setApplicationName(QStringLiteral("Glossora"));
    QStringList argomenti;
    for (int k = 1; k < argc; ++k)
        argomenti << QFile::decodeName(argv[k]);
    if (RigaDiComando::ERigaDiComando(argomenti))
        return RigaDiComando::Avvia(argc, argv);
    QApplication applicazione(argc, argv);
    CaricaTraduzioniQt();
    // Matches the window to its desktop menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("glossora"));
    ImpostaMessaggiReali();
    ImpostaRichiestaPasswordServer(
        [](QWidget *sopra) { TfrmGuida::Mostra(sopra, ArgomentoGuida::Server); });
    // Before the first screen: the login reads the store from the data folder. A folder that
    // cannot be made would otherwise show only as a password always refused.
    if (!PreparaCartelle())
        Messaggio(QStringLiteral("Attenzione: non \u00E8 stato possibile preparare la cartella "
                                 "dei dati del programma.\r\n\r\n") +
                      QDir::toNativeSeparators(CartellaProgramma()),
                  TipoMessaggio::Errore, PulsantiMessaggio::OkAnnulla);
    TSchermate schermate;
    return schermate.Esegui();
}
