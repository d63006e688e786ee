#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QPrintPreviewWidget;
class QPrinter;
class TModuloScheda;

// Draws a printout on the printer; false when it could not be drawn.
using TDisegnoStampa = std::function<bool(QPrinter &)>;

// The preview window of a printout (the card, the book): modal, maximised, at 100 %, with the
// commands Print, Zoom, Full screen and Close only.
class TAnteprimaScheda : public QDialog
{
    Q_OBJECT

public:
    TAnteprimaScheda(const TModuloScheda &modulo, QPrinter &stampante, QWidget *parent = nullptr);
    // erroreStampa: the message when printing fails.
    TAnteprimaScheda(TDisegnoStampa disegno, const QString &erroreStampa, QPrinter &stampante,
                     QWidget *parent = nullptr);

private slots:
    void actStampaClick();
    void actRiduciClick();
    void actIngrandisciClick();
    void cmbZoomChange(int indice);
    void actSchermoInteroClick(bool attivo);

private:
    TDisegnoStampa disegno;
    QString erroreStampa;
    QPrinter &stampante;
    QPrintPreviewWidget *anteprima;
    QComboBox *zoom;
};

// The printer as the card wants it: the whole sheet, no margins of its own.
void PreparaStampante(QPrinter &stampante);

// Prints the card through the system's print dialog. False only when the printer could not be
// painted on, which is reported here; a cancelled dialog prints nothing and is no failure.
bool StampaScheda(const TModuloScheda &modulo, QPrinter &stampante, QWidget *proprietario);

// The same for any printout, with its own failure message.
bool Stampa(const TDisegnoStampa &disegno, const QString &erroreStampa, QPrinter &stampante,
            QWidget *proprietario);
