/*
 * Runs the pubblica command and its two subcommands, libro and sito, which Pubblica dispatches by
 * name through Smista. Each subcommand builds its TForma and lets Analizza parse the arguments. It
 * then reads the shared selection options, and only after that opens the dictionary and hands its
 * store to the book or site writer. Concludi turns the writer's result into the exit code. Each
 * step that returns an optional int ends the command with that code whenever it holds one.
 */
#include "core/shell/ComandiPubblica.h"

#include "core/output/Libro.h"
#include "core/output/Pubblicazione.h"
#include "core/output/Sito.h"
#include "core/shell/ComandoDizionario.h"
#include "core/shell/PasswordTerminale.h"

#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QTextStream>

namespace ComandiPubblica {
namespace {

using namespace RigaDiComando;

// The options that choose what to publish, in the book and in the website alike.
QList<TOpzione> OpzioniSelezione()
{
    // solo-completate has no value name, so it is a flag; settore and lettere take the value their
    // second field names.
    return {OpzionePassword(),
            {{QStringLiteral("solo-completate")}, {}, QStringLiteral("Solo le schede completate")},
            {{QStringLiteral("settore")},
             QStringLiteral("SETTORE"),
             QStringLiteral("Solo le schede del settore indicato")},
            {{QStringLiteral("lettere")},
             QStringLiteral("A-C"),
             QStringLiteral("Solo le voci con queste iniziali: una lettera o un intervallo")}};
}

// Returns a code only when --lettere is set and Pubblicazione::LeggiLettere refuses its text;
// otherwise it returns nullopt and the command goes on with selezione filled.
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

// A detail on a successful publication goes to the message channel through Errore before the
// result, so the output keeps its single line; on failure, only the text Messaggio builds from
// esito is reported.
int Concludi(const Pubblicazione::TEsitoPubblicazione &esito, const TDizionario &dizionario,
             const QString &riuscita, const QString &nonScritta, const QString &destinazione,
             TContesto &contesto)
{
    // What the publication had to say goes with the messages; the output keeps its one line.
    if (esito.codice == Pubblicazione::Esito::Riuscita && !esito.dettaglio.isEmpty())
        Errore(esito.dettaglio, contesto);
    const QString testo =
        Pubblicazione::Messaggio(esito, false, riuscita, nonScritta, destinazione, dizionario);
    return Riferisci(esito.codice == Pubblicazione::Esito::Riuscita, testo, contesto);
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
    forma.opzioni.append({{QStringLiteral("lingue")},
                          QStringLiteral("en,fr"),
                          QStringLiteral("Solo gli equivalenti in queste lingue (tutte se non "
                                         "indicato)")});
    forma.opzioni.append({{QStringLiteral("indice-lingue")},
                          {},
                          QStringLiteral("In fondo al libro, un indice dei termini di ogni "
                                         "lingua con la voce e la pagina")});
    QCommandLineParser analizzatore;
    if (const auto fine = Analizza(analizzatore, forma, argomenti, contesto))
        return *fine;
    Pubblicazione::TSelezione selezione;
    if (const auto fine = LeggiSelezione(analizzatore, selezione, contesto))
        return *fine;
    Libro::TOpzioni opzioni;
    const QString formato = analizzatore.value(QStringLiteral("formato"));
    // Letter, in any case, selects Letter. Empty, or A4 in any case, keeps the default in
    // Libro::TOpzioni. Anything else, such as A3, is an argument error.
    if (formato.compare(QStringLiteral("Letter"), Qt::CaseInsensitive) == 0)
        opzioni.formato = QPageSize::Letter;
    else if (!formato.isEmpty() && formato.compare(QStringLiteral("A4"), Qt::CaseInsensitive) != 0)
        return ArgomentiErrati(
            QStringLiteral("Attenzione: il formato %1 non \u00E8 previsto: A4 o Letter.")
                .arg(Citato(formato)),
            contesto);
    QString sbagliata;
    // On a code it refuses, LeggiLingue puts that code in sbagliata, so the message can name it.
    if (!Pubblicazione::LeggiLingue(analizzatore.value(QStringLiteral("lingue")), opzioni.lingue,
                                    &sbagliata))
        return ArgomentiErrati(
            QStringLiteral("Attenzione: %1 non \u00E8 una lingua: indicare i codici separati da "
                           "virgole, come en,fr.")
                .arg(Citato(sbagliata)),
            contesto);
    opzioni.indiceLingue = analizzatore.isSet(QStringLiteral("indice-lingue"));
    const QString pdf = analizzatore.positionalArguments().at(1);
    TRichiestaDizionario richiesta = Richiesta(analizzatore);
    // daScrivere hands the output path to ApriDizionario, and stessoFile gives the message for a
    // path that names the dictionary; the lambda receives the dictionary's name as its second
    // argument.
    richiesta.daScrivere = pdf;
    richiesta.stessoFile = [](const QString &, const QString &dizionario) {
        return QStringLiteral("Attenzione: il libro non pu\u00F2 prendere il posto del "
                              "dizionario %1.")
            .arg(dizionario);
    };
    // The dictionary is opened only after every option has been checked, so a wrong option ends
    // the command before the dictionary is touched.
    TDizionarioAperto aperto;
    if (const auto fine = ApriDizionario(richiesta, contesto, aperto))
        return *fine;
    // The book is titled with the dictionary's own title and dated today; pdf fills the %1 of both
    // result messages.
    opzioni.titolo = aperto.dizionario.Titolo();
    opzioni.data = QDate::currentDate();
    return Concludi(Libro::SalvaPdf(pdf, *aperto.deposito, selezione, opzioni), aperto.dizionario,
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
    // The site takes only the selection options: it has no page format, languages or language
    // index.
    forma.opzioni = OpzioniSelezione();
    QCommandLineParser analizzatore;
    if (const auto fine = Analizza(analizzatore, forma, argomenti, contesto))
        return *fine;
    Pubblicazione::TSelezione selezione;
    if (const auto fine = LeggiSelezione(analizzatore, selezione, contesto))
        return *fine;
    const QString cartella = analizzatore.positionalArguments().at(1);
    TDizionarioAperto aperto;
    if (const auto fine = ApriDizionario(Richiesta(analizzatore), contesto, aperto))
        return *fine;
    Sito::TOpzioni opzioni;
    opzioni.titolo = aperto.dizionario.Titolo();
    opzioni.data = QDate::currentDate();
    return Concludi(Sito::Scrivi(cartella, *aperto.deposito, selezione, opzioni), aperto.dizionario,
                    QStringLiteral("Sito salvato in %1"),
                    QStringLiteral("Attenzione: non \u00E8 stato possibile scrivere il sito "
                                   "nella cartella %1."),
                    cartella, contesto);
}

} // namespace

int Pubblica(const QStringList &argomenti, TContesto &contesto)
{
    // Each entry pairs a subcommand's name and help line with its function; the last text
    // describes pubblica itself in its help.
    return Smista(
        {{QStringLiteral("libro"), QStringLiteral("Scrive il dizionario come libro in un file PDF"),
          PubblicaLibro},
         {QStringLiteral("sito"),
          QStringLiteral("Scrive il dizionario come sito web in una cartella"), PubblicaSito}},
        QStringLiteral("Pubblica le voci scelte del dizionario in ordine alfabetico, "
                       "sotto la loro iniziale."),
        argomenti, contesto);
}

} // namespace ComandiPubblica
