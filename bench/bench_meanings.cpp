// Figures of the meanings lookups over the installed dictd dictionaries
// (/usr/share/dictd; skipped without WordNet):
//  (a) the first definition in a fresh lookup object: opening WordNet and
//      looking a word up;
//  (b) a warm lookup: define() of words already looked up once (chunks in
//      the cache), and of words not looked up before (chunks inflated),
//      median and worst;
//  (c) firstSenseShort(), warm;
//  (d) the whole process `ideaburst-words --define bright` against
//      `ideaburst-words --help` (the same program doing no lookup), wall
//      and CPU time, median of 21 runs; the same for `--define light` and
//      `--antonyms push`;
//  (e) the base form of an inflected word by WordNet's database (its
//      exception lists and ending rules), from a database not yet read.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

#include "bench_support.h"
#include "meanings/meanings.h"
#include "thesaurus/wordnet_database.h"

namespace {

double worst(const std::vector<double> &v) { return v.empty() ? -1 : *std::max_element(v.begin(), v.end()); }

using benchsupport::median;
using benchsupport::Run;
using benchsupport::runOnce;

double msSince(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// This thread's CPU time: on a busy machine the wall clock also counts the
// time other programs had the processor.
double cpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

} // namespace

// How a WordNet entry's parse grows with its synonyms: the time for 40,000
// over the time for 10,000, which is 4 where the parse is linear in the
// entry (it was 12 when each word was checked against all before it).
void printEntryGrowth()
{
    const auto parseMs = [](int synonyms) {
        QString entry = QStringLiteral("bright\n     adj 1: emitting light; \"the sun was bright\" [syn: ");
        for (int i = 0; i < synonyms; ++i)
            entry += QStringLiteral("{w%1}, ").arg(i);
        entry += QStringLiteral("{last}]\n");
        const double start = cpuMs();
        const QList<Meaning> parsed = meanings::parseWordNetEntry(entry, QStringLiteral("bright"));
        const double ms = cpuMs() - start;
        return parsed.isEmpty() ? -1.0 : ms;
    };
    const double small = parseMs(10000), large = parseMs(40000);
    std::printf("meanings: a WordNet entry of 40,000 synonyms against 10,000: %.1f ms / %.1f ms = %.1fx "
                "(linear: 4x)\n",
                large, small, large / small);
}

int main(int argc, char **argv)
{
    printEntryGrowth();
    QCoreApplication app(argc, argv);
    const QString folder = MeaningsLookup::systemFolder();
    if (!QFileInfo::exists(folder + QStringLiteral("/wn.index"))) {
        std::printf("bench_meanings: %s/wn.index is missing (package dict-wn): skipped\n", qPrintable(folder));
        return 0;
    }
    const QStringList words = {"bright", "good", "run", "house", "light", "make", "cut", "serendipity",
                               "table", "quick", "water", "break", "ice cream", "set", "happy", "zebra"};

    QElapsedTimer t;
    t.start();
    MeaningsLookup lookup({folder});
    const Definition first = lookup.define(QStringLiteral("bright"));
    const double firstMs = msSince(t);
    if (!first.found()) {
        std::printf("bench_meanings: no definition of \"bright\": %s\n", qPrintable(first.error));
        return 1;
    }

    std::vector<double> fresh, warm, warmCpu, tooltip;
    for (const QString &w : words) {
        t.restart();
        lookup.define(w);
        fresh.push_back(msSince(t));
    }
    for (int pass = 0; pass < 5; ++pass) {
        for (const QString &w : words) {
            const double c0 = cpuMs();
            t.restart();
            lookup.define(w);
            warm.push_back(msSince(t));
            warmCpu.push_back(cpuMs() - c0);
            t.restart();
            lookup.firstSenseShort(w);
            tooltip.push_back(msSince(t));
        }
    }
    std::printf("meanings: first definition (open WordNet + look up \"bright\"): %.2f ms\n", firstMs);
    std::printf("meanings: lookup of a word not looked up before: median %.3f ms, worst %.3f ms (%zu words)\n",
                median(fresh), worst(fresh), fresh.size());
    std::printf("meanings: warm lookup: median %.3f ms, worst %.3f ms (%zu lookups; target <= 2 ms)\n",
                median(warm), worst(warm), warm.size());
    std::printf("meanings: warm lookup, CPU time: median %.3f ms, worst %.3f ms\n", median(warmCpu), worst(warmCpu));
    std::printf("meanings: warm firstSenseShort: median %.3f ms, worst %.3f ms\n", median(tooltip), worst(tooltip));

    if (QFileInfo::exists(WordNetDatabase::systemFolder() + QStringLiteral("/index.noun"))) {
        const QStringList inflected = {"went",     "mice",  "children", "cities", "ran",   "brighter",
                                       "happier",  "dogs",  "climbed",  "lamps",  "smiled"};
        t.restart();
        WordNetDatabase database(WordNetDatabase::systemFolder());
        std::vector<double> bases;
        int found = 0;
        for (const QString &w : inflected) {
            t.restart();
            found += database.otherBaseForms(w).isEmpty() ? 0 : 1;
            bases.push_back(msSince(t));
        }
        std::printf("meanings: base form of an inflected word (WordNet, first reads): median %.3f ms, worst %.3f ms, "
                    "%d of %lld found\n",
                    median(bases), worst(bases), found, qlonglong(inflected.size()));
    }

    const QString tool = QStringLiteral(IB_BINARY_DIR "/ideaburst-words");
    if (!QFileInfo(tool).isExecutable()) {
        std::printf("meanings: %s not built: whole-process figure skipped\n", qPrintable(tool));
        return 0;
    }
    std::vector<double> defineWall, defineCpu, helpWall, helpCpu;
    for (int i = 0; i < 21; ++i) {
        const Run d = runOnce({tool, QStringLiteral("--define"), QStringLiteral("bright")});
        const Run h = runOnce({tool, QStringLiteral("--help")});
        defineWall.push_back(d.wallMs);
        defineCpu.push_back(d.cpuMs);
        helpWall.push_back(h.wallMs);
        helpCpu.push_back(h.cpuMs);
    }
    std::printf("meanings: whole process `ideaburst-words --define bright`: median %.1f ms wall, %.1f ms CPU "
                "(target <= 20 ms)\n",
                median(defineWall), median(defineCpu));
    std::printf("meanings: the same program's `--help` (no lookup): median %.1f ms wall, %.1f ms CPU\n",
                median(helpWall), median(helpCpu));
    for (const QStringList &args : {QStringList{"--define", "light"}, QStringList{"--antonyms", "push"}}) {
        std::vector<double> wall, cpu;
        for (int i = 0; i < 21; ++i) {
            const Run r = runOnce(QStringList{tool} + args);
            wall.push_back(r.wallMs);
            cpu.push_back(r.cpuMs);
        }
        std::printf("meanings: whole process `ideaburst-words %s`: median %.1f ms wall, %.1f ms CPU (target <= 20 ms)\n",
                    qPrintable(args.join(' ')), median(wall), median(cpu));
    }
    return 0;
}
