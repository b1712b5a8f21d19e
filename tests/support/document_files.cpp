/*
 * Reads a document file as plain text, or a fixed marker when loading reports an error.
 */
#include "support/document_files.h"

#include <QTextDocument>

#include "editor/rtf/rtf_document.h"

QString testenv::docText(const QString &path)
{
    QTextDocument doc;
    if (!docio::load(path, &doc).isEmpty())
        return QStringLiteral("<unreadable>");
    return doc.toPlainText();
}
