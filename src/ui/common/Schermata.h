#pragma once

#include <QColor>
#include <QDialog>
#include <QWidget>

// A long-lived maximised screen: a blue-to-white gradient with the fixed-size panContainer
// kept in the middle whatever the window's size.
class TSchermataMassimizzata : public QWidget
{
    Q_OBJECT

public:
    explicit TSchermataMassimizzata(QWidget *parent = nullptr);

protected:
    void ImpostaColoreSfondo(const QColor &colore) { coloreSfondo = colore; }
    // Runs each time the program shows the screen, not when the window system restores it.
    virtual void FormShow() {}
    // Whether the screen may close now; false keeps it open.
    virtual bool FormCloseQuery() { return true; }
    // What closing the screen does; the close itself hides it.
    virtual void FormClose() {}

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void CentraContenitore();
    QColor coloreSfondo = QColor(0x42, 0x7A, 0xA8);
};

// A fixed-size dialog with no system buttons: the user leaves it by its own commands or by
// the system's close keystroke.
class TDialogoFisso : public QDialog
{
    Q_OBJECT

public:
    explicit TDialogoFisso(QWidget *parent = nullptr, bool centraSuProprietario = false);

    void reject() override;

protected:
    void ImpostaColoreSfondo(const QColor &colore) { coloreSfondo = colore; }
    virtual void FormShow() {}
    virtual void FormClose() {}

    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QColor coloreSfondo = QColor(0x46, 0x82, 0xB4);
    bool centraSuProprietario;
    bool centrato = false;
    bool inChiusura = false;
};

// A per-command screen: made fresh with its owner, run modally, destroyed when it closes.
template <class Schermata, class... Argomenti>
void MostraModale(QWidget *proprietario, Argomenti &&...argomenti)
{
    Schermata schermata(proprietario, std::forward<Argomenti>(argomenti)...);
    schermata.exec();
}
