#pragma once

#include "core/common/Avanzamento.h"
#include "core/data/Scheda.h"

#include <QFile>
#include <QLockFile>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

// The one failure of the record layer; each command catches it and shows its own message.
class ErroreArchivio : public std::exception
{
public:
    enum class Motivo
    {
        Accesso,   // the file cannot be opened, read or written
        Bloccato,  // another workstation kept the file locked for the whole wait
        Annullato, // the user stopped a long pass or the wait
    };
    explicit ErroreArchivio(Motivo perche = Motivo::Accesso) : motivo(perche) {}
    const char *what() const noexcept override { return "ErroreArchivio"; }
    Motivo motivo;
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

    enum class Uso
    {
        Lettura,
        Scrittura
    };

    // Opens the file, for reading only when only reading is asked, so a read-only file or
    // share reads as any other; creates it empty when there is none, but never empties one that
    // exists and cannot be opened. For writing, a file that nobody may write is refused.
    void Apri(const QString &percorso, Uso uso = Uso::Scrittura);
    qint64 NumeroSchede();
    void Posiziona(qint64 indice);
    qint64 Posizione() const { return indice; }
    void Leggi(TScheda &scheda);
    void Scrivi(const TScheda &scheda);
    bool FineArchivio();
    // After a write, returns only once the written records are on the disk.
    void Chiudi();
    // The same without closing: what was written so far is on the disk.
    void Sincronizza();

    // Hands every record from the current index to the end to the function, in file order,
    // with its position; reads in large blocks and copies nothing. The index ends past the last.
    // avanzamento hears of each block read; its false stops the pass with Motivo::Annullato.
    void Scorri(const std::function<void(const TScheda &, qint64)> &funzione,
                const TAvanzamento &avanzamento = {});

    // Appends the record at the end and returns its position, on the disk. The count and the
    // write happen under an exclusive lock, so two workstations saving at once never take the
    // same index. While another holds the lock, attesa hears of the time waited against the
    // longest wait (in milliseconds); its false stops with Motivo::Annullato, and the end of
    // the wait gives Motivo::Bloccato. Once the lock is taken, attesa hears the whole wait.
    qint64 Accoda(const TScheda &scheda, const TAvanzamento &attesa = {});

    // Appends quante records at the end in large writes, under the same lock as Accoda and
    // with one wait for the disk, and returns the 0-based index of the first. riempi fills each
    // record, handed zeroed. avanzamento hears of the records appended after each write; its
    // false, a failure or an exception from riempi put the file back to its length and the
    // error goes on (Motivo::Annullato for a stop).
    qint64 AccodaTutte(qint64 quante, const std::function<void(TScheda &)> &riempi,
                       const TAvanzamento &attesa = {}, const TAvanzamento &avanzamento = {});

    // Takes the lock Accoda takes and keeps it until Sblocca or the object's end, so that
    // several writes (appends and writes in place) meet no other workstation's append in
    // between. attesa as for Accoda.
    void Blocca(const TAvanzamento &attesa = {});
    void Sblocca();

    static constexpr int attesaBloccoMs = 15000;

private:
    void PortaCursore();
    std::unique_ptr<QLockFile> PrendiBlocco(const TAvanzamento &attesa) const;

    QFile file;
    std::unique_ptr<QLockFile> blocco;
    qint64 indice = 0;
    bool scritto = false;
};
