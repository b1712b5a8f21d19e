// Whole-process figures of ideaburst-words, the quick lookup and the
// rhymes, beside WordNet's `wn WORD -synsn` (when installed) as the peer of
// a quick lookup:
//  (a) per word: `ideaburst-words WORD` and `wn WORD -synsn`, median wall
//      time of 21 runs each (interleaved), CPU time, the ratio and its goal;
//  (b) the floors: a QtCore program doing nothing, with and without a
//      QCoreApplication, and `ideaburst-words --help`;
//  (c) `ideaburst-words --rhymes cat` against its goal (the rhyme service
//      is asked first, as always: the figure includes that try);
//  (d) offline rhymes in one process: the lookup from a fresh index file,
//      and warm lookups after it, against their goal.
// Goals are printed, never asserted: the machine may be busy.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench_support.h"
#include "online/services_config.h"
#include "word_services/offline_rhymes.h"

namespace {

using benchsupport::median;
using benchsupport::Run;
using benchsupport::runOnce;

struct Figures
{
    double wallMs = -1;
    double cpuMs = -1;
};

// Medians of `runs` runs of each command, the commands taking turns so
// that a busy moment hits all of them alike.
std::vector<Figures> measure(const std::vector<QStringList> &commands, int runs = 21)
{
    std::vector<std::vector<double>> wall(commands.size()), cpu(commands.size());
    for (int i = 0; i < runs; ++i) {
        for (size_t c = 0; c < commands.size(); ++c) {
            const Run r = runOnce(commands[c]);
            if (r.wallMs < 0)
                continue;
            wall[c].push_back(r.wallMs);
            cpu[c].push_back(r.cpuMs);
        }
    }
    std::vector<Figures> out;
    for (size_t c = 0; c < commands.size(); ++c)
        out.push_back({median(wall[c]), median(cpu[c])});
    return out;
}

double msSince(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString tool = QStringLiteral(IB_BINARY_DIR "/ideaburst-words");
    if (!QFileInfo(tool).isExecutable()) {
        std::printf("bench_words: %s is not built: skipped\n", qPrintable(tool));
        return 0;
    }
    const QString wn = QStandardPaths::findExecutable(QStringLiteral("wn"));
    const QString floorProgram = QStringLiteral(IB_BINARY_DIR "/bench/qtcore_floor");
    constexpr double kRatioGoal = 1.5;
    constexpr double kRhymesGoalMs = 15;
    constexpr double kWarmRhymesGoalMs = 1;

    // (b) the floors
    std::vector<QStringList> floors = {{QStringLiteral("/bin/true")}, {tool, QStringLiteral("--help")}};
    const bool haveFloor = QFileInfo(floorProgram).isExecutable();
    if (haveFloor)
        floors.insert(floors.end(), {{floorProgram}, {floorProgram, QStringLiteral("app")},
                                     {floorProgram, QStringLiteral("curl")}});
    const std::vector<Figures> floor = measure(floors);
    std::printf("words: floor /bin/true: %.2f ms wall\n", floor[0].wallMs);
    if (haveFloor) {
        std::printf("words: floor QtCore program, no QCoreApplication: %.2f ms wall, %.2f ms CPU\n", floor[2].wallMs,
                    floor[2].cpuMs);
        std::printf("words: floor QtCore program with a QCoreApplication: %.2f ms wall, %.2f ms CPU\n",
                    floor[3].wallMs, floor[3].cpuMs);
        std::printf("words: floor QtCore program opening libcurl (the rhyme service is always asked first): "
                    "%.2f ms wall, %.2f ms CPU\n",
                    floor[4].wallMs, floor[4].cpuMs);
    }
    std::printf("words: ideaburst-words --help (no lookup): %.2f ms wall, %.2f ms CPU\n", floor[1].wallMs,
                floor[1].cpuMs);

    // (a) the quick lookup beside wn
    const QStringList words = {"good", "house", "run", "light", "set", "cut"};
    std::printf("words: %-6s %9s %9s %7s %5s   (median wall of 21 runs; CPU ms in brackets)\n", "word", "ours ms",
                "wn ms", "ratio", "goal");
    for (const QString &w : words) {
        std::vector<QStringList> commands = {{tool, w}};
        if (!wn.isEmpty())
            commands.push_back({wn, w, QStringLiteral("-synsn")});
        const std::vector<Figures> f = measure(commands);
        if (wn.isEmpty()) {
            std::printf("words: %-6s %9.2f %9s %7s %5.1f   [%.2f] (wn is not installed)\n", qPrintable(w), f[0].wallMs,
                        "-", "-", kRatioGoal, f[0].cpuMs);
            continue;
        }
        std::printf("words: %-6s %9.2f %9.2f %7.2f %5.1f   [%.2f / %.2f]\n", qPrintable(w), f[0].wallMs, f[1].wallMs,
                    f[0].wallMs / f[1].wallMs, kRatioGoal, f[0].cpuMs, f[1].cpuMs);
    }

    // (c) the rhymes as a whole process
    const std::vector<Figures> rhymes = measure({{tool, QStringLiteral("--rhymes"), QStringLiteral("cat")}});
    std::printf("words: ideaburst-words --rhymes cat: %.2f ms wall, %.2f ms CPU (goal <= %.0f ms)\n",
                rhymes[0].wallMs, rhymes[0].cpuMs, kRhymesGoalMs);

    // (d) offline rhymes in one process
    const ServicesConfig services = ServicesConfig::defaults();
    if (!QFileInfo(services.pronouncingDictionary).isFile()) {
        std::printf("words: %s is missing (package festlex-cmu): offline rhymes skipped\n",
                    qPrintable(services.pronouncingDictionary));
        return 0;
    }
    QTemporaryDir indexFolder;
    QElapsedTimer t;
    t.start();
    offlinerhymes::rhymesOf(QStringLiteral("cat"), services.pronouncingDictionary, services.commonWords,
                            indexFolder.path());
    std::printf("words: offline rhymes, first lookup making the index: %.1f ms\n", msSince(t));
    // Each word's first lookup reads its pieces of the index; the later
    // ones find them read.
    const QStringList rhymeWords = {"orange", "cat", "light", "house", "table", "station", "day", "run"};
    std::vector<double> firsts, warm;
    for (int pass = 0; pass < 4; ++pass) {
        for (const QString &w : rhymeWords) {
            t.restart();
            const offlinerhymes::Result r =
                offlinerhymes::rhymesOf(w, services.pronouncingDictionary, services.commonWords, indexFolder.path());
            const double ms = msSince(t);
            (pass == 0 ? firsts : warm).push_back(ms);
            if (pass == 0)
                std::printf("words: offline rhymes of \"%s\" (%lld rhymes): first %.3f ms\n", qPrintable(w),
                            static_cast<long long>(r.rhymes.size()), ms);
        }
    }
    std::printf("words: offline rhymes, a word's first lookup from the index: median %.3f ms, worst %.3f ms\n",
                median(firsts), *std::max_element(firsts.begin(), firsts.end()));
    std::printf("words: offline rhymes, warm lookup: median %.3f ms, worst %.3f ms (goal <= %.0f ms)\n",
                median(warm), *std::max_element(warm.begin(), warm.end()), kWarmRhymesGoalMs);
    std::printf("words: load average %s\n", qPrintable(QString::fromLatin1([] {
                    QFile f(QStringLiteral("/proc/loadavg"));
                    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray("?");
                }())));
    return 0;
}
