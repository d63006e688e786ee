/*
 * The exchange screen: exports the dictionary as TBX, XLSX or CSV, and imports a file into it.
 * Importing runs in steps that share fonte, mappa and anteprima: btnScegliClick reads the file and
 * guesses which column feeds each field, Prepara compares the rows with the dictionary and shows
 * the result through TModelloAnteprima, and btnImportaClick applies that same preview. The model
 * only points at anteprima, so it is detached with Imposta(nullptr) before anteprima is replaced.
 * Changing a field's column reruns Prepara, and a successful import reruns it against the updated
 * dictionary.
 */
#include "ui/output/Scambio.h"

#include "ui_Scambio.h"

#include "core/common/Formati.h"
#include "core/common/Messaggi.h"
#include "core/common/OpenURL.h"
#include "core/data/Dizionario.h"
#include "core/exchange/EsportaScambio.h"
#include "core/exchange/Lettura.h"
#include "ui/common/Progresso.h"
#include "ui/common/SceltaFile.h"
#include "ui/output/ModelloAnteprima.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QShortcut>

namespace {

// Warnings have OK and Cancel, but the answer is not used.
void Avvisa(const QString &testo)
{
    Messaggio(testo, TipoMessaggio::Avvertimento, PulsantiMessaggio::OkAnnulla);
}

} // namespace

TfrmScambio::TfrmScambio(QWidget *parent, const QString &percorso, const QString &nome)
    : TDialogoFisso(parent, true), ui(new Ui::TfrmScambio), percorso(percorso), nome(nome),
      modello(new TModelloAnteprima(this))
{
    ui->setupUi(this);
    Formati::ImpostaFormatiProcesso();
    // Each item carries the separator character, read back at export time.
    ui->cboSeparatore->addItem(QStringLiteral("Virgola ( , )"), QChar(u','));
    ui->cboSeparatore->addItem(QStringLiteral("Punto e virgola ( ; )"), QChar(u';'));
    // The duplicate rule travels as an int and is cast back to Importazione::Doppioni at import.
    ui->cboDoppioni->addItem(QStringLiteral("saltare la riga"), int(Importazione::Doppioni::Salta));
    ui->cboDoppioni->addItem(QStringLiteral("sostituire la scheda"),
                             int(Importazione::Doppioni::Sostituisci));
    ui->cboDoppioni->addItem(QStringLiteral("aggiungere una nuova scheda"),
                             int(Importazione::Doppioni::Aggiungi));
    ui->grdAnteprima->setModel(modello);
    ui->grdAnteprima->verticalHeader()->hide();
    ui->grdAnteprima->verticalHeader()->setDefaultSectionSize(20);
    ui->grdAnteprima->horizontalHeader()->setDefaultSectionSize(150);
    ui->grdAnteprima->setColumnWidth(TModelloAnteprima::colRiga, 48);
    ui->grdAnteprima->setColumnWidth(TModelloAnteprima::colStato, 260);
    // Import stays off until Prepara finds at least one row to write.
    ui->btnImporta->setEnabled(false);
    ui->lblAvvisi->hide();
    // Run once so the CSV options match the format initially checked.
    optFormatoClick();

    connect(ui->btnEsporta, &TImmagine::clic, this, &TfrmScambio::btnEsportaClick);
    connect(ui->btnScegli, &TImmagine::clic, this, &TfrmScambio::btnScegliClick);
    connect(ui->btnImporta, &TImmagine::clic, this, &TfrmScambio::btnImportaClick);
    connect(ui->btnChiudi, &TImmagine::clic, this, &TfrmScambio::btnChiudiClick);
    // toggled fires for the radio turned off and the one turned on; each run only reads optCsv, so
    // both give the same result.
    for (QRadioButton *formato : {ui->optTbx, ui->optXlsx, ui->optCsv})
        connect(formato, &QRadioButton::toggled, this, &TfrmScambio::optFormatoClick);
    // activated comes only from the user, so the clearing and refilling in RiempiCampi do not
    // trigger Prepara.
    for (QComboBox *campo : Campi())
        connect(campo, &QComboBox::activated, this, &TfrmScambio::cboCampoChange);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            &TfrmScambio::guidaRichiesta);
    ui->btnEsporta->setToolTip(QStringLiteral("Scrive il dizionario nel formato scelto."));
    ui->btnScegli->setToolTip(QStringLiteral("Sceglie il file da importare."));
    // The tooltip wording depends on whether the dictionary is on a server or in a file.
    ui->btnImporta->setToolTip(
        TDizionario(percorso).Genere() == TDizionario::Tipo::Server
            ? QStringLiteral("Aggiunge al dizionario le righe mostrate, tutte insieme.")
            : QStringLiteral("Aggiunge al dizionario le righe mostrate, tutte insieme o "
                             "nessuna."));
}

TfrmScambio::~TfrmScambio() = default;

std::array<QComboBox *, Scambio::numeroCampi> TfrmScambio::Campi() const
{
    // The order must match Scambio's fields: position n feeds mappa[n] and grid column
    // colPrimoCampo + n.
    return {ui->cboParola,      ui->cboSettore,     ui->cboCreatore, ui->cboAnno,
            ui->cboSpiegazione, ui->cboDefinizione, ui->cboNote,     ui->cboCompletato};
}

void TfrmScambio::optFormatoClick()
{
    // Separator, BOM and raw output apply only to CSV.
    const bool csv = ui->optCsv->isChecked();
    ui->lblSeparatore->setEnabled(csv);
    ui->cboSeparatore->setEnabled(csv);
    ui->chkBom->setEnabled(csv);
    ui->chkGrezzo->setEnabled(csv);
}

void TfrmScambio::btnEsportaClick()
{
    // Neither TBX nor XLSX checked means CSV.
    const EsportaScambio::Formato formato = ui->optTbx->isChecked() ? EsportaScambio::Formato::Tbx
                                            : ui->optXlsx->isChecked()
                                                ? EsportaScambio::Formato::Xlsx
                                                : EsportaScambio::Formato::Csv;
    const QString estensione = EsportaScambio::Estensione(formato);
    const QString file =
        SceltaFile::Chiedi(this, SceltaFile::Tipo::Salva, QStringLiteral(" Esporta il dizionario"),
                           QDir(SceltaFile::Documenti()).filePath(nome + u'.' + estensione),
                           QStringLiteral("File %1 (*.%2)").arg(estensione.toUpper(), estensione));
    if (file.isEmpty())
        return;
    // The CSV options are gathered whatever the format.
    Csv::TOpzioni csv;
    csv.separatore = ui->cboSeparatore->currentData().toChar();
    csv.bom = ui->chkBom->isChecked();
    csv.grezzo = ui->chkGrezzo->isChecked();
    TProgresso progresso(this, QStringLiteral("Esportazione delle schede in corso..."));
    const TEsitoScrittura esito =
        EsportaScambio::Scrivi(formato, file, TDizionario(percorso), csv, progresso.Avanzamento());
    progresso.Chiudi();
    switch (esito) {
    // The outcome's detail, when present, sits between the file name and the question.
    case EsitoScrittura::Riuscita:
        // Extras left out as another copy's are said before the question.
        if (Messaggio(QStringLiteral("Il dizionario \u00E8 stato esportato nel file:\r\n\r\n") +
                          QDir::toNativeSeparators(file) +
                          (esito.dettaglio.isEmpty()
                               ? QString()
                               : QStringLiteral("\r\n\r\n") + esito.dettaglio) +
                          QStringLiteral("\r\n\r\nSi vuole aprirlo adesso?"),
                      TipoMessaggio::Conferma, PulsantiMessaggio::SiNo) != RispostaMessaggio::No)
            TMisc::Open(file);
        return;
    case EsitoScrittura::Annullata:
        return;
    case EsitoScrittura::ErroreDizionario:
        Avvisa(esito.Testo(
            QStringLiteral("Attenzione: non \u00E8 stato possibile leggere il dizionario.")));
        return;
    // Every other outcome gets the message about the file that could not be written.
    default:
        Avvisa(QStringLiteral("Attenzione: non \u00E8 stato possibile scrivere il file scelto."
                              "\r\n\r\nQuello di prima, se c'era, \u00E8 rimasto com'era: "
                              "accertarsi che non sia aperto in un altro programma e che il "
                              "disco non sia pieno o protetto."));
        return;
    }
}

void TfrmScambio::btnScegliClick()
{
    const QString file = SceltaFile::Chiedi(
        this, SceltaFile::Tipo::Apri, QStringLiteral(" Importa nel dizionario"),
        SceltaFile::Documenti(),
        QStringLiteral(
            "File da importare (*.csv *.txt *.xlsx *.ods *.fods *.tbx *.xml *.xls);;Tutti i "
            "file (*)"));
    if (file.isEmpty())
        return;
    // The new file is read into a local first: a cancelled or failed read leaves the current
    // source and preview in place.
    auto nuova = std::make_unique<Lettura::TFonteFile>(file);
    Scambio::TEsitoLettura aperta;
    {
        TProgresso progresso(this, QStringLiteral("Lettura del file in corso..."));
        aperta = nuova->Apri(progresso.Avanzamento());
        // Cancelled while reading: nuova is freed and nothing changes.
        if (progresso.Annullato())
            return;
    }
    if (!aperta.Riuscita()) {
        Avvisa(aperta.errore);
        return;
    }
    // The grid drops the rows it shows before they go.
    modello->Imposta(nullptr);
    // anteprima is emptied before fonte changes, so no preview of the old file stays beside the
    // new source.
    anteprima = {};
    fonte = std::move(nuova);
    ui->lblFileImport->setText(QDir::toNativeSeparators(file));
    // A first guess of each field's column from the file's headers; RiempiCampi shows it and the
    // user can change it.
    mappa = Importazione::IndovinaMappa(fonte->intestazioni);
    // Emptied so the old file's columns do not linger if Prepara fails.
    for (QComboBox *scelta : Campi())
        scelta->clear();
    // The columns are known once the rows are read.
    if (Prepara())
        RiempiCampi();
}

void TfrmScambio::RiempiCampi()
{
    // The list covers the headers or the widest row, whichever is larger. Example: 3 headers with
    // rows of 5 cells gives 5 entries; columns 4 and 5 read "4: " and "5: ", since value returns
    // an empty name past the end.
    const qsizetype colonne = std::max(fonte->intestazioni.size(), anteprima.colonne);
    for (std::size_t campo = 0; campo < Campi().size(); ++campo) {
        QComboBox *scelta = Campi()[campo];
        scelta->clear();
        // Data -1 stands for a field fed by no column.
        scelta->addItem(QStringLiteral("(nessuna colonna)"), -1);
        for (int c = 0; c < colonne; ++c)
            scelta->addItem(QStringLiteral("%1: %2").arg(c + 1).arg(fonte->intestazioni.value(c)),
                            c);
        // A mapped column past the list finds no item, and the box is left with no selection.
        scelta->setCurrentIndex(scelta->findData(mappa[campo]));
    }
}

void TfrmScambio::cboCampoChange()
{
    for (std::size_t campo = 0; campo < Campi().size(); ++campo)
        mappa[campo] = Campi()[campo]->currentData().toInt();
    Prepara();
}

bool TfrmScambio::Prepara()
{
    // Detached first, because anteprima is replaced below on every path.
    modello->Imposta(nullptr);
    Importazione::TAnteprima nuova;
    // Shared by both failures: empties the preview, disables Import and clears the summary and
    // warnings.
    const auto nessuna = [this] {
        anteprima = {};
        ui->btnImporta->setEnabled(false);
        ui->lblRiepilogo->clear();
        ui->lblAvvisi->clear();
        ui->lblAvvisi->hide();
    };
    try {
        // Inside the try, so on a throw the progress window is gone before the message shows.
        TProgresso progresso(this, QStringLiteral("Confronto con il dizionario in corso..."));
        nuova =
            Importazione::Prepara(*fonte, mappa, TDizionario(percorso), progresso.Avanzamento());
    } catch (const ErroreArchivio &errore) {
        nessuna();
        // A comparison the user stopped ends silently.
        if (errore.motivo != ErroreArchivio::Motivo::Annullato)
            Avvisa(TestoErrore(errore, QStringLiteral("Attenzione: non \u00E8 stato possibile "
                                                      "leggere il dizionario.")));
        return false;
    }
    // A reading error or a file with no rows leaves no preview; with no error text the no-rows
    // message is shown.
    if (!nuova.errore.isEmpty() || nuova.totale == 0) {
        nessuna();
        Avvisa(nuova.errore.isEmpty() ? Scambio::SenzaRighe() : nuova.errore);
        return false;
    }
    anteprima = std::move(nuova);
    // The model points at the member, not at the local nuova, so the pointer stays valid with the
    // screen.
    modello->Imposta(&anteprima);
    // The line that counts the rows not shown spans the grid.
    ui->grdAnteprima->clearSpans();
    // A row count past the kept rows means the summary line exists; it spans from the state column
    // to the last.
    if (modello->rowCount() > int(anteprima.righe.size()))
        ui->grdAnteprima->setSpan(modello->rowCount() - 1, TModelloAnteprima::colStato, 1,
                                  modello->columnCount() - TModelloAnteprima::colStato);
    // Only the fields that take a column of the file.
    for (std::size_t campo = 0; campo < mappa.size(); ++campo)
        ui->grdAnteprima->setColumnHidden(TModelloAnteprima::colPrimoCampo + int(campo),
                                          mappa[campo] < 0);
    ui->lblRiepilogo->setText(
        QStringLiteral("Righe %1: nuove %2, gi\u00E0 presenti %3, tagliate %4, con caratteri "
                       "mancanti %5, senza parola %6.")
            .arg(Formati::Numero(anteprima.totale), Formati::Numero(anteprima.nuove),
                 Formati::Numero(anteprima.doppioni), Formati::Numero(anteprima.tagliate),
                 Formati::Numero(anteprima.conMancanti), Formati::Numero(anteprima.senzaParola)) +
        (anteprima.equivalenti > 0
             ? QStringLiteral(" Equivalenti in altre lingue: %1, in %2 righe.")
                   .arg(Formati::Numero(anteprima.equivalenti),
                        Formati::Numero(anteprima.conEquivalenti))
             : QString()));
    // What the reading left out, above the summary; the grid gives it room.
    const bool avvisi = !anteprima.avvisi.isEmpty();
    ui->lblAvvisi->setText(anteprima.avvisi.join(u'\n'));
    ui->lblAvvisi->setToolTip(ui->lblAvvisi->text());
    ui->lblAvvisi->setVisible(avvisi);
    // The grid ends 4 pixels above the warnings when they show, otherwise 6 above the summary.
    ui->grdAnteprima->resize(ui->grdAnteprima->width(),
                             (avvisi ? ui->lblAvvisi->y() - 4 : ui->lblRiepilogo->y() - 6) -
                                 ui->grdAnteprima->y());
    // Import is enabled only when at least one row is new or a duplicate.
    ui->btnImporta->setEnabled(anteprima.nuove + anteprima.doppioni > 0);
    return true;
}

void TfrmScambio::btnImportaClick()
{
    // The same test as the button's enabled state.
    if (anteprima.nuove + anteprima.doppioni == 0)
        return;
    const TDizionario dizionario(percorso);
    const bool server = dizionario.Genere() == TDizionario::Tipo::Server;
    // The wording depends on whether the dictionary is on a server or in a file.
    if (Messaggio(server ? QStringLiteral("Si vogliono importare le righe mostrate nel "
                                          "dizionario?\r\n\r\nIl server scrive le schede tutte "
                                          "insieme: un'importazione annullata o non riuscita "
                                          "lascia il dizionario com'era.")
                         : QStringLiteral("Si vogliono importare le righe mostrate nel "
                                          "dizionario?\r\n\r\nLe schede vengono scritte tutte "
                                          "insieme: un'importazione annullata o non riuscita, "
                                          "anche per un arresto del computer, lascia il "
                                          "dizionario com'era."),
                  TipoMessaggio::Conferma, PulsantiMessaggio::SiNo) == RispostaMessaggio::No)
        return;
    // The duplicate rule is read only now, so a change after the preview still applies.
    const auto doppioni = Importazione::Doppioni(ui->cboDoppioni->currentData().toInt());
    Importazione::TRapporto rapporto;
    TProgresso progresso(this, QStringLiteral("Importazione delle schede in corso..."));
    const Importazione::TEsitoImportazione esito = Importazione::Applica(
        *fonte, mappa, anteprima, doppioni, dizionario, rapporto, progresso.Avanzamento());
    progresso.Chiudi();
    // The message is built for every outcome, success or not.
    const QString testo = Importazione::Messaggio(esito, rapporto, dizionario, true);
    if (esito == Importazione::Esito::Riuscita) {
        // Listeners are told only when a card was actually added or replaced.
        if (rapporto.aggiunte + rapporto.sostituite > 0)
            emit dizionarioCambiato();
        Messaggio(testo, TipoMessaggio::Informazione, PulsantiMessaggio::OkAnnulla);
        // The same rows again would all be duplicates now.
        Prepara();
        return;
    }
    // Not yet put back: what the editor shows may have changed until the next opening.
    if (rapporto.daRiaprire)
        emit dizionarioCambiato();
    // An outcome with an empty message shows nothing.
    if (!testo.isEmpty())
        Avvisa(testo);
}

void TfrmScambio::btnChiudiClick()
{
    close();
}
