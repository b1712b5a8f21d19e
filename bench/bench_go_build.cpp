// The worker's side of the first GO, without a window: GO at Alpha 3 for
// "chromatic cut good" over the installed en_US thesaurus, every pass with
// a word source of its own (its thesaurus opened before the clock starts,
// its synonym cache empty), as the first GO after start meets it.  Printed:
// the median wall time and the worker's processor time of the whole GO, and
// of the same lookups made alone (the reads), so that what the columns'
// word sets cost shows as the difference.  Under load (another process busy
// on a core) the worker shares a core with the interface thread: its
// processor time is what counts there.
// The read system calls of a GO are counted too: unlike the times, the
// count does not depend on what else the machine runs.
// "--passes N" sets the number of passes; "--profile" makes only first GOs,
// their thesaurus opened through a kept line table, so that a profiler sees
// GO and little of the openings; "--list" prints the words GO looks up.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "bench_support.h"
#include "thesaurus/language_table.h"
#include "thesaurus/synonym_provider.h"
#include "thesaurus/word_list_generator.h"
#include "thesaurus/word_source.h"

namespace {

const QString kPhrase = QStringLiteral("chromatic cut good");

// Read system calls this process has made so far (pread among them).
qint64 readCallsSoFar()
{
    QFile f(QStringLiteral("/proc/self/io"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("syscr:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Where the line tables are kept: empty for a thesaurus opened as at the
// first start (its index scanned and held whole), a folder holding the
// table for one opened as at every later start (its index read piece by
// piece through the table).
QString g_tables;

WordSourceOptions options()
{
    WordSourceOptions o;
    o.indexCacheFolder = g_tables;
    o.thesaurusFolders = {WordSourceOptions::systemThesaurusFolder()};
    o.dictionaryFolders = {WordSourceOptions::systemDictionaryFolder()};
    o.wordNetFolder = WordNetDatabase::systemFolder();
    return o;
}

struct Pass
{
    double wallMs = 0;
    double cpuMs = 0;
    int lookups = 0;
    int words = 0;
    qint64 readCalls = 0;
};

// One first GO: the generator over a fresh provider.
Q_NEVER_INLINE Pass goPass()
{
    SynonymProvider provider(nullptr, options());
    const Language english = langs::byLocale(QStringLiteral("en_US"));
    provider.setLanguage(english);
    // Opened as the window opens it, on the pool once it is on screen.
    provider.openThesaurusInBackground(english);
    while (provider.isOpeningThesaurus())
        QThread::msleep(1);
    if (!provider.hasThesaurus(english))
        return Pass{-1, -1, 0, 0};
    WordListGenerator generator(provider);
    GoRequest request;
    request.phrase = kPhrase;
    request.thesaurusLanguage = english;
    GoHooks hooks;
    hooks.level = [] { return GoLevel::Alpha3; };
    Pass pass;
    hooks.columnCompleted = [&pass](const QList<ColumnWord> &w) { pass.words += int(w.size()); };
    const qint64 calls0 = readCallsSoFar();
    QElapsedTimer t;
    t.start();
    const double cpu0 = threadCpuMs();
    const GoOutcome out = generator.run(request, hooks);
    pass.cpuMs = threadCpuMs() - cpu0;
    pass.wallMs = double(t.nsecsElapsed()) / 1e6;
    pass.readCalls = readCallsSoFar() - calls0;
    pass.lookups = out.lookups;
    return pass;
}

// The reads alone: the same words looked up through a fresh word source.
Q_NEVER_INLINE Pass readPass(const QStringList &words)
{
    WordSource source({WordSourceOptions::systemThesaurusFolder()}, {}, g_tables);
    const QString locale = QStringLiteral("en_US");
    source.openInBackground(locale);
    while (source.isOpeningInBackground())
        QThread::msleep(1);
    if (!source.hasThesaurus(locale))
        return Pass{-1, -1, 0, 0};
    QStringList out;
    Pass pass;
    QElapsedTimer t;
    t.start();
    const double cpu0 = threadCpuMs();
    for (const QString &w : words) {
        source.synonyms(locale, w, out);
        ++pass.lookups;
    }
    pass.cpuMs = threadCpuMs() - cpu0;
    pass.wallMs = double(t.nsecsElapsed()) / 1e6;
    return pass;
}

// What GO at Alpha 3 looks up for the phrase, in its order: each piece,
// its synonyms, and theirs, once each as the column's word set lets it.
QStringList lookedUpWords()
{
    WordSource source({WordSourceOptions::systemThesaurusFolder()}, {});
    const QString locale = QStringLiteral("en_US");
    QStringList order;
    if (!source.hasThesaurus(locale))
        return order;
    for (const QString &piece : WordListGenerator::splitPhrase(kPhrase)) {
        QSet<QString> seen{piece.toCaseFolded()};
        QStringList first;
        order << piece;
        source.synonyms(locale, piece, first);
        for (const QString &w : std::as_const(first)) {
            if (seen.contains(w.toCaseFolded()))
                continue;
            seen.insert(w.toCaseFolded());
            order << w;
            QStringList second;
            source.synonyms(locale, w, second);
            for (const QString &v : std::as_const(second)) {
                if (seen.contains(v.toCaseFolded()))
                    continue;
                seen.insert(v.toCaseFolded());
                order << v;
                QStringList third;
                source.synonyms(locale, v, third);
                for (const QString &x : std::as_const(third))
                    seen.insert(x.toCaseFolded());
            }
        }
    }
    return order;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int passes = 25;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--passes") == 0)
            passes = std::max(1, std::atoi(argv[i + 1]));
    if (QCoreApplication::arguments().contains(QStringLiteral("--profile"))) {
        // Openings through a kept line table cost little beside GO.
        QTemporaryDir tables;
        g_tables = tables.path();
        readPass({});
        double cpu = 0;
        for (int i = 0; i < passes; ++i)
            cpu += goPass().cpuMs;
        std::printf("%d first GOs, each over a word source of its own: %.1f ms processor time each\n", passes,
                    cpu / passes);
        return 0;
    }
    const QStringList words = lookedUpWords();
    if (QCoreApplication::arguments().contains(QStringLiteral("--list"))) {
        for (const QString &w : words)
            std::printf("%s\n", qPrintable(w));
        return 0;
    }
    if (words.isEmpty()) {
        std::printf("no en_US thesaurus installed: nothing to measure\n");
        return 1;
    }
    QTemporaryDir tables;
    for (const bool kept : {true, false}) {
        g_tables = kept ? tables.path() : QString();
        if (kept)
            readPass({}); // the table made
        std::vector<double> goWall, goCpu, readWall, readCpu;
        Pass last;
        for (int i = 0; i < passes; ++i) {
            last = goPass();
            if (last.wallMs < 0) {
                std::printf("the en_US thesaurus cannot be opened\n");
                return 1;
            }
            goWall.push_back(last.wallMs);
            goCpu.push_back(last.cpuMs);
            const Pass r = readPass(words);
            readWall.push_back(r.wallMs);
            readCpu.push_back(r.cpuMs);
        }
        using benchsupport::median;
        std::printf("first GO Alpha 3 \"%s\" without a window, %s (%d passes, medians): %d lookups, %d "
                    "words\n",
                    qPrintable(kPhrase),
                    kept ? "line table kept from an earlier start" : "index scanned at opening", passes,
                    last.lookups, last.words);
        std::printf("  whole GO:             %.1f ms, worker's processor time %.1f ms, %lld read system calls\n",
                    median(goWall), median(goCpu), last.readCalls);
        std::printf("  its %lld lookups alone: %.1f ms, processor time %.1f ms\n", qlonglong(words.size()),
                    median(readWall), median(readCpu));
        std::printf("  the rest (column word sets, hooks): about %.1f ms processor time\n",
                    median(goCpu) - median(readCpu));
        if (kept)
            std::printf("ratio (first GO's worker processor time / 40 ms): %.2f\n", median(goCpu) / 40.0);
    }
    return 0;
}
