// Whole-process figures of ideaburst-words, the quick lookup and the
// rhymes, beside WordNet's `wn WORD -synsn -synsv -synsa -synsr` (when
// installed) as the peer of a quick lookup, which lists the synonyms of
// every part of speech as ours does:
//  (a) per word: `ideaburst-words --level quick WORD` and that, median wall
//      time of 21 runs each (interleaved), CPU time, the ratio and its goal;
//  (b) the floors: a QtCore program doing nothing, with and without a
//      QCoreApplication, and `ideaburst-words --help`;
//  (c) `ideaburst-words --rhymes cat` against its goal (the rhyme service
//      is asked first, as always: the figure includes that try);
//  (d) offline rhymes in one process: the lookup from a fresh index file,
//      and warm lookups after it, against their goal;
//  (e) per word: `ideaburst-words WORD` with an empty cache (no line table
//      of the thesaurus) against the same with the table made, and the
//      ratio against its goal.
// Goals are printed, never asserted: the machine may be busy.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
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
#include "thesaurus/thesaurus_file.h"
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

// (e) The first look-up of a word with an empty cache against a warm one
// (the line table of the thesaurus in the cache, as the window leaves it
// for the tool),
// both as whole processes, in a home and cache folder of their own so that
// the user's cache is never touched.  The runs take turns: before each
// first look-up the private cache is emptied, before each warm one the
// table is put back.
void firstLookupAgainstWarm(const QString &tool)
{
    constexpr double kGoal = 1.5;
    constexpr int kRuns = 15;
    const QString idx = QStringLiteral("/usr/share/mythes/th_en_US_v2.idx");
    const QString dat = QStringLiteral("/usr/share/mythes/th_en_US_v2.dat");
    if (!QFileInfo(idx).isFile() || !QFileInfo(dat).isFile()) {
        std::printf("words: %s is missing (package mythes-en-us): first look-up skipped\n", qPrintable(idx));
        return;
    }
    QTemporaryDir home;
    if (!home.isValid()) {
        std::printf("words: no private home folder: first look-up skipped\n");
        return;
    }
    const QString cache = home.path() + QStringLiteral("/cache");
    // Where the window keeps the tables the tool reads (the program's cache
    // folder under XDG_CACHE_HOME).
    const QString tables = cache + QStringLiteral("/Ideaburst/thesaurus-index");
    const QString tableCopy = home.path() + QStringLiteral("/table-copy");
    {
        const auto made = ThesaurusFile::open(idx, dat, tableCopy);
        QDirIterator it(tableCopy, {QStringLiteral("*.lines")}, QDir::Files);
        if (!made || !it.hasNext()) {
            std::printf("words: the line table of %s could not be made: first look-up skipped\n", qPrintable(idx));
            return;
        }
    }
    auto putTableBack = [&] {
        QDir().mkpath(tables);
        QDirIterator it(tableCopy, {QStringLiteral("*.lines")}, QDir::Files);
        while (it.hasNext()) {
            const QString from = it.next();
            QFile::copy(from, tables + QLatin1Char('/') + QFileInfo(from).fileName());
        }
    };
    const QList<QByteArray> names = {"HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};
    QList<QByteArray> saved;
    for (const QByteArray &n : names)
        saved << qgetenv(n.constData());
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data")));
    const QString language = QStringLiteral("English US [en]");
    const QStringList words = {"house", "good", "run", "light", "zymurgy", "aardvark"};
    std::printf("words: first look-up with an empty cache against a warm one (median wall of %d runs each)\n", kRuns);
    std::vector<double> ratios;
    bool tableKept = false; // a first look-up that left a table behind
    for (const QString &w : words) {
        const QStringList command = {tool, QStringLiteral("--language"), language, w};
        runOnce(command); // the files in the page cache
        std::vector<double> first, warm;
        for (int i = 0; i < kRuns; ++i) {
            // Taking turns which goes first, so that neither always follows
            // the other's leftovers.
            for (int k = 0; k < 2; ++k) {
                const bool cold = (i + k) % 2 == 0;
                QDir(cache).removeRecursively();
                if (!cold)
                    putTableBack();
                const Run r = runOnce(command);
                if (cold)
                    tableKept = tableKept || QDir(tables).entryList({QStringLiteral("*.lines")}, QDir::Files).size() > 0;
                if (r.wallMs >= 0)
                    (cold ? first : warm).push_back(r.wallMs);
            }
        }
        const double ratio = median(first) / median(warm);
        ratios.push_back(ratio);
        std::printf("words: first look-up, empty cache: %-8s %7.2f ms, warm %7.2f ms: ratio %.2f (goal <= %.1f)\n",
                    qPrintable(w), median(first), median(warm), ratio, kGoal);
    }
    std::printf("words: first look-up against warm: median ratio %.2f (goal <= %.1f)%s\n", median(ratios), kGoal,
                tableKept ? " (a first look-up wrote a line table)" : "");
    QDir(cache).removeRecursively();
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (saved.at(i).isNull())
            qunsetenv(names.at(i).constData());
        else
            qputenv(names.at(i).constData(), saved.at(i));
    }
}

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

    // (e) first look-up against warm: first, while nothing else ran yet;
    // `bench_words first-lookup` prints only these figures.
    firstLookupAgainstWarm(tool);
    if (argc > 1 && qstrcmp(argv[1], "first-lookup") == 0)
        return 0;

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
        std::vector<QStringList> commands = {{tool, QStringLiteral("--level"), QStringLiteral("quick"), w}};
        if (!wn.isEmpty())
            commands.push_back({wn, w, QStringLiteral("-synsn"), QStringLiteral("-synsv"), QStringLiteral("-synsa"),
                                QStringLiteral("-synsr")});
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
