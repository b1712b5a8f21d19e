/*
 * File helpers for tests: they read and write whole files, write a one-colour PNG, and build the
 * index of a thesaurus data file. readFile and writeFile report failure through an empty result or
 * false, rather than stopping the test.
 */
#include "support/test_files.h"


#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>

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
    // The result of mkpath is ignored; a folder that could not be made shows up as a failed open.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write also gives false.
    return f.write(data) == data.size();
}

QString writePicture(const QString &dir, const QString &name, int width, int height, const QColor &color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    const QString path = dir + QLatin1Char('/') + name;
    image.save(path, "PNG");
    return path;
}

// Traced: "H\nb|1\nm\na|2\nx\ny\n" starts at offset 2. "b|1" is recorded at 2 and spans through
// "m" to 8. "a|2" is recorded at 8 and spans to 16. The trailing empty piece adds 1. The result is
// "H\n2\na|8\nb|2\n", each offset being where a headword line starts.
QByteArray thesaurusIndexOf(const QByteArray &dat)
{
    const QList<QByteArray> lines = dat.split('\n');
    QList<QPair<QByteArray, int>> entries;
    // The first line is copied as the header and is not an entry; the offset counts its newline.
    int offset = int(lines.at(0).size()) + 1;
    for (int i = 1; i < lines.size();) {
        const QByteArray &line = lines.at(i);
        // A blank line between entries still moves the offset by its newline byte.
        if (line.isEmpty()) {
            offset += 1;
            ++i;
            continue;
        }
        const int bar = int(line.indexOf('|'));
        entries.append({line.left(bar), offset});
        const int n = line.mid(bar + 1).toInt();
        // Stops at the end of the data when an entry declares more meaning lines than remain.
        for (int k = 0; k <= n && i + k < lines.size(); ++k)
            offset += int(lines.at(i + k).size()) + 1;
        i += n + 1;
    }
    // Pairs sort by headword bytes, then by offset for repeated headwords.
    std::sort(entries.begin(), entries.end());
    QByteArray idx = lines.at(0) + '\n' + QByteArray::number(entries.size()) + '\n';
    for (const auto &e : entries)
        idx += e.first + '|' + QByteArray::number(e.second) + '\n';
    return idx;
}

} // namespace testenv
