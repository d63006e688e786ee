#include "search/Segnalati.h"

#include "ui_Segnalati.h"

#include "common/Formati.h"
#include "data/Archivio.h"
#include "editor/Dizionario.h"
#include "search/GestoreRisultati.h"
#include "search/Ricerca.h"

#include <QGuiApplication>

TfrmSegnalati *frmSegnalati = nullptr;

namespace {
// This screen's own, apart from the search's.
QString ricordato;
} // namespace

TfrmSegnalati::TfrmSegnalati(QWidget *parent) : TDialogoFisso(parent), ui(new Ui::TfrmSegnalati)
{
    ui->setupUi(this);
    ImpostaColoreSfondo(QColor(0x46, 0x82, 0xB4));
    Formati::ImpostaFormatiProcesso();
    risultati = new TGestoreRisultati(
        {this, ui->lstRecords, ui->txtTrova, ui->btnTrova, ui->btnStampa},
        QStringLiteral("Riepilogo schede da completare"), &ricordato, [] { return true; });
    connect(ui->btnChiudi, &QPushButton::clicked, this, &QWidget::close);
}

TfrmSegnalati::~TfrmSegnalati() = default;

void TfrmSegnalati::FormShow()
{
    ricordato.clear();
    ui->txtTrova->clear();
    TElencoVoci voci;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        Ricerca::DaCompletare(PercorsoDelDizionario(), voci);
    } catch (const ErroreArchivio &) {
        // The screen opens with the lines gathered so far.
    }
    // Runs whether or not the read failed, so the wait cursor pushed above is always restored.
    risultati->Mostra(std::move(voci));
    QGuiApplication::restoreOverrideCursor();
    ui->txtTrova->setFocus();
}

void TfrmSegnalati::FormClose()
{
    risultati->Svuota();
}
