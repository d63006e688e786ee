// An XLSX workbook as it may come from anywhere. Input starting with "PK" is the archive
// itself; otherwise it is a sheet and, after the first zero byte, its shared strings, packed
// here into an archive with the usual workbook around them, so the fuzzer works on the XML.

#include "Tabella.h"
#include "core/exchange/Xlsx.h"

#include <zip.h>

namespace {

// An archive in memory holding the parts, stored uncompressed.
QByteArray Archivio(const std::vector<std::pair<const char *, QByteArray>> &parti)
{
    zip_error_t errore;
    zip_error_init(&errore);
    zip_source_t *sorgente = zip_source_buffer_create(nullptr, 0, 0, &errore);
    CONTROLLA(sorgente != nullptr);
    zip_t *archivio = zip_open_from_source(sorgente, ZIP_TRUNCATE, &errore);
    CONTROLLA(archivio != nullptr);
    zip_source_keep(sorgente);
    for (const auto &[nome, dati] : parti) {
        zip_source_t *parte =
            zip_source_buffer(archivio, dati.constData(), zip_uint64_t(dati.size()), 0);
        CONTROLLA(parte != nullptr);
        const zip_int64_t indice = zip_file_add(archivio, nome, parte, ZIP_FL_OVERWRITE);
        CONTROLLA(indice >= 0);
        zip_set_file_compression(archivio, zip_uint64_t(indice), ZIP_CM_STORE, 0);
    }
    CONTROLLA(zip_close(archivio) == 0);
    zip_stat_t stato;
    CONTROLLA(zip_source_stat(sorgente, &stato) == 0 && zip_source_open(sorgente) == 0);
    QByteArray byte(qsizetype(stato.size), '\0');
    CONTROLLA(zip_source_read(sorgente, byte.data(), stato.size) == zip_int64_t(stato.size));
    zip_source_close(sorgente);
    zip_source_free(sorgente);
    zip_error_fini(&errore);
    return byte;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dati, std::size_t dimensione)
{
    const QByteArray ingresso(reinterpret_cast<const char *>(dati), qsizetype(dimensione));
    QByteArray file = ingresso;
    if (!ingresso.startsWith("PK")) {
        const qsizetype zero = ingresso.indexOf('\0');
        const QByteArray foglio = zero < 0 ? ingresso : ingresso.left(zero);
        const QByteArray stringhe = zero < 0 ? QByteArray() : ingresso.mid(zero + 1);
        file = Archivio({
            {"[Content_Types].xml",
             "<Types><Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
             "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></Types>"},
            {"xl/workbook.xml", "<workbook xmlns:r=\"urn:r\"><sheets><sheet r:id=\"rId1\"/>"
                                "</sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels",
             "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
             "<Relationship Id=\"rId2\" Type=\"x/sharedStrings\" Target=\"sharedStrings.xml\"/>"
             "</Relationships>"},
            {"xl/worksheets/sheet1.xml", foglio},
            {"xl/sharedStrings.xml", stringhe},
        });
    }
    Fuzz::ControllaEsito(Xlsx::Leggi(file));
    return 0;
}
