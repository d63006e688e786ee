#include "core/data/Scheda.h"

#include "core/common/Cp1252.h"
#include "core/common/Testo.h"

#include <algorithm>
#include <cstring>

namespace Scheda {

QString TestoPerCampo(const QString &testo, bool righe)
{
    const auto controllo = [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; };
    if (std::none_of(testo.cbegin(), testo.cend(), controllo))
        return testo;
    QString pulito;
    pulito.reserve(testo.size());
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const QChar c = testo[i];
        if (!controllo(c)) {
            pulito += c;
        } else if (c == u'\r' || c == u'\n') {
            if (righe)
                pulito += c;
            else if (!(c == u'\n' && i > 0 && testo[i - 1] == u'\r'))
                pulito += u' ';
        } else if (c == u'\t') {
            pulito += u' ';
        }
        // Any other control character, NUL among them, is dropped: it would cut the field
        // short or reach the export as it is.
    }
    return pulito;
}

void ScriviCampo(char *campo, qsizetype larghezza, const QString &testo, bool righe)
{
    const QByteArray dati = Cp1252::Codifica(TestoPerCampo(testo, righe));
    const qsizetype n = qMin(dati.size(), larghezza - 1);
    std::memcpy(campo, dati.constData(), std::size_t(n));
    std::memset(campo + n, 0, std::size_t(larghezza - n));
}

QString LeggiCampo(const char *campo, qsizetype larghezza)
{
    const std::string_view byte = Byte(campo, std::size_t(larghezza));
    return Cp1252::Decodifica(byte);
}

} // namespace Scheda

void ScriviCompletato(TScheda &scheda, bool completato)
{
    static constexpr char si[3] = {'\x53', '\xEC', '\x00'};
    static constexpr char no[3] = {'\x4E', '\x6F', '\x00'};
    std::memcpy(scheda.Completato, completato ? si : no, 3);
}

StatoCompletato LeggiCompletato(const TScheda &scheda)
{
    const QString valore = Testo::Rifila(LeggiCampo(scheda.Completato));
    if (valore == QStringLiteral("S\u00EC"))
        return StatoCompletato::Completato;
    if (valore == QStringLiteral("No"))
        return StatoCompletato::NonCompletato;
    return StatoCompletato::NonMarcato;
}

QString MemoPerArchivio(const QString &testo)
{
    QString risultato;
    risultato.reserve(testo.size() + testo.count(u'\n'));
    QChar precedente;
    for (const QChar c : testo) {
        // A CR LF already in the text stays one line break.
        if (c == u'\n' && precedente != u'\r')
            risultato.append(u'\r');
        risultato.append(c);
        precedente = c;
    }
    return risultato;
}

QString MemoDaArchivio(const QString &testo)
{
    QString risultato = testo;
    risultato.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A lone CR is a break as the memo shows it; left alone, one before a CR LF would make a
    // CR LF on screen, which a save and a read turn into one break.
    risultato.replace(u'\r', u'\n');
    return risultato;
}

qsizetype LunghezzaMemoInArchivio(const QString &testo)
{
    return Cp1252::LunghezzaCodificata(MemoPerArchivio(testo));
}

TScheda SchedaVuota()
{
    TScheda scheda;
    std::memset(&scheda, 0, sizeof scheda);
    return scheda;
}
