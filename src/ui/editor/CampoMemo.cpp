/*
 * A plain-text memo field whose stored length can be capped by limite, counted with
 * LunghezzaMemoInArchivio on text whose line breaks are all "\n". Spazio gives the room left,
 * treating the current selection as freed because new text replaces it. Typing, pasting and
 * input-method commits are each checked against that room. Keys that don't fit are dropped, and
 * pasted or committed text is cut by Adatta. A limite of zero or less turns all checks off.
 */
#include "ui/editor/CampoMemo.h"

#include "core/data/Scheda.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

namespace {

// Every kind of line break becomes "\n", which the file stores as CR LF.
QString ACapoUniformi(QString testo)
{
    // CR LF is replaced first, so it becomes one "\n" and not two.
    testo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    testo.replace(u'\r', u'\n');
    testo.replace(QChar::ParagraphSeparator, u'\n');
    testo.replace(QChar::LineSeparator, u'\n');
    return testo;
}

QString TestoSelezionato(const QTextCursor &cursore)
{
    return ACapoUniformi(cursore.selectedText());
}

} // namespace

TCampoMemo::TCampoMemo(QWidget *parent) : QPlainTextEdit(parent) {}

QString TCampoMemo::Testo() const
{
    // The raw text keeps paragraph separators, which ACapoUniformi turns into "\n".
    return ACapoUniformi(document()->toRawText());
}

qsizetype TCampoMemo::LunghezzaInArchivio() const
{
    return LunghezzaMemoInArchivio(Testo());
}

qsizetype TCampoMemo::Spazio() const
{
    if (limite <= 0)
        return std::numeric_limits<qsizetype>::max();
    // The selection will be replaced, so its length counts as free: with limite 100, a stored
    // length of 90 and 5 selected, the room is 15.
    const qsizetype usato =
        LunghezzaInArchivio() - LunghezzaMemoInArchivio(TestoSelezionato(textCursor()));
    return qMax<qsizetype>(0, limite - usato);
}

QString TCampoMemo::Adatta(const QString &originale) const
{
    const QString testo = ACapoUniformi(originale);
    const qsizetype spazio = Spazio();
    // Text that fits whole is returned unchanged apart from its line breaks.
    if (LunghezzaMemoInArchivio(testo) <= spazio)
        return testo;
    QString risultato;
    qsizetype usato = 0;
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const QChar c = testo.at(i);
        // A "\n" weighs 2, for its CR LF in the file: with 3 free, "a\nb" keeps "a" (1) and "\n"
        // (3), and "b" would reach 4, so the result is "a\n".
        const qsizetype peso = c == u'\n' ? 2 : 1;
        // A surrogate pair is copied together with a weight of 1, so a character outside the first
        // plane is never split.
        const qsizetype unita =
            c.isHighSurrogate() && i + 1 < testo.size() && testo.at(i + 1).isLowSurrogate() ? 2 : 1;
        if (usato + peso > spazio)
            break;
        risultato += testo.mid(i, unita);
        usato += peso;
        i += unita - 1;
    }
    return risultato;
}

void TCampoMemo::keyPressEvent(QKeyEvent *event)
{
    if (limite > 0 && !isReadOnly()) {
        const bool aCapo = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        const QString testo = aCapo ? QStringLiteral("\n") : event->text();
        // Whatever the key types counts, a character outside the first plane included.
        const bool inserisce =
            aCapo ||
            (!testo.isEmpty() && testo.at(0).unicode() >= 0x20 && testo.at(0).unicode() != 0x7F &&
             !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
        // A refused key is accepted so it goes nowhere; Ctrl or Alt combinations and control keys
        // still reach the editor for shortcuts and movement.
        if (inserisce && LunghezzaMemoInArchivio(testo) > Spazio()) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TCampoMemo::insertFromMimeData(const QMimeData *source)
{
    if (limite <= 0 || !source || !source->hasText())
        return QPlainTextEdit::insertFromMimeData(source);
    const QString testo = Adatta(source->text());
    // When nothing fits, the selection is still removed, as a paste would have replaced it.
    if (!testo.isEmpty())
        textCursor().insertText(testo);
    else
        textCursor().removeSelectedText();
    ensureCursorVisible();
}

void TCampoMemo::inputMethodEvent(QInputMethodEvent *event)
{
    // Only the committed text is cut; the preedit text and the replacement range are passed on
    // unchanged.
    if (limite > 0 && !event->commitString().isEmpty()) {
        const QString testo = Adatta(event->commitString());
        if (testo != event->commitString()) {
            QInputMethodEvent ridotto(event->preeditString(), event->attributes());
            ridotto.setCommitString(testo, event->replacementStart(), event->replacementLength());
            return QPlainTextEdit::inputMethodEvent(&ridotto);
        }
    }
    QPlainTextEdit::inputMethodEvent(event);
}
