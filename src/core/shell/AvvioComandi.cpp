#include "core/shell/AvvioComandi.h"

#include "core/common/Programma.h"
#include "core/data/Connessioni.h"
#include "core/shell/ComandiPubblica.h"
#include "core/shell/ComandiScambio.h"
#include "core/shell/ComandiServer.h"
#include "core/shell/Terminale.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTextStream>

namespace RigaDiComando {
namespace {

const QString nomeProgramma = QStringLiteral("glossora");

// A new command is one more line here and its function.
const QList<TComando> &Comandi()
{
    static const QList<TComando> comandi = {
        {QStringLiteral("pubblica"),
         QStringLiteral("Pubblica il dizionario come libro PDF o come sito web"),
         ComandiPubblica::Pubblica},
        {QStringLiteral("esporta"),
         QStringLiteral("Scrive il dizionario in TBX, XLSX, CSV o come Dizionario.xls"),
         ComandiScambio::Esporta},
        {QStringLiteral("importa"),
         QStringLiteral("Aggiunge al dizionario le righe di un file CSV, XLSX, ODS, TBX o XLS"),
         ComandiScambio::Importa},
        {QStringLiteral("server"),
         QStringLiteral("Elenca i dizionari di un server, vi carica un dizionario o lo scarica"),
         ComandiServer::Server},
    };
    return comandi;
}

} // namespace

int Esegui(const QStringList &argomenti, QIODevice &ingresso, QTextStream &uscita,
           QTextStream &errori, const TEco &eco)
{
    TContesto contesto{ingresso, uscita, errori, eco, nomeProgramma};
    // A server's password that the password file does not give is asked on the terminal, never
    // read from standard input, which --password-stdin keeps for the program's own.
    Connessioni::ImpostaRichiestaPassword(ComandiServer::RichiestaPassword(contesto));
    const auto fine = qScopeGuard([] {
        Connessioni::ImpostaRichiestaPassword({});
        Connessioni::ChiudiTutte();
    });
    return Principale(Comandi(),
                      QStringLiteral("Senza comando si apre il programma con le sue "
                                     "schermate.\n\nCodici di uscita: 0 "
                                     "riuscito; 1 non riuscito, con il motivo sull'errore "
                                     "standard; 2 argomenti non validi."),
                      argomenti, contesto);
}

int Avvia(int argc, char *argv[])
{
    // A command shows no window: drawn off screen, it runs the same on a server and in a
    // session whose display has gone away.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The book's text needs the fonts, not the widgets.
    QGuiApplication applicazione(argc, argv);
    QTextStream uscita(stdout);
    QTextStream errori(stderr);
    // The password store is where the screens read it.
    if (!PreparaCartelle())
        errori << QStringLiteral("Attenzione: non \u00E8 stato possibile preparare la cartella "
                                 "dei dati del programma: ")
               << QDir::toNativeSeparators(CartellaProgramma()) << u'\n';
    // Unbuffered: read byte by byte, so no copy of the password stays in a buffer of Qt's.
    // A closed standard input stays closed here, and gives no password.
    QFile ingresso;
    ingresso.open(0, QIODevice::ReadOnly | QIODevice::Unbuffered);
    TEco eco;
    if (Terminale::IngressoInterattivo())
        eco = Terminale::Eco;
    return Esegui(QCoreApplication::arguments().mid(1), ingresso, uscita, errori, eco);
}

} // namespace RigaDiComando
