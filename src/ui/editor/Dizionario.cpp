/*
 * The editor screen of a dictionary shows one card of the current entry (scheda) in line edits, an
 * explanation memo and a checkbox. Each command that touches the card runs through Esegui: it
 * reads the controls into scheda, runs the logic, then writes the result back. The constructor
 * does the setup: field limits from the record's widths, Enter and Tab order, shortcuts that beat
 * the fields' own keys, hover hints, the character and spelling guard, and the room-left and
 * missing-field labels. A server notice reports another workstation's save of the entry on screen,
 * and it is offered for rereading through a panel and F5. Commands that belong to other screens
 * are only emitted as signals.
 */
#include "ui/editor/Dizionario.h"

#include "ui_Dizionario.h"

#include "core/common/Formati.h"
#include "core/common/Messaggi.h"
#include "core/common/Testo.h"
#include "core/data/AvvisiServer.h"
#include "core/data/Dizionario.h"
#include "core/editor/CampiMancanti.h"
#include "core/editor/Ortografia.h"
#include "core/editor/SpazioRimasto.h"
#include "ui/common/EventiCampo.h"
#include "ui/common/Progresso.h"
#include "ui/common/Suggerimenti.h"
#include "ui/editor/GuardiaCaratteri.h"

#include <QKeyEvent>
#include <QScopeGuard>
#include <QShortcut>

namespace {

// The editor's keys win over the fields' own (Ctrl+Home in a line edit, Ctrl+End in the
// memo), so every command works from wherever the cursor is; Page Up and Page Down stay
// the memo's, which scrolls a long explanation with them.
class TPrecedenzaTasti : public QObject
{
public:
    // tasti holds every command sequence registered by ImpostaTasti; memo is the one widget that
    // keeps plain Page Up and Page Down for itself.
    TPrecedenzaTasti(QList<QKeySequence> tasti, QWidget *memo, QObject *parent)
        : QObject(parent), tasti(std::move(tasti)), memo(memo)
    {
    }

protected:
    // A ShortcutOverride that a widget accepts goes to the widget as a key press, and the shortcut
    // does not fire; one that is ignored lets the shortcut fire.
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        if (evento->type() != QEvent::ShortcutOverride)
            return false;
        const auto *tasto = static_cast<QKeyEvent *>(evento);
        // The pressed keys become a one-key sequence, compared with the registered sequences as a
        // whole, modifiers included.
        const QKeySequence sequenza(tasto->keyCombination());
        if (!tasti.contains(sequenza))
            return false;
        // Only a bare Page Up or Page Down counts as paging; with Shift or Ctrl the key is not in
        // tasti anyway.
        const bool pagina = tasto->modifiers() == Qt::NoModifier &&
                            (tasto->key() == Qt::Key_PageUp || tasto->key() == Qt::Key_PageDown);
        // Example: Page Down in the memo is accepted and scrolls the explanation; Page Down in
        // txtParola is ignored, so the shortcut fires and moves to the next entry.
        if (oggetto == memo && pagina)
            evento->accept();
        else
            evento->ignore();
        // Returning true keeps the field from seeing the override, so it cannot claim the key for
        // itself.
        return true;
    }

private:
    QList<QKeySequence> tasti;
    QWidget *memo;
};

} // namespace

// The order of setup matters: ImpostaTasti fills tastiComandi before ImpostaSuggerimenti reads it
// for the hints. The limits are set before the guard and the labels start working on the fields.
TfrmDizionario::TfrmDizionario(QWidget *parent)
    : TSchermataMassimizzata(parent), ui(new Ui::TfrmDizionario),
      ortografia(std::make_unique<TOrtografia>())
{
    ui->setupUi(this);
    ImpostaColoreSfondo(QColor(0x42, 0x7A, 0xA8));
    Formati::ImpostaFormatiProcesso();
    // The record's widths, less the zero byte that closes each field.
    ui->txtParola->setMaxLength(int(sizeof TScheda::Parola) - 1);
    ui->txtSettore->setMaxLength(int(sizeof TScheda::Settore) - 1);
    ui->txtCreatore->setMaxLength(int(sizeof TScheda::Creatore) - 1);
    ui->txtAnno->setMaxLength(int(sizeof TScheda::Anno) - 1);
    // The memo's limit is held by TCampoMemo itself, which counts line breaks as the file stores
    // them.
    ui->txtSpiegazione->ImpostaLimite(int(sizeof TScheda::Spiegazione) - 1);
    ui->txtDefinizione->setMaxLength(int(sizeof TScheda::Definizione) - 1);
    ui->txtNote->setMaxLength(int(sizeof TScheda::Note) - 1);
    // The logic moves the focus and asks its questions through these two hooks, without knowing
    // the widgets.
    scheda.SpostaFuoco = [this](TFuoco campo) { DaiFuoco(campo); };
    scheda.Chiedi = &Messaggio;
    ImpostaCampi();
    ImpostaTasti();
    ImpostaSuggerimenti();
    // The guard reports through panInfo, the status line that the hints also use.
    guardia = new TGuardiaCaratteri(ui->panInfo, ortografia.get(), this);
    for (QLineEdit *campo : {ui->txtParola, ui->txtSettore, ui->txtCreatore, ui->txtAnno})
        guardia->Aggiungi(campo);
    // Spelling where the writer writes prose.
    guardia->Aggiungi(ui->txtSpiegazione, true);
    guardia->Aggiungi(ui->txtDefinizione, true);
    guardia->Aggiungi(ui->txtNote, true);
    ImpostaAiuti();

    // A click and a shortcut reach the same handler, so both paths behave alike.
    connect(ui->cmdNuovo, &TImmagine::clic, this, &TfrmDizionario::cmdNuovoClick);
    connect(ui->cmdSalva, &TImmagine::clic, this, &TfrmDizionario::cmdSalvaClick);
    connect(ui->cmdPrimo, &TImmagine::clic, this, &TfrmDizionario::cmdPrimoClick);
    connect(ui->cmdIndietro, &TImmagine::clic, this, &TfrmDizionario::cmdIndietroClick);
    connect(ui->cmdAvanti, &TImmagine::clic, this, &TfrmDizionario::cmdAvantiClick);
    connect(ui->cmdUltimo, &TImmagine::clic, this, &TfrmDizionario::cmdUltimoClick);
    connect(ui->cmdEsci, &TImmagine::clic, this, &TfrmDizionario::cmdEsciClick);
    connect(ui->cmdTrova, &TImmagine::clic, this, &TfrmDizionario::cmdTrovaClick);
    connect(ui->cmdAnteprima, &TImmagine::clic, this, &TfrmDizionario::cmdAnteprimaClick);
    connect(ui->cmdStampa, &TImmagine::clic, this, &TfrmDizionario::cmdStampaClick);
    connect(ui->cmdExcel, &TImmagine::clic, this, &TfrmDizionario::cmdExcelClick);
    connect(ui->cmdPubblica, &TImmagine::clic, this, &TfrmDizionario::cmdPubblicaClick);
    connect(ui->cmdScambio, &TImmagine::clic, this, &TfrmDizionario::cmdScambioClick);
    connect(ui->cmdEquivalenti, &TImmagine::clic, this, &TfrmDizionario::cmdEquivalentiClick);
    connect(ui->cmdNonCompletati, &TImmagine::clic, this, &TfrmDizionario::cmdNonCompletatiClick);
    connect(ui->cmdGuida, &TImmagine::clic, this, &TfrmDizionario::cmdGuidaClick);
    connect(ui->btnFocus, &QPushButton::clicked, this, &TfrmDizionario::btnFocusClick);

    // Parented to the screen, the listener is deleted with it; it only listens between
    // AscoltaServer and Smetti.
    avvisi = new TAvvisiServer(this);
    connect(avvisi, &TAvvisiServer::SchedaSalvata, this, &TfrmDizionario::SchedaSalvataAltrove);
    connect(ui->cmdRileggi, &TEtichettaLink::clic, this, &TfrmDizionario::cmdRileggiClick);
    // The notice's command from the keyboard, while the notice is there.
    tastoRileggi = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // F5 stays disabled until SchedaSalvataAltrove shows the notice, and NascondiAvviso disables
    // it again.
    tastoRileggi->setEnabled(false);
    connect(tastoRileggi, &QShortcut::activated, this, &TfrmDizionario::cmdRileggiClick);
    ui->cmdRileggi->setToolTip(
        QStringLiteral("Rilegge la scheda come l'ha salvata l'altra postazione (F5)."));
}

// The explanation is no source of an Enter jump, because its Enter inserts a line break; the
// definition is reached by Tab or the mouse.
void TfrmDizionario::ImpostaCampi()
{
    // Enter walks word, sector, creator, year into the explanation, and definition, notes
    // back to the word; the memo keeps Enter for its line breaks.
    const std::pair<QLineEdit *, QWidget *> invio[] = {
        {ui->txtParola, ui->txtSettore},   {ui->txtSettore, ui->txtCreatore},
        {ui->txtCreatore, ui->txtAnno},    {ui->txtAnno, ui->txtSpiegazione},
        {ui->txtDefinizione, ui->txtNote}, {ui->txtNote, ui->txtParola}};
    for (const auto &[campo, successivo] : invio) {
        EvidenziaCampo(campo);
        // successivo is the connection's context, so the link goes away if the target widget is
        // destroyed.
        connect(TEventiCampo::Di(campo), &TEventiCampo::tastoGiu, successivo,
                // An init-capture: Clang before 16 cannot capture a structured binding.
                [successivo = successivo](QKeyEvent *evento) {
                    // Only Enter, as TastoInvio judges it, moves the focus; other keys are left to
                    // the field.
                    if (TastoInvio(evento))
                        successivo->setFocus(Qt::OtherFocusReason);
                });
    }
    QWidget *ordine[] = {ui->txtParola, ui->txtSettore,     ui->txtCreatore,
                         ui->txtAnno,   ui->txtSpiegazione, ui->txtDefinizione,
                         ui->txtNote,   ui->chkCompletato,  ui->btnFocus};
    // Each widget is chained to the one before it, so nine widgets make eight links ending at
    // btnFocus.
    for (std::size_t i = 1; i < std::size(ordine); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);
}

// Each hint is added for one widget and shown in panInfo.
void TfrmDizionario::ImpostaSuggerimenti()
{
    auto *suggerimenti = new TSuggerimenti(ui->panInfo, this);
    const std::pair<QWidget *, const char *> comandi[] = {
        {ui->cmdNuovo, "Prepara la schermata per l'inserimento di una nuova scheda."},
        {ui->cmdSalva, "Salva la scheda corrente in archivio."},
        {ui->cmdTrova, "Trova una scheda in archivio."},
        {ui->cmdAnteprima, "Visualizza l'anteprima di stampa della scheda corrente."},
        {ui->cmdStampa, "Stampa la scheda corrente."},
        {ui->cmdPrimo, "Visualizza la prima scheda in archivio."},
        {ui->cmdIndietro, "Visualizza la scheda precedente in archivio."},
        {ui->cmdAvanti, "Visualizza la scheda successiva in archivio."},
        {ui->cmdUltimo, "Visualizza l'ultima scheda in archivio."},
        {ui->cmdExcel, "Esporta le schede in archivio in un file di Microsoft Excel."},
        {ui->cmdPubblica, "Pubblica il dizionario come libro in PDF o come sito web."},
        {ui->cmdScambio, "Esporta il dizionario in TBX, XLSX o CSV, o vi importa le schede di un "
                         "file."},
        {ui->cmdEquivalenti, "Visualizza e modifica gli equivalenti della scheda in altre lingue."},
        {ui->cmdNonCompletati, "Visualizza il riepilogo delle schede da completare."},
        {ui->cmdGuida, "Visualizza la pagina della guida in linea sensibile al contesto."},
        {ui->cmdEsci, "Esci da questa schermata di lavoro."},
        {ui->chkCompletato, "Spunta questa casella per annotare di aver completato la scheda."}};
    for (const auto &[controllo, testo] : comandi) {
        QString suggerimento = QString::fromUtf8(testo);
        // The checkbox and any command whose platform has no standard key get no entry in
        // tastiComandi, so value gives an empty sequence and no suffix. On a platform where Save
        // is Ctrl+S, the save hint ends with "(Ctrl+S)".
        if (const QKeySequence tasto = tastiComandi.value(controllo); !tasto.isEmpty())
            suggerimento += QStringLiteral(" (%1)").arg(tasto.toString(QKeySequence::NativeText));
        suggerimenti->Aggiungi(controllo, suggerimento);
    }
    // The background: moving over it empties the status line.
    QWidget *sfondo[] = {this,
                         ui->panContainer,
                         ui->shpContainer,
                         ui->shpPulsanti01,
                         ui->shpPulsanti02,
                         ui->shpPulsanti03,
                         ui->shpPulsanti04,
                         ui->shpPulsanti05,
                         ui->shpPulsanti06,
                         ui->shpPulsanti07,
                         ui->shpSfondo01,
                         ui->shpSfondo02,
                         ui->shpSfondo03,
                         ui->shpSfondo04,
                         ui->shpInfo,
                         ui->bkgNome,
                         ui->lblNome,
                         ui->panTesto,
                         ui->bkgTesto,
                         ui->icoCompletato};
    // An empty hint clears the status line when the pointer moves over these widgets.
    for (QWidget *controllo : sfondo)
        suggerimenti->Aggiungi(controllo, QString());
}

// Each command gets one QShortcut holding all its sequences, and its first sequence is remembered
// for the hint.
void TfrmDizionario::ImpostaTasti()
{
    using Gestore = void (TfrmDizionario::*)();
    // keyBindings returns an empty list on a platform without that standard key.
    const auto tasti = [](QKeySequence::StandardKey standard) {
        return QKeySequence::keyBindings(standard);
    };
    const auto tasto = [](QKeyCombination combinazione) {
        return QList<QKeySequence>{QKeySequence(combinazione)};
    };
    // The platform's own keys where it has them; the others use Ctrl with Shift or a
    // letter that no line edit or memo takes.
    const std::tuple<QWidget *, QList<QKeySequence>, Gestore> comandi[] = {
        {ui->cmdNuovo, tasti(QKeySequence::New), &TfrmDizionario::cmdNuovoClick},
        {ui->cmdSalva, tasti(QKeySequence::Save), &TfrmDizionario::cmdSalvaClick},
        {ui->cmdTrova, tasti(QKeySequence::Find), &TfrmDizionario::cmdTrovaClick},
        {ui->cmdAnteprima, tasto(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
         &TfrmDizionario::cmdAnteprimaClick},
        {ui->cmdStampa, tasti(QKeySequence::Print), &TfrmDizionario::cmdStampaClick},
        {ui->cmdPrimo, tasto(Qt::CTRL | Qt::Key_Home), &TfrmDizionario::cmdPrimoClick},
        {ui->cmdIndietro, tasto(QKeyCombination(Qt::Key_PageUp)),
         &TfrmDizionario::cmdIndietroClick},
        {ui->cmdAvanti, tasto(QKeyCombination(Qt::Key_PageDown)), &TfrmDizionario::cmdAvantiClick},
        {ui->cmdUltimo, tasto(Qt::CTRL | Qt::Key_End), &TfrmDizionario::cmdUltimoClick},
        {ui->cmdExcel, tasto(Qt::CTRL | Qt::SHIFT | Qt::Key_E), &TfrmDizionario::cmdExcelClick},
        {ui->cmdPubblica, tasto(Qt::CTRL | Qt::SHIFT | Qt::Key_B),
         &TfrmDizionario::cmdPubblicaClick},
        {ui->cmdScambio, tasto(Qt::CTRL | Qt::SHIFT | Qt::Key_I), &TfrmDizionario::cmdScambioClick},
        {ui->cmdEquivalenti, tasto(Qt::CTRL | Qt::SHIFT | Qt::Key_T),
         &TfrmDizionario::cmdEquivalentiClick},
        {ui->cmdNonCompletati, tasto(Qt::CTRL | Qt::Key_L), &TfrmDizionario::cmdNonCompletatiClick},
        {ui->cmdGuida, tasti(QKeySequence::HelpContents), &TfrmDizionario::cmdGuidaClick},
        {ui->cmdEsci, tasti(QKeySequence::Close), &TfrmDizionario::cmdEsciClick}};
    QList<QKeySequence> tutti;
    for (const auto &[comando, sequenze, gestore] : comandi) {
        // With no sequence at all, the command stays on its button only and gets no key and no
        // hint suffix.
        if (sequenze.isEmpty())
            continue;
        auto *scorciatoia = new QShortcut(this);
        scorciatoia->setKeys(sequenze);
        // An init-capture: Clang before 16 cannot capture a structured binding.
        connect(scorciatoia, &QShortcut::activated, this,
                [this, gestore = gestore] { (this->*gestore)(); });
        tastiComandi.insert(comando, sequenze.first());
        // tutti collects every sequence of every command, so the filter below knows which keys
        // belong to the editor.
        tutti += sequenze;
    }
    // One filter object serves every field, and the memo is passed as the one exception for
    // paging.
    auto *precedenza = new TPrecedenzaTasti(tutti, ui->txtSpiegazione, this);
    QWidget *campi[] = {ui->txtParola,      ui->txtSettore,     ui->txtCreatore, ui->txtAnno,
                        ui->txtSpiegazione, ui->txtDefinizione, ui->txtNote,     ui->chkCompletato};
    // Only these fields get the filter; buttons and the rest of the screen have no key handling of
    // their own to beat.
    for (QWidget *campo : campi)
        campo->installEventFilter(precedenza);
}

// Each room-left label and the missing-fields label are refreshed on every text change; the year
// only updates the missing fields.
void TfrmDizionario::ImpostaAiuti()
{
    // Room left, under each field once it is nearly full. Not the year's: four digits fill
    // it, and a warning under every year would be noise.
    const std::pair<QLineEdit *, QLabel *> campi[] = {{ui->txtParola, ui->lblRestoParola},
                                                      {ui->txtSettore, ui->lblRestoSettore},
                                                      {ui->txtCreatore, ui->lblRestoCreatore},
                                                      {ui->txtDefinizione, ui->lblRestoDefinizione},
                                                      {ui->txtNote, ui->lblRestoNote}};
    connect(ui->txtAnno, &QLineEdit::textChanged, this, &TfrmDizionario::AggiornaMancanti);
    for (const auto &[campo, resto] : campi) {
        connect(campo, &QLineEdit::textChanged, resto,
                // The field's text, not the signal's: the guard may have composed it meanwhile.
                [campo = campo, resto = resto] {
                    // AvvisoCampo gets the current text and the field's maximum, so it judges
                    // against the same limit set in the constructor.
                    resto->setText(SpazioRimasto::AvvisoCampo(campo->text(), campo->maxLength()));
                });
        connect(campo, &QLineEdit::textChanged, this, &TfrmDizionario::AggiornaMancanti);
    }
    // The memo reports through Testo and Limite, not toPlainText, so its room is counted as the
    // file will store it.
    connect(ui->txtSpiegazione, &QPlainTextEdit::textChanged, this, [this] {
        ui->lblRestoSpiegazione->setText(
            SpazioRimasto::AvvisoMemo(ui->txtSpiegazione->Testo(), ui->txtSpiegazione->Limite()));
        AggiornaMancanti();
    });
    // The labels lie over the card's background, whose hover empties the status line.
    for (QLabel *etichetta : {ui->lblRestoParola, ui->lblRestoSettore, ui->lblRestoCreatore,
                              ui->lblRestoAnno, ui->lblRestoSpiegazione, ui->lblRestoDefinizione,
                              ui->lblRestoNote, ui->lblMancanti, ui->lblEquivalenti})
        etichetta->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The hints and the missing fields share the status bar: the fields give way to a hint.
    ui->panInfo->installEventFilter(this);
    // The first call fills the label before any text has changed.
    AggiornaMancanti();
}

// The missing fields are judged on the controls, not on scheda, so unsaved typing counts at once.
void TfrmDizionario::AggiornaMancanti()
{
    testoMancanti = Mancanti::Testo(Mancanti::DellaCarta(CartaMostrata()));
    DisponiMancanti();
}

// The tooltip also stores the full text that DisponiMancanti reads; an unchanged text skips a new
// layout.
void TfrmDizionario::AggiornaEquivalenti()
{
    // The whole text is the tooltip; the label shows what fits.
    const QString testo = scheda.TestoEquivalenti();
    if (ui->lblEquivalenti->toolTip() == testo)
        return;
    ui->lblEquivalenti->setToolTip(testo);
    DisponiMancanti();
}

// Example: shpInfo's right edge is 1000, so fine is 992. An equivalents text 500 px wide gives
// min(504, 360) = 360, so that label spans 632 to 992 and destra is 616. A 200 px hint with
// panInfo at x 10 gives sinistra 234, so lblMancanti is 382 px wide. With no equivalents, destra
// is fine.
void TfrmDizionario::DisponiMancanti()
{
    // The equivalents keep the right end of the bar; the missing fields come before them.
    QLabel *equivalenti = ui->lblEquivalenti;
    const int fine = ui->shpInfo->geometry().right() - 8;
    const QString testo = equivalenti->toolTip();
    const int larghezza =
        testo.isEmpty() ? 0 : qMin(equivalenti->fontMetrics().horizontalAdvance(testo) + 4, 360);
    equivalenti->setGeometry(fine - larghezza, equivalenti->y(), larghezza, equivalenti->height());
    equivalenti->setText(equivalenti->fontMetrics().elidedText(testo, Qt::ElideRight, larghezza));
    QLabel *etichetta = ui->lblMancanti;
    const int destra = larghezza > 0 ? fine - larghezza - 16 : fine;
    const QString suggerimento = ui->panInfo->text();
    const int sinistra =
        ui->panInfo->x() + (suggerimento.isEmpty()
                                ? 0
                                : ui->panInfo->fontMetrics().horizontalAdvance(suggerimento) + 24);
    // qMax keeps the width at zero when a long hint reaches past the equivalents.
    etichetta->setGeometry(sinistra, etichetta->y(), qMax(0, destra - sinistra),
                           etichetta->height());
    etichetta->setText(
        etichetta->fontMetrics().elidedText(testoMancanti, Qt::ElideRight, etichetta->width()));
    etichetta->setToolTip(testoMancanti);
}

bool TfrmDizionario::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (oggetto == ui->panInfo && evento->type() == QEvent::Resize)
        DisponiMancanti();
    // The base class still gets every event, so its own filtering goes on.
    return TSchermataMassimizzata::eventFilter(oggetto, evento);
}

TfrmDizionario::~TfrmDizionario() = default;

// When the user stays on the edited card, nothing is changed: not the dictionary, the labels nor
// the listener.
bool TfrmDizionario::ApriDizionario(const TDizionario &dizionario, const QString &nomeDizionario)
{
    // A card on screen from the dictionary before is saved there, if the user wants it; a
    // hidden editor was left through its close, which has asked already.
    bool avanti = true;
    if (isVisible())
        Esegui([&] { avanti = scheda.LasciaScheda(); });
    if (!avanti)
        return false;
    // Blanks around the name are no part of it; lblFile still shows it as given.
    const QString rifilato = Testo::Rifila(dizionario.Nome());
    // An already trimmed name keeps the given object; otherwise a new TDizionario is built from
    // the trimmed name.
    scheda.Dizionario = rifilato == dizionario.Nome() ? dizionario : TDizionario(rifilato);
    nome = nomeDizionario;
    ui->lblFile->setText(dizionario.Nome());
    ui->lblNome->setText(nome);
    // The speller learns the new dictionary before the guard rechecks the fields against it.
    ortografia->ImpostaDizionario(scheda.Dizionario);
    guardia->Ricontrolla();
    // A notice about the old dictionary's entry has no meaning in the new one.
    NascondiAvviso();
    // The listener runs only while the screen is on view; FormShow starts it for a hidden editor.
    if (isVisible())
        AscoltaServer();
    else
        avvisi->Smetti();
    return true;
}

void TfrmDizionario::AscoltaServer()
{
    // Unheard, the save still finds another workstation's change: only the notice is lost.
    avvisi->Ascolta(scheda.Dizionario);
}

// Posizione is text, while the notice gives a number: a card without a position never matches,
// because QString::number never gives an empty string.
void TfrmDizionario::SchedaSalvataAltrove(qint64 posizione, qint64 versione)
{
    if (scheda.Carta.Posizione != QString::number(posizione))
        return;
    // This editor's own save, or a version older than the one on the card.
    if (versione == scheda.Versione || (scheda.Versione > 0 && versione < scheda.Versione))
        return;
    posizioneAvviso = posizione;
    versioneAvviso = versione;
    ui->panAvviso->show();
    ui->panAvviso->raise();
    tastoRileggi->setEnabled(true);
}

// posizioneAvviso 0 means no notice is up. Example: a notice for version 6 goes once a reread
// brings the card to 6, or once the user moves to another entry.
void TfrmDizionario::AggiornaAvviso()
{
    if (posizioneAvviso == 0)
        return;
    if (scheda.Carta.Posizione != QString::number(posizioneAvviso) ||
        scheda.Versione >= versioneAvviso)
        NascondiAvviso();
}

void TfrmDizionario::NascondiAvviso()
{
    ui->panAvviso->hide();
    tastoRileggi->setEnabled(false);
    posizioneAvviso = 0;
    versioneAvviso = 0;
}

// Reread happens only if LasciaScheda lets the card go; Esegui writes the reread entry back, and
// ScriviControlli then clears the notice.
void TfrmDizionario::cmdRileggiClick()
{
    // Typed changes are the user's: they are saved, dropped or kept as the user answers.
    Esegui([this] {
        if (scheda.LasciaScheda())
            scheda.Rileggi();
    });
}

QString TfrmDizionario::PercorsoDizionario() const
{
    return scheda.Dizionario.Nome();
}

QString TfrmDizionario::NomeDizionario() const
{
    return nome;
}

// The position comes from lblPosizione, so it is whatever ScriviControlli last wrote there.
TCarta TfrmDizionario::CartaMostrata() const
{
    TCarta carta;
    carta.Parola = ui->txtParola->text();
    carta.Settore = ui->txtSettore->text();
    carta.Creatore = ui->txtCreatore->text();
    carta.Anno = ui->txtAnno->text();
    carta.Spiegazione = ui->txtSpiegazione->Testo();
    carta.Definizione = ui->txtDefinizione->text();
    carta.Note = ui->txtNote->text();
    carta.Completato = ui->chkCompletato->isChecked();
    carta.Posizione = ui->lblPosizione->text();
    return carta;
}

// The display name goes with the card, so the logic has it when saving or asking.
void TfrmDizionario::LeggiControlli()
{
    scheda.Nome = nome;
    scheda.Carta = CartaMostrata();
}

// Called at the end of each Esegui, so the screen always shows the logic's result, followed by the
// notice and the equivalents.
void TfrmDizionario::ScriviControlli()
{
    const TCarta &carta = scheda.Carta;
    // Only what changed is written back, so the cursor and undo of untouched fields stay.
    auto scrivi = [](QLineEdit *campo, const QString &testo) {
        if (campo->text() != testo) {
            campo->setText(testo);
            // setText leaves the cursor at the end, which scrolls a long text to its end.
            campo->setCursorPosition(0);
        }
    };
    scrivi(ui->txtParola, carta.Parola);
    scrivi(ui->txtSettore, carta.Settore);
    scrivi(ui->txtCreatore, carta.Creatore);
    scrivi(ui->txtAnno, carta.Anno);
    if (ui->txtSpiegazione->Testo() != carta.Spiegazione)
        ui->txtSpiegazione->setPlainText(carta.Spiegazione);
    scrivi(ui->txtDefinizione, carta.Definizione);
    scrivi(ui->txtNote, carta.Note);
    ui->chkCompletato->setChecked(carta.Completato);
    ui->lblPosizione->setText(carta.Posizione);
    // An unchanged card is measured against the controls as they now stand, so what they
    // make of a text (a memo's line breaks) never counts as an edit.
    if (!scheda.Modificata())
        scheda.Mostrata = CartaMostrata();
    AggiornaAvviso();
    AggiornaEquivalenti();
}

// The foreign equivalents are attributed before the list is replaced, so both steps act on the
// card as it was.
void TfrmDizionario::ImpostaEquivalenti(const QList<TEquivalente> &equivalenti, bool attribuiti)
{
    if (attribuiti)
        scheda.AttribuisciEstranei();
    scheda.Equivalenti = equivalenti;
    AggiornaEquivalenti();
}

// An empty campo parks the focus on btnFocus; otherwise the value indexes the array below, which
// must follow the enum's order.
void TfrmDizionario::DaiFuoco(TFuoco campo)
{
    if (!campo) {
        ui->btnFocus->setFocus();
        return;
    }
    // In CampoScheda's order.
    QWidget *const campi[] = {ui->txtParola, ui->txtSettore,     ui->txtCreatore,
                              ui->txtAnno,   ui->txtSpiegazione, ui->txtDefinizione,
                              ui->txtNote,   ui->chkCompletato};
    campi[int(*campo)]->setFocus();
}

// Locals are destroyed in reverse order, so the scope guard clears the pointers before the two
// progress objects die. The guard also runs if the command throws.
template <class Comando> void TfrmDizionario::Esegui(Comando comando)
{
    // Any command may save (asked before it leaves an edited card): each shows the wait for
    // another workstation's lock and the duplicate check, and both can be stopped.
    TProgresso attesa(this, QStringLiteral("Un'altra postazione sta salvando nel dizionario: "
                                           "attendere il proprio turno..."));
    TProgresso controllo(this, QStringLiteral("Controllo delle parole gi\u00E0 presenti in "
                                              "archivio..."));
    scheda.AttesaBlocco = attesa.Avanzamento();
    scheda.ControlloDoppioni = controllo.Avanzamento();
    const auto dimentica = qScopeGuard([this] {
        scheda.AttesaBlocco = nullptr;
        scheda.ControlloDoppioni = nullptr;
    });
    // Reading first lets the command see the user's typing, and writing last shows its outcome,
    // even when the user cancels and the card stays as it was.
    LeggiControlli();
    comando();
    ScriviControlli();
}

// The record is captured by reference, which holds because Esegui runs the command at once.
void TfrmDizionario::MostraScheda(const TScheda &record, qint64 posizione)
{
    Esegui([&] {
        if (scheda.LasciaScheda())
            scheda.MostraScheda(record, posizione);
    });
}

void TfrmDizionario::RileggiScheda()
{
    Esegui([this] { scheda.Rileggi(); });
}

// Each showing starts on a cleared card, then starts listening for the current dictionary.
void TfrmDizionario::FormShow()
{
    Esegui([this] { scheda.PulisciScheda(); });
    AscoltaServer();
    // Said once a run: the editor works all the same.
    static bool detto = false;
    if (!ortografia->Disponibile() && !detto) {
        detto = true;
        Messaggio(QStringLiteral("Il vocabolario italiano per il controllo ortografico non "
                                 "\u00E8 installato: le schede si scrivono senza controllo "
                                 "ortografico."),
                  TipoMessaggio::Informazione, PulsantiMessaggio::OkAnnulla);
    }
}

// False keeps the screen open when the user chooses to stay on an edited card.
bool TfrmDizionario::FormCloseQuery()
{
    bool chiudi = true;
    Esegui([&] { chiudi = scheda.LasciaScheda(); });
    return chiudi;
}

// The listener stops and the notice is cleared before chiusa, so a reopened editor starts without
// them.
void TfrmDizionario::FormClose()
{
    avvisi->Smetti();
    NascondiAvviso();
    emit chiusa();
}

void TfrmDizionario::cmdNuovoClick()
{
    Esegui([this] {
        if (scheda.LasciaScheda())
            scheda.Nuovo();
    });
}

// After the save, a card that has a position is taken as saved; the headword is taught to the
// speller and all fields are rechecked.
void TfrmDizionario::cmdSalvaClick()
{
    Esegui([this] { scheda.Salva(); });
    // A headword once saved is a word of the dictionary.
    if (!scheda.Carta.Posizione.isEmpty()) {
        ortografia->Conosci(scheda.Carta.Parola);
        guardia->Ricontrolla();
    }
}

void TfrmDizionario::cmdPrimoClick()
{
    Esegui([this] {
        if (scheda.LasciaScheda())
            scheda.Primo();
    });
}

void TfrmDizionario::cmdIndietroClick()
{
    Esegui([this] {
        if (scheda.LasciaScheda())
            scheda.Indietro();
    });
}

void TfrmDizionario::cmdAvantiClick()
{
    Esegui([this] {
        if (scheda.LasciaScheda())
            scheda.Avanti();
    });
}

void TfrmDizionario::cmdUltimoClick()
{
    Esegui([this] {
        if (scheda.LasciaScheda())
            scheda.Ultimo();
    });
}

void TfrmDizionario::cmdEsciClick()
{
    close();
}

// These commands only emit signals; their owner opens the matching screen, which may call back
// MostraScheda, RileggiScheda or ImpostaEquivalenti.
void TfrmDizionario::cmdTrovaClick()
{
    emit trovaRichiesto();
}

void TfrmDizionario::cmdAnteprimaClick()
{
    emit anteprimaRichiesta();
}

void TfrmDizionario::cmdStampaClick()
{
    emit stampaRichiesta();
}

void TfrmDizionario::cmdExcelClick()
{
    emit esportazioneRichiesta();
}

void TfrmDizionario::cmdPubblicaClick()
{
    emit pubblicazioneRichiesta();
}

void TfrmDizionario::cmdScambioClick()
{
    emit scambioRichiesto();
}

void TfrmDizionario::cmdEquivalentiClick()
{
    emit equivalentiRichiesti();
}

void TfrmDizionario::cmdNonCompletatiClick()
{
    emit nonCompletatiRichiesti();
}

void TfrmDizionario::cmdGuidaClick()
{
    emit guidaRichiesta();
}

// btnFocus is where DaiFuoco parks the focus and the last stop of the Tab order; clicking it trims
// the blanks around the headword.
void TfrmDizionario::btnFocusClick()
{
    ui->txtParola->setText(Testo::Rifila(ui->txtParola->text()));
}
