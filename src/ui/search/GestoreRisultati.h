#pragma once

#include "core/search/ModelloVoci.h"

#include <QObject>
#include <QString>

#include <functional>

class QDialog;
class QLineEdit;
class QListView;
class QPushButton;

// What the search and the list of entries to complete share: the sorted results list, find
// in list, the recall into the editor and the printed summary.
class TGestoreRisultati : public QObject
{
    Q_OBJECT

public:
    struct TControlli
    {
        QDialog *schermata;
        QListView *elenco;
        QLineEdit *trova;
        QPushButton *btnTrova;
        QPushButton *btnStampa;
    };

    // percorso is the dictionary the lines come from; ricordato is the screen class's own
    // remembered find text; consegna receives a recalled entry and its position.
    TGestoreRisultati(const TControlli &controlli, QString percorso, QString titoloStampa,
                      QString *ricordato, std::function<void(const TScheda &, qint64)> consegna);

    const QString &Percorso() const { return percorso; }
    // Fills the list in place of what it held, sorts the lines once and shows them; what
    // riempi throws passes on.
    template <class Funzione> void Mostra(Funzione riempi) { modello->Riempi(std::move(riempi)); }
    void Svuota();
    // Each line's tooltip names the fields its entry still lacks.
    void MostraMancanti() { modello->ImpostaMancanti(true); }
    qsizetype Quante() const { return modello->Voci().Quante(); }

private slots:
    void Trova();
    void Richiama();
    void Stampa();

private:
    TControlli controlli;
    TModelloVoci *modello;
    QString percorso;
    QString titoloStampa;
    QString *ricordato;
    std::function<void(const TScheda &, qint64)> consegna;
};
