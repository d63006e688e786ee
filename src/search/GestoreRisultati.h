#pragma once

#include "search/ModelloVoci.h"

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

    // ricordato is the screen class's own remembered find text; consegna tells whether a
    // recalled entry goes to the editor.
    TGestoreRisultati(const TControlli &controlli, QString titoloStampa, QString *ricordato,
                      std::function<bool()> consegna);

    // Sorts the lines once and shows them.
    void Mostra(TElencoVoci voci);
    void Svuota();
    qsizetype Quante() const { return modello->Voci().Quante(); }

private slots:
    void Trova();
    void Richiama();
    void Stampa();

private:
    TControlli controlli;
    TModelloVoci *modello;
    QString titoloStampa;
    QString *ricordato;
    std::function<bool()> consegna;
};

