#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

class QProcess;

// A folder in which nothing more fits, for tests of what a write does when
// the disk is full.  Where the test may mount file systems (root with
// CAP_SYS_ADMIN) it is a 64 KiB tmpfs in a private mount namespace, filled
// to the last byte: writes fail with "No space left on device" as on a real
// full disk.  Elsewhere (CI without mount rights) it is an ordinary folder
// and fill() sets a file-size limit of zero bytes (RLIMIT_FSIZE) on this
// process, so that every write to a file fails with "File too large".
// IB_TEST_FULL_DISK=limit in the environment forces the second way.
class FullDisk
{
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    QString folder() const { return m_folder; }
    QString path(const QString &name) const;
    // The names in the folder, hidden ones too (left-over temporary files
    // would show here), without the filler.
    QStringList files() const;
    // "tmpfs" or "file-size limit", for the test log.
    QString how() const;

    // Writes a file while there is still room; call before fill().
    void put(const QString &name, const QByteArray &data);
    // From now on no byte fits.
    void fill();
    // Lifts the file-size limit (a tmpfs stays full); the destructor does it too.
    void release();
    // Makes a child process meet the same full disk.
    void applyTo(QProcess &process) const;

private:
    QString m_folder;
    QString m_tempParent;
    bool m_tmpfs = false;
    bool m_limited = false;
};
