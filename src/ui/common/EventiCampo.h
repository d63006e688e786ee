#pragma once

#include <QColor>
#include <QObject>

class QKeyEvent;
class QLineEdit;
class QWidget;

// Turns a field's focus and key events into signals, so a screen binds its Enter, Exit and
// KeyDown handlers with connect like any other.
class TEventiCampo : public QObject
{
    Q_OBJECT

public:
    // The one watcher of the field, made on first use.
    static TEventiCampo *Di(QWidget *campo);

    // Called from a tastoGiu handler: the field never sees the key.
    void ScartaTasto() { scarta = true; }

signals:
    void entrata();
    void uscita();
    void tastoGiu(QKeyEvent *evento);
    void tastoSu(QKeyEvent *evento);

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    explicit TEventiCampo(QWidget *campo);
    bool scarta = false;
};

// The edit highlight: AliceBlue with a SkyBlue frame at rest, yellow with the focus.
void EvidenziaCampo(QLineEdit *campo);

bool TastoInvio(const QKeyEvent *evento);
