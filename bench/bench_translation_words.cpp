// How often the language router's offline translator gives a writer the
// everyday word: for each pair's list of everyday words
// (tests/data/translation/<from>-<to>.tsv), the share whose translation
// (its first word) is one of the accepted everyday translations, and how
// many came back empty or untranslated without a word of explanation.
// Then what the router costs: `ideaburst-words --router en:de house`
// against the German look-up it wraps (`--language "German [de]" Haus`),
// as a ratio of their medians, the two run in turns.
#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "online/services_config.h"
#include "word_services/bilingual_dictionary_translator.h"
#include "word_services/translator.h"
#include "word_services/translator_choice.h"

namespace {

struct Row
{
    QString word;
    QStringList accepted;
};

QList<Row> readList(const QString &path)
{
    QList<Row> rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() == 2)
            rows << Row{fields.at(0), fields.at(1).split(QLatin1Char(','))};
    }
    return rows;
}

// The wall time of one run of ideaburst-words with `args`; -1 when it
// does not succeed.
double toolMs(const QStringList &args)
{
    QProcess p;
    QElapsedTimer clock;
    clock.start();
    p.start(QStringLiteral(IB_BINARY_DIR "/ideaburst-words"), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return double(clock.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The router's look-up against the target-language look-up it wraps.
void routerCost()
{
    QTemporaryDir settings;
    QFile ini(settings.filePath(QStringLiteral("ideaburst.ini")));
    if (!ini.open(QIODevice::WriteOnly))
        return;
    ini.write("[Services]\r\nTranslator=offline\r\n");
    ini.close();
    // The two take turns, so that what else the machine does meanwhile
    // weighs on both alike.
    const int runs = 21;
    const QStringList routerArgs{QStringLiteral("--settings"), ini.fileName(), QStringLiteral("--router"),
                                 QStringLiteral("en:de"), QStringLiteral("house")};
    const QStringList targetArgs{QStringLiteral("--language"), QStringLiteral("German [de]"), QStringLiteral("Haus")};
    std::vector<double> routerTimes, targetTimes;
    bool failed = false;
    for (int i = 0; i < runs && !failed; ++i) {
        routerTimes.push_back(toolMs(routerArgs));
        targetTimes.push_back(toolMs(targetArgs));
        failed = routerTimes.back() < 0 || targetTimes.back() < 0;
    }
    const double router = failed ? -1 : median(routerTimes);
    const double target = failed ? -1 : median(targetTimes);
    if (router < 0 || target < 0) {
        std::printf("router en:de house: skipped (the tool failed; are mythes-de and dict-freedict-eng-deu "
                    "installed?)\n");
        return;
    }
    std::printf("router en:de house %.1f ms, German look-up Haus %.1f ms: ratio %.2f (goal <= 1.5), median of %d\n",
                router, target, router / target, runs);
}

// The first English word the English-Polish dictionary lacks ("car") is
// found through the Polish-English one, whose index by translation is made
// then: its cost on a fresh translator, against the same word once more.
void firstReverseCost()
{
    BilingualDictionaryTranslator dictionaries({QStringLiteral("/usr/share/dictd")});
    if (!dictionaries.serves(QStringLiteral("en"), QStringLiteral("pl"))
        || !dictionaries.serves(QStringLiteral("pl"), QStringLiteral("en"))) {
        std::printf("first en->pl word from the reverse dictionary: skipped (dict-freedict-eng-pol and "
                    "dict-freedict-pol-eng are needed)\n");
        return;
    }
    const auto timeOf = [&](const QString &word) {
        QElapsedTimer clock;
        clock.start();
        try {
            dictionaries.translate(word, QStringLiteral("en"), QStringLiteral("pl"));
        } catch (const TranslationError &) {
            return -1.0;
        }
        return double(clock.nsecsElapsed()) / 1e6;
    };
    const double first = timeOf(QStringLiteral("car"));
    const double again = timeOf(QStringLiteral("car"));
    std::printf("first en->pl word from the reverse dictionary (car) %.0f ms, again %.1f ms: ratio %.0f\n", first,
                again, again > 0 ? first / again : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool verbose = app.arguments().contains(QStringLiteral("-v"));
    ServicesConfig services;
    services.apertiumModes = QStringLiteral("/usr/share/apertium/modes");
    TranslatorOptions options;
    options.dictionaryFolders = {QStringLiteral("/usr/share/dictd")};
    auto engine = makeTranslator(TranslatorEngineKind::Offline, services, nullptr, options);
    const QDir data(QStringLiteral(IB_SOURCE_DIR "/tests/data/translation"));
    const QStringList lists = data.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
    std::printf("%-8s %6s %9s %8s %14s %9s\n", "pair", "words", "everyday", "share", "silent empty", "ms/word");
    for (const QString &list : lists) {
        const QStringList codes = list.chopped(4).split(QLatin1Char('-'));
        const QString from = codes.value(0), to = codes.value(1);
        const QList<Row> rows = readList(data.filePath(list));
        if (!engine->missingPairMessage(from, to).isEmpty()) {
            std::printf("%-8s skipped: %s\n", qPrintable(from + "->" + to),
                        qPrintable(engine->missingPairMessage(from, to)));
            continue;
        }
        int good = 0, silent = 0;
        QElapsedTimer clock;
        clock.start();
        for (const Row &row : rows) {
            QString first, full;
            bool failed = false;
            try {
                full = engine->translate(row.word, from, to).trimmed();
                first = full.section(QLatin1Char(' '), 0, 0);
            } catch (const TranslationError &e) {
                // Said, not silent: counts as a miss only.
                failed = true;
                full = QStringLiteral("(") + e.message() + QLatin1Char(')');
            }
            const bool ok = !failed
                            && std::any_of(row.accepted.cbegin(), row.accepted.cend(), [&](const QString &a) {
                                   return a.compare(first, Qt::CaseInsensitive) == 0;
                               });
            // Empty, or the word handed on as if it were its own translation.
            const bool silentEmpty = !failed && !ok
                                     && (full.isEmpty() || full.compare(row.word, Qt::CaseInsensitive) == 0);
            good += ok;
            silent += silentEmpty;
            if (verbose && !ok)
                std::printf("   %s %s -> %s (want %s)\n", silentEmpty ? "SILENT" : "miss  ", qPrintable(row.word),
                            qPrintable(full), qPrintable(row.accepted.join(QLatin1Char('/'))));
        }
        std::printf("%-8s %6lld %9d %7.0f%% %14d %9.1f\n", qPrintable(from + "->" + to), qlonglong(rows.size()), good,
                    rows.isEmpty() ? 0.0 : 100.0 * good / rows.size(), silent,
                    rows.isEmpty() ? 0.0 : double(clock.elapsed()) / rows.size());
    }
    firstReverseCost();
    routerCost();
    return 0;
}
