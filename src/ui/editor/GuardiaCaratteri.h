#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

// Keeps the editor's fields composed (NFC) as text is typed or pasted, so a letter and its
// accent typed apart are the one letter the dictionary holds, and marks the characters the
// dictionary's file cannot hold, naming them in the status line before a save turns them
// into "?". Each field carries the places marked in its property "caratteriMancanti".
class TGuardiaCaratteri : public QObject
{
    Q_OBJECT

public:
    TGuardiaCaratteri(QLabel *rigaStato, QObject *parent);

    void Aggiungi(QLineEdit *campo);
    void Aggiungi(QPlainTextEdit *campo);

private:
    void Controlla(QLineEdit *campo);
    void Controlla(QPlainTextEdit *campo);
    void AggiornaStato();

    QPointer<QLabel> rigaStato;
    QList<QPointer<QLineEdit>> righe;
    QList<QPointer<QPlainTextEdit>> memo;
    QString ultimoStato;
};
