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
//
// Then ideaburst-rtf INPUT.rtf OUTPUT.html against `unrtf --html` at 25 KB
// and 2.5 MB (goals: at most 1.0x and 0.3x unrtf's time), and a document
// with 2,000 pictures against the same text without them (goal: at most
// 1.5x, once what cp takes to make the same picture files is taken off:
// creating 2,000 files is the disk's cost, not the conversion's); CPU time (user + system) and wall time, medians of runs that take
// turns, ratios the medians of neighbouring pairs.
#include "base/atomic_file.h"
#include "bench_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QDir>

#include <algorithm>
#include <cstdio>
#include <functional>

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

struct Times
{
    std::vector<double> wall;
    std::vector<double> cpu;
};

// Wall and CPU times of each job, the jobs taking turns run by run; empty
// for a job that failed.  Each command runs after `prepare` (which removes
// what the last run left, the pictures folder).
std::vector<Times> interleavedRuns(int runs, const std::vector<Job> &jobs, const std::function<void()> &prepare)
{
    std::vector<Times> times(jobs.size());
    for (const Job &job : jobs) { // warm the page cache
        prepare();
        runToFile(job.command, job.outputFile);
    }
    for (int i = 0; i < runs; ++i) {
        for (size_t j = 0; j < jobs.size(); ++j) {
            prepare();
            const benchsupport::Run r = benchsupport::runOnce(jobs[j].command, jobs[j].outputFile.toLocal8Bit());
            times[j].wall.push_back(r.exitStatus == 0 ? r.wallMs : -1);
            times[j].cpu.push_back(r.exitStatus == 0 ? r.cpuMs : -1);
        }
    }
    for (Times &t : times)
        if (std::find(t.wall.begin(), t.wall.end(), -1.0) != t.wall.end())
            t = Times();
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

    // HTML.
    std::printf("ideaburst-rtf -> .html as a whole process\n");
    const QString pagesDir = tmp.filePath(QStringLiteral("pages"));
    QDir().mkpath(pagesDir);
    const auto removePictures = [&pagesDir]() {
        QDir(pagesDir + QStringLiteral("/ours_files")).removeRecursively();
        QDir(pagesDir + QStringLiteral("/plain_files")).removeRecursively();
    };
    const auto writeInput = [&tmp](const QString &name, const QByteArray &data) {
        QFile f(tmp.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(data) == data.size() ? f.fileName() : QString();
    };
    struct HtmlSize
    {
        const char *name;
        qsizetype bytes;
        double goal;
        int runs;
    };
    for (const HtmlSize &size : {HtmlSize{"25KB", 25 << 10, 1.0, kRuns}, HtmlSize{"2.5MB", 2500 << 10, 0.3, 11}}) {
        const QString input = writeInput(QStringLiteral("page-%1.rtf").arg(QLatin1String(size.name)),
                                         benchsupport::wordPadDocument(size.bytes));
        if (input.isEmpty())
            return 1;
        std::vector<Job> jobs{{{tool, input, pagesDir + QStringLiteral("/ours.html")}, tmp.filePath("ours.out")}};
        if (!unrtf.isEmpty())
            jobs.push_back({{unrtf, QStringLiteral("--html"), input}, tmp.filePath(QStringLiteral("unrtf.html"))});
        const std::vector<Times> times = interleavedRuns(size.runs, jobs, removePictures);
        if (times[0].wall.empty()) {
            std::printf("ideaburst-rtf failed (build the ideaburst-rtf target)\n");
            return 1;
        }
        if (unrtf.isEmpty() || times[1].wall.empty()) {
            std::printf("  %-6s ours cpu %.2f ms, wall %.2f ms (%s: no comparison)\n", size.name,
                        benchsupport::median(times[0].cpu), benchsupport::median(times[0].wall),
                        unrtf.isEmpty() ? "unrtf not installed" : "unrtf failed");
            continue;
        }
        const double ratio = pairedRatio(times[0].cpu, times[1].cpu);
        std::printf("  %-6s ours cpu %.2f ms (wall %.2f), unrtf --html cpu %.2f ms (wall %.2f): cpu ratio %.2f, "
                    "wall ratio %.2f (goal <= %.1f) %s\n",
                    size.name, benchsupport::median(times[0].cpu), benchsupport::median(times[0].wall),
                    benchsupport::median(times[1].cpu), benchsupport::median(times[1].wall), ratio,
                    pairedRatio(times[0].wall, times[1].wall), size.goal, ratio <= size.goal ? "met" : "NOT MET");
    }

    // 2,000 small PNG pictures in a 2.5 MB document against the same text
    // without them: each picture is one file written beside the page.
    {
        const QByteArray text = benchsupport::wordPadDocument(2500 << 10);
        const QByteArray picture =
            "{\\pict\\picw4\\pich3\\picwgoal600\\pichgoal450\\pngblip "
            "89504e470d0a1a0a0000000d49484452000000040000000308020000003b9639"
            "910000001049444154789c63f8cfc000470c383900f5310bf5357bfb82000000"
            "0049454e44ae426082}";
        QByteArray withPictures;
        withPictures.reserve(text.size() + 2000 * picture.size());
        int pictures = 0;
        qsizetype from = 0;
        const int paragraphs = int(text.count("\\par\r\n"));
        const int every = std::max(1, paragraphs / 2000);
        for (int n = 0;; ++n) {
            const qsizetype at = text.indexOf("\\par\r\n", from);
            if (at < 0)
                break;
            withPictures += text.mid(from, at - from);
            if (n % every == 0 && pictures < 2000) {
                withPictures += picture;
                ++pictures;
            }
            withPictures += "\\par\r\n";
            from = at + 6;
        }
        withPictures += text.mid(from);
        const QString plainInput = writeInput(QStringLiteral("no-pictures.rtf"), text);
        const QString picturesInput = writeInput(QStringLiteral("pictures.rtf"), withPictures);
        // The bytes written: cp making the same picture files, from a
        // folder one conversion made.
        const QString reference = tmp.filePath(QStringLiteral("reference"));
        QDir().mkpath(reference);
        if (benchsupport::runOnce({tool, picturesInput, reference + QStringLiteral("/ours.html")},
                                  tmp.filePath("ours.out").toLocal8Bit())
                .exitStatus
            != 0) {
            std::printf("ideaburst-rtf failed on the pictures document\n");
            return 1;
        }
        const QString copy = tmp.filePath(QStringLiteral("copy_files"));
        const std::vector<Job> jobs{
            {{tool, picturesInput, pagesDir + QStringLiteral("/ours.html")}, tmp.filePath("ours.out")},
            {{tool, plainInput, pagesDir + QStringLiteral("/plain.html")}, tmp.filePath("plain.out")},
            {{QStringLiteral("cp"), QStringLiteral("-r"), reference + QStringLiteral("/ours_files"), copy},
             tmp.filePath("cp.out")}};
        const std::vector<Times> times = interleavedRuns(11, jobs, [&]() {
            removePictures();
            QDir(copy).removeRecursively();
        });
        if (times[0].wall.empty() || times[1].wall.empty() || times[2].wall.empty()) {
            std::printf("ideaburst-rtf or cp failed on the pictures document\n");
            return 1;
        }
        // The pictures' cost less the files' own, against the text alone:
        // pair by pair, (pictures - cp) / without pictures.
        const auto extra = [&times](const std::vector<double> Times::*kind) {
            std::vector<double> ratios;
            for (size_t i = 0; i < (times[0].*kind).size(); ++i)
                ratios.push_back(((times[0].*kind)[i] - (times[2].*kind)[i]) / (times[1].*kind)[i]);
            return benchsupport::median(ratios);
        };
        const double ratio = extra(&Times::cpu);
        std::printf("  %d pictures: cpu %.2f ms (wall %.2f), the same text without them cpu %.2f ms (wall %.2f), "
                    "cp of the %d picture files cpu %.2f ms (wall %.2f): cpu ratio %.2f, wall ratio %.2f, "
                    "without the files' own cost cpu ratio %.2f, wall ratio %.2f (goal <= 1.5) %s\n",
                    pictures, benchsupport::median(times[0].cpu), benchsupport::median(times[0].wall),
                    benchsupport::median(times[1].cpu), benchsupport::median(times[1].wall), pictures,
                    benchsupport::median(times[2].cpu), benchsupport::median(times[2].wall),
                    pairedRatio(times[0].cpu, times[1].cpu), pairedRatio(times[0].wall, times[1].wall), ratio,
                    extra(&Times::wall), ratio <= 1.5 ? "met" : "NOT MET");
    }
    return 0;
}
