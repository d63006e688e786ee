/*
 * The screen that creates an empty dictionary file in the program folder from a name the user
 * types. Single-character keys are screened as they are typed through TEventiCampo. When the user
 * applies, the text is turned into a dictionary name, checked, and passed to
 * Catalogo::CreaFileDizionario, and the result is reported. Every close, after a creation or a
 * cancel, emits chiusa.
 */
#include "ui/data/CreaArchivio.h"

#include "ui_CreaArchivio.h"

#include "core/common/Formati.h"
#include "core/common/Messaggi.h"
#include "core/common/Programma.h"
#include "core/data/Catalogo.h"
#include "ui/common/EventiCampo.h"

#include <QKeyEvent>

namespace {
void Avverti(const QString &testo)
{
    Messaggio(testo, TipoMessaggio::Avvertimento, PulsantiMessaggio::OkAnnulla);
}
} // namespace

TfrmCreaArchivio::TfrmCreaArchivio(QWidget *parent)
    : TSchermataMassimizzata(parent), ui(new Ui::TfrmCreaArchivio)
{
    ui->setupUi(this);
    Formati::ImpostaFormatiProcesso();
    // The name field accepts at most 250 characters.
    ui->txtFile->setMaxLength(250);
    EvidenziaCampo(ui->txtFile);
    // TEventiCampo::Di delivers the field's key presses here before they are typed, so
    // txtFileKeyDown can drop a key with ScartaTasto.
    connect(TEventiCampo::Di(ui->txtFile), &TEventiCampo::tastoGiu, this,
            &TfrmCreaArchivio::txtFileKeyDown);
    connect(ui->btnApplica, &TImmagine::clic, this, &TfrmCreaArchivio::btnApplicaClick);
    connect(ui->btnAnnulla, &TImmagine::clic, this, &TfrmCreaArchivio::btnAnnullaClick);
    connect(ui->imgGuida, &TImmagine::clic, this, &TfrmCreaArchivio::imgGuidaClick);
}

TfrmCreaArchivio::~TfrmCreaArchivio() = default;

void TfrmCreaArchivio::FormShow()
{
    ui->txtFile->clear();
    ui->txtFile->setFocus();
}

void TfrmCreaArchivio::FormClose()
{
    emit chiusa();
}

void TfrmCreaArchivio::txtFileKeyDown(QKeyEvent *evento)
{
    const QString testo = evento->text();
    // Only keys that type exactly one character are tested; longer texts and keys with no text go
    // through unchanged.
    if (testo.size() == 1 && Catalogo::CarattereFiltrato(testo.at(0)))
        TEventiCampo::Di(ui->txtFile)->ScartaTasto();
}

void TfrmCreaArchivio::btnApplicaClick()
{
    ui->lblFile->clear();
    // The name comes from Catalogo::NomeDizionario; an empty result, for example from a field left
    // blank, is refused.
    const QString nome = Catalogo::NomeDizionario(ui->txtFile->text());
    if (nome.isEmpty()) {
        Avverti(QStringLiteral(
            "Attenzione: per creare il nuovo dizionario \u00E8 necessario indicarne il nome."));
        ui->txtFile->setFocus();
        return;
    }
    // A pasted name passes no keyboard filter: it must not lead out of the program folder.
    if (!Catalogo::NomeAmmesso(nome)) {
        Avverti(
            QStringLiteral("Attenzione: il nome del dizionario contiene caratteri non ammessi."));
        ui->txtFile->setFocus();
        return;
    }
    // For example, "Clienti" becomes the program folder plus "Clienti.diz"; the path is also shown
    // in lblFile.
    const QString percorso = CartellaProgramma() + nome + QStringLiteral(".diz");
    ui->lblFile->setText(percorso);
    const Catalogo::TEsitoCreazione esito = Catalogo::CreaFileDizionario(percorso);
    switch (esito.codice) {
    // An existing file is never overwritten; the screen stays open so another name can be entered.
    case Catalogo::EsitoCreazione::GiaEsistente:
        Avverti(QStringLiteral(
            "Attenzione: il nome del dizionario indicato \u00E8 gi\u00E0 stato utilizzato in "
            "precedenza.\r\n\r\nInserire un nome diverso oppure, se si desidera aprire un "
            "dizionario gi\u00E0 creato, premere il pulsante Apri dizionario esistente."));
        return;
    case Catalogo::EsitoCreazione::Errore:
        Messaggio(QStringLiteral("Attenzione: non \u00E8 stato possibile creare il file del "
                                 "dizionario.\r\n\r\n") +
                      esito.dettaglio,
                  TipoMessaggio::Errore, PulsantiMessaggio::OkAnnulla);
        return;
    case Catalogo::EsitoCreazione::Creato:
        break;
    }
    Messaggio(QStringLiteral("Il file di archivio relativo al nuovo dizionario \u00E8 stato creato "
                             "con successo.\r\n\r\nE' ora possibile visualizzarlo nell'elenco dei "
                             "dizionari esistenti."),
              TipoMessaggio::Informazione, PulsantiMessaggio::OkAnnulla);
    // Closing runs FormClose, which emits chiusa to leave the screen.
    close();
}

void TfrmCreaArchivio::btnAnnullaClick()
{
    close();
}

void TfrmCreaArchivio::imgGuidaClick()
{
    emit guidaRichiesta();
}
