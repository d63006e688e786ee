#pragma once

#include "core/data/CorrediFile.h"
#include "core/data/Deposito.h"

#include <QFile>
#include <QLockFile>
#include <QString>

#include <functional>
#include <memory>

// One dictionary file, opened for one command. Record k starts at byte k * 5734; there is
// no header, and a trailing partial record is not an entry.
class TArchivio : public TDeposito
{
public:
    TArchivio() = default;
    ~TArchivio() override;

    // What the opening found of a change that a crash or a kill left half done.
    struct TRipristino
    {
        bool trovato = false;
        // False when the file could not be put back: its journal stays for the next opening.
        bool riuscito = true;
        // Records the change had appended, now gone, and records it had written over, now
        // back as they were.
        qint64 tolte = 0;
        qint64 rimesse = 0;
    };

    // Opens the file, for reading only when only reading is asked, so a read-only file or
    // share reads as any other; a missing file is Motivo::Mancante, but for Uso::Scrittura,
    // which creates it empty. It never empties a file that exists and cannot be opened, and
    // refuses writing to a file that nobody may write, through a symbolic link
    // (Motivo::Collegamento), or to a file that is not shaped as a dictionary
    // (Motivo::NonDizionario, see Plausibile). A change left half done by a process that died
    // is rolled back first, whatever the use (see Ripristino).
    void Apri(const QString &percorso, Uso uso = Uso::Scrittura);
    const TRipristino &Ripristino() const { return ripristino; }

    // Whether the bytes could be a dictionary's: the headword of the first and the last whole
    // record, and of a trailing partial record, ends in its zero byte within the field and
    // holds no control byte. A text file has line breaks and no zero bytes, and most binary
    // files control bytes early on, so neither is taken for a dictionary with a torn last
    // record.
    static bool Plausibile(QFile &file);
    // The journal of a change kept beside the file while the change lasts.
    static QString Diario(const QString &percorso);
    qint64 NumeroSchede() override;
    void Posiziona(qint64 indice) override;
    qint64 Posizione() const override { return indice; }
    void Leggi(TScheda &scheda) override;
    void Scrivi(const TScheda &scheda) override;
    bool FineArchivio() override;
    // After a write, returns only once the written records are on the disk.
    void Chiudi() override;
    // The same without closing: what was written so far is on the disk.
    void Sincronizza() override;

    // Hands every record from the current index to the end to the function, in file order,
    // with its position; reads in large blocks and copies nothing. The index ends past the last.
    // avanzamento hears of each block read; its false stops the pass with Motivo::Annullato.
    void Scorri(const std::function<void(const TScheda &, qint64)> &funzione,
                const TAvanzamento &avanzamento = {}) override;

    // Appends the record at the end and returns its position, on the disk. The count and the
    // write happen under an exclusive lock, so two workstations saving at once never take the
    // same index. While another holds the lock, attesa hears of the time waited against the
    // longest wait (in milliseconds); its false stops with Motivo::Annullato, and the end of
    // the wait gives Motivo::Bloccato. Once the lock is taken, attesa hears the whole wait.
    qint64 Accoda(const TScheda &scheda, const TAvanzamento &attesa = {}) override;

    // Appends quante records at the end in large writes, under the same lock as Accoda and
    // with one wait for the disk, and returns the 0-based index of the first. riempi fills each
    // record, handed zeroed. avanzamento hears of the records appended after each write; its
    // false, a failure or an exception from riempi put the file back to its length and the
    // error goes on (Motivo::Annullato for a stop).
    qint64 AccodaTutte(qint64 quante, const std::function<void(TScheda &)> &riempi,
                       const TAvanzamento &attesa = {},
                       const TAvanzamento &avanzamento = {}) override;

    // Takes the lock Accoda takes and keeps it until the change ends, so that its appends
    // and writes in place meet no other workstation's append in between. Before its first
    // write, the length of the file goes into a journal beside it, and before a record is
    // written over, its old bytes: each on the disk before the write it undoes. A rollback,
    // now or at the next opening after a crash, writes the old records back and cuts what was
    // appended. The change must end before this object does.
    std::unique_ptr<TModifica> Modifica(const TAvanzamento &attesa = {}) override;

    // The extras beside the file (TCorrediFile): prepared before their record is written, they
    // are kept with a change, and settled once the records are on the disk.
    TCorredi &Corredi() override;
    qint64 AccodaConCorredo(const TScheda &scheda, const TCorredo &corredo,
                            const TAvanzamento &attesa = {}) override;

    static constexpr int attesaBloccoMs = 15000;

private:
    friend class TModificaFile;
    struct TDiario;

    void PortaCursore();
    // Before the change's first write: the journal made, its header on the disk.
    void ApriDiario();
    // Writes of the open change waiting for the journal to reach the disk, written now.
    void Scarica();
    // Keeps a long change's lock from looking abandoned to other workstations.
    void Rinfresca();
    void RipristinaSeServe();
    // Undoes a journal found beside the file into bersaglio, under the lock the caller holds,
    // and tells ripristino; false when it could not.
    bool Riprendi(QFile &bersaglio);
    QString FileBlocco() const;
    // The bytes of a trailing partial record of a file of that size, which an append writes
    // over; empty for none.
    QByteArray Coda(qint64 dimensione);
    std::unique_ptr<QLockFile> PrendiBlocco(const TAvanzamento &attesa) const;
    // The record at an index as the file will hold it, writes still waiting included.
    bool SchedaA(qint64 posizione, TScheda &scheda);
    // The extras prepared for records now on the disk are settled; a failure leaves them to
    // be settled by whoever reads them.
    void DefinisciCorredi();

    QFile file;
    std::unique_ptr<QLockFile> blocco;
    TRipristino ripristino;
    qint64 indice = 0;
    bool scritto = false;
    // The open change's record of what it wrote over; null outside one.
    TDiario *diario = nullptr;
    std::unique_ptr<TCorrediFile> corredi;
};
