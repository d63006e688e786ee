/*
 * This is a maximized editor for the cards of one dictionary file. Each command button runs its
 * action in TSchedaCorrente through Esegui. Esegui first copies every control, and the file path
 * and name labels, into scheda. It then runs the command and writes the card back to the controls.
 * The card logic can also move the keyboard focus, through a callback set in the constructor.
 * Closing the editor shows the start screen again.
 */
#include "editor/Dizionario.h"

#include "ui_Dizionario.h"

#include "common/Formati.h"
#include "shell/Avvio.h"

// Global pointer to the editor; it stays null until something assigns it.
TfrmDizionario *frmDizionario = nullptr;

TfrmDizionario::TfrmDizionario(QWidget *parent)
    : TSchermataMassimizzata(parent), ui(new Ui::TfrmDizionario)
{
    ui->setupUi(this);
    ImpostaColoreSfondo(QColor(0x42, 0x7A, 0xA8));
    Formati::ImpostaFormatiProcesso();
    // The length caps bound what LeggiControlli can hand the card; for example, txtAnno never
    // yields more than 4 characters.
    ui->txtParola->setMaxLength(120);
    ui->txtSettore->setMaxLength(50);
    ui->txtCreatore->setMaxLength(50);
    ui->txtAnno->setMaxLength(4);
    ui->txtSpiegazione->ImpostaLimite(5000);
    ui->txtDefinizione->setMaxLength(250);
    ui->txtNote->setMaxLength(250);
    // The card logic names a field and the screen picks the widget. scheda is a member, so the
    // captured this outlives every call the callback can get.
    scheda.SpostaFuoco = [this](CampoEditor campo) { SpostaFuoco(campo); };

    // The image buttons signal clic, not clicked, so each one is wired by hand to its handler.
    connect(ui->cmdNuovo, &TImmagine::clic, this, &TfrmDizionario::cmdNuovoClick);
    connect(ui->cmdSalva, &TImmagine::clic, this, &TfrmDizionario::cmdSalvaClick);
    connect(ui->cmdPrimo, &TImmagine::clic, this, &TfrmDizionario::cmdPrimoClick);
    connect(ui->cmdIndietro, &TImmagine::clic, this, &TfrmDizionario::cmdIndietroClick);
    connect(ui->cmdAvanti, &TImmagine::clic, this, &TfrmDizionario::cmdAvantiClick);
    connect(ui->cmdUltimo, &TImmagine::clic, this, &TfrmDizionario::cmdUltimoClick);
    connect(ui->cmdEsci, &TImmagine::clic, this, &TfrmDizionario::cmdEsciClick);
}

TfrmDizionario::~TfrmDizionario() = default;

void TfrmDizionario::ApriDizionario(const QString &percorso, const QString &nome)
{
    // Only the labels are set here. LeggiControlli copies them into scheda.File and scheda.Nome
    // before every command, so the labels are where the card logic finds the dictionary.
    ui->lblFile->setText(percorso);
    ui->lblNome->setText(nome);
}

void TfrmDizionario::LeggiControlli()
{
    // Every field is read on each command, so the command sees unsaved typing as well as the
    // stored card.
    scheda.File = ui->lblFile->text();
    scheda.Nome = ui->lblNome->text();
    TCarta &carta = scheda.Carta;
    carta.Parola = ui->txtParola->text();
    carta.Settore = ui->txtSettore->text();
    carta.Creatore = ui->txtCreatore->text();
    carta.Anno = ui->txtAnno->text();
    carta.Spiegazione = ui->txtSpiegazione->toPlainText();
    carta.Definizione = ui->txtDefinizione->text();
    carta.Note = ui->txtNote->text();
    carta.Completato = ui->chkCompletato->isChecked();
    // The position travels through a label, so the command knows which record is on screen.
    carta.Posizione = ui->lblPosizione->text();
}

void TfrmDizionario::ScriviControlli()
{
    const TCarta &carta = scheda.Carta;
    // Only what changed is written back, so the cursor and undo of untouched fields stay.
    auto scrivi = [](QLineEdit *campo, const QString &testo) {
        if (campo->text() != testo)
            campo->setText(testo);
    };
    scrivi(ui->txtParola, carta.Parola);
    scrivi(ui->txtSettore, carta.Settore);
    scrivi(ui->txtCreatore, carta.Creatore);
    scrivi(ui->txtAnno, carta.Anno);
    if (ui->txtSpiegazione->toPlainText() != carta.Spiegazione)
        ui->txtSpiegazione->setPlainText(carta.Spiegazione);
    scrivi(ui->txtDefinizione, carta.Definizione);
    scrivi(ui->txtNote, carta.Note);
    // The checkbox and the position label are set every time, because they hold no cursor or undo
    // state worth keeping.
    ui->chkCompletato->setChecked(carta.Completato);
    ui->lblPosizione->setText(carta.Posizione);
}

void TfrmDizionario::SpostaFuoco(CampoEditor campo)
{
    QWidget *destinazione = nullptr;
    // Maps each logical field of the card to the widget that shows it.
    switch (campo) {
    case CampoEditor::Parola:
        destinazione = ui->txtParola;
        break;
    case CampoEditor::Settore:
        destinazione = ui->txtSettore;
        break;
    case CampoEditor::Creatore:
        destinazione = ui->txtCreatore;
        break;
    case CampoEditor::Anno:
        destinazione = ui->txtAnno;
        break;
    case CampoEditor::Spiegazione:
        destinazione = ui->txtSpiegazione;
        break;
    case CampoEditor::Definizione:
        destinazione = ui->txtDefinizione;
        break;
    case CampoEditor::Note:
        destinazione = ui->txtNote;
        break;
    case CampoEditor::Completato:
        destinazione = ui->chkCompletato;
        break;
    case CampoEditor::BtnFocus:
        destinazione = ui->btnFocus;
        break;
    }
    destinazione->setFocus();
}

// The order matters. Reading first gives the command the user's current edits, which it would
// otherwise overwrite. Writing after makes the command's changes appear, for example the next
// record after Avanti.
template <class Comando> void TfrmDizionario::Esegui(Comando comando)
{
    LeggiControlli();
    comando();
    ScriviControlli();
}

void TfrmDizionario::MostraScheda(const TScheda &record, qint64 posizione)
{
    // Capturing by reference is enough because record is used only during this call.
    Esegui([&] { scheda.MostraScheda(record, posizione); });
}

void TfrmDizionario::FormShow()
{
    // Every time the editor is shown, it starts from an empty card.
    Esegui([this] { scheda.PulisciScheda(); });
}

void TfrmDizionario::FormClose()
{
    // Closing the editor shows the start screen again.
    frmAvvio->show();
}

void TfrmDizionario::cmdNuovoClick()
{
    Esegui([this] { scheda.Nuovo(); });
}

void TfrmDizionario::cmdSalvaClick()
{
    Esegui([this] { scheda.Salva(); });
}

void TfrmDizionario::cmdPrimoClick()
{
    Esegui([this] { scheda.Primo(); });
}

void TfrmDizionario::cmdIndietroClick()
{
    Esegui([this] { scheda.Indietro(); });
}

void TfrmDizionario::cmdAvantiClick()
{
    Esegui([this] { scheda.Avanti(); });
}

void TfrmDizionario::cmdUltimoClick()
{
    Esegui([this] { scheda.Ultimo(); });
}

void TfrmDizionario::cmdEsciClick()
{
    close();
}
