/*
 * Searches the dictionary: the filter fields, an optional equivalent and its language go to
 * Ricerca, and the matches fill a TGestoreRisultati that handles find, recall and print. Enter
 * moves through the filters in a ring, and each field's highlight is shown and hidden with the
 * field's entry and exit events. Pressing Cerca swaps the equivalent's panel for a wait notice.
 * Clicking it runs the search and swaps the start panel for the results. Recalled entries are
 * passed on only when the caller is "dizionario".
 */
#include "ui/search/TrovaLemma.h"

#include "ui_TrovaLemma.h"

#include "core/common/Formati.h"
#include "core/common/Messaggi.h"
#include "core/common/Testo.h"
#include "core/data/Deposito.h"
#include "core/editor/Equivalenti.h"
#include "core/editor/SchedaCorrente.h"
#include "core/search/Ricerca.h"
#include "ui/common/EventiCampo.h"
#include "ui/common/Progresso.h"
#include "ui/search/GestoreRisultati.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace {
// One for the whole program, shared by every search screen.
QString ricordato;
} // namespace

TfrmTrovaLemma::TfrmTrovaLemma(QWidget *parent, const QString &percorso)
    : TDialogoFisso(parent), ui(new Ui::TfrmTrovaLemma)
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
        // The modulo wraps the last field, the notes, back to the first, the headword: with six
        // fields, i = 5 gives (5 + 1) % 6 = 0.
        QWidget *successivo = campi[(i + 1) % std::size(campi)].first;
        auto *eventi = TEventiCampo::Di(campo);
        connect(eventi, &TEventiCampo::entrata, evidenza, &QWidget::show);
        connect(eventi, &TEventiCampo::uscita, evidenza, &QWidget::hide);
        // The next field is the connection's context, so the connection ends if that widget goes;
        // focus moves only on Enter, and other keys pass untouched.
        connect(eventi, &TEventiCampo::tastoGiu, successivo, [successivo](QKeyEvent *evento) {
            if (TastoInvio(evento))
                successivo->setFocus(Qt::OtherFocusReason);
        });
    }
    // chiamante is read when an entry is recalled, not here, so ImpostaChiamante can be called
    // after construction.
    risultati =
        new TGestoreRisultati({this, ui->lstRecords, ui->txtTrova, ui->btnTrova, ui->btnStampa},
                              percorso, QStringLiteral("Riepilogo lemmi in dizionario"), &ricordato,
                              [this](const TScheda &scheda, qint64 posizione) {
                                  if (Testo::Rifila(chiamante) == QStringLiteral("dizionario"))
                                      emit schedaScelta(scheda, posizione);
                              });
    setTabOrder(ui->txtNote, ui->txtEquivalente);
    setTabOrder(ui->txtEquivalente, ui->cboLinguaEquivalente);
    EvidenziaCampo(ui->txtEquivalente);
    // pressed fires on mouse down, before clicked, so the wait notice is up before the search
    // blocks the screen.
    connect(ui->btnCerca, &QPushButton::pressed, this, &TfrmTrovaLemma::btnCercaMouseDown);
    connect(ui->btnCerca, &QPushButton::clicked, this, &TfrmTrovaLemma::btnCercaClick);
    connect(ui->btnAnnulla, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->btnChiudi, &QPushButton::clicked, this, &QWidget::close);
}

TfrmTrovaLemma::~TfrmTrovaLemma() = default;

void TfrmTrovaLemma::ImpostaChiamante(const QString &nome)
{
    chiamante = nome;
    ui->lblMemory->setText(nome);
}

void TfrmTrovaLemma::FormShow()
{
    ricordato.clear();
    ui->txtTrova->clear();
    // The languages the dictionary has first, then the common ones.
    const QString scelta = ui->cboLinguaEquivalente->currentData().toString();
    ui->cboLinguaEquivalente->clear();
    ui->cboLinguaEquivalente->addItem(QStringLiteral("in tutte le lingue"), QString());
    QStringList lingue = Ricerca::LingueEquivalenti(risultati->Percorso());
    for (const QString &comune : Corredo::LingueComuni())
        if (!lingue.contains(comune))
            lingue << comune;
    for (const QString &lingua : lingue)
        ui->cboLinguaEquivalente->addItem(::Equivalenti::Voce(lingua), lingua);
    // The choice made before is kept across showings even though the list is rebuilt; findData
    // gives -1 when that language is gone, and qMax turns it into 0, all languages.
    ui->cboLinguaEquivalente->setCurrentIndex(qMax(0, ui->cboLinguaEquivalente->findData(scelta)));
    // The equivalent's panel comes back here after btnCercaMouseDown hid it.
    ui->panEquivalente->show();
    ui->txtParola->setFocus();
}

void TfrmTrovaLemma::FormClose()
{
    risultati->Svuota();
    ui->lblAttendere->hide();
}

void TfrmTrovaLemma::btnCercaMouseDown()
{
    // The wait is told where the equivalent's field is.
    ui->panEquivalente->hide();
    ui->lblAttendere->show();
}

void TfrmTrovaLemma::btnCercaClick()
{
    const Ricerca::TFiltri filtri = {ui->txtParola->text(),      ui->txtSettore->text(),
                                     ui->txtCreatore->text(),    ui->txtAnno->text(),
                                     ui->txtDefinizione->text(), ui->txtNote->text()};
    // lblConta shows what Soglia computes from the filters, before the search runs.
    ui->lblConta->setText(QString::number(Ricerca::Soglia(filtri)));
    const QString equivalente = Testo::Rifila(ui->txtEquivalente->text());
    const QString lingua = ui->cboLinguaEquivalente->currentData().toString();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The progress lives inside the try, so it is gone before either the catch or the results
        // are shown.
        TProgresso progresso(this, QStringLiteral("Ricerca delle schede in corso..."));
        risultati->Mostra([&](TElencoVoci &voci) {
            if (equivalente.isEmpty())
                Ricerca::Cerca(risultati->Percorso(), filtri, voci, progresso.Avanzamento());
            else
                Ricerca::CercaEquivalente(risultati->Percorso(), filtri, equivalente, lingua, voci,
                                          progresso.Avanzamento());
        });
    } catch (const ErroreArchivio &errore) {
        // A failed search leaves an empty list rather than the lines gathered before the failure.
        risultati->Svuota();
        // The wait's notice stays where the field was, as it always has after a failed search;
        // the field comes back when the screen is opened again.
        QGuiApplication::restoreOverrideCursor();
        // Stopped by the user: the filters stay as typed, for another try.
        if (errore.motivo == ErroreArchivio::Motivo::Annullato)
            return;
        // Unlike the list of entries to complete, any archive failure here gets a message, with
        // the access text when the error has no words of its own.
        Messaggio(TestoErrore(errore, TSchedaCorrente::TestoErroreAccesso()),
                  TipoMessaggio::Semplice, PulsantiMessaggio::Ok);
        return;
    }
    QGuiApplication::restoreOverrideCursor();
    // On success the results panel replaces the start panel, and focus goes to the find field,
    // cleared for the new list.
    ui->lblTrovate->setText(
        QStringLiteral("Il presente riepilogo contiene %1 schede.").arg(risultati->Quante()));
    ui->panContainer->show();
    ui->panAvvio->hide();
    ui->txtTrova->clear();
    ui->txtTrova->setFocus();
}
