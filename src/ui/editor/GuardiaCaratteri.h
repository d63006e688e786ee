#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPoint;
class QWidget;
class TOrtografia;

// Keeps the editor's fields composed (NFC) as text is typed or pasted, so a letter and its
// accent typed apart are the one letter the dictionary holds, and marks the characters the
// dictionary's file cannot hold, naming them in the status line before a save turns them
// into "?". Each field carries the places marked in its property "caratteriMancanti". Fields
// added with spelling also get their unknown words underlined (property "paroleSconosciute")
// and a context menu with suggestions and "Aggiungi al dizionario".
class TGuardiaCaratteri : public QObject
{
    Q_OBJECT

public:
    TGuardiaCaratteri(QLabel *rigaStato, TOrtografia *ortografia, QObject *parent);

    void Aggiungi(QLineEdit *campo, bool ortografia = false);
    void Aggiungi(QPlainTextEdit *campo, bool ortografia = false);
    // Marks every field again: the known words have changed.
    void Ricontrolla();

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    bool DaComporre(QObject *campo, const QString &testo, const QString &composto);
    // Marks whether the field gets spelling, with its context menu when it does.
    void ImpostaOrtografia(QWidget *campo, bool conOrtografia);
    void Controlla(QLineEdit *campo);
    void Controlla(QPlainTextEdit *campo);
    void AggiornaStato();
    void MenuContestuale(QWidget *campo, const QPoint &punto);
    bool ConOrtografia(QObject *campo) const;

    QPointer<QLabel> rigaStato;
    TOrtografia *ortografia;
    QList<QPointer<QLineEdit>> righe;
    QList<QPointer<QPlainTextEdit>> memo;
    QString ultimoStato;
    QHash<QObject *, QString> scomposti; // each field's text before its last composition
    QHash<QObject *, bool> inComposizione;
    // Each field's characters the file cannot hold, as its last check found them.
    QHash<QObject *, QStringList> mancanti;
};
