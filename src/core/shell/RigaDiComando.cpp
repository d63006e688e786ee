/*
 * Runs the program as a command. Principale and Smista parse one level's options with
 * QCommandLineParser, show its help or version, and hand the words after a command's name to that
 * command's esegui, with contesto.comando extended. A command that runs parses its own arguments
 * with Analizza against a TForma. Parse failures are reworded by ErroreDiAnalisi, which looks for
 * the culprit itself before falling back on the parser's findings. ERigaDiComando decides
 * beforehand whether the arguments belong here or to the screens, letting Qt's own screen options
 * through. Every outcome is an exit code: 0 done, 1 failed, 2 arguments refused.
 */
#include "core/shell/RigaDiComando.h"

#include "core/data/Connessioni.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <algorithm>

namespace RigaDiComando {

namespace {

// The screens' messages part their paragraphs with CR LF; a terminal wants LF alone.
QString Righe(const QString &messaggio)
{
    // Example: "a\r\nb" becomes "a\nb"; the copy leaves the caller's string unchanged.
    return QString(messaggio).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

int Errore(const QString &messaggio, TContesto &contesto)
{
    // Flushed at once, so the message comes before anything written after it on the other stream.
    contesto.errori << Righe(messaggio) << u'\n' << Qt::flush;
    return uscitaFallita;
}

int Riferisci(bool riuscito, const QString &messaggio, TContesto &contesto)
{
    if (!riuscito)
        return Errore(messaggio, contesto);
    contesto.uscita << Righe(messaggio) << u'\n' << Qt::flush;
    return uscitaRiuscita;
}

namespace {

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
    // One letter takes one dash, "h" to "-h"; longer names take two, "help" to "--help".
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
        // A valued option shows its value's name: "--file FILE".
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

// The first argument that names no option of these, as typed ("-xyz", not Qt's "-x"); empty
// when there is none. One dash takes one-letter names, run together; two dashes any name.
QString Sconosciuta(const QStringList &argomenti, const QList<TOpzione> &opzioni)
{
    const auto trova = [&](QStringView nome) -> const TOpzione * {
        for (const TOpzione &opzione : opzioni)
            if (opzione.nomi.contains(nome))
                return &opzione;
        return nullptr;
    };
    // Stops at "--", after which every argument is positional; a lone "-" and plain words are
    // skipped.
    for (qsizetype k = 0; k < argomenti.size() && argomenti[k] != u"--"; ++k) {
        const QString &argomento = argomenti[k];
        if (!argomento.startsWith(u'-') || argomento.size() < 2)
            continue;
        const bool lunga = argomento.startsWith(u"--");
        // The name ends at '=': "--file=a" is checked as "--file".
        const QString scritto = argomento.section(u'=', 0, 0);
        const QStringView nome = QStringView(scritto).mid(lunga ? 2 : 1);
        const TOpzione *opzione = nullptr;
        if (lunga) {
            opzione = trova(nome);
        } else {
            // Each letter of a cluster must be a known one-letter name: "-hv" passes when both
            // are, and "-hx" is returned whole.
            for (qsizetype c = 0; c < nome.size(); ++c)
                if (!(opzione = trova(nome.mid(c, 1))))
                    break;
        }
        if (!opzione)
            return scritto;
        // A valued option written without '=' takes the next argument as its value, which is
        // skipped; in a cluster the last letter decides.
        if (!opzione->valore.isEmpty() && scritto.size() == argomento.size())
            ++k;
    }
    return {};
}

// Qt's own messages are in English: ours say which argument is wrong.
QString ErroreDiAnalisi(const QCommandLineParser &analizzatore, const QList<TOpzione> &opzioni,
                        const QStringList &argomenti)
{
    // This scan comes first because it reports the argument as typed.
    if (const QString sconosciuta = Sconosciuta(argomenti, opzioni); !sconosciuta.isEmpty())
        return QStringLiteral("Attenzione: l'opzione %1 non esiste.").arg(Citato(sconosciuta));
    if (!analizzatore.unknownOptionNames().isEmpty())
        return QStringLiteral("Attenzione: l'opzione %1 non esiste.")
            .arg(Citato(ConTrattini(analizzatore.unknownOptionNames().first())));
    // Otherwise the values are checked: a switch given "=value", or a valued option that is the
    // last argument with nothing after it.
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
    // Any other failure gets the general message.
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
    // The parser takes the first element as the program's name, so the words typed so far go
    // first.
    if (!analizzatore.parse(QStringList{contesto.comando} + argomenti)) {
        // What follows the command's name is not this level's.
        const auto comando = std::find_if(argomenti.cbegin(), argomenti.cend(),
                                          [](const QString &a) { return !a.startsWith(u'-'); });
        // Only the arguments before the first word are checked: for "-x pubblica --y" that is just
        // "-x", since "--y" belongs to the command.
        return ArgomentiErrati(
            ErroreDiAnalisi(analizzatore, opzioni,
                            argomenti.mid(0, qsizetype(comando - argomenti.cbegin()))),
            contesto);
    }
    // Help is checked before the version and the command, so it wins at this level.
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
    // With no command word, the error lists this level's command names.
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
            // A copy: the streams are shared references, and only comando grows, with " pubblica"
            // appended when that command is matched, for its usage lines.
            TContesto interno = contesto;
            interno.comando += u' ' + comando.nome;
            return comando.esegui(posizionali.mid(1), interno);
        }
    }
    return ArgomentiErrati(QStringLiteral("Attenzione: il comando %1 non esiste.")
                               .arg(Citato(contesto.comando + u' ' + posizionali.first())),
                           contesto);
}

// Qt's own options for the screens, with or without a value of their own in the next
// argument, as QGuiApplication, QApplication and the X11 platform take them: one dash or two.
std::optional<bool> OpzioneQt(const QString &argomento)
{
    // Names Qt follows with a separate value argument, as in "-platform xcb".
    static const QStringList conValore = {QStringLiteral("platform"),
                                          QStringLiteral("platformpluginpath"),
                                          QStringLiteral("platformtheme"),
                                          QStringLiteral("plugin"),
                                          QStringLiteral("qwindowgeometry"),
                                          QStringLiteral("geometry"),
                                          QStringLiteral("qwindowtitle"),
                                          QStringLiteral("title"),
                                          QStringLiteral("qwindowicon"),
                                          QStringLiteral("icon"),
                                          QStringLiteral("session"),
                                          QStringLiteral("display"),
                                          QStringLiteral("name"),
                                          QStringLiteral("style"),
                                          QStringLiteral("stylesheet"),
                                          QStringLiteral("qmljsdebugger")};
    // Names Qt takes alone.
    static const QStringList senzaValore = {
        QStringLiteral("reverse"),     QStringLiteral("testability"), QStringLiteral("sync"),
        QStringLiteral("widgetcount"), QStringLiteral("nograb"),      QStringLiteral("dograb")};
    QStringView nome(argomento);
    // One or two dashes come off: "-style" and "--style" are both looked up as "style".
    nome = nome.mid(nome.startsWith(u"--") ? 2 : 1);
    const qsizetype uguale = nome.indexOf(u'=');
    // With '=' the value is in the argument itself, so nothing is skipped: "--style=fusion" gives
    // false, and "-platform=xcb" is not Qt's.
    if (uguale >= 0) {
        // Only those Qt reads as "-style=fusion".
        const QStringView prima = nome.left(uguale);
        if (prima == u"style" || prima == u"stylesheet" || prima == u"qmljsdebugger")
            return false;
        return std::nullopt;
    }
    if (conValore.contains(nome))
        return true;
    if (senzaValore.contains(nome))
        return false;
    return std::nullopt;
}

} // namespace

QString ConMotivo(const QString &messaggio, const QString &motivo)
{
    // Example: "Invio fallito" and "404" give two lines; an empty motivo leaves the message alone.
    return motivo.isEmpty() ? messaggio : messaggio + u'\n' + motivo;
}

std::optional<int> ConnessioneNota(const QString &connessione, TContesto &contesto)
{
    // A connection that Connessioni::Trova finds lets the command go on.
    if (Connessioni::Trova(connessione))
        return std::nullopt;
    return Errore(QStringLiteral("Attenzione: la connessione %1 non \u00E8 tra quelle del "
                                 "programma: aggiungerla nel file %2.")
                      .arg(Citato(connessione), Nativo(Connessioni::PercorsoImpostazioni())),
                  contesto);
}

bool ERigaDiComando(const QStringList &argomenti)
{
    // No arguments at all open the screens.
    if (argomenti.isEmpty())
        return false;
    const QString &primo = argomenti.first();
    // A plain word as the first argument is a command name; help and version belong to the command
    // line too.
    if (!primo.startsWith(u'-') || primo == u"-h" || primo == u"--help" || primo == u"-v" ||
        primo == u"--versione")
        return true;
    // Any other option goes to the command line, which refuses it: the screens would take it
    // silently, and with no display they never start.
    for (qsizetype k = 0; k < argomenti.size(); ++k) {
        // Words are skipped: in "-platform offscreen" the option says the next argument is its
        // value, so it is stepped over and this returns false.
        if (!argomenti[k].startsWith(u'-'))
            continue;
        const auto valore = OpzioneQt(argomenti[k]);
        // Any dash argument that is not a Qt screen option sends the whole run here, where it is
        // refused with a message.
        if (!valore)
            return true;
        if (*valore)
            ++k;
    }
    return false;
}

int Principale(const QList<TComando> &comandi, const QString &descrizione,
               const QStringList &argomenti, TContesto &contesto)
{
    // Only the first level offers -v and --versione.
    return Livello(comandi, descrizione, argomenti, contesto, true);
}

int ArgomentiErrati(const QString &messaggio, TContesto &contesto)
{
    // The hint names this level: once "pubblica" is matched, the help it suggests is that
    // command's.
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
    // Help is added to each form's own options, so every command takes -h.
    const QList<TOpzione> opzioni = forma.opzioni + QList<TOpzione>{OpzioneAiuto()};
    Aggiungi(analizzatore, opzioni);
    // Unlike Livello, this checks all arguments, since none belong to a deeper level.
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
    // Example: 3 positional arguments with 1 optional accept 2 or 3; 1 is too few, and a fourth is
    // named as extra.
    if (posizionali.size() < forma.numeroPosizionali - forma.facoltativi)
        return ArgomentiErrati(QStringLiteral("Attenzione: mancano argomenti. Uso: ") + uso,
                               contesto);
    if (posizionali.size() > forma.numeroPosizionali)
        return ArgomentiErrati(QStringLiteral("Attenzione: l'argomento %1 \u00E8 di troppo.")
                                   .arg(Citato(posizionali.at(forma.numeroPosizionali))),
                               contesto);
    return std::nullopt;
}

} // namespace RigaDiComando
