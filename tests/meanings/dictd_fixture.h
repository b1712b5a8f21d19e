#pragma once
// Small dictd dictionaries written by the tests: an index sorted as dictd
// sorts it and the entries, plain or dictzip-compressed with zlib in chunks
// of a chosen length (so that a few hundred bytes span several chunks).
#include <QByteArray>
#include <QDir>
#include <QList>
#include <QPair>
#include <QString>
#include <algorithm>
#include <zlib.h>

#include "support/test_files.h"

namespace dictdfixture {

struct Entry
{
    QByteArray headword;
    QByteArray text;
};

inline QByteArray number(qint64 v)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    QByteArray out;
    do {
        out.prepend(alphabet[v % 64]);
        v /= 64;
    } while (v > 0);
    return out;
}

// The sort key dictd files use: lower case and, unless every character
// counts, letters, digits and blanks only.
inline QByteArray sortKey(const QByteArray &headword, bool allChars)
{
    QByteArray key;
    for (char c : headword) {
        const char l = char((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
        if (allChars || (l >= 'a' && l <= 'z') || (l >= '0' && l <= '9') || l == ' ' || (unsigned char)c >= 0x80)
            key += l;
    }
    return key;
}

inline void put16(QByteArray *b, int v)
{
    b->append(char(v & 0xff));
    b->append(char((v >> 8) & 0xff));
}

// dictzip: a gzip member whose header lists the compressed size of every
// chunk; each chunk ends with a full flush so that it inflates on its own.
inline QByteArray dictzip(const QByteArray &plain, int chunkLength, int version = 1)
{
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    QList<QByteArray> chunks;
    for (qsizetype at = 0; at < plain.size(); at += chunkLength) {
        const QByteArray in = plain.mid(at, chunkLength);
        QByteArray out(int(in.size() * 2 + 64), '\0');
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
        z.avail_in = uInt(in.size());
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = uInt(out.size());
        deflate(&z, at + chunkLength >= plain.size() ? Z_FINISH : Z_FULL_FLUSH);
        out.truncate(out.size() - qsizetype(z.avail_out));
        chunks << out;
    }
    deflateEnd(&z);
    QByteArray file;
    file.append("\x1f\x8b\x08\x0c", 4); // FEXTRA and FNAME
    file.append(QByteArray(4, '\0'));    // time
    file.append("\x02\x03", 2);
    QByteArray extra = "RA";
    put16(&extra, int(6 + 2 * chunks.size()));
    put16(&extra, version);
    put16(&extra, chunkLength);
    put16(&extra, int(chunks.size()));
    for (const QByteArray &c : chunks)
        put16(&extra, int(c.size()));
    put16(&file, int(extra.size()));
    file.append(extra);
    file.append("fixture.dict", 13); // with its NUL
    for (const QByteArray &c : chunks)
        file.append(c);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(plain.constData()), uInt(plain.size()));
    for (int i = 0; i < 4; ++i)
        file.append(char((crc >> (8 * i)) & 0xff));
    for (int i = 0; i < 4; ++i)
        file.append(char((quint64(plain.size()) >> (8 * i)) & 0xff));
    return file;
}

// Writes dir/name.index and dir/name.dict.dz (or .dict); the entries are
// sorted here.  Returns the index's bytes.
inline QByteArray write(const QString &dir, const QString &name, QList<Entry> entries, bool compressed = true,
                        int chunkLength = 64, bool allChars = false)
{
    if (allChars)
        entries.append(Entry{"00-database-allchars", "00-database-allchars\n"});
    entries.append(Entry{"00-database-short", "00-database-short\n     Fixture Dictionary " + name.toUtf8() + "\n"});
    std::stable_sort(entries.begin(), entries.end(), [allChars](const Entry &a, const Entry &b) {
        return sortKey(a.headword, allChars) < sortKey(b.headword, allChars);
    });
    QByteArray data;
    QByteArray index;
    for (const Entry &e : entries) {
        index += e.headword + '\t' + number(data.size()) + '\t' + number(e.text.size()) + '\n';
        data += e.text;
    }
    QDir().mkpath(dir);
    testenv::writeFile(dir + QLatin1Char('/') + name + QStringLiteral(".index"), index);
    if (compressed)
        testenv::writeFile(dir + QLatin1Char('/') + name + QStringLiteral(".dict.dz"), dictzip(data, chunkLength));
    else
        testenv::writeFile(dir + QLatin1Char('/') + name + QStringLiteral(".dict"), data);
    return index;
}

} // namespace dictdfixture
