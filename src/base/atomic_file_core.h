#pragma once
#include <string>
#include <string_view>

// The atomic writer itself, with no Qt type at its edges: file names are
// the system's bytes, data is bytes and every message is UTF-8.  It is
// kept apart from the Qt door (atomic_file.h) so that a command-line tool
// can write files without loading any Qt library; the program writes
// through atomic_file.h, which calls this.  See atomicfile::write there
// for what a save does.
namespace atomicfile {

// How far a save goes before it reports success.  Either way a full disk is
// an error and never a cut file: file systems that allocate blocks late (ext4,
// XFS, btrfs) may report a lack of room only when the data goes to the disk,
// so the room is either made certain by waiting for the disk or reserved
// before the first byte is written.
enum class Durability {
    // The file and then its folder are flushed to the disk (fsync) before
    // the save returns: after a power cut the file is the new one or the old
    // one whole.  For everything the user made or chose: documents, settings,
    // word lists.
    Synced,
    // The file's whole size is reserved first (fallocate), which fails at
    // once on a full disk or quota, and the save does not wait for the disk.
    // For files that are made again from others: a converter's output,
    // indexes kept in the cache folder.  Where the file system cannot
    // reserve room, the file is flushed instead.
    Reserved,
};

// What a save does when the file it would replace is read-only (no write
// permission in its mode, or none for this user): the user made it so to
// keep it, so it is refused unless the caller says otherwise.
enum class ReadOnlyTarget {
    Refuse,
    Replace,
};

// Whether a save first sweeps its folder for the temporary files of killed
// saves.  A sweep reads the whole folder, so a caller that writes many
// files into one folder (a converter's pictures) sweeps it once itself
// (sweepLeftovers) and saves each file with Leftovers::AlreadySwept: one
// sweep per file made such a conversion grow with the square of its files.
enum class Leftovers {
    Sweep,
    AlreadySwept,
};

// The reasons a save refuses what is at the end of the link chain, without
// the path: something that is not a regular file is never replaced by one.
inline constexpr char kReadOnlyProblem[] = "The file is read-only; it was left as it was";
inline constexpr char kFifoProblem[] = "It is a named pipe (FIFO), not a regular file; it was left as it was";
inline constexpr char kDeviceProblem[] = "It is a device, not a regular file; it was left as it was";
inline constexpr char kSocketProblem[] = "It is a socket, not a regular file; it was left as it was";

// atomicfile::write for a name given as the system's bytes.  Returns an
// empty string on success, else the reason in UTF-8 (the system's
// message, or what is wrong with the name: see nativeNameProblem).
std::string writeNative(std::string_view nativePath, std::string_view data,
                        Durability durability = Durability::Synced,
                        ReadOnlyTarget readOnly = ReadOnlyTarget::Refuse,
                        Leftovers leftovers = Leftovers::Sweep);

// Removes from the folder (the system's bytes) the temporary files that
// killed saves left there, as a save does before it writes (see
// atomicfile::write): the sweep a caller makes once before it saves many
// files there with Leftovers::AlreadySwept.  Failures are ignored.
void sweepLeftovers(std::string_view nativeFolder);

// Makes the folder (the system's bytes) and those above it that are
// missing, as QDir::mkpath does; false with errno set when one cannot be
// made (ENOTDIR where a file stands in the way).
bool makeFolders(const std::string &nativeFolder);

// The reason a name given as the system's bytes cannot be used, or an
// empty string: a NUL byte, or bytes that are not UTF-8 text (the program's
// Qt side would replace them when it decodes the name, and so reach another
// file).  UTF-8 as Qt decodes it: no overlong forms, no surrogates, nothing
// above U+10FFFF.
std::string nativeNameProblem(std::string_view nativePath);

// The same for a name held as UTF-16 text: a NUL, or a lone surrogate,
// which has no UTF-8 form.
std::string textNameProblem(std::u16string_view path);

// The name made absolute against the current folder and cleaned of ".",
// ".." and repeated slashes, as QFileInfo::absoluteFilePath does it: a
// trailing slash stays, and no link is followed.
std::string absoluteName(std::string_view nativePath);

// atomicfile::writeCache for a name given as the system's bytes: whatever
// else than our own regular file stands at the name is removed first (not
// followed), then the file is written with Durability::Reserved.  Returns an
// empty string on success, else the reason in UTF-8.
std::string writeCacheNative(std::string_view nativePath, std::string_view data);

// atomicfile::isOwnCacheFile for a name given as the system's bytes.
bool isOwnCacheFileNative(std::string_view nativePath);

} // namespace atomicfile
