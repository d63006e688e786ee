#pragma once

// XLSX packages made part by part in the tests, with libzip: the readers' fixtures, small and
// with only what each case needs.

#include "FileProva.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

using TParti = QList<std::pair<QString, QByteArray>>;

// A zip archive holding the parts, as bytes.
inline QByteArray Zip(const TParti &parti)
{
    QTemporaryDir cartella;
    const QByteArray percorso = cartella.filePath(QStringLiteral("a.zip")).toLocal8Bit();
    int errore = 0;
    zip_t *archivio = zip_open(percorso.constData(), ZIP_CREATE | ZIP_TRUNCATE, &errore);
    if (!archivio)
        return QByteArray();
    for (const auto &[nome, dati] : parti) {
        // libzip reads the bytes when it closes the archive: they must live until then.
        char *copia = static_cast<char *>(malloc(std::size_t(std::max<qsizetype>(dati.size(), 1))));
        memcpy(copia, dati.constData(), std::size_t(dati.size()));
        zip_source_t *sorgente = zip_source_buffer(archivio, copia, zip_uint64_t(dati.size()), 1);
        const zip_int64_t indice =
            zip_file_add(archivio, nome.toUtf8().constData(), sorgente, ZIP_FL_OVERWRITE);
        // As OpenDocument wants it: first and uncompressed, so its kind shows in the bytes.
        if (nome == u"mimetype")
            zip_set_file_compression(archivio, zip_uint64_t(indice), ZIP_CM_STORE, 0);
    }
    zip_close(archivio);
    return Leggi(cartella.filePath(QStringLiteral("a.zip")));
}

inline const QByteArray tipiXlsx =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/)"
    R"(vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/></Types>)";

inline QByteArray CartellaDiLavoro(const QByteArray &fogli, const QByteArray &proprieta = {})
{
    return R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
           R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)" +
           proprieta + "<sheets>" + fogli + "</sheets></workbook>";
}

inline QByteArray Relazioni(const QByteArray &relazioni)
{
    return R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" +
           relazioni + "</Relationships>";
}

inline QByteArray Foglio(const QByteArray &righe)
{
    return R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
           "<sheetData>" +
           righe + "</sheetData></worksheet>";
}

inline const QByteArray relazioneStringhe =
    R"(<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
    R"(relationships/sharedStrings" Target="sharedStrings.xml"/>)";

// What a workbook holds besides its first sheet's rows: each part left empty is left out.
struct TCartella
{
    QByteArray stringhe;
    // The styles part's children: numFmts, cellXfs.
    QByteArray stili;
    // The names of the sheets; the first holds the rows, the others are empty.
    QStringList fogli = {QStringLiteral("Foglio1")};
    // Children of the workbook before its sheets, workbookPr among them.
    QByteArray proprieta;
};

// A workbook whose first sheet is xl/worksheets/sheet1.xml, with the rows given.
inline QByteArray FoglioXlsx(const QByteArray &righe, const TCartella &cartella = {})
{
    QByteArray fogli;
    QByteArray relazioni = relazioneStringhe;
    TParti parti = {{"[Content_Types].xml", tipiXlsx}};
    for (qsizetype i = 0; i < cartella.fogli.size(); ++i) {
        const QByteArray numero = QByteArray::number(i + 1);
        fogli += "<sheet name=\"" + cartella.fogli[i].toUtf8() + "\" sheetId=\"" + numero +
                 "\" r:id=\"rId" + numero + "\"/>";
        relazioni += R"(<Relationship Id="rId)" + numero +
                     R"(" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
                     R"(relationships/worksheet" Target="worksheets/sheet)" +
                     numero + ".xml\"/>";
        parti.append({"xl/worksheets/sheet" + numero + ".xml", Foglio(i == 0 ? righe : "")});
    }
    if (!cartella.stili.isEmpty()) {
        relazioni += R"(<Relationship Id="rId8" Type="http://schemas.openxmlformats.org/)"
                     R"(officeDocument/2006/relationships/styles" Target="styles.xml"/>)";
        parti.append(
            {"xl/styles.xml",
             R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" +
                 cartella.stili + "</styleSheet>"});
    }
    parti.append({"xl/workbook.xml", CartellaDiLavoro(fogli, cartella.proprieta)});
    parti.append({"xl/_rels/workbook.xml.rels", Relazioni(relazioni)});
    if (!cartella.stringhe.isEmpty())
        parti.append({"xl/sharedStrings.xml",
                      R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" +
                          cartella.stringhe + "</sst>"});
    return Zip(parti);
}
