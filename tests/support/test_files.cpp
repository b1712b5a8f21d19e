#include "support/test_files.h"

#include "editor/rtf/rtf_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTextDocument>

namespace testenv {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(data) == data.size();
}

QString docText(const QString &path)
{
    QTextDocument doc;
    if (!docio::load(path, &doc).isEmpty())
        return QStringLiteral("<unreadable>");
    return doc.toPlainText();
}

QString writePicture(const QString &dir, const QString &name, int width, int height, const QColor &color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    const QString path = dir + QLatin1Char('/') + name;
    image.save(path, "PNG");
    return path;
}

} // namespace testenv
