#include "core/common/Programma.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString &Cartella()
{
    static QString cartella;
    return cartella;
}
} // namespace

QString CartellaProgramma()
{
    if (Cartella().isEmpty())
        ImpostaCartellaProgramma(QCoreApplication::applicationDirPath());
    return Cartella();
}

void ImpostaCartellaProgramma(const QString &cartella)
{
    QString percorso = QDir::cleanPath(QDir(cartella).absolutePath());
    if (!percorso.endsWith(u'/'))
        percorso += u'/';
    Cartella() = percorso;
}

namespace {
std::function<void()> &GestoreTermina()
{
    static std::function<void()> gestore;
    return gestore;
}
} // namespace

void Termina()
{
    if (GestoreTermina())
        GestoreTermina()();
    else
        QCoreApplication::quit();
}

void ImpostaGestoreTermina(std::function<void()> gestore)
{
    GestoreTermina() = std::move(gestore);
}
