#pragma once
#include "base/atomic_file_core.h"
#include "base/result.h"

#include <QByteArray>
#include <QString>

// Every file the program writes goes through here.  The data goes to a new
// file beside the target, each write is checked, the file is flushed to the
// disk (fsync) or its room reserved (see Durability) and closed with a
// check, and only then renamed over the target.  Any failure removes the
// new file and leaves the old one as it was.  QSaveFile is not used: in Qt 6.4 its write() only buffers and
// commit() can report success although the final flush failed on a full
// disk, which replaced documents with empty files.  The work itself is done
// by atomic_file_core.h, which a tool can use without Qt; Durability is
// declared there.
namespace atomicfile {

// Replaces the file at `path` (or creates it) with `data`.  The folder must
// exist.  Symbolic links are followed through every level (at most 40, as
// the kernel does): the file at the end of the chain is replaced and the
// links stay links.  What is at the end must be a regular file or nothing:
// a folder, device, named pipe or socket is refused and left as it is.  A
// read-only file (no write permission in its mode, or none for this user)
// is refused too, unless `readOnly` is ReadOnlyTarget::Replace.  An existing
// file keeps its permissions; a new one gets 0666 less the umask.
//
// The new file is named ".NAME.XXXXXXXX.tmp" (eight lower-case hex digits)
// and is locked (flock) while the save runs.  A save first removes such
// files of the same folder that a killed save left behind: regular files of
// this user, untouched for a minute, that no running save holds locked.
//
// On failure the message is the system's reason ("No space left on
// device", "Permission denied", "Too many levels of symbolic links", ...),
// the refusal above or what is wrong with the name (see nameProblem),
// without the path.
Result<void> write(const QString &path, const QByteArray &data, Durability durability = Durability::Synced,
                   ReadOnlyTarget readOnly = ReadOnlyTarget::Refuse, Leftovers leftovers = Leftovers::Sweep);

// The sweep a save makes of its folder (above), once for many files that
// are then saved with Leftovers::AlreadySwept (see atomic_file_core.h).
void sweepLeftovers(const QString &folder);

// A file of the program's cache folder (an index, a page's copy): it is the
// program's own, so no link at `path` is followed.  Whatever else stands at
// `path` (a link, a file of another user, one the owner may not read and
// write, a device) is removed first -- only the name, never what a link
// points at -- and the new file gets 0666 less the umask, as a new file
// does.  Written with Durability::Reserved.  Messages as for write().
Result<void> writeCache(const QString &path, const QByteArray &data);

// True when `path` is a cache file writeCache would keep: a regular file,
// not a link, of this user, that its owner may read and write.  A reader
// of a cache trusts nothing else (and then makes the file again, once).
bool isOwnCacheFile(const QString &path);

// File names are handed to the system as UTF-8 bytes (QFile::encodeName).
// A name that does not come back unchanged from that round trip would reach
// another file than the one meant, so it is refused.  Returns an empty
// string when the name is usable, else the reason.
QString nameProblem(const QString &path);
// The same for a name given as the system's bytes (a command-line
// argument): bytes that are not UTF-8 text cannot be kept, since Qt replaces
// them when it decodes the name.
QString nameProblem(const QByteArray &nativePath);

} // namespace atomicfile
