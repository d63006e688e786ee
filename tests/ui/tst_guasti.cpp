// What each writer does when the disk, the folder or another workstation gets in its way: the
// message the user sees, and the file on disk either whole as before or written as reported.
// Run by an unprivileged user, so that read-only files and folders refuse as they would for
// anyone (root writes through them).
#include "FileProva.h"
#include "LimiteFile.h"
#include "Registratore.h"
#include "Schermate.h"
#include "core/access/Accesso.h"
#include "core/common/Programma.h"
#include "core/data/Archivio.h"
#include "core/editor/SchedaCorrente.h"
#include "core/search/Ricerca.h"
#include "ui/access/CambiaPassword.h"
#include "ui/editor/Dizionario.h"
#include "ui/output/ExpDizionario.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLockFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QSysInfo>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The four write paths under test. Bersaglio maps each one to the file it writes, and Esegui
// drives it through its screen.
enum class Scrittore
{
    SalvaInPosto,
    SalvaNuova,
    Esporta,
    CambiaPassword
};

// The obstacles scrittori puts in the way of a write before running it.
enum class Guasto
{
    DiscoPieno,
    FileSolaLettura,
    CartellaSolaLettura,
    CartellaAlPosto,
    Collegamento,
    // A file of another kind has taken the dictionary's name.
    AltroFile,
    // A lock file written by hand, with no process of this test holding it.
    BloccoAbbandonato,
    // In both live-lock cases a QLockFile held by the test keeps the lock; the first also cancels
    // the progress window, the second lets the wait run out.
    BloccoVivoAnnullato,
    BloccoVivoFinoAllaFine
};

// Expected messages, compared exactly with the last one recorded, so their mixed line endings must
// match character for character.
const QString salvataInPosto =
    QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
const QString inserita = QStringLiteral("La scheda corrente \u00E8 stata inserita in archivio.");
const QString esportata =
    QStringLiteral("Le schede in archivio sono state esportate con successo.\r\n\r\nSi vuole "
                   "aprire il file di Excel?");
const QString esportazioneFallita =
    QStringLiteral("Attenzione: il sistema non permette di esportare i dati.\n\r\n\rAccertarsi "
                   "che il file di Excel non sia gi\u00E0 aperto.");
const QString passwordCambiata = QStringLiteral("Modifica della password completata con successo.");
const QString erroreModifica = QStringLiteral(
    "Attenzione: si \u00E8 verificato un errore durante la procedura di modifica della password. "
    "Si consiglia di reinstallare il software.");

// Builds one dictionary record as the raw bytes of a TScheda that starts empty and has only the
// word and the definition filled. Records are concatenated to form a file, and
// dizionarioInSolaLettura reads the second of two records back at position 2.
QByteArray Record(const QString &parola, const QString &definizione)
{
    TScheda scheda = SchedaVuota();
    ScriviCampo(scheda.Parola, parola);
    ScriviCampo(scheda.Definizione, definizione);
    return QByteArray(reinterpret_cast<const char *>(&scheda), sizeof scheda);
}

// Presses Annulla on the progress window as soon as it shows.
void AnnullaIlProgresso()
{
    // Parented to qApp so it outlives the calling scope. It checks every 50 ms until a visible
    // QProgressDialog appears, clicks that dialog's push button, then deletes itself; it is
    // started before the write, so it is already polling when the wait begins.
    auto *controllo = new QTimer(qApp);
    QObject::connect(controllo, &QTimer::timeout, controllo, [controllo] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialogo = qobject_cast<QProgressDialog *>(w);
            if (dialogo && dialogo->isVisible()) {
                QTest::mouseClick(dialogo->findChild<QPushButton *>(), Qt::LeftButton);
                controllo->deleteLater();
                return;
            }
        }
    });
    controllo->start(50);
}

} // namespace

// Declaring the enums as metatypes lets them serve as QTest data columns.
Q_DECLARE_METATYPE(Scrittore)
Q_DECLARE_METATYPE(Guasto)

class TestGuasti : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void scrittori_data();
    void scrittori();
    void dizionarioInSolaLettura();

private:
    // Paths inside the folder of the current test, which init replaces each time.
    QString Percorso(const QString &nome) const { return cartella->filePath(nome); }
    QString Dizionario() const { return Percorso(QStringLiteral("Prova.diz")); }
    QString Bersaglio(Scrittore scrittore) const;
    void Esegui(Scrittore scrittore);
    // Finds a child by object name and type, giving null when either does not match.
    template <class T> T *C(QWidget *schermata, const char *nome)
    {
        return schermata->findChild<T *>(QString::fromLatin1(nome));
    }

    // Made anew in init, so each test starts with a fresh folder and a fresh recorder, and Ultimo
    // and avvisi reflect only that test.
    std::unique_ptr<QTemporaryDir> cartella;
    std::unique_ptr<TRegistratore> registratore;
};

void TestGuasti::initTestCase()
{
    // A do-nothing handler, so a termination request from any screen leaves the test running.
    ImpostaGestoreTermina([] {});
    CreaSchermate();
}

void TestGuasti::init()
{
    cartella = std::make_unique<QTemporaryDir>();
    QVERIFY(cartella->isValid());
    ImpostaCartellaProgramma(cartella->path());
    // The dictionary starts with one record; DiscoPieno sizes its file limit from this content.
    Scrivi(Dizionario(), Record("Arresto", "Fermata"));
    // Gives the export target known contents, so a failed export can be proven to have left it
    // untouched.
    Scrivi(Percorso("Dizionario.xls"), "il foglio di prima");
    // Set in capitals, while the change form types "vecchia" and scrittori later expects Verifica
    // to accept "vecchia", so the check must not depend on letter case.
    QVERIFY(Accesso::Imposta(QStringLiteral("VECCHIA")));
    registratore = std::make_unique<TRegistratore>();
    for (QWidget *w : QApplication::topLevelWidgets())
        w->hide();
}

void TestGuasti::cleanup()
{
    // The folder must be writable again to be removed.
    QFile::setPermissions(cartella->path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The recorder is released before the folder, and the folder's removal needs the permissions
    // restored just above.
    registratore.reset();
    cartella.reset();
}

QString TestGuasti::Bersaglio(Scrittore scrittore) const
{
    switch (scrittore) {
    case Scrittore::SalvaInPosto:
    case Scrittore::SalvaNuova:
        return Dizionario();
    case Scrittore::Esporta:
        return Percorso("Dizionario.xls");
    case Scrittore::CambiaPassword:
        return Accesso::PercorsoArchivio();
    }
    // Reached only if the switch gets a value outside the four listed.
    return QString();
}

void TestGuasti::Esegui(Scrittore scrittore)
{
    TfrmDizionario *editor = programma->frmDizionario;
    switch (scrittore) {
    case Scrittore::SalvaInPosto:
    case Scrittore::SalvaNuova:
        // Save in place moves to the first existing record with cmdPrimo and overwrites it; a new
        // entry starts a blank one with cmdNuovo and appends it on save.
        editor->ApriDizionario(TDizionario(Dizionario()), QStringLiteral("Prova"));
        editor->show();
        QTest::mouseClick(
            C<QWidget>(editor, scrittore == Scrittore::SalvaInPosto ? "cmdPrimo" : "cmdNuovo"),
            Qt::LeftButton);
        C<QLineEdit>(editor, "txtDefinizione")->setText(QStringLiteral("Nuova definizione"));
        C<QLineEdit>(editor, "txtParola")->setText(QStringLiteral("Scritta adesso"));
        QTest::mouseClick(C<QWidget>(editor, "cmdSalva"), Qt::LeftButton);
        return;
    case Scrittore::Esporta: {
        // A local export screen tied to the editor; Collega joins it to the program before it is
        // shown.
        TfrmExpDizionario schermata(editor, Dizionario());
        programma->Collega(schermata);
        schermata.show();
        // Export now: yes; open the sheet: no.
        registratore->risposte = {RispostaMessaggio::Si, RispostaMessaggio::No};
        QTest::mouseClick(C<QWidget>(&schermata, "cmdEsporta"), Qt::LeftButton);
        return;
    }
    case Scrittore::CambiaPassword: {
        TfrmCambiaPassword *schermata = programma->frmCambiaPassword;
        schermata->show();
        // The old password is typed in lower case against the "VECCHIA" set in init.
        C<QLineEdit>(schermata, "txtPasswordOld")->setText(QStringLiteral("vecchia"));
        C<QLineEdit>(schermata, "txtPasswordNew")->setText(QStringLiteral("nuova"));
        C<QLineEdit>(schermata, "txtConferma")->setText(QStringLiteral("nuova"));
        QTest::mouseClick(C<QPushButton>(schermata, "cmdOK"), Qt::LeftButton);
        return;
    }
    }
}

void TestGuasti::scrittori_data()
{
    QTest::addColumn<Scrittore>("scrittore");
    QTest::addColumn<Guasto>("guasto");
    QTest::addColumn<QString>("messaggio");
    // Whether the file on disk changes: only when the message says it was written.
    QTest::addColumn<bool>("scritto");

    const QString accesso = TSchedaCorrente::TestoErroreAccesso();
    const QString bloccato = TSchedaCorrente::TestoBloccato();
    const auto riga = [](const char *nome, Scrittore s, Guasto g, const QString &m, bool w) {
        QTest::newRow(nome) << s << g << m << w;
    };
    using S = Scrittore;
    using G = Guasto;
    // A record written in its place takes no new room.
    riga("save in place, full disk", S::SalvaInPosto, G::DiscoPieno, salvataInPosto, true);
    riga("save in place, read-only file", S::SalvaInPosto, G::FileSolaLettura, accesso, false);
    riga("save in place, read-only folder", S::SalvaInPosto, G::CartellaSolaLettura, salvataInPosto,
         true);
    riga("save in place, a folder in its place", S::SalvaInPosto, G::CartellaAlPosto, accesso,
         false);
    // A link may lead to any file of the user's: it is never written through.
    const QString collegamento =
        TestoErrore(ErroreArchivio(ErroreArchivio::Motivo::Collegamento), accesso);
    const QString altroFile =
        TestoErrore(ErroreArchivio(ErroreArchivio::Motivo::NonDizionario), accesso);
    riga("save in place, through a link", S::SalvaInPosto, G::Collegamento, collegamento, false);
    riga("save in place, a text file in its place", S::SalvaInPosto, G::AltroFile, altroFile,
         false);

    // Appending needs room beyond the current size, so a full disk refuses the new entry and the
    // file stays as it was.
    riga("new entry, full disk", S::SalvaNuova, G::DiscoPieno, accesso, false);
    riga("new entry, read-only file", S::SalvaNuova, G::FileSolaLettura, accesso, false);
    // No room for the lock that keeps two workstations apart.
    riga("new entry, read-only folder", S::SalvaNuova, G::CartellaSolaLettura, accesso, false);
    riga("new entry, a folder in its place", S::SalvaNuova, G::CartellaAlPosto, accesso, false);
    riga("new entry, through a link", S::SalvaNuova, G::Collegamento, collegamento, false);
    riga("new entry, a text file in its place", S::SalvaNuova, G::AltroFile, altroFile, false);
    riga("new entry, a lock left by a dead process", S::SalvaNuova, G::BloccoAbbandonato, inserita,
         true);
    // Cancelling the wait should leave no message, so the last recorded one is expected empty, and
    // the file is unchanged.
    riga("new entry, a live lock, the user stops waiting", S::SalvaNuova, G::BloccoVivoAnnullato,
         QString(), false);
    riga("new entry, a live lock for the whole wait", S::SalvaNuova, G::BloccoVivoFinoAllaFine,
         bloccato, false);

    riga("export, full disk", S::Esporta, G::DiscoPieno, esportazioneFallita, false);
    riga("export, read-only file", S::Esporta, G::FileSolaLettura, esportazioneFallita, false);
    riga("export, read-only folder", S::Esporta, G::CartellaSolaLettura, esportazioneFallita,
         false);
    riga("export, a folder in its place", S::Esporta, G::CartellaAlPosto, esportazioneFallita,
         false);

    riga("password, full disk", S::CambiaPassword, G::DiscoPieno, erroreModifica, false);
    riga("password, read-only file", S::CambiaPassword, G::FileSolaLettura, erroreModifica, false);
    riga("password, read-only folder", S::CambiaPassword, G::CartellaSolaLettura, erroreModifica,
         false);
    riga("password, a folder in its place", S::CambiaPassword, G::CartellaAlPosto, erroreModifica,
         false);
    // A secret is never written through a link.
    riga("password, through a link", S::CambiaPassword, G::Collegamento, erroreModifica, false);
}

void TestGuasti::scrittori()
{
    QFETCH(Scrittore, scrittore);
    QFETCH(Guasto, guasto);
    QFETCH(QString, messaggio);
    QFETCH(bool, scritto);
    // Every obstacle is set up against this path before the original bytes are read.
    const QString bersaglio = Bersaglio(scrittore);
    // What the check reads: the file itself, or the one the link leads to.
    QString letto = bersaglio;
    std::unique_ptr<QLockFile> altro;
    std::unique_ptr<TLimiteFile> limite;
    switch (guasto) {
    case Guasto::DiscoPieno:
        break;
    case Guasto::FileSolaLettura:
        // Owner read only, so the program cannot open the file for writing.
        QVERIFY(QFile::setPermissions(bersaglio, QFileDevice::ReadOwner));
        break;
    case Guasto::CartellaSolaLettura:
        // Without write permission on the folder, existing files can still be rewritten in place,
        // but nothing can be created, removed or renamed there.
        QVERIFY(QFile::setPermissions(cartella->path(),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        break;
    case Guasto::CartellaAlPosto:
        // The file is replaced by a directory with the same name.
        QVERIFY(QFile::remove(bersaglio));
        QVERIFY(QDir().mkdir(bersaglio));
        break;
    case Guasto::Collegamento:
        QVERIFY(QDir().mkdir(Percorso("altrove")));
        // The real file moves into "altrove" and a symbolic link takes its place, so letto follows
        // the link to check whether the file behind it changed.
        letto = Percorso("altrove/") + QFileInfo(bersaglio).fileName();
        QVERIFY(QFile::rename(bersaglio, letto));
        QVERIFY(QFile::link(letto, bersaglio));
        break;
    case Guasto::AltroFile:
        // Plain settings text repeated 300 times, far longer than the single record the dictionary
        // held.
        Scrivi(bersaglio, QByteArray("[Impostazioni]\nLingua=it\n").repeated(300));
        break;
    case Guasto::BloccoAbbandonato:
        // A lock left in the three-line form QLockFile reads, naming this host; the matching row
        // expects the new entry to be inserted anyway.
        Scrivi(bersaglio + ".lock",
               "999999999\nglossora\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        break;
    case Guasto::BloccoVivoAnnullato:
    case Guasto::BloccoVivoFinoAllaFine:
        altro = std::make_unique<QLockFile>(bersaglio + ".lock");
        // tryLock(0) takes the lock without waiting, and the lock is held until altro goes out of
        // scope at the end of the test.
        QVERIFY(altro->tryLock(0));
        if (guasto == Guasto::BloccoVivoAnnullato)
            AnnullaIlProgresso();
        break;
    }
    const QByteArray prima = Leggi(letto);
    // No room on the disk: a record fits only where one is already; a new file gets nothing.
    if (guasto == Guasto::DiscoPieno)
        limite = std::make_unique<TLimiteFile>(bersaglio == Dizionario() ? rlim_t(prima.size())
                                                                         : rlim_t(16));
    Esegui(scrittore);
    // The cap is lifted right after the write, so the test's own reads and writes below are not
    // limited.
    limite.reset();

    QCOMPARE(registratore->Ultimo(), messaggio);
    // A directory cannot be read back as a file, so the check is only that it is still a
    // directory.
    if (guasto == Guasto::CartellaAlPosto) {
        QVERIFY(QFileInfo(bersaglio).isDir());
    } else if (scritto) {
        QVERIFY(Leggi(letto) != prima);
    } else {
        QCOMPARE(Leggi(letto), prima);
    }
    if (guasto == Guasto::Collegamento)
        QVERIFY(QFileInfo(bersaglio).isSymLink());
    // Whatever happened, the old password opens or the new one does, never neither.
    QFile::setPermissions(cartella->path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Every password row fails to write, so the old password must still open. With a directory in
    // place of the password archive there is nothing to read, so that row is skipped.
    if (scrittore == Scrittore::CambiaPassword && guasto != Guasto::CartellaAlPosto)
        QCOMPARE(Accesso::Verifica(QStringLiteral("vecchia")), Accesso::Esito::Corretta);
}

// A dictionary file the user may only read: browsing, searching, reading by position and listing
// for export all work without a warning, and only saving reports the access error and leaves the
// file unchanged.
void TestGuasti::dizionarioInSolaLettura()
{
    // A reference glossary on a share this user may only read.
    Scrivi(Dizionario(), Record("Arresto", "Fermata") + Record("Bozza", "Da completare"));
    const QByteArray prima = Leggi(Dizionario());
    QVERIFY(QFile::setPermissions(Dizionario(), QFileDevice::ReadOwner));

    TfrmDizionario *editor = programma->frmDizionario;
    editor->ApriDizionario(TDizionario(Dizionario()), QStringLiteral("Prova"));
    editor->show();
    QTest::mouseClick(C<QWidget>(editor, "cmdUltimo"), Qt::LeftButton);
    QCOMPARE(C<QLineEdit>(editor, "txtParola")->text(), QStringLiteral("Bozza"));
    QTest::mouseClick(C<QWidget>(editor, "cmdIndietro"), Qt::LeftButton);
    QCOMPARE(C<QLineEdit>(editor, "txtParola")->text(), QStringLiteral("Arresto"));
    // The lower-case "bozza" in the first of the six criteria finds the one record "Bozza", so the
    // match ignores case.
    QCOMPARE(Ricerca::Cerca(Dizionario(), {"bozza", "", "", "", "", ""}).Quante(), 1);
    QCOMPARE(LeggiCampo(Ricerca::LeggiScheda(Dizionario(), 2).Parola), QStringLiteral("Bozza"));
    {
        // The export screen lives only in this block, so it is gone before avvisi is checked.
        TfrmExpDizionario schermata(editor, Dizionario());
        schermata.show();
        QCOMPARE(C<QTableView>(&schermata, "grdRecords")->model()->rowCount(), 2);
    }
    QVERIFY(registratore->avvisi.isEmpty());

    // Changing the word of the current record, "Arresto", and saving is the only write attempted
    // on the read-only file.
    C<QLineEdit>(editor, "txtParola")->setText(QStringLiteral("Arresto cardiaco"));
    QTest::mouseClick(C<QWidget>(editor, "cmdSalva"), Qt::LeftButton);
    QCOMPARE(registratore->Ultimo(), TSchedaCorrente::TestoErroreAccesso());
    QCOMPARE(Leggi(Dizionario()), prima);
}

QTEST_MAIN(TestGuasti)
#include "tst_guasti.moc"
