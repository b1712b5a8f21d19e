#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The rows that "Save" and "Copy" write from the ticked words of the result
// columns, and the text of a column's copy button.
namespace word_rows {

// Row k holds the (k+1)-th ticked word of every column that has that many,
// in column order, each followed by the delimiter; a column with fewer
// ticked words leaves no gap.
QStringList buildRows(const QList<QStringList> &tickedWordsPerColumn, const QString &delimiter);
// The rows as file contents: UTF-8 without byte-order mark, every line
// (the last included) ended by CR LF.  No rows: empty.
QByteArray rowsFileBytes(const QStringList &rows);
// The same text for the clipboard.
QString rowsClipboardText(const QStringList &rows);
// A column's copy button: every ticked word followed by ", ".
QString pastedWords(const QStringList &ticked);

} // namespace word_rows

using word_rows::buildRows;
using word_rows::pastedWords;
using word_rows::rowsClipboardText;
using word_rows::rowsFileBytes;
