// Figures of the thesaurus engine over the installed en_US thesaurus:
//  (a) raw MyThes lookups per second on a fixed list of 2000 words,
//  (b) SynonymProvider::GetSynonyms per second on the same list, cold and warm
//      cache,
//  (c) the engine part of GO at Alpha 3 for "chromatic cut good": lookups,
//      time, peak resident memory;
//  (d) resident memory with the installed thesauri of several languages
//      loaded.
// "--passes N" sets the number of interleaved passes (1 for callgrind).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <mythes.hxx>

#include "thesaurus/language_table.h"
#include "thesaurus/synonym_provider.h"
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
        sc.GetSynonyms(s, syn);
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
        found += sc.GetSynonyms(w, syn) ? 1 : 0;
    return found;
}

Q_NEVER_INLINE void warmPass(SynonymProvider &sc, const QStringList &words, QStringList &syn)
{
    for (const QString &w : words)
        sc.GetSynonyms(w, syn);
}

double perSecond(qint64 count, qint64 nsecs) { return nsecs > 0 ? count * 1e9 / double(nsecs) : 0; }

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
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
    QString error;
    const bool sound = ThesaurusFile::check(kIdx, kDat, &error);
    const qint64 checkNs = t.nsecsElapsed();
    SynonymProvider sc(nullptr, o);
    t.restart();
    const bool loaded = sc.hasThesaurus(langs::wdEnglishUS);
    const qint64 loadNs = t.nsecsElapsed();
    std::printf("load: check %.1f ms (%s), check + index %.1f ms\n", checkNs / 1e6,
                sound ? "sound" : qPrintable(error), loadNs / 1e6);
    if (!loaded)
        return 1;

    const QStringList words = wordList(sc);
    std::vector<QByteArray> encoded;
    for (const QString &w : words)
        encoded.push_back(w.toUtf8());

    // (a) raw MyThes and (b) GetSynonyms, cold (emptied cache) and warm,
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
    request.thesaurusPosition = langs::listPositionOfEnumerator(langs::wdEnglishUS);
    GoHooks hooks;
    hooks.level = [] { return 2; };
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

    // (d) several languages at once (each data file is held in memory).
    QStringList languages;
    for (const QString &locale : {"en_US", "de_DE", "es_ES", "es_AR", "es_MX", "it_IT", "fr_FR"})
        if (sc.wordSource().hasThesaurus(locale))
            languages << locale;
    std::printf("(d) thesauri loaded for %s: RSS (VmRSS) %.1f MB, peak %.1f MB\n",
                qPrintable(languages.join(QLatin1Char(' '))), statusKb("VmRSS") / 1024.0, peakRssKb() / 1024.0);
    return 0;
}
