#pragma once
#include <QString>
#include <QtGlobal>

#include "base/file_stamp.h"
#include "base/read_fully.h"

// The file behind an open descriptor now; empty (size -1) when it cannot
// be looked at.
FileStamp fileStampOfDescriptor(int fd);

// A data file that another program may change while it is open (a
// dictionary, a thesaurus, a cache): opened read-only without blocking, so
// that a named pipe in its place cannot hang the program, refused unless it
// is a regular file, its stamp taken at opening.  Reads never go past the
// size it had then, and unchanged() tells whether it is still that file.
class CheckedFile
{
public:
    enum class Problem { None, CannotOpen, NotRegular };

    CheckedFile() = default;
    ~CheckedFile() { close(); }
    CheckedFile(const CheckedFile &) = delete;
    CheckedFile &operator=(const CheckedFile &) = delete;
    CheckedFile(CheckedFile &&other) noexcept;
    CheckedFile &operator=(CheckedFile &&other) noexcept;

    // Opens `path`; on a problem the file stays closed and systemReason()
    // says what the system said.
    Problem open(const QString &path);
    void close();

    bool isOpen() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }
    const QString &path() const { return m_path; }
    // The stamp at opening; its size bounds every read.
    const FileStamp &stamp() const { return m_stamp; }
    qint64 size() const { return m_stamp.size; }
    // strerror's text for the last failed open.
    const QString &systemReason() const { return m_reason; }

    // Up to `size` bytes at `offset`, never past the size at opening: the
    // count read (fewer only at that end), or -1 for an offset outside the
    // file or a file cut shorter since.
    qint64 readAt(qint64 offset, char *into, qint64 size) const;

    // Still the file opened, at the size and times it had: by the open
    // descriptor (cut or rewritten in place) and by name (replaced).
    bool unchanged() const;
    // The same by the descriptor alone.
    bool unchangedByDescriptor() const { return isOpen() && fileStampOfDescriptor(m_fd) == m_stamp; }

private:
    int m_fd = -1;
    QString m_path;
    FileStamp m_stamp;
    QString m_reason;
};
