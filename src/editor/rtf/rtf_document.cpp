#include "editor/rtf/rtf_document.h"

// Placeholder until the RTF reader and writer land: plain text only.
#include <QFile>
#include <QSaveFile>
#include <QTextDocument>

namespace rtf {
bool looksLikeRtf(const QByteArray &data) { return data.trimmed().startsWith("{\\rtf"); }
void read(const QByteArray &data, QTextDocument *document) { document->setPlainText(QString::fromUtf8(data)); }
QByteArray write(const QTextDocument *document) { return document->toPlainText().toUtf8(); }
} // namespace rtf

namespace docio {
QString load(const QString &path, QTextDocument *document)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return f.errorString();
    rtf::read(f.readAll(), document);
    return QString();
}
QString save(const QString &path, const QTextDocument *document)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return f.errorString();
    f.write(rtf::write(document));
    if (!f.commit())
        return f.errorString();
    return QString();
}
} // namespace docio
