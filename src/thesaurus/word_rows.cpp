/*
 * Turns the ticked words of the result columns into rows, each word followed by the delimiter,
 * then into CR LF-ended text for the clipboard or UTF-8 bytes for a file, and joins one column's
 * ticked words for its copy button.
 */
#include "thesaurus/word_rows.h"

namespace word_rows {

QStringList buildRows(const QList<QStringList> &tickedWordsPerColumn, const QString &delimiter)
{
    QStringList rows;
    for (const QStringList &column : tickedWordsPerColumn) {
        for (qsizetype k = 0; k < column.size(); ++k) {
            // A row is created the first time any column reaches that depth. Column sizes 2 then
            // 3: the first column makes rows 0 and 1, the second appends to both and creates row
            // 2, which starts with that column's word.
            if (rows.size() < k + 1)
                rows.append(column.at(k) + delimiter);
            else
                rows[k] += column.at(k) + delimiter;
        }
    }
    return rows;
}

QString rowsClipboardText(const QStringList &rows)
{
    QString text;
    for (const QString &row : rows)
        text += row + QStringLiteral("\r\n");
    return text;
}

QByteArray rowsFileBytes(const QStringList &rows) { return rowsClipboardText(rows).toUtf8(); }

QString pastedWords(const QStringList &ticked)
{
    QString s;
    for (const QString &w : ticked)
        s += w + QStringLiteral(", ");
    return s;
}

} // namespace word_rows
