/*
 * Shows every card of a dictionary in an editable grid and writes that table to an Excel file in
 * the program's folder. The constructor fills the grid's layout and the hints; FormShow loads the
 * cards behind a progress window and closes the screen when loading is stopped or the server
 * reports a fault. cmdEsportaClick commits any open cell editor, asks for confirmation, writes the
 * file from the same table the grid shows, reports the outcome and offers to open it. Help is not
 * handled here but passed on through guidaRichiesta.
 */
#include "ui/output/ExpDizionario.h"

#include "ui_ExpDizionario.h"

#include "core/common/Messaggi.h"
#include "core/common/OpenURL.h"
#include "core/common/Programma.h"
#include "core/data/Dizionario.h"
#include "core/output/Esportazione.h"
#include "core/output/TabellaSchede.h"
#include "ui/common/Progresso.h"
#include "ui/common/Suggerimenti.h"

#include <QHeaderView>
#include <QPainter>

#include <array>

TfrmExpDizionario::TfrmExpDizionario(QWidget *parent, const QString &percorso)
    : TDialogoFisso(parent, false), ui(new Ui::TfrmExpDizionario),
      tabella(new TTabellaSchede(this)), percorso(percorso)
{
    ui->setupUi(this);
    // Both setup steps need the widgets that setupUi has just created.
    ImpostaGriglia();
    ImpostaSuggerimenti();
    connect(ui->cmdEsporta, &TImmagine::clic, this, &TfrmExpDizionario::cmdEsportaClick);
    connect(ui->cmdGuida, &TImmagine::clic, this, &TfrmExpDizionario::cmdGuidaClick);
    connect(ui->cmdEsci, &TImmagine::clic, this, &TfrmExpDizionario::cmdEsciClick);
}

TfrmExpDizionario::~TfrmExpDizionario() = default;

void TfrmExpDizionario::ImpostaGriglia()
{
    ui->grdRecords->setModel(tabella);
    QHeaderView *righe = ui->grdRecords->verticalHeader();
    righe->hide();
    righe->setSectionResizeMode(QHeaderView::Fixed);
    // Every row keeps a fixed 21-pixel height; the user cannot resize rows.
    righe->setDefaultSectionSize(21);
    // One width per column, sized by NumeroColonne: more widths than columns would not compile,
    // fewer would leave the last columns at zero width.
    constexpr std::array<int, TTabellaSchede::NumeroColonne> larghezze = {60,  250, 200, 200,
                                                                          140, 350, 350, 140};
    for (int colonna = 0; colonna < TTabellaSchede::NumeroColonne; ++colonna)
        ui->grdRecords->setColumnWidth(colonna, larghezze[std::size_t(colonna)]);
}

void TfrmExpDizionario::ImpostaSuggerimenti()
{
    auto *suggerimenti = new TSuggerimenti(ui->panInfo, this);
    suggerimenti->Aggiungi(ui->cmdEsporta,
                           QStringLiteral("Esporta l'archivio in formato Microsoft Excel."));
    suggerimenti->Aggiungi(
        ui->cmdGuida, QStringLiteral("Visualizza la pagina della guida sensibile al contesto."));
    suggerimenti->Aggiungi(ui->cmdEsci, QStringLiteral("Esci da questo ambiente di lavoro."));
    // The grid takes the mouse in its viewport and headers, not in its frame.
    QWidget *sfondo[] = {this,
                         ui->panContainer,
                         ui->grdRecords,
                         ui->grdRecords->viewport(),
                         ui->grdRecords->horizontalHeader()->viewport(),
                         ui->shpInfo,
                         ui->shpSfondo};
    for (QWidget *controllo : sfondo)
        suggerimenti->Aggiungi(controllo, QString());
}

void TfrmExpDizionario::paintEvent(QPaintEvent *)
{
    // Each repaint fills the whole dialog with light grey before the child widgets draw over it.
    QPainter(this).fillRect(rect(), QColor(0xD3, 0xD3, 0xD3));
}

void TfrmExpDizionario::FormShow()
{
    // The progress window lives until FormShow returns; its Avanzamento lets Carica report and be
    // stopped.
    TProgresso progresso(this, QStringLiteral("Lettura delle schede in corso..."));
    // Stopped by the user: a part of the dictionary is no export of it.
    if (!tabella->Carica(TDizionario(percorso), progresso.Avanzamento())) {
        // Queued, so the close runs after the show in progress has finished instead of inside it.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    // An unreachable server would show as an empty dictionary: said, and the screen closed.
    if (const QString guasto = tabella->ErroreServer(); !guasto.isEmpty()) {
        // The progress window goes first so the message is not left beneath it.
        progresso.Chiudi();
        Messaggio(guasto, TipoMessaggio::Semplice, PulsantiMessaggio::Ok);
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

void TfrmExpDizionario::cmdEsportaClick()
{
    // A cell still being edited counts: moving the current cell away commits its editor.
    const QModelIndex corrente = ui->grdRecords->currentIndex();
    ui->grdRecords->setCurrentIndex(QModelIndex());
    // Restoring corrente keeps the user on the same cell after the commit.
    ui->grdRecords->setCurrentIndex(corrente);

    if (Messaggio(QStringLiteral("L'esportazione dei dati in Excel pu\u00F2 richiedere diversi "
                                 "minuti a seconda del numero di schede presenti in archivio."
                                 "\r\n\r\nSi vuole esportare i dati adesso?"),
                  TipoMessaggio::Conferma, PulsantiMessaggio::SiNo) == RispostaMessaggio::No)
        return;
    const QString percorso = CartellaProgramma() + Esportazione::NomeFile();
    TProgresso progresso(this, QStringLiteral("Esportazione delle schede in corso..."));
    // The export reads the table already loaded, including any edits made in the grid.
    const bool scritto = Esportazione::Scrivi(percorso, *tabella, progresso.Avanzamento());
    progresso.Chiudi();
    // A cancelled export says nothing, whatever Scrivi returned.
    if (progresso.Annullato())
        return;
    if (!scritto) {
        Messaggio(QStringLiteral("Attenzione: il sistema non permette di esportare i dati."
                                 "\n\r\n\rAccertarsi che il file di Excel non sia gi\u00E0 "
                                 "aperto."),
                  TipoMessaggio::Semplice, PulsantiMessaggio::Ok);
        return;
    }
    // Any answer but No opens the file just written.
    if (Messaggio(QStringLiteral("Le schede in archivio sono state esportate con successo."
                                 "\r\n\r\nSi vuole aprire il file di Excel?"),
                  TipoMessaggio::Conferma, PulsantiMessaggio::SiNo) != RispostaMessaggio::No)
        TMisc::Open(QStringLiteral("\"") + percorso + QStringLiteral("\""));
}

void TfrmExpDizionario::cmdGuidaClick()
{
    // The dialog shows no help itself; whoever listens to guidaRichiesta does.
    emit guidaRichiesta();
}

void TfrmExpDizionario::cmdEsciClick()
{
    close();
}
