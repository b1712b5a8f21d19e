#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "base/result.h"

// Ini files that behave like the Windows private-profile routines: one key
// per call, no file held open between calls, a missing file or key yields the
// default, a write creates the file (and its folder) and keeps every other
// section and key in their order, section and key names compare without
// regard to case, CR LF line ends.  Every write is atomic (temporary file,
// then rename).  A refused write is a failure "Unable to write to %s: <the
// system's reason>", and the file stays as it was.
//
// Two programs may write one file: a write holds a lock (flock on the
// file's folder) while it reads the file again, applies only the keys this
// object changed, and writes it.  The interface thread does not wait for a
// lock another program holds: it writes without it (the re-read still keeps
// what the other program had written) and logs a warning; any other thread
// waits at most kLockWaitMs for it.
//
// A file larger than kMaxFileBytes or that is not a regular file (a link to
// a device or a pipe, a folder) is not read: reads give the defaults, a
// warning is logged, problem() says why and every write is refused with
// that reason, so what is there is never replaced.
//
// Each line keeps the bytes it was read with, so a write changes only the
// line it sets: other lines, comments and bytes that are no valid text go
// back as they were.  A line is read as UTF-8 when it is valid UTF-8 and in
// the Windows code page (1252) otherwise, each line on its own, so one stray
// byte cannot change how the rest of the file reads.  A line the program
// writes is UTF-8, except in a file written wholly in the code page, which
// keeps to it as long as the new text fits (see encodeLine in the source).
//
// A file is parsed once and the result kept (for a few files) until the file
// changes on disk: every call looks at the file's size, times and inode, and
// a file changed within the last moments is compared byte for byte, so a
// change by another program is seen by the next call.
namespace ini_detail {
struct IniText;
// How many times file contents have been parsed in this process; the tests
// read it to see that the calls on one file share one parse.
quint64 parseCount();
}

class IniFile
{
public:
    // A settings file holds a few kilobytes; one far larger is not one.
    static constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;
    static constexpr int kLockWaitMs = 2000;

    explicit IniFile(const QString &fileName);
    virtual ~IniFile();

    QString fileName() const { return m_fileName; }

    // Why the file cannot be read (too large, not a regular file, no
    // permission); no failure when it can, or when it does not exist.
    Result<void> problem() const;

    // The writes fail with "Unable to write to <file>: <reason>".  Inside an
    // update (beginUpdate) they change only the copy in memory and cannot
    // fail; endUpdate() then reports.
    virtual QString readString(const QString &section, const QString &key, const QString &def) const;
    virtual Result<void> writeString(const QString &section, const QString &key, const QString &value);

    // Built on readString/writeString.  Integers: decimal, or hexadecimal with
    // a "0x" prefix; a value that is not a number gives the default.
    int readInteger(const QString &section, const QString &key, int def) const;
    Result<void> writeInteger(const QString &section, const QString &key, int value);
    bool readBool(const QString &section, const QString &key, bool def) const;
    Result<void> writeBool(const QString &section, const QString &key, bool value);

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList readSection(const QString &section) const; // key names in file order
    Result<void> eraseSection(const QString &section);
    Result<void> deleteKey(const QString &section, const QString &key);

    // Gathers the writes that follow into one update of the file: until
    // endUpdate() they change a copy in memory (reads see it), and
    // endUpdate() writes the file once, atomically -- the file as it is
    // then, with this object's changes applied again -- or fails and
    // leaves the file as it was.
    void beginUpdate();
    Result<void> endUpdate();

protected:
    // The raw (stored) text of a key, without any cipher.
    QString rawRead(const QString &section, const QString &key, const QString &def) const;
    Result<void> rawWrite(const QString &section, const QString &key, const QString &value);

private:
    // The text the calls see: the pending copy during an update, else the
    // file's (kept while the caller holds it).
    std::shared_ptr<const ini_detail::IniText> current() const;
    // Applies `edit` to the pending copy (and keeps it for endUpdate), or to
    // the file's text and writes the file when `edit` reports a change.
    Result<void> change(std::function<bool(ini_detail::IniText &)> edit);

    QString m_fileName;
    struct Pending;
    std::unique_ptr<Pending> m_pending;
};
