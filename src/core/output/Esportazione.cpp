#include "core/output/Esportazione.h"

#include "core/common/Cp1252.h"
#include "core/common/Salvataggio.h"
#include "core/common/Testo.h"
#include "core/common/Uscita.h"
#include "core/output/TabellaSchede.h"

#include <QSaveFile>

#include <algorithm>
#include <array>
#include <string>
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

constexpr std::string_view inizioRiga = "<tr>";
constexpr std::string_view fineRiga = "</tr>";
// Text format in both spreadsheets' dialects (Excel's style, LibreOffice's sdnum): a cell
// that looks like a formula or a number arrives as the text it is, never evaluated.
constexpr std::string_view inizioCella =
    "<td style=\"text-align: left; mso-number-format:'\\@';\" sdnum=\"1040;0;@\">";
constexpr std::string_view fineCella = "</td>";

// The entity each byte HTML would read as markup is written as; empty for the rest.
constexpr std::array<std::string_view, 256> Entita()
{
    std::array<std::string_view, 256> entita{};
    entita['&'] = "&amp;";
    entita['<'] = "&lt;";
    entita['>'] = "&gt;";
    entita['"'] = "&quot;";
    // A file written elsewhere may hold control characters; a line break would split the
    // row, and the sheet has none.
    for (std::size_t b = 1; b < 0x20; ++b)
        entita[b] = " ";
    entita[0x7F] = " ";
    return entita;
}
constexpr std::array<std::string_view, 256> entita = Entita();

constexpr std::size_t EntitaPiuLunga()
{
    std::size_t lunghezza = 0;
    for (std::size_t b = 0; b < entita.size(); ++b)
        lunghezza = std::max(lunghezza, entita[b].size());
    return lunghezza;
}
constexpr std::size_t entitaPiuLunga = EntitaPiuLunga();

// The most a cell of these bytes can take in the file.
std::size_t MassimoCella(std::size_t byte)
{
    return inizioCella.size() + byte * entitaPiuLunga + fineCella.size();
}

// The cell's bytes, with what HTML would read as markup written as entities: runs without
// markup go in one piece. The room is made by the caller.
void AggiungiCella(TUscita &uscita, std::string_view byte)
{
    uscita.Aggiungi(inizioCella);
    const char *inizio = byte.data();
    const char *const fine = inizio + byte.size();
    for (const char *c = inizio; c != fine; ++c) {
        const unsigned char b = static_cast<unsigned char>(*c);
        if (entita[b].empty())
            continue;
        uscita.Aggiungi(std::string_view(inizio, std::size_t(c - inizio)));
        uscita.Aggiungi(entita[b]);
        inizio = c + 1;
    }
    uscita.Aggiungi(std::string_view(inizio, std::size_t(fine - inizio)));
    uscita.Aggiungi(fineCella);
}

} // namespace

QString NomeFile()
{
    return QStringLiteral("Dizionario.xls");
}

bool Scrivi(const QString &percorso, const TTabellaSchede &tabella, const TAvanzamento &avanzamento)
{
    QSaveFile file(percorso);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    TUscita uscita(file);
    for (const char *pezzo : apertura) {
        const std::string_view testo(pezzo);
        if (!uscita.Spazio(testo.size()))
            return false;
        uscita.Aggiungi(testo);
    }
    constexpr int primaColonna = TTabellaSchede::colParola;
    constexpr std::size_t colonne = TTabellaSchede::NumeroColonne - primaColonna;
    std::array<std::string_view, colonne> celle;
    // An edited cell's bytes, kept until its row is written.
    std::array<QByteArray, colonne> modificate;
    const int quante = tabella.rowCount();
    for (int riga = 0; riga < quante; ++riga) {
        std::size_t massimo = inizioRiga.size() + fineRiga.size();
        for (std::size_t c = 0; c < colonne; ++c) {
            const int colonna = primaColonna + int(c);
            if (const QString *modificata = tabella.Modifica(riga, colonna)) {
                modificate[c] = Cp1252::Codifica(Testo::Rifila(*modificata));
                celle[c] =
                    std::string_view(modificate[c].constData(), std::size_t(modificate[c].size()));
            } else {
                celle[c] = tabella.Byte(riga, colonna);
            }
            massimo += MassimoCella(celle[c].size());
        }
        // Told every so many rows: often enough to answer at once, rarely enough to cost nothing.
        if (avanzamento && riga % 1024 == 0 && !avanzamento(riga, quante))
            return false;
        if (!uscita.Spazio(massimo))
            return false;
        uscita.Aggiungi(inizioRiga);
        for (const std::string_view cella : celle)
            AggiungiCella(uscita, cella);
        uscita.Aggiungi(fineRiga);
    }
    for (const char *pezzo : chiusura) {
        const std::string_view testo(pezzo);
        if (!uscita.Spazio(testo.size()))
            return false;
        uscita.Aggiungi(testo);
    }
    return uscita.Svuota() && Salvataggio::Conferma(file);
}

} // namespace Esportazione
