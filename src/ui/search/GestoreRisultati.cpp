/*
 * Drives a results list that search screens share: the constructor styles the list view and wires
 * find in list, double-click recall and printing to the controls it is given. The model holds the
 * entries. Trova searches them from the current selection with the remembered find text, and
 * Richiama reads the selected entry from the dictionary, hands it to consegna and closes the
 * screen. Stampa prints every line as a summary. The object's parent is the screen, so it lives as
 * long as the screen does.
 */
#include "ui/search/GestoreRisultati.h"

#include "core/common/Messaggi.h"
#include "core/data/Deposito.h"
#include "core/search/Riepilogo.h"
#include "ui/common/EventiCampo.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

TGestoreRisultati::TGestoreRisultati(const TControlli &controlli, QString percorso,
                                     QString titoloStampa, QString *ricordato,
                                     std::function<void(const TScheda &, qint64)> consegna)
    : QObject(controlli.schermata), controlli(controlli),
      modello(new TModelloVoci(controlli.schermata)), percorso(std::move(percorso)),
      titoloStampa(std::move(titoloStampa)), ricordato(ricordato), consegna(std::move(consegna))
{
    QListView *elenco = controlli.elenco;
    QFont courier(QStringLiteral("Courier New"));
    courier.setPointSize(12);
    elenco->setFont(courier);
    elenco->setStyleSheet(QStringLiteral("QListView { color: black; background: white; }"));
    elenco->setModel(modello);
    // Uniform sizes let the view skip measuring each line, since the model gives every row the
    // same size, set below.
    elenco->setUniformItemSizes(true);
    elenco->setSelectionMode(QAbstractItemView::SingleSelection);
    elenco->setEditTriggers(QAbstractItemView::NoEditTriggers);
    elenco->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    elenco->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lines as wide as 1600 pixels, so long definitions scroll sideways.
    modello->ImpostaDimensioneRiga(QSize(1600, QFontMetrics(courier).height() + 2));

    connect(TEventiCampo::Di(controlli.trova), &TEventiCampo::tastoGiu, this,
            [this](QKeyEvent *evento) {
                // Enter only moves to Trova: swallowed here, the button would take it.
                if (TastoInvio(evento)) {
                    this->controlli.btnTrova->setFocus();
                    TEventiCampo::Di(this->controlli.trova)->ScartaTasto();
                }
            });
    connect(controlli.btnTrova, &QPushButton::clicked, this, &TGestoreRisultati::Trova);
    connect(elenco, &QListView::doubleClicked, this, &TGestoreRisultati::Richiama);
    connect(controlli.btnStampa, &QPushButton::clicked, this, &TGestoreRisultati::Stampa);
}

void TGestoreRisultati::Svuota()
{
    modello->Svuota();
}

void TGestoreRisultati::Trova()
{
    const TElencoVoci &voci = modello->Voci();
    if (voci.Vuoto()) {
        Messaggio(QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."),
                  TipoMessaggio::Semplice, PulsantiMessaggio::Ok);
        return;
    }
    // The selected row is where the search starts; with no selection, -1 is passed instead.
    const QModelIndex corrente = controlli.elenco->selectionModel()->currentIndex();
    const bool selezionata = controlli.elenco->selectionModel()->isSelected(corrente);
    const qsizetype riga = Ricerca::TrovaNellElenco(voci, selezionata ? corrente.row() : -1,
                                                    controlli.trova->text(), *ricordato);
    const QModelIndex nuova = modello->index(int(riga));
    controlli.elenco->setCurrentIndex(nuova);
    controlli.elenco->scrollTo(nuova);
}

void TGestoreRisultati::Richiama()
{
    // Any failure, no selection included, closes the screen; only a server's failure is told.
    const QModelIndexList scelte = controlli.elenco->selectionModel()->selectedIndexes();
    if (!scelte.isEmpty()) {
        // The list row maps to the entry's position in the dictionary, which is both what
        // LeggiScheda reads and what consegna receives.
        const qint64 posizione = modello->Voci().Posizione(scelte.first().row());
        try {
            const TScheda scheda = Ricerca::LeggiScheda(percorso, posizione);
            consegna(scheda, posizione);
        } catch (const ErroreArchivio &errore) {
            // Only a server's failure has words of its own.
            if (const QString testo = TestoErrore(errore, QString()); !testo.isEmpty())
                Messaggio(testo, TipoMessaggio::Semplice, PulsantiMessaggio::Ok);
        }
    }
    controlli.schermata->close();
}

void TGestoreRisultati::Stampa()
{
    // The lines are copied out of the model before the print dialog opens, so the drawing works on
    // a plain list.
    QStringList righe;
    const TElencoVoci &voci = modello->Voci();
    righe.reserve(voci.Quante());
    for (qsizetype i = 0; i < voci.Quante(); ++i)
        righe << voci.Riga(i);
    QPrinter stampante(QPrinter::HighResolution);
    QPrintDialog dialogo(&stampante, controlli.schermata);
    // Cancelling the dialog prints nothing.
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // Today's date goes on the summary, along with the title given at construction.
    Riepilogo::Disegna(&stampante, titoloStampa, righe, QDate::currentDate());
}
