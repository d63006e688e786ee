#pragma once

#include <QColor>
#include <QLabel>

// Link text: dark blue, orange while the mouse button is held on it, and a click opens it.
class TEtichettaLink : public QLabel
{
    Q_OBJECT

public:
    explicit TEtichettaLink(QWidget *parent = nullptr);

    static QColor ColoreRiposo() { return QColor(0x00, 0x00, 0x8B); }
    static QColor ColorePremuto() { return QColor(0xFF, 0xA5, 0x00); }
    void Colora(const QColor &colore);

signals:
    void premuto();
    void rilasciato();
    void clic();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool pressione = false;
};
