// ideaburst-rtf INPUT.rtf OUTPUT.txt as a whole process against `unrtf
// --text` (standard output to a file) on WordPad-like documents of 25 KB
// and 250 KB: medians of 41 runs each, the commands taking turns run by
// run, the median ratio of neighbouring runs and the goal (ours at most
// 1.0x unrtf's time at 25 KB, 0.3x at 250 KB).  Without unrtf only our
// figures are printed.  Also: ours
// with the output on tmpfs, a QtCore program that does nothing but start
// (what the converter would cost at least if its text path loaded QtCore,
// as it once did; it loads no Qt library), and what the atomic writer
// costs for the 25 KB document's text, flushed (documents, settings) and
// reserved (the converter's output), against a plain write.
#include "base/atomic_file.h"
#include "bench_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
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

struct Job
{
    QStringList command;
    QString outputFile; // its standard output
};

// The times of each job, the jobs taking turns run by run, so that a busy
// moment of the machine (the disk writing back, another process) falls on
// all of them alike.  Empty for a job that failed.
std::vector<std::vector<double>> interleavedTimes(int runs, const std::vector<Job> &jobs)
{
    std::vector<std::vector<double>> times(jobs.size());
    for (const Job &job : jobs)
        runToFile(job.command, job.outputFile); // warm the page cache
    for (int i = 0; i < runs; ++i)
        for (size_t j = 0; j < jobs.size(); ++j)
            times[j].push_back(runToFile(jobs[j].command, jobs[j].outputFile));
    for (std::vector<double> &t : times)
        if (std::find(t.begin(), t.end(), -1.0) != t.end())
            t.clear();
    return times;
}

// The median of the ratios of runs made one right after the other: the
// machine's speed drifts over seconds, and a pair of neighbouring runs
// shares it.
double pairedRatio(const std::vector<double> &ours, const std::vector<double> &theirs)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i)
        ratios.push_back(ours[i] / theirs[i]);
    return benchsupport::median(ratios);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    constexpr int kRuns = 41;
    const QString tool = QStringLiteral(IB_BINARY_DIR "/ideaburst-rtf");
    const QString floor = QStringLiteral(IB_BINARY_DIR "/bench/qtcore_floor");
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
        // ours, then what exists of: unrtf, ours with the output in memory
        // (where the writer costs least: the conversion itself), and the
        // least any QtCore program costs to start.
        const QString oursOut = tmp.filePath(QStringLiteral("ours.out"));
        std::vector<Job> jobs{{{tool, input, tmp.filePath(QStringLiteral("ours.txt"))}, oursOut}};
        const auto add = [&jobs](bool exists, const Job &job) {
            if (!exists)
                return -1;
            jobs.push_back(job);
            return int(jobs.size()) - 1;
        };
        const int theirs = add(!unrtf.isEmpty(), {{unrtf, QStringLiteral("--text"), input},
                                                  tmp.filePath(QStringLiteral("unrtf.txt"))});
        const int inMemory = add(!shm.isEmpty(), {{tool, input, shm + QStringLiteral("/ours.txt")}, oursOut});
        const int qtFloor = add(QFileInfo::exists(floor), {{floor}, tmp.filePath(QStringLiteral("floor.out"))});
        const std::vector<std::vector<double>> times = interleavedTimes(kRuns, jobs);
        const auto ms = [&times](int job) {
            const std::vector<double> &t = times[size_t(job)];
            return t.empty() ? -1.0 : benchsupport::median(t);
        };
        if (ms(0) < 0) {
            std::printf("ideaburst-rtf failed (build the ideaburst-rtf target)\n");
            return 1;
        }
        if (theirs < 0 || ms(theirs) < 0) {
            std::printf("  %-6s ours %.2f ms (%s: no comparison)\n", size.name, ms(0),
                        theirs < 0 ? "unrtf not installed" : "unrtf failed");
            continue;
        }
        const double ratio = pairedRatio(times[0], times[size_t(theirs)]);
        std::printf("  %-6s ours %.2f ms, unrtf --text %.2f ms: ratio %.2f (goal <= %.1f) %s\n", size.name, ms(0),
                    ms(theirs), ratio, size.goal, ratio <= size.goal ? "met" : "NOT MET");
        if (inMemory >= 0 && ms(inMemory) >= 0)
            std::printf("  %-6s ours with the output on tmpfs %.2f ms: ratio %.2f\n", size.name, ms(inMemory),
                        pairedRatio(times[size_t(inMemory)], times[size_t(theirs)]));
        if (qtFloor >= 0 && ms(qtFloor) >= 0)
            std::printf("  %-6s a QtCore program that only starts (ours loads no Qt) %.2f ms: ratio %.2f\n",
                        size.name, ms(qtFloor),
                        pairedRatio(times[size_t(qtFloor)], times[size_t(theirs)]));
    }

    // The atomic writer against a plain write of the same text (the 25 KB
    // document's text is about 20 KB).
    const QByteArray text(20 << 10, 'x');
    std::vector<double> atomicTimes, reservedTimes, plainTimes;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        if (!atomicfile::write(tmp.filePath(QStringLiteral("atomic.txt")), text))
            return 1;
        atomicTimes.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        if (!atomicfile::write(tmp.filePath(QStringLiteral("reserved.txt")), text, atomicfile::Durability::Reserved))
            return 1;
        reservedTimes.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        QFile plain(tmp.filePath(QStringLiteral("plain.txt")));
        if (!plain.open(QIODevice::WriteOnly | QIODevice::Truncate) || plain.write(text) < 0)
            return 1;
        plain.close();
        plainTimes.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("  writing 20 KB of text: atomic writer flushed (fsync, rename) %.2f ms, reserved (fallocate, "
                "rename) %.2f ms, plain write %.2f ms\n",
                benchsupport::median(atomicTimes), benchsupport::median(reservedTimes),
                benchsupport::median(plainTimes));
    return 0;
}
