// An HTML table as it may come from anywhere, the program's own spreadsheet export among
// them: read, then written back as a plain UTF-8 table, it must read as the same table.

#include "Tabella.h"
#include "core/exchange/Xls.h"

namespace {

// Whole, so a character beyond U+FFFF stays one.
QByteArray Cella(QString testo)
{
    testo.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"))
        .replace(u'\n', QStringLiteral("<br>"))
        .replace(u'\r', QStringLiteral("&#13;"));
    return testo.toUtf8();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dati, std::size_t dimensione)
{
    const QByteArray file(reinterpret_cast<const char *>(dati), qsizetype(dimensione));
    const Scambio::TLettura esito = Xls::Leggi(file);
    Fuzz::ControllaEsito(esito);
    if (!esito.Riuscita())
        return 0;
    QByteArray scritto = "<html><head><meta charset=\"utf-8\"></head><body><table>";
    for (const QStringList &riga : Fuzz::Righe(esito)) {
        scritto += "<tr>";
        for (const QString &testo : riga)
            scritto += "<td>" + Cella(testo) + "</td>";
        scritto += "</tr>";
    }
    scritto += "</table></body></html>";
    const Scambio::TLettura riletto = Xls::Leggi(scritto);
    CONTROLLA(riletto.Riuscita());
    CONTROLLA(riletto.tabella.intestazioni == esito.tabella.intestazioni);
    CONTROLLA(riletto.tabella.righe == esito.tabella.righe);
    return 0;
}
