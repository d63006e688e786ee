/*
 * Splits CSV text into rows of cells in one pass, tracking whether it is inside quotes.
 */
#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// The cells of a CSV file as RFC 4180 writes them; a line break inside quotes stays in the
// cell as LF.
inline QList<QStringList> CelleCsv(const QString &testo, QChar separatore = u',')
{
    // Starts with one open row, which each newline outside quotes closes.
    QList<QStringList> righe{{}};
    QString cella;
    bool virgolette = false;
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const QChar c = testo[i];
        if (virgolette) {
            // A doubled quote inside quotes adds one quote, so "a""b" gives a"b.
            if (c == u'"' && i + 1 < testo.size() && testo[i + 1] == u'"') {
                cella += c;
                ++i;
            } else if (c == u'"') {
                virgolette = false;
            } else if (c != u'\r') {
                cella += c;
            }
        } else if (c == u'"') {
            virgolette = true;
        } else if (c == separatore) {
            righe.last() << cella;
            cella.clear();
        } else if (c == u'\n') {
            righe.last() << cella;
            cella.clear();
            righe.append(QStringList());
        } else if (c != u'\r') {
            cella += c;
        }
    }
    // The last cell is added unless the text ended on a newline. For example, a,b followed by a
    // newline leaves an empty last row, which is dropped, giving one row; empty text gives no
    // rows.
    if (!cella.isEmpty() || !righe.last().isEmpty())
        righe.last() << cella;
    else
        righe.removeLast();
    return righe;
}
