#pragma once

#include "core/data/Scheda.h"

#include <QFile>
#include <QString>

#include <exception>
#include <functional>

// The one failure of the record layer; each command catches it and shows its own message.
class ErroreArchivio : public std::exception
{
public:
    const char *what() const noexcept override { return "ErroreArchivio"; }
};

// One dictionary file, opened for one command. Record k starts at byte k * 5734; there is
// no header, and a trailing partial record is not an entry.
class TArchivio
{
public:
    TArchivio() = default;
    ~TArchivio();
    TArchivio(const TArchivio &) = delete;
    TArchivio &operator=(const TArchivio &) = delete;

    // Opens the file for reading and writing; creates it empty when there is none, but never
    // empties one that exists and cannot be opened.
    void Apri(const QString &percorso);
    qint64 NumeroSchede();
    void Posiziona(qint64 indice);
    qint64 Posizione() const { return indice; }
    void Leggi(TScheda &scheda);
    void Scrivi(const TScheda &scheda);
    bool FineArchivio();
    void Chiudi();

    // Hands every record from the current index to the end to the function, in file order,
    // with its position; reads in large blocks and copies nothing. The index ends past the last.
    void Scorri(const std::function<void(const TScheda &, qint64)> &funzione);

    // Appends the record at the end and returns its position. The count and the write happen
    // under an exclusive lock, so two workstations saving at once never take the same index.
    qint64 Accoda(const TScheda &scheda);

private:
    void PortaCursore();

    QFile file;
    qint64 indice = 0;
};
