/*
 * Lists a dictionary's entries that are still to complete, or those lacking an equivalent in a
 * chosen language, on top of a TGestoreRisultati that owns the list, the find and the print. The
 * combo box picks the list. Each showing resets the find text and lists the first choice, and
 * closing empties the list. A recalled entry leaves as schedaScelta.
 */
#include "ui/search/Segnalati.h"

#include "ui_Segnalati.h"

#include "core/common/Formati.h"
#include "core/common/Messaggi.h"
#include "core/data/Deposito.h"
#include "core/editor/Equivalenti.h"
#include "core/search/Ricerca.h"
#include "ui/common/Progresso.h"
#include "ui/search/GestoreRisultati.h"

#include <QGuiApplication>

namespace {
// This screen's own, apart from the search's.
QString ricordato;
} // namespace

TfrmSegnalati::TfrmSegnalati(QWidget *parent, const QString &percorso)
    : TDialogoFisso(parent), ui(new Ui::TfrmSegnalati)
{
    ui->setupUi(this);
    ImpostaColoreSfondo(QColor(0x46, 0x82, 0xB4));
    Formati::ImpostaFormatiProcesso();
    // The manager's parent is this screen, so it needs no delete of its own.
    risultati = new TGestoreRisultati(
        {this, ui->lstRecords, ui->txtTrova, ui->btnTrova, ui->btnStampa}, percorso,
        QStringLiteral("Riepilogo schede da completare"), &ricordato,
        [this](const TScheda &scheda, qint64 posizione) { emit schedaScelta(scheda, posizione); });
    risultati->MostraMancanti();
    connect(ui->btnChiudi, &QPushButton::clicked, this, &QWidget::close);
    // The list's languages: the dictionary's own first, then the common ones.
    ui->cboElenco->addItem(QStringLiteral("Schede non completate"), QString());
    QStringList lingue = Ricerca::LingueEquivalenti(percorso);
    // Common languages already among the dictionary's are skipped, so none appears twice.
    for (const QString &comune : Corredo::LingueComuni())
        if (!lingue.contains(comune))
            lingue << comune;
    for (const QString &lingua : lingue)
        ui->cboElenco->addItem(
            QStringLiteral("Schede senza equivalente in %1").arg(::Equivalenti::Voce(lingua)),
            lingua);
    connect(ui->cboElenco, &QComboBox::activated, this, &TfrmSegnalati::Elenca);
}

TfrmSegnalati::~TfrmSegnalati() = default;

void TfrmSegnalati::FormShow()
{
    ricordato.clear();
    ui->txtTrova->clear();
    ui->cboElenco->setCurrentIndex(0);
    Elenca();
    ui->txtTrova->setFocus();
}

void TfrmSegnalati::Elenca()
{
    const QString lingua = ui->cboElenco->currentData().toString();
    // The wait cursor is restored after the fill whether it failed or not, because the archive
    // error is caught inside the fill.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TProgresso progresso(this, QStringLiteral("Ricerca delle schede da completare in corso..."));
    QString guasto;
    risultati->Mostra([&](TElencoVoci &voci) {
        try {
            if (lingua.isEmpty())
                Ricerca::DaCompletare(risultati->Percorso(), voci, progresso.Avanzamento());
            else
                Ricerca::SenzaEquivalenti(risultati->Percorso(), lingua, voci,
                                          progresso.Avanzamento());
        } catch (const ErroreArchivio &errore) {
            // The screen opens with the lines gathered so far, stopped by the user or not; only
            // a server's failure has words of its own.
            guasto = TestoErrore(errore, QString());
        }
    });
    QGuiApplication::restoreOverrideCursor();
    if (!guasto.isEmpty()) {
        // The progress is closed first, and only then is the failure told.
        progresso.Chiudi();
        Messaggio(guasto, TipoMessaggio::Semplice, PulsantiMessaggio::Ok);
    }
}

void TfrmSegnalati::FormClose()
{
    risultati->Svuota();
}
