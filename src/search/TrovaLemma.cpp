/*
 * Search screen over the dictionary. Its six filter fields feed Ricerca::Cerca, and the matching
 * lines go to a TGestoreRisultati that runs the list, the find box and printing. Pressing Cerca
 * shows the wait label before the click runs the search, which first clears the old results. A
 * read error leaves the start panel in place and shows the access error message. ImpostaChiamante
 * sets the label that the predicate given to the results manager checks against "dizionario".
 */
#include "search/TrovaLemma.h"

#include "ui_TrovaLemma.h"

#include "common/EventiCampo.h"
#include "common/Formati.h"
#include "common/Testo.h"
#include "data/Archivio.h"
#include "editor/Dizionario.h"
#include "editor/SchedaCorrente.h"
#include "search/GestoreRisultati.h"
#include "search/Ricerca.h"
#include "shell/Messaggi.h"

#include <QGuiApplication>
#include <QKeyEvent>

TfrmTrovaLemma *frmTrovaLemma = nullptr;

namespace {
// One for the whole program, shared by every search screen.
QString ricordato;
} // namespace

TfrmTrovaLemma::TfrmTrovaLemma(QWidget *parent) : TDialogoFisso(parent), ui(new Ui::TfrmTrovaLemma)
{
    ui->setupUi(this);
    ImpostaColoreSfondo(QColor(0x6F, 0x9E, 0xC5));
    Formati::ImpostaFormatiProcesso();

    // Enter walks the filters row by row, and from the notes back to the headword.
    const std::pair<QLineEdit *, QWidget *> campi[] = {
        {ui->txtParola, ui->effParola},           {ui->txtSettore, ui->effSettore},
        {ui->txtCreatore, ui->effCreatore},       {ui->txtAnno, ui->effAnno},
        {ui->txtDefinizione, ui->effDefinizione}, {ui->txtNote, ui->effNote}};
    for (std::size_t i = 0; i < std::size(campi); ++i) {
        const auto [campo, evidenza] = campi[i];
        // The modulo closes the loop: for i = 5 (notes) the next field is index 0 (headword).
        QWidget *successivo = campi[(i + 1) % std::size(campi)].first;
        auto *eventi = TEventiCampo::Di(campo);
        connect(eventi, &TEventiCampo::entrata, evidenza, &QWidget::show);
        connect(eventi, &TEventiCampo::uscita, evidenza, &QWidget::hide);
        connect(eventi, &TEventiCampo::tastoGiu, successivo, [successivo](QKeyEvent *evento) {
            if (TastoInvio(evento))
                successivo->setFocus(Qt::OtherFocusReason);
        });
    }
    // The last argument reads the label at each call, so ImpostaChiamante may come after
    // construction; the label is trimmed before it is compared with "dizionario".
    risultati = new TGestoreRisultati(
        {this, ui->lstRecords, ui->txtTrova, ui->btnTrova, ui->btnStampa},
        QStringLiteral("Riepilogo lemmi in dizionario"), &ricordato,
        [this] { return Testo::Rifila(ui->lblMemory->text()) == QStringLiteral("dizionario"); });
    // pressed fires on mouse down, before clicked, so the wait label is already up while the
    // search in btnCercaClick runs.
    connect(ui->btnCerca, &QPushButton::pressed, this, &TfrmTrovaLemma::btnCercaMouseDown);
    connect(ui->btnCerca, &QPushButton::clicked, this, &TfrmTrovaLemma::btnCercaClick);
    connect(ui->btnAnnulla, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->btnChiudi, &QPushButton::clicked, this, &QWidget::close);
}

TfrmTrovaLemma::~TfrmTrovaLemma() = default;

void TfrmTrovaLemma::ImpostaChiamante(const QString &chiamante)
{
    ui->lblMemory->setText(chiamante);
}

void TfrmTrovaLemma::FormShow()
{
    ricordato.clear();
    ui->txtTrova->clear();
    ui->txtParola->setFocus();
}

void TfrmTrovaLemma::FormClose()
{
    risultati->Svuota();
    ui->lblAttendere->hide();
}

void TfrmTrovaLemma::btnCercaMouseDown()
{
    ui->lblAttendere->show();
}

void TfrmTrovaLemma::btnCercaClick()
{
    const Ricerca::TFiltri filtri = {ui->txtParola->text(),      ui->txtSettore->text(),
                                     ui->txtCreatore->text(),    ui->txtAnno->text(),
                                     ui->txtDefinizione->text(), ui->txtNote->text()};
    // Shows how many filters are not blank, which is the threshold an entry must reach: for
    // headword "casa", year "  " and the rest empty it shows 1.
    ui->lblConta->setText(QString::number(Ricerca::Soglia(filtri)));
    risultati->Svuota();
    TElencoVoci voci;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        voci = Ricerca::Cerca(PercorsoDelDizionario(), filtri);
    } catch (const ErroreArchivio &) {
        // Restored before the message box so the wait cursor is not left over it; the results stay
        // cleared and the start panel stays shown.
        QGuiApplication::restoreOverrideCursor();
        Messaggio(TSchedaCorrente::TestoErroreAccesso(), TipoMessaggio::Semplice,
                  PulsantiMessaggio::Ok);
        return;
    }
    risultati->Mostra(std::move(voci));
    QGuiApplication::restoreOverrideCursor();
    ui->lblTrovate->setText(
        QStringLiteral("Il presente riepilogo contiene %1 schede.").arg(risultati->Quante()));
    ui->panContainer->show();
    ui->panAvvio->hide();
    ui->txtTrova->clear();
    ui->txtTrova->setFocus();
}
