#include "core/data/Archivio.h"

#include "core/common/Salvataggio.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QtEndian>

#include <cstddef>
#include <cstring>
#include <map>
#include <set>

namespace {
constexpr QIODevice::OpenMode modoApertura = QIODevice::ReadWrite | QIODevice::Unbuffered;
constexpr int passoAttesaMs = 100;
// Qt takes a lock untouched for 30 seconds for one a dead process left.
constexpr int rinfrescoBloccoMs = 10000;
// Writes in place wait for the journal in batches of about 1 MiB, not one sync each.
constexpr std::size_t scrittureInAttesa = 183;

// Root may write anywhere; a dictionary that nobody may write stays as it is all the same.
bool SegnatoSolaLettura(const QString &percorso)
{
    const QFileInfo info(percorso);
    return info.exists() &&
           !(info.permissions() &
             (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

// The journal: a header (signature, the file's length, the bytes of a trailing partial
// record, a check), then one entry per record written over (its index, its old bytes, a
// check). A torn or damaged entry ends it: its write in place never happened.
const QByteArray firmaDiario = QByteArrayLiteral("GLSDIAR1");
constexpr qsizetype lunghezzaControllo = 8;

QByteArray Controllo(const QByteArray &byte)
{
    return QCryptographicHash::hash(byte, QCryptographicHash::Sha256).left(lunghezzaControllo);
}

template <typename T> void Aggiungi(QByteArray &byte, T valore)
{
    const T ordinato = qToLittleEndian(valore);
    byte.append(reinterpret_cast<const char *>(&ordinato), sizeof ordinato);
}

template <typename T> bool Estrai(QFile &file, T &valore)
{
    T letto;
    if (file.read(reinterpret_cast<char *>(&letto), sizeof letto) != qint64(sizeof letto))
        return false;
    valore = qFromLittleEndian(letto);
    return true;
}

QByteArray IntestazioneDiario(qint64 dimensione, const QByteArray &coda)
{
    QByteArray byte = firmaDiario;
    Aggiungi<qint64>(byte, dimensione);
    Aggiungi<qint32>(byte, qint32(coda.size()));
    byte += coda;
    return byte + Controllo(byte);
}

QByteArray VoceDiario(qint64 indice, const QByteArray &vecchia)
{
    QByteArray byte;
    Aggiungi<qint64>(byte, indice);
    byte += vecchia;
    return byte + Controllo(byte);
}

// Puts the file back as the journal says, then removes the journal; false when it could not.
// A journal without a whole header stands for no write at all.
bool Riavvolgi(QFile &file, const QString &percorsoDiario, TArchivio::TRipristino &esito)
{
    QFile diario(percorsoDiario);
    if (!diario.open(QIODevice::ReadOnly))
        return false;
    const auto intestazione = [&](qint64 &dimensione, QByteArray &coda) {
        QByteArray letta = diario.read(firmaDiario.size());
        qint32 lunghezza = 0;
        if (letta != firmaDiario || !Estrai(diario, dimensione) || !Estrai(diario, lunghezza) ||
            dimensione < 0 || lunghezza < 0 || lunghezza >= DimensioneScheda)
            return false;
        coda = diario.read(lunghezza);
        return coda.size() == lunghezza &&
               diario.read(lunghezzaControllo) ==
                   IntestazioneDiario(dimensione, coda).right(lunghezzaControllo);
    };
    qint64 dimensione = 0;
    QByteArray coda;
    bool fatto = true;
    // A file shorter than its journal's length is not the one the journal was kept for (a
    // dictionary made anew under the name): nothing of it is written there.
    if (intestazione(dimensione, coda) && file.size() >= dimensione - coda.size()) {
        const qint64 intere = dimensione - coda.size();
        const qsizetype lunghezzaVoce = 8 + DimensioneScheda + lunghezzaControllo;
        for (QByteArray voce; (voce = diario.read(lunghezzaVoce)).size() == lunghezzaVoce;) {
            const QByteArray dati = voce.left(lunghezzaVoce - lunghezzaControllo);
            if (Controllo(dati) != voce.right(lunghezzaControllo))
                break;
            const qint64 indice = qFromLittleEndian<qint64>(dati.constData());
            if (indice < 0 || (indice + 1) * DimensioneScheda > intere)
                break;
            fatto = fatto && file.seek(indice * DimensioneScheda) &&
                    file.write(dati.constData() + 8, DimensioneScheda) == DimensioneScheda;
            ++esito.rimesse;
        }
        const qint64 adesso = file.size();
        esito.tolte = qMax<qint64>(0, adesso / DimensioneScheda - intere / DimensioneScheda);
        if (adesso != dimensione) {
            fatto = fatto && file.resize(intere);
            if (!coda.isEmpty())
                fatto = fatto && file.seek(intere) && file.write(coda) == coda.size();
        }
        fatto = fatto && Salvataggio::SuDisco(file);
    }
    diario.close();
    // Only once the file is back on the disk may the journal go.
    fatto = fatto && QFile::remove(percorsoDiario);
    if (fatto)
        Salvataggio::CartellaSuDisco(percorsoDiario);
    return fatto;
}
} // namespace

struct TArchivio::TDiario
{
    qint64 dimensione = 0;
    // The bytes of a trailing partial record, which an append writes over.
    QByteArray coda;
    // Open from the change's first write on.
    QFile registro;
    // Records whose old bytes are in the journal.
    std::set<qint64> salvate;
    // Writes in place waiting for their old bytes to reach the disk.
    std::map<qint64, QByteArray> inAttesa;
    QElapsedTimer rinfrescato;
};

TArchivio::~TArchivio()
{
    file.close();
}

QString TArchivio::Diario(const QString &percorso)
{
    return percorso + QStringLiteral(".diario");
}

bool TArchivio::Plausibile(QFile &file)
{
    constexpr qint64 larghezzaParola = sizeof(TScheda::Parola);
    // Only the headword: the other fields of another installation's records may lack their end.
    const auto parola = [&](qint64 inizio, qint64 lunghezza) {
        QByteArray byte(qMin(lunghezza, larghezzaParola), '\0');
        if (!file.seek(inizio) || file.read(byte.data(), byte.size()) != byte.size())
            return false;
        const qsizetype fine = byte.indexOf('\0');
        if (fine < 0 && byte.size() == larghezzaParola)
            return false;
        // A headword is one line of text: a line break or another control byte in it is a
        // file of another kind.
        for (qsizetype i = 0; i < (fine < 0 ? byte.size() : fine); ++i)
            if (static_cast<unsigned char>(byte[i]) < 32)
                return false;
        return true;
    };
    const qint64 dimensione = file.size();
    const qint64 intere = dimensione / DimensioneScheda;
    const qint64 coda = dimensione % DimensioneScheda;
    return (intere == 0 || parola(0, DimensioneScheda)) &&
           (intere < 2 || parola((intere - 1) * DimensioneScheda, DimensioneScheda)) &&
           (coda == 0 || parola(intere * DimensioneScheda, coda));
}

void TArchivio::Apri(const QString &percorso, Uso uso)
{
    file.close();
    corredi.reset();
    blocco.reset();
    indice = 0;
    scritto = false;
    ripristino = {};
    file.setFileName(percorso);
    corredi = std::make_unique<TCorrediFile>(
        percorso, uso != Uso::Lettura,
        [this](qint64 posizione, TScheda &scheda) { return SchedaA(posizione, scheda); });
    const auto aperto = [&] {
        if (uso != Uso::Lettura && !Salvataggio::ProprioQuelFile(file, percorso)) {
            file.close();
            throw ErroreArchivio(ErroreArchivio::Motivo::Collegamento);
        }
        RipristinaSeServe();
        if (uso != Uso::Lettura && !Plausibile(file)) {
            file.close();
            throw ErroreArchivio(ErroreArchivio::Motivo::NonDizionario);
        }
    };
    // Reading holds no write handle, so a read-only share or file reads as any other.
    if (uso == Uso::Lettura &&
        file.open(QIODevice::ReadOnly | QIODevice::Unbuffered | QIODevice::ExistingOnly))
        return aperto();
    // Whatever a link leads to, it is not written: it may be any file of the user's.
    if (uso != Uso::Lettura && QFileInfo(percorso).isSymLink())
        throw ErroreArchivio(ErroreArchivio::Motivo::Collegamento);
    if (uso != Uso::Scrittura && !QFileInfo(percorso).isFile())
        throw ErroreArchivio(ErroreArchivio::Motivo::Mancante);
    if (SegnatoSolaLettura(percorso))
        throw ErroreArchivio();
    if (file.open(modoApertura | QIODevice::ExistingOnly))
        return aperto();
    // NewOnly: a file that appeared meanwhile is never truncated, nor one a link leads to.
    if (!QFileInfo::exists(percorso) && file.open(modoApertura | QIODevice::NewOnly))
        return aperto();
    // Another workstation may have created it between the two attempts.
    if (file.open(modoApertura | QIODevice::ExistingOnly))
        return aperto();
    throw ErroreArchivio();
}

QString TArchivio::FileBlocco() const
{
    return file.fileName() + QStringLiteral(".lock");
}

bool TArchivio::Riprendi(QFile &bersaglio)
{
    const QString registro = Diario(file.fileName());
    if (!QFileInfo::exists(registro))
        return true;
    ripristino.trovato = true;
    ripristino.riuscito = Riavvolgi(bersaglio, registro, ripristino);
    return ripristino.riuscito;
}

void TArchivio::RipristinaSeServe()
{
    if (!QFileInfo::exists(Diario(file.fileName())))
        return;
    // A change still at work holds the lock: its journal is its own.
    QLockFile preso(FileBlocco());
    if (!preso.tryLock(0)) {
        if (preso.error() != QLockFile::LockFailedError)
            ripristino = {true, false, 0, 0};
        return;
    }
    if (file.openMode() & QIODevice::WriteOnly) {
        Riprendi(file);
        return;
    }
    // Opened for reading: the journal is undone through a handle of its own.
    QFile scrivibile(file.fileName());
    if (!scrivibile.open(modoApertura | QIODevice::ExistingOnly)) {
        ripristino = {true, false, 0, 0};
        return;
    }
    Riprendi(scrivibile);
}

qint64 TArchivio::NumeroSchede()
{
    if (!file.isOpen())
        throw ErroreArchivio();
    return file.size() / DimensioneScheda;
}

void TArchivio::Posiziona(qint64 nuovoIndice)
{
    if (!file.isOpen() || nuovoIndice < 0)
        throw ErroreArchivio();
    indice = nuovoIndice;
}

void TArchivio::PortaCursore()
{
    const qint64 scostamento = indice * DimensioneScheda;
    if (file.pos() != scostamento && !file.seek(scostamento))
        throw ErroreArchivio();
}

void TArchivio::Leggi(TScheda &scheda)
{
    if (indice >= NumeroSchede())
        throw ErroreArchivio();
    Scarica();
    PortaCursore();
    if (file.read(reinterpret_cast<char *>(&scheda), DimensioneScheda) != DimensioneScheda)
        throw ErroreArchivio();
    ++indice;
}

void TArchivio::Scrivi(const TScheda &scheda)
{
    if (!file.isOpen())
        throw ErroreArchivio();
    if (diario) {
        ApriDiario();
        Rinfresca();
        if ((indice + 1) * DimensioneScheda <= diario->dimensione) {
            if (!diario->salvate.count(indice)) {
                QByteArray vecchia(DimensioneScheda, '\0');
                PortaCursore();
                if (file.read(vecchia.data(), vecchia.size()) != vecchia.size())
                    throw ErroreArchivio();
                const QByteArray voce = VoceDiario(indice, vecchia);
                if (diario->registro.write(voce) != voce.size())
                    throw ErroreArchivio();
                diario->salvate.insert(indice);
            }
            diario->inAttesa[indice] =
                QByteArray(reinterpret_cast<const char *>(&scheda), DimensioneScheda);
            ++indice;
            if (diario->inAttesa.size() >= scrittureInAttesa)
                Scarica();
            return;
        }
    }
    PortaCursore();
    scritto = true;
    if (file.write(reinterpret_cast<const char *>(&scheda), DimensioneScheda) != DimensioneScheda)
        throw ErroreArchivio();
    ++indice;
}

void TArchivio::ApriDiario()
{
    if (diario->registro.isOpen())
        return;
    diario->registro.setFileName(Diario(file.fileName()));
    // A journal already there belongs to nobody alive: the lock is ours. It was put back when
    // the lock was taken.
    const QByteArray intestazione = IntestazioneDiario(diario->dimensione, diario->coda);
    if (!diario->registro.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw ErroreArchivio();
    if (diario->registro.write(intestazione) != intestazione.size() ||
        !Salvataggio::SuDisco(diario->registro) ||
        !Salvataggio::CartellaSuDisco(diario->registro.fileName()))
        throw ErroreArchivio();
}

void TArchivio::Scarica()
{
    if (!diario || diario->inAttesa.empty())
        return;
    if (!Salvataggio::SuDisco(diario->registro))
        throw ErroreArchivio();
    const qint64 torna = indice;
    for (const auto &[dove, byte] : diario->inAttesa) {
        indice = dove;
        PortaCursore();
        scritto = true;
        if (file.write(byte) != byte.size())
            throw ErroreArchivio();
    }
    diario->inAttesa.clear();
    indice = torna;
    Rinfresca();
}

void TArchivio::Rinfresca()
{
    if (diario && diario->rinfrescato.elapsed() >= rinfrescoBloccoMs) {
        Salvataggio::Tocca(FileBlocco());
        diario->rinfrescato.restart();
    }
}

void TArchivio::Scorri(const std::function<void(const TScheda &, qint64)> &funzione,
                       const TAvanzamento &avanzamento)
{
    constexpr qint64 schedePerLettura = 183; // about 1 MiB
    const qint64 totale = NumeroSchede();
    Scarica();
    QByteArray lettura;
    while (indice < totale) {
        const qint64 quante = qMin(schedePerLettura, totale - indice);
        lettura.resize(quante * DimensioneScheda);
        PortaCursore();
        const qint64 lette = file.read(lettura.data(), lettura.size()) / DimensioneScheda;
        if (lette <= 0)
            throw ErroreArchivio();
        for (qint64 i = 0; i < lette; ++i) {
            ++indice;
            funzione(*reinterpret_cast<const TScheda *>(lettura.constData() + i * DimensioneScheda),
                     indice);
        }
        if (avanzamento && !avanzamento(indice, totale))
            throw ErroreArchivio(ErroreArchivio::Motivo::Annullato);
    }
}

bool TArchivio::FineArchivio()
{
    return indice >= NumeroSchede();
}

void TArchivio::Chiudi()
{
    if (!file.isOpen())
        return;
    const bool suDisco = !scritto || Salvataggio::SuDisco(file);
    scritto = false;
    if (suDisco)
        DefinisciCorredi();
    file.close();
    if (!suDisco || file.error() != QFileDevice::NoError)
        throw ErroreArchivio();
}

std::unique_ptr<QLockFile> TArchivio::PrendiBlocco(const TAvanzamento &attesa) const
{
    if (!file.isOpen())
        throw ErroreArchivio();
    auto preso = std::make_unique<QLockFile>(FileBlocco());
    QElapsedTimer tempo;
    tempo.start();
    // Short tries, so whoever waits can be told and can give up.
    while (!preso->tryLock(passoAttesaMs)) {
        if (preso->error() != QLockFile::LockFailedError)
            throw ErroreArchivio();
        if (tempo.elapsed() >= attesaBloccoMs) {
            // The wait is over either way: whoever shows it can put it away.
            if (attesa)
                attesa(attesaBloccoMs, attesaBloccoMs);
            throw ErroreArchivio(ErroreArchivio::Motivo::Bloccato);
        }
        if (attesa && !attesa(tempo.elapsed(), attesaBloccoMs))
            throw ErroreArchivio(ErroreArchivio::Motivo::Annullato);
    }
    if (attesa)
        attesa(attesaBloccoMs, attesaBloccoMs);
    return preso;
}

class TModificaFile : public TModifica
{
public:
    TModificaFile(TArchivio &archivio, const TAvanzamento &attesa) : archivio(archivio)
    {
        if (archivio.diario)
            throw ErroreArchivio();
        auto preso = archivio.PrendiBlocco(attesa);
        // A journal left by a process that died before it could let the lock go.
        if (!archivio.Riprendi(archivio.file))
            throw ErroreArchivio();
        diario.dimensione = archivio.file.size();
        diario.coda = archivio.Coda(diario.dimensione);
        diario.rinfrescato.start();
        archivio.blocco = std::move(preso);
        archivio.diario = &diario;
        archivio.corredi->InizioModifica();
    }

    ~TModificaFile() override
    {
        if (archivio.diario == &diario)
            Annulla();
    }

    void Conferma() override
    {
        if (archivio.diario != &diario)
            throw ErroreArchivio();
        try {
            archivio.Sincronizza();
            // The extras first: until the journal goes, the records they were saved with may
            // still be rolled back, and with them the extras (TCorredoSalvato).
            archivio.corredi->ConfermaModifica();
            // The journal's removal keeps the change: up to it, a crash rolls it back.
            if (diario.registro.isOpen()) {
                diario.registro.close();
                if (!QFile::remove(diario.registro.fileName()))
                    throw ErroreArchivio();
                Salvataggio::CartellaSuDisco(diario.registro.fileName());
            }
        } catch (const ErroreArchivio &) {
            Annulla();
            throw;
        }
        Fine();
        archivio.DefinisciCorredi();
    }

    bool Annulla() override
    {
        if (archivio.diario != &diario)
            return false;
        // Writes still waiting never reached the file.
        diario.inAttesa.clear();
        archivio.corredi->AnnullaModifica();
        bool ripristinato = true;
        if (diario.registro.isOpen() || QFileInfo::exists(diario.registro.fileName())) {
            diario.registro.close();
            TArchivio::TRipristino esito;
            ripristinato = Riavvolgi(archivio.file, diario.registro.fileName(), esito);
        }
        archivio.scritto = false;
        Fine();
        return ripristinato;
    }

private:
    void Fine()
    {
        archivio.diario = nullptr;
        archivio.blocco.reset();
    }

    TArchivio &archivio;
    TArchivio::TDiario diario;
};

std::unique_ptr<TModifica> TArchivio::Modifica(const TAvanzamento &attesa)
{
    if (!file.isOpen())
        throw ErroreArchivio();
    return std::make_unique<TModificaFile>(*this, attesa);
}

void TArchivio::Sincronizza()
{
    if (!file.isOpen())
        throw ErroreArchivio();
    Scarica();
    if (scritto && !Salvataggio::SuDisco(file))
        throw ErroreArchivio();
    scritto = false;
    // In a change the extras wait for it to be kept.
    if (!diario)
        DefinisciCorredi();
}

bool TArchivio::SchedaA(qint64 posizione, TScheda &scheda)
{
    if (diario) {
        const auto inAttesa = diario->inAttesa.find(posizione);
        if (inAttesa != diario->inAttesa.end()) {
            std::memcpy(&scheda, inAttesa->second.constData(), DimensioneScheda);
            return true;
        }
    }
    if (posizione < 0 || posizione >= NumeroSchede())
        return false;
    const qint64 dove = indice;
    indice = posizione;
    PortaCursore();
    indice = dove;
    return file.read(reinterpret_cast<char *>(&scheda), DimensioneScheda) == DimensioneScheda;
}

void TArchivio::DefinisciCorredi()
{
    try {
        corredi->Definisci();
    } catch (const ErroreArchivio &) {
        // Each waiting row still says which of its two versions holds.
    }
}

TCorredi &TArchivio::Corredi()
{
    if (!file.isOpen() || !corredi)
        throw ErroreArchivio();
    return *corredi;
}

qint64 TArchivio::AccodaConCorredo(const TScheda &scheda, const TCorredo &corredo,
                                   const TAvanzamento &attesa)
{
    if (!file.isOpen())
        throw ErroreArchivio();
    // The index is known only under the lock of the append.
    const bool proprio = !blocco;
    if (proprio)
        blocco = PrendiBlocco(attesa);
    qint64 posizione = 0;
    try {
        corredi->Prepara(NumeroSchede(), scheda, corredo);
        posizione = AccodaTutte(
                        1, [&](TScheda &destinazione) { destinazione = scheda; }, attesa) +
                    1;
    } catch (...) {
        if (proprio)
            blocco.reset();
        throw;
    }
    if (proprio) {
        blocco.reset();
        DefinisciCorredi();
    }
    return posizione;
}

qint64 TArchivio::Accoda(const TScheda &scheda, const TAvanzamento &attesa)
{
    return AccodaTutte(
               1, [&](TScheda &destinazione) { destinazione = scheda; }, attesa) +
           1;
}

QByteArray TArchivio::Coda(qint64 dimensione)
{
    const qint64 intere = dimensione / DimensioneScheda * DimensioneScheda;
    QByteArray coda(dimensione - intere, '\0');
    if (!coda.isEmpty() &&
        (!file.seek(intere) || file.read(coda.data(), coda.size()) != coda.size()))
        throw ErroreArchivio();
    return coda;
}

qint64 TArchivio::AccodaTutte(qint64 quante, const std::function<void(TScheda &)> &riempi,
                              const TAvanzamento &attesa, const TAvanzamento &avanzamento)
{
    constexpr qint64 schedePerScrittura = 183; // about 1 MiB, as Scorri reads
    // Under a lock this object holds already, no second one: QLockFile is not reentrant.
    const std::unique_ptr<QLockFile> proprio = blocco ? nullptr : PrendiBlocco(attesa);
    if (diario) {
        ApriDiario();
        Scarica();
    }
    const qint64 dimensione = file.size();
    const qint64 primo = NumeroSchede();
    // A trailing partial record is written over: its bytes go back too on a failure.
    const QByteArray coda = Coda(dimensione);
    Posiziona(primo);
    try {
        QByteArray scrittura;
        for (qint64 fatte = 0; fatte < quante;) {
            const qint64 parte = qMin(schedePerScrittura, quante - fatte);
            scrittura.fill('\0', parte * DimensioneScheda);
            for (qint64 i = 0; i < parte; ++i)
                riempi(*reinterpret_cast<TScheda *>(scrittura.data() + i * DimensioneScheda));
            PortaCursore();
            scritto = true;
            if (file.write(scrittura.constData(), scrittura.size()) != scrittura.size())
                throw ErroreArchivio();
            indice += parte;
            fatte += parte;
            Rinfresca();
            if (avanzamento && !avanzamento(fatte, quante))
                throw ErroreArchivio(ErroreArchivio::Motivo::Annullato);
        }
        // On the disk before the lock is let go and before anyone is told it is saved; entries
        // the disk did not take are taken back, so a failed save never leaves them in the file.
        if (!Salvataggio::SuDisco(file))
            throw ErroreArchivio();
    } catch (...) {
        // A full disk may have taken part of a record: the file goes back to its length.
        file.resize(dimensione);
        if (!coda.isEmpty() && file.seek(primo * DimensioneScheda))
            file.write(coda);
        indice = primo;
        throw;
    }
    scritto = false;
    return primo;
}
