#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <vector>

class QTemporaryDir;
class TElencoVoci;

// Writes a dictionary of quanteSchede made-up entries with Italian-looking text, every field
// filled and about one in five not completed. The same seed gives the same bytes on every
// platform, and a smaller dictionary is the head of a larger one with the same seed.
// Throws ErroreArchivio when the file cannot be written.
void GeneraDizionario(const QString &percorso, qint64 quanteSchede, quint32 seme = 1);

// Gives each entry of the dictionary at percorso one to three languages of made-up equivalents,
// a few of them preferred or advised against, saved beside it in one change; the records stay
// as they were. The same seed gives the same equivalents. Throws ErroreArchivio.
void AggiungiEquivalenti(const QString &percorso, quint32 seme = 1);

// Reads the whole file from start to end in blocks of the given size and returns the bytes
// read (-1 when it cannot be opened): the benchmarks' reference, and the way to put a file in
// the page cache before measuring. 1 MiB, because larger blocks outgrow the processor's cache
// and read more slowly, which would flatter every figure measured against them.
qint64 LeggiTutto(const QString &percorso, qint64 blocco = 1 << 20);

// The head of the dictionary da, its first quante records, written to a.
bool TestaDelDizionario(const QString &da, const QString &a, qint64 quante);

// The peak memory of this program run again with --memoria and the arguments, as the run
// prints it; 0 when it fails. Each figure is measured in a process of its own, since the peak
// of one process only grows.
double MemoriaDelFiglio(const QStringList &argomenti);

// The time the timer has run, in milliseconds.
inline double Millisecondi(const QElapsedTimer &cronometro)
{
    return double(cronometro.nsecsElapsed()) / 1e6;
}

// Both lists hold the same lines for the same positions, in the same order: what two ways of
// making one list must give.
bool StessoElenco(const TElencoVoci &a, const TElencoVoci &b);

// The middle value of a benchmark's rounds.
double Mediana(std::vector<double> valori);

// What a benchmark is asked for on its command line: [folder] [entries] [rounds], each
// optional. A small count and one round give the short run the test suite makes.
struct TBanco
{
    QString cartella;
    qint64 quante;
    int giri;
};

// Replaces banco's defaults with the arguments given; prints the usage and returns false when
// they do not read.
bool LeggiArgomenti(int argc, char *argv[], TBanco &banco);

// The benchmark's own temporary folder under banco.cartella, removed with it; nullptr, after a
// message, when it cannot be made.
std::unique_ptr<QTemporaryDir> CartellaDelBanco(const TBanco &banco);

// GeneraDizionario with a message in place of the exception: false when the file cannot be
// written.
bool GeneraOSegnala(const QString &percorso, qint64 quanteSchede);
