/*
 * Watches the line and plain-text fields registered with it, and on every text change composes
 * their text. When composing changes something, only the changed stretch is replaced as an
 * ordinary edit, and the textChanged it raises brings the field back here. Composed text is then
 * marked: characters that Cp1252::PosizioniMancanti reports get a tinted wavy underline, and
 * unknown words get a plain one. Line edits are marked through input method formats and plain-text
 * fields through extra selections. Each check stores its field's characters in mancanti, which
 * AggiornaStato merges into the status line, and spelling fields also get a suggestions menu.
 */
#include "ui/editor/GuardiaCaratteri.h"

#include "core/common/Cp1252.h"
#include "core/common/Messaggi.h"
#include "core/editor/Ortografia.h"
#include "ui/editor/CampoMemo.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QVariant>

#include <memory>

namespace {

using TPosizioni = QList<std::pair<qsizetype, qsizetype>>;
// These are the property names under which each field carries its marked places, as lists of
// QPoint(start, length).
const char *const proprieta = "caratteriMancanti";
const char *const proprietaOrtografia = "paroleSconosciute";
const char *const proprietaAttiva = "ortografiaAttiva";
// The context menu offers at most six suggestions.
constexpr int suggerimentiMassimi = 6;

// A character the file cannot hold: a tinted background as well, so it shows in any word.
QTextCharFormat Formato(bool carattere = true)
{
    QTextCharFormat formato;
    formato.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    formato.setUnderlineColor(Qt::red);
    // Unknown words get only the underline, without the tint.
    if (carattere)
        formato.setBackground(QColor(0xFF, 0xD8, 0xD8));
    return formato;
}

QVariantList Elenco(const TPosizioni &posizioni)
{
    QVariantList elenco;
    // Each place is packed into a QPoint, with x as the start and y as the length.
    for (const auto &[inizio, lunghezza] : posizioni)
        elenco << QVariant::fromValue(QPoint(int(inizio), int(lunghezza)));
    return elenco;
}

// Where two texts differ: the length of their common start and of their common end.
std::pair<qsizetype, qsizetype> Differenza(const QString &a, const QString &b)
{
    // For a = "abxcd" and b = "abyzcd", the common start is 2 and the common end 2, so a's middle
    // [2, 3) is replaced by b's [2, 4).
    qsizetype inizio = 0;
    while (inizio < a.size() && inizio < b.size() && a[inizio] == b[inizio])
        ++inizio;
    qsizetype fine = 0;
    // The end is counted only within what the common start left, so the two never overlap: for
    // "aa" and "aaa" the start is 2 and the end 0.
    while (fine < a.size() - inizio && fine < b.size() - inizio &&
           a[a.size() - 1 - fine] == b[b.size() - 1 - fine])
        ++fine;
    return {inizio, fine};
}

QString TestoDi(QPlainTextEdit *campo)
{
    // A TCampoMemo's text comes from its own Testo rather than from toPlainText.
    if (auto *memo = qobject_cast<TCampoMemo *>(campo))
        return memo->Testo();
    return campo->toPlainText();
}

} // namespace

TGuardiaCaratteri::TGuardiaCaratteri(QLabel *rigaStato, TOrtografia *ortografia, QObject *parent)
    : QObject(parent), rigaStato(rigaStato), ortografia(ortografia)
{
}

bool TGuardiaCaratteri::ConOrtografia(QObject *campo) const
{
    // Spelling applies only with a checker that exists and is available, and only to a field
    // registered with spelling.
    return ortografia && ortografia->Disponibile() && campo->property(proprietaAttiva).toBool();
}

void TGuardiaCaratteri::ImpostaOrtografia(QWidget *campo, bool conOrtografia)
{
    // The property is set either way, so a field registered without spelling is never
    // spell-checked.
    campo->setProperty(proprietaAttiva, conOrtografia);
    if (!conOrtografia)
        return;
    // Only spelling fields get the custom menu; the others keep their standard one.
    campo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(campo, &QWidget::customContextMenuRequested, this,
            [this, campo](const QPoint &punto) { MenuContestuale(campo, punto); });
}

void TGuardiaCaratteri::Aggiungi(QLineEdit *campo, bool conOrtografia)
{
    righe << campo;
    // Only line edits go through the event filter, so only they are held back while an input
    // method composes.
    campo->installEventFilter(this);
    // textChanged fires for programmatic changes too, including this guard's own replacements.
    connect(campo, &QLineEdit::textChanged, this, [this, campo] { Controlla(campo); });
    ImpostaOrtografia(campo, conOrtografia);
}

void TGuardiaCaratteri::Aggiungi(QPlainTextEdit *campo, bool conOrtografia)
{
    memo << campo;
    connect(campo, &QPlainTextEdit::textChanged, this, [this, campo] { Controlla(campo); });
    ImpostaOrtografia(campo, conOrtografia);
}

void TGuardiaCaratteri::Ricontrolla()
{
    // QPointer skips fields that have already been destroyed.
    for (const QPointer<QLineEdit> &campo : std::as_const(righe)) {
        if (campo)
            Controlla(campo);
    }
    for (const QPointer<QPlainTextEdit> &campo : std::as_const(memo)) {
        if (campo)
            Controlla(campo);
    }
}

void TGuardiaCaratteri::MenuContestuale(QWidget *campo, const QPoint &punto)
{
    auto *riga = qobject_cast<QLineEdit *>(campo);
    auto *testoLungo = qobject_cast<QPlainTextEdit *>(campo);
    const QString testo = riga ? riga->text() : TestoDi(testoLungo);
    const qsizetype posizione =
        riga ? riga->cursorPositionAt(punto) : testoLungo->cursorForPosition(punto).position();
    // The menu is owned here and destroyed when exec returns. Every action added below is its
    // child and goes with it.
    std::unique_ptr<QMenu> menu(riga ? riga->createStandardContextMenu()
                                     : testoLungo->createStandardContextMenu(punto));
    QList<QAction *> proprie;
    if (ConOrtografia(campo)) {
        for (const auto &[inizio, lunghezza] : ortografia->Sconosciute(testo)) {
            // A click anywhere from the word's start to just after its end picks it: for a word at
            // 4 with length 5, positions 4 to 9 match.
            if (posizione < inizio || posizione > inizio + lunghezza)
                continue;
            const QString parola = testo.mid(inizio, lunghezza);
            // The place is copied into init-captures because the lambda outlives this loop step.
            // It is the word's place as it was when the menu was built.
            const auto sostituisci = [riga, testoLungo, inizio = inizio,
                                      lunghezza = lunghezza](const QString &con) {
                // Both branches make an ordinary edit, so Undo takes the replacement back and
                // textChanged rechecks the field.
                if (riga) {
                    riga->setSelection(int(inizio), int(lunghezza));
                    riga->insert(con);
                } else {
                    QTextCursor cursore(testoLungo->document());
                    cursore.setPosition(int(inizio));
                    cursore.setPosition(int(inizio + lunghezza), QTextCursor::KeepAnchor);
                    cursore.insertText(con);
                }
            };
            const QStringList suggerimenti = ortografia->Suggerimenti(parola);
            // With no suggestions, a disabled placeholder says so.
            if (suggerimenti.isEmpty()) {
                QAction *nessuno = new QAction(QStringLiteral("(nessun suggerimento)"), menu.get());
                nessuno->setEnabled(false);
                proprie << nessuno;
            }
            // Only the first six suggestions are shown, each in bold.
            for (const QString &s : suggerimenti.mid(0, suggerimentiMassimi)) {
                QAction *azione = new QAction(s, menu.get());
                QFont grassetto = azione->font();
                grassetto.setBold(true);
                azione->setFont(grassetto);
                connect(azione, &QAction::triggered, this, [sostituisci, s] { sostituisci(s); });
                proprie << azione;
            }
            QAction *aggiungi = new QAction(QStringLiteral("Aggiungi al dizionario"), menu.get());
            aggiungi->setObjectName(QStringLiteral("actAggiungiAlDizionario"));
            // A failed save only adds a warning. Every field is rechecked either way.
            connect(aggiungi, &QAction::triggered, this, [this, parola] {
                if (!ortografia->Aggiungi(parola))
                    Messaggio(QStringLiteral("Attenzione: non \u00E8 stato possibile salvare la "
                                             "parola nell'elenco del dizionario. Per ora \u00E8 "
                                             "riconosciuta solo fino alla chiusura del programma."),
                              TipoMessaggio::Avvertimento, PulsantiMessaggio::OkAnnulla);
                Ricontrolla();
            });
            proprie << aggiungi;
            QAction *separatore = new QAction(menu.get());
            separatore->setSeparator(true);
            proprie << separatore;
            // Only the first unknown word under the click gets entries.
            break;
        }
    }
    if (!proprie.isEmpty())
        menu->insertActions(menu->actions().value(0), proprie);
    menu->setObjectName(QStringLiteral("mnuOrtografia"));
    menu->exec(campo->mapToGlobal(punto));
}

bool TGuardiaCaratteri::eventFilter(QObject *oggetto, QEvent *evento)
{
    // An input method's uncommitted text would be thrown away by the event that marks the
    // field: while there is some, the field is left alone.
    if (evento->type() == QEvent::InputMethod)
        inComposizione[oggetto] =
            !static_cast<QInputMethodEvent *>(evento)->preeditString().isEmpty();
    // Records, per field, whether a preedit string is pending, an empty one ending it. The event
    // itself always passes on to the field.
    return false;
}

bool TGuardiaCaratteri::DaComporre(QObject *campo, const QString &testo, const QString &composto)
{
    // The text is already composed, so there is nothing to do.
    if (composto == testo)
        return false;
    // The text as it was before the last composition is back: the user undid it, and
    // composing again would take the undo away.
    if (scomposti.value(campo) == testo)
        return false;
    // Remembers the uncomposed text, so that a later Undo back to it is recognised.
    scomposti[campo] = testo;
    return true;
}

void TGuardiaCaratteri::Controlla(QLineEdit *campo)
{
    if (inComposizione.value(campo))
        return;
    const QString testo = campo->text();
    const QString composto = Cp1252::Composto(testo);
    if (DaComporre(campo, testo, composto)) {
        const auto [inizio, fine] = Differenza(testo, composto);
        // The cursor stays after what was typed, now composed.
        const int cursore = int(Cp1252::Composto(testo.left(campo->cursorPosition())).size());
        // An edit of the field's own, so Undo takes it back; it comes back here composed.
        campo->setSelection(int(inizio), int(testo.size() - fine - inizio));
        campo->insert(composto.mid(inizio, composto.size() - fine - inizio));
        // insert emits textChanged, so the composed text is marked before this line runs. The
        // cursor is then placed by composing only what lay left of it: if a letter and its
        // separate accent stood there, they become one character and the cursor moves back by one.
        campo->setCursorPosition(cursore);
        return;
    }
    // Marking runs only on text that is already composed.
    const TPosizioni posizioni = Cp1252::PosizioniMancanti(testo);
    const TPosizioni sconosciute =
        ConOrtografia(campo) ? ortografia->Sconosciute(testo) : TPosizioni();
    // A line edit takes formats only from an input method event, placed from the cursor.
    QList<QInputMethodEvent::Attribute> attributi;
    // Starts are relative to the cursor: with the cursor at 10, a word at 4 goes in as -6.
    for (const auto &[inizio, lunghezza] : sconosciute)
        attributi << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat,
                                                  int(inizio) - campo->cursorPosition(),
                                                  int(lunghezza), Formato(false));
    // Character marks are added after the spelling ones and carry the tint.
    for (const auto &[inizio, lunghezza] : posizioni)
        attributi << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat,
                                                  int(inizio) - campo->cursorPosition(),
                                                  int(lunghezza), Formato());
    // An empty commit string leaves the text as it is and only sets the formats.
    QInputMethodEvent evento(QString(), attributi);
    QCoreApplication::sendEvent(campo, &evento);
    campo->setProperty(proprieta, Elenco(posizioni));
    campo->setProperty(proprietaOrtografia, Elenco(sconosciute));
    // This field's list is rebuilt from scratch, so characters no longer present drop out of the
    // status line.
    QStringList &propri = mancanti[campo];
    propri.clear();
    Cp1252::AggiungiCaratteri(testo, posizioni, propri);
    AggiornaStato();
}

void TGuardiaCaratteri::Controlla(QPlainTextEdit *campo)
{
    const QString testo = TestoDi(campo);
    const QString composto = Cp1252::Composto(testo);
    if (DaComporre(campo, testo, composto)) {
        // Only the part that changed is replaced, so the rest of the text and its undo stay.
        const auto [inizio, fine] = Differenza(testo, composto);
        // The cursor spans the changed stretch of the old text, from inizio to size - fine.
        QTextCursor cursore(campo->document());
        cursore.setPosition(int(inizio));
        cursore.setPosition(int(testo.size() - fine), QTextCursor::KeepAnchor);
        cursore.insertText(composto.mid(inizio, composto.size() - fine - inizio));
        return; // textChanged brings the composed text back here
    }
    QList<QTextEdit::ExtraSelection> segni;
    const TPosizioni posizioni = Cp1252::PosizioniMancanti(testo);
    const TPosizioni sconosciute =
        ConOrtografia(campo) ? ortografia->Sconosciute(testo) : TPosizioni();
    // Each place becomes an extra selection on the document, with unknown words listed first.
    const auto segna = [&](const TPosizioni &dove, bool carattere) {
        for (const auto &[inizio, lunghezza] : dove) {
            QTextEdit::ExtraSelection segno;
            segno.cursor = QTextCursor(campo->document());
            segno.cursor.setPosition(int(inizio));
            segno.cursor.setPosition(int(inizio + lunghezza), QTextCursor::KeepAnchor);
            segno.format = Formato(carattere);
            segni << segno;
        }
    };
    segna(sconosciute, false);
    segna(posizioni, true);
    // This replaces the field's previous extra selections, so an empty list clears the old marks.
    campo->setExtraSelections(segni);
    campo->setProperty(proprieta, Elenco(posizioni));
    campo->setProperty(proprietaOrtografia, Elenco(sconosciute));
    QStringList &propri = mancanti[campo];
    propri.clear();
    Cp1252::AggiungiCaratteri(testo, posizioni, propri);
    AggiornaStato();
}

void TGuardiaCaratteri::AggiornaStato()
{
    // From what each field's own check found: no field is read again.
    QStringList tutti;
    // Each character is gathered once, in the order the fields were added.
    const auto aggiungi = [&](QObject *campo) {
        for (const QString &c : mancanti.value(campo)) {
            if (!tutti.contains(c))
                tutti << c;
        }
    };
    // A destroyed field's QPointer is null and has no list in mancanti, so it adds nothing.
    for (const QPointer<QLineEdit> &campo : std::as_const(righe))
        aggiungi(campo);
    for (const QPointer<QPlainTextEdit> &campo : std::as_const(memo))
        aggiungi(campo);
    const QString stato =
        tutti.isEmpty()
            ? QString()
            : QStringLiteral("Caratteri che il dizionario non pu\u00F2 conservare (diventeranno "
                             "\"?\"): %1")
                  .arg(tutti.join(QStringLiteral(" ")));
    // Nothing is done when the text is unchanged or the label is gone.
    if (stato == ultimoStato || !rigaStato)
        return;
    // The line is the hover hints' too: only what this guard wrote is taken back.
    if (!stato.isEmpty() || rigaStato->text() == ultimoStato) {
        rigaStato->setText(stato);
        // Sized to its text, as the hover hints leave it, so what shares the line moves aside.
        rigaStato->adjustSize();
    }
    // Remembered even when the label was left alone, so the next call compares against what this
    // guard last computed.
    ultimoStato = stato;
}
