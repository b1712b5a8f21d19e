// ideaburst-words-lookup: ideaburst-words itself, with Qt.  The program
// the user runs, ideaburst-words (tools/ideaburst-words/main.cpp), loads no
// Qt library and answers a rhyme question from the offline dictionary
// itself where it surely answers as this program would; for everything
// else it becomes this program (exec, the very same arguments), which
// behaves as ideaburst-words always has.  It is told the front's own file
// (kFrontFileVariable), so that it finds the files where the front would.
//
// ideaburst-words: the "GO" word lists of a phrase on the command line.
//
//   ideaburst-words [--level quick|ideaburst|alpha3] [--language "<list entry>"]
//                   [--router FROM:TO] [--settings FILE] [--json] PHRASE
// The router's translator is Apertium on this machine, or the online one
// (Translator= in the settings' "Services" section, as in the program).
//   ideaburst-words --rhymes WORD [--lang CODE] [--settings FILE]
//   ideaburst-words --define WORD [--lang CODE]
//   ideaburst-words --antonyms WORD [--lang CODE]
//
// Plain output: one block per column, the caption line, then one word per
// line indented by two blanks per level.  --json: one line
// {"columns":[{"caption":"  ice cream","words":[["frozen dessert",0]]}]}.
// Refusals go to standard error with exit status 2 (with --json also as
// {"error":"..."}); so do unknown options and unknown languages, with the
// usage text.  Online failures (a translation that gets no reply, no rhymes
// fetched) go to standard error with exit status 1, as do a word no
// dictionary defines, a missing dictionary and a look-up that finds no
// synonyms (nothing printed is never a success).  Output that cannot be
// written (a full disk, a closed pipe) is said on standard error, with exit
// status 1.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QTextStream>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include <unistd.h>

#include "base/program_paths.h"
#include "word_services/bilingual_dictionary_translator.h"
#include "word_services/offline_translator.h"
#include "word_services/service_token.h"
#include "word_services/translator_choice.h"
#include "word_services/rhyme_finder.h"
#include "word_services/rhymes.h"
#include "word_services/rhyming/index_in_background.h"
#include "word_services/rhyming/service_host.h"
#include "../front_handover.h"
#include "online/services_config.h"
#include "online/web_fetch.h"
#include "meanings/meanings.h"
#include "meanings/opposites.h"
#include "spelling/spell_checker.h"
#include "thesaurus/language_table.h"
#include "thesaurus/synonym_provider.h"
#include "thesaurus/word_source.h"
#include "thesaurus/word_list_generator.h"

namespace {

constexpr int kExitRefused = 2;
constexpr int kExitOnlineFailure = 1;

const char *const kUsage =
    "Usage: ideaburst-words [--level quick|ideaburst|alpha3] [--language \"<language>\"]\n"
    "                       [--router FROM:TO] [--settings FILE] [--json] PHRASE\n"
    "       ideaburst-words --rhymes WORD [--lang CODE] [--settings FILE]\n"
    "       ideaburst-words --define WORD [--lang CODE]\n"
    "       ideaburst-words --antonyms WORD [--lang CODE]\n"
    "\n"
    "Prints the word lists that GO builds for PHRASE, one column per word.\n"
    "  --level LEVEL      quick (default), ideaburst or alpha3\n"
    "  --language TEXT    a thesaurus language as the settings list shows it,\n"
    "                     e.g. \"English US [en]\" (default: from the system language)\n"
    "  --router FROM:TO   translate each word from FROM to TO (translator codes,\n"
    "                     e.g. en:de) and look it up in the language of TO;\n"
    "                     where Apertium has no pair, a FreeDict dictionary serves\n"
    "  --json             one line of JSON instead of plain text\n"
    "  --rhymes WORD      print the rhymes of WORD, one per line, instead\n"
    "  --define WORD      print the meanings of WORD from the dictionaries on this\n"
    "                     machine (WordNet, GCIDE; FreeDict for other languages)\n"
    "  --antonyms WORD    print the opposites of WORD, one per line (thesaurus,\n"
    "                     then WordNet)\n"
    "  --lang CODE        the language code of the rhymes, meanings or opposites\n"
    "                     (default: en)\n"
    "  --settings FILE    the plain settings file whose \"Services\" section gives\n"
    "                     the service addresses (default: the program's own)\n"
    "  -h, --help         this text\n"
    "\n"
    "Exit status: 0 done, 1 an online service failed or nothing was found,\n"
    "2 refused or wrong usage.\n";

struct Options
{
    GoLevel level = GoLevel::QuickMatch;
    Language language;  // none given: the system language's
    bool json = false;
    bool help = false;
    QStringList thesaurusDirs;
    QStringList phraseWords;
    bool router = false;
    QString routerFrom, routerTo;
    bool rhymes = false;
    QString rhymesWord;
    bool langGiven = false;
    QString rhymesLang = QStringLiteral("en");
    QString settingsFile; // empty: the program's own
    bool define = false;
    bool antonyms = false;
    QString lookupWord;      // of --define and --antonyms
    QStringList dictdDirs;   // none: the installed dictionaries
};

class UsageError : public std::exception
{
public:
    explicit UsageError(QString m) : message(std::move(m)) {}
    const char *what() const noexcept override { return "usage"; }
    QString message;
};

// The word given to `option`, as given; a blank one is a usage error.
const QString &wordFor(const char *option, const QString &value)
{
    if (value.trimmed().isEmpty())
        throw UsageError(QStringLiteral("%1 needs a word").arg(QLatin1String(option)));
    return value;
}

// Options are a table: name -> whether it takes a value, and what it does.
// New options are one more row.
struct OptionSpec
{
    bool takesValue;
    std::function<void(Options &, const QString &)> apply;
};

const std::map<QString, OptionSpec> &optionTable()
{
    static const std::map<QString, OptionSpec> table = {
        {QStringLiteral("--level"),
         {true,
          [](Options &o, const QString &v) {
              static const QStringList levels = {QStringLiteral("quick"), QStringLiteral("ideaburst"),
                                                 QStringLiteral("alpha3")};
              const int l = int(levels.indexOf(v.toLower()));
              if (l < 0)
                  throw UsageError(QStringLiteral("unknown level \"%1\"").arg(v));
              o.level = goLevelAt(l);
          }}},
        {QStringLiteral("--language"),
         {true,
          [](Options &o, const QString &v) {
              const Language l = langs::byDisplayText(v);
              if (!l.isValid())
                  throw UsageError(QStringLiteral("\"%1\" is not in the thesaurus-language list").arg(v));
              o.language = l;
          }}},
        {QStringLiteral("--router"),
         {true,
          [](Options &o, const QString &v) {
              const QStringList codes = v.split(QLatin1Char(':'));
              if (codes.size() != 2 || codes.at(0).trimmed().isEmpty() || codes.at(1).trimmed().isEmpty())
                  throw UsageError(QStringLiteral("--router wants FROM:TO, two translator codes such as en:de"));
              o.router = true;
              o.routerFrom = codes.at(0).trimmed();
              o.routerTo = codes.at(1).trimmed();
          }}},
        {QStringLiteral("--rhymes"),
         {true,
          [](Options &o, const QString &v) {
              o.rhymesWord = wordFor("--rhymes", v);
              o.rhymes = true;
          }}},
        {QStringLiteral("--define"),
         {true,
          [](Options &o, const QString &v) {
              o.lookupWord = wordFor("--define", v).trimmed();
              o.define = true;
          }}},
        {QStringLiteral("--antonyms"),
         {true,
          [](Options &o, const QString &v) {
              o.lookupWord = wordFor("--antonyms", v).trimmed();
              o.antonyms = true;
          }}},
        {QStringLiteral("--lang"),
         {true,
          [](Options &o, const QString &v) {
              o.langGiven = true;
              o.rhymesLang = v;
          }}},
        {QStringLiteral("--settings"),
         {true,
          [](Options &o, const QString &v) {
              if (!QFileInfo(v).isFile())
                  throw UsageError(QStringLiteral("settings file \"%1\" not found").arg(v));
              o.settingsFile = v;
          }}},
        {QStringLiteral("--json"), {false, [](Options &o, const QString &) { o.json = true; }}},
        {QStringLiteral("--help"), {false, [](Options &o, const QString &) { o.help = true; }}},
        {QStringLiteral("-h"), {false, [](Options &o, const QString &) { o.help = true; }}},
        // For tests and measurements: the thesaurus folders to use instead of
        // the installed ones.
        {QStringLiteral("--thesaurus-dir"),
         {true, [](Options &o, const QString &v) { o.thesaurusDirs << v; }}},
        // The same for the dictd dictionaries of --define, --antonyms and the
        // router's bilingual dictionaries.
        {QStringLiteral("--dictd-dir"),
         {true, [](Options &o, const QString &v) { o.dictdDirs << v; }}},
    };
    return table;
}

Options parseArguments(const QStringList &args)
{
    Options o;
    bool optionsEnded = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (optionsEnded || !a.startsWith(QLatin1Char('-')) || a == QLatin1String("-")) {
            o.phraseWords << a;
            continue;
        }
        if (a == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        QString name = a;
        QString value;
        bool inlineValue = false;
        const qsizetype eq = a.indexOf(QLatin1Char('='));
        if (a.startsWith(QLatin1String("--")) && eq > 0) {
            name = a.left(eq);
            value = a.mid(eq + 1);
            inlineValue = true;
        }
        const auto it = optionTable().find(name);
        if (it == optionTable().end())
            throw UsageError(QStringLiteral("unknown option %1").arg(name));
        if (it->second.takesValue && !inlineValue) {
            if (i + 1 >= args.size())
                throw UsageError(QStringLiteral("%1 needs a value").arg(name));
            value = args.at(++i);
        } else if (!it->second.takesValue && inlineValue) {
            throw UsageError(QStringLiteral("%1 takes no value").arg(name));
        }
        it->second.apply(o, value);
    }
    if (int(o.rhymes) + int(o.define) + int(o.antonyms) > 1)
        throw UsageError(QStringLiteral("--rhymes, --define and --antonyms do not go together"));
    if (o.define || o.antonyms) {
        if (!o.phraseWords.isEmpty())
            throw UsageError(QStringLiteral("%1 takes one word, no phrase").arg(o.define ? "--define" : "--antonyms"));
        if (o.router)
            throw UsageError(QStringLiteral("%1 and --router do not go together").arg(o.define ? "--define" : "--antonyms"));
    } else if (o.rhymes) {
        if (!o.phraseWords.isEmpty())
            throw UsageError(QStringLiteral("--rhymes takes no phrase"));
        if (o.router)
            throw UsageError(QStringLiteral("--rhymes and --router do not go together"));
    } else if (o.langGiven) {
        throw UsageError(QStringLiteral("--lang goes with --rhymes, --define or --antonyms"));
    }
    if (!o.help && !o.rhymes && !o.define && !o.antonyms && o.phraseWords.isEmpty())
        throw UsageError(QStringLiteral("no phrase given"));
    return o;
}

// This program's file, as QCoreApplication::applicationFilePath() gives it
// on Linux (the target of /proc/self/exe), known without one: a lookup and
// the rhymes need no QCoreApplication, and creating one costs more than
// the lookup itself.
QString &programFileStore()
{
    static QString file;
    return file;
}

void noteProgramFile(const char *argv0)
{
    // Started by the front: its file is the program's, wherever this
    // helper is installed.
    if (const char *front = std::getenv(kFrontFileVariable); front && *front) {
        programFileStore() = QFile::decodeName(front);
        ::unsetenv(kFrontFileVariable);
        return;
    }
    char resolved[PATH_MAX];
    programFileStore() = ::realpath("/proc/self/exe", resolved)
                             ? QFile::decodeName(resolved)
                             : QFileInfo(QFile::decodeName(argv0)).absoluteFilePath();
}

ProgramPaths programPaths() { return ProgramPaths(programFileStore()); }

void writeOut(const QString &text)
{
    const QByteArray b = text.toUtf8();
    fwrite(b.constData(), 1, size_t(b.size()), stdout);
}

void writeErr(const QString &text)
{
    const QByteArray b = text.toUtf8();
    fwrite(b.constData(), 1, size_t(b.size()), stderr);
}

struct Column
{
    QString caption;
    QList<ColumnWord> words;
    QString shownForm; // the base form whose synonyms the words are
};

int refuse(const Options &o, const QString &message)
{
    writeErr(message + QLatin1Char('\n'));
    if (o.json) {
        QJsonObject err{{QStringLiteral("error"), message}};
        writeOut(QString::fromUtf8(QJsonDocument(err).toJson(QJsonDocument::Compact)) + QLatin1Char('\n'));
    }
    return kExitRefused;
}

// The plain settings file of the ideaburst program installed beside this
// tool: beside the programs when that folder is writable, otherwise in the
// program's per-user configuration folder (named after the program, not
// after this tool).
QString programSettingsFile()
{
    const QString ownName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Ideaburst"));
    const QString file =
        ProgramPaths(QFileInfo(programFileStore()).path() + QStringLiteral("/ideaburst")).editorSettingsFile();
    QCoreApplication::setApplicationName(ownName);
    return file;
}

// The rhyme index folder of the ideaburst program: the window and this tool
// share the one index of the pronouncing dictionary, so it lies in the
// program's per-user cache folder (named after the program, not after this
// tool), whichever of them made it.
QString programRhymeIndexFolder()
{
    const QString ownName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Ideaburst"));
    const QString folder = rhymeIndexFolder(
        ProgramPaths(QFileInfo(programFileStore()).path() + QStringLiteral("/ideaburst")));
    QCoreApplication::setApplicationName(ownName);
    return folder;
}

// The thesaurus line tables of the ideaburst program: the window makes
// them (checking each whole index on the way) and this tool, which answers
// without scanning an index, reads them, so they lie in the program's cache
// folder as the rhyme index does.
QString programThesaurusIndexFolder()
{
    const QString ownName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Ideaburst"));
    const QString folder =
        WordSourceOptions::defaults(ProgramPaths(QFileInfo(programFileStore()).path() + QStringLiteral("/ideaburst")))
            .indexCacheFolder;
    QCoreApplication::setApplicationName(ownName);
    return folder;
}

ServicesConfig servicesOf(const Options &o)
{
    return ServicesConfig::load(o.settingsFile.isEmpty() ? programSettingsFile() : o.settingsFile);
}

int failOnline(const Options &o, const QString &message)
{
    writeErr(QStringLiteral("ideaburst-words: ") + message + QLatin1Char('\n'));
    if (o.json) {
        QJsonObject err{{QStringLiteral("error"), message}};
        writeOut(QString::fromUtf8(QJsonDocument(err).toJson(QJsonDocument::Compact)) + QLatin1Char('\n'));
    }
    return kExitOnlineFailure;
}

// False only when the rhyme service surely cannot answer (see
// rhyming::serviceHostMayAnswer, which the front asks too).
bool serviceHostMayAnswer(const QString &url)
{
    return rhyming::serviceHostMayAnswer(QUrl(url).host().toStdString());
}

// The thesauri to read: those given with --thesaurus-dir, or the installed ones.
WordSourceOptions wordSourceOptionsOf(const Options &o)
{
    if (o.thesaurusDirs.isEmpty()) {
        WordSourceOptions defaults = WordSourceOptions::defaults(programPaths());
        defaults.indexCacheFolder = programThesaurusIndexFolder();
        return defaults;
    }
    WordSourceOptions wso;
    wso.thesaurusFolders = o.thesaurusDirs;
    wso.userThesaurusFolder = o.thesaurusDirs.first();
    wso.wordNetFolder = WordNetDatabase::systemFolder();
    return wso;
}

// The words the rhyme window would list, one per line, found as the
// window finds them (findRhymes): the rhyme service's, or, when it cannot
// be reached or has none, English rhymes from the pronouncing dictionary on
// this machine (standard error says which).
int printRhymes(const Options &o)
{
    RhymeQuery query;
    query.word = o.rhymesWord;
    query.language = o.rhymesLang;
    query.services = servicesOf(o);
    query.indexFolder = programRhymeIndexFolder();
    query.indexLater = true;
    query.fetch = [](const QString &url) { return serviceHostMayAnswer(url) ? fetchRhymesReply(url) : QString(); };
    const Result<FoundRhymes> found = findRhymes(query);
    if (!found)
        return failOnline(o, found.message());
    if (found->fromDictionary)
        writeErr(QStringLiteral("ideaburst-words: rhymes from the CMU Pronouncing Dictionary (offline)\n"));
    QString text;
    for (const QString &word : found->words)
        text += word + QLatin1Char('\n');
    writeOut(text);
    if (found->indexMissing)
        rhyming::makeIndexInBackground(QFile::encodeName(query.services.pronouncingDictionary).toStdString(),
                                       QFile::encodeName(query.services.commonWords).toStdString(),
                                       QFile::encodeName(query.indexFolder).toStdString());
    return 0;
}

int nothingFound(const QString &message)
{
    writeErr(QStringLiteral("ideaburst-words: ") + message + QLatin1Char('\n'));
    return kExitOnlineFailure;
}

// The senses by part of speech: the part of speech, then its numbered
// senses with their examples in quotes and their synonyms and opposites.
int printDefinition(const Options &o)
{
    MeaningsLookup lookup(o.dictdDirs.isEmpty() ? MeaningsLookup::defaultFolders(programPaths())
                                                : o.dictdDirs);
    const Definition d = lookup.define(o.lookupWord, o.rhymesLang);
    if (!d.found())
        return nothingFound(d.error);
    QString text;
    for (const Meaning &m : d.meanings) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += meanings::headingOf(m) + QLatin1Char('\n');
        int number = 0;
        for (const Sense &s : m.senses) {
            const QString label = QStringLiteral("%1. ").arg(++number, 3);
            const QString indent(label.size(), QLatin1Char(' '));
            text += label + s.gloss + QLatin1Char('\n');
            for (const QString &e : s.examples)
                text += indent + QLatin1Char('"') + e + QStringLiteral("\"\n");
            if (!s.synonyms.isEmpty())
                text += indent + QStringLiteral("Synonyms: ") + s.synonyms.join(QStringLiteral(", ")) + QLatin1Char('\n');
            if (!s.antonyms.isEmpty())
                text += indent + QStringLiteral("Opposites: ") + s.antonyms.join(QStringLiteral(", ")) + QLatin1Char('\n');
        }
    }
    if (!d.shownForm.isEmpty())
        text.prepend(QStringLiteral("%1: meanings of %2\n\n").arg(d.word, d.shownForm));
    text += QStringLiteral("\nFrom: ") + d.source + QLatin1Char('\n');
    writeOut(text);
    return 0;
}

// The thesaurus's opposites, then WordNet's, one per line.
int printAntonyms(const Options &o)
{
    const QString code = o.rhymesLang.section(QLatin1Char('_'), 0, 0).toLower();
    Language language = langs::byLocale(QStringLiteral("en_US"));
    if (code != QLatin1String("en")) {
        language = Language();
        for (const Language &l : langs::languages()) {
            if (l.code().compare(code, Qt::CaseInsensitive) == 0) {
                language = l;
                break;
            }
        }
        if (!language.isValid())
            return nothingFound(QStringLiteral("\"%1\" is not the code of a thesaurus language").arg(o.rhymesLang));
    }
    SynonymProvider provider(nullptr, wordSourceOptionsOf(o));
    provider.setLanguage(language);
    MeaningsLookup lookup(o.dictdDirs.isEmpty() ? MeaningsLookup::defaultFolders(programPaths())
                                                : o.dictdDirs);
    const opposites::Found found = opposites::lookUp(o.lookupWord, provider, lookup);
    if (found.words.isEmpty())
        return nothingFound(QStringLiteral("no opposites of \"%1\" found").arg(o.lookupWord));
    if (!found.shownForm.isEmpty())
        writeErr(QStringLiteral("ideaburst-words: %1: opposites of %2\n").arg(o.lookupWord, found.shownForm));
    writeOut(found.words.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    return 0;
}

int run(int argc, char **argv);

} // namespace

int main(int argc, char **argv)
{
    const int status = run(argc, argv);
    // The words went to a buffer; whether they reached standard output is
    // known only once it is flushed.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int error = errno;
        writeErr(QStringLiteral("ideaburst-words: cannot write the output: %1\n")
                     .arg(QString::fromLocal8Bit(std::strerror(error ? error : EIO))));
        return status == 0 ? kExitOnlineFailure : status;
    }
    return status;
}

namespace {

int run(int argc, char **argv)
{
    // What QCoreApplication would take from argv: the arguments as text,
    // and the program's name, which names its cache folder.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (argc > 0) {
        const char *slash = std::strrchr(argv[0], '/');
        QCoreApplication::setApplicationName(QString::fromLocal8Bit(slash ? slash + 1 : argv[0]));
        noteProgramFile(argv[0]);
    }
    if (const std::optional<int> status = rhyming::indexMakerStatus(argc, argv))
        return *status;
    Options o;
    try {
        o = parseArguments(arguments);
    } catch (const UsageError &e) {
        writeErr(QStringLiteral("ideaburst-words: ") + e.message + QStringLiteral("\n\n") +
                 QString::fromUtf8(kUsage));
        return kExitRefused;
    }
    if (o.help) {
        writeOut(QString::fromUtf8(kUsage));
        return 0;
    }
    if (o.rhymes)
        return printRhymes(o);
    // The meanings and the router's translators are built on Qt's objects
    // and may wait for replies: they get the application object they expect.
    // (A translation by the bilingual dictionaries alone waits for nothing:
    // the router makes one only for the engines that need it, below.)
    std::unique_ptr<QCoreApplication> app;
    if (o.define || o.antonyms)
        app = std::make_unique<QCoreApplication>(argc, argv);
    if (o.define)
        return printDefinition(o);
    if (o.antonyms)
        return printAntonyms(o);
    if (!o.language.isValid()) {
        // As at program start: the entry of the system locale (or the first
        // naming its language); without one the list stays at its first entry.
        o.language = langs::startLanguage(QLocale::system());
        if (!o.language.isValid())
            o.language = langs::languages().first();
    }

    SynonymProvider provider(nullptr, wordSourceOptionsOf(o));
    // A word or two and the end: a thesaurus without its line table in the
    // cache answers by a search over its index file, as fast as through
    // the table, instead of scanning the whole index first.  The table is
    // not made here (the window makes it): making it after the answer, in a
    // process of its own, slowed this one down more than the table saves
    // (bench_words).
    provider.wordSource().setSearchIndexWithoutTable(true);
    WordListGenerator generator(provider);

    GoRequest request;
    request.phrase = o.phraseWords.join(QLatin1Char(' '));
    request.thesaurusLanguage = o.language;
    request.router = o.router;
    request.routerFrom = o.routerFrom;
    request.routerTo = o.routerTo;

    QList<Column> columns;
    Column current;
    GoHooks hooks;
    hooks.level = [&o] { return o.level; };
    hooks.columnStarted = [&current](int, const QString &caption) { current = Column{caption, {}, {}}; };
    QString translatedCaption; // the router's translation of the last word
    hooks.captionChanged = [&current, &translatedCaption](const QString &caption) {
        current.caption = caption;
        translatedCaption = caption.trimmed();
    };
    hooks.otherFormShown = [&current](const QString &word, const QString &form) {
        current.shownForm = form;
        writeErr(QStringLiteral("ideaburst-words: %1: synonyms of %2\n").arg(word, form));
    };
    // A German or French word the thesaurus lacks in the form written
    // ("Häuser") is looked up by the stems of its spelling dictionary.
    hooks.stemsOf = [&provider](const Language &language, const QString &word) {
        return provider.spellChecker().stems(language.locale(), word);
    };
    hooks.columnCompleted = [&current, &columns](const QList<ColumnWord> &words) {
        current.words = words;
        columns << current;
    };

    // The language router: every piece is translated first, by the engine
    // the main window would choose (Apertium, or the online translator when
    // its credentials are set and the machine is connected).
    std::unique_ptr<ServiceTokenManager> tokenManager;
    std::unique_ptr<TranslatorEngine> translator;
    if (o.router) {
        const ServicesConfig services = servicesOf(o);
        // The connection matters only to a choice left to the program with
        // the online service's credentials set; otherwise it is not tried.
        const bool connectionMatters = services.translator == TranslatorSetting::Auto && services.hasCredentials();
        const TranslatorEngineKind kind = services.translatorEngine(connectionMatters && checkInternetConnection());
        if (kind == TranslatorEngineKind::Online) {
            tokenManager = std::make_unique<ServiceTokenManager>(nullptr, services);
            tokenManager->setClientSecret(services.clientSecret);
            tokenManager->setClientId(services.clientId);
        }
        // Apertium where it has a pair, the bilingual dictionaries elsewhere.
        TranslatorOptions options;
        options.dictionaryFolders = o.dictdDirs.isEmpty() ? MeaningsLookup::defaultFolders(programPaths()) : o.dictdDirs;
        // The dictionaries weigh a translation by the thesaurus the words
        // are then looked up in, open once for both.
        options.thesaurusLookup = provider.lookup();
        translator = makeTranslator(kind, services, tokenManager.get(), options);
        const QString problem = translator->missingPairMessage(o.routerFrom, o.routerTo);
        if (!problem.isEmpty())
            return refuse(o, problem);
        // Apertium's programs and the online service wait for replies in
        // an event loop; the dictionaries read files and need none, and
        // making the application object costs more than their look-up.
        const auto *offline = qobject_cast<const OfflineTranslator *>(translator.get());
        if (!offline || offline->engineFor(o.routerFrom, o.routerTo) != static_cast<TranslatorEngine *>(offline->dictionaries()))
            app = std::make_unique<QCoreApplication>(argc, argv);
        hooks.translate = [&translator](const QString &text, const QString &from, const QString &to) {
            return translator->translate(text, from, to);
        };
    }

    GoOutcome outcome;
    try {
        outcome = generator.run(request, hooks);
    } catch (const TranslationError &e) {
        return failOnline(o, e.message());
    } catch (const std::exception &e) {
        return refuse(o, QString::fromLocal8Bit(e.what()));
    }
    if (!outcome.message.isEmpty())
        return refuse(o, outcome.message);

    if (o.json) {
        QJsonArray cols;
        for (const Column &c : std::as_const(columns)) {
            QJsonArray words;
            for (const ColumnWord &w : c.words)
                words.append(QJsonArray{w.text, w.level});
            QJsonObject column{{QStringLiteral("caption"), c.caption}, {QStringLiteral("words"), words}};
            if (!c.shownForm.isEmpty())
                column.insert(QStringLiteral("shownForm"), c.shownForm);
            cols.append(column);
        }
        writeOut(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("columns"), cols}})
                                       .toJson(QJsonDocument::Compact)) +
                 QLatin1Char('\n'));
        return 0;
    }
    // A translation that gives nothing to print is said, and not as
    // success: a script must not take an empty answer for a list of words.
    if (columns.isEmpty() && o.router) {
        QString why = QStringLiteral("No synonyms found for: ") + request.phrase;
        if (!translatedCaption.isEmpty())
            why = QStringLiteral("No synonyms of \u201c%1\u201d (the %2 translation of \u201c%3\u201d)")
                      .arg(translatedCaption, QLocale::languageToString(QLocale::codeToLanguage(o.routerTo)),
                           request.phrase);
        if (translator) {
            const QString note = translator->noteFor(o.routerFrom, o.routerTo);
            if (!note.isEmpty())
                why += QLatin1Char('\n') + note;
        }
        return refuse(o, why);
    }
    if (translator) {
        // What the user should know of the translation (a reverse
        // dictionary missing) goes with the words, on standard error.
        const QString note = translator->noteFor(o.routerFrom, o.routerTo);
        if (!note.isEmpty())
            writeErr(QStringLiteral("ideaburst-words: ") + note + QLatin1Char('\n'));
    }
    // Nor is a plain look-up that finds nothing: no output is never a
    // success, it is said on standard error.
    if (columns.isEmpty())
        return nothingFound(QStringLiteral("no synonyms found for \u201c%1\u201d in %2")
                                .arg(request.phrase, o.language.displayText()));
    QString text;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i > 0)
            text += QLatin1Char('\n');
        text += columns.at(i).caption + QLatin1Char('\n');
        for (const ColumnWord &w : columns.at(i).words)
            text += QString(2 * w.level, QLatin1Char(' ')) + w.text + QLatin1Char('\n');
    }
    writeOut(text);
    return 0;
}

} // namespace
