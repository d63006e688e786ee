// The spreadsheet export of a dictionary file as it may come from anywhere, with cells edited
// in the grid: the file must be the page it promises, whatever the fields hold.

#include "Fuzz.h"
#include "core/common/Cp1252.h"
#include "core/common/Testo.h"
#include "core/data/Archivio.h"
#include "core/data/Dizionario.h"
#include "core/output/Esportazione.h"
#include "core/output/TabellaSchede.h"

#include <cstring>

namespace {

// The head: three edits of 10 bytes each, used when byte 0 has bit i set. An edit is a row,
// a column (1 to 7, any of them: only three take edits) and 8 bytes of UTF-8 text.
constexpr std::size_t dimensioneTesta = 31;

constexpr std::string_view inizioCella =
    "<td style=\"text-align: left; mso-number-format:'\\@';\" sdnum=\"1040;0;@\">";
constexpr std::string_view fineCella = "</td>";
constexpr std::string_view chiusura = "</table></body></html>";

bool Modificabile(int colonna)
{
    return colonna == TTabellaSchede::colParola || colonna == TTabellaSchede::colSettore ||
           colonna == TTabellaSchede::colNote;
}

// The bytes with each control character a blank, as the sheet writes them.
QByteArray SenzaControlli(QByteArray byte)
{
    for (char &b : byte) {
        if (static_cast<unsigned char>(b) < 0x20 || b == 0x7F)
            b = ' ';
    }
    return byte;
}

// The cell's text with its entities read back; false for markup or a stray "&".
bool TestoDellaCella(std::string_view cella, QByteArray &testo)
{
    static constexpr std::pair<std::string_view, char> entita[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
    testo.clear();
    for (std::size_t i = 0; i < cella.size();) {
        const char c = cella[i];
        if (c == '<' || c == '>' || c == '"')
            return false;
        if (c != '&') {
            testo += c;
            ++i;
            continue;
        }
        bool letta = false;
        for (const auto &[nome, carattere] : entita) {
            if (cella.substr(i, nome.size()) == nome) {
                testo += carattere;
                i += nome.size();
                letta = true;
                break;
            }
        }
        if (!letta)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dati, std::size_t dimensione)
{
    const Fuzz::TIngresso ingresso(dati, dimensione, dimensioneTesta);
    const std::string_view file = ingresso.Resto();
    static const QString dizionario = Fuzz::Percorso(QStringLiteral("Prova.diz"));
    static const QString foglio = Fuzz::Percorso(QStringLiteral("Dizionario.xls"));
    Fuzz::ScriviFile(dizionario, file);

    TTabellaSchede tabella;
    tabella.Carica(TDizionario(dizionario));
    const int righe = tabella.rowCount();
    CONTROLLA(righe == int(qint64(file.size()) / DimensioneScheda));
    // The grid shows each field trimmed, the number in its first column.
    for (int r = 0; r < righe; ++r) {
        TScheda s;
        std::memcpy(&s, file.data() + std::size_t(r) * sizeof s, sizeof s);
        const QString campi[] = {LeggiCampo(s.Parola),      LeggiCampo(s.Settore),
                                 LeggiCampo(s.Creatore),    LeggiCampo(s.Anno),
                                 LeggiCampo(s.Definizione), LeggiCampo(s.Note),
                                 LeggiCampo(s.Completato)};
        CONTROLLA(tabella.Cella(r, TTabellaSchede::colNum) == QString::number(r + 1));
        for (int c = TTabellaSchede::colParola; c < TTabellaSchede::NumeroColonne; ++c)
            CONTROLLA(tabella.Cella(r, c) == Testo::Rifila(campi[c - 1]));
    }

    for (std::size_t i = 0; i < 3; ++i) {
        if (!(ingresso.Byte(0) & (1u << i)))
            continue;
        const std::size_t inizio = 1 + 10 * i;
        const int riga = ingresso.Byte(inizio) % 8;
        const int colonna = 1 + ingresso.Byte(inizio + 1) % 7;
        const std::string_view byte = ingresso.Testo(inizio + 2, 8);
        const QString testo = QString::fromUtf8(byte.data(), qsizetype(byte.size()));
        const bool accettata = tabella.setData(tabella.index(riga, colonna), testo);
        CONTROLLA(accettata == (riga < righe && Modificabile(colonna)));
        if (accettata)
            CONTROLLA(tabella.Cella(riga, colonna) == testo);
    }

    CONTROLLA(Esportazione::Scrivi(foglio, tabella));
    const QByteArray scritto = Fuzz::LeggiFile(foglio);
    const std::string_view pagina(scritto.constData(), std::size_t(scritto.size()));
    // One line, one row a row of the grid after the header row.
    CONTROLLA(!scritto.contains('\r') && !scritto.contains('\n'));
    CONTROLLA(scritto.count("<tr>") == righe + 1 && scritto.count("</tr>") == righe + 1);
    CONTROLLA(pagina.size() >= chiusura.size() &&
              pagina.substr(pagina.size() - chiusura.size()) == chiusura);
    std::size_t posizione = pagina.find("</tr>") + 5;
    QByteArray testo;
    for (int r = 0; r < righe; ++r) {
        CONTROLLA(pagina.substr(posizione, 4) == "<tr>");
        posizione += 4;
        for (int c = TTabellaSchede::colParola; c < TTabellaSchede::NumeroColonne; ++c) {
            CONTROLLA(pagina.substr(posizione, inizioCella.size()) == inizioCella);
            posizione += inizioCella.size();
            const std::size_t fine = pagina.find(fineCella, posizione);
            CONTROLLA(fine != std::string_view::npos);
            // The cell holds no markup of its own, and shows the grid's text trimmed.
            CONTROLLA(TestoDellaCella(pagina.substr(posizione, fine - posizione), testo));
            CONTROLLA(testo ==
                      SenzaControlli(Cp1252::Codifica(Testo::Rifila(tabella.Cella(r, c)))));
            posizione = fine + fineCella.size();
        }
        CONTROLLA(pagina.substr(posizione, 5) == "</tr>");
        posizione += 5;
    }
    CONTROLLA(pagina.substr(posizione) == chiusura);
    return 0;
}
