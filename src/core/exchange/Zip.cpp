/*
 * Opens a zip archive held in memory through libzip and reads one named part whole into a buffer.
 * A part is refused if its declared size is over 256 MiB, or if it is over 1 MiB and more than 200
 * times its compressed size. The constructor leaves archivio null on any failure, so Aperto must
 * be checked before Leggi. Leggi reads at most the declared size plus a probe, and fails if the
 * stream gives more or fewer bytes.
 */
#include "core/exchange/Zip.h"

#include <zip.h>

#include <algorithm>

namespace Zip {

namespace {

// The parts unpacked, each: a sheet of 100,000 rows is a few tens of megabytes.
constexpr qint64 massimaParte = qint64(256) << 20;
// Beyond this ratio a large part is a bomb, not a spreadsheet.
constexpr qint64 massimoRapporto = 200;
// Parts up to this size pass whatever their ratio, so small, very compressible parts are not
// refused.
constexpr qint64 parteSenzaRapporto = qint64(1) << 20;

} // namespace

TArchivio::TArchivio(const QByteArray &dati)
{
    zip_error_t errore;
    zip_error_init(&errore);
    // With flag 0 libzip neither copies nor frees dati, so its bytes must outlive the archive.
    zip_source_t *sorgente =
        zip_source_buffer_create(dati.constData(), zip_uint64_t(dati.size()), 0, &errore);
    if (sorgente) {
        archivio = zip_open_from_source(sorgente, ZIP_RDONLY, &errore);
        // On success the archive owns the source; it is freed here only on failure.
        if (!archivio)
            zip_source_free(sorgente);
    }
    zip_error_fini(&errore);
}

TArchivio::~TArchivio()
{
    if (archivio)
        zip_discard(archivio);
}

TArchivio::Parte TArchivio::Leggi(const QString &nome, QByteArray &byte, QString &perche)
{
    const QByteArray nomeUtf8 = nome.toUtf8();
    // The name is matched ignoring case.
    const zip_int64_t indice = zip_name_locate(archivio, nomeUtf8.constData(), ZIP_FL_NOCASE);
    if (indice < 0)
        return Parte::Assente;
    zip_stat_t stato;
    zip_stat_init(&stato);
    if (zip_stat_index(archivio, zip_uint64_t(indice), 0, &stato) != 0 ||
        !(stato.valid & ZIP_STAT_SIZE)) {
        perche = QStringLiteral("archivio danneggiato");
        return Parte::Errore;
    }
    // A size over the bound becomes bound+1, so the conversion cannot overflow and the test below
    // refuses it.
    const qint64 dimensione =
        stato.size > zip_uint64_t(massimaParte) ? massimaParte + 1 : qint64(stato.size);
    // Capping at 2^31 keeps compressa*200 within qint64. An unknown compressed size counts as 0,
    // which refuses every part over 1 MiB. Example: 10 MiB from 40 KiB gives 40 KiB*200 = 8 MiB,
    // which is less than 10 MiB, so the part is refused.
    const qint64 compressa = (stato.valid & ZIP_STAT_COMP_SIZE)
                                 ? qint64(std::min<zip_uint64_t>(stato.comp_size, 1u << 31))
                                 : 0;
    if (dimensione > massimaParte ||
        (dimensione > parteSenzaRapporto && dimensione > compressa * massimoRapporto)) {
        perche = QStringLiteral("una parte dell'archivio, decompressa, sarebbe troppo grande");
        return Parte::Errore;
    }
    zip_file_t *file = zip_fopen_index(archivio, zip_uint64_t(indice), 0);
    if (!file) {
        perche = QStringLiteral("archivio danneggiato o protetto");
        return Parte::Errore;
    }
    byte.resize(dimensione);
    qint64 letti = 0;
    bool bene = true;
    for (;;) {
        char avanzo[256];
        // Once the buffer is full, reads go to avanzo, where any further byte shows the part is
        // longer than its header says.
        char *dove = letti < dimensione ? byte.data() + letti : avanzo;
        const qint64 spazio = letti < dimensione ? dimensione - letti : qint64(sizeof avanzo);
        const zip_int64_t n = zip_fread(file, dove, zip_uint64_t(spazio));
        if (n < 0) {
            bene = false;
            break;
        }
        if (n == 0)
            break;
        letti += n;
        // More than the header said: the archive lies about its sizes.
        if (letti > dimensione) {
            bene = false;
            break;
        }
    }
    zip_fclose(file);
    if (!bene || letti != dimensione) {
        perche = QStringLiteral("archivio danneggiato");
        return Parte::Errore;
    }
    return Parte::Letta;
}

} // namespace Zip
