// The offline rhymes of `ideaburst-words --rhymes WORD` as a whole process,
// beside `grep -i` finding the same words' lines in the pronouncing
// dictionary (the peer: one pass over the file, no index):
//  (a) first use: the rhyme index removed before each run (the tool answers
//      from one search through the dictionary and makes the index after,
//      in a process of its own, which is waited for before the next run
//      and measured apart in (c));
//  (b) warm: the index made by an earlier run;
//  (c) the making of the index, in this process (CPU time);
//  (d) the answer without an index (one search through the files), in
//      this process (CPU time): the first use less the process's start.
// Each pair (ours, grep) runs in turn, so that a busy moment hits both
// alike; the figures are medians of CPU time (user + system) and of wall
// time, and the ratios of ours to grep's.  The rhyme service is a host name
// that has no address (.invalid), so the figures are those of the
// dictionary.  The tool's front answers these questions itself, loading no
// Qt library.  Both write their lines to a file, as a user's shell would
// to a terminal or a file: GNU grep whose output is /dev/null stops at its
// first match (it reads 96 KB of the 5 MB), which is no pass at all.
// Goals are printed, never asserted.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>
#include <vector>

#include "bench_support.h"
#include "online/services_config.h"
#include "word_services/offline_rhymes.h"

namespace {

using benchsupport::median;
using benchsupport::Run;
using benchsupport::runOnce;

struct Pair
{
    std::vector<double> oursCpu, oursWall, grepCpu, grepWall;
};

// Waits (at most 10 s) until the index made after a first use is there.
void waitForIndex(const QString &cache)
{
    const QDir folder(cache + QStringLiteral("/Ideaburst/rhyme-index"));
    for (int i = 0; i < 5000; ++i) {
        if (!folder.entryList({QStringLiteral("*.rhymes")}, QDir::Files).isEmpty())
            return;
        usleep(2000);
    }
}

double cpuMsNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString tool = QStringLiteral(IB_BINARY_DIR "/ideaburst-words");
    if (!QFileInfo(tool).isExecutable()) {
        std::printf("bench_rhymes: %s is not built: skipped\n", qPrintable(tool));
        return 0;
    }
    const ServicesConfig services = ServicesConfig::defaults();
    if (!QFileInfo(services.pronouncingDictionary).isFile()) {
        std::printf("bench_rhymes: %s is missing (package festlex-cmu): skipped\n",
                    qPrintable(services.pronouncingDictionary));
        return 0;
    }
    QTemporaryDir home;
    const QString cache = home.path() + QStringLiteral("/cache");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    const QString settings = home.path() + QStringLiteral("/ideaburst.ini");
    {
        QFile f(settings);
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        f.write("[Services]\r\nRhymesURL=http://rhymes.invalid/\r\n");
    }
    constexpr double kFirstGoal = 3.0;
    constexpr double kWarmGoal = 1.0;
    constexpr int kRuns = 15;
    const QStringList words = {"cat", "station", "day", "table"};
    std::printf("rhymes: %-8s %-6s %8s %8s %7s %5s   %8s %8s   (medians of %d pairs; ms)\n", "word", "use", "ours cpu",
                "grep cpu", "ratio", "goal", "ours wall", "grep wall", kRuns);
    for (const QString &word : words) {
        // The peer's patterns: the lines of the words ours lists.
        const QString rhymesFile = home.path() + QStringLiteral("/rhymes.txt");
        runOnce({tool, QStringLiteral("--rhymes"), word, QStringLiteral("--settings"), settings},
                QFile::encodeName(rhymesFile));
        QFile listed(rhymesFile);
        if (!listed.open(QIODevice::ReadOnly))
            return 1;
        const QList<QByteArray> rhymes = listed.readAll().split('\n');
        const QString patterns = home.path() + QStringLiteral("/patterns.txt");
        QFile p(patterns);
        if (!p.open(QIODevice::WriteOnly))
            return 1;
        int count = 0;
        for (const QByteArray &r : rhymes) {
            if (r.isEmpty())
                continue;
            QByteArray spelled = r;
            spelled.replace('\'', "");
            p.write("(\"" + spelled + "\" \n");
            ++count;
        }
        p.close();
        const QStringList grep = {QStringLiteral("grep"), QStringLiteral("-i"), QStringLiteral("-F"),
                                  QStringLiteral("-f"), patterns, services.pronouncingDictionary};
        const QStringList ours = {tool, QStringLiteral("--rhymes"), word, QStringLiteral("--settings"), settings};
        const QByteArray oursOutput = QFile::encodeName(home.path() + QStringLiteral("/ours.txt"));
        const QByteArray grepOutput = QFile::encodeName(home.path() + QStringLiteral("/grep.txt"));
        for (const bool first : {true, false}) {
            Pair pair;
            for (int i = 0; i < kRuns; ++i) {
                if (first)
                    QDir(cache).removeRecursively();
                const Run a = runOnce(ours, oursOutput);
                if (first)
                    waitForIndex(cache);
                const Run b = runOnce(grep, grepOutput);
                if (a.wallMs < 0 || b.wallMs < 0)
                    continue;
                pair.oursCpu.push_back(a.cpuMs);
                pair.oursWall.push_back(a.wallMs);
                pair.grepCpu.push_back(b.cpuMs);
                pair.grepWall.push_back(b.wallMs);
            }
            // What each run wrote: the rhymes, and every line of theirs.
            QFile oursLines(QFile::decodeName(oursOutput)), grepLines(QFile::decodeName(grepOutput));
            const qsizetype oursCount = oursLines.open(QIODevice::ReadOnly) ? oursLines.readAll().count('\n') : -1;
            const qsizetype grepCount = grepLines.open(QIODevice::ReadOnly) ? grepLines.readAll().count('\n') : -1;
            const double oursCpu = median(pair.oursCpu), grepCpu = median(pair.grepCpu);
            std::printf("rhymes: %-8s %-6s %8.2f %8.2f %7.2f %5.1f   %8.2f %8.2f   (%d rhymes; lines written: ours "
                        "%lld, grep %lld)\n",
                        qPrintable(word), first ? "first" : "warm", oursCpu, grepCpu,
                        grepCpu > 0 ? oursCpu / grepCpu : -1.0, first ? kFirstGoal : kWarmGoal, median(pair.oursWall),
                        median(pair.grepWall), count, (long long)(oursCount), (long long)(grepCount));
        }
    }
    // The floor beside them: a process that starts and does nothing, which
    // loads the C library alone, as the tool's front does for the rhymes.
    std::vector<double> floor;
    for (int i = 0; i < kRuns; ++i)
        if (const Run r = runOnce({QStringLiteral("true")}); r.wallMs >= 0)
            floor.push_back(r.cpuMs);
    std::printf("rhymes: a process that does nothing (true): median %.2f ms CPU\n", median(floor));
    // (c) the index, made where the tool's background process makes it
    std::vector<double> making;
    for (int i = 0; i < 5; ++i) {
        QDir(cache).removeRecursively();
        const double before = cpuMsNow();
        offlinerhymes::makeIndex(services.pronouncingDictionary, services.commonWords,
                                 cache + QStringLiteral("/Ideaburst/rhyme-index"));
        making.push_back(cpuMsNow() - before);
    }
    std::printf("rhymes: making the index (after a first answer, in the background): median %.2f ms CPU\n",
                median(making));
    // (d) the search through the files alone
    std::vector<double> searching;
    for (int i = 0; i < 15; ++i) {
        QDir(cache).removeRecursively();
        const double before = cpuMsNow();
        offlinerhymes::rhymesOf(QStringLiteral("cat"), services.pronouncingDictionary, services.commonWords,
                                cache + QStringLiteral("/Ideaburst/rhyme-index"), offlinerhymes::kMaxRhymes,
                                offlinerhymes::MissingIndex::AnswerFirst);
        searching.push_back(cpuMsNow() - before);
    }
    std::printf("rhymes: \"cat\" answered without an index, in this process: median %.2f ms CPU\n",
                median(searching));
    std::printf("rhymes: load average %s\n", qPrintable(QString::fromLatin1([] {
                    QFile f(QStringLiteral("/proc/loadavg"));
                    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray("?");
                }())));
    return 0;
}
