/*
 * Edits a copy of a card's list of equivalents in a modal dialog: a table shows every line, and
 * the fields below it edit the chosen line. Each change goes first into the member list
 * equivalenti, and then Riempi or ScriviRiga rewrites the table from it. MostraCampi copies the
 * chosen line into the fields, and LeggiCampi copies edits back. The flag inRiempimento stops the
 * table's and the fields' own signals from writing back while the code fills them. OK checks the
 * whole list and closes the dialog only when the check passes, after which the caller reads the
 * list.
 */
#include "ui/editor/Equivalenti.h"

#include "ui_Equivalenti.h"

#include "core/common/Messaggi.h"
#include "core/editor/Equivalenti.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QShortcut>

#include <functional>

namespace {

// Order of the state list. Index 0 is NonIndicato, which MostraCampi falls back to when a line's
// state has no item.
constexpr StatoTermine stati[] = {StatoTermine::NonIndicato, StatoTermine::Preferito,
                                  StatoTermine::Ammesso, StatoTermine::Sconsigliato,
                                  StatoTermine::Proibito};

// Delete in the list removes the chosen line, as the button does.
class TTastiElenco : public QObject
{
public:
    TTastiElenco(std::function<void()> rimuovi, QObject *parent)
        : QObject(parent), rimuovi(std::move(rimuovi))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *evento) override
    {
        if (evento->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Delete) {
            rimuovi();
            // Returning true consumes the key, so the table never handles Delete itself.
            return true;
        }
        // Every other event goes on to the table unchanged.
        return false;
    }

private:
    std::function<void()> rimuovi;
};

} // namespace

TfrmEquivalenti::TfrmEquivalenti(QWidget *parent, const QString &parola,
                                 const QList<TEquivalente> &equivalenti, const TCorredo &estranei)
    : TDialogoFisso(parent, true), ui(new Ui::TfrmEquivalenti), equivalenti(equivalenti),
      estranei(estranei)
{
    ui->setupUi(this);
    // A headword made only of blanks counts as none and gives the notice for a new card.
    ui->lblParola->setText(
        parola.trimmed().isEmpty()
            ? QStringLiteral("Scheda nuova, ancora senza parola o locuzione.")
            : QStringLiteral("Parola o locuzione: \u00AB%1\u00BB").arg(parola.trimmed()));
    // Each item shows the language's display name and keeps its code as data, which MostraCampi
    // finds with findData and LeggiCampi reads back.
    for (const QString &codice : Corredo::LingueNote())
        ui->cboLingua->addItem(::Equivalenti::Voce(codice), codice);
    // The state is stored as its int value, so findData and currentData convert to and from
    // StatoTermine.
    for (const StatoTermine stato : stati)
        ui->cboStato->addItem(Corredo::NomeStato(stato), int(stato));

    QHeaderView *intestazione = ui->grdEquivalenti->horizontalHeader();
    // These are widths for the first five columns only; the last section stretches to fill
    // whatever width is left.
    const int larghezze[] = {105, 135, 75, 80, 70};
    for (int colonna = 0; colonna < int(std::size(larghezze)); ++colonna)
        intestazione->resizeSection(colonna, larghezze[colonna]);
    intestazione->setStretchLastSection(true);
    ui->grdEquivalenti->verticalHeader()->setVisible(false);
    ui->grdEquivalenti->verticalHeader()->setDefaultSectionSize(20);

    if (estranei.Vuoto()) {
        ui->panEstranei->hide();
        // The list takes the notice's room.
        const QRect elenco = ui->grdEquivalenti->geometry();
        // The list now starts at the panel's top and keeps its own bottom edge. QRect::bottom() is
        // y + height - 1, hence the + 1: with the panel at y 100 and the list's bottom at 299, the
        // height is 200, covering 100 to 299.
        ui->grdEquivalenti->setGeometry(elenco.x(), ui->panEstranei->y(), elenco.width(),
                                        elenco.bottom() - ui->panEstranei->y() + 1);
    } else {
        // Each extra line becomes "language: term", and the lines are joined with "; " into the
        // notice.
        QStringList termini;
        for (const TEquivalente &e : estranei.equivalenti)
            termini << QStringLiteral("%1: %2").arg(e.lingua, e.termine);
        ui->lblEstranei->setText(
            QStringLiteral("Accanto a questa scheda sono conservati equivalenti salvati con la "
                           "parola \u00AB%1\u00BB (%2): forse il dizionario \u00E8 stato "
                           "sostituito da un'altra copia. Restano da parte finch\u00E9 non li "
                           "si attribuisce a questa scheda.")
                .arg(estranei.parola, termini.join(QStringLiteral("; "))));
        // The tooltip carries the whole notice as well.
        ui->lblEstranei->setToolTip(ui->lblEstranei->text());
    }

    connect(ui->btnAggiungi, &QPushButton::clicked, this, &TfrmEquivalenti::btnAggiungiClick);
    connect(ui->btnRimuovi, &QPushButton::clicked, this, &TfrmEquivalenti::btnRimuoviClick);
    connect(ui->btnSu, &QPushButton::clicked, this, &TfrmEquivalenti::btnSuClick);
    connect(ui->btnGiu, &QPushButton::clicked, this, &TfrmEquivalenti::btnGiuClick);
    connect(ui->btnAttribuisci, &QPushButton::clicked, this, &TfrmEquivalenti::btnAttribuisciClick);
    connect(ui->btnOk, &QPushButton::clicked, this, &TfrmEquivalenti::btnOkClick);
    connect(ui->btnAnnulla, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->btnGuida, &QPushButton::clicked, this, &TfrmEquivalenti::guidaRichiesta);
    connect(ui->grdEquivalenti, &QTableWidget::itemSelectionChanged, this,
            &TfrmEquivalenti::grdEquivalentiChange);
    // Combo boxes signal on programmatic changes too, which is why LeggiCampi checks
    // inRiempimento.
    connect(ui->cboLingua, &QComboBox::currentTextChanged, this, &TfrmEquivalenti::LeggiCampi);
    connect(ui->cboStato, &QComboBox::currentIndexChanged, this, &TfrmEquivalenti::LeggiCampi);
    // textEdited fires only for the user's own edits, not for the setText calls in MostraCampi.
    for (QLineEdit *campo : {ui->txtTermine, ui->txtCategoria, ui->txtGenere, ui->txtNota})
        connect(campo, &QLineEdit::textEdited, this, &TfrmEquivalenti::LeggiCampi);

    // These are keyboard equivalents of the buttons. Each QShortcut belongs to the dialog, so it
    // works from any of its widgets.
    const std::pair<QKeySequence, void (TfrmEquivalenti::*)()> tasti[] = {
        {QKeySequence(Qt::Key_Insert), &TfrmEquivalenti::btnAggiungiClick},
        {QKeySequence(Qt::CTRL | Qt::Key_Up), &TfrmEquivalenti::btnSuClick},
        {QKeySequence(Qt::CTRL | Qt::Key_Down), &TfrmEquivalenti::btnGiuClick},
        {QKeySequence(QKeySequence::HelpContents), &TfrmEquivalenti::guidaRichiesta}};
    for (const auto &[tasto, gestore] : tasti)
        connect(new QShortcut(tasto, this), &QShortcut::activated, this, gestore);
    // Delete is caught only while the table has focus, so it never removes a line while a field is
    // being typed in.
    ui->grdEquivalenti->installEventFilter(new TTastiElenco([this] { btnRimuoviClick(); }, this));

    // The first line is chosen at start, or none when the list is empty.
    Riempi(equivalenti.isEmpty() ? -1 : 0);
}

TfrmEquivalenti::~TfrmEquivalenti() = default;

void TfrmEquivalenti::FormShow()
{
    if (equivalenti.isEmpty())
        ui->btnAggiungi->setFocus();
    else
        ui->grdEquivalenti->setFocus();
}

qsizetype TfrmEquivalenti::Scelta() const
{
    const int riga = ui->grdEquivalenti->currentRow();
    // The table's current row can be -1 or lie outside the list. Both give -1, which every caller
    // treats as no line chosen.
    return riga >= 0 && riga < equivalenti.size() ? riga : -1;
}

void TfrmEquivalenti::ScriviRiga(qsizetype riga)
{
    // Rewrites all six cells of one row from the list; riga must be a valid index into
    // equivalenti.
    const TEquivalente &e = equivalenti[riga];
    // A language that CodiceDa recognises shows its display name. An unrecognised one, such as
    // free text typed in the combo, shows as stored, and an unstated state shows blank.
    const QString lingua = ::Equivalenti::CodiceDa(e.lingua);
    const QString testi[] = {lingua.isEmpty() ? e.lingua : ::Equivalenti::Voce(lingua),
                             e.termine,
                             e.stato == StatoTermine::NonIndicato ? QString()
                                                                  : Corredo::NomeStato(e.stato),
                             e.categoria,
                             e.genere,
                             e.nota};
    for (int colonna = 0; colonna < int(std::size(testi)); ++colonna) {
        QTableWidgetItem *cella = ui->grdEquivalenti->item(int(riga), colonna);
        // A row's cells are created on its first write and reused afterwards.
        if (!cella) {
            cella = new QTableWidgetItem;
            ui->grdEquivalenti->setItem(int(riga), colonna, cella);
        }
        cella->setText(testi[colonna]);
    }
}

void TfrmEquivalenti::Riempi(qsizetype riga)
{
    // Set while rows are rewritten, so any itemSelectionChanged raised meanwhile never reaches
    // MostraCampi with a half-filled table.
    inRiempimento = true;
    ui->grdEquivalenti->setRowCount(int(equivalenti.size()));
    for (qsizetype i = 0; i < equivalenti.size(); ++i)
        ScriviRiga(i);
    inRiempimento = false;
    // Selection and current cell are set only after the flag is cleared. For riga -1 nothing is
    // selected, and setCurrentCell(-1, 0) leaves no current row.
    if (riga >= 0)
        ui->grdEquivalenti->selectRow(int(riga));
    ui->grdEquivalenti->setCurrentCell(int(riga), 0);
    // Called directly as well, because the selection signal does not fire when the chosen row
    // stays the same.
    MostraCampi();
}

void TfrmEquivalenti::MostraCampi()
{
    const qsizetype riga = Scelta();
    const bool scelta = riga >= 0;
    for (QWidget *campo :
         {static_cast<QWidget *>(ui->cboLingua), static_cast<QWidget *>(ui->txtTermine),
          static_cast<QWidget *>(ui->cboStato), static_cast<QWidget *>(ui->txtCategoria),
          static_cast<QWidget *>(ui->txtGenere), static_cast<QWidget *>(ui->txtNota),
          static_cast<QWidget *>(ui->btnRimuovi)})
        campo->setEnabled(scelta);
    // Up is off on the first line and Down on the last. With three lines and the middle one chosen
    // (riga 1), both are on.
    ui->btnSu->setEnabled(scelta && riga > 0);
    ui->btnGiu->setEnabled(scelta && riga + 1 < equivalenti.size());
    // With no line chosen, a default TEquivalente clears every field.
    const TEquivalente e = scelta ? equivalenti[riga] : TEquivalente{};
    // Setting the combos raises their change signals; the flag keeps LeggiCampi from writing these
    // values back into the list.
    inRiempimento = true;
    // A stored code is found among the items' data. Anything else, such as an unknown name, is put
    // back as free text in the combo's edit field.
    const int voce = ui->cboLingua->findData(e.lingua);
    if (voce >= 0)
        ui->cboLingua->setCurrentIndex(voce);
    else
        ui->cboLingua->setEditText(e.lingua);
    ui->txtTermine->setText(e.termine);
    // A state with no item falls back to index 0, NonIndicato.
    ui->cboStato->setCurrentIndex(qMax(0, ui->cboStato->findData(int(e.stato))));
    ui->txtCategoria->setText(e.categoria);
    ui->txtGenere->setText(e.genere);
    ui->txtNota->setText(e.nota);
    inRiempimento = false;
}

void TfrmEquivalenti::LeggiCampi()
{
    const qsizetype riga = Scelta();
    // Nothing is written while the fields are being filled or when no line is chosen.
    if (inRiempimento || riga < 0)
        return;
    TEquivalente &e = equivalenti[riga];
    // An offered line gives its code; what is typed stays as typed until OK checks it.
    const QString testo = ui->cboLingua->currentText();
    // findText matches exactly and case-sensitively by default, so a name that differs from an
    // offered one only in case is kept as typed.
    const int voce = ui->cboLingua->findText(testo);
    e.lingua = voce >= 0 ? ui->cboLingua->itemData(voce).toString() : testo;
    e.termine = ui->txtTermine->text();
    e.stato = StatoTermine(ui->cboStato->currentData().toInt());
    e.categoria = ui->txtCategoria->text();
    e.genere = ui->txtGenere->text();
    e.nota = ui->txtNota->text();
    // Only this row of the table is rewritten, so the selection and the current field stay as they
    // are.
    ScriviRiga(riga);
}

void TfrmEquivalenti::grdEquivalentiChange()
{
    // Selection changes raised during Riempi are ignored, because Riempi shows the fields itself
    // at its end.
    if (!inRiempimento)
        MostraCampi();
}

void TfrmEquivalenti::btnAggiungiClick()
{
    TEquivalente nuovo;
    // Terms of one language often come in a row: the new line takes the chosen one's.
    const qsizetype riga = Scelta();
    // With no line chosen, the new line takes the first common language, or a default value if
    // that list is empty.
    nuovo.lingua = riga >= 0 ? equivalenti[riga].lingua : Corredo::LingueComuni().value(0);
    // New lines always go at the end, not after the chosen one.
    equivalenti.append(nuovo);
    Riempi(equivalenti.size() - 1);
    ui->txtTermine->setFocus();
}

void TfrmEquivalenti::btnRimuoviClick()
{
    const qsizetype riga = Scelta();
    if (riga < 0)
        return;
    equivalenti.removeAt(riga);
    // The line that took the removed one's place stays chosen, or else the new last line. Removing
    // index 2 of three gives qMin(2, 1) = 1, and removing the only line gives -1, so nothing is
    // chosen.
    Riempi(qMin(riga, equivalenti.size() - 1));
    ui->grdEquivalenti->setFocus();
}

void TfrmEquivalenti::Sposta(qsizetype di)
{
    const qsizetype riga = Scelta();
    // Moves stay within the list: Up on the first line or Down on the last does nothing.
    if (riga < 0 || riga + di < 0 || riga + di >= equivalenti.size())
        return;
    equivalenti.swapItemsAt(riga, riga + di);
    // The moved line stays chosen at its new place.
    Riempi(riga + di);
}

void TfrmEquivalenti::btnSuClick()
{
    Sposta(-1);
}

void TfrmEquivalenti::btnGiuClick()
{
    Sposta(1);
}

void TfrmEquivalenti::btnAttribuisciClick()
{
    // Through Attribuiti, the caller learns that the extras were taken.
    attribuiti = true;
    // The extras replace the current list entirely, so lines entered before are dropped.
    equivalenti = estranei.equivalenti;
    ui->panEstranei->hide();
    Riempi(equivalenti.isEmpty() ? -1 : 0);
    ui->grdEquivalenti->setFocus();
}

void TfrmEquivalenti::btnOkClick()
{
    qsizetype errata = -1;
    // Controlla returns an empty string when the list passes; otherwise it returns the message and
    // sets errata to the faulty line's index.
    const QString errore = ::Equivalenti::Controlla(equivalenti, errata);
    if (!errore.isEmpty()) {
        Messaggio(errore, TipoMessaggio::Avvertimento, PulsantiMessaggio::OkAnnulla);
        // The faulty line is chosen and its fields shown. Focus goes to the language when it is
        // not a recognised code, otherwise to the term.
        ui->grdEquivalenti->selectRow(int(errata));
        MostraCampi();
        if (::Equivalenti::CodiceDa(equivalenti[errata].lingua).isEmpty())
            ui->cboLingua->setFocus();
        else
            ui->txtTermine->setFocus();
        // The dialog stays open so the line can be corrected.
        return;
    }
    accept();
}
