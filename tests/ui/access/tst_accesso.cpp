/*
 * Drives the login and password-change screens with QTest against a password store written into a
 * temporary program folder, then checks the recorded messages, the visible screen and what the
 * store holds afterwards. Each case builds the store's bytes: a libsodium hash, an enciphered
 * value with its cipher, or damaged or over-costly content. Archivio writes those bytes, sometimes
 * behind a symbolic link, before fields are typed or set and buttons clicked. init hides every
 * window, deletes the store and makes a fresh TRegistratore, so each case starts on the login
 * screen with no messages. A TLimiteFile held in a scope stands for a full disk, and equal
 * Istantanea snapshots show that a refused write changed nothing in the folder. The last case
 * types random XOR-masked passwords and searches the process memory for any plain form of them.
 */
#include "Istantanea.h"
#include "LimiteFile.h"
#include "MemoriaProcesso.h"
#include "Registratore.h"
#include "Schermate.h"
#include "core/access/Accesso.h"
#include "core/access/Crypt.h"
#include "core/common/Profilo.h"
#include "core/common/Programma.h"
#include "core/common/Testo.h"
#include "ui/access/CambiaPassword.h"
#include "ui/access/Password.h"
#include "ui/shell/Avvio.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sodium.h>

#include <optional>

namespace {

const QString errata = QStringLiteral("Attenzione: password errata.");
const QString erroreLettura = QStringLiteral(
    "Attenzione: si \u00E8 verificato un errore durante la procedura di lettura della password. "
    "Si consiglia di reinstallare il software.");
const QString erroreModifica = QStringLiteral(
    "Attenzione: si \u00E8 verificato un errore durante la procedura di modifica della password. "
    "Si consiglia di reinstallare il software.");
// Enciphers the values of ArchivioCifrato and of the row without a cipher section; ArchivioCifrato
// writes the same three values in decimal and in this order (0x5A3C = 23100, 0x0805 = 2053, 0x1F2B
// = 7979), so its [Cifratura] section names the cipher that produced Valore.
const TParametriCifratura parametri{0x5A3C, 0x0805, 0x1F2B};
// The first bytes of a Windows program: what a store damaged by a copy might hold.
const QByteArray eseguibile = QByteArrayLiteral("MZ\x90\0\x03\0\0\0\x04\0\0\0\xFF\xFF\0\0");

// A store copied from an earlier installation: the enciphered value and its cipher.
QByteArray ArchivioCifrato(const QString &password)
{
    // Lines end in CR LF after a leading comment line; valoreCifratoDiventaHash later reads
    // Addendo back as 7979, so turning Valore into a hash must keep the [Cifratura] section.
    return "; copia di un'installazione precedente\r\n[Cifratura]\r\nStatoIniziale=23100\r\n"
           "Moltiplicatore=2053\r\nAddendo=7979\r\n[Accesso]\r\nValore=" +
           Encrypt(password, parametri).toLatin1() + "\r\n";
}

// A store whose hash of the password costs what is given, as another program might write it.
QByteArray ConHashDi(QByteArrayView password,
                     unsigned long long passate = crypto_pwhash_OPSLIMIT_INTERACTIVE,
                     size_t memoria = crypto_pwhash_MEMLIMIT_INTERACTIVE,
                     int algoritmo = crypto_pwhash_ALG_ARGON2ID13)
{
    // crypto_pwhash_str_alg writes a NUL-terminated string of at most crypto_pwhash_STRBYTES
    // bytes, so QByteArray(hash) stops at the terminator; when hashing fails, for example because
    // the memory cannot be had, an empty array is returned instead of a store.
    char hash[crypto_pwhash_STRBYTES] = {};
    if (crypto_pwhash_str_alg(hash, password.data(), quint64(password.size()), passate, memoria,
                              algoritmo) != 0)
        return QByteArray();
    // Only an [Accesso] section: the encoded hash carries its own algorithm, memory, passes and
    // lanes, which is what the cost rows vary.
    return "[Accesso]\r\nValore=" + QByteArray(hash) + "\r\n";
}

} // namespace

// Each slot that ends in _data feeds rows to the slot of the same name; the helpers below write
// the store, fill fields and click, and the fields keep what must last across cases.
class TestAccesso : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void accesso_data();
    void accesso();
    void valoreCifratoDiventaHash();
    void valoreCifratoNonRiscrivibile_data();
    void valoreCifratoNonRiscrivibile();
    void sceltaDelTasto();
    void cambio();
    void cambioRifiutato_data();
    void cambioRifiutato();
    void cambioConArchivioNonScrivibile();
    void nessunaCopiaDellaPassword_data();
    void nessunaCopiaDellaPassword();

private:
    void Archivio(const QByteArray &contenuto, bool collegamento = false);
    void Accedi(const QString &password);
    QLineEdit *Campo(QWidget *schermata, const char *nome)
    {
        return schermata->findChild<QLineEdit *>(nome);
    }
    // Set as the program folder in initTestCase and kept for the whole run; the snapshots compare
    // its contents.
    QTemporaryDir cartella;
    // Rebuilt in init, so avvisi and Testi() hold only the messages of the current case.
    std::unique_ptr<TRegistratore> registratore;
    // Made once because each Argon2 hash costs time; most rows build their store from it.
    QString hashSegreto;
    // The memory test's random passwords are kept masked: the test holds no whole copy of one
    // that a search of the memory would find. With its high bit set, the mask leaves no masked
    // byte equal to a byte of any form of a password.
    char maschera = 0;
    QByteArray NuovaPassword() const;
    QByteArray ArchivioPer(const QByteArray &mascherata, bool cifrato) const;
    // Unmasks a single character, so the test never holds a whole plain password in one buffer.
    char Carattere(const QByteArray &mascherata, qsizetype i) const
    {
        return char(mascherata[i] ^ maschera);
    }
    // Types the text key by key, "*" standing for the masked password.
    void Digita(QLineEdit *campo, const QString &modello, const QByteArray &mascherata);
};

// Runs once before all cases: the screens are created after the program folder and the handler are
// set.
void TestAccesso::initTestCase()
{
    ImpostaCartellaProgramma(cartella.path());
    // An empty handler; the rows that end by clicking Esci still go on afterwards to search the
    // memory.
    ImpostaGestoreTermina([] {});
    CreaSchermate();
    // The $argon2id$ prefix shows that Accesso::Hash chooses Argon2id, which the rewrite tests
    // also expect of new hashes.
    hashSegreto = Accesso::Hash(QStringLiteral("SEGRETO"));
    QVERIFY(hashSegreto.startsWith("$argon2id$"));
    // 0x80 | n with n in 0..0x7F gives 0x80..0xFF; for n = 0x15 the mask is 0x95 and 'a' (0x61)
    // becomes 0xF4.
    maschera = char(0x80 | randombytes_uniform(0x80));
}

QByteArray TestAccesso::NuovaPassword() const
{
    // sizeof counts the terminating NUL, so sizeof ammessi - 1 is 36 and randombytes_uniform gives
    // an unbiased index from 0 to 35.
    static constexpr char ammessi[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // The buffer can start uninitialised because the loop writes each of its 24 bytes.
    QByteArray mascherata(24, Qt::Uninitialized);
    for (char &c : mascherata)
        c = char(ammessi[randombytes_uniform(sizeof ammessi - 1)] ^ maschera);
    return mascherata;
}

void TestAccesso::init()
{
    // Hiding every top-level window first means a screen left open by the previous case cannot
    // satisfy a later visibility check.
    for (QWidget *w : QApplication::topLevelWidgets())
        w->hide();
    // Without a store, a case that writes none runs as the missing-store row.
    QFile::remove(Accesso::PercorsoArchivio());
    // Resetting before make_unique destroys the old recorder before the new one is built, so two
    // never exist at once.
    registratore.reset();
    registratore = std::make_unique<TRegistratore>();
    // Each case starts from the login screen, made the active window so that key clicks reach its
    // field.
    programma->frmPassword->show();
    QApplication::setActiveWindow(programma->frmPassword);
}

// The store, or a link in its place to a file that holds it.
void TestAccesso::Archivio(const QByteArray &contenuto, bool collegamento)
{
    // With collegamento the content goes to altro.ini and the store path becomes a link to it;
    // QFile::link refuses a name already taken, which init's removal of the store prevents.
    const QString bersaglio = cartella.filePath("altro.ini");
    QFile::remove(bersaglio);
    QFile f(collegamento ? bersaglio : Accesso::PercorsoArchivio());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contenuto);
    if (collegamento)
        QVERIFY(QFile::link(bersaglio, Accesso::PercorsoArchivio()));
}

void TestAccesso::Accedi(const QString &password)
{
    // The text is set in one go rather than typed; the clicked OK performs the whole check before
    // this returns, so callers test its result at once.
    auto *campo = Campo(programma->frmPassword, "txtPassword");
    campo->setText(password);
    QTest::mouseClick(programma->frmPassword->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
}

void TestAccesso::Digita(QLineEdit *campo, const QString &modello, const QByteArray &mascherata)
{
    // Other characters go as their Latin-1 key; '*' expands to the password one unmasked character
    // per key click, so " * " types a blank, the 24 characters and a blank.
    for (const QChar c : modello) {
        if (c != u'*') {
            QTest::keyClick(campo, c.toLatin1());
            continue;
        }
        for (qsizetype i = 0; i < mascherata.size(); ++i)
            QTest::keyClick(campo, Carattere(mascherata, i));
    }
}

void TestAccesso::accesso_data()
{
    QTest::addColumn<QByteArray>("archivio");
    QTest::addColumn<QString>("digitata");
    QTest::addColumn<QString>("messaggio"); // empty: the start screen opens
    // The good store shared by most rows: SEGRETO's hash with CR LF line ends.
    const QByteArray conHash = "[Accesso]\r\nValore=" + hashSegreto.toLatin1() + "\r\n";
    // The hash is of SEGRETO, yet lower case with blanks and a tab around it also opens, so the
    // typed text must be trimmed and upper-cased before the check.
    QTest::newRow("exact") << conHash << "SEGRETO"
                           << "";
    QTest::newRow("lower case with blanks") << conHash << "  segreto\t"
                                            << "";
    QTest::newRow("mixed case") << conHash << "SeGrEtO"
                                << "";
    QTest::newRow("wrong") << conHash << "segreta" << errata;
    // An empty archivio writes no file: a missing store counts as a wrong password, not as a read
    // error.
    QTest::newRow("missing store") << QByteArray() << "segreto" << errata;
    QTest::newRow("damaged store")
        << QByteArray("[Accesso]\r\nValore=ZZ12\r\n") << "segreto" << erroreLettura;
    // Without a [Cifratura] section the enciphered value can be neither checked nor deciphered, so
    // it is a read error.
    QTest::newRow("enciphered, no cipher values")
        << QByteArray("[Accesso]\r\nValore=") + Encrypt("SEGRETO", parametri).toLatin1()
        << "segreto" << erroreLettura;
    // The hash is of È (U+00C8) and è (U+00E8) is refused, so upper-casing changes no accented
    // letter; this store also ends its lines in LF alone.
    const QString accentata = Accesso::Hash(QStringLiteral("\u00C8RA"));
    QTest::newRow("accented letters keep their case")
        << "[Accesso]\nValore=" + accentata.toLatin1() << QStringLiteral("\u00E8ra") << errata;
    // As a Windows editor saves it in "Unicode".
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    // With WriteBom the encoder puts the UTF-16LE byte-order mark before the text; the store must
    // still be read.
    QTest::newRow("UTF-16 store") << QByteArray(utf16(QString::fromLatin1(conHash))) << "segreto"
                                  << "";
    // EF BB BF is the UTF-8 byte-order mark, which must be skipped before the section header.
    QTest::newRow("UTF-8 mark") << "\xEF\xBB\xBF" + conHash << "segreto"
                                << "";
    QTest::newRow("a program file in its place") << eseguibile << "segreto" << erroreLettura;
    // Four NUL bytes after a valid store make the whole store a read error even with the right
    // password.
    QTest::newRow("right password, then NUL bytes")
        << conHash + QByteArray(4, '\0') << "segreto" << erroreLettura;
    // Moderate passes and moderate memory are still accepted; the rows below go one pass or one
    // KiB past them and are refused, so these are the largest costs admitted.
    QTest::newRow("hash at the program's limits")
        << ConHashDi("SEGRETO", crypto_pwhash_OPSLIMIT_MODERATE, crypto_pwhash_MEMLIMIT_MODERATE,
                     crypto_pwhash_ALG_ARGON2ID13)
        << "segreto"
        << "";
    // Argon2i hashes are checked as well, under the same pass ceiling.
    QTest::newRow("argon2i hash") << ConHashDi("SEGRETO", crypto_pwhash_OPSLIMIT_MODERATE,
                                               crypto_pwhash_MEMLIMIT_INTERACTIVE,
                                               crypto_pwhash_ALG_ARGON2I13)
                                  << "segreto"
                                  << "";
    // A dearer hash is a damaged store: checking it could hold the screen for hours.
    QTest::newRow("one pass too many")
        << ConHashDi("SEGRETO", crypto_pwhash_OPSLIMIT_MODERATE + 1,
                     crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13)
        << "segreto" << erroreLettura;
    QTest::newRow("argon2i, one pass too many")
        << ConHashDi("SEGRETO", crypto_pwhash_OPSLIMIT_MODERATE + 1,
                     crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2I13)
        << "segreto" << erroreLettura;
    // Swaps the cost field in conHash's hash text (memory in KiB, passes, lanes); the result
    // differs from conHash only if hashSegreto holds exactly m=65536,t=2,p=1.
    const auto costo = [&conHash](const QByteArray &parametri) {
        return QByteArray(conHash).replace("m=65536,t=2,p=1", parametri);
    };
    // libsodium's moderate memory limit is 268435456 bytes, so m = 262144 + 1 = 262145 KiB, one
    // KiB too many.
    QTest::newRow("1 KiB too much memory")
        << costo("m=" + QByteArray::number(crypto_pwhash_MEMLIMIT_MODERATE / 1024 + 1) + ",t=2,p=1")
        << "segreto" << erroreLettura;
    // 4194304 KiB is 4 GiB.
    QTest::newRow("4 GiB of memory") << costo("m=4194304,t=2,p=1") << "segreto" << erroreLettura;
    // 4294967295 is the largest unsigned 32-bit value.
    QTest::newRow("passes past counting")
        << costo("m=65536,t=4294967295,p=1") << "segreto" << erroreLettura;
    // A second lane is refused even at the usual memory and passes.
    QTest::newRow("two lanes") << costo("m=65536,t=2,p=2") << "segreto" << erroreLettura;
}

void TestAccesso::accesso()
{
    QFETCH(QByteArray, archivio);
    QFETCH(QString, digitata);
    QFETCH(QString, messaggio);
    // For the missing-store row nothing is written, so the store deleted by init stays absent.
    if (!archivio.isEmpty())
        Archivio(archivio);
    // Runs when the window is drawn, just before the check: the busy pointer is already on.
    Qt::CursorShape puntatore = Qt::ArrowCursor;
    QTimer::singleShot(0, this, [&puntatore] {
        if (const QCursor *attuale = QGuiApplication::overrideCursor())
            puntatore = attuale->shape();
    });
    Accedi(digitata);
    // The pointer was busy while the check ran and is back to normal afterwards, whatever the
    // outcome.
    QCOMPARE(puntatore, Qt::WaitCursor);
    QVERIFY(!QGuiApplication::overrideCursor());
    auto *campo = Campo(programma->frmPassword, "txtPassword");
    // Success means no message at all and the start screen in place of the login one.
    if (messaggio.isEmpty()) {
        QVERIFY(registratore->avvisi.isEmpty());
        QVERIFY(programma->frmAvvio->isVisible() && !programma->frmPassword->isVisible());
        return;
    }
    // Exactly one message, of the plain kind with only an OK button, and the login screen stays
    // up.
    QCOMPARE(registratore->Testi(), QStringList{messaggio});
    QCOMPARE(registratore->avvisi[0].tipo, TipoMessaggio::Semplice);
    QCOMPARE(registratore->avvisi[0].pulsanti, PulsantiMessaggio::Ok);
    QVERIFY(programma->frmPassword->isVisible() && !programma->frmAvvio->isVisible());
    // A wrong password empties the field; a read error leaves the screen as it was.
    if (messaggio == errata) {
        QCOMPARE(campo->text(), QString());
        // The focus goes back to the emptied field, ready for another attempt.
        QCOMPARE(programma->frmPassword->focusWidget(), campo);
    } else {
        QCOMPARE(campo->text(), digitata);
    }
}

void TestAccesso::valoreCifratoDiventaHash()
{
    // The store holds SEGRETO enciphered with its cipher; the login, typed in mixed case, must
    // turn Valore into an Argon2id hash without the plain password, keep [Cifratura] and still
    // admit "segreto".
    Archivio(ArchivioCifrato("SEGRETO"));
    Accedi("Segreto");
    QVERIFY(registratore->avvisi.isEmpty());
    QVERIFY(programma->frmAvvio->isVisible());
    const QString valore = Profilo::LeggiValore(Accesso::PercorsoArchivio(), "Accesso", "Valore");
    QVERIFY(valore.startsWith("$argon2id$"));
    QVERIFY(!valore.contains("SEGRETO"));
    QCOMPARE(Profilo::LeggiValore(Accesso::PercorsoArchivio(), "Cifratura", "Addendo"),
             QStringLiteral("7979"));
    QCOMPARE(Accesso::Verifica("segreto"), Accesso::Esito::Corretta);
}

void TestAccesso::valoreCifratoNonRiscrivibile_data()
{
    QTest::addColumn<bool>("discoPieno");
    QTest::addColumn<bool>("collegamento");
    QTest::newRow("full disk") << true << false;
    QTest::newRow("store is a link") << false << true;
}

// The login goes ahead; the enciphered store stays whole for the next one.
void TestAccesso::valoreCifratoNonRiscrivibile()
{
    QFETCH(bool, discoPieno);
    QFETCH(bool, collegamento);
    // In the link row the enciphered store sits in altro.ini behind the link.
    Archivio(ArchivioCifrato("SEGRETO"), collegamento);
    const auto prima = Istantanea(cartella.path());
    {
        // The limit lives only for the click: leaving the block removes it before the files are
        // checked.
        std::optional<TLimiteFile> limite;
        if (discoPieno)
            limite.emplace(16);
        Accedi("segreto");
    }
    QVERIFY(registratore->avvisi.isEmpty());
    QVERIFY(programma->frmAvvio->isVisible());
    // The folder matches its snapshot: the failed rewrite left nothing behind and changed nothing
    // there.
    QCOMPARE(Istantanea(cartella.path()), prima);
    // The enciphered value still admits the password, so the next login works.
    QCOMPARE(Accesso::Verifica("segreto"), Accesso::Esito::Corretta);
}

void TestAccesso::sceltaDelTasto()
{
    // No line end after the value this time.
    Archivio("[Accesso]\r\nValore=" + hashSegreto.toLatin1());
    auto *campo = Campo(programma->frmPassword, "txtPassword");
    auto *ok = programma->frmPassword->findChild<QPushButton *>("cmdOK");
    campo->clear();
    // Blanks alone leave OK disabled, and Return then raises no message, so no check ran.
    QTest::keyClicks(campo, "  ");
    QVERIFY(!ok->isEnabled());
    QTest::keyClick(campo, Qt::Key_Return);
    QVERIFY(registratore->avvisi.isEmpty());
    // Escape is no way out of the program.
    QTest::keyClick(campo, Qt::Key_Escape);
    QVERIFY(programma->frmPassword->isVisible());
    campo->clear();
    QTest::keyClicks(campo, "segreto");
    // Any text other than blanks enables OK, and Return then submits the login screen.
    QVERIFY(ok->isEnabled());
    QTest::keyClick(campo, Qt::Key_Return);
    QVERIFY(programma->frmAvvio->isVisible());
}

void TestAccesso::cambio()
{
    Archivio("[Accesso]\r\nValore=" + hashSegreto.toLatin1() + "\r\n");
    programma->frmPassword->findChild<QPushButton *>("btnCambiaPassword")->click();
    QVERIFY(programma->frmCambiaPassword->isVisible());
    auto *ok = programma->frmCambiaPassword->findChild<QPushButton *>("cmdOK");
    // OK stays disabled until the confirmation matches the new password after blanks are trimmed:
    // "  nuova chiave " and " nuova chiave" count as equal, " " alone does not.
    QVERIFY(!ok->isEnabled());
    QTest::keyClicks(Campo(programma->frmCambiaPassword, "txtPasswordOld"), "segreto");
    QTest::keyClicks(Campo(programma->frmCambiaPassword, "txtPasswordNew"), "  nuova chiave ");
    QVERIFY(!ok->isEnabled());
    QTest::keyClicks(Campo(programma->frmCambiaPassword, "txtConferma"), " ");
    QVERIFY(!ok->isEnabled());
    QTest::keyClicks(Campo(programma->frmCambiaPassword, "txtConferma"), "nuova chiave");
    QVERIFY(ok->isEnabled());
    // Enter never submits this screen.
    QTest::keyClick(Campo(programma->frmCambiaPassword, "txtConferma"), Qt::Key_Return);
    // Return moves the focus back to the old-password field instead of submitting.
    QCOMPARE(programma->frmCambiaPassword->focusWidget(),
             Campo(programma->frmCambiaPassword, "txtPasswordOld"));
    QVERIFY(registratore->avvisi.isEmpty());

    // After the change the screen closes, the login field is empty, the three fields are emptied
    // and the new hash holds no trace of the new password's text.
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(registratore->Testi(),
             QStringList{"Modifica della password completata con successo."});
    QVERIFY(!programma->frmCambiaPassword->isVisible() && programma->frmPassword->isVisible());
    QCOMPARE(Campo(programma->frmPassword, "txtPassword")->text(), QString());
    for (const char *nome : {"txtPasswordOld", "txtPasswordNew", "txtConferma"})
        QCOMPARE(Campo(programma->frmCambiaPassword, nome)->text(), QString());
    const QString valore = Profilo::LeggiValore(Accesso::PercorsoArchivio(), "Accesso", "Valore");
    QVERIFY(valore.startsWith("$argon2id$"));
    QVERIFY(!valore.contains("NUOVA", Qt::CaseInsensitive));

    // The old password is now wrong, and the new one, inner blank included, opens.
    registratore->avvisi.clear();
    Accedi("segreto");
    QCOMPARE(registratore->Testi(), QStringList{errata});
    Accedi("nuova chiave");
    QVERIFY(programma->frmAvvio->isVisible());
}

void TestAccesso::cambioRifiutato_data()
{
    QTest::addColumn<QByteArray>("archivio");
    QTest::addColumn<QString>("vecchia");
    QTest::addColumn<QString>("nuova");
    QTest::addColumn<QString>("conferma");
    QTest::addColumn<QString>("messaggio");
    QTest::addColumn<QStringList>("campiRimasti"); // old, new, confirmation afterwards
    QTest::addColumn<bool>("discoPieno");
    QTest::addColumn<bool>("collegamento");
    // campiRimasti shows which fields a refusal empties: a wrong old password clears only the old
    // field, an unconfirmed new one clears the new and confirmation fields, and store errors clear
    // none.
    const QByteArray conHash = "[Accesso]\r\nValore=" + hashSegreto.toLatin1() + "\r\n";
    QTest::newRow("wrong old") << conHash << "sbagliata"
                               << "nuova"
                               << "nuova"
                               << "Attenzione: vecchia password errata."
                               << QStringList{"", "nuova", "nuova"} << false << false;
    // NUOVA against nuova is refused: the login ignores case, but the confirmation compares the
    // two fields as typed.
    QTest::newRow("confirmation differs in case")
        << conHash << "segreto"
        << "nuova"
        << "NUOVA"
        << "Attenzione: la nuova password non \u00E8 stata confermata correttamente. E' "
           "necessario reinserire entrambi i valori."
        << QStringList{"segreto", "", ""} << false << false;
    // A Valore that is no valid hash, with LF line ends.
    QTest::newRow("damaged store")
        << QByteArray("[Accesso]\nValore=nonesadecimale") << "segreto"
        << "nuova"
        << "nuova" << erroreModifica << QStringList{"segreto", "nuova", "nuova"} << false << false;
    const QStringList tutti{"segreto", "nuova", "nuova"};
    QTest::newRow("a program file in its place")
        << eseguibile << "segreto"
        << "nuova"
        << "nuova" << erroreModifica << tutti << false << false;
    QTest::newRow("full disk") << conHash << "segreto"
                               << "nuova"
                               << "nuova" << erroreModifica << tutti << true << false;
    // Line ends of its own, which a write through the link would change.
    QTest::newRow("store is a link") << "[Accesso]\nValore=" + hashSegreto.toLatin1() + "\n"
                                     << "segreto"
                                     << "nuova"
                                     << "nuova" << erroreModifica << tutti << false << true;
}

void TestAccesso::cambioRifiutato()
{
    QFETCH(QByteArray, archivio);
    QFETCH(QString, vecchia);
    QFETCH(QString, nuova);
    QFETCH(QString, conferma);
    QFETCH(QString, messaggio);
    QFETCH(QStringList, campiRimasti);
    QFETCH(bool, discoPieno);
    QFETCH(bool, collegamento);
    // Fields are set directly, so the screen's key handling plays no part here.
    Archivio(archivio, collegamento);
    const auto prima = Istantanea(cartella.path());
    programma->frmPassword->findChild<QPushButton *>("btnCambiaPassword")->click();
    Campo(programma->frmCambiaPassword, "txtPasswordOld")->setText(vecchia);
    Campo(programma->frmCambiaPassword, "txtPasswordNew")->setText(nuova);
    Campo(programma->frmCambiaPassword, "txtConferma")->setText(conferma);
    {
        std::optional<TLimiteFile> limite;
        if (discoPieno)
            limite.emplace(16);
        programma->frmCambiaPassword->findChild<QPushButton *>("cmdOK")->click();
    }
    // One message per refusal, and the change screen stays open.
    QCOMPARE(registratore->Testi(), QStringList{messaggio});
    QVERIFY(programma->frmCambiaPassword->isVisible());
    QCOMPARE((QStringList{Campo(programma->frmCambiaPassword, "txtPasswordOld")->text(),
                          Campo(programma->frmCambiaPassword, "txtPasswordNew")->text(),
                          Campo(programma->frmCambiaPassword, "txtConferma")->text()}),
             campiRimasti);
    // Opening the store path follows the link in the link row, so the bytes read are those
    // Archivio wrote; they must be unchanged, and the folder must match its snapshot.
    QFile f(Accesso::PercorsoArchivio());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), archivio);
    QCOMPARE(Istantanea(cartella.path()), prima);
    // Closed so that the next row does not start with this screen still open.
    programma->frmCambiaPassword->close();
}

void TestAccesso::cambioConArchivioNonScrivibile()
{
    Archivio("[Accesso]\r\nValore=" + hashSegreto.toLatin1() + "\r\n");
    // Owner read only, so the program cannot write the new hash.
    QFile::setPermissions(Accesso::PercorsoArchivio(), QFileDevice::ReadOwner);
    programma->frmPassword->findChild<QPushButton *>("btnCambiaPassword")->click();
    Campo(programma->frmCambiaPassword, "txtPasswordOld")->setText("segreto");
    Campo(programma->frmCambiaPassword, "txtPasswordNew")->setText("altra");
    Campo(programma->frmCambiaPassword, "txtConferma")->setText("altra");
    programma->frmCambiaPassword->findChild<QPushButton *>("cmdOK")->click();
    QCOMPARE(registratore->Testi(), QStringList{erroreModifica});
    QVERIFY(programma->frmCambiaPassword->isVisible());
    // Write permission is given back, and the old password still passes: the refused change left
    // the store as it was.
    QFile::setPermissions(Accesso::PercorsoArchivio(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(Accesso::Verifica("segreto"), Accesso::Esito::Corretta);
    programma->frmCambiaPassword->close();
}

// A store that admits the masked password: its hash or, as an earlier installation kept it,
// its cipher. Made from a plain copy that is wiped at once.
QByteArray TestAccesso::ArchivioPer(const QByteArray &mascherata, bool cifrato) const
{
    // Each character is unmasked and upper-cased one at a time into both buffers, since the store
    // must admit the password typed in lower case, which the check upper-cases.
    QByteArray chiara(mascherata.size(), Qt::Uninitialized);
    QString testo(mascherata.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < mascherata.size(); ++i) {
        chiara[i] = char(Testo::Maiuscola(char16_t(Carattere(mascherata, i))));
        testo[i] = QLatin1Char(chiara[i]);
    }
    const QByteArray archivio = cifrato ? ArchivioCifrato(testo) : ConHashDi(chiara);
    // sodium_memzero wipes the plain copies; the QString takes sizeof(QChar), that is 2 bytes per
    // character.
    sodium_memzero(chiara.data(), size_t(chiara.size()));
    sodium_memzero(testo.data(), size_t(testo.size()) * sizeof(QChar));
    return archivio;
}

void TestAccesso::nessunaCopiaDellaPassword_data()
{
    QTest::addColumn<QByteArray>("mascherata"); // a new password for each row
    QTest::addColumn<QByteArray>("archivio");
    QTest::addColumn<QStringList>("campi"); // typed in each field; one field: the login screen
    QTest::addColumn<QString>("messaggio");
    QTest::addColumn<bool>("esci"); // the screen's Esci after the message
    QTest::addColumn<bool>("discoPieno");
    const QByteArray conHash = "[Accesso]\r\nValore=" + hashSegreto.toLatin1() + "\r\n";
    // "*" alone: the field holds only the masked password.
    const QStringList password{"*"};
    const QString riuscita = QStringLiteral("Modifica della password completata con successo.");
    QByteArray mascherata = NuovaPassword();
    QTest::newRow("login") << mascherata << ArchivioPer(mascherata, false) << password << ""
                           << false << false;
    mascherata = NuovaPassword();
    QTest::newRow("login, blanks around") << mascherata << ArchivioPer(mascherata, false)
                                          << QStringList{" * "} << "" << false << false;
    // This store admits SEGRETO, so the random password is wrong.
    QTest::newRow("login, wrong password")
        << NuovaPassword() << conHash << password << errata << false << false;
    mascherata = NuovaPassword();
    // The enciphered store also gets rewritten as a hash during this login.
    QTest::newRow("login, enciphered store")
        << mascherata << ArchivioPer(mascherata, true) << password << "" << false << false;
    QTest::newRow("login, damaged store, then Esci")
        << NuovaPassword() << eseguibile << password << erroreLettura << true << false;
    // The random password is the new one, typed into both the new and the confirmation field.
    QTest::newRow("change") << NuovaPassword() << conHash << QStringList{"segreto", "*", "*"}
                            << riuscita << false << false;
    // Here the random password is the wrong old one.
    QTest::newRow("change, wrong old password")
        << NuovaPassword() << conHash << QStringList{"*", "nuova", "nuova"}
        << "Attenzione: vecchia password errata." << false << false;
    // The confirmation grows past the password: the field must not leave it behind then.
    QTest::newRow("change, confirmation differs")
        << NuovaPassword() << conHash << QStringList{"segreto", "*", "*x"}
        << "Attenzione: la nuova password non \u00E8 stata confermata correttamente. E' "
           "necessario reinserire entrambi i valori."
        << false << false;
    // The full disk fails the write after the new password has been checked and hashed.
    QTest::newRow("change on a full disk, then Esci")
        << NuovaPassword() << conHash << QStringList{"segreto", "*", "*"} << erroreModifica << true
        << true;
}

// After the check, on every way it ends, no form of the password the user typed is left in
// the memory: not the field's text, nor the upper-cased or UTF-8 copies the check makes.
void TestAccesso::nessunaCopiaDellaPassword()
{
    QFETCH(QByteArray, mascherata);
    QFETCH(QByteArray, archivio);
    QFETCH(QStringList, campi);
    QFETCH(QString, messaggio);
    QFETCH(bool, esci);
    QFETCH(bool, discoPieno);
    Archivio(archivio);
    QWidget *schermata = programma->frmPassword;
    std::vector<const char *> nomi{"txtPassword"};
    // More than one field means the change screen, reached through its button on the login screen.
    if (campi.size() > 1) {
        programma->frmPassword->findChild<QPushButton *>("btnCambiaPassword")->click();
        schermata = programma->frmCambiaPassword;
        nomi = {"txtPasswordOld", "txtPasswordNew", "txtConferma"};
    }
    for (size_t i = 0; i < nomi.size(); ++i) {
        // Each field is emptied before typing, so only the keys of this row are in it.
        Campo(schermata, nomi[i])->clear();
        Digita(Campo(schermata, nomi[i]), campi[qsizetype(i)], mascherata);
    }
    {
        // The limit covers only the click, as in the other full-disk cases.
        std::optional<TLimiteFile> limite;
        if (discoPieno)
            limite.emplace(16);
        QTest::mouseClick(schermata->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
    }
    // An empty expected message means none may appear.
    QCOMPARE(registratore->Testi(), messaggio.isEmpty() ? QStringList() : QStringList{messaggio});
    if (esci)
        QTest::mouseClick(schermata->findChild<QPushButton *>("cmdEsci"), Qt::LeftButton);

    // One form in which a copy might sit in memory: passo is the bytes per character and maiuscola
    // chooses the upper-cased text.
    struct TForma
    {
        const char *nome;
        qsizetype passo; // bytes a character takes
        bool maiuscola;
    };
    QStringList trovate;
    for (const TForma &forma : {TForma{"UTF-16", 2, false}, TForma{"upper-cased UTF-16", 2, true},
                                TForma{"UTF-8", 1, false}, TForma{"upper-cased UTF-8", 1, true}}) {
        // The lambda gives byte i of the pattern: for UTF-16 the even bytes are characters and the
        // odd ones zero, as ASCII text is in little-endian UTF-16, so the 24-character password
        // gives a 48-byte pattern; no whole pattern is built in memory.
        const bool trovata = InMemoria(mascherata.size() * forma.passo, [&](qsizetype i) {
            if (i % forma.passo != 0)
                return '\0';
            const char c = Carattere(mascherata, i / forma.passo);
            return forma.maiuscola ? char(Testo::Maiuscola(char16_t(c))) : c;
        });
        if (trovata)
            trovate << forma.nome;
    }
    // The failure names each form found, for instance "UTF-8, upper-cased UTF-8".
    QVERIFY2(trovate.isEmpty(), qPrintable("left in memory: " + trovate.join(", ")));
}

QTEST_MAIN(TestAccesso)
#include "tst_accesso.moc"
