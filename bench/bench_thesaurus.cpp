// Figures of the thesaurus engine over the installed en_US thesaurus:
//  (a) raw MyThes lookups per second on a fixed list of 2000 words,
//  (b) SynonymProvider::lookUpSynonyms per second on the same list, cold and warm
//      cache,
//  (c) the engine part of GO at Alpha 3 for "chromatic cut good": lookups,
//      time, peak resident memory;
//  (d) resident memory with the thesauri of seven locales opened, against
//      the same program without them (a fresh process of this program);
//  (e) a quick lookup as whole processes, side by side in one run:
//      `ideaburst-words --level quick good` against WordNet's own tool,
//      `wn good -synsn -synsv -synsa -synsr` (Debian's wordnet package; it
//      is installed for this figure only and not by the set-up script, so
//      the figure is skipped without it).
// "--passes N" sets the number of interleaved passes (1 for callgrind).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <mythes.hxx>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench_support.h"
#include "thesaurus/language_table.h"
#include "thesaurus/synonym_provider.h"
#include "thesaurus/thesaurus_file.h"
#include "thesaurus/word_data_files.h"
#include "thesaurus/word_list_generator.h"
#include "thesaurus/word_source.h"

namespace {

const QString kFolder = QStringLiteral("/usr/share/mythes");
const QString kIdx = kFolder + QStringLiteral("/th_en_US_v2.idx");
const QString kDat = kFolder + QStringLiteral("/th_en_US_v2.dat");

// A fixed list: the synonyms reached from everyday seed words (what GO
// looks up), topped up with every 50th plain headword of the index, 2000
// words in all.
QStringList wordList(SynonymProvider &sc)
{
    const QStringList seeds = {"good", "house", "run", "make", "cut", "light", "time", "way",
                               "hand", "play", "set", "turn", "break", "call", "work", "water"};
    QStringList out;
    QSet<QString> seen;
    auto add = [&](const QString &w) {
        if (out.size() < 2000 && !seen.contains(w)) {
            seen.insert(w);
            out << w;
        }
    };
    QStringList syn;
    for (const QString &s : seeds) {
        add(s);
        sc.lookUpSynonyms(s, syn);
        for (const QString &w : std::as_const(syn))
            add(w);
    }
    QFile idx(kIdx);
    if (idx.open(QIODevice::ReadOnly)) {
        idx.readLine();
        idx.readLine();
        int n = 0;
        while (!idx.atEnd() && out.size() < 2000) {
            const QString line = QString::fromUtf8(idx.readLine()).trimmed();
            const QString w = line.section(QLatin1Char('|'), 0, 0);
            if (n++ % 50 == 0 && !w.isEmpty() && w.at(0).isLower())
                add(w);
        }
    }
    sc.wordSource().clearCache();
    return out;
}

qint64 statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

qint64 peakRssKb() { return statusKb("VmHWM"); }

// The passes are functions of their own, so that a profiler (callgrind:
// --passes 1, then callgrind_annotate --inclusive=yes) shows each one's
// instruction count.
Q_NEVER_INLINE qint64 rawPass(MyThes &raw, const std::vector<QByteArray> &encoded)
{
    qint64 found = 0;
    for (const QByteArray &w : encoded) {
        mentry *pme = nullptr;
        const int n = raw.Lookup(w.constData(), int(w.size()), &pme);
        if (n > 0)
            ++found;
        raw.CleanUpAfterLookup(&pme, n);
    }
    return found;
}

Q_NEVER_INLINE qint64 synonymPass(SynonymProvider &sc, const QStringList &words, QStringList &syn)
{
    qint64 found = 0;
    for (const QString &w : words)
        found += sc.lookUpSynonyms(w, syn) ? 1 : 0;
    return found;
}

Q_NEVER_INLINE void warmPass(SynonymProvider &sc, const QStringList &words, QStringList &syn)
{
    for (const QString &w : words)
        sc.lookUpSynonyms(w, syn);
}

double perSecond(qint64 count, qint64 nsecs) { return nsecs > 0 ? count * 1e9 / double(nsecs) : 0; }


// The seven locales of the memory figure (three of them share one pair).
const QStringList kSevenLocales = {"en_US", "de_DE", "es_ES", "es_AR", "es_MX", "it_IT", "fr_FR"};

// (d), run in a fresh process: resident memory before and after opening
// the thesauri of the given locales, with one lookup in each (which is
// what touches an entry's pages).
int memoryChild(const QStringList &locales)
{
    WordSourceOptions o;
    o.thesaurusFolders = {kFolder};
    o.dictionaryFolders = {QStringLiteral("/usr/share/hunspell")};
    SynonymProvider sc(nullptr, o);
    const qint64 before = statusKb("VmRSS");
    QStringList opened;
    QStringList syn;
    for (const QString &locale : locales) {
        if (!sc.wordSource().hasThesaurus(locale))
            continue;
        opened << locale;
        sc.wordSource().synonyms(locale, QStringLiteral("casa"), syn);
        sc.wordSource().synonyms(locale, QStringLiteral("good"), syn);
    }
    const qint64 after = statusKb("VmRSS");
    std::printf("%lld %lld %s\n", before, after, qPrintable(opened.join(QLatin1Char(' '))));
    return 0;
}

using benchsupport::median;
using benchsupport::Run;
using benchsupport::runOnce;

bool onPath(const QString &program)
{
    for (const QString &dir : qEnvironmentVariable("PATH").split(QLatin1Char(':')))
        if (!dir.isEmpty() && QFileInfo(dir + QLatin1Char('/') + program).isExecutable())
            return true;
    return false;
}

// The shared libraries the dynamic loader maps for a program before its
// main (what ldd lists, the loader itself and the kernel's vDSO included).
int sharedLibrariesAtStart(const QString &program)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(program, {});
    if (!p.waitForFinished(10000))
        return -1;
    return int(p.readAllStandardOutput().trimmed().split('\n').size());
}

// (e) the two commands interleaved, run by run, so that load from elsewhere
// hits both alike; medians of wall and CPU time.
void quickLookupAgainstWordNet(int runs)
{
    const QString tool = QStringLiteral(IB_BINARY_DIR "/ideaburst-words");
    if (!QFileInfo(tool).isExecutable()) {
        std::printf("(e) %s is not built; nothing measured\n", qPrintable(tool));
        return;
    }
    const QStringList ours = {tool, "--level", "quick", "good"};
    const QStringList wordnet = {"wn", "good", "-synsn", "-synsv", "-synsa", "-synsr"};
    const bool haveWn = onPath(QStringLiteral("wn"));
    std::vector<double> oursWall, oursCpu, wnWall, wnCpu;
    runOnce(ours); // the files into the page cache, as for a user's second lookup
    if (haveWn)
        runOnce(wordnet);
    for (int i = 0; i < runs; ++i) {
        const Run a = runOnce(ours);
        if (a.wallMs >= 0) {
            oursWall.push_back(a.wallMs);
            oursCpu.push_back(a.cpuMs);
        }
        if (haveWn) {
            const Run b = runOnce(wordnet);
            if (b.wallMs >= 0) {
                wnWall.push_back(b.wallMs);
                wnCpu.push_back(b.cpuMs);
            }
        }
    }
    std::printf("(e) ideaburst-words --level quick good: median %.1f ms wall, %.1f ms CPU (%zu runs), "
                "%d shared libraries loaded at start\n",
                median(oursWall), median(oursCpu), oursWall.size(), sharedLibrariesAtStart(tool));
    if (!haveWn || wnWall.empty()) {
        std::printf("    wn is not installed (Debian package wordnet, for this figure only): no ratio\n");
        return;
    }
    std::printf("    wn good -synsn -synsv -synsa -synsr:   median %.1f ms wall, %.1f ms CPU\n", median(wnWall),
                median(wnCpu));
    std::printf("    ratio ideaburst-words / wn: %.2f wall, %.2f CPU (goal 1.5 or less)\n",
                median(oursWall) / median(wnWall), median(oursCpu) / median(wnCpu));
}

// (d) in a fresh process of this program, so that nothing measured before
// is in its memory.
void memoryOfSevenThesauri(const QString &self)
{
    for (const QStringList &locales : {kSevenLocales, QStringList{QStringLiteral("*")}}) {
        QStringList chosen = locales;
        if (locales.first() == QLatin1String("*")) {
            chosen.clear();
            WordSource all({kFolder}, {});
            for (const WordDataFile &f : all.thesaurusFiles())
                chosen << f.locale;
        }
        QProcess child;
        child.start(self, QStringList{QStringLiteral("--memory-child")} + chosen);
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            std::printf("(d) the measuring process failed\n");
            return;
        }
        const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
        if (f.size() < 2)
            return;
        const double before = f.at(0).toDouble() / 1024.0, after = f.at(1).toDouble() / 1024.0;
        std::printf("(d) %s: RSS %.1f MB without thesauri, %.1f MB with %lld locales opened: %.1f MB more%s\n",
                    locales.first() == QLatin1String("*") ? "every installed thesaurus" : "seven locales",
                    before, after, qint64(f.size() - 2), after - before,
                    locales.first() == QLatin1String("*") ? "" : " (goal 40 MB or less)");
    }
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().value(1) == QLatin1String("--memory-child"))
        return memoryChild(app.arguments().mid(2));
    if (!QFileInfo::exists(kIdx) || !QFileInfo::exists(kDat)) {
        std::printf("bench_thesaurus: %s is not installed; nothing measured\n", qPrintable(kIdx));
        return 0;
    }
    int kPasses = 9;
    const QStringList args = app.arguments();
    const qsizetype passesAt = args.indexOf(QStringLiteral("--passes"));
    if (passesAt > 0 && passesAt + 1 < args.size())
        kPasses = std::max(1, args.at(passesAt + 1).toInt());

    // Loading: the structural check plus reading the index.
    WordSourceOptions o;
    o.thesaurusFolders = {kFolder};
    o.dictionaryFolders = {QStringLiteral("/usr/share/hunspell")};
    QElapsedTimer t;
    t.start();
    const Result<void> checked = ThesaurusFile::check(kIdx, kDat);
    const bool sound = checked.ok();
    const qint64 checkNs = t.nsecsElapsed();
    SynonymProvider sc(nullptr, o);
    t.restart();
    const bool loaded = sc.hasThesaurus(langs::byLocale("en_US"));
    const qint64 loadNs = t.nsecsElapsed();
    std::printf("load: check %.1f ms (%s), check + index %.1f ms\n", checkNs / 1e6,
                sound ? "sound" : qPrintable(checked.message()), loadNs / 1e6);
    if (!loaded)
        return 1;

    const QStringList words = wordList(sc);
    std::vector<QByteArray> encoded;
    for (const QString &w : words)
        encoded.push_back(w.toUtf8());

    // (a) raw MyThes and (b) lookUpSynonyms, cold (emptied cache) and warm,
    // interleaved pass by pass so that load from elsewhere hits all three
    // alike; the best pass of each counts.
    MyThes raw(QFile::encodeName(kIdx).constData(), QFile::encodeName(kDat).constData());
    qint64 bestRaw = -1, bestCold = -1, bestWarm = -1;
    qint64 rawFound = 0, found = 0;
    QStringList syn;
    auto keepBest = [](qint64 &best, qint64 ns) { best = best < 0 ? ns : std::min(best, ns); };
    for (int pass = 0; pass < kPasses; ++pass) {
        t.restart();
        rawFound = rawPass(raw, encoded);
        keepBest(bestRaw, t.nsecsElapsed());

        sc.wordSource().clearCache();
        t.restart();
        found = synonymPass(sc, words, syn);
        keepBest(bestCold, t.nsecsElapsed());
        t.restart();
        warmPass(sc, words, syn);
        keepBest(bestWarm, t.nsecsElapsed());
    }
    const double a = perSecond(words.size(), bestRaw);
    const double bCold = perSecond(words.size(), bestCold);
    const double bWarm = perSecond(words.size(), bestWarm);
    std::printf("word list: %lld words, %lld found by MyThes, %lld by GetSynonyms (lower-case retry)\n",
                qint64(words.size()), rawFound, found);
    std::printf("(a) raw MyThes:              %10.0f lookups/s\n", a);
    std::printf("(b) GetSynonyms cold cache:  %10.0f lookups/s  ratio b/a %.2f\n", bCold, bCold / a);
    std::printf("(b) GetSynonyms warm cache:  %10.0f lookups/s  ratio b/a %.2f\n", bWarm, bWarm / a);

    // (c) GO at Alpha 3
    WordListGenerator gen(sc);
    GoRequest request;
    request.phrase = QStringLiteral("chromatic cut good");
    request.thesaurusLanguage = langs::byLocale("en_US");
    GoHooks hooks;
    hooks.level = [] { return GoLevel::Alpha3; };
    int words2 = 0;
    hooks.columnCompleted = [&words2](const QList<ColumnWord> &w) { words2 += int(w.size()); };
    for (const char *label : {"cold cache", "warm cache"}) {
        if (QByteArray(label) == "cold cache")
            sc.wordSource().clearCache();
        words2 = 0;
        t.restart();
        const GoOutcome out = gen.run(request, hooks);
        const qint64 ns = t.nsecsElapsed();
        std::printf("(c) GO Alpha 3 \"chromatic cut good\", %s: %d columns, %d words, %d lookups, %.1f ms\n",
                    label, out.columns, words2, out.lookups, ns / 1e6);
    }
    std::printf("peak RSS (VmHWM): %.1f MB\n", peakRssKb() / 1024.0);

    memoryOfSevenThesauri(app.applicationFilePath());
    quickLookupAgainstWordNet(std::max(5, kPasses * 3));
    return 0;
}
