/*
 * Builds reproducible synthetic dictionaries for the benchmarks and holds the helpers they share.
 * A splitmix64 generator, seeded for each entry from the seed and the entry's index, drives the
 * word, sentence and paragraph builders. CompilaScheda calls these builders in a fixed order to
 * fill one record. GeneraDizionario writes the records as raw bytes in blocks, and
 * AggiungiEquivalenti later reopens an archive to attach foreign-language equivalents to every
 * record. The remaining functions parse benchmark arguments, create the temporary folder, read
 * files end to end, truncate copies, compare lists, take medians and ask a child process for a
 * memory figure.
 */
#include "Generatore.h"

#include "core/data/Archivio.h"
#include "core/data/Scheda.h"
#include "core/search/Ricerca.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr quint64 aureo = 0x9E3779B97F4A7C15ull;
// Records filled and written per write call, which keeps memory use at no more than 1024 records
// whatever the count.
constexpr qint64 schedePerBlocco = 1024;
// The upper bound, in characters, on a generated explanation.
constexpr qsizetype massimoSpiegazione = 4000;
// The upper bound on one sentence, full stop included.
constexpr qsizetype massimoRiga = 250;

// The splitmix64 finaliser.
quint64 Mescola(quint64 z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// splitmix64 with integer arithmetic only: the standard distributions differ between
// libraries, and the files must not.
class TCasuale
{
public:
    explicit TCasuale(quint64 seme) : stato(seme) {}

    // Advances the state by a fixed step and scrambles it, so the output depends only on the seed
    // and the number of calls made so far.
    quint64 Prossimo()
    {
        stato += aureo;
        return Mescola(stato);
    }
    // Multiply and shift instead of a modulo: no division, and no bias the text could show.
    int Entro(int n) { return int(((Prossimo() >> 32) * quint64(n)) >> 32); }
    // Both bounds are inclusive: Tra(2, 6) is 2 + Entro(5), so it returns 2 to 6.
    int Tra(int minimo, int massimo) { return minimo + Entro(massimo - minimo + 1); }
    // Entro(100) is 0 to 99, so Percento(0) is never true and Percento(100) is always true.
    bool Percento(int p) { return Entro(100) < p; }
    // Picks one element of the array, each with the same chance.
    template <std::size_t N> QStringView Scegli(const QStringView (&elenco)[N])
    {
        return elenco[Entro(int(N))];
    }

private:
    quint64 stato;
};

constexpr QStringView settori[] = {
    u"Medicina",     u"Falegnameria", u"Enologia",      u"Architettura", u"Botanica",
    u"Chimica",      u"Diritto",      u"Economia",      u"Edilizia",     u"Elettronica",
    u"Farmacologia", u"Filosofia",    u"Fisica",        u"Geologia",     u"Giornalismo",
    u"Informatica",  u"Linguistica",  u"Marineria",     u"Meccanica",    u"Metallurgia",
    u"Musica",       u"Oreficeria",   u"Panificazione", u"Pasticceria",  u"Sartoria",
    u"Tipografia",   u"Veterinaria",  u"Viticoltura",   u"Zootecnia",    u"Apicoltura",
    u"Ceramica",     u"Astronomia"};

constexpr QStringView nomi[] = {
    u"Giulia", u"Marco",     u"Francesca",    u"Luca",   u"Chiara",  u"Alessandro",
    u"Sara",   u"Matteo",    u"Elena",        u"Davide", u"Martina", u"Giorgio",
    u"Paolo",  u"Silvia",    u"Niccol\u00F2", u"Anna",   u"Stefano", u"Laura",
    u"Andrea", u"Valentina", u"Roberto",      u"Ilaria", u"Tommaso", u"Beatrice"};

constexpr QStringView cognomi[] = {u"Rossi",   u"Bianchi",  u"Esposito", u"Romano",   u"Colombo",
                                   u"Ricci",   u"Marino",   u"Greco",    u"Bruno",    u"Gallo",
                                   u"Conti",   u"De Luca",  u"Costa",    u"Giordano", u"Mancini",
                                   u"Rizzo",   u"Lombardi", u"Moretti",  u"Barbieri", u"Fontana",
                                   u"Santoro", u"Mariani",  u"Rinaldi",  u"Caruso",   u"Ferrara",
                                   u"Galli",   u"Martini",  u"Leone",    u"D'Amico",  u"Gentile"};

constexpr QStringView inizi[] = {
    u"ba",  u"be",  u"bi",  u"bo",  u"ca",  u"ce",  u"ci",  u"co",  u"cu",  u"da",   u"de",
    u"di",  u"do",  u"fa",  u"fe",  u"fi",  u"fo",  u"ga",  u"go",  u"gu",  u"la",   u"le",
    u"li",  u"lo",  u"ma",  u"me",  u"mi",  u"mo",  u"mu",  u"na",  u"ne",  u"no",   u"pa",
    u"pe",  u"pi",  u"po",  u"ra",  u"re",  u"ri",  u"ro",  u"sa",  u"se",  u"si",   u"so",
    u"ta",  u"te",  u"ti",  u"to",  u"va",  u"ve",  u"vi",  u"vo",  u"za",  u"bra",  u"cro",
    u"fra", u"gra", u"pre", u"pro", u"tra", u"tri", u"sca", u"spa", u"sta", u"stro", u"chi"};

constexpr QStringView medi[] = {u"la",  u"li",  u"ne",  u"ri",  u"to",  u"ta",  u"ra",
                                u"ma",  u"mi",  u"ve",  u"te",  u"gna", u"gli", u"sci",
                                u"ce",  u"se",  u"pe",  u"ssa", u"tto", u"lla", u"rra",
                                u"ppo", u"cca", u"gio", u"cia", u"no",  u"de",  u"ci"};

constexpr QStringView finali[] = {
    u"to",   u"ta",    u"ti",   u"te",   u"ro",    u"ra",    u"ri",    u"no",    u"na",
    u"ne",   u"lo",    u"la",   u"li",   u"le",    u"zione", u"zioni", u"mento", u"menti",
    u"tura", u"ture",  u"tore", u"tori", u"trice", u"sta",   u"smo",   u"tivo",  u"tiva",
    u"nza",  u"rio",   u"ria",  u"llo",  u"lla",   u"tto",   u"tta",   u"sso",   u"ssa",
    u"ggio", u"cchio", u"glia", u"gno",  u"ce",    u"co",    u"ca",    u"ce"};

// The words that make the made-up ones read like Italian sentences.
constexpr QStringView legami[] = {
    u"il",     u"lo",     u"la",       u"i",        u"gli",    u"le",          u"un",
    u"una",    u"di",     u"del",      u"della",    u"dei",    u"a",           u"al",
    u"alla",   u"da",     u"dal",      u"in",       u"nel",    u"nella",       u"con",
    u"su",     u"per",    u"tra",      u"che",      u"e",      u"o",           u"non",
    u"si",     u"come",   u"anche",    u"pi\u00F9", u"quando", u"dove",        u"molto",
    u"sempre", u"spesso", u"ogni",     u"questo",   u"quello", u"viene",       u"sono",
    u"\u00E8", u"era",    u"pu\u00F2", u"deve",     u"indica", u"deriva",      u"ha",
    u"hanno",  u"usato",  u"detto",    u"secondo",  u"presso", u"perch\u00E9", u"cos\u00EC"};

constexpr QStringView preposizioni[] = {u"di", u"a", u"da", u"in", u"per"};

// Maps a, e, i, o and u to their grave-accented forms and returns any other character unchanged.
QChar Accentata(QChar vocale)
{
    switch (vocale.unicode()) {
    case u'a':
        return QChar(u'\u00E0');
    case u'e':
        return QChar(u'\u00E8');
    case u'i':
        return QChar(u'\u00EC');
    case u'o':
        return QChar(u'\u00F2');
    case u'u':
        return QChar(u'\u00F9');
    default:
        return vocale;
    }
}

// The generators append to the text they are given: one allocation per field, not per word.
void AggiungiVocabolo(QString &testo, TCasuale &casuale)
{
    // A word is one start, zero to two middles and one ending. For example, "ca" + "ne" + "to"
    // gives "caneto".
    testo += casuale.Scegli(inizi);
    for (int i = casuale.Entro(3); i > 0; --i)
        testo += casuale.Scegli(medi);
    testo += casuale.Scegli(finali);
    // Italian stresses a final vowel with a grave accent, except the closed e of "perché".
    if (casuale.Percento(6)) {
        // The ending was just appended, so the text is not empty and back() is valid.
        QChar &ultima = testo.back();
        // For example, "caneto" becomes "canetò". A final e becomes é with a 40% chance and è
        // otherwise.
        ultima = ultima == u'e' && casuale.Percento(40) ? QChar(u'\u00E9') : Accentata(ultima);
    }
}

QString Lemma(TCasuale &casuale)
{
    const int tiro = casuale.Entro(100);
    // The word count is 1, 2, 3 or 4 with chances of 50, 30, 15 and 5 percent.
    const int parole = tiro < 50 ? 1 : tiro < 80 ? 2 : tiro < 95 ? 3 : 4;
    QString lemma;
    AggiungiVocabolo(lemma, casuale);
    for (int i = 1; i < parole; ++i) {
        lemma += u' ';
        // In three- and four-word entries the second word is a preposition, giving forms such as
        // "bolato di fraccia". Two-word entries use two made-up words.
        if (parole > 2 && i == 1)
            lemma += casuale.Scegli(preposizioni);
        else
            AggiungiVocabolo(lemma, casuale);
    }
    return lemma;
}

// Words are added while the sentence, full stop included, fits in lunghezzaMassima.
void AggiungiFrase(QString &testo, TCasuale &casuale, int minimo, int massimo,
                   qsizetype lunghezzaMassima)
{
    const qsizetype inizio = testo.size();
    // Every caller passes a minimum of at least 4, so at least one word is appended and
    // testo[inizio] below exists.
    const int parole = casuale.Tra(minimo, massimo);
    for (int i = 0; i < parole; ++i) {
        const qsizetype prima = testo.size();
        if (i > 0)
            testo += i + 1 < parole && casuale.Percento(8) ? u", " : u" ";
        if (casuale.Percento(45))
            testo += casuale.Scegli(legami);
        else
            AggiungiVocabolo(testo, casuale);
        // The +1 reserves room for the full stop. With a limit of 250, a sentence of 249
        // characters is kept and one of 250 is not. The first word is never removed.
        if (i > 0 && testo.size() - inizio + 1 > lunghezzaMassima) {
            // Truncating to prima also drops the separator added before the rejected word.
            testo.truncate(prima);
            break;
        }
    }
    // Only the first character of this sentence is capitalised, leaving the earlier text as it
    // was.
    testo[inizio] = testo[inizio].toUpper();
    testo += u'.';
}

// A standalone sentence limited to one line's length.
QString Frase(TCasuale &casuale, int minimo, int massimo)
{
    QString frase;
    AggiungiFrase(frase, casuale, minimo, massimo, massimoRiga);
    return frase;
}

// Every character here is one byte in Windows-1252, so a length is what the field stores.
QString Spiegazione(TCasuale &casuale)
{
    // The target length is drawn between 300 and 4000 characters. The loop stops at the first
    // sentence that reaches it.
    const qsizetype obiettivo = casuale.Tra(300, 4000);
    QString testo;
    // The text before the last sentence is under 4000 characters, and at most a CR LF and a
    // 250-character sentence are added to it, so this reserve covers the largest size before
    // truncation.
    testo.reserve(massimoSpiegazione + massimoRiga + 2);
    // The number of sentences left in the current paragraph. When it reaches zero, a CR LF starts
    // a new paragraph of 2 to 6 sentences.
    int restanti = casuale.Tra(2, 6);
    while (testo.size() < obiettivo) {
        const qsizetype prima = testo.size();
        if (!testo.isEmpty() && restanti == 0) {
            testo += u"\r\n";
            restanti = casuale.Tra(2, 6);
        } else if (!testo.isEmpty()) {
            testo += u' ';
        }
        AggiungiFrase(testo, casuale, 6, 20, massimoRiga);
        // A sentence that takes the text past 4000 characters is removed together with its
        // separator, and generation stops.
        if (testo.size() > massimoSpiegazione) {
            testo.truncate(prima);
            break;
        }
        --restanti;
    }
    return testo;
}

QString Note(TCasuale &casuale, const QString &creatore, int anno)
{
    // Each of the three note forms has the same chance.
    switch (casuale.Entro(3)) {
    case 0:
        return QStringLiteral("Vedi anche \u00AB%1\u00BB.").arg(Lemma(casuale));
    case 1:
        // The revision year follows the entry's year. For example, 1999 gives "Voce rivista da
        // Giulia Rossi nel 2000."
        return QStringLiteral("Voce rivista da %1 nel %2.").arg(creatore).arg(anno + 1);
    default:
        return Frase(casuale, 4, 30);
    }
}

void CompilaScheda(TScheda &scheda, TCasuale &casuale)
{
    // One draw per statement: the operands of + may be evaluated in either order.
    QString creatore = casuale.Scegli(nomi).toString();
    creatore += u' ';
    creatore += casuale.Scegli(cognomi);
    const int anno = casuale.Tra(1950, 2023);
    ScriviCampo(scheda.Parola, Lemma(casuale));
    ScriviCampo(scheda.Settore, casuale.Scegli(settori).toString());
    ScriviCampo(scheda.Creatore, creatore);
    ScriviCampo(scheda.Anno, QString::number(anno));
    ScriviCampo(scheda.Spiegazione, Spiegazione(casuale));
    ScriviCampo(scheda.Definizione, Frase(casuale, 5, 30));
    ScriviCampo(scheda.Note, Note(casuale, creatore, anno));
    // About 80% of the records are marked as completed.
    ScriviCompletato(scheda, !casuale.Percento(20));
}

} // namespace

void GeneraDizionario(const QString &percorso, qint64 quanteSchede, quint32 seme)
{
    QFile file(percorso);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ErroreArchivio();
    // Sized to min(count, 1024), and clamped at zero so that a negative count gives an empty
    // vector. The same records are refilled for every block.
    std::vector<TScheda> blocco(std::size_t(qBound<qint64>(0, quanteSchede, schedePerBlocco)));
    for (qint64 inizio = 0; inizio < quanteSchede; inizio += schedePerBlocco) {
        const qint64 quante = qMin(schedePerBlocco, quanteSchede - inizio);
        for (qint64 i = 0; i < quante; ++i) {
            // One stream per entry, so an entry does not depend on how many come before it.
            TCasuale casuale(Mescola(quint64(seme) * aureo + quint64(inizio + i)));
            CompilaScheda(blocco[std::size_t(i)], casuale);
        }
        const qint64 byte = quante * DimensioneScheda;
        // The records are written as their raw bytes, DimensioneScheda each, so the file is
        // exactly count × DimensioneScheda bytes long.
        if (file.write(reinterpret_cast<const char *>(blocco.data()), byte) != byte)
            throw ErroreArchivio();
    }
    file.close();
    // Errors that only show when the file is flushed on close are caught here and also throw
    // ErroreArchivio.
    if (file.error() != QFileDevice::NoError)
        throw ErroreArchivio();
}

void AggiungiEquivalenti(const QString &percorso, quint32 seme)
{
    static const QStringList lingue{QStringLiteral("en"), QStringLiteral("fr"),
                                    QStringLiteral("de"), QStringLiteral("es")};
    TArchivio archivio;
    archivio.Apri(percorso, TDeposito::Uso::Modifica);
    const auto modifica = archivio.Modifica();
    const qint64 quante = archivio.NumeroSchede();
    TScheda scheda;
    for (qint64 i = 0; i < quante; ++i) {
        // The stream for each record is derived from its index in a different way than in
        // GeneraDizionario, so it does not repeat the draws that built the entry.
        TCasuale casuale(Mescola(quint64(seme) * aureo ^ Mescola(quint64(i) + 0x5EED)));
        TCorredo corredo;
        const int primaLingua = casuale.Entro(int(lingue.size()));
        // For l = 3, 2, 1 and a first language of 2, the indices are 1, 0 and 3, that is fr, en
        // and es. Because l is below 4, the languages in one record never repeat.
        for (int l = casuale.Tra(1, 3); l > 0; --l) {
            const QString &lingua = lingue[(primaLingua + l) % lingue.size()];
            for (int t = casuale.Tra(1, 2); t > 0; --t) {
                TEquivalente equivalente;
                equivalente.lingua = lingua;
                equivalente.termine = Lemma(casuale);
                // The term is marked Sconsigliato 10% of the time, Preferito 10% of the time, and
                // otherwise NonIndicato.
                const int stato = casuale.Entro(10);
                equivalente.stato = stato == 0   ? StatoTermine::Sconsigliato
                                    : stato == 1 ? StatoTermine::Preferito
                                                 : StatoTermine::NonIndicato;
                corredo.equivalenti.append(equivalente);
            }
        }
        // The extras go before their record, which is written again as it was.
        archivio.Posiziona(i);
        archivio.Leggi(scheda);
        archivio.Corredi().Prepara(i, scheda, corredo);
        // The archive is positioned again on record i after reading, so the write replaces the
        // same record.
        archivio.Posiziona(i);
        archivio.Scrivi(scheda);
    }
    // The change is confirmed before the archive is closed.
    modifica->Conferma();
    archivio.Chiudi();
}

// Reads the whole file in chunks of blocco bytes without Qt's buffering. It returns the total
// bytes read, or -1 if the file cannot be opened. A read error ends the loop and the bytes read so
// far are returned.
qint64 LeggiTutto(const QString &percorso, qint64 blocco)
{
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return -1;
    QByteArray dati(blocco, Qt::Uninitialized);
    qint64 letti = 0;
    for (qint64 n = 0; (n = file.read(dati.data(), dati.size())) > 0;)
        letti += n;
    return letti;
}

// Two lists are equal when they have the same count and the same Posizione and Riga at every
// index.
bool StessoElenco(const TElencoVoci &a, const TElencoVoci &b)
{
    if (a.Quante() != b.Quante())
        return false;
    for (qsizetype i = 0; i < a.Quante(); ++i) {
        if (a.Posizione(i) != b.Posizione(i) || a.Riga(i) != b.Riga(i))
            return false;
    }
    return true;
}

// Takes its argument by value and sorts that copy. For an even size it returns the upper middle
// value: {1, 2, 3, 4} gives 3. The vector must not be empty.
double Mediana(std::vector<double> valori)
{
    std::sort(valori.begin(), valori.end());
    return valori[valori.size() / 2];
}

// The folder, entries and rounds are optional positional arguments that replace the defaults
// already in banco. More than three arguments, a non-number, or entries or rounds below 1 print
// the usage line and return false.
bool LeggiArgomenti(int argc, char *argv[], TBanco &banco)
{
    bool quanteOk = true;
    bool giriOk = true;
    if (argc > 1)
        banco.cartella = QString::fromLocal8Bit(argv[1]);
    if (argc > 2)
        banco.quante = QByteArray(argv[2]).toLongLong(&quanteOk);
    if (argc > 3)
        banco.giri = QByteArray(argv[3]).toInt(&giriOk);
    if (argc > 4 || !quanteOk || banco.quante < 1 || !giriOk || banco.giri < 1) {
        std::fprintf(stderr, "usage: %s [folder] [entries] [rounds]\n", argv[0]);
        return false;
    }
    return true;
}

std::unique_ptr<QTemporaryDir> CartellaDelBanco(const TBanco &banco)
{
    // QTemporaryDir replaces the XXXXXX with random characters, so runs in the same folder do not
    // collide.
    auto cartella = std::make_unique<QTemporaryDir>(
        QDir(banco.cartella).filePath(QStringLiteral("glossora-bench-XXXXXX")));
    if (cartella->isValid())
        return cartella;
    std::fprintf(stderr, "cannot create a temporary folder in %s\n", qPrintable(banco.cartella));
    return nullptr;
}

// Turns a failed GeneraDizionario into a message and false, for callers that return exit codes.
bool GeneraOSegnala(const QString &percorso, qint64 quanteSchede)
{
    try {
        GeneraDizionario(percorso, quanteSchede);
        return true;
    } catch (const ErroreArchivio &) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(percorso));
        return false;
    }
}

bool TestaDelDizionario(const QString &da, const QString &a, qint64 quante)
{
    // Any old target is removed first, because QFile::copy does not overwrite an existing file.
    QFile::remove(a);
    if (!QFile::copy(da, a))
        return false;
    QFile file(a);
    // Resizing the copy to count × DimensioneScheda keeps the first count records of the source.
    return file.resize(quante * DimensioneScheda);
}

// Runs this same executable with "--memoria" and the given arguments, and waits for it with no
// timeout. The child's trimmed standard output is read as a number, and the result is 0 when the
// child fails or exits with a non-zero code.
double MemoriaDelFiglio(const QStringList &argomenti)
{
    QProcess figlio;
    figlio.start(QCoreApplication::applicationFilePath(),
                 QStringList{QStringLiteral("--memoria")} + argomenti);
    if (!figlio.waitForFinished(-1) || figlio.exitCode() != 0)
        return 0;
    return figlio.readAllStandardOutput().trimmed().toDouble();
}
