/*
 * Builds the export and import commands on one dictionary. Esporta registers one subcommand per
 * file type (tbx, xlsx, csv, xls) with Smista, and each one calls EsportaIn with its type.
 * EsportaIn and Importa both parse their options first. They then open the dictionary through
 * ApriDizionario, with a request from RichiestaScambio that names the second positional argument
 * as the file to write, so the dictionary itself is refused as that file. Importa reads the file
 * through a Lettura source and guesses the column map from its headings. It runs
 * Importazione::Prepara for the counts, and only then runs Importazione::Applica on the same
 * source, map and preview.
 */
#include "core/shell/ComandiScambio.h"

#include "core/common/Testo.h"
#include "core/data/Corredo.h"
#include "core/exchange/EsportaScambio.h"
#include "core/exchange/Importazione.h"
#include "core/exchange/Lettura.h"
#include "core/output/Esportazione.h"
#include "core/output/TabellaSchede.h"
#include "core/shell/ComandoDizionario.h"
#include "core/shell/PasswordTerminale.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <functional>

namespace ComandiScambio {
namespace {

using namespace RigaDiComando;

// The file to write must not be the dictionary it is made from, nor the one it reads.
TRichiestaDizionario RichiestaScambio(const QCommandLineParser &analizzatore, TDeposito::Uso uso)
{
    // Richiesta takes the dictionary name from the first positional argument, along with the use
    // and the --password-stdin flag; the exchange file is the second positional argument.
    TRichiestaDizionario richiesta = Richiesta(analizzatore, uso);
    // Both callers declare two positional arguments in their form and parse the line before they
    // call this.
    richiesta.daScrivere = analizzatore.positionalArguments().at(1);
    // The quoted dictionary name passed as the second argument is ignored: the message names only
    // the file.
    richiesta.stessoFile = [](const QString &file, const QString &) {
        return QStringLiteral("Attenzione: il file %1 \u00E8 il dizionario stesso.").arg(file);
    };
    return richiesta;
}

// The equivalents the file gives, by language, after the counts of the rows.
QString Equivalenti(const Importazione::TMappa &mappa, const Importazione::TAnteprima &anteprima)
{
    // With no language columns in the map the whole sentence is left out, so the counts line ends
    // at its own full stop.
    if (mappa.lingue.empty())
        return {};
    QStringList lingue;
    // A language is shown by its code alone when NomeLingua gives the code back unchanged,
    // otherwise as the name with the code in brackets: a column for "xx" whose name differs
    // becomes "<name> (xx)".
    for (const Importazione::TColonneLingua &colonne : mappa.lingue)
        lingue << (Corredo::NomeLingua(colonne.lingua) == colonne.lingua
                       ? colonne.lingua
                       : QStringLiteral("%1 (%2)").arg(Corredo::NomeLingua(colonne.lingua),
                                                       colonne.lingua));
    // The leading space is there because Importa appends this straight after the counts sentence.
    return QStringLiteral(" Equivalenti in altre lingue: %1, in %2 righe (%3).")
        .arg(anteprima.equivalenti)
        .arg(anteprima.conEquivalenti)
        .arg(lingue.join(QStringLiteral(", ")));
}

// tipo is one of the four names Esporta registers. It decides the help text, whether the csv
// options exist and which writer runs below.
int EsportaIn(const QString &tipo, const QStringList &argomenti, TContesto &contesto)
{
    const bool csv = tipo == u"csv";
    TForma forma;
    forma.posizionali = QStringLiteral("DIZIONARIO.diz FILE");
    forma.numeroPosizionali = 2;
    forma.descrizione =
        (tipo == u"xls"
             ? QStringLiteral("Scrive il dizionario nel file, come l'esportazione in Microsoft "
                              "Excel della schermata di lavoro.\n")
             : QStringLiteral("Scrive tutte le schede del dizionario nel file %1, in UTF-8, con "
                              "i loro equivalenti in altre lingue.\n")
                   .arg(tipo.toUpper())) +
        QStringLiteral("Il file di prima, se c'era, \u00E8 sostituito solo a lavoro finito.\n") +
        AvvisoPassword();
    // Every type takes the password option; only csv adds separatore, bom and grezzo.
    forma.opzioni = {OpzionePassword()};
    if (csv) {
        forma.opzioni.append({{QStringLiteral("separatore")},
                              QStringLiteral(", o ;"),
                              QStringLiteral("Il separatore dei campi (la virgola se non "
                                             "indicato)")});
        forma.opzioni.append({{QStringLiteral("bom")},
                              {},
                              QStringLiteral("Un segno d'ordine dei byte in testa, perch\u00E9 "
                                             "Excel legga il file come UTF-8")});
        forma.opzioni.append({{QStringLiteral("grezzo")},
                              {},
                              QStringLiteral("Le celle come sono, per altri programmi: senza "
                                             "l'apostrofo davanti a = + - @, che evita a un "
                                             "foglio di calcolo di eseguirle come formule")});
    }
    QCommandLineParser analizzatore;
    // A returned value ends the command with that exit code before anything is opened.
    if (const auto fine = Analizza(analizzatore, forma, argomenti, contesto))
        return *fine;
    // Stays at its defaults for tbx, xlsx and xls, and is still passed to the writer.
    Csv::TOpzioni opzioniCsv;
    if (csv) {
        opzioniCsv.bom = analizzatore.isSet(QStringLiteral("bom"));
        opzioniCsv.grezzo = analizzatore.isSet(QStringLiteral("grezzo"));
        const QString separatore = analizzatore.value(QStringLiteral("separatore"));
        // ";" switches the separator, while "," or nothing keeps the comma; any other value, such
        // as "tab", is refused before the dictionary is opened.
        if (separatore == u";")
            opzioniCsv.separatore = u';';
        else if (!separatore.isEmpty() && separatore != u",")
            return ArgomentiErrati(QStringLiteral("Attenzione: il separatore %1 non \u00E8 "
                                                  "previsto: la virgola o il punto e virgola.")
                                       .arg(Citato(separatore)),
                                   contesto);
    }
    const QString file = analizzatore.positionalArguments().at(1);
    TDizionarioAperto aperto;
    // Opened only for reading, and ApriDizionario refuses a FILE that is the dictionary itself
    // before it asks for any password.
    if (const auto fine = ApriDizionario(RichiestaScambio(analizzatore, TDeposito::Uso::Lettura),
                                         contesto, aperto))
        return *fine;
    const TDizionario &dizionario = aperto.dizionario;

    // Starts as a write error, so a branch that sets nothing, such as a failed
    // Esportazione::Scrivi, falls to the default message.
    TEsitoScrittura esito = EsitoScrittura::ErroreScrittura;
    if (tipo == u"xls") {
        // The same file the export screen writes, byte for byte.
        TTabellaSchede tabella;
        // A grid that fails to load counts as cancelled, and Annullata also gets the default
        // message below.
        if (!tabella.Carica(*aperto.deposito))
            esito = EsitoScrittura::Annullata;
        // The grid keeps the rows read before a failure; a file of them is not the dictionary.
        else if (!tabella.Intera())
            esito = {EsitoScrittura::ErroreDizionario, tabella.ErroreServer()};
        else if (Esportazione::Scrivi(file, tabella))
            esito = EsitoScrittura::Riuscita;
    } else {
        // Csv unless tipo matches the extension of Tbx or Xlsx: "xlsx" picks Xlsx, while "csv"
        // matches neither and stays Csv.
        EsportaScambio::Formato formato = EsportaScambio::Formato::Csv;
        for (const auto scelto : {EsportaScambio::Formato::Tbx, EsportaScambio::Formato::Xlsx})
            if (tipo == EsportaScambio::Estensione(scelto))
                formato = scelto;
        esito = EsportaScambio::Scrivi(formato, file, dizionario, *aperto.deposito, opzioniCsv);
    }
    // Only Riuscita and ErroreDizionario have their own message; Annullata, ErroreScrittura and
    // any other code share the default.
    switch (esito.codice) {
    case EsitoScrittura::Riuscita:
        // The path is printed with the platform's separators; dettaglio follows on its own line
        // only when it is not empty.
        contesto.uscita
            << QStringLiteral("Dizionario esportato in %1").arg(QDir::toNativeSeparators(file))
            << u'\n';
        // Extras left out as another copy's.
        if (!esito.dettaglio.isEmpty())
            contesto.uscita << esito.dettaglio << u'\n';
        contesto.uscita << Qt::flush;
        return uscitaRiuscita;
    case EsitoScrittura::ErroreDizionario:
        // The dictionary's own reason, esito.dettaglio, is attached, and the message says the
        // target file was left as it was.
        return Errore(ConMotivo(QStringLiteral("Attenzione: non \u00E8 stato possibile leggere il "
                                               "dizionario %1: il file %2 non \u00E8 stato "
                                               "scritto e quello di prima, se c'era, \u00E8 "
                                               "rimasto com'era.")
                                    .arg(dizionario.Citato(), Nativo(file)),
                                esito.dettaglio),
                      contesto);
    default:
        return Errore(QStringLiteral("Attenzione: non \u00E8 stato possibile scrivere il file %1: "
                                     "quello di prima, se c'era, \u00E8 rimasto com'era.")
                          .arg(Nativo(file)),
                      contesto);
    }
}

} // namespace

// The lambda captures tipo by value, so each entry keeps its own type after the loop has moved on.
int Esporta(const QStringList &argomenti, TContesto &contesto)
{
    QList<TComando> tipi;
    for (const QString &tipo : {QStringLiteral("tbx"), QStringLiteral("xlsx"),
                                QStringLiteral("csv"), QStringLiteral("xls")}) {
        // The short description passed to Smista beside each type's name.
        const QString sintesi =
            tipo == u"tbx"    ? QStringLiteral("TBX-Basic, per i programmi di traduzione")
            : tipo == u"xlsx" ? QStringLiteral("Foglio di calcolo XLSX")
            : tipo == u"csv"  ? QStringLiteral("Testo CSV (RFC 4180), UTF-8")
                              : QStringLiteral("Il file Dizionario.xls della schermata di lavoro");
        tipi.append({tipo, sintesi, [tipo](const QStringList &resto, TContesto &interno) {
                         return EsportaIn(tipo, resto, interno);
                     }});
    }
    return Smista(tipi,
                  QStringLiteral("Scrive tutte le schede del dizionario in un file per altri "
                                 "programmi."),
                  argomenti, contesto);
}

// With --prova it stops after the preview and writes nothing; without it, the same source is read
// a second time to apply the rows.
int Importa(const QStringList &argomenti, TContesto &contesto)
{
    TForma forma;
    forma.posizionali = QStringLiteral("DIZIONARIO.diz FILE");
    forma.numeroPosizionali = 2;
    forma.descrizione =
        QStringLiteral("Aggiunge al dizionario le righe del file: CSV, XLSX, ODS, TBX o "
                       "il Dizionario.xls del programma, con gli equivalenti in altre lingue "
                       "(le sezioni di lingua del TBX, le colonne come \"Equivalente (en)\").\n"
                       "Le schede vengono scritte tutte insieme; "
                       "un'importazione non riuscita o interrotta lo lascia com'era.\n") +
        AvvisoPassword();
    // --duplicati chooses how rows whose word already exists are treated; --prova turns the run
    // into a trial.
    forma.opzioni = {OpzionePassword(),
                     {{QStringLiteral("duplicati")},
                      QStringLiteral("salta|sostituisci|aggiungi"),
                      QStringLiteral("Le righe con una parola gi\u00E0 presente: saltarle (se "
                                     "non indicato), sostituire la scheda o aggiungerle")},
                     {{QStringLiteral("prova")},
                      {},
                      QStringLiteral("Mostra che cosa diventerebbe ogni riga, senza scrivere "
                                     "nulla")}};
    QCommandLineParser analizzatore;
    if (const auto fine = Analizza(analizzatore, forma, argomenti, contesto))
        return *fine;
    // Salta unless --duplicati names another choice, and an unknown word is refused before the
    // dictionary is opened.
    Importazione::Doppioni doppioni = Importazione::Doppioni::Salta;
    const QString scelta = analizzatore.value(QStringLiteral("duplicati"));
    if (scelta == u"sostituisci")
        doppioni = Importazione::Doppioni::Sostituisci;
    else if (scelta == u"aggiungi")
        doppioni = Importazione::Doppioni::Aggiungi;
    else if (!scelta.isEmpty() && scelta != u"salta")
        return ArgomentiErrati(QStringLiteral("Attenzione: %1 non \u00E8 una scelta per i "
                                              "duplicati: salta, sostituisci o aggiungi.")
                                   .arg(Citato(scelta)),
                               contesto);
    const QString file = analizzatore.positionalArguments().at(1);
    const bool prova = analizzatore.isSet(QStringLiteral("prova"));
    // A dry run only reads: it works on a dictionary nobody may write too.
    TRichiestaDizionario richiesta =
        RichiestaScambio(analizzatore, prova ? TDeposito::Uso::Lettura : TDeposito::Uso::Modifica);
    // Replaces the default text so that a dictionary that cannot be opened is reported as an
    // import that changed nothing; %1 is filled by ApriDizionario.
    richiesta.illeggibile = QStringLiteral("Attenzione: l'importazione non \u00E8 riuscita e il "
                                           "dizionario %1 \u00E8 rimasto com'era.");
    TDizionarioAperto aperto;
    if (const auto fine = ApriDizionario(richiesta, contesto, aperto))
        return *fine;
    const TDizionario &dizionario = aperto.dizionario;

    // The reader's messages are a screen's, where the file was just chosen: here they say which.
    const auto delFile = [&](const QString &messaggio) {
        // A message that already names the file is kept as it is; otherwise the file is attached
        // as its reason.
        return messaggio.contains(Nativo(file))
                   ? messaggio
                   : ConMotivo(messaggio, QStringLiteral("File: %1").arg(Nativo(file)));
    };
    // The file is read once for the preview and once more for the import, never whole.
    Lettura::TFonteFile fonte(file);
    // A file that cannot be opened stops the command before any counting; a successful Apri fills
    // intestazioni, used just below.
    if (const Scambio::TEsitoLettura aperta = fonte.Apri(); !aperta.Riuscita())
        return Errore(delFile(aperta.errore), contesto);
    // The one map is used by both Prepara and Applica, so the preview and the import see the same
    // columns.
    const Importazione::TMappa mappa = Importazione::IndovinaMappa(fonte.intestazioni);
    // A trial run shows each row as it is weighed: none is kept for later.
    std::function<void(const Importazione::TRiga &, const QStringList &)> mostra;
    if (prova) {
        // Index of the word column, negative when the map found none; it is also checked against
        // each row's size, since a row may have fewer cells.
        const int colonnaParola = mappa[int(Scambio::Campo::Parola)];
        mostra = [&, colonnaParola](const Importazione::TRiga &riga, const QStringList &celle) {
            const QString parola = colonnaParola >= 0 && colonnaParola < celle.size()
                                       ? Testo::Rifila(celle[colonnaParola])
                                       : QString();
            // One line per row: its description, the number of equivalents when there are any,
            // then a tab and the trimmed word.
            contesto.uscita << Importazione::Descrizione(riga);
            if (riga.equivalenti > 0)
                contesto.uscita << QStringLiteral(", equivalenti: %1").arg(riga.equivalenti);
            contesto.uscita << u'\t' << parola << u'\n';
        };
    }
    Importazione::TAnteprima anteprima;
    try {
        // mostra is an empty function outside a trial run.
        anteprima = Importazione::Prepara(fonte, mappa, *aperto.deposito, {}, mostra);
    } catch (const ErroreArchivio &errore) {
        return Errore(ConMotivo(QStringLiteral("Attenzione: non \u00E8 stato possibile leggere il "
                                               "dizionario %1: non \u00E8 stato importato "
                                               "nulla.")
                                    .arg(dizionario.Citato()),
                                TestoErrore(errore, QString())),
                      contesto);
    }
    // An error in reading the file is reported before the counts are checked.
    if (!anteprima.errore.isEmpty())
        return Errore(delFile(anteprima.errore), contesto);
    // A file with no rows is an error rather than a run that imports nothing.
    if (anteprima.totale == 0)
        return Errore(delFile(Scambio::SenzaRighe()), contesto);
    // What the reading left out, before the counts or the import's end.
    for (const QString &avviso : anteprima.avvisi)
        contesto.uscita << avviso << u'\n';
    // The counts come from the preview; the equivalents sentence is appended only when the map has
    // language columns.
    const QString conteggi = QStringLiteral("Nuove: %1; gi\u00E0 presenti: %2; tagliate: %3; con "
                                            "caratteri mancanti: %4; senza parola: %5.")
                                 .arg(anteprima.nuove)
                                 .arg(anteprima.doppioni)
                                 .arg(anteprima.tagliate)
                                 .arg(anteprima.conMancanti)
                                 .arg(anteprima.senzaParola) +
                             Equivalenti(mappa, anteprima);
    // A trial run ends here with success after printing the counts, and the dictionary was opened
    // only for reading.
    if (prova) {
        contesto.uscita << conteggi << u'\n' << Qt::flush;
        return uscitaRiuscita;
    }

    Importazione::TRapporto rapporto;
    // Applica gets the preview as well as the choice for duplicates, and fills rapporto for the
    // final message.
    const Importazione::TEsitoImportazione esito =
        Importazione::Applica(fonte, mappa, anteprima, doppioni, *aperto.deposito, rapporto);
    // Only Esito::Riuscita counts as success; every other outcome still gets its message from
    // Importazione::Messaggio.
    return Riferisci(esito == Importazione::Esito::Riuscita,
                     Importazione::Messaggio(esito, rapporto, dizionario, false), contesto);
}

} // namespace ComandiScambio
