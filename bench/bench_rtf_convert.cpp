// ideaburst-rtf INPUT.rtf OUTPUT.txt as a whole process against `unrtf
// --text` (standard output to a file) on WordPad-like documents of 25 KB
// and 250 KB: medians of 21 runs each, their ratio and the goal (ours at
// most 1.0x unrtf's time at 25 KB, 0.3x at 250 KB).  Without unrtf only our
// figures are printed.  Also: the same with the output on tmpfs (where
// fsync costs nothing), and what the atomic writer (fsync and rename) costs
// for the 25 KB document's text against a plain write.
#include "base/atomic_file.h"
#include "bench_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// One run of `command` with its standard output into `outputFile`; the
// wall time in ms, -1 when it failed.
double runToFile(const QStringList &command, const QString &outputFile)
{
    const benchsupport::Run r = benchsupport::runOnce(command, outputFile.toLocal8Bit());
    return r.exitStatus == 0 ? r.wallMs : -1;
}

double medianOf(int runs, const QStringList &command, const QString &outputFile)
{
    std::vector<double> times;
    runToFile(command, outputFile); // warm the page cache
    for (int i = 0; i < runs; ++i) {
        const double ms = runToFile(command, outputFile);
        if (ms < 0)
            return -1;
        times.push_back(ms);
    }
    return benchsupport::median(times);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    constexpr int kRuns = 21;
    const QString tool = QStringLiteral(IB_BINARY_DIR "/ideaburst-rtf");
    const QString unrtf = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    QTemporaryDir shmDir(QStringLiteral("/dev/shm/bench_rtf_convert-XXXXXX"));
    const QString shm = shmDir.isValid() ? shmDir.path() : QString();
    std::printf("ideaburst-rtf -> .txt as a whole process, median of %d runs\n", kRuns);
    std::printf("  floor: /bin/true %.2f ms\n", medianOf(kRuns, {QStringLiteral("/bin/true")}, tmp.filePath("true.out")));

    struct Size
    {
        const char *name;
        qsizetype bytes;
        double goal;
    };
    for (const Size &size : {Size{"25KB", 25 << 10, 1.0}, Size{"250KB", 250 << 10, 0.3}}) {
        const QString input = tmp.filePath(QStringLiteral("doc-%1.rtf").arg(QLatin1String(size.name)));
        QFile f(input);
        if (!f.open(QIODevice::WriteOnly) || f.write(benchsupport::wordPadDocument(size.bytes)) < 0)
            return 1;
        f.close();
        const double ours = medianOf(kRuns, {tool, input, tmp.filePath(QStringLiteral("ours.txt"))},
                                     tmp.filePath(QStringLiteral("ours.out")));
        if (ours < 0) {
            std::printf("ideaburst-rtf failed (build the ideaburst-rtf target)\n");
            return 1;
        }
        if (unrtf.isEmpty()) {
            std::printf("  %-6s ours %.2f ms (unrtf not installed: no comparison)\n", size.name, ours);
            continue;
        }
        const double theirs = medianOf(kRuns, {unrtf, QStringLiteral("--text"), input},
                                       tmp.filePath(QStringLiteral("unrtf.txt")));
        if (theirs < 0) {
            std::printf("  %-6s ours %.2f ms, unrtf failed\n", size.name, ours);
            continue;
        }
        const double ratio = ours / theirs;
        std::printf("  %-6s ours %.2f ms, unrtf --text %.2f ms: ratio %.2f (goal <= %.1f) %s\n", size.name, ours,
                    theirs, ratio, size.goal, ratio <= size.goal ? "met" : "NOT MET");
        // The same with the output in memory, where the writer's fsync
        // costs nothing: the conversion itself against the goal.
        if (!shm.isEmpty()) {
            const double inMemory = medianOf(kRuns, {tool, input, shm + QStringLiteral("/ours.txt")},
                                             tmp.filePath(QStringLiteral("ours.out")));
            std::printf("  %-6s ours with the output on tmpfs %.2f ms: ratio %.2f\n", size.name, inMemory,
                        inMemory / theirs);
        }
    }

    // The atomic writer against a plain write of the same text (the 25 KB
    // document's text is about 20 KB).
    const QByteArray text(20 << 10, 'x');
    std::vector<double> atomicTimes, plainTimes;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        if (!atomicfile::write(tmp.filePath(QStringLiteral("atomic.txt")), text).isEmpty())
            return 1;
        atomicTimes.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        QFile plain(tmp.filePath(QStringLiteral("plain.txt")));
        if (!plain.open(QIODevice::WriteOnly | QIODevice::Truncate) || plain.write(text) < 0)
            return 1;
        plain.close();
        plainTimes.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("  writing 20 KB of text: atomic writer (fsync, rename) %.2f ms, plain write %.2f ms\n",
                benchsupport::median(atomicTimes), benchsupport::median(plainTimes));
    return 0;
}
