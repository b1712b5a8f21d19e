#pragma once
#include "base/result.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

// One installed dictionary in the dictd format: a sorted ".index" of lines
// "headword<TAB>offset<TAB>length" (numbers in base 64) and the entries in
// a ".dict" file, plain or dictzip-compressed (".dict.dz").
//
// Nothing is mapped: every read is a pread() into a buffer, no further than
// the size the file had when opened, so a file cut while open gives a
// message instead of a fault.  The index is searched in place by bisecting
// its bytes; a compressed entry inflates only the chunks it lies in, each
// only as far as the look-up's entries reach into it, and the last few
// inflated chunks (or their beginnings) are kept.  Every number read from a file is
// checked against the file before it is used.
class DictdFile
{
public:
    ~DictdFile();
    DictdFile(const DictdFile &) = delete;
    DictdFile &operator=(const DictdFile &) = delete;

    // The pair opened, or why it cannot be used (naming the file).
    static Result<std::unique_ptr<DictdFile>> open(const QString &indexPath, const QString &dataPath);

    // The entries filed under the word, in index order.  Headwords compare
    // as the index is sorted: letter case aside, and, unless the dictionary
    // declares "00-database-allchars", with everything but letters, digits
    // and blanks left out.  When some of them are spelled as the word (letter
    // case aside), only those.  Empty when none; a failure when the files
    // are damaged or changed on disk.  One look-up reads and inflates at
    // most 8 MiB: entries beyond that are left out (and logged).
    Result<QList<QByteArray>> define(const QString &word);
    // The same entries handed to `visit` one at a time, in index order,
    // until it returns false: an entry after the one that stops is neither
    // read nor inflated.  Within the same limit as define.
    Result<void> defineEach(const QString &word, const std::function<bool(const QByteArray &entry)> &visit);

    // Every entry in index order, handed to `visit` with its headword until
    // it returns false; at most `maxBytes` of entries are read (the rest left
    // out).  A failure when the files are damaged or changed on disk.
    Result<void> forEachEntry(const std::function<bool(const QByteArray &headword, const QByteArray &entry)> &visit,
                              qint64 maxBytes);

    // The dictionary's own short name (its "00-database-short" entry without
    // the headword line), or empty.
    QString shortName();

    // False once the files on disk are no longer the ones opened (replaced,
    // cut, rewritten): the owner opens them again.
    bool isCurrent() const;

    bool comparesAllCharacters() const { return m_allChars; }
    QString indexPath() const;
    QString dataPath() const;

private:
    DictdFile();
    struct Private;
    std::unique_ptr<Private> d;
    QString readShortName();
    bool m_allChars = false;
    bool m_shortNameRead = false;
    QString m_shortName;
};

namespace dictd {
// A base-64 number of the index ("B" is 1, "BA" is 64); false for an empty
// field, a character outside the alphabet or a value above 2^40.
bool decodeNumber(const char *text, qsizetype size, qint64 *value);
// The index's collation key of a headword as its bytes stand.
QByteArray collationKey(const QByteArray &headword, bool allChars);
} // namespace dictd
