#pragma once

#include <QColor>
#include <QWidget>

// A filled rectangle with an optional vertical gradient and border: the panels, bands and
// focus highlights of the screens.
class TRettangolo : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor riempimento READ Riempimento WRITE ImpostaRiempimento)
    Q_PROPERTY(QColor riempimentoFine READ RiempimentoFine WRITE ImpostaRiempimentoFine)
    Q_PROPERTY(QColor bordo READ Bordo WRITE ImpostaBordo)
    Q_PROPERTY(int raggio READ Raggio WRITE ImpostaRaggio)

public:
    explicit TRettangolo(QWidget *parent = nullptr);

    QColor Riempimento() const { return riempimento; }
    void ImpostaRiempimento(const QColor &colore);
    QColor RiempimentoFine() const { return riempimentoFine; }
    void ImpostaRiempimentoFine(const QColor &colore);
    QColor Bordo() const { return bordo; }
    void ImpostaBordo(const QColor &colore);
    int Raggio() const { return raggio; }
    void ImpostaRaggio(int valore);

signals:

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor riempimento = Qt::white;
    QColor riempimentoFine;
    QColor bordo;
    int raggio = 0;
};

// Paints a vertical gradient from the given colour to white over the whole widget.
void DipingiSfumatura(QWidget *widget, const QColor &alto);
