/*
 * Provides a print preview dialog and print helpers, all drawing through a TDisegnoStampa callable
 * that reports whether drawing succeeded. The dialog's preview widget calls it on every repaint,
 * and a toolbar steps through fixed zoom percentages. Printing goes through Stampa, which first
 * shows the printer dialog and reports a failed drawing with the given message. Card printing
 * wraps TModuloScheda::Stampa in such a callable, both for the preview and for StampaScheda.
 */
#include "ui/output/AnteprimaScheda.h"

#include "core/common/Messaggi.h"
#include "core/output/ModuloScheda.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

#include <array>

namespace {
constexpr std::array<int, 9> percentuali = {25, 50, 75, 100, 125, 150, 200, 300, 400};
// Index of 100 % in percentuali, so the preview opens at actual size.
constexpr int indiceCento = 3;
static_assert(percentuali[indiceCento] == 100);
} // namespace

namespace {
const QString erroreScheda =
    QStringLiteral("Attenzione: non \u00E8 stato possibile stampare la scheda.");
}

// The module is captured by reference, so it has to outlive the dialog, since every repaint and
// every print calls it.
TAnteprimaScheda::TAnteprimaScheda(const TModuloScheda &modulo, QPrinter &stampante,
                                   QWidget *parent)
    : TAnteprimaScheda([&modulo](QPrinter &dispositivo) { return modulo.Stampa(dispositivo); },
                       erroreScheda, stampante, parent)
{
}

TAnteprimaScheda::TAnteprimaScheda(TDisegnoStampa disegno, const QString &erroreStampa,
                                   QPrinter &stampante, QWidget *parent)
    : QDialog(parent), disegno(std::move(disegno)), erroreStampa(erroreStampa), stampante(stampante)
{
    setWindowTitle(QStringLiteral(" Anteprima di stampa"));
    auto *barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("barComandi"));
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    barra->setMovable(false);
    // The preview draws on the caller's printer, so it shares that printer's page settings,
    // including changes made in the print dialog.
    anteprima = new QPrintPreviewWidget(&stampante, this);
    anteprima->setObjectName(QStringLiteral("anteprima"));
    zoom = new QComboBox(this);
    zoom->setObjectName(QStringLiteral("cmbZoom"));
    for (int percentuale : percentuali)
        zoom->addItem(QStringLiteral("%1 %").arg(percentuale), percentuale);
    // The index is set before the combo is connected, so no cmbZoomChange runs here; the zoom is
    // set explicitly below.
    zoom->setCurrentIndex(indiceCento);

    QAction *stampa = barra->addAction(QStringLiteral("Stampa"));
    stampa->setObjectName(QStringLiteral("actStampa"));
    barra->addSeparator();
    QAction *riduci = barra->addAction(QStringLiteral("Riduci"));
    riduci->setObjectName(QStringLiteral("actRiduci"));
    barra->addWidget(zoom);
    QAction *ingrandisci = barra->addAction(QStringLiteral("Ingrandisci"));
    ingrandisci->setObjectName(QStringLiteral("actIngrandisci"));
    barra->addSeparator();
    QAction *schermoIntero = barra->addAction(QStringLiteral("Schermo intero"));
    schermoIntero->setObjectName(QStringLiteral("actSchermoIntero"));
    schermoIntero->setCheckable(true);
    QAction *chiudi = barra->addAction(QStringLiteral("Chiudi"));
    chiudi->setObjectName(QStringLiteral("actChiudi"));

    auto *disposizione = new QVBoxLayout(this);
    disposizione->setContentsMargins(0, 0, 0, 0);
    disposizione->setSpacing(0);
    disposizione->addWidget(barra);
    disposizione->addWidget(anteprima);

    // Every repaint of the preview calls the drawing again, and its result is ignored here.
    connect(anteprima, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter *dispositivo) { this->disegno(*dispositivo); });
    connect(stampa, &QAction::triggered, this, &TAnteprimaScheda::actStampaClick);
    connect(riduci, &QAction::triggered, this, &TAnteprimaScheda::actRiduciClick);
    connect(ingrandisci, &QAction::triggered, this, &TAnteprimaScheda::actIngrandisciClick);
    connect(zoom, &QComboBox::currentIndexChanged, this, &TAnteprimaScheda::cmbZoomChange);
    connect(schermoIntero, &QAction::toggled, this, &TAnteprimaScheda::actSchermoInteroClick);
    connect(chiudi, &QAction::triggered, this, &QDialog::reject);

    // Starts at 100 % to match the combo.
    anteprima->setZoomMode(QPrintPreviewWidget::CustomZoom);
    anteprima->setZoomFactor(1.0);
    // The whole screen even where no window manager maximises it.
    if (const QScreen *schermo = parent ? parent->screen() : QGuiApplication::primaryScreen())
        setGeometry(schermo->availableGeometry());
    setWindowState(Qt::WindowMaximized);
}

void TAnteprimaScheda::actStampaClick()
{
    Stampa(disegno, erroreStampa, stampante, this);
}

void TAnteprimaScheda::actRiduciClick()
{
    // Stops at 25 %; the index change runs cmbZoomChange.
    zoom->setCurrentIndex(qMax(0, zoom->currentIndex() - 1));
}

void TAnteprimaScheda::actIngrandisciClick()
{
    // Stops at 400 %.
    zoom->setCurrentIndex(qMin(zoom->count() - 1, zoom->currentIndex() + 1));
}

void TAnteprimaScheda::cmbZoomChange(int indice)
{
    anteprima->setZoomMode(QPrintPreviewWidget::CustomZoom);
    // The combo's data is the percentage: 150 gives a factor of 1.5.
    anteprima->setZoomFactor(zoom->itemData(indice).toInt() / 100.0);
}

void TAnteprimaScheda::actSchermoInteroClick(bool attivo)
{
    // Leaving full screen goes back to maximised, not to the earlier size.
    setWindowState(attivo ? Qt::WindowFullScreen : Qt::WindowMaximized);
}

void PreparaStampante(QPrinter &stampante)
{
    // Drawing coordinates then start at the paper's corner instead of inside the printable
    // margins.
    stampante.setFullPage(true);
}

bool StampaScheda(const TModuloScheda &modulo, QPrinter &stampante, QWidget *proprietario)
{
    return Stampa([&modulo](QPrinter &dispositivo) { return modulo.Stampa(dispositivo); },
                  erroreScheda, stampante, proprietario);
}

bool Stampa(const TDisegnoStampa &disegno, const QString &erroreStampa, QPrinter &stampante,
            QWidget *proprietario)
{
    QPrintDialog dialogo(&stampante, proprietario);
    // A cancelled print dialog counts as success, so no error is shown.
    if (dialogo.exec() != QDialog::Accepted)
        return true;
    if (disegno(stampante))
        return true;
    // Only a failed drawing shows the message and returns false.
    Messaggio(erroreStampa, TipoMessaggio::Errore, PulsantiMessaggio::OkAnnulla);
    return false;
}
