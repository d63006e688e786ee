#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <optional>

class QSvgRenderer;

// A picture drawn from an SVG of the program's resources. As a command it shows the hand
// cursor and reports clicks; a lettered picture button draws its lettering as text over it.
class TImmagine : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString sorgente READ Sorgente WRITE ImpostaSorgente)
    Q_PROPERTY(QString scritta READ Scritta WRITE ImpostaScritta)
    Q_PROPERTY(QColor coloreScritta READ ColoreScritta WRITE ImpostaColoreScritta)
    Q_PROPERTY(bool comando READ Comando WRITE ImpostaComando)
    Q_PROPERTY(int rientroScritta READ RientroScritta WRITE ImpostaRientroScritta)

public:
    explicit TImmagine(QWidget *parent = nullptr);
    ~TImmagine() override;

    QString Sorgente() const { return sorgente; }
    void ImpostaSorgente(const QString &percorso);
    QString Scritta() const { return scritta; }
    void ImpostaScritta(const QString &testo);
    QColor ColoreScritta() const { return coloreScritta; }
    void ImpostaColoreScritta(const QColor &colore);
    bool Comando() const { return comando; }
    void ImpostaComando(bool attivo);
    int RientroScritta() const { return rientroScritta; }
    void ImpostaRientroScritta(int rientro);

    // Where the lettering goes, and its font: the widget's, made smaller where a line of the
    // lettering would not fit on one line (a substitute face wider than the one asked for).
    QRect AreaScritta() const;
    QFont FontScritta() const;

signals:
    void clic();
    void premuto();
    void rilasciato();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QSvgRenderer *disegno = nullptr;
    QString sorgente;
    QString scritta;
    QColor coloreScritta = Qt::white;
    bool comando = false;
    bool pressione = false;
    int rientroScritta = 0;
    // FontScritta measures every line: worked out once, again only when what it depends on
    // changes, not at every paint (a hover repaints the buttons).
    mutable std::optional<QFont> fontScritta;
};
