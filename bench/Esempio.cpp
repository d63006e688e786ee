// Writes a small, fixed dictionary of real goldsmithing terms: the sample the screenshots of
// the book and the website are made from, the same on every run.
#include "core/data/Archivio.h"
#include "core/data/Scheda.h"

#include <QFile>
#include <QString>

#include <cstdio>

namespace {

// One sample entry as UTF-8 literals, which main copies into the fields of a TScheda one field at
// a time; an empty string, as most creatori and anni are, writes an empty field.
struct TVoceEsempio
{
    // The headword: the sample mixes single words, a phrase that starts with a digit (18 carati)
    // and one that starts with an accented capital (À jour).
    const char *parola;
    // The subject area: the sample uses four of them, Oreficeria, Metallurgia, Gemmologia and
    // Numismatica.
    const char *settore;
    // The creator's name, left empty for most entries.
    const char *creatore;
    // The year is kept as text like every other field, so an entry without a year has an empty
    // string, not a zero.
    const char *anno;
    // A one-sentence definition, stored as given.
    const char *definizione;
    // Paragraphs separated by "\n": written as the CR LF the editor stores.
    const char *spiegazione;
    // A free remark, empty in several entries.
    const char *note;
    // Passed to ScriviCompletato. Three entries (Crogiolo, Galvanoplastica, À jour) are false, so
    // the sample holds records in both states.
    bool completato;
};

// In file order, not alphabetical: the publications put them in order themselves.
const TVoceEsempio voci[] = {
    {"Bulino", "Oreficeria", "", "",
     "Utensile d'acciaio a punta tagliente, con manico a fungo, usato per incidere il metallo.",
     "L'incisore spinge il bulino con il palmo della mano e asporta un sottile truciolo: la "
     "sezione della lama, quadra, a losanga, tonda o piatta, decide la forma del solco.\n"
     "Oltre che per l'incisione ornamentale, l'orafo lo usa per sollevare i piccoli grani di "
     "metallo che trattengono le pietre nell'incastonatura.",
     "Lo stesso utensile serve all'incisione calcografica su rame.", true},
    {"Cesello", "Oreficeria", "Benvenuto Cellini", "1568",
     "Piccolo scalpello a punta smussata che, battuto col martello, modella il metallo senza "
     "asportarlo.",
     "A differenza del bulino, il cesello non toglie materia ma la sposta: l'orafo ne possiede "
     "decine, con punte lisce, rigate o sagomate.\n"
     "Il pezzo da cesellare poggia su un letto di pece, che sostiene il metallo e cede quanto "
     "basta sotto i colpi.",
     "Per estensione, l'arte stessa: un lavoro a cesello.", true},
    {"Agemina", "Oreficeria", "", "",
     "Decorazione ottenuta incastrando fili o lamine di un metallo prezioso nei solchi incisi "
     "su un metallo diverso.",
     "Su ferro, acciaio o bronzo si incidono solchi più larghi sul fondo che in superficie; il "
     "filo d'oro o d'argento, battuto, li riempie e vi resta trattenuto.\n"
     "La tecnica, di origine orientale, ornò armi, armature e vasellame nel Rinascimento.",
     "Detta anche damaschinatura.", true},
    {"18 carati", "Metallurgia", "", "", "Lega d'oro che contiene 750 parti di oro fino su 1000.",
     "Il carato di purezza è la ventiquattresima parte della lega: diciotto carati sono "
     "dunque 18/24, cioè il 75 per cento di oro.\n"
     "Il resto, argento e rame in proporzioni diverse, dà l'oro giallo, rosso o rosa; con il "
     "palladio si ottiene l'oro bianco.\n"
     "In Italia è il titolo più comune per i gioielli e si riconosce dal numero 750 impresso "
     "nel marchio.",
     "", true},
    {"Filigrana", "Oreficeria", "Benvenuto Cellini", "1568",
     "Lavoro fatto di sottili fili d'oro o d'argento ritorti, piegati e saldati a disegno.",
     "I fili, ritorti a coppie e poi schiacciati, prendono un aspetto granuloso; l'orafo li "
     "piega con le pinzette e li chiude entro una cornice di filo più grosso.\n"
     "In Italia la tradizione è viva in Liguria, a Campo Ligure, e in Sardegna.",
     "Da filo e grana.", true},
    {"Niello", "Oreficeria", "Benvenuto Cellini", "1568",
     "Lega nera di argento, rame, piombo e zolfo, fusa nei solchi incisi su una lastra di "
     "metallo.",
     "Ridotto in polvere e steso sul disegno inciso, il niello fonde al calore e riempie i "
     "solchi; levigata la superficie, il disegno risalta nero sull'argento o sull'oro.\n"
     "Gli orafi fiorentini del Quattrocento ne fecero un'arte raffinata.",
     "", true},
    {"Granulazione", "Oreficeria", "", "",
     "Decorazione a minuti grani d'oro saldati su una superficie d'oro.",
     "Gli Etruschi la portarono alla perfezione a partire dal VII secolo a.C., con grani "
     "anche di pochi decimi di millimetro.\n"
     "La difficoltà sta nel saldare i grani senza fonderli: si usano sali di rame che, "
     "scaldati, formano con l'oro una lega che fonde prima del metallo.",
     "Quando i grani sono minutissimi si parla di pulviscolo.", true},
    {"Sbalzo", "Oreficeria", "", "",
     "Tecnica che modella una lamina di metallo dal rovescio per ottenere figure in rilievo.",
     "La lamina, fissata sulla pece, è battuta dal rovescio con ceselli e punzoni arrotondati; "
     "poi si gira e si rifinisce dal diritto.",
     "Spesso unito al cesello: lavoro a sbalzo e cesello.", true},
    {"Smalto", "Oreficeria", "", "",
     "Pasta vitrea colorata con ossidi metallici e fusa sul metallo a circa 800 gradi.",
     "Nello smalto a cellette i colori sono separati da sottili listelli saldati sul fondo; "
     "nello smalto a campo levato riempiono incavi scavati nel metallo.\n"
     "Lo smalto traslucido su bassorilievo, nato in Toscana alla fine del Duecento, lascia "
     "vedere il rilievo inciso sotto il vetro.",
     "", true},
    {"Zecchino", "Numismatica", "Giovanni Dandolo", "1284",
     "Moneta d'oro della Repubblica di Venezia, detta in origine ducato.",
     "Fu coniata dal 1284, sotto il doge Giovanni Dandolo, in oro quasi puro e con un peso di "
     "circa tre grammi e mezzo, che restarono invariati per secoli.\n"
     "Il nome viene da zecca, l'officina dove si battevano le monete.",
     "Da qui l'espressione oro zecchino, cioè oro purissimo.", true},
    {"Crogiolo", "Metallurgia", "", "",
     "Recipiente di materiale refrattario in cui si fondono i metalli.",
     "I crogioli dell'orafo sono di grafite o di ceramica; con il metallo si mette un poco di "
     "borace, che lo protegge dall'ossidazione.\n"
     "Il metallo fuso si versa nella staffa o nella lingottiera.",
     "", false},
    {"Punzone", "Oreficeria", "", "",
     "Asta d'acciaio con un segno in rilievo che, battuta, lo imprime sul metallo.",
     "Con il punzone si imprimono sugli oggetti il titolo in millesimi, come 750 o 925, e il "
     "marchio di identificazione del produttore: in Italia una stella, un numero e la sigla "
     "della provincia.\n"
     "Altri punzoni, con motivi decorativi, servono a ornare le superfici.",
     "", true},
    {"Doratura", "Metallurgia", "", "", "Rivestimento di un oggetto con un sottile strato d'oro.",
     "La doratura a fuoco stendeva sul pezzo un'amalgama d'oro e mercurio, poi scaldata "
     "finché il mercurio evaporava: un metodo tossico, oggi abbandonato.\n"
     "Oggi prevale la doratura galvanica, che deposita l'oro per elettrolisi.",
     "", true},
    {"Argentatura", "Metallurgia", "", "",
     "Rivestimento di un oggetto con un sottile strato d'argento.",
     "Si esegue per lo più per via galvanica, su ottone, rame o alpacca.",
     "Le posate argentate ne sono l'esempio più comune.", true},
    {"Lima", "Oreficeria", "", "",
     "Utensile d'acciaio a superficie dentata per sgrossare e rifinire il metallo.",
     "Le lime dell'orafo sono piatte, mezzetonde, tonde, triangolari o quadre; il numero del "
     "taglio cresce con la finezza della dentatura.\n"
     "La limatura d'oro cade nella pelle tesa sotto il banco e si recupera per la raffinazione.",
     "", true},
    {"Carato", "Gemmologia", "", "1907", "Unità di massa delle pietre preziose, pari a 0,2 grammi.",
     "Il carato metrico fu adottato nel 1907; prima il suo valore cambiava da una piazza "
     "all'altra.\n"
     "Da non confondere con il carato di purezza dell'oro, che indica una ventiquattresima "
     "parte della lega.",
     "Il nome viene dai semi del carrubo, usati anticamente come pesi.", true},
    {"Galvanoplastica", "Metallurgia", "Moritz von Jacobi", "1838",
     "Tecnica che riproduce un oggetto depositando metallo per elettrolisi su uno stampo.",
     "Lo stampo, reso conduttore, si immerge in un bagno di sali metallici: la corrente vi "
     "deposita uno strato di metallo che, staccato, riproduce fedelmente il modello.",
     "", false},
    {"Castone", "Gemmologia", "", "", "Parte del gioiello in cui è incastonata la pietra.",
     "Può essere chiuso, con il metallo che avvolge la pietra lungo tutto il bordo, oppure a "
     "griffe, con piccole punte ripiegate sulla pietra.",
     "", true},
    {"À jour", "Gemmologia", "", "",
     "Di montatura aperta sotto la pietra, che lascia passare la luce.",
     "La locuzione francese significa a giorno: la pietra, tenuta per il bordo, riceve luce "
     "anche dal basso e appare più brillante.",
     "In italiano si dice anche montatura a giorno.", false},
};

} // namespace

// Takes exactly one argument, the path to write. It exits with 2 on a wrong argument count, with 1
// when the old file cannot be removed or the archive cannot be written, and with 0 otherwise.
int main(int argc, char *argv[])
{
    // The program name counts as one argument, so a single path gives argc 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <file>\n", argv[0]);
        return 2;
    }
    // Arguments arrive in the local 8-bit encoding, so they are decoded with it rather than as
    // UTF-8. The error messages still print the raw argv[1].
    const QString percorso = QString::fromLocal8Bit(argv[1]);
    // Writing starts at the first record: an older, longer file would keep its tail.
    if (QFile::exists(percorso) && !QFile::remove(percorso)) {
        // Removal failed, so nothing has been opened yet and the existing file is left untouched.
        std::fprintf(stderr, "%s: cannot replace %s\n", argv[0], argv[1]);
        return 1;
    }
    // Apri, Scrivi and Chiudi signal failure by throwing ErroreArchivio. One try around the whole
    // sequence gives any of them the same message and exit code 1.
    try {
        TArchivio archivio;
        // The archive is opened only once any old file is gone, which is what the removal above
        // depends on.
        archivio.Apri(percorso);
        // Records are written in the order of voci, so the first array element becomes the first
        // record of the file.
        for (const TVoceEsempio &voce : voci) {
            // Each entry starts from a fresh empty record, so nothing from the previous entry is
            // reused.
            TScheda scheda = SchedaVuota();
            // The literals are decoded as UTF-8, which keeps accented letters such as the À of À
            // jour and the è in many explanations.
            ScriviCampo(scheda.Parola, QString::fromUtf8(voce.parola));
            ScriviCampo(scheda.Settore, QString::fromUtf8(voce.settore));
            ScriviCampo(scheda.Creatore, QString::fromUtf8(voce.creatore));
            ScriviCampo(scheda.Anno, QString::fromUtf8(voce.anno));
            ScriviCampo(scheda.Definizione, QString::fromUtf8(voce.definizione));
            // Only the explanation has several paragraphs, so it alone passes through
            // MemoPerArchivio before it is stored.
            ScriviCampo(scheda.Spiegazione, MemoPerArchivio(QString::fromUtf8(voce.spiegazione)));
            ScriviCampo(scheda.Note, QString::fromUtf8(voce.note));
            // Completion is a flag set through its own call, not a text field.
            ScriviCompletato(scheda, voce.completato);
            // One write per entry, nineteen records in all.
            archivio.Scrivi(scheda);
        }
        // Closing is inside the try, so a failure while closing is reported the same way as a
        // failed write.
        archivio.Chiudi();
    } catch (const ErroreArchivio &) {
        // The message does not say which step failed.
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
