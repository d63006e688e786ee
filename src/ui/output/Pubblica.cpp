/*
 * The publishing screen: the user picks which entries to take (only completed ones, one sector, a
 * range of groups) and then makes a book to preview, print or save as PDF, or a website. Preview
 * and print take the same path: OpzioniLibro reads the options, Ordina sorts the selected entries,
 * and DisegnaLibro draws them on whatever printer the preview or the print dialog hands it. PDF
 * and website hand the selection to SulDizionario and report through Riferisci. Each step opens
 * the dictionary for reading on its own and closes it when done, so no open store is kept between
 * commands.
 */
#include "ui/output/Pubblica.h"

#include "ui_Pubblica.h"

#include "core/common/Formati.h"
#include "core/common/Messaggi.h"
#include "core/common/OpenURL.h"
#include "core/data/Dizionario.h"
#include "core/output/Libro.h"
#include "core/output/Sito.h"
#include "ui/common/Progresso.h"
#include "ui/common/SceltaFile.h"
#include "ui/output/AnteprimaScheda.h"

#include <QDir>
#include <QLocale>
#include <QPrinter>
#include <QShortcut>

#include <algorithm>

namespace {

// Warnings have OK and Cancel, but the answer is not used.
void Avvisa(const QString &testo)
{
    Messaggio(testo, TipoMessaggio::Avvertimento, PulsantiMessaggio::OkAnnulla);
}

// A failure's message, as the screens give it.
QString Testo(const Pubblicazione::TEsitoPubblicazione &esito)
{
    // Empty texts and a default dictionary: only the outcome's own message.
    return Pubblicazione::Messaggio(esito, true, {}, {}, {}, TDizionario());
}

} // namespace

TfrmPubblica::TfrmPubblica(QWidget *parent, const QString &percorso, const QString &nome)
    : TDialogoFisso(parent, true), ui(new Ui::TfrmPubblica), dizionario(percorso), nome(nome)
{
    ui->setupUi(this);
    // Set before any number is formatted on this screen.
    Formati::ImpostaFormatiProcesso();
    // Each item carries its group number as data, which Selezione reads instead of the position.
    for (int gruppo = Pubblicazione::gruppoAltri; gruppo < Pubblicazione::gruppi; ++gruppo) {
        ui->cboDa->addItem(Pubblicazione::Intestazione(gruppo), gruppo);
        ui->cboA->addItem(Pubblicazione::Intestazione(gruppo), gruppo);
    }
    // The range starts as the whole list, first group to last.
    ui->cboA->setCurrentIndex(ui->cboA->count() - 1);
    ui->cboFormato->addItem(QStringLiteral("A4 (210 \u00D7 297 mm)"), int(QPageSize::A4));
    ui->cboFormato->addItem(QStringLiteral("Letter (216 \u00D7 279 mm)"), int(QPageSize::Letter));
    // Letter is preselected where the system measures in US units; A4 otherwise.
    if (QLocale::system().measurementSystem() == QLocale::ImperialUSSystem)
        ui->cboFormato->setCurrentIndex(1);

    connect(ui->btnAnteprima, &TImmagine::clic, this, &TfrmPubblica::btnAnteprimaClick);
    connect(ui->btnStampa, &TImmagine::clic, this, &TfrmPubblica::btnStampaClick);
    connect(ui->btnPdf, &TImmagine::clic, this, &TfrmPubblica::btnPdfClick);
    connect(ui->btnSito, &TImmagine::clic, this, &TfrmPubblica::btnSitoClick);
    connect(ui->btnAnnulla, &TImmagine::clic, this, &TfrmPubblica::btnAnnullaClick);
    // Connected after the initial choices, so setting them up runs no handler.
    connect(ui->cboDa, &QComboBox::currentIndexChanged, this, &TfrmPubblica::cboDaChange);
    connect(ui->cboA, &QComboBox::currentIndexChanged, this, &TfrmPubblica::cboAChange);

    // The picture buttons take no focus: each has its keystroke.
    const std::pair<QKeySequence, void (TfrmPubblica::*)()> tasti[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_F2), &TfrmPubblica::btnAnteprimaClick},
        {QKeySequence::Print, &TfrmPubblica::btnStampaClick},
        {QKeySequence::Save, &TfrmPubblica::btnPdfClick},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &TfrmPubblica::btnSitoClick},
    };
    // Each shortcut has the dialog as parent and calls the same slot as its button.
    for (const auto &[sequenza, gestore] : tasti) {
        auto *scorciatoia = new QShortcut(sequenza, this);
        connect(scorciatoia, &QShortcut::activated, this, gestore);
    }
    // The help key raises the signal directly; no slot of this screen runs.
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            &TfrmPubblica::guidaRichiesta);
    ui->btnAnteprima->setToolTip(
        QStringLiteral("Mostra il libro come sar\u00E0 stampato (Ctrl+F2)."));
    ui->btnStampa->setToolTip(QStringLiteral("Stampa il libro su carta (Ctrl+P)."));
    ui->btnPdf->setToolTip(QStringLiteral("Salva il libro in un documento PDF (Ctrl+S)."));
    ui->btnSito->setToolTip(
        QStringLiteral("Crea il sito web del dizionario in una cartella (Ctrl+Maiusc+S)."));
    ui->btnAnnulla->setToolTip(QStringLiteral("Chiude questa finestra (Esc)."));
    ui->txtLingue->setToolTip(
        QStringLiteral("I codici delle lingue di cui stampare gli equivalenti, separati da "
                       "virgole (per esempio en, fr); vuoto per tutte."));
    ui->chkIndiceLingue->setToolTip(
        QStringLiteral("Aggiunge in fondo al libro, per ogni lingua, i suoi termini in ordine "
                       "alfabetico con la voce italiana e la pagina."));
}

TfrmPubblica::~TfrmPubblica() = default;

void TfrmPubblica::FormShow()
{
    QStringList settori;
    QStringList lingue;
    // These stay empty or zero when the dictionary cannot be read.
    qint64 schede = 0;
    {
        // The braces close the progress window before the controls are filled.
        TProgresso progresso(this, QStringLiteral("Lettura dei settori in corso..."));
        try {
            const auto archivio = dizionario.Apri(TDeposito::Uso::Lettura);
            schede = archivio->NumeroSchede();
            settori = Pubblicazione::Settori(*archivio, progresso.Avanzamento());
            lingue = archivio->Corredi().Lingue();
            archivio->Chiudi();
        } catch (const ErroreArchivio &) {
            // The commands say so when they read the dictionary; the list stays short.
        }
    }
    ui->cboSettore->clear();
    // Item 0 stands for all sectors; Selezione takes a sector only past it.
    ui->cboSettore->addItem(QStringLiteral("Tutti i settori"));
    ui->cboSettore->addItems(settori);
    // Languages ordered by Pubblicazione::LinguaPrima, with an empty third argument.
    std::sort(lingue.begin(), lingue.end(), [](const QString &a, const QString &b) {
        return Pubblicazione::LinguaPrima(a, b, {});
    });
    ui->txtLingue->setPlaceholderText(
        lingue.isEmpty() ? QStringLiteral("Nessun equivalente nel dizionario")
                         : QStringLiteral("Tutte: ") + lingue.join(QStringLiteral(", ")));
    // Singular wording for exactly one card.
    ui->lblVoci->setText(
        schede == 1
            ? QStringLiteral("Il dizionario contiene 1 scheda.")
            : QStringLiteral("Il dizionario contiene %1 schede.").arg(Formati::Numero(schede)));
}

bool TfrmPubblica::OpzioniLibro(Libro::TOpzioni &opzioni) const
{
    opzioni.titolo = nome;
    opzioni.data = QDate::currentDate();
    // The page size travels as an int in the item data and is cast back here.
    opzioni.formato = QPageSize::PageSizeId(ui->cboFormato->currentData().toInt());
    opzioni.indiceLingue = ui->chkIndiceLingue->isChecked();
    QString sbagliata;
    // On a rejected code, sbagliata receives it and the message quotes it.
    if (Pubblicazione::LeggiLingue(ui->txtLingue->text(), opzioni.lingue, &sbagliata))
        return true;
    Avvisa(QStringLiteral("Attenzione: \u00AB%1\u00BB non \u00E8 una lingua.\r\n\r\nIndicare "
                          "i codici delle lingue separati da virgole, per esempio en, fr, "
                          "oppure lasciare la casella vuota per stamparle tutte.")
               .arg(sbagliata));
    // Focus returns to the box that must be corrected.
    ui->txtLingue->setFocus();
    return false;
}

Pubblicazione::TSelezione TfrmPubblica::Selezione() const
{
    Pubblicazione::TSelezione selezione;
    selezione.soloCompletate = ui->chkSoloCompletate->isChecked();
    // Without a sector, selezione keeps its default settore, taking all sectors.
    if (ui->cboSettore->currentIndex() > 0)
        selezione.settore = ui->cboSettore->currentText();
    selezione.primoGruppo = ui->cboDa->currentData().toInt();
    selezione.ultimoGruppo = ui->cboA->currentData().toInt();
    return selezione;
}

// The range never runs backwards: moving one end past the other takes the other along.
void TfrmPubblica::cboDaChange(int indice)
{
    // Example: A on group 2 and Da moved to 4 moves A to 4; that fires cboAChange, which finds Da
    // not past A and stops, so the two never loop.
    if (ui->cboA->currentIndex() < indice)
        ui->cboA->setCurrentIndex(indice);
}

void TfrmPubblica::cboAChange(int indice)
{
    if (ui->cboDa->currentIndex() > indice)
        ui->cboDa->setCurrentIndex(indice);
}

bool TfrmPubblica::Ordina(std::vector<Pubblicazione::TVoce> &voci)
{
    TProgresso progresso(this, QStringLiteral("Ordinamento delle voci in corso..."));
    try {
        const auto archivio = dizionario.Apri(TDeposito::Uso::Lettura);
        voci = Pubblicazione::Ordina(*archivio, Selezione(), progresso.Avanzamento());
        archivio->Chiudi();
    } catch (const ErroreArchivio &errore) {
        progresso.Chiudi();
        // A read the user stopped ends silently; any other failure is reported.
        if (errore.motivo != ErroreArchivio::Motivo::Annullato)
            Avvisa(Testo(Illeggibile(errore)));
        return false;
    }
    progresso.Chiudi();
    // A selection that matches nothing gets its own message instead of an empty book.
    if (voci.empty()) {
        Avvisa(Testo(Pubblicazione::Esito::NessunaVoce));
        return false;
    }
    return true;
}

bool TfrmPubblica::DisegnaLibro(QPrinter &stampante, const std::vector<Pubblicazione::TVoce> &voci,
                                const Libro::TOpzioni &opzioni)
{
    TProgresso progresso(this, QStringLiteral("Composizione del libro in corso..."));
    try {
        const auto archivio = dizionario.Apri(TDeposito::Uso::Lettura);
        // A stopped print leaves the printer with nothing, not with half a book; the preview
        // takes no notice.
        const auto interrotto = [&stampante] { stampante.abort(); };
        // The dictionary is reopened for each drawing, so the preview and the print each read the
        // current file.
        const bool disegnato = Libro::Disegna(stampante, *archivio, voci, opzioni,
                                              progresso.Avanzamento(), interrotto);
        archivio->Chiudi();
        // Stopped by the user: no failure to report.
        return disegnato || progresso.Annullato();
    } catch (const ErroreArchivio &errore) {
        progresso.Chiudi();
        Avvisa(Testo(Illeggibile(errore)));
        // True after its own message, so the caller's generic print failure is not shown as well.
        return true;
    }
}

void TfrmPubblica::btnAnteprimaClick()
{
    Libro::TOpzioni opzioni;
    std::vector<Pubblicazione::TVoce> voci;
    if (!OpzioniLibro(opzioni) || !Ordina(voci))
        return;
    // The same printer settings serve the preview and the print.
    QPrinter stampante(QPrinter::HighResolution);
    PreparaStampante(stampante);
    // The lambda holds voci and opzioni by reference; exec keeps the modal preview open until it
    // closes, so both outlive every drawing.
    TAnteprimaScheda anteprima(
        [this, &voci, &opzioni](QPrinter &dispositivo) {
            return DisegnaLibro(dispositivo, voci, opzioni);
        },
        QStringLiteral("Attenzione: non \u00E8 stato possibile stampare il dizionario."), stampante,
        this);
    anteprima.setWindowTitle(QStringLiteral(" Anteprima del libro"));
    anteprima.exec();
}

void TfrmPubblica::btnStampaClick()
{
    Libro::TOpzioni opzioni;
    std::vector<Pubblicazione::TVoce> voci;
    if (!OpzioniLibro(opzioni) || !Ordina(voci))
        return;
    QPrinter stampante(QPrinter::HighResolution);
    PreparaStampante(stampante);
    // Stampa shows the system's print dialog; a cancelled dialog prints nothing and reports
    // nothing.
    Stampa([this, &voci,
            &opzioni](QPrinter &dispositivo) { return DisegnaLibro(dispositivo, voci, opzioni); },
           QStringLiteral("Attenzione: non \u00E8 stato possibile stampare il dizionario."),
           stampante, this);
}

void TfrmPubblica::btnPdfClick()
{
    Libro::TOpzioni opzioni;
    if (!OpzioniLibro(opzioni))
        return;
    // The suggested file is the dictionary's name with .pdf in the Documents folder.
    const QString pdf =
        SceltaFile::Chiedi(this, SceltaFile::Tipo::Salva, QStringLiteral(" Salva il libro in PDF"),
                           QDir(SceltaFile::Documenti()).filePath(nome + QStringLiteral(".pdf")),
                           QStringLiteral("Documenti PDF (*.pdf)"));
    // An empty path means the user cancelled the chooser.
    if (pdf.isEmpty())
        return;
    TProgresso progresso(this, QStringLiteral("Composizione del libro in corso..."));
    const auto esito = SulDizionario(dizionario, pdf, [&](TDeposito &archivio) {
        // No Ordina step here: SalvaPdf takes the selection and the open store directly.
        return Libro::SalvaPdf(pdf, archivio, Selezione(), opzioni, progresso.Avanzamento());
    });
    progresso.Chiudi();
    // The PDF path is both what the message names and what is offered for opening.
    Riferisci(esito,
              QStringLiteral("Il libro del dizionario \u00E8 stato salvato nel file:\r\n\r\n%1"),
              pdf, pdf);
}

void TfrmPubblica::btnSitoClick()
{
    // The suggested folder is the dictionary's name plus " - sito web" in Documents.
    const QString cartella = SceltaFile::Chiedi(
        this, SceltaFile::Tipo::Cartella, QStringLiteral(" Cartella del sito web"),
        QDir(SceltaFile::Documenti()).filePath(nome + QStringLiteral(" - sito web")));
    if (cartella.isEmpty())
        return;
    TProgresso progresso(this, QStringLiteral("Creazione del sito web in corso..."));
    const auto esito = SulDizionario(dizionario, QString(), [&](TDeposito &archivio) {
        // The site gets the dictionary's name and today's date.
        return Sito::Scrivi(cartella, archivio, Selezione(), {nome, QDate::currentDate()},
                            progresso.Avanzamento());
    });
    progresso.Chiudi();
    Riferisci(esito,
              QStringLiteral("Il sito web del dizionario \u00E8 stato creato nella cartella:"
                             "\r\n\r\n%1"),
              cartella, QDir(cartella).filePath(QStringLiteral("index.html")));
}

void TfrmPubblica::Riferisci(const Pubblicazione::TEsitoPubblicazione &esito, const QString &fatto,
                             const QString &destinazione, const QString &daAprire)
{
    const QString testo =
        Pubblicazione::Messaggio(esito, true, fatto, {}, destinazione, dizionario);
    // After a success, any answer but No opens daAprire.
    if (esito.codice == Pubblicazione::Esito::Riuscita) {
        if (Messaggio(testo + QStringLiteral("\r\n\r\nSi vuole aprirlo adesso?"),
                      TipoMessaggio::Conferma, PulsantiMessaggio::SiNo) != RispostaMessaggio::No)
            TMisc::Open(daAprire);
    } else if (!testo.isEmpty()) {
        Avvisa(testo);
    }
}

void TfrmPubblica::btnAnnullaClick()
{
    close();
}
