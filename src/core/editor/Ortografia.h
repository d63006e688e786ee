#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

class Hunspell;
class TDizionario;

// Italian spelling with Hunspell's Italian word list, plus the words of one dictionary: its
// headwords and the words the user added, kept beside it in "<name>.parole" (UTF-8, one word
// a line). Without the word list installed nothing is marked and Disponibile says so.
class TOrtografia
{
public:
    TOrtografia();
    ~TOrtografia();
    TOrtografia(const TOrtografia &) = delete;
    TOrtografia &operator=(const TOrtografia &) = delete;

    // The folder of the system's word lists; tests point it elsewhere.
    static void ImpostaCartellaVocabolari(const QString &cartella);

    bool Disponibile() const { return bool(hunspell); }

    // The dictionary whose headwords and added words count as known.
    void ImpostaDizionario(const TDizionario &dizionario);

    bool Corretta(const QString &parola) const;
    QStringList Suggerimenti(const QString &parola) const;
    // Known from now on, and written to the dictionary's word list. False when it cannot be
    // written (it still counts for this session).
    bool Aggiungi(const QString &parola);
    // The words of a headword just saved count as known, as those read at the start did.
    void Conosci(const QString &parola);

    // The words of the text that are not known: start and length of each.
    QList<std::pair<qsizetype, qsizetype>> Sconosciute(const QString &testo) const;

private:
    void AggiungiInMemoria(const QString &parola);
    void AggiungiParoleDi(const QString &testo);

    std::unique_ptr<Hunspell> hunspell;
    QString fileParole;
    QSet<QString> aggiunte;
    // Words already looked up: typing re-checks the whole text, and most words are the same.
    mutable QHash<QString, bool> esiti;
};
