/*
 * Builds a word source and a spell checker from data-folder options, and routes synonym and
 * antonym lookups to the thesaurus of a language's locale. The constructor fills empty options
 * with defaults, creates one shared word source, and copies it into the SynonymLookup value along
 * with the active flag, the user folder and the WordNet database. The provider's own calls and the
 * lookups it hands out therefore read the same source. The provider's one-argument calls use its
 * current language, while SynonymLookup takes the language with each call. The messages about
 * missing data pair the language's display text with Debian package names from the language table.
 */
#include "thesaurus/synonym_provider.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "base/program_paths.h"
#include "spelling/spell_checker.h"
#include "thesaurus/thesaurus_file.h"
#include "thesaurus/word_data_files.h"
#include "thesaurus/word_source.h"

#include <optional>
#include <vector>

// The per-user folder comes first in both folder lists. The index cache is a "thesaurus-index"
// folder beside the languages cache file: a cache file in folder C gives C/thesaurus-index.
WordSourceOptions WordSourceOptions::defaults(const ProgramPaths &paths)
{
    WordSourceOptions o;
    o.userThesaurusFolder = paths.userThesaurusFolder();
    o.thesaurusFolders = {o.userThesaurusFolder, systemThesaurusFolder()};
    // Hand-added .aff/.dic files go into the same per-user folder.
    o.dictionaryFolders = {o.userThesaurusFolder, systemDictionaryFolder()};
    o.indexCacheFolder = QFileInfo(paths.languagesCacheFile()).path() + QStringLiteral("/thesaurus-index");
    o.personalDictionaryFile = paths.personalDictionaryFile();
    o.wordNetFolder = WordNetDatabase::systemFolder();
    return o;
}

QString WordSourceOptions::systemThesaurusFolder() { return QStringLiteral("/usr/share/mythes"); }
QString WordSourceOptions::systemDictionaryFolder() { return QStringLiteral("/usr/share/hunspell"); }

namespace {

// Defaults are worked out only when a folder list is empty. Only the thesaurus defaults also fill
// an empty index cache, user folder and WordNet folder, so options that give thesaurus folders
// keep no cache and no WordNet unless they name them. Without a QCoreApplication the defaults come
// from an empty ProgramPaths.
WordSourceOptions completed(WordSourceOptions o)
{
    if (o.thesaurusFolders.isEmpty() || o.dictionaryFolders.isEmpty()) {
        const ProgramPaths paths = QCoreApplication::instance() ? ProgramPaths::fromApplication()
                                                                : ProgramPaths(QString());
        const WordSourceOptions d = WordSourceOptions::defaults(paths);
        if (o.thesaurusFolders.isEmpty()) {
            o.thesaurusFolders = d.thesaurusFolders;
            if (o.indexCacheFolder.isEmpty())
                o.indexCacheFolder = d.indexCacheFolder;
            if (o.userThesaurusFolder.isEmpty())
                o.userThesaurusFolder = d.userThesaurusFolder;
            if (o.wordNetFolder.isEmpty())
                o.wordNetFolder = d.wordNetFolder;
        }
        if (o.dictionaryFolders.isEmpty())
            o.dictionaryFolders = d.dictionaryFolders;
    }
    // Thesaurus folders given without a user folder: the first one becomes the folder named in
    // messages, so {"/a", "/b"} gives "/a".
    if (o.userThesaurusFolder.isEmpty() && !o.thesaurusFolders.isEmpty())
        o.userThesaurusFolder = o.thesaurusFolders.first();
    return o;
}

// The dictionary folders are looked through on the first spelling question:
// a lookup of synonyms never needs them.
SpellCheckerOptions spellCheckerOptions(const WordSourceOptions &o)
{
    SpellCheckerOptions spelling;
    // Shared by every copy of the lambda. An empty optional means the folders have not been
    // searched yet, so the search runs once, on the first locale asked. Later calls only pick
    // candidates out of the same list, even when that list is empty.
    auto found = std::make_shared<std::optional<std::vector<WordDataFile>>>();
    spelling.dictionariesFor = [folders = o.dictionaryFolders, found](const QString &locale) {
        if (!*found)
            *found = word_data_files::findDictionaries(folders);
        std::vector<DictionaryFiles> files;
        for (const WordDataFile *f : word_data_files::candidatesFor(**found, locale))
            files.push_back(DictionaryFiles{f->path, f->partner});
        return files;
    };
    spelling.personalWordList = o.personalDictionaryFile;
    spelling.userFolder = o.userThesaurusFolder;
    return spelling;
}

} // namespace

SynonymProvider::SynonymProvider(QObject *owner, const WordSourceOptions &options)
    : QObject(owner), m_options(completed(options))
{
    m_source = std::make_shared<WordSource>(m_options.thesaurusFolders, m_options.dictionaryFolders,
                                            m_options.indexCacheFolder);
    // m_active is set only here, and the lookups hand out a copy of it, so an inactive provider
    // answers false from then on.
    m_active = m_source->hasAnyThesaurus();
    m_lookup.m_source = m_source;
    m_lookup.m_active = m_active;
    m_lookup.m_userThesaurusFolder = m_options.userThesaurusFolder;
    m_lookup.m_wordNet = WordNetDatabase::shared(m_options.wordNetFolder);
    m_spellChecker = std::make_unique<SpellChecker>(spellCheckerOptions(m_options));
}

SynonymProvider::~SynonymProvider() = default;

// Uses m_language, which starts as the table's "en_US" entry.
bool SynonymProvider::lookUpSynonyms(const QString &word, QStringList &synonyms)
{
    synonyms.clear();
    if (!m_active)
        return false;
    return m_source->synonyms(m_language.locale(), word, synonyms);
}

bool SynonymProvider::lookUpSynonyms(const Language &language, const QString &word, QStringList &synonyms) const
{
    return m_lookup.lookUpSynonyms(language, word, synonyms);
}

bool SynonymLookup::lookUpSynonyms(const Language &language, const QString &word, QStringList &synonyms) const
{
    synonyms.clear();
    if (!m_active)
        return false;
    return m_source->synonyms(language.locale(), word, synonyms);
}

bool SynonymProvider::lookUpAntonyms(const QString &word, QStringList &antonyms)
{
    antonyms.clear();
    if (!m_active)
        return false;
    return m_source->antonyms(m_language.locale(), word, antonyms);
}

// `shownForm` names the word itself unless another form gives antonyms. A found flag with an empty
// list counts as nothing found. For "climbed", the word's own lookup fails, and the first form
// from otherFormsOf that yields terms (perhaps "climb") is the one reported.
bool SynonymProvider::lookUpAntonyms(const QString &word, QStringList &antonyms, QString *shownForm)
{
    if (shownForm)
        *shownForm = word;
    if (lookUpAntonyms(word, antonyms) && !antonyms.isEmpty())
        return true;
    for (const QString &form : otherFormsOf(word)) {
        if (lookUpAntonyms(form, antonyms) && !antonyms.isEmpty()) {
            if (shownForm)
                *shownForm = form;
            return true;
        }
    }
    // Drops whatever the last attempt left, so false always comes with an empty list.
    antonyms.clear();
    return false;
}

// Spelling variants come first. Then, only for locales starting with "en", the WordNet base forms
// of the word and of each variant are added. Any base already listed, or equal to the word, is
// skipped case-insensitively.
QStringList SynonymLookup::otherFormsOf(const Language &language, const QString &word) const
{
    QStringList forms = spellingVariants(word);
    if (m_wordNet && language.locale().startsWith(QLatin1String("en"))) {
        const QStringList candidates = QStringList{word} + forms;
        for (const QString &candidate : candidates)
            for (const QString &base : m_wordNet->otherBaseForms(candidate))
                if (!forms.contains(base, Qt::CaseInsensitive) && base.compare(word, Qt::CaseInsensitive) != 0)
                    forms << base;
    }
    return forms;
}

// The untrimmed `word` comes back unchanged in these cases: no WordNet, a source language that is
// not English, an empty or multi-word text, or a word WordNet already holds in any class.
// Otherwise the first other base form of the trimmed word is returned, for example "climb" where
// otherBaseForms(" climbed ".trimmed()) starts with it.
QString SynonymLookup::translatedForm(const QString &word, const QString &from) const
{
    const QString w = word.trimmed();
    if (!m_wordNet || !from.startsWith(QLatin1String("en")) || w.isEmpty() || w.contains(QLatin1Char(' ')))
        return word;
    for (const WordNetDatabase::WordClass c : WordNetDatabase::kWordClasses)
        if (m_wordNet->contains(w, c))
            return word;
    const QStringList bases = m_wordNet->otherBaseForms(w);
    return bases.isEmpty() ? word : bases.first();
}

void SynonymProvider::openThesaurusInBackground(const Language &language)
{
    // An inactive provider or an empty locale (no language) starts nothing.
    if (m_active && !language.locale().isEmpty())
        m_source->openInBackground(language.locale());
}

bool SynonymProvider::isOpeningThesaurus() const
{
    return m_source->isOpeningInBackground();
}

bool SynonymProvider::hasThesaurus(const Language &language) const
{
    return m_lookup.hasThesaurus(language);
}

QString SynonymProvider::missingThesaurusMessage(const Language &language) const
{
    return m_lookup.missingThesaurusMessage(language);
}

bool SynonymLookup::hasThesaurus(const Language &language) const
{
    // Inactivity or an empty locale settles the answer before the word source is asked.
    const QString &locale = language.locale();
    return m_active && !locale.isEmpty() && m_source->hasThesaurus(locale);
}

QString SynonymLookup::missingThesaurusMessage(const Language &language) const
{
    const QString &locale = language.locale();
    if (locale.isEmpty())
        return QStringLiteral("No thesaurus language is chosen.");
    const QString &name = language.displayText();
    // `files` names the MyThes pair the locale needs, so "en_US" gives "th_en_US_v2.idx and
    // th_en_US_v2.dat". The folder is shown with native separators.
    const QString package = langs::thesaurusPackageOfLocale(locale);
    const QString files = QStringLiteral("th_%1_v2.idx and th_%1_v2.dat").arg(locale);
    const QString folder = QDir::toNativeSeparators(m_userThesaurusFolder);
    const QString error = m_source->loadError(locale);
    // A load error takes precedence: a thesaurus that is present but unreadable is reported as
    // unreadable, not as missing. Each case is worded with or without a Debian package, depending
    // on whether the table names one.
    if (!error.isEmpty()) {
        if (package.isEmpty())
            return QStringLiteral("The thesaurus for \"%1\" cannot be read (%2). Put a sound copy "
                                  "(%3) into %4.")
                .arg(name, error, files, folder);
        return QStringLiteral("The thesaurus for \"%1\" cannot be read (%2). Reinstall the Debian "
                              "package %3 or put a sound copy (%4) into %5.")
            .arg(name, error, package, files, folder);
    }
    if (package.isEmpty())
        return QStringLiteral("No thesaurus is installed for \"%1\", and Debian ships none for this "
                              "language. Put a MyThes thesaurus for it (%2) into %3 by hand.")
            .arg(name, files, folder);
    return QStringLiteral("No thesaurus is installed for \"%1\". Install the Debian package %2 "
                          "or put its files (%3) into %4.")
        .arg(name, package, files, folder);
}

QString SynonymProvider::missingDictionaryMessage(const Language &language) const
{
    const QString &locale = language.locale();
    // The spell checker words the message. Its package argument is empty for a locale the table
    // gives no dictionary package.
    return m_spellChecker->missingDictionaryMessage(locale, language.displayText(),
                                                    langs::dictionaryPackageOfLocale(locale));
}
