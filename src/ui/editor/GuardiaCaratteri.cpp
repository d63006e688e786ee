#include "ui/editor/GuardiaCaratteri.h"

#include "core/common/Cp1252.h"
#include "ui/editor/CampoMemo.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QVariant>

namespace {

using TPosizioni = QList<std::pair<qsizetype, qsizetype>>;
const char *const proprieta = "caratteriMancanti";

QTextCharFormat Formato()
{
    QTextCharFormat formato;
    formato.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    formato.setUnderlineColor(Qt::red);
    formato.setBackground(QColor(0xFF, 0xD8, 0xD8));
    return formato;
}

QVariantList Elenco(const TPosizioni &posizioni)
{
    QVariantList elenco;
    for (const auto &[inizio, lunghezza] : posizioni)
        elenco << QVariant::fromValue(QPoint(int(inizio), int(lunghezza)));
    return elenco;
}

QString TestoDi(QPlainTextEdit *campo)
{
    if (auto *memo = qobject_cast<TCampoMemo *>(campo))
        return memo->Testo();
    return campo->toPlainText();
}

} // namespace

TGuardiaCaratteri::TGuardiaCaratteri(QLabel *rigaStato, QObject *parent)
    : QObject(parent), rigaStato(rigaStato)
{
}

void TGuardiaCaratteri::Aggiungi(QLineEdit *campo)
{
    righe << campo;
    connect(campo, &QLineEdit::textChanged, this, [this, campo] { Controlla(campo); });
}

void TGuardiaCaratteri::Aggiungi(QPlainTextEdit *campo)
{
    memo << campo;
    connect(campo, &QPlainTextEdit::textChanged, this, [this, campo] { Controlla(campo); });
}

void TGuardiaCaratteri::Controlla(QLineEdit *campo)
{
    const QString testo = campo->text();
    const QString composto = Cp1252::Composto(testo);
    if (composto != testo) {
        // The cursor stays after what was typed, now composed.
        const int cursore = int(Cp1252::Composto(testo.left(campo->cursorPosition())).size());
        campo->setText(composto); // comes back here with the composed text
        campo->setCursorPosition(cursore);
        return;
    }
    const TPosizioni posizioni = Cp1252::PosizioniMancanti(testo);
    // A line edit takes formats only from an input method event, placed from the cursor.
    QList<QInputMethodEvent::Attribute> attributi;
    const QTextCharFormat formato = Formato();
    for (const auto &[inizio, lunghezza] : posizioni)
        attributi << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat,
                                                  int(inizio) - campo->cursorPosition(),
                                                  int(lunghezza), formato);
    QInputMethodEvent evento(QString(), attributi);
    QCoreApplication::sendEvent(campo, &evento);
    campo->setProperty(proprieta, Elenco(posizioni));
    AggiornaStato();
}

void TGuardiaCaratteri::Controlla(QPlainTextEdit *campo)
{
    const QString testo = TestoDi(campo);
    const QString composto = Cp1252::Composto(testo);
    if (composto != testo) {
        // Only the part that changed is replaced, so the rest of the text and its undo stay.
        qsizetype inizio = 0;
        while (inizio < testo.size() && inizio < composto.size() &&
               testo[inizio] == composto[inizio])
            ++inizio;
        qsizetype fine = 0;
        while (fine < testo.size() - inizio && fine < composto.size() - inizio &&
               testo[testo.size() - 1 - fine] == composto[composto.size() - 1 - fine])
            ++fine;
        QTextCursor cursore(campo->document());
        cursore.setPosition(int(inizio));
        cursore.setPosition(int(testo.size() - fine), QTextCursor::KeepAnchor);
        cursore.insertText(composto.mid(inizio, composto.size() - fine - inizio));
        return; // textChanged brings the composed text back here
    }
    QList<QTextEdit::ExtraSelection> segni;
    const TPosizioni posizioni = Cp1252::PosizioniMancanti(testo);
    for (const auto &[inizio, lunghezza] : posizioni) {
        QTextEdit::ExtraSelection segno;
        segno.cursor = QTextCursor(campo->document());
        segno.cursor.setPosition(int(inizio));
        segno.cursor.setPosition(int(inizio + lunghezza), QTextCursor::KeepAnchor);
        segno.format = Formato();
        segni << segno;
    }
    campo->setExtraSelections(segni);
    campo->setProperty(proprieta, Elenco(posizioni));
    AggiornaStato();
}

void TGuardiaCaratteri::AggiornaStato()
{
    QStringList mancanti;
    const auto aggiungi = [&mancanti](const QString &testo) {
        for (const QString &c : Cp1252::CaratteriMancanti(testo)) {
            if (!mancanti.contains(c))
                mancanti << c;
        }
    };
    for (const QPointer<QLineEdit> &campo : std::as_const(righe)) {
        if (campo)
            aggiungi(campo->text());
    }
    for (const QPointer<QPlainTextEdit> &campo : std::as_const(memo)) {
        if (campo)
            aggiungi(TestoDi(campo));
    }
    const QString stato =
        mancanti.isEmpty()
            ? QString()
            : QStringLiteral("Caratteri che il dizionario non pu\u00F2 conservare (diventeranno "
                             "\"?\"): %1")
                  .arg(mancanti.join(QStringLiteral(" ")));
    if (stato == ultimoStato || !rigaStato)
        return;
    // The line is the hover hints' too: only what this guard wrote is taken back.
    if (!stato.isEmpty() || rigaStato->text() == ultimoStato)
        rigaStato->setText(stato);
    ultimoStato = stato;
}
