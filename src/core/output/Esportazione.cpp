#include "core/output/Esportazione.h"

#include "core/common/Cp1252.h"
#include "core/common/Testo.h"
#include "core/output/TabellaSchede.h"

#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cstring>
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
constexpr std::string_view inizioCella = "<td style=\"text-align: left;\">";
constexpr std::string_view fineCella = "</td>";

// The entity each byte HTML would read as markup is written as; empty for the rest. A line
// break inside a field (a file from another system) goes as a character reference, so the
// page stays one line.
constexpr std::array<std::string_view, 256> Entita()
{
    std::array<std::string_view, 256> entita{};
    entita['&'] = "&amp;";
    entita['<'] = "&lt;";
    entita['>'] = "&gt;";
    entita['"'] = "&quot;";
    entita['\r'] = "&#13;";
    entita['\n'] = "&#10;";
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

// The bytes gathered for the file, written to it about a megabyte at a time. Room for a whole
// row is made before the row, so its pieces go in as plain copies with no check of their own.
class TUscita
{
public:
    explicit TUscita(QSaveFile &f) : file(f), dati(std::size_t(1) << 20, '\0') {}

    // Writes out what is gathered when quanti more bytes would not fit.
    bool Spazio(std::size_t quanti)
    {
        if (usati + quanti <= dati.size())
            return true;
        if (!Svuota())
            return false;
        if (quanti > dati.size())
            dati.resize(quanti);
        return true;
    }
    bool Svuota()
    {
        const qint64 scritti = file.write(dati.data(), qint64(usati));
        const bool riuscita = scritti == qint64(usati);
        usati = 0;
        return riuscita;
    }
    void Aggiungi(std::string_view pezzo)
    {
        // An empty view may have no address, which memcpy must not be given.
        if (pezzo.empty())
            return;
        std::memcpy(dati.data() + usati, pezzo.data(), pezzo.size());
        usati += pezzo.size();
    }

private:
    QSaveFile &file;
    std::string dati;
    std::size_t usati = 0;
};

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

bool Scrivi(const QString &percorso, const TTabellaSchede &tabella)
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
    return uscita.Svuota() && file.commit();
}

} // namespace Esportazione
