// Writes the seed corpus of the fuzz targets with the program's own writers:
//   glossora_semi tests/fuzz/corpus
// Each seed is a head, as the target's comment lays it out, and the file the target reads.

#include "core/access/Accesso.h"
#include "core/access/Crypt.h"
#include "core/data/Scheda.h"

#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

bool Scrivi(const QString &percorso, const QByteArray &dati)
{
    QFile file(percorso);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(dati) == dati.size() && file.flush();
}

// A head of the given size: the pieces at their places, zeros elsewhere.
QByteArray Testa(qsizetype dimensione,
                 std::initializer_list<std::pair<qsizetype, QByteArray>> pezzi)
{
    QByteArray testa(dimensione, '\0');
    for (const auto &[dove, pezzo] : pezzi)
        testa.replace(dove, pezzo.size(), pezzo);
    return testa;
}

QByteArray Record(const QString &parola, const QString &settore, const QString &creatore,
                  const QString &anno, const QString &spiegazione, const QString &definizione,
                  const QString &note, bool completato)
{
    TScheda s = SchedaVuota();
    ScriviCampo(s.Parola, parola);
    ScriviCampo(s.Settore, settore);
    ScriviCampo(s.Creatore, creatore);
    ScriviCampo(s.Anno, anno);
    ScriviCampo(s.Spiegazione, MemoPerArchivio(spiegazione));
    ScriviCampo(s.Definizione, definizione);
    ScriviCampo(s.Note, note);
    ScriviCompletato(s, completato);
    return QByteArray(reinterpret_cast<const char *>(&s), sizeof s);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir corpus(QString::fromLocal8Bit(argv[1]));
    const QByteArray prima = Record(
        QStringLiteral("  Anamnesi  "), QStringLiteral("Medicina"), QStringLiteral("Ippocrate"),
        QStringLiteral("1850"), QStringLiteral("Storia clinica\ndel paziente."),
        QStringLiteral("Raccolta & <analisi>"), QStringLiteral("\"citato\""), true);
    const QByteArray seconda =
        Record(QStringLiteral("Caff\u00E8 \u20AC"), QStringLiteral("medicina"),
               QStringLiteral("Galeno"), QString(), QStringLiteral("Due righe\n\ne una vuota"),
               QStringLiteral("Bevanda"), QStringLiteral("Nota"), false);

    // Filters on headword and sector, find "caff"; then UTF-8 filters on the definition and
    // a trailing partial record.
    const QByteArray cerca =
        Testa(58, {{0, "\x03"}, {1, "ana"}, {9, "MED"}, {49, "caff"}, {57, "\xFF"}});
    const QByteArray cercaUtf8 = Testa(58, {{0, "\x50"}, {33, "\xC3\xA8"}, {49, "\xCE\xA3"}});
    // Three edits: a note with markup and a character Windows-1252 lacks, a refused one on the
    // year, the headword of a row that is not there.
    const QByteArray modifiche = Testa(31, {{0, "\x07"},
                                            {1, "\x01\x05 \xCE\xA3<&>"},
                                            {11, QByteArray("\x00\x03"
                                                            "2024",
                                                            6)},
                                            {21, QByteArray("\x05\x00x", 3)}});

    const TParametriCifratura parametri{23100, 2053, 7979};
    const QByteArray hash = Accesso::Hash(QStringLiteral("SEGRETO")).toLatin1();
    const QByteArray cifrato = Encrypt(QStringLiteral("SEGRETO"), parametri).toLatin1();
    // The typed password, the entry written and its value.
    const QByteArray accedi = Testa(64, {{0, "segreto"}, {33, "nuovo"}});
    const QByteArray accediCifrato =
        Testa(64, {{0, " Segreto"}, {16, "\x09"}, {17, "Cifra"}, {25, "Altro"}, {33, "1"}});

    const std::pair<const char *, QByteArray> semi[] = {
        {"fuzz_archivio/vuoto", QByteArray()},
        {"fuzz_archivio/due_schede", cerca + prima + seconda},
        {"fuzz_archivio/parziale", cercaUtf8 + seconda + prima.left(300)},
        {"fuzz_esportazione/vuoto", QByteArray()},
        {"fuzz_esportazione/due_schede", modifiche + prima + seconda},
        {"fuzz_accesso/vuoto", QByteArray()},
        {"fuzz_accesso/hash", accedi + "[Accesso]\r\nValore=" + hash + "\r\n"},
        {"fuzz_accesso/cifrato",
         accediCifrato +
             "; copia di un'installazione precedente\r\n[Cifratura]\r\n"
             "StatoIniziale=23100\r\nMoltiplicatore=2053\r\nAddendo=7979\r\n"
             "[Accesso]\r\nValore=" +
             cifrato + "\r\n"},
        {"fuzz_accesso/righe_lf", accedi + "; solo LF\n[accesso]\nAltro = 1\n\n[Dopo]\nX=2"},
    };
    for (const auto &[nome, dati] : semi) {
        const QString percorso = corpus.filePath(QString::fromLatin1(nome));
        if (!QDir().mkpath(QFileInfo(percorso).path()) || !Scrivi(percorso, dati)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(percorso));
            return 1;
        }
    }
    return 0;
}
