#pragma once

#include <QObject>
#include <QString>

#include <memory>

// Hears, through the server's LISTEN/NOTIFY, of entries that any workstation saves into one
// server dictionary, so the editor can tell its user the entry on screen has changed.
class TDizionario;

class TAvvisiServer : public QObject
{
    Q_OBJECT
public:
    explicit TAvvisiServer(QObject *genitore = nullptr);
    ~TAvvisiServer() override;

    // Starts listening for the server's dictionary (a file stops listening and returns false).
    // False when the server cannot be reached.
    bool Ascolta(const TDizionario &dizionario);
    void Smetti();

signals:
    // An entry was saved: its 1-based position and its version after the save.
    void SchedaSalvata(qint64 posizione, qint64 versione);

private:
    struct TStato;
    std::unique_ptr<TStato> stato;
};
