#pragma once

#include "core/data/Corredo.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// One saved row of extras as a store keeps it: what was saved last and, while the record saved
// with it may not have reached the dictionary yet, what it replaced and a fingerprint of that
// record. Whoever reads it with the entry's record knows which of the two holds.
struct TCorredoSalvato
{
    TCorredo corredo;
    // Empty once the record is known to be written.
    QByteArray impronta;
    bool conPrecedente = false;
    TCorredo precedente;

    // The extras that hold for the entry whose record is scheda: the new ones when scheda is the
    // record they were saved with, the previous ones when that record never reached the file.
    TCorredo Valido(const TScheda &scheda) const;
};

// The fingerprint of a record, for TCorredoSalvato.
QByteArray ImprontaScheda(const TScheda &scheda);

// Every entry's extras at once, for a pass over the whole dictionary, by 0-based index.
class TInsiemeCorredi
{
public:
    // The entry's extras, with the headword they were saved with: see Corredo::DellaScheda.
    TCorredo Per(qint64 indice, const TScheda &scheda) const
    {
        const auto trovato = righe.constFind(indice);
        return trovato == righe.cend() ? TCorredo{} : trovato->Valido(scheda);
    }
    bool Vuoto() const { return righe.isEmpty(); }

    QHash<qint64, TCorredoSalvato> righe;
};

// An entry an equivalent was found for.
struct TTrovatoCorredo
{
    qint64 indice = 0;
    // The headword the extras were saved with: the caller checks it against the record.
    QString parola;
};

// The extras of one dictionary's entries (see TCorredo), keyed by the entry's 0-based index,
// which never changes. A dictionary that has none keeps nothing: reading finds nothing, and
// the first save of extras makes their store. Every operation throws ErroreArchivio.
class TCorredi
{
public:
    virtual ~TCorredi() = default;

    // Whether any extras are kept.
    virtual bool Presenti() = 0;
    // The extras of the entry at indice whose record is scheda, with the headword they were
    // saved with; empty when it has none.
    virtual TCorredo Leggi(qint64 indice, const TScheda &scheda) = 0;
    // Called before the entry's record is written as scheda: keeps its extras so that, after a
    // crash between the two writes, the entry has either the new record and the new extras or
    // its old extras. The record goes on through the store as always. Empty extras remove the
    // entry's. In a change (TDeposito::Modifica) they are kept, or not, with it.
    virtual void Prepara(qint64 indice, const TScheda &scheda, const TCorredo &corredo) = 0;
    virtual TInsiemeCorredi Tutti() = 0;
    // Entries with an equivalent that begins with testo, accents and case aside (Corredo::Chiave),
    // in one language or, with lingua empty, in any; by index.
    virtual std::vector<TTrovatoCorredo> Cerca(const QString &testo,
                                               const QString &lingua = {}) = 0;
    // The languages equivalents are given in, by code.
    virtual QStringList Lingue() = 0;
};

// The extras of a store that keeps none: nothing is found, and saving any is refused.
class TCorrediAssenti : public TCorredi
{
public:
    bool Presenti() override { return false; }
    TCorredo Leggi(qint64, const TScheda &) override { return {}; }
    void Prepara(qint64, const TScheda &, const TCorredo &corredo) override;
    TInsiemeCorredi Tutti() override { return {}; }
    std::vector<TTrovatoCorredo> Cerca(const QString &, const QString &) override { return {}; }
    QStringList Lingue() override { return {}; }
};
