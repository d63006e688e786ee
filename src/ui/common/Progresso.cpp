#include "ui/common/Progresso.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProgressDialog>

namespace {
// How often the screens are drawn while the work goes on.
constexpr qint64 giroMs = 50;
constexpr int scala = 1000;
} // namespace

TProgresso::TProgresso(QWidget *finestra, const QString &testo) : finestra(finestra), testo(testo)
{
    tempo.start();
}

TProgresso::~TProgresso()
{
    delete dialogo;
}

void TProgresso::Chiudi()
{
    delete dialogo;
}

TAvanzamento TProgresso::Avanzamento()
{
    return [this](qint64 fatte, qint64 totale) { return Avanza(fatte, totale); };
}

bool TProgresso::Avanza(qint64 fatte, qint64 totale)
{
    const qint64 trascorsi = tempo.elapsed();
    // The last step closes the window: what follows (a message) is not behind it.
    if (fatte >= totale) {
        delete dialogo;
        return !annullato;
    }
    if (trascorsi - ultimoGiro < giroMs)
        return !annullato;
    ultimoGiro = trascorsi;
    if (!dialogo && trascorsi >= attesaPrimaDiMostrareMs) {
        dialogo = new QProgressDialog(testo, QStringLiteral("Annulla"), 0, scala, finestra);
        dialogo->setObjectName(QStringLiteral("dlgProgresso"));
        dialogo->setWindowTitle(QStringLiteral("Operazione in corso"));
        dialogo->setWindowModality(Qt::ApplicationModal);
        dialogo->setAutoClose(false);
        dialogo->setAutoReset(false);
        dialogo->setMinimumDuration(0);
        dialogo->setMinimumWidth(420);
        // The busy pointer would hide that Annulla can be pressed.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        dialogo->show();
    }
    if (dialogo) {
        dialogo->setValue(totale > 0 ? int(fatte * scala / totale) : 0);
        QCoreApplication::processEvents();
        if (dialogo && dialogo->wasCanceled())
            annullato = true;
    }
    return !annullato;
}
