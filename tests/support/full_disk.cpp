#include "full_disk.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>

namespace {

bool mountTinyTmpfs(const QString &folder)
{
    if (qEnvironmentVariable("IB_TEST_FULL_DISK") == QLatin1String("limit"))
        return false;
    // A private mount namespace: the mount is invisible to the rest of the
    // machine and goes away with this process.
    if (::unshare(CLONE_NEWNS) != 0)
        return false;
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    const QByteArray target = QFile::encodeName(folder);
    return ::mount("ibfull", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0777") == 0;
}

void setFileSizeLimit(rlim_t soft)
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = soft == RLIM_INFINITY ? limit.rlim_max : soft;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace

FullDisk::FullDisk()
{
    m_folder = testenv::makeTempDir() + QStringLiteral("/full");
    QDir().mkpath(m_folder);
    m_tmpfs = mountTinyTmpfs(m_folder);
    // Past the limit a write raises SIGXFSZ, which would end the process;
    // ignored, the write fails with EFBIG instead (children inherit this).
    std::signal(SIGXFSZ, SIG_IGN);
}

FullDisk::~FullDisk()
{
    release();
    if (m_tmpfs)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

QString FullDisk::path(const QString &name) const
{
    return QDir(m_folder).filePath(name);
}

QStringList FullDisk::files() const
{
    QStringList names = QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    names.removeAll(QStringLiteral(".filler"));
    return names;
}

QString FullDisk::how() const
{
    return m_tmpfs ? QStringLiteral("tmpfs") : QStringLiteral("file-size limit");
}

void FullDisk::put(const QString &name, const QByteArray &data)
{
    QFile f(path(name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(data), data.size());
    QVERIFY(f.flush());
    f.close();
}

void FullDisk::fill()
{
    if (m_tmpfs) {
        // Fills the rest with one file, 1 KiB at a time, until nothing more fits.
        QFile filler(path(QStringLiteral(".filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(1024, 'f');
        while (filler.write(block) == block.size()) {
        }
        QByteArray one(1, 'f');
        while (filler.write(one) == 1) {
        }
        filler.close();
    } else {
        setFileSizeLimit(0);
        m_limited = true;
    }
}

void FullDisk::release()
{
    if (m_limited) {
        setFileSizeLimit(RLIM_INFINITY);
        m_limited = false;
    }
}

void FullDisk::applyTo(QProcess &process) const
{
    if (m_tmpfs)
        return; // a child shares this process's mount namespace
    process.setChildProcessModifier([] {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
}
