#pragma once
#include <QByteArray>
#include <QString>

// Every file the program writes goes through here.  The data goes to a new
// file beside the target, each write is checked, the file is flushed to the
// disk (fsync) and closed with a check, and only then renamed over the
// target.  Any failure removes the new file and leaves the old one as it
// was.  QSaveFile is not used: in Qt 6.4 its write() only buffers and
// commit() can report success although the final flush failed on a full
// disk, which replaced documents with empty files.
namespace atomicfile {

// Replaces the file at `path` (or creates it) with `data`.  The folder must
// exist.  A symbolic link is followed: the file it points at is replaced.
// An existing file keeps its permissions; a new one gets 0666 less the umask.
// Returns an empty string on success, otherwise the system's reason
// ("No space left on device", "Permission denied", ...), without the path.
QString write(const QString &path, const QByteArray &data);

} // namespace atomicfile
