#include "ui/data/ApriArchivio.h"

#include "ui_ApriArchivio.h"

#include "core/common/Formati.h"
#include "core/common/Messaggi.h"
#include "core/common/Programma.h"
#include "core/common/Testo.h"
#include "core/data/Catalogo.h"

#include <QFile>

namespace {
const QString intentoAvvio = QStringLiteral("avvio");
const QString intentoApri = QStringLiteral("password");
const QString elencoVuoto = QStringLiteral("Attenzione: l'elenco non contiene nessun dizionario.");

void Avverti(const QString &testo)
{
    Messaggio(testo, TipoMessaggio::Avvertimento, PulsantiMessaggio::OkAnnulla);
}
} // namespace

TfrmApriArchivio::TfrmApriArchivio(QWidget *parent)
    : TSchermataMassimizzata(parent), ui(new Ui::TfrmApriArchivio)
{
    ui->setupUi(this);
    Formati::ImpostaFormatiProcesso();
    ImpostaIntento(intentoAvvio);
    ui->lstFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->lstFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(ui->btnApri, &TImmagine::clic, this, &TfrmApriArchivio::btnApriClick);
    connect(ui->btnElimina, &TImmagine::clic, this, &TfrmApriArchivio::btnEliminaClick);
    connect(ui->btnAnnulla, &TImmagine::clic, this, &TfrmApriArchivio::btnAnnullaClick);
    connect(ui->imgGuida, &TImmagine::clic, this, &TfrmApriArchivio::imgGuidaClick);
}

TfrmApriArchivio::~TfrmApriArchivio() = default;

void TfrmApriArchivio::ImpostaIntento(const QString &valore)
{
    intento = valore;
    ui->lblMemory->setText(valore);
}

void TfrmApriArchivio::FormShow()
{
    ImpostaIntento(intentoAvvio);
    ui->lblFile->clear();
    CostruisciElenco();
    ui->lstFiles->setFocus();
}

void TfrmApriArchivio::CostruisciElenco()
{
    ui->lstFiles->clear();
    const QStringList nomi = Catalogo::ElencoDizionari(CartellaProgramma());
    ui->lstFiles->addItems(nomi);
    ui->lblCreati->setText(Catalogo::TestoConteggio(ui->lstFiles->count()));
    ui->lstFiles->clearSelection();
    // Set through the view, so the focus that comes with the window makes no row current
    // either: a current row would be drawn as if chosen.
    ui->lstFiles->setCurrentIndex(QModelIndex());
}

QString TfrmApriArchivio::Selezionato() const
{
    const auto scelti = ui->lstFiles->selectedItems();
    return scelti.isEmpty() ? QString() : scelti.first()->text();
}

bool TfrmApriArchivio::Scelta(const QString &vuoto, const QString &nessunaScelta)
{
    if (ui->lstFiles->count() == 0) {
        Avverti(vuoto);
        return false;
    }
    if (ui->lstFiles->selectedItems().isEmpty()) {
        Avverti(nessunaScelta);
        return false;
    }
    return true;
}

void TfrmApriArchivio::btnApriClick()
{
    if (!Scelta(elencoVuoto, QStringLiteral("Attenzione: selezionare il dizionario dall'elenco "
                                            "prima di premere il pulsante Apri archivio.")))
        return;
    ui->lblFile->setText(CartellaProgramma() + Testo::Rifila(Selezionato()));
    ImpostaIntento(intentoApri);
    close();
}

void TfrmApriArchivio::FormClose()
{
    if (intento == intentoAvvio) {
        emit chiusa();
    } else if (intento == intentoApri) {
        const QString voce = Selezionato();
        const QString percorso = CartellaProgramma() + Testo::Rifila(voce);
        ui->lblFile->setText(percorso);
        emit dizionarioScelto(percorso, Catalogo::NomeVisualizzato(voce));
    }
}

void TfrmApriArchivio::btnEliminaClick()
{
    if (!Scelta(elencoVuoto, QStringLiteral("Attenzione: selezionare dall'elenco il dizionario "
                                            "da eliminare prima di premere il pulsante del "
                                            "cestino.")))
        return;
    const auto risposta = Messaggio(
        QStringLiteral("Si sta per eliminare il dizionario selezionato. Si ricorda che il file "
                       "eliminato non potr\u00E0 essere recuperato.\r\n\r\nSi conferma "
                       "l'eliminazione dell'archivio?"),
        TipoMessaggio::Conferma, PulsantiMessaggio::SiNo);
    if (risposta == RispostaMessaggio::No)
        return;
    const QString percorso = CartellaProgramma() + Testo::Rifila(Selezionato());
    ui->lblFile->setText(percorso);
    QFile::remove(percorso);
    if (!QFile::exists(percorso))
        Messaggio(QStringLiteral("Il dizionario \u00E8 stato eliminato con successo."),
                  TipoMessaggio::Informazione, PulsantiMessaggio::OkAnnulla);
    ImpostaIntento(intentoAvvio);
    ui->lblFile->clear();
    CostruisciElenco();
}

void TfrmApriArchivio::btnAnnullaClick()
{
    close();
}

void TfrmApriArchivio::imgGuidaClick()
{
    emit guidaRichiesta();
}
