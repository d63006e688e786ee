#include "ui/search/Segnalati.h"

#include "ui_Segnalati.h"

#include "core/common/Formati.h"
#include "core/common/Messaggi.h"
#include "core/data/Deposito.h"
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
    risultati = new TGestoreRisultati(
        {this, ui->lstRecords, ui->txtTrova, ui->btnTrova, ui->btnStampa}, percorso,
        QStringLiteral("Riepilogo schede da completare"), &ricordato,
        [this](const TScheda &scheda, qint64 posizione) { emit schedaScelta(scheda, posizione); });
    risultati->MostraMancanti();
    connect(ui->btnChiudi, &QPushButton::clicked, this, &QWidget::close);
}

TfrmSegnalati::~TfrmSegnalati() = default;

void TfrmSegnalati::FormShow()
{
    ricordato.clear();
    ui->txtTrova->clear();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TProgresso progresso(this, QStringLiteral("Ricerca delle schede da completare in corso..."));
    QString guasto;
    risultati->Mostra([&](TElencoVoci &voci) {
        try {
            Ricerca::DaCompletare(risultati->Percorso(), voci, progresso.Avanzamento());
        } catch (const ErroreArchivio &errore) {
            // The screen opens with the lines gathered so far, stopped by the user or not; only
            // a server's failure has words of its own.
            guasto = TestoErrore(errore, QString());
        }
    });
    QGuiApplication::restoreOverrideCursor();
    if (!guasto.isEmpty()) {
        progresso.Chiudi();
        Messaggio(guasto, TipoMessaggio::Semplice, PulsantiMessaggio::Ok);
    }
    ui->txtTrova->setFocus();
}

void TfrmSegnalati::FormClose()
{
    risultati->Svuota();
}
