#include "output/Esportazione.h"

#include "common/Cp1252.h"
#include "common/Testo.h"
#include "output/TabellaSchede.h"

#include <QByteArrayView>
#include <QSaveFile>

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// The most a character can take once escaped: "&quot;".
constexpr qsizetype massimoPerCarattere = 6;

char *Copia(char *destinazione, QByteArrayView pezzo)
{
    std::memcpy(destinazione, pezzo.data(), std::size_t(pezzo.size()));
    return destinazione + pezzo.size();
}

// One byte of Windows-1252, escaped when HTML would read it as markup.
char *CopiaByte(char *destinazione, char byte)
{
    switch (byte) {
    case '&':
        return Copia(destinazione, "&amp;");
    case '<':
        return Copia(destinazione, "&lt;");
    case '>':
        return Copia(destinazione, "&gt;");
    case '"':
        return Copia(destinazione, "&quot;");
    default:
        *destinazione = byte;
        return destinazione + 1;
    }
}

bool Latino(char16_t u)
{
    return u < 0x80 || (u >= 0xA0 && u <= 0xFF);
}

// Latin-1 text, nearly all of it, is its own Windows-1252: copied and escaped byte by byte.
// Returns nullptr at the first character that is not.
char *CopiaLatino(char *destinazione, const char16_t *c, qsizetype n)
{
    qsizetype i = 0;
#ifdef __SSE2__
    // Eight characters at a time while they need no escape: a hundred thousand rows of seven
    // cells go through here at every export.
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(c + i));
        const __m128i finoAFF = _mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(0xFF)), zero);
        const __m128i da80a9F = _mm_cmpeq_epi16(
            _mm_subs_epu16(_mm_sub_epi16(v, _mm_set1_epi16(0x80)), _mm_set1_epi16(0x1F)), zero);
        const __m128i markup = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('&')),
                                                         _mm_cmpeq_epi16(v, _mm_set1_epi16('<'))),
                                            _mm_or_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16('>')),
                                                         _mm_cmpeq_epi16(v, _mm_set1_epi16('"'))));
        const __m128i semplici = _mm_andnot_si128(_mm_or_si128(da80a9F, markup), finoAFF);
        if (_mm_movemask_epi8(semplici) == 0xFFFF) {
            _mm_storel_epi64(reinterpret_cast<__m128i *>(destinazione), _mm_packus_epi16(v, v));
            destinazione += 8;
            continue;
        }
        for (qsizetype k = i; k < i + 8; ++k) {
            if (!Latino(c[k]))
                return nullptr;
            destinazione = CopiaByte(destinazione, char(c[k]));
        }
    }
#endif
    for (; i < n; ++i) {
        if (!Latino(c[i]))
            return nullptr;
        destinazione = CopiaByte(destinazione, char(c[i]));
    }
    return destinazione;
}

// The cell's text trimmed and escaped, in at most massimoPerCarattere bytes a character. A
// cell with anything beyond Latin-1 goes through Codifica, which never gives more bytes than
// characters.
char *CopiaCella(char *destinazione, QStringView testo)
{
    testo = Testo::Rifilato(testo);
    if (char *scritto = CopiaLatino(destinazione, testo.utf16(), testo.size()))
        return scritto;
    for (const char byte : Cp1252::Codifica(testo.toString()))
        destinazione = CopiaByte(destinazione, byte);
    return destinazione;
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
        QStringView campi[TTabellaSchede::NumeroColonne];
        qsizetype massimo = inizioRiga.size() + fineRiga.size();
        for (int colonna = TTabellaSchede::colParola; colonna < TTabellaSchede::NumeroColonne;
             ++colonna) {
            campi[colonna] = tabella.Campo(riga, colonna);
            massimo +=
                inizioCella.size() + campi[colonna].size() * massimoPerCarattere + fineCella.size();
        }
        // The row is written in place, then the block cut to what it took.
        const qsizetype base = blocco.size();
        blocco.resize(base + massimo);
        char *scritto = Copia(blocco.data() + base, inizioRiga);
        for (int colonna = TTabellaSchede::colParola; colonna < TTabellaSchede::NumeroColonne;
             ++colonna) {
            scritto = Copia(scritto, inizioCella);
            scritto = CopiaCella(scritto, campi[colonna]);
            scritto = Copia(scritto, fineCella);
        }
        scritto = Copia(scritto, fineRiga);
        blocco.resize(scritto - blocco.constData());
        if (blocco.size() >= dimensioneBlocco && !svuota())
            return false;
    }
    for (const char *pezzo : chiusura)
        blocco.append(pezzo);
    return svuota() && file.commit();
}

} // namespace Esportazione
