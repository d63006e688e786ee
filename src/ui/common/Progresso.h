#pragma once

#include "core/common/Avanzamento.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

// The progress of a long piece of work run on the screen's own thread. Nothing shows for a
// short one; once the work has taken about half a second, a window with the text, a bar and
// "Annulla" appears, and the screens keep being drawn while the work goes on.
class TProgresso
{
public:
    TProgresso(QWidget *finestra, const QString &testo);
    ~TProgresso();
    TProgresso(const TProgresso &) = delete;
    TProgresso &operator=(const TProgresso &) = delete;

    // What the work calls; valid while this object lives.
    TAvanzamento Avanzamento();
    bool Annullato() const { return annullato; }
    // Puts the window away before a message, so the message is not behind it.
    void Chiudi();

    static constexpr int attesaPrimaDiMostrareMs = 500;

private:
    bool Avanza(qint64 fatte, qint64 totale);

    QWidget *finestra;
    QString testo;
    QElapsedTimer tempo;
    qint64 ultimoGiro = 0;
    QPointer<QProgressDialog> dialogo;
    bool annullato = false;
};
