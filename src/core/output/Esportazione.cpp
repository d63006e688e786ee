#include "core/output/Esportazione.h"

#include "core/common/Cp1252.h"
#include "core/common/Testo.h"
#include "core/output/TabellaSchede.h"

#include <QByteArrayView>
#include <QSaveFile>

#include <string_view>

namespace Esportazione {
namespace {

// The opening of the file, piece by piece as Excel's own HTML export writes it.
constexpr const char *apertura[] = {
    "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
    "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
    "xmlns=\"http://www.w3.org/TR/REC-html40\">",
    "<head>",
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">",
    "<!--[if gte mso 9]><xml>",
    "<x:ExcelWorkbook>",
    "<x:ExcelWorksheets>",
    "<x:ExcelWorksheet>",
    "<x:Name>Dizionario</x:Name>",
    "<x:WorksheetOptions>",
    "<x:Selected/>",
    "<x:Panes>",
    "<x:Pane>",
    "<x:Number>1</x:Number>",
    "<x:ActiveRow>3</x:ActiveRow>",
    "</x:Pane>",
    "</x:Panes>",
    "<x:ProtectContents>False</x:ProtectContents>",
    "<x:ProtectObjects>False</x:ProtectObjects>",
    "<x:ProtectScenarios>False</x:ProtectScenarios>",
    "</x:WorksheetOptions>",
    "</x:ExcelWorksheet>",
    "</x:ExcelWorksheets>",
    "</x:ExcelWorkbook>",
    "</xml><![endif]-->",
    "</head>",
    "<body>",
    "<table x:str>",
    "<tr>",
    "<td style=\"text-align: left; font-weight: bold;\" width=300>Parola o locuzione</td>",
    "<td style=\"text-align: left; font-weight: bold;\" width=250>Settore</td>",
    "<td style=\"text-align: left; font-weight: bold;\" width=250>Creatore</td>",
    "<td style=\"text-align: left; font-weight: bold;\" width=150>Anno coniazione</td>",
    "<td style=\"text-align: left; font-weight: bold;\" width=500>Definizione concisa</td>",
    "<td style=\"text-align: left; font-weight: bold;\" width=500>Note</td>",
    "<td style=\"text-align: left; font-weight: bold;\" width=200>Scheda completata</td>",
    "</tr>",
};
constexpr const char *chiusura[] = {"</table>", "</body>", "</html>"};

constexpr QByteArrayView inizioRiga("<tr>");
constexpr QByteArrayView fineRiga("</tr>");
constexpr QByteArrayView inizioCella("<td style=\"text-align: left;\">");
constexpr QByteArrayView fineCella("</td>");

// Written to the file in blocks of about this size.
constexpr qsizetype dimensioneBlocco = 1 << 20;

// The cell's bytes, with what HTML would read as markup written as entities: runs without
// markup go in one piece.
void AggiungiCella(QByteArray &blocco, std::string_view byte)
{
    blocco.append(inizioCella);
    std::size_t inizio = 0;
    for (std::size_t i = 0; i < byte.size(); ++i) {
        const char *entita = nullptr;
        switch (byte[i]) {
        case '&':
            entita = "&amp;";
            break;
        case '<':
            entita = "&lt;";
            break;
        case '>':
            entita = "&gt;";
            break;
        case '"':
            entita = "&quot;";
            break;
        default:
            continue;
        }
        blocco.append(byte.data() + inizio, qsizetype(i - inizio)).append(entita);
        inizio = i + 1;
    }
    blocco.append(byte.data() + inizio, qsizetype(byte.size() - inizio));
    blocco.append(fineCella);
}

} // namespace

QString NomeFile()
{
    return QStringLiteral("Dizionario.xls");
}

bool Scrivi(const QString &percorso, const TTabellaSchede &tabella)
{
    QSaveFile file(percorso);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray blocco;
    blocco.reserve(dimensioneBlocco + dimensioneBlocco / 4);
    auto svuota = [&] {
        if (file.write(blocco) != blocco.size())
            return false;
        // resize, not clear: the block keeps its capacity.
        blocco.resize(0);
        return true;
    };
    for (const char *pezzo : apertura)
        blocco.append(pezzo);
    const int quante = tabella.rowCount();
    for (int riga = 0; riga < quante; ++riga) {
        blocco.append(inizioRiga);
        for (int colonna = TTabellaSchede::colParola; colonna < TTabellaSchede::NumeroColonne;
             ++colonna) {
            if (const QString *modificata = tabella.Modifica(riga, colonna)) {
                const QByteArray byte = Cp1252::Codifica(Testo::Rifila(*modificata));
                AggiungiCella(blocco, std::string_view(byte.constData(), std::size_t(byte.size())));
            } else {
                AggiungiCella(blocco, tabella.Byte(riga, colonna));
            }
        }
        blocco.append(fineRiga);
        if (blocco.size() >= dimensioneBlocco && !svuota())
            return false;
    }
    for (const char *pezzo : chiusura)
        blocco.append(pezzo);
    return svuota() && file.commit();
}

} // namespace Esportazione
