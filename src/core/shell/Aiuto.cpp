#include "core/shell/Aiuto.h"

namespace Aiuto {
namespace {

// Paragraphs 1 to 20 of the help, in order.
const QStringList &Tutti()
{
    static const QStringList paragrafi = {
        // G01
        QStringLiteral(
            "Glossora \u00E8 un software rivolto al mondo aziendale e qualsiasi altra "
            "realt\u00E0 lavorativa in cui ci sia bisogno di preparare glossari settoriali o "
            "manuali tecnici per facilitare la formazione del personale. L'app, infatti, "
            "consente di creare velocemente vocabolari o nomenclatori nei quali spiegare "
            "dettagliatamente il significato di ogni parola o locuzione utilizzata nel proprio "
            "ambiente di lavoro. Il programma, quindi, potrebbe essere utile per approntare, ad "
            "esempio, un glossario personalizzato di economia e finanza, artigianato e "
            "industria, arte e architettura, tecnologia, medicina, dialetti, cinema, spettacolo, "
            "cucina ecc. da fornire a chi deve ancora acquisire il lessico specialistico di una "
            "qualsivoglia attivit\u00E0."),
        // G02
        QStringLiteral(
            "Glossora risponde anche alle esigenze dello studioso, ricercatore o qualsiasi altro "
            "professionista che si confronta giornalmente con una miriade di termini tecnici e "
            "desidera raccogliergli in un lemmario personale, da consultare all'occorrenza. Come "
            "\u00E8 facile intuire, l'app pu\u00F2 essere usata non solo per definire il lessico "
            "settoriale ma anche per indicizzare macchine, apparecchiature, arnesi o altri "
            "strumenti e fornire istruzioni a chi deve usarli. Gli ambienti per la creazione, "
            "compilazione e consultazione dei dizionari sono cos\u00EC facili e intuitivi da "
            "rendere il software alla portata di tutti."),
        // G03
        QStringLiteral(
            "Il pulsante Crea nuovo dizionario d\u00E0 accesso ad una schermata che permette di "
            "creare un numero illimitato di archivi in cui memorizzare il lessico specialistico "
            "di proprio interesse. Per generare un nuovo archivio, bisogna indicare il nome o "
            "titolo del dizionario per esteso nell'apposito campo di testo e confermare "
            "l'operazione servendosi del pulsante in calce. Quando si crea una nuovo archivio si "
            "genera un database nella cartella del programma caratterizzato dall'estensione DIZ."),
        // G04
        QStringLiteral(
            "Ogni archivio potr\u00E0 contenere un numero illimitato di schede, corrispondenti "
            "alle parole o locuzioni contenute nel vocabolario. Per individuare il dizionario "
            "creato senza possibilit\u00E0 di errore, \u00E8 buona norma assegnargli un nome il "
            "pi\u00F9 possibile indicativo utilizzando parole chiave che illustrino l'area "
            "tematica trattata."),
        // G05
        QStringLiteral(
            "Una volta indicato il nome o titolo del dizionario nel campo di testo, l'utente "
            "dovr\u00E0 confermare l'operazione premendo il pulsante Applica e chiudi. A questo "
            "punto, si torner\u00E0 nella finestra di partenza del programma dove si potr\u00E0 "
            "fare clic sul pulsante Apri dizionario esistente per visualizzare un elenco di "
            "selezione contenente tutti i dizionari creati. Fatto ci\u00F2, baster\u00E0 fare "
            "clic sul nome del dizionario in elenco che si intende gestire e premere il pulsante "
            "Apri archivio."),
        // G06
        QStringLiteral(
            "L'icona del cestino consente di eliminare il dizionario selezionato. Questa "
            "funzione va utilizzata con molta cautela dal momento che un archivio eliminato non "
            "pu\u00F2 essere recuperato."),
        // G07
        QStringLiteral(
            "Per compilare una nuova scheda, bisogna fare clic sul pulsante Nuovo, compilare i "
            "campi di testo e premere Salva. Si tenga presente che i campi riguardanti la parola "
            "o locuzione e la definizione concisa dello stesso lemma sono a compilazione "
            "obbligatoria."),
        // G08
        QStringLiteral(
            "La scheda di ogni parola o locuzione pu\u00F2 essere visualizzata a schermo o "
            "stampata su carta. I dati da indicare in ciascuna scheda riguardano il lemma, il "
            "settore di appartenenza, vale a dire l'ambito in cui il termine viene usato, il "
            "nome di chi lo ha creato, se noto, l'anno di coniazione, una dettagliata "
            "spiegazione del significato del termine, eventualmente corredata da esempi, una "
            "definizione concisa del lemma e ogni ulteriore annotazione."),
        // G09
        QStringLiteral(
            "Il pulsante Trova consente di effettuare una ricerca fra le parole o locuzioni "
            "presenti nel dizionario e di richiamare la scheda del lemma di proprio interesse "
            "con un doppio clic. E' possibile effettuare ricerche in archivio anche utilizzando "
            "pi\u00F9 filtri contemporaneamente. Ci\u00F2 consente, ad esempio, di ottenere "
            "l'elenco di tutti i lemmi di un determinato settore, coniati dallo stesso creatore "
            "oppure nella cui scheda \u00E8 stata abbinata una specifica parola nel campo delle "
            "note."),
        // G10
        QStringLiteral(
            "Per aggiornare la scheda di un lemma, bisogna visualizzarla nella schermata di "
            "lavoro usando le frecce di scorrimento dei record o la funzione di ricerca, "
            "apportare le modifiche desiderate nei campi di testo e premere Salva."),
        // G11
        QStringLiteral(
            "La casella Completato va spuntata per annotare che la scheda descrittiva della "
            "parola o locuzione \u00E8 stata completata. Il pulsante con l'icona del visto "
            "consente di visualizzare l'elenco di tutte le schede che devono ancora essere "
            "ultimate."),
        // G12
        QStringLiteral(
            "Appositi pulsanti consentono di visualizzare l'anteprima della scheda della parola "
            "o locuzione aperta al momento o di stamparla su carta."),
        // G13
        QStringLiteral(
            "E' inoltre possibile esportare l'intero dizionario in un foglio di Microsoft Excel. "
            "L'esportazione riguarder\u00E0 tutte le informazioni presenti nelle schede dei "
            "lemmi ad eccezione delle spiegazioni dettagliate."),
        // G14
        QStringLiteral(
            "Conformemente alla normativa sulla privacy, l'accesso al software \u00E8 protetto "
            "da una password che deve essere costituita da almeno otto caratteri e che pu\u00F2 "
            "essere cambiata dall'utente autorizzato tutte le volte che desidera. Per il primo "
            "accesso al programma e dopo ogni installazione, bisogna utilizzare la parola chiave "
            "\"chiaveiniziale\" (scritta senza le virgolette)."),
        // G15
        QStringLiteral(
            "Glossora pu\u00F2 essere utilizzato anche in una rete locale se si ha "
            "necessit\u00E0 di condividere gli archivi fra pi\u00F9 postazioni di lavoro."),
        // G16
        QStringLiteral(
            "Glossora funziona anche su chiavetta USB. A tal fine, basta copiare la cartella del "
            "programma su pen-drive e fare doppio clic sull'icona dell'applicazione per "
            "eseguirla. La copia della cartella su dispositivo esterno \u00E8 anche il metodo "
            "pi\u00F9 veloce per effettuare il backup di tutti gli archivi."),
        // G17
        QStringLiteral(
            "Glossora \u00E8 quindi lo strumento ideale per chi lavora in ambienti altamente "
            "professionali e vuole tenere traccia della terminologia settoriale o creare manuali "
            "di istruzioni e guide tecniche di facile consultazione. L'utente rester\u00E0 "
            "piacevolmente sorpreso nel constatare come il software richieda tempi di "
            "apprendimento praticamente nulli."),
        // G18
        QStringLiteral(
            "Il pulsante Esporta archivio consente di esportare tutte le schede del dizionario "
            "in un foglio di lavoro di Microsoft Excel, che potr\u00E0 essere aperto con "
            "qualsiasi software in grado di gestire i file in formato XLS (ad esempio, con Open "
            "Office, Libre Office o Microsoft Office)."),
        // G19
        QStringLiteral(
            "Dopo aver aperto la finestra contenente la griglia dei dati, bisogna fare clic "
            "sull'icona di Excel. Questa operazione crea in tempo reale un file in formato XLS "
            "contenente le schede in archivio, che potr\u00E0 essere aperto immediatamente "
            "rispondendo affermativamente al messaggio di domanda che appare."),
        // G20
        QStringLiteral("A questo punto \u00E8 sufficiente salvare il file sul proprio disco fisso "
                       "assegnandogli un nome qualsiasi."),
    };
    return paragrafi;
}

// Publishing has a topic of its own, after the paragraphs above.
const QStringList &Pubblicazione()
{
    static const QStringList paragrafi = {
        QStringLiteral(
            "Il comando Pubblica, sulla barra con il nome del dizionario (Ctrl+Maiusc+B), "
            "raccoglie le schede salvate in archivio e ne fa un libro in PDF, da stampare o da "
            "sfogliare sullo schermo, oppure un sito web da aprire con qualsiasi browser."),
        QStringLiteral(
            "Le voci seguono l'ordine alfabetico italiano: maiuscole, minuscole e accenti non "
            "separano le parole, e le parole uguali restano nell'ordine in cui sono state "
            "inserite. Ogni lettera iniziale apre una sezione; le parole che non cominciano con "
            "una lettera sono raccolte sotto il segno #."),
        QStringLiteral(
            "Si può pubblicare tutto il dizionario oppure soltanto le schede completate, "
            "le schede di un settore o le parole con l'iniziale compresa tra due lettere. Le "
            "scelte valgono sia per il libro sia per il sito."),
        QStringLiteral(
            "Il libro si apre con un frontespizio che riporta il nome del dizionario, il numero "
            "delle voci e la data; seguono le voci su due colonne, con la prima e l'ultima "
            "parola della pagina in testa e il numero della pagina in fondo. Il margine interno "
            "è più largo, per la rilegatura. Anteprima mostra il libro sullo schermo, "
            "Stampa lo manda alla stampante, Salva PDF lo scrive in un documento con i caratteri "
            "incorporati, in formato A4 o Letter."),
        QStringLiteral(
            "Crea sito web scrive in una cartella la pagina index.html, con le lettere e una "
            "casella di ricerca, e una pagina per ogni lettera. Il sito non ha bisogno di un "
            "server né di una connessione a Internet: basta aprire index.html. La ricerca "
            "trova le parole e le parole delle definizioni mentre si scrive."),
        QStringLiteral(
            "Il documento o la cartella di prima vengono sostituiti soltanto quando il nuovo "
            "libro o il nuovo sito sono completi: un'operazione annullata o non riuscita li "
            "lascia com'erano. Una cartella che contiene altri file non viene mai toccata."),
        QStringLiteral(
            "Le stesse operazioni si possono eseguire dalla riga di comando: \u00ABglossora "
            "pubblica libro\u00BB o \u00ABglossora pubblica sito\u00BB, seguiti dal "
            "dizionario e dal documento o dalla cartella da creare. La password di accesso "
            "viene chiesta senza mostrarla sullo schermo; \u00ABglossora --help\u00BB elenca "
            "i comandi e le loro opzioni."),
    };
    return paragrafi;
}

// Exchange with other programs, a topic of its own too.
const QStringList &Scambio()
{
    static const QStringList paragrafi = {
        QStringLiteral(
            "Il comando Scambia, sulla barra con il nome del dizionario (Ctrl+Maiusc+I), apre lo "
            "scambio con gli altri programmi: i fogli di calcolo e i programmi di traduzione e "
            "di terminologia."),
        QStringLiteral(
            "Esporta scrive tutte le schede del dizionario in un file TBX (il formato di "
            "scambio dei glossari, nella variante TBX-Basic), XLSX (Microsoft Excel, "
            "LibreOffice Calc) o CSV (testo con i campi separati da virgole o da punti e "
            "virgola, con il segno BOM per Excel se serve). Tutti i file sono in UTF-8 e ogni "
            "cella del foglio è testo: nulla viene preso per un numero o una formula. Il "
            "file di prima è sostituito solo a lavoro finito."),
        QStringLiteral(
            "Nel file TBX ogni scheda \u00E8 una voce (termEntry) con la sezione in italiano: la "
            "parola \u00E8 il termine; il settore \u00E8 il campo tematico (subjectField); la "
            "definizione concisa \u00E8 la definizione (definition); la spiegazione \u00E8 una "
            "nota della sezione italiana e le note una nota della voce; il creatore e l'anno "
            "registrano la nascita del termine (origination, con il responsabile e la data); il "
            "segno di scheda completata \u00E8 una nota del termine che comincia con \u00ABScheda "
            "completata:\u00BB. Un campo vuoto non viene scritto."),
        QStringLiteral(
            "Importa legge un file CSV (UTF-8 o Windows-1252, con il separatore trovato da "
            "sé), XLSX, TBX o il Dizionario.xls del programma. Le colonne sono associate ai "
            "campi della scheda secondo i loro nomi, e l'associazione si può cambiare. "
            "L'anteprima mostra che cosa diventerebbe ogni riga: una scheda nuova; una parola "
            "già presente nel dizionario, che si può saltare, sostituire o aggiungere "
            "come nuova scheda; un testo troppo lungo per il suo campo, tagliato nel punto "
            "indicato; caratteri che il dizionario non può conservare; una riga senza "
            "parola, che viene saltata."),
        QStringLiteral(
            "Nulla viene scritto prima della conferma. Il dizionario viene prima copiato "
            "accanto a sé, con la data e l'ora nel nome; le nuove schede sono aggiunte "
            "in fondo tutte insieme e le sostituzioni scritte al loro posto. Un'importazione "
            "annullata o non riuscita lascia il dizionario com'era."),
        QStringLiteral(
            "Dalla riga di comando: «glossora esporta tbx» (oppure xlsx, csv, xls) "
            "seguito dal dizionario e dal file, e «glossora importa» seguito dal "
            "dizionario e dal file; con --prova l'importazione mostra soltanto l'anteprima, "
            "senza scrivere nulla."),
    };
    return paragrafi;
}

// Dictionaries kept on a team's server, a topic of its own too.
const QStringList &Server()
{
    static const QStringList paragrafi = {
        QStringLiteral(
            "Un dizionario pu\u00F2 stare anche sul server PostgreSQL di un gruppo di lavoro: "
            "pi\u00F9 persone lo consultano e lo compilano insieme, ciascuna dalla propria "
            "postazione. Nella schermata Apertura dizionario, sotto l'elenco dei file, l'elenco "
            "del server mostra i dizionari condivisi del server scelto."),
        QStringLiteral(
            "Ogni server si aggiunge una volta sola con il pulsante Nuova: si indicano un nome a "
            "piacere per la connessione, il nome o l'indirizzo del server, la porta (di solito "
            "5432), il database, l'utente e la cifratura del collegamento (TLS). Modifica "
            "cambia la connessione scelta. Le connessioni sono scritte nel file Server.ini della "
            "cartella del programma."),
        QStringLiteral(
            "La password non viene mai scritta dal programma. Se l'utente la tiene nel file "
            "~/.pgpass (o nel file indicato dalla variabile PGPASSFILE), il collegamento avviene "
            "senza domande; altrimenti il programma la chiede al primo collegamento e la ricorda "
            "soltanto fino alla chiusura. Se il server rifiuta la password, la richiesta viene "
            "ripetuta; Annulla rinuncia al collegamento."),
        QStringLiteral(
            "Per aprire un dizionario del server basta selezionarlo nell'elenco del server e "
            "premere Apri archivio, oppure Invio. La barra del nome mostra il dizionario e, tra "
            "parentesi, la connessione. La ricerca, le schede da completare, l'anteprima, la "
            "stampa, l'esportazione, la pubblicazione e lo scambio funzionano come per i file."),
        QStringLiteral(
            "Pi\u00F9 persone possono lavorare sullo stesso dizionario nello stesso momento. Se "
            "al salvataggio la scheda risulta modificata da un'altra postazione dopo essere "
            "stata mostrata, il programma chiede che cosa fare: mostrare la scheda come l'ha "
            "salvata l'altra postazione, sovrascriverla con la propria oppure annullare e "
            "continuare a lavorare. Se il collegamento si interrompe, la scheda resta sullo "
            "schermo, non salvata, e il programma propone di ricollegarsi e riprovare."),
        QStringLiteral(
            "Mentre una scheda \u00E8 sullo schermo, se un'altra postazione la salva compare un "
            "avviso nella barra in fondo alla schermata, con il comando Mostra la versione "
            "salvata che rilegge la scheda. Se la scheda contiene modifiche non salvate, il "
            "programma chiede prima se salvarle: quanto digitato non va mai perso senza una "
            "domanda."),
        QStringLiteral(
            "Chi gestisce il server decide chi pu\u00F2 modificare i dizionari. Un utente con "
            "il solo permesso di lettura apre, cerca, stampa, pubblica ed esporta, ma il "
            "salvataggio e l'importazione gli vengono rifiutati con un messaggio. I dizionari "
            "del server si creano caricandoli e si eliminano soltanto da chi gestisce il "
            "server."),
        QStringLiteral(
            "Carica sul server copia sul server scelto il dizionario selezionato nell'elenco dei "
            "file, con lo stesso nome; Scarica nella cartella copia il dizionario selezionato "
            "nell'elenco del server in un file della cartella del programma, che sostituisce un "
            "file con lo stesso nome solo dopo una conferma. Le schede arrivano identiche, byte "
            "per byte. L'importazione da altri programmi in un dizionario del server viene "
            "scritta tutta insieme o per niente, senza bisogno di una copia."),
    };
    return paragrafi;
}

// First and last paragraph of a topic, counted from 1.
std::pair<int, int> Intervallo(ArgomentoGuida argomento)
{
    switch (argomento) {
    case ArgomentoGuida::Panoramica:
        return {1, 17};
    case ArgomentoGuida::Dizionari:
        return {3, 13};
    case ArgomentoGuida::Esportazione:
        return {18, 20};
    case ArgomentoGuida::Pubblicazione:
    case ArgomentoGuida::Scambio:
    case ArgomentoGuida::Server:
        break;
    }
    return {1, 0};
}

} // namespace

QString Titolo(ArgomentoGuida argomento)
{
    switch (argomento) {
    case ArgomentoGuida::Panoramica:
        return QStringLiteral("uno sguardo a Glossora");
    case ArgomentoGuida::Dizionari:
        return QStringLiteral("Gestione dizionari");
    case ArgomentoGuida::Esportazione:
        return QStringLiteral("Esportazione dizionario in Microsoft Excel");
    case ArgomentoGuida::Pubblicazione:
        return QStringLiteral("Pubblicazione del dizionario: libro e sito web");
    case ArgomentoGuida::Scambio:
        return QStringLiteral("Scambio con altri programmi: TBX, XLSX e CSV");
    case ArgomentoGuida::Server:
        return QStringLiteral("Dizionari condivisi su un server");
    }
    return QString();
}

QStringList Paragrafi(ArgomentoGuida argomento)
{
    if (argomento == ArgomentoGuida::Pubblicazione)
        return Pubblicazione();
    if (argomento == ArgomentoGuida::Scambio)
        return Scambio();
    if (argomento == ArgomentoGuida::Server)
        return Server();
    const auto [primo, ultimo] = Intervallo(argomento);
    return Tutti().mid(primo - 1, ultimo - primo + 1);
}

QString Testo(ArgomentoGuida argomento)
{
    return Paragrafi(argomento).join(QStringLiteral("\r\n\r\n"));
}

} // namespace Aiuto
