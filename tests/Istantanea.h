#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

// What a folder holds, to show that a refused write changed nothing and left nothing behind:
// each file's bytes, and for a link the path it points to.
inline QMap<QString, QByteArray> Istantanea(const QString &cartella)
{
    QMap<QString, QByteArray> voci;
    const auto filtro = QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    for (const QFileInfo &voce : QDir(cartella).entryInfoList(filtro)) {
        if (voce.isSymLink()) {
            voci[voce.fileName()] = "-> " + voce.symLinkTarget().toUtf8();
            continue;
        }
        QFile file(voce.filePath());
        voci[voce.fileName()] = file.open(QIODevice::ReadOnly) ? file.readAll() : "?";
    }
    return voci;
}
