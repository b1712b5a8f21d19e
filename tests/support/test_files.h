#pragma once
#include <QByteArray>
#include <QColor>
#include <QString>

// Files the tests write and read back.
namespace testenv {

// The whole file; empty when it cannot be read.
QByteArray readFile(const QString &path);
// Replaces the file (making its folder); false when it cannot be written.
bool writeFile(const QString &path, const QByteArray &data);
// A PNG picture of one colour at dir/name; returns its path.
QString writePicture(const QString &dir, const QString &name, int width, int height,
                     const QColor &color = Qt::blue);
// The index of a thesaurus data file whose entries are "word|n" lines, each
// followed by n meaning lines (blank lines between entries are skipped),
// headwords in byte order.
QByteArray thesaurusIndexOf(const QByteArray &dat);

} // namespace testenv
