// The password store as it may be found in a program folder: its reader and writer, and the
// check of a typed password against it.

#include "Fuzz.h"
#include "core/access/Accesso.h"
#include "core/common/Profilo.h"
#include "core/common/Programma.h"
#include "core/common/Testo.h"

#include <QStringList>

#include <array>
#include <utility>

namespace {

// The head:
//   bytes 0-15  the typed password, UTF-8, up to its first zero
//   byte 16     the entry written: 0 to 3 one of the program's own, 4 to 7 a key of
//               bytes 25-32 in section Accesso, else section and key of bytes 17-24 and 25-32
//   bytes 33-63 the value written, each byte taken as a character of a stored hash
// The rest is the store.
constexpr std::size_t dimensioneTesta = 64;

const QString sezioneAccesso = QStringLiteral("Accesso");
const QString sezioneCifratura = QStringLiteral("Cifratura");
const std::array<std::pair<QString, QString>, 4> voci = {{
    {sezioneAccesso, QStringLiteral("Valore")},
    {sezioneCifratura, QStringLiteral("StatoIniziale")},
    {sezioneCifratura, QStringLiteral("Moltiplicatore")},
    {sezioneCifratura, QStringLiteral("Addendo")},
}};

// Names made of letters the program's own names have, so that they meet in any case.
QString Nome(std::string_view byte)
{
    static constexpr std::string_view lettere = "AaCcEeIiLlOoRrSsTtVvUuFf019";
    QString nome;
    for (const char b : byte)
        nome += QLatin1Char(lettere[static_cast<unsigned char>(b) % lettere.size()]);
    return nome.isEmpty() ? QStringLiteral("Chiave") : nome;
}

QString Valore(std::string_view byte)
{
    static constexpr std::string_view alfabeto =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/$=,";
    QString valore;
    for (const char b : byte)
        valore += QLatin1Char(alfabeto[static_cast<unsigned char>(b) % alfabeto.size()]);
    return valore;
}

// The store's lines that hold something: a line ends at LF, and CRs at its end are part of
// the end or no text a name or a value can hold. Blank lines mean nothing to a reader, and a
// rewrite may turn a line of CRs into one.
QStringList Righe(const QByteArray &dati)
{
    QStringList righe;
    for (QString riga : QString::fromLatin1(dati).split(u'\n')) {
        while (riga.endsWith(u'\r'))
            riga.chop(1);
        if (!riga.isEmpty())
            righe << riga;
    }
    return righe;
}

bool StessaVoce(const std::pair<QString, QString> &a, const QString &sezione, const QString &chiave)
{
    return a.first.compare(sezione, Qt::CaseInsensitive) == 0 &&
           a.second.compare(chiave, Qt::CaseInsensitive) == 0;
}

// What the write may change: one line replaced by the new one, the new line inserted, or
// the section and the line added at the end. Every other line stays as it was.
bool SoloLaVoce(const QStringList &prima, const QStringList &dopo, const QString &sezione,
                const QString &nuova)
{
    if (dopo.size() == prima.size()) {
        qsizetype diverse = 0;
        for (qsizetype i = 0; i < prima.size(); ++i) {
            if (prima[i] != dopo[i]) {
                if (dopo[i] != nuova)
                    return false;
                ++diverse;
            }
        }
        return diverse <= 1;
    }
    if (dopo.size() == prima.size() + 1) {
        for (qsizetype i = 0; i < dopo.size(); ++i) {
            if (dopo[i] == nuova) {
                QStringList senza = dopo;
                senza.removeAt(i);
                if (senza == prima)
                    return true;
            }
        }
        return false;
    }
    return dopo.size() == prima.size() + 2 && dopo.mid(0, prima.size()) == prima &&
           dopo[prima.size()] == u'[' + sezione + u']' && dopo[prima.size() + 1] == nuova;
}

void ControllaVerifica(const QString &percorso, const QString &digitata)
{
    const QByteArray archivio = Fuzz::LeggiFile(percorso);
    const Accesso::Esito esito = Accesso::Verifica(digitata);
    // Only a login may rewrite the store.
    CONTROLLA(Fuzz::LeggiFile(percorso) == archivio);
    const QString valore =
        Testo::Rifila(Profilo::LeggiValore(percorso, sezioneAccesso, QStringLiteral("Valore")));
    if (valore.startsWith(QStringLiteral("$argon2")))
        return; // each check is a slow hash, and libsodium's own business
    // Letter case and blanks around do not matter.
    CONTROLLA(Accesso::Verifica(QStringLiteral(" \t") + Testo::Minuscole(digitata) +
                                QStringLiteral("  ")) == esito);
    if (esito != Accesso::Esito::Corretta)
        return;
    // A login with the old enciphered value turns it into a hash of the same password, and
    // the cipher values stay.
    QStringList cifratura;
    for (std::size_t i = 1; i < voci.size(); ++i)
        cifratura << Profilo::LeggiValore(percorso, voci[i].first, voci[i].second);
    CONTROLLA(Accesso::Verifica(digitata, true) == Accesso::Esito::Corretta);
    CONTROLLA(Profilo::LeggiValore(percorso, sezioneAccesso, QStringLiteral("Valore"))
                  .startsWith(QStringLiteral("$argon2id$")));
    CONTROLLA(Accesso::Verifica(digitata) == Accesso::Esito::Corretta);
    for (std::size_t i = 1; i < voci.size(); ++i)
        CONTROLLA(Profilo::LeggiValore(percorso, voci[i].first, voci[i].second) ==
                  cifratura[qsizetype(i) - 1]);
}

void ControllaScrittura(const QString &percorso, const QString &sezione, const QString &chiave,
                        const QString &valore)
{
    const QByteArray prima = Fuzz::LeggiFile(percorso);
    std::array<QString, voci.size()> letti;
    for (std::size_t i = 0; i < voci.size(); ++i)
        letti[i] = Profilo::LeggiValore(percorso, voci[i].first, voci[i].second);

    const bool integro = Profilo::LeggiValoreIntegro(percorso, sezione, chiave).has_value();
    if (!Profilo::ScriviValore(percorso, sezione, chiave, valore)) {
        // Refused (a damaged store, or a value the file cannot hold): the file is untouched.
        CONTROLLA(Fuzz::LeggiFile(percorso) == prima);
        return;
    }
    // A damaged store is never rewritten.
    CONTROLLA(integro);
    CONTROLLA(Profilo::LeggiValore(percorso, sezione, chiave) == valore);
    for (std::size_t i = 0; i < voci.size(); ++i) {
        if (!StessaVoce(voci[i], sezione, chiave))
            CONTROLLA(Profilo::LeggiValore(percorso, voci[i].first, voci[i].second) == letti[i]);
    }
    const QByteArray dopo = Fuzz::LeggiFile(percorso);
    // The line checks read 8-bit text; a store with a byte-order mark is written in its own
    // encoding, which the unit tests cover.
    if (prima.startsWith("\xEF\xBB\xBF") || prima.startsWith("\xFF\xFE") ||
        prima.startsWith("\xFE\xFF"))
        return;
    CONTROLLA(SoloLaVoce(Righe(prima), Righe(dopo), sezione, chiave + u'=' + valore));
    // Each line keeps its own end; a CR anywhere but before an LF leaves that unsure.
    if (prima.count('\r') != prima.count("\r\n"))
        return;
    if (prima.contains('\n') && !prima.contains("\r\n"))
        CONTROLLA(!dopo.contains("\r\n"));
    else if (prima.count("\r\n") == prima.count('\n'))
        CONTROLLA(dopo.count("\r\n") == dopo.count('\n'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dati, std::size_t dimensione)
{
    static const bool pronta = [] {
        ImpostaCartellaProgramma(Fuzz::Cartella().path());
        return true;
    }();
    (void)pronta;
    const Fuzz::TIngresso ingresso(dati, dimensione, dimensioneTesta);
    const std::string_view digitata = ingresso.Testo(0, 16);
    const unsigned scelta = ingresso.Byte(16);
    const QString percorso = Accesso::PercorsoArchivio();
    Fuzz::ScriviFile(percorso, ingresso.Resto());

    ControllaVerifica(percorso, QString::fromUtf8(digitata.data(), qsizetype(digitata.size())));

    QString sezione = sezioneAccesso;
    QString chiave;
    if (scelta < voci.size()) {
        sezione = voci[scelta].first;
        chiave = voci[scelta].second;
    } else {
        if (scelta >= 8)
            sezione = Nome(ingresso.Testo(17, 8));
        chiave = Nome(ingresso.Testo(25, 8));
    }
    ControllaScrittura(percorso, sezione, chiave, Valore(ingresso.Testo(33, 31)));
    return 0;
}
