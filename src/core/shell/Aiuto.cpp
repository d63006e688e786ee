#include "core/shell/Aiuto.h"

#include <QFile>

#include <array>

// At file scope: the resources' initialiser cannot be declared inside a namespace. The library
// is static, so the linker keeps the texts only because this refers to them.
static void IniziaRisorseAiuto()
{
    Q_INIT_RESOURCE(aiuto);
}

namespace Aiuto {
namespace {

struct TArgomento
{
    QString titolo;
    QStringList paragrafi;
};

QString FileArgomento(ArgomentoGuida argomento)
{
    switch (argomento) {
    case ArgomentoGuida::Panoramica:
        return QStringLiteral("panoramica");
    case ArgomentoGuida::Dizionari:
        return QStringLiteral("dizionari");
    case ArgomentoGuida::Esportazione:
        return QStringLiteral("esportazione");
    case ArgomentoGuida::Pubblicazione:
        return QStringLiteral("pubblicazione");
    case ArgomentoGuida::Scambio:
        return QStringLiteral("scambio");
    case ArgomentoGuida::Equivalenti:
        return QStringLiteral("equivalenti");
    case ArgomentoGuida::Server:
        return QStringLiteral("server");
    }
    return QString();
}

// The texts are kept for translators and editors as described in resources/aiuto/README.md.
// A reference to a missing topic stays as it is, where a reader and the tests see it.
TArgomento Leggi(const QString &nome, int profondita = 0)
{
    QFile file(QStringLiteral(":/aiuto/%1.txt").arg(nome));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString testo = QString::fromUtf8(file.readAll());
    // An editor on Windows may have added a byte order mark or CR LF line ends.
    if (testo.startsWith(QChar(0xFEFF)))
        testo.remove(0, 1);
    testo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList righe = testo.split(u'\n');
    TArgomento argomento{righe.value(0).trimmed(), {}};
    QStringList paragrafo;
    auto chiudi = [&] {
        if (paragrafo.isEmpty())
            return;
        const QString unito = paragrafo.join(u' ');
        paragrafo.clear();
        if (unito.startsWith(u'@') && profondita < 4) {
            if (const TArgomento incluso = Leggi(unito.mid(1), profondita + 1);
                !incluso.paragrafi.isEmpty()) {
                argomento.paragrafi += incluso.paragrafi;
                return;
            }
        }
        argomento.paragrafi << unito;
    };
    for (qsizetype i = 1; i < righe.size(); ++i) {
        const QString riga = righe[i].trimmed();
        if (riga.isEmpty())
            chiudi();
        else
            paragrafo << riga;
    }
    chiudi();
    return argomento;
}

const TArgomento &Argomento(ArgomentoGuida argomento)
{
    static const std::array<TArgomento, std::size_t(ArgomentoGuida::Server) + 1> argomenti = [] {
        IniziaRisorseAiuto();
        std::array<TArgomento, std::size_t(ArgomentoGuida::Server) + 1> letti;
        for (std::size_t i = 0; i < letti.size(); ++i)
            letti[i] = Leggi(FileArgomento(ArgomentoGuida(i)));
        return letti;
    }();
    return argomenti.at(std::size_t(argomento));
}

} // namespace

QString Titolo(ArgomentoGuida argomento)
{
    return Argomento(argomento).titolo;
}

QStringList Paragrafi(ArgomentoGuida argomento)
{
    return Argomento(argomento).paragrafi;
}

QString Testo(ArgomentoGuida argomento)
{
    return Paragrafi(argomento).join(QStringLiteral("\r\n\r\n"));
}

} // namespace Aiuto
