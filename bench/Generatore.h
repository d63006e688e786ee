#pragma once

#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <vector>

// Writes a dictionary of quanteSchede made-up entries with Italian-looking text, every field
// filled and about one in five not completed. The same seed gives the same bytes on every
// platform, and a smaller dictionary is the head of a larger one with the same seed.
// Throws ErroreArchivio when the file cannot be written.
void GeneraDizionario(const QString &percorso, qint64 quanteSchede, quint32 seme = 1);

// Reads the whole file from start to end in blocks of the given size and returns the bytes
// read (-1 when it cannot be opened): the benchmarks' reference, and the way to put a file in
// the page cache before measuring.
qint64 LeggiTutto(const QString &percorso, qint64 blocco = 8 << 20);

// The process's resident memory in bytes: large blocks mapped apart from the heap count too,
// which malloc's own figures would miss.
std::size_t MemoriaResidente();

// The middle value of a benchmark's rounds.
double Mediana(std::vector<double> valori);
