/*
 * Turns the dictionary's records into what publishing needs: the selected entries in Italian
 * alphabetical order under letter headings, the list of sectors, the chosen languages with their
 * equivalents, and the message for each outcome. Ordina and Settori both rewind the archive with
 * Posiziona(0) and read it through Scorri. Headings come from Gruppo, which files a word by its
 * first letter or digit with accents removed, while the order inside a heading comes from a
 * collator that ignores case and punctuation. The language helpers share one rule: an empty choice
 * means every language, and a chosen code also takes its regional variants.
 */
#include "core/output/Pubblicazione.h"

#include "core/common/Cp1252.h"
#include "core/common/Formati.h"
#include "core/common/Testo.h"
#include "core/data/Dizionario.h"
#include "core/data/Scheda.h"

#include <QCollator>
#include <QDir>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace Pubblicazione {
namespace {

// Italian, with case set aside and punctuation ignored; accents are removed before, since
// the collator would still tell "à" from "a".
QCollator Collatore()
{
    QCollator collatore{QLocale(QLocale::Italian, QLocale::Italy)};
    collatore.setCaseSensitivity(Qt::CaseInsensitive);
    collatore.setIgnorePunctuation(true);
    // "9" before "10" under the heading of the rest.
    collatore.setNumericMode(true);
    return collatore;
}

// The record's headword bytes, trimmed, then decoded with Cp1252::Decodifica; ordering and
// grouping both read the word from here.
QString ParolaDi(const TScheda &scheda)
{
    return Cp1252::Decodifica(ByteRifilati(scheda.Parola));
}

// The Latin letters that no decomposition takes back to a to z, filed under the letter they
// are read with, as the collator orders them.
char16_t LetteraLegata(char16_t c)
{
    // Any other character gives 0, which Gruppo takes as no mapping.
    switch (c) {
    case u'\u00C6':
    case u'\u00E6':
        return u'A'; // Æ
    case u'\u0152':
    case u'\u0153':
        return u'O'; // Œ
    case u'\u00D8':
    case u'\u00F8':
        return u'O'; // Ø
    case u'\u00DF':
        return u'S'; // ß
    case u'\u00D0':
    case u'\u00F0':
        return u'D'; // Ð
    case u'\u00DE':
    case u'\u00FE':
        return u'T'; // Þ
    default:
        return 0;
    }
}

// The selection's tests on the record's own bytes, the range of initials apart: that one needs
// the headword decoded, which the caller does once for the order too.
bool PassaFiltri(const TScheda &scheda, const TSelezione &selezione)
{
    // A record with a blank headword is never published, whatever the selection.
    if (ByteRifilati(scheda.Parola).empty())
        return false;
    if (selezione.soloCompletate && LeggiCompletato(scheda) != StatoCompletato::Completato)
        return false;
    if (selezione.settore.isEmpty())
        return true;
    // Only the record's sector is decoded here; the selection's was trimmed once by Ordina. The
    // match ignores case but not accents.
    const QString settore = Cp1252::Decodifica(ByteRifilati(scheda.Settore));
    return settore.compare(selezione.settore, Qt::CaseInsensitive) == 0;
}

} // namespace

QString Intestazione(int gruppo)
{
    // Group 1 gives "A", 2 gives "B" and so on; gruppoAltri and anything outside the letter groups
    // get "#".
    if (gruppo <= gruppoAltri || gruppo >= gruppi)
        return QStringLiteral("#");
    return QString(QChar(u'A' + (gruppo - 1)));
}

bool LeggiLettere(const QString &testo, TSelezione &selezione)
{
    // Accepts one heading or a range: " b-d " becomes "B-D", giving groups 2 to 4, and "#-C" runs
    // from the rest to C. A reversed range such as "D-B", an empty text or any other length fails
    // and leaves selezione untouched.
    const QString pulito = Testo::Maiuscole(testo.trimmed());
    // "#" stands for the heading of the rest, before A.
    auto lettera = [](QChar c) {
        if (c == u'#')
            return gruppoAltri;
        return c >= u'A' && c <= u'Z' ? int(c.unicode() - u'A') + 1 : -1;
    };
    int primo = -1;
    int ultimo = -1;
    if (pulito.size() == 1) {
        primo = ultimo = lettera(pulito[0]);
    } else if (pulito.size() == 3 && (pulito[1] == u'-' || pulito[1] == u'\u2013')) {
        primo = lettera(pulito[0]);
        ultimo = lettera(pulito[2]);
    }
    if (primo < 0 || ultimo < 0 || ultimo < primo)
        return false;
    selezione.primoGruppo = primo;
    selezione.ultimoGruppo = ultimo;
    return true;
}

QString SenzaAccenti(QStringView testo)
{
    // Most headwords are plain ASCII, which has nothing to decompose: ordering a large
    // dictionary would otherwise spend its time here.
    if (std::all_of(testo.begin(), testo.end(), [](QChar c) { return c.unicode() < 0x80; }))
        return testo.toString();
    // Decomposes to NFD and drops the non-spacing marks, so "città" becomes "citta"; letters with
    // no decomposition, such as "ø", stay as they are.
    const QString scomposto = testo.toString().normalized(QString::NormalizationForm_D);
    QString risultato;
    risultato.reserve(scomposto.size());
    for (const QChar c : scomposto)
        if (c.category() != QChar::Mark_NonSpacing)
            risultato.append(c);
    return risultato;
}

int Gruppo(QStringView parola)
{
    // Leading punctuation and blanks are skipped, so "'ndrangheta" files under N; only the first
    // letter or digit decides.
    for (const QChar c : parola) {
        if (!c.isLetterOrNumber())
            continue;
        // Most initials need no decomposition; only a letter outside a to z is looked at closer.
        QChar base = c;
        if (const char16_t lettera = LetteraLegata(c.unicode())) {
            base = lettera;
        } else if (c.unicode() >= 0x80) {
            const QString scomposto = SenzaAccenti(QStringView(&c, 1));
            if (scomposto.isEmpty())
                return gruppoAltri;
            base = scomposto[0];
        }
        const char16_t u = Testo::Maiuscola(base.unicode());
        // Digits and letters that end outside A to Z, such as "9" or a Greek letter, go under the
        // rest.
        return u >= u'A' && u <= u'Z' ? int(u - u'A') + 1 : gruppoAltri;
    }
    return gruppoAltri;
}

std::vector<TVoce> Ordina(TDeposito &archivio, const TSelezione &selezione,
                          const TAvanzamento &avanzamento)
{
    struct TChiave
    {
        QCollatorSortKey chiave;
        TVoce voce;
    };
    const QCollator collatore = Collatore();
    std::vector<TChiave> chiavi;
    // Trimmed once, not at each record.
    TSelezione scelta = selezione;
    scelta.settore = Testo::Rifila(selezione.settore);
    archivio.Posiziona(0);
    archivio.Scorri(
        [&](const TScheda &scheda, qint64 posizione) {
            if (!PassaFiltri(scheda, scelta))
                return;
            const QString parola = ParolaDi(scheda);
            const int gruppo = Gruppo(parola);
            // The range of initials needs the decoded word, so it is tested here rather than in
            // PassaFiltri.
            if (gruppo < scelta.primoGruppo || gruppo > scelta.ultimoGruppo)
                return;
            // Each word's collation key is computed once, so the sort compares keys rather than
            // strings.
            chiavi.push_back({collatore.sortKey(SenzaAccenti(parola)), {posizione - 1, gruppo}});
        },
        avanzamento);
    // Stable: equal words keep the order of the file.
    std::stable_sort(chiavi.begin(), chiavi.end(), [](const TChiave &a, const TChiave &b) {
        // The group decides first, so each word stays under the heading Gruppo gave it even where
        // the collator's order of the accent-free word would differ.
        if (a.voce.gruppo != b.voce.gruppo)
            return a.voce.gruppo < b.voce.gruppo;
        return a.chiave.compare(b.chiave) < 0;
    });
    std::vector<TVoce> voci;
    voci.reserve(chiavi.size());
    for (const TChiave &c : chiavi)
        voci.push_back(c.voce);
    return voci;
}

QStringList Settori(TDeposito &archivio, const TAvanzamento &avanzamento)
{
    // By the lower-case form, so "Medicina" and "medicina" are one sector, spelt as first seen.
    QHash<QString, QString> settori;
    archivio.Posiziona(0);
    archivio.Scorri(
        [&](const TScheda &scheda, qint64) {
            const std::string_view byte = ByteRifilati(scheda.Settore);
            // Records with a blank sector add nothing.
            if (byte.empty())
                return;
            const QString settore = Cp1252::Decodifica(byte);
            const QString chiave = settore.toLower();
            if (!settori.contains(chiave))
                settori.insert(chiave, settore);
        },
        avanzamento);
    // The hash gives no useful order, so the kept spellings are sorted afterwards, with
    // SenzaAccenti applied at each comparison.
    QStringList elenco(settori.cbegin(), settori.cend());
    const QCollator collatore = Collatore();
    std::sort(elenco.begin(), elenco.end(), [&](const QString &a, const QString &b) {
        return collatore.compare(SenzaAccenti(a), SenzaAccenti(b)) < 0;
    });
    return elenco;
}

// finestra chooses between the wording for a window and the one for a line of output; riuscita and
// nonScritta are templates whose %1 receives the path with native separators.
QString Messaggio(const TEsitoPubblicazione &esito, bool finestra, const QString &riuscita,
                  const QString &nonScritta, const QString &destinazione,
                  const TDizionario &dizionario)
{
    const QString percorso = QDir::toNativeSeparators(destinazione);
    switch (esito.codice) {
    case Esito::Riuscita:
        // The detail is appended only in a window, after a blank line.
        return riuscita.arg(percorso) + (finestra && !esito.dettaglio.isEmpty()
                                             ? QStringLiteral("\r\n\r\n") + esito.dettaglio
                                             : QString());
    case Esito::Annullata:
        // A screen's user stopped it and needs no telling.
        return finestra ? QString()
                        : QStringLiteral("Attenzione: la pubblicazione \u00E8 stata annullata.");
    case Esito::NessunaVoce:
        return finestra ? QStringLiteral("Attenzione: nessuna scheda del dizionario corrisponde "
                                         "alla scelta fatta.\r\n\r\nAllargare la scelta e "
                                         "riprovare.")
                        : QStringLiteral("Attenzione: nessuna voce del dizionario corrisponde "
                                         "alla scelta fatta: non \u00E8 stato scritto nulla.");
    case Esito::ErroreDizionario:
        if (finestra)
            return esito.Testo(QStringLiteral("Attenzione: non \u00E8 stato possibile leggere il "
                                              "dizionario.\r\n\r\nAccertarsi che il file sia "
                                              "ancora al suo posto e riprovare."));
        // A server's words do not say which dictionary, nor that nothing was written.
        return QStringLiteral("Attenzione: non \u00E8 stato possibile leggere il dizionario %1: "
                              "non \u00E8 stato scritto nulla.")
                   .arg(dizionario.Citato()) +
               (esito.dettaglio.isEmpty() ? QString() : u'\n' + esito.dettaglio);
    case Esito::ErroreScrittura:
        return finestra ? QStringLiteral("Attenzione: non \u00E8 stato possibile scrivere nella "
                                         "posizione scelta.\r\n\r\nQuanto c'era prima \u00E8 "
                                         "rimasto com'era: accertarsi che il disco non sia pieno "
                                         "o protetto e riprovare.")
                        : nonScritta.arg(Testo::Citato(percorso));
    case Esito::CartellaOccupata:
        return finestra
                   ? QStringLiteral("Attenzione: la cartella scelta contiene gi\u00E0 altri file "
                                    "e non \u00E8 stata toccata.\r\n\r\nScegliere una cartella "
                                    "nuova o vuota, oppure un sito creato in precedenza da questo "
                                    "programma.")
                   : QStringLiteral("Attenzione: la cartella %1 contiene gi\u00E0 altri file: "
                                    "indicare una cartella nuova, vuota o con un sito creato dal "
                                    "programma.")
                         .arg(Testo::Citato(percorso));
    }
    return {};
}

bool LeggiLingue(const QString &testo, QStringList &lingue, QString *sbagliata)
{
    // Codes may be separated by commas, semicolons or blanks in any mix: "en, fr;de" gives three
    // parts, and empty parts are skipped.
    static const QRegularExpression separatori(QStringLiteral("[,;\\s]+"));
    QStringList lette;
    for (const QString &parte : testo.split(separatori, Qt::SkipEmptyParts)) {
        const QString codice = Corredo::LinguaDa(parte);
        // The first unknown part stops the reading; it is reported through sbagliata when given,
        // and lingue keeps its old value.
        if (codice.isEmpty()) {
            if (sbagliata)
                *sbagliata = parte;
            return false;
        }
        // A language named twice keeps its first place. An empty text succeeds with an empty list,
        // which LinguaScelta takes as every language.
        if (!lette.contains(codice))
            lette << codice;
    }
    lingue = lette;
    return true;
}

bool LinguaScelta(const QString &codice, const QStringList &lingue)
{
    if (lingue.isEmpty())
        return true;
    // With the choice "en", both "en" and "EN-gb" match but "eng" does not, since the character
    // after the prefix must be '-'.
    for (const QString &scelta : lingue)
        if (codice.compare(scelta, Qt::CaseInsensitive) == 0 ||
            (codice.size() > scelta.size() && codice[scelta.size()] == u'-' &&
             codice.startsWith(scelta, Qt::CaseInsensitive)))
            return true;
    return false;
}

bool LinguaPrima(const QString &a, const QString &b, const QStringList &lingue)
{
    // The position of the user's choice that takes the code, then of the common languages.
    auto posto = [&lingue](const QString &codice) {
        for (qsizetype i = 0; i < lingue.size(); ++i)
            if (LinguaScelta(codice, {lingue[i]}))
                return i;
        const QString lingua = codice.section(u'-', 0, 0).toLower();
        const qsizetype comune = Corredo::LingueComuni().indexOf(lingua);
        return lingue.size() + (comune < 0 ? Corredo::LingueComuni().size() : comune);
    };
    const qsizetype pa = posto(a);
    const qsizetype pb = posto(b);
    if (pa != pb)
        return pa < pb;
    // Codes of the same rank, such as two uncommon ones, fall back to case-insensitive code order.
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

std::vector<std::size_t> OrdineNellaLingua(const QString &lingua, std::size_t quante,
                                           const std::function<QString(std::size_t)> &termine)
{
    // Terms are ordered by the locale of their own language, ignoring case and reading numbers by
    // value; unlike Collatore, punctuation counts here.
    QCollator collatore{QLocale(lingua)};
    collatore.setCaseSensitivity(Qt::CaseInsensitive);
    collatore.setNumericMode(true);
    std::vector<std::pair<QCollatorSortKey, std::size_t>> chiavi;
    chiavi.reserve(quante);
    // One key per term; the stable sort keeps equal terms in index order, and the caller gets
    // indices into its own data.
    for (std::size_t i = 0; i < quante; ++i)
        chiavi.emplace_back(collatore.sortKey(termine(i)), i);
    std::stable_sort(chiavi.begin(), chiavi.end(),
                     [](const auto &a, const auto &b) { return a.first.compare(b.first) < 0; });
    std::vector<std::size_t> ordine;
    ordine.reserve(quante);
    for (const auto &chiave : chiavi)
        ordine.push_back(chiave.second);
    return ordine;
}

QList<TTerminiLingua> Equivalenti(const TCorredo &corredo, const QStringList &lingue)
{
    QList<TTerminiLingua> gruppi;
    for (const TEquivalente &e : corredo.equivalenti) {
        // Blank terms and languages outside the choice are left out; groups are matched ignoring
        // case, so "en-GB" and "EN-gb" join one group, spelt as first met.
        if (e.termine.trimmed().isEmpty() || !LinguaScelta(e.lingua, lingue))
            continue;
        auto gruppo = std::find_if(gruppi.begin(), gruppi.end(), [&](const TTerminiLingua &g) {
            return g.lingua.compare(e.lingua, Qt::CaseInsensitive) == 0;
        });
        if (gruppo == gruppi.end())
            gruppo = gruppi.insert(gruppi.end(), TTerminiLingua{e.lingua, {}});
        gruppo->termini.append(e);
    }
    // Groups follow the user's order of languages, then the common ones, as LinguaPrima ranks
    // them.
    std::stable_sort(gruppi.begin(), gruppi.end(),
                     [&lingue](const TTerminiLingua &a, const TTerminiLingua &b) {
                         return LinguaPrima(a.lingua, b.lingua, lingue);
                     });
    // Preferred terms first, then admitted or unmarked ones, then discouraged, then forbidden; the
    // stable sort keeps the stored order within each rank, and the final return covers a value
    // outside the enumeration.
    auto rango = [](StatoTermine stato) {
        switch (stato) {
        case StatoTermine::Preferito:
            return 0;
        case StatoTermine::NonIndicato:
        case StatoTermine::Ammesso:
            return 1;
        case StatoTermine::Sconsigliato:
            return 2;
        case StatoTermine::Proibito:
            return 3;
        }
        return 1;
    };
    for (TTerminiLingua &gruppo : gruppi)
        std::stable_sort(gruppo.termini.begin(), gruppo.termini.end(),
                         [&rango](const TEquivalente &a, const TEquivalente &b) {
                             return rango(a.stato) < rango(b.stato);
                         });
    return gruppi;
}

QString CorrediEstranei(qint64 voci)
{
    // Zero or negative counts give no warning at all.
    if (voci <= 0)
        return {};
    return QStringLiteral("Attenzione: gli equivalenti di %1 erano stati salvati con un'altra "
                          "parola e non sono stati pubblicati: il dizionario \u00E8 forse una "
                          "copia diversa da quella in cui sono stati inseriti.")
        .arg(Voci(voci));
}

QString Voci(qint64 quante)
{
    // Only exactly one takes the singular; 0 and 2 take the plural.
    return quante == 1 ? QStringLiteral("1 voce")
                       : Formati::Numero(quante) + QStringLiteral(" voci");
}

// Maps a sub-task's progress onto the slice da to a of a scale of 1000. With da 200 and a 600, 50
// of 100 done gives 50 × 400 / 100 = 200, so 400 of 1000 is reported; a total of 0 reports da, and
// fatte past totale is held at a.
TAvanzamento Tratto(const TAvanzamento &avanzamento, int da, int a)
{
    if (!avanzamento)
        return {};
    return [avanzamento, da, a](qint64 fatte, qint64 totale) {
        const qint64 parte = totale > 0 ? std::min(fatte, totale) * (a - da) / totale : 0;
        return avanzamento(da + parte, 1000);
    };
}

} // namespace Pubblicazione
