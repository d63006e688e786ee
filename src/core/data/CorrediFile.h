#pragma once

#include "core/data/Corredi.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

struct TConnessioneCorredi;

// The extras of a .diz file's entries, in an SQLite database beside it (Glossario.diz:
// Glossario.corredo), made by the first save of extras. WAL with full sync, foreign keys on; a
// database is checked whole when this process first opens it, and one that fails the check, or
// comes from a newer version, is refused with Motivo::Corredo and never written.
//
// A save writes the extras first, with the fingerprint of the record about to be written and a
// copy of what they replace, then the record. After a crash in between, the record that is in
// the file says which of the two holds (TCorredoSalvato::Valido). Once the record is on the
// disk, Definisci drops the copy.
//
// One connection per database and thread stays open for the process, so that moving from
// entry to entry does not open and check it again.
class TCorrediFile : public TCorredi
{
public:
    // scrivibile: the dictionary is open for writing, so the extras may be too. lettore reads
    // the dictionary's record at an index, false past the end.
    TCorrediFile(const QString &percorsoDizionario, bool scrivibile,
                 std::function<bool(qint64, TScheda &)> lettore);
    ~TCorrediFile() override;

    // The database beside the dictionary, and the files SQLite keeps beside it while in use.
    static QString Percorso(const QString &percorsoDizionario);
    static QStringList FileAccanto(const QString &percorsoDizionario);
    // Closes this thread's connection to the extras, so that their files can be copied or
    // put back whole (SQLite folds its log into the database when the last one closes).
    static void ChiudiConnessione(const QString &percorsoDizionario);
    // Removes the extras of a dictionary that is being deleted; false when one of its files
    // stays.
    static bool Elimina(const QString &percorsoDizionario);

    bool Presenti() override;
    TCorredo Leggi(qint64 indice, const TScheda &scheda) override;
    void Prepara(qint64 indice, const TScheda &scheda, const TCorredo &corredo) override;
    TInsiemeCorredi Tutti() override;
    std::vector<TTrovatoCorredo> Cerca(const QString &testo, const QString &lingua) override;
    QStringList Lingue() override;

    // A change of the dictionary: the extras it saves are kept by Conferma (called before the
    // dictionary's own change is kept) or dropped by Annulla.
    void InizioModifica();
    void ConfermaModifica();
    void AnnullaModifica();
    // Once the records are on the disk: the extras prepared for them need their copies no
    // more, and those whose record was never written go back to what they were.
    void Definisci();

private:
    // The open connection, made now if needed; null when there is no database and crea is
    // false.
    TConnessioneCorredi *Connessione(bool crea);
    void Scrivi(TConnessioneCorredi &connessione, qint64 indice, const TCorredoSalvato &riga);
    bool LeggiRiga(TConnessioneCorredi &connessione, qint64 indice, TCorredoSalvato &riga);

    QString percorso;
    bool scrivibile = false;
    std::function<bool(qint64, TScheda &)> lettore;
    std::shared_ptr<TConnessioneCorredi> connessione;
    bool inModifica = false;
    bool transazioneAperta = false;
    // Entries whose extras were prepared and whose copies wait for Definisci: their records'
    // fingerprints.
    struct TPreparata
    {
        QByteArray impronta;
        bool vuoto = false;
    };
    QHash<qint64, TPreparata> preparate;
};
