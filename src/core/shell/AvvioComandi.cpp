#include "core/shell/AvvioComandi.h"

#include "core/common/Messaggi.h"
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

// The bytes as text: UTF-8 where they are, the others as \xE8, so the user can tell which.
QString ByteVisibili(const QByteArray &byte)
{
    QString testo;
    for (qsizetype k = 0; k < byte.size();) {
        const auto b = static_cast<unsigned char>(byte[k]);
        const qsizetype lunghezza = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        const QByteArray pezzo = byte.mid(k, lunghezza);
        const QString decodificato = QString::fromUtf8(pezzo);
        if (decodificato.toUtf8() == pezzo) {
            testo += decodificato;
            k += lunghezza;
        } else {
            testo += QStringLiteral("\\x") + QString::number(b, 16).toUpper();
            ++k;
        }
    }
    return testo;
}

} // namespace

std::optional<QString> Intraducibile(const QByteArray &argomento)
{
    // Qt reads and writes every file name in the system's encoding, UTF-8 on Unix whatever the
    // locale, and has no way round it: bytes it cannot decode would name another file, or none.
    if (QFile::encodeName(QFile::decodeName(argomento)) == argomento)
        return std::nullopt;
    return QStringLiteral("Attenzione: l'argomento %1 non \u00E8 un testo UTF-8, e il programma "
                          "non potrebbe riprodurne i byte. Se \u00E8 il nome di un file, "
                          "rinominarlo in UTF-8 (per esempio con convmv) e riprovare.")
        .arg(Citato(ByteVisibili(argomento)));
}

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
    // What the store tells the user on its own (a dictionary put back after a crash) goes with
    // the command's other words; nobody is there to answer a question.
    ImpostaGestoreMessaggi(
        [&errori](const QString &testo, TipoMessaggio, PulsantiMessaggio pulsanti) {
            errori << QString(testo).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) << u'\n';
            errori.flush();
            return RispostaPredefinita(pulsanti);
        });
    const auto senzaGestore = qScopeGuard([] { ImpostaGestoreMessaggi({}); });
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
    // Qt's own options are gone from argv by now, as from the arguments.
    for (int k = 1; k < argc; ++k) {
        if (const auto messaggio = Intraducibile(QByteArray(argv[k]))) {
            TContesto contesto{ingresso, uscita, errori, eco, nomeProgramma};
            return ArgomentiErrati(*messaggio, contesto);
        }
    }
    return Esegui(QCoreApplication::arguments().mid(1), ingresso, uscita, errori, eco);
}

} // namespace RigaDiComando
