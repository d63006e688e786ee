// The spelling pass on a full explanation: the first pass over a new card, and the pass each
// keystroke makes afterwards, against laying out the same text, which the explanation's field
// does at each keystroke anyway.
#include "Generatore.h"

#include "core/data/Scheda.h"
#include "core/editor/Ortografia.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QStringList>
#include <QTextLayout>

#include <cstdio>
#include <vector>

namespace {

// Italian prose as varied as a real explanation: words drawn from the word list itself (a
// cache of words already seen would flatter a text that repeats a few), with a slip now and
// then, as a writer types it.
QString Spiegazione()
{
    QStringList parole;
    QFile vocabolario(QStringLiteral("/usr/share/hunspell/it_IT.dic"));
    if (vocabolario.open(QIODevice::ReadOnly)) {
        for (const QByteArray &riga : vocabolario.readAll().split('\n')) {
            const QString parola = QString::fromUtf8(riga.left(riga.indexOf('/')));
            if (parola.size() > 2 && parola.at(0).isLower())
                parole << parola;
        }
    }
    if (parole.isEmpty())
        return QString();
    QString testo;
    quint32 stato = 7;
    while (true) {
        stato = stato * 1103515245u + 12345u;
        QString parola = parole[qsizetype((stato >> 4) % quint32(parole.size()))];
        if ((stato >> 12) % 25 == 0 && parola.size() > 3)
            std::swap(parola[1], parola[2]); // a slip
        const QString fine = (stato >> 8) % 11 == 0 ? QStringLiteral(".\n") : QStringLiteral(" ");
        if (LunghezzaMemoInArchivio(testo + parola + fine) > 4990)
            break;
        testo += parola + fine;
    }
    return testo;
}

template <class Lavoro> double Tempo(Lavoro lavoro)
{
    QElapsedTimer tempo;
    tempo.start();
    lavoro();
    return double(tempo.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication applicazione(argc, argv);
    // The entries argument is taken for the usage the benchmarks share, and not used.
    TBanco banco{QString(), 1, 21};
    if (!LeggiArgomenti(argc, argv, banco))
        return 2;
    const QString testo = Spiegazione();
    TOrtografia ortografia;
    if (!ortografia.Disponibile()) {
        std::printf("The Italian word list (hunspell-it) is missing: nothing to measure.\n");
        return 1;
    }
    std::vector<double> disposizione, primo, battuta;
    qsizetype segnate = 0;
    for (int giro = 0; giro <= banco.giri; ++giro) {
        const double d = Tempo([&] {
            QTextLayout layout(testo, QFont(QStringLiteral("Liberation Sans"), 10));
            layout.beginLayout();
            for (QTextLine riga = layout.createLine(); riga.isValid(); riga = layout.createLine())
                riga.setLineWidth(880);
            layout.endLayout();
        });
        TOrtografia nuova;
        const double p = Tempo([&] { segnate = nuova.Sconosciute(testo).size(); });
        const QString battuto = testo + QStringLiteral("a");
        const double b = Tempo([&] { segnate = nuova.Sconosciute(battuto).size(); });
        if (giro == 0)
            continue; // warm-up
        disposizione.push_back(d);
        primo.push_back(p);
        battuta.push_back(b);
    }
    if (segnate == 0) {
        std::printf("wrong result: the slips in the text were not marked\n");
        return 1;
    }
    const double riferimento = Mediana(disposizione);
    const double perBattuta = Mediana(battuta);
    std::printf("A full explanation: %lld bytes on disk, %lld words marked.\n"
                "Median of %d rounds after one warm-up round.\n\n",
                static_cast<long long>(LunghezzaMemoInArchivio(testo)),
                static_cast<long long>(segnate), banco.giri);
    std::printf("  %-48s %9.3f ms  (reference)\n", "lay out the text (QTextLayout)", riferimento);
    std::printf("  %-48s %9.3f ms  %5.2fx the reference\n", "spelling, first pass over the card",
                Mediana(primo), Mediana(primo) / riferimento);
    std::printf("  %-48s %9.3f ms  %5.2fx the reference  (goal: at most 1x, %s)\n",
                "spelling, each keystroke after", perBattuta, perBattuta / riferimento,
                perBattuta <= riferimento ? "met" : "NOT met");
    return 0;
}
