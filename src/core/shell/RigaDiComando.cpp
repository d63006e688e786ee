#include "core/shell/RigaDiComando.h"

#include "core/access/Accesso.h"
#include "core/common/Programma.h"
#include "core/common/Salvataggio.h"
#include "core/common/Segreti.h"
#include "core/data/Connessioni.h"
#include "core/data/Dizionario.h"
#include "core/output/Libro.h"
#include "core/output/Pubblicazione.h"
#include "core/output/Sito.h"
#include "core/shell/ComandiScambio.h"
#include "core/shell/ComandiServer.h"
#include "core/shell/Terminale.h"

#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTextStream>

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace RigaDiComando {

QString Citato(const QString &testo)
{
    return QStringLiteral("\u00AB") + testo + QStringLiteral("\u00BB");
}

QString Nativo(const QString &percorso)
{
    // A server dictionary's name is no path: its slash stays.
    return TDizionario(percorso).Citato();
}

const QString &AvvisoPassword()
{
    static const QString avviso =
        QStringLiteral("Senza --password-stdin la password \u00E8 chiesta sul terminale, senza "
                       "mostrarla.");
    return avviso;
}

int Errore(const QString &messaggio, TContesto &contesto)
{
    contesto.errori << messaggio << u'\n' << Qt::flush;
    return uscitaFallita;
}

namespace {

const QString nomeProgramma = QStringLiteral("glossora");

TOpzione OpzioneAiuto()
{
    return {
        {QStringLiteral("h"), QStringLiteral("help")}, {}, QStringLiteral("Mostra questo aiuto")};
}

TOpzione OpzioneVersione()
{
    return {{QStringLiteral("v"), QStringLiteral("versione")},
            {},
            QStringLiteral("Mostra la versione del programma")};
}

QString ConTrattini(const QString &nome)
{
    return (nome.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + nome;
}

// Two columns, the second aligned: the names, then what they do.
QString Colonne(const QList<std::pair<QString, QString>> &righe)
{
    qsizetype larghezza = 0;
    for (const auto &[nome, testo] : righe)
        larghezza = std::max(larghezza, nome.size());
    QString colonne;
    for (const auto &[nome, testo] : righe)
        colonne += QStringLiteral("  ") + nome.leftJustified(larghezza + 3) + testo + u'\n';
    return colonne;
}

QString TestoOpzioni(const QList<TOpzione> &opzioni)
{
    QList<std::pair<QString, QString>> righe;
    for (const TOpzione &opzione : opzioni) {
        QStringList nomi;
        for (const QString &nome : opzione.nomi)
            nomi << ConTrattini(nome);
        QString nome = nomi.join(QStringLiteral(", "));
        if (!opzione.valore.isEmpty())
            nome += u' ' + opzione.valore;
        righe.append({nome, opzione.descrizione});
    }
    return QStringLiteral("Opzioni:\n") + Colonne(righe);
}

void Aggiungi(QCommandLineParser &analizzatore, const QList<TOpzione> &opzioni)
{
    for (const TOpzione &opzione : opzioni)
        analizzatore.addOption(
            QCommandLineOption(opzione.nomi, opzione.descrizione, opzione.valore));
}

// Qt's own messages are in English: ours say which argument is wrong.
QString ErroreDiAnalisi(const QCommandLineParser &analizzatore, const QList<TOpzione> &opzioni,
                        const QStringList &argomenti)
{
    if (!analizzatore.unknownOptionNames().isEmpty())
        return QStringLiteral("Attenzione: l'opzione %1 non esiste.")
            .arg(Citato(ConTrattini(analizzatore.unknownOptionNames().first())));
    for (qsizetype k = 0; k < argomenti.size() && argomenti[k] != u"--"; ++k) {
        for (const TOpzione &opzione : opzioni) {
            for (const QString &nome : opzione.nomi) {
                const QString scritto = ConTrattini(nome);
                if (opzione.valore.isEmpty() && argomenti[k].startsWith(scritto + u'='))
                    return QStringLiteral("Attenzione: l'opzione %1 non vuole un valore.")
                        .arg(Citato(scritto));
                if (!opzione.valore.isEmpty() && argomenti[k] == scritto &&
                    k + 1 == argomenti.size())
                    return QStringLiteral("Attenzione: manca il valore dell'opzione %1.")
                        .arg(Citato(scritto));
            }
        }
    }
    return QStringLiteral("Attenzione: la riga di comando non \u00E8 valida.");
}

int Livello(const QList<TComando> &comandi, const QString &descrizione,
            const QStringList &argomenti, TContesto &contesto, bool conVersione)
{
    QList<TOpzione> opzioni = {OpzioneAiuto()};
    if (conVersione)
        opzioni.append(OpzioneVersione());
    QCommandLineParser analizzatore;
    // What follows the command's name is the command's to read.
    analizzatore.setOptionsAfterPositionalArgumentsMode(
        QCommandLineParser::ParseAsPositionalArguments);
    Aggiungi(analizzatore, opzioni);
    if (!analizzatore.parse(QStringList{contesto.comando} + argomenti))
        return ArgomentiErrati(ErroreDiAnalisi(analizzatore, opzioni, argomenti), contesto);
    if (analizzatore.isSet(QStringLiteral("help"))) {
        QList<std::pair<QString, QString>> righe;
        for (const TComando &comando : comandi)
            righe.append({comando.nome, comando.sintesi});
        contesto.uscita << QStringLiteral("Uso: ") << contesto.comando
                        << QStringLiteral(" COMANDO [ARGOMENTI] [OPZIONI]\n\n") << descrizione
                        << QStringLiteral("\n\nComandi:\n") << Colonne(righe) << u'\n'
                        << TestoOpzioni(opzioni) << QStringLiteral("\nL'aiuto di ogni comando: ")
                        << contesto.comando << QStringLiteral(" COMANDO --help\n") << Qt::flush;
        return uscitaRiuscita;
    }
    if (conVersione && analizzatore.isSet(QStringLiteral("versione"))) {
        contesto.uscita << QStringLiteral("Glossora " GLOSSORA_VERSIONE "\n") << Qt::flush;
        return uscitaRiuscita;
    }
    const QStringList posizionali = analizzatore.positionalArguments();
    if (posizionali.isEmpty()) {
        QStringList nomi;
        for (const TComando &comando : comandi)
            nomi << comando.nome;
        return ArgomentiErrati(QStringLiteral("Attenzione: manca il comando dopo %1 (%2).")
                                   .arg(Citato(contesto.comando), nomi.join(QStringLiteral(", "))),
                               contesto);
    }
    for (const TComando &comando : comandi) {
        if (comando.nome == posizionali.first()) {
            TContesto interno = contesto;
            interno.comando += u' ' + comando.nome;
            return comando.esegui(posizionali.mid(1), interno);
        }
    }
    return ArgomentiErrati(QStringLiteral("Attenzione: il comando %1 non esiste.")
                               .arg(Citato(contesto.comando + u' ' + posizionali.first())),
                           contesto);
}

// The options that choose what to publish, in the book and in the website alike.
QList<TOpzione> OpzioniSelezione()
{
    return {OpzionePassword(),
            {{QStringLiteral("solo-completate")}, {}, QStringLiteral("Solo le schede completate")},
            {{QStringLiteral("settore")},
             QStringLiteral("SETTORE"),
             QStringLiteral("Solo le schede del settore indicato")},
            {{QStringLiteral("lettere")},
             QStringLiteral("A-C"),
             QStringLiteral("Solo le voci con queste iniziali: una lettera o un intervallo")}};
}

std::optional<int> LeggiSelezione(const QCommandLineParser &analizzatore,
                                  Pubblicazione::TSelezione &selezione, TContesto &contesto)
{
    selezione.soloCompletate = analizzatore.isSet(QStringLiteral("solo-completate"));
    selezione.settore = analizzatore.value(QStringLiteral("settore"));
    const QString lettere = analizzatore.value(QStringLiteral("lettere"));
    if (analizzatore.isSet(QStringLiteral("lettere")) &&
        !Pubblicazione::LeggiLettere(lettere, selezione))
        return ArgomentiErrati(QStringLiteral("Attenzione: le lettere %1 non sono valide: "
                                              "indicare una lettera o un intervallo come A-C.")
                                   .arg(Citato(lettere)),
                               contesto);
    return std::nullopt;
}

int Concludi(Pubblicazione::Esito esito, const QString &dizionario, const QString &riuscita,
             const QString &nonScritta, const QString &destinazione, TContesto &contesto)
{
    using Pubblicazione::Esito;
    switch (esito) {
    case Esito::Riuscita:
        contesto.uscita << riuscita.arg(QDir::toNativeSeparators(destinazione)) << u'\n'
                        << Qt::flush;
        return uscitaRiuscita;
    case Esito::Annullata:
        return Errore(QStringLiteral("Attenzione: la pubblicazione \u00E8 stata annullata."),
                      contesto);
    case Esito::NessunaVoce:
        return Errore(QStringLiteral("Attenzione: nessuna voce del dizionario corrisponde alla "
                                     "scelta fatta: non \u00E8 stato scritto nulla."),
                      contesto);
    case Esito::ErroreDizionario:
        return Errore(QStringLiteral("Attenzione: non \u00E8 stato possibile leggere il "
                                     "dizionario %1.")
                          .arg(Nativo(dizionario)),
                      contesto);
    case Esito::ErroreScrittura:
        return Errore(nonScritta.arg(Nativo(destinazione)), contesto);
    case Esito::CartellaOccupata:
        return Errore(QStringLiteral("Attenzione: la cartella %1 contiene gi\u00E0 altri file: "
                                     "indicare una cartella nuova, vuota o con un sito creato "
                                     "dal programma.")
                          .arg(Nativo(destinazione)),
                      contesto);
    }
    return uscitaFallita;
}

int PubblicaLibro(const QStringList &argomenti, TContesto &contesto)
{
    TForma forma;
    forma.posizionali = QStringLiteral("DIZIONARIO.diz FILE.pdf");
    forma.numeroPosizionali = 2;
    forma.descrizione = QStringLiteral("Scrive il dizionario come libro nel file PDF, con il nome "
                                       "del dizionario come titolo.\n") +
                        AvvisoPassword();
    forma.opzioni = OpzioniSelezione();
    forma.opzioni.append({{QStringLiteral("formato")},
                          QStringLiteral("A4|Letter"),
                          QStringLiteral("Formato della pagina (A4 se non indicato)")});
    QCommandLineParser analizzatore;
    if (const auto fine = Analizza(analizzatore, forma, argomenti, contesto))
        return *fine;
    Pubblicazione::TSelezione selezione;
    if (const auto fine = LeggiSelezione(analizzatore, selezione, contesto))
        return *fine;
    Libro::TOpzioni opzioni;
    const QString formato = analizzatore.value(QStringLiteral("formato"));
    if (formato.compare(QStringLiteral("Letter"), Qt::CaseInsensitive) == 0)
        opzioni.formato = QPageSize::Letter;
    else if (!formato.isEmpty() && formato.compare(QStringLiteral("A4"), Qt::CaseInsensitive) != 0)
        return ArgomentiErrati(
            QStringLiteral("Attenzione: il formato %1 non \u00E8 previsto: A4 o Letter.")
                .arg(Citato(formato)),
            contesto);
    const QString dizionario = analizzatore.positionalArguments().at(0);
    const QString pdf = analizzatore.positionalArguments().at(1);
    if (Salvataggio::StessoFile(dizionario, pdf))
        return ArgomentiErrati(QStringLiteral("Attenzione: il libro non pu\u00F2 prendere il "
                                              "posto del dizionario %1.")
                                   .arg(Nativo(dizionario)),
                               contesto);
    if (const auto fine = Accedi(analizzatore.isSet(QStringLiteral("password-stdin")), contesto))
        return *fine;
    if (const auto fine = DizionarioPresente(dizionario, contesto))
        return *fine;
    opzioni.titolo = Titolo(dizionario);
    opzioni.data = QDate::currentDate();
    return Concludi(Libro::SalvaPdf(pdf, dizionario, selezione, opzioni), dizionario,
                    QStringLiteral("Libro salvato in %1"),
                    QStringLiteral("Attenzione: non \u00E8 stato possibile scrivere il libro "
                                   "nel file %1."),
                    pdf, contesto);
}

int PubblicaSito(const QStringList &argomenti, TContesto &contesto)
{
    TForma forma;
    forma.posizionali = QStringLiteral("DIZIONARIO.diz CARTELLA");
    forma.numeroPosizionali = 2;
    forma.descrizione =
        QStringLiteral("Scrive il dizionario come sito web nella cartella, che si apre dal disco "
                       "senza server.\nUna cartella che esiste gi\u00E0 \u00E8 sostituita solo "
                       "se \u00E8 vuota o contiene un sito creato dal programma.\n") +
        AvvisoPassword();
    forma.opzioni = OpzioniSelezione();
    QCommandLineParser analizzatore;
    if (const auto fine = Analizza(analizzatore, forma, argomenti, contesto))
        return *fine;
    Pubblicazione::TSelezione selezione;
    if (const auto fine = LeggiSelezione(analizzatore, selezione, contesto))
        return *fine;
    const QString dizionario = analizzatore.positionalArguments().at(0);
    const QString cartella = analizzatore.positionalArguments().at(1);
    if (const auto fine = Accedi(analizzatore.isSet(QStringLiteral("password-stdin")), contesto))
        return *fine;
    if (const auto fine = DizionarioPresente(dizionario, contesto))
        return *fine;
    Sito::TOpzioni opzioni;
    opzioni.titolo = Titolo(dizionario);
    opzioni.data = QDate::currentDate();
    return Concludi(Sito::Scrivi(cartella, dizionario, selezione, opzioni), dizionario,
                    QStringLiteral("Sito salvato in %1"),
                    QStringLiteral("Attenzione: non \u00E8 stato possibile scrivere il sito "
                                   "nella cartella %1."),
                    cartella, contesto);
}

int Pubblica(const QStringList &argomenti, TContesto &contesto)
{
    return Smista(
        {{QStringLiteral("libro"), QStringLiteral("Scrive il dizionario come libro in un file PDF"),
          PubblicaLibro},
         {QStringLiteral("sito"),
          QStringLiteral("Scrive il dizionario come sito web in una cartella"), PubblicaSito}},
        QStringLiteral("Pubblica le voci scelte del dizionario in ordine alfabetico, "
                       "sotto la loro iniziale."),
        argomenti, contesto);
}

// A new command is one more line here and its function.
const QList<TComando> &Comandi()
{
    static const QList<TComando> comandi = {
        {QStringLiteral("pubblica"),
         QStringLiteral("Pubblica il dizionario come libro PDF o come sito web"), Pubblica},
        {QStringLiteral("esporta"),
         QStringLiteral("Scrive il dizionario in TBX, XLSX, CSV o come Dizionario.xls"),
         ComandiScambio::Esporta},
        {QStringLiteral("importa"),
         QStringLiteral("Aggiunge al dizionario le righe di un file CSV, XLSX, TBX o XLS"),
         ComandiScambio::Importa},
        {QStringLiteral("server"),
         QStringLiteral("Elenca i dizionari di un server, vi carica un dizionario o lo scarica"),
         ComandiServer::Server},
    };
    return comandi;
}

} // namespace

std::optional<int> ConnessioneNota(const QString &connessione, TContesto &contesto)
{
    if (Connessioni::Trova(connessione))
        return std::nullopt;
    return Errore(QStringLiteral("Attenzione: la connessione %1 non \u00E8 tra quelle del "
                                 "programma: aggiungerla nel file %2.")
                      .arg(Citato(connessione), Nativo(Connessioni::PercorsoImpostazioni())),
                  contesto);
}

QString Titolo(const QString &dizionario)
{
    return TDizionario(dizionario).Titolo();
}

std::optional<int> DizionarioPresente(const QString &dizionario, TContesto &contesto)
{
    const TDizionario d(dizionario);
    const QString &connessione = d.Connessione();
    const QString &nome = d.NomeSulServer();
    if (!connessione.isEmpty()) {
        if (const auto fine = ConnessioneNota(connessione, contesto))
            return fine;
        try {
            if (d.Presente())
                return std::nullopt;
        } catch (const ErroreArchivio &errore) {
            return Errore(TestoErrore(errore, QStringLiteral("Attenzione: non \u00E8 stato "
                                                             "possibile leggere il dizionario "
                                                             "%1.")
                                                  .arg(Nativo(dizionario))),
                          contesto);
        }
        return Errore(QStringLiteral("Attenzione: il dizionario %1 non esiste sul server della "
                                     "connessione %2.")
                          .arg(Citato(nome), Citato(connessione)),
                      contesto);
    }
    const QFileInfo informazioni(dizionario);
    if (!informazioni.exists())
        return Errore(
            QStringLiteral("Attenzione: il dizionario %1 non esiste.").arg(Nativo(dizionario)),
            contesto);
    if (!informazioni.isFile())
        return Errore(QStringLiteral("Attenzione: %1 non \u00E8 il file di un dizionario.")
                          .arg(Nativo(dizionario)),
                      contesto);
    return std::nullopt;
}

TOpzione OpzionePassword()
{
    return {{QStringLiteral("password-stdin")},
            {},
            QStringLiteral("Legge la password dalla prima riga dell'ingresso standard")};
}

bool ERigaDiComando(const QStringList &argomenti)
{
    if (argomenti.isEmpty())
        return false;
    const QString &primo = argomenti.first();
    return !primo.startsWith(u'-') || primo == u"-h" || primo == u"--help" || primo == u"-v" ||
           primo == u"--versione";
}

int ArgomentiErrati(const QString &messaggio, TContesto &contesto)
{
    contesto.errori << messaggio << QStringLiteral("\nL'aiuto: ") << contesto.comando
                    << QStringLiteral(" --help\n") << Qt::flush;
    return uscitaArgomenti;
}

int Smista(const QList<TComando> &comandi, const QString &descrizione, const QStringList &argomenti,
           TContesto &contesto)
{
    return Livello(comandi, descrizione, argomenti, contesto, false);
}

std::optional<int> Analizza(QCommandLineParser &analizzatore, const TForma &forma,
                            const QStringList &argomenti, TContesto &contesto)
{
    const QList<TOpzione> opzioni = forma.opzioni + QList<TOpzione>{OpzioneAiuto()};
    Aggiungi(analizzatore, opzioni);
    if (!analizzatore.parse(QStringList{contesto.comando} + argomenti))
        return ArgomentiErrati(ErroreDiAnalisi(analizzatore, opzioni, argomenti), contesto);
    const QString uso = contesto.comando + u' ' + forma.posizionali + QStringLiteral(" [OPZIONI]");
    if (analizzatore.isSet(QStringLiteral("help"))) {
        contesto.uscita << QStringLiteral("Uso: ") << uso << QStringLiteral("\n\n")
                        << forma.descrizione << QStringLiteral("\n\n") << TestoOpzioni(opzioni)
                        << Qt::flush;
        return uscitaRiuscita;
    }
    const QStringList posizionali = analizzatore.positionalArguments();
    if (posizionali.size() < forma.numeroPosizionali - forma.facoltativi)
        return ArgomentiErrati(QStringLiteral("Attenzione: mancano argomenti. Uso: ") + uso,
                               contesto);
    if (posizionali.size() > forma.numeroPosizionali)
        return ArgomentiErrati(QStringLiteral("Attenzione: l'argomento %1 \u00E8 di troppo.")
                                   .arg(Citato(posizionali.at(forma.numeroPosizionali))),
                               contesto);
    return std::nullopt;
}

std::optional<int> LeggiPassword(bool daIngresso, const QString &richiesta,
                                 const QString &altrimenti, TContesto &contesto, QString &password)
{
    // The line is read into this buffer alone, and wiped, like each copy made of it.
    std::array<char, 1024> riga{};
    const auto cancellaRiga = qScopeGuard([&riga] { sodium_memzero(riga.data(), riga.size()); });
    const auto leggi = [&] {
        return contesto.ingresso.isOpen()
                   ? contesto.ingresso.readLine(riga.data(), qint64(riga.size()))
                   : qint64(-1);
    };
    qint64 letti = -1;
    if (daIngresso) {
        letti = leggi();
    } else {
        contesto.errori << richiesta << Qt::flush;
        if (!contesto.eco || !contesto.eco(false))
            return Errore(QStringLiteral("\nAttenzione: non \u00E8 stato possibile nascondere "
                                         "la password sul terminale: ") +
                              altrimenti + u'.',
                          contesto);
        // The Enter that ended the line was not echoed either.
        const auto ripristina = qScopeGuard([&contesto] {
            contesto.eco(true);
            contesto.errori << u'\n' << Qt::flush;
        });
        letti = leggi();
    }
    if (letti <= 0)
        return Errore(QStringLiteral("Attenzione: nessuna password ricevuta."), contesto);
    qsizetype lunghezza = letti;
    if (riga[lunghezza - 1] != '\n' && lunghezza + 1 == qsizetype(riga.size())) {
        // The rest of the line is read and dropped too: left on a terminal, the shell would
        // run it as a command and keep it in its history.
        for (qint64 altri = letti; altri > 0 && riga[std::size_t(altri - 1)] != '\n';)
            altri = leggi();
        return Errore(QStringLiteral("Attenzione: la password ricevuta \u00E8 troppo lunga."),
                      contesto);
    }
    if (riga[lunghezza - 1] == '\n')
        --lunghezza;
    if (lunghezza > 0 && riga[lunghezza - 1] == '\r')
        --lunghezza;
    password = QString::fromUtf8(riga.data(), lunghezza);
    return std::nullopt;
}

std::optional<int> Accedi(bool daIngresso, TContesto &contesto)
{
    if (!daIngresso && !contesto.eco)
        return ArgomentiErrati(QStringLiteral("Attenzione: l'ingresso standard non \u00E8 un "
                                              "terminale dove digitare la password: passarla "
                                              "sulla sua prima riga con --password-stdin."),
                               contesto);
    QString password;
    const auto cancellaPassword = qScopeGuard([&password] { Segreti::Cancella(password); });
    if (const auto fine =
            LeggiPassword(daIngresso, QStringLiteral("Password: "),
                          QStringLiteral("passarla con --password-stdin"), contesto, password))
        return *fine;
    switch (Accesso::Verifica(password)) {
    case Accesso::Esito::Corretta:
        return std::nullopt;
    case Accesso::Esito::Errata:
        return Errore(QStringLiteral("Attenzione: password errata."), contesto);
    case Accesso::Esito::ErroreLettura:
        break;
    }
    return Errore(QStringLiteral("Attenzione: si \u00E8 verificato un errore durante la procedura "
                                 "di lettura della password. Si consiglia di reinstallare il "
                                 "software."),
                  contesto);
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
    return Livello(Comandi(),
                   QStringLiteral("Senza comando si apre il programma con le sue "
                                  "schermate.\n\nCodici di uscita: 0 "
                                  "riuscito; 1 non riuscito, con il motivo sull'errore "
                                  "standard; 2 argomenti non validi."),
                   argomenti, contesto, true);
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
