#include "core/editor/Equivalenti.h"

#include "core/common/Testo.h"

#include <QStringList>

namespace Equivalenti {

QString Voce(const QString &codice)
{
    // The region is in the code already: "portoghese (pt-BR)".
    const QString nome = Corredo::NomeLingua(codice.section(u'-', 0, 0));
    return nome == codice.section(u'-', 0, 0) ? codice
                                              : QStringLiteral("%1 (%2)").arg(nome, codice);
}

QString CodiceDa(const QString &testo)
{
    // "inglese (en)" as offered gives the code between its brackets; a code the program does
    // not name is taken as typed, when it has a code's form.
    const QString codice = Corredo::LinguaDa(testo);
    return codice.isEmpty() ? Corredo::CodiceLingua(testo) : codice;
}

QString Controlla(QList<TEquivalente> &equivalenti, qsizetype &errato)
{
    QList<TEquivalente> pronti;
    for (qsizetype i = 0; i < equivalenti.size(); ++i) {
        TEquivalente e = equivalenti[i];
        e.termine = Testo::Rifila(e.termine);
        e.categoria = Testo::Rifila(e.categoria);
        e.genere = Testo::Rifila(e.genere);
        e.nota = Testo::Rifila(e.nota);
        // A line added and left empty is no equivalent: the language alone is the default.
        if (e.termine.isEmpty() && e.categoria.isEmpty() && e.genere.isEmpty() &&
            e.nota.isEmpty() && e.stato == StatoTermine::NonIndicato)
            continue;
        const QString codice = CodiceDa(e.lingua);
        errato = i;
        if (codice.isEmpty())
            return QStringLiteral("Attenzione: la lingua dell'equivalente n. %1 non \u00E8 "
                                  "riconosciuta. Indicarne il nome o il codice ISO 639, per "
                                  "esempio \"en\" o \"pt-BR\".")
                .arg(i + 1);
        if (e.termine.isEmpty())
            return QStringLiteral("Attenzione: per l'equivalente n. %1 \u00E8 necessario "
                                  "indicare il termine.")
                .arg(i + 1);
        e.lingua = codice;
        pronti << e;
    }
    errato = -1;
    equivalenti = pronti;
    return {};
}

QString Riepilogo(const QList<TEquivalente> &equivalenti)
{
    if (equivalenti.isEmpty())
        return {};
    QStringList lingue;
    for (const TEquivalente &equivalente : equivalenti)
        if (!lingue.contains(equivalente.lingua))
            lingue << equivalente.lingua;
    return (equivalenti.size() == 1 ? QStringLiteral("1 equivalente (%2)")
                                    : QStringLiteral("%1 equivalenti (%2)"))
        .arg(equivalenti.size())
        .arg(lingue.join(QStringLiteral(", ")));
}

} // namespace Equivalenti
