/*
 * Answers spelling questions per locale by opening, on first use, the first candidate dictionary
 * that opens and caching the outcome, failures included. Each dictionary gets the personal list's
 * words when it opens and every later addition, so all locales accept them. check is the single
 * path to a verdict, and isCorrect and suggestions wrap it. copyFor gives a worker what it needs
 * to open its own dictionary.
 */
#include "spelling/spell_checker.h"

#include "spelling/spelling_log.h"

#include <QDir>

// The copy's personal words are added to the fresh dictionary so the worker accepts what the
// interface thread's dictionary accepts.
std::unique_ptr<SpellingDictionary> DictionaryCopy::open() const
{
    std::unique_ptr<SpellingDictionary> d = SpellingDictionary::open(files.dic, files.aff);
    if (d)
        for (const QString &w : personalWords)
            d->addWord(w);
    return d;
}

SpellChecker::SpellChecker(SpellCheckerOptions options)
    : m_options(std::move(options)), m_personalWords(m_options.personalWordList)
{
}

SpellChecker::~SpellChecker() = default;

bool SpellChecker::hasDictionary(const QString &locale) const
{
    // Asks dictionariesFor afresh and only tests that the list is non-empty; whether any of the
    // files actually opens is learned in opened().
    return !locale.isEmpty() && m_options.dictionariesFor && !m_options.dictionariesFor(locale).empty();
}

const SpellChecker::Opened &SpellChecker::opened(const QString &locale)
{
    // A cached entry is returned even when its dictionary is null, so dictionariesFor is asked
    // once per locale.
    const auto it = m_opened.constFind(locale);
    if (it != m_opened.constEnd())
        return it.value();
    Opened result;
    if (!locale.isEmpty() && m_options.dictionariesFor) {
        for (const DictionaryFiles &f : m_options.dictionariesFor(locale)) {
            std::shared_ptr<SpellingDictionary> d = SpellingDictionary::open(f.dic, f.aff);
            if (!d) {
                qCWarning(spellingLog) << "passed over the dictionary" << f.dic << "for" << locale
                                       << ": its files are not fit to be read";
                continue;
            }
            for (const QString &w : m_personalWords.words())
                d->addWord(w);
            result.dictionary = d;
            result.files = f;
            break;
        }
    }
    // A failure is stored too, as an entry with a null dictionary.
    return m_opened.insert(locale, result).value();
}

bool SpellChecker::check(const QString &locale, const QString &word, QStringList *suggestions)
{
    // Cleared up front so a caller reusing a list never sees stale suggestions, even when no
    // dictionary answers.
    if (suggestions)
        suggestions->clear();
    SpellingDictionary *d = opened(locale).dictionary.get();
    return d && d->check(word, suggestions);
}

bool SpellChecker::isCorrect(const QString &locale, const QString &word) { return check(locale, word, nullptr); }

QStringList SpellChecker::suggestions(const QString &locale, const QString &word)
{
    QStringList out;
    check(locale, word, &out);
    return out;
}

QStringList SpellChecker::stems(const QString &locale, const QString &word)
{
    SpellingDictionary *d = opened(locale).dictionary.get();
    return d ? d->stems(word) : QStringList();
}

Result<void> SpellChecker::addToPersonalList(const QString &word)
{
    const QString w = word.trimmed();
    // The 100-character limit matches what PersonalWordList::words reads back, and a newline would
    // split the word into two lines of the file.
    if (w.isEmpty() || w.size() > 100 || w.contains(QLatin1Char('\n')))
        return Result<void>::failed(QStringLiteral("This is no word."));
    // Open dictionaries learn the word before the file is written, so it is accepted for the rest
    // of the session even when the write fails.
    for (const Opened &o : std::as_const(m_opened))
        if (o.dictionary)
            o.dictionary->addWord(w);
    const QString error = m_personalWords.add(w);
    if (!error.isEmpty())
        return Result<void>::failed(error);
    return {};
}

QStringList SpellChecker::personalWords() const { return m_personalWords.words(); }

std::optional<DictionaryCopy> SpellChecker::copyFor(const QString &locale)
{
    const Opened &o = opened(locale);
    if (!o.dictionary)
        return std::nullopt;
    return DictionaryCopy{o.files, m_personalWords.words()};
}

QString SpellChecker::missingDictionaryMessage(const QString &locale, const QString &languageName,
                                               const QString &debianPackage) const
{
    if (locale.isEmpty())
        return QStringLiteral("No thesaurus language is chosen.");
    const QString files = QStringLiteral("%1.aff and %1.dic").arg(locale);
    const QString folder = QDir::toNativeSeparators(m_options.userFolder);
    if (debianPackage.isEmpty())
        return QStringLiteral("Spelling needs a dictionary, and none is installed for \"%1\"; Debian "
                              "ships none for this language. Put a Hunspell dictionary for it (%2) "
                              "into %3 by hand.")
            .arg(languageName, files, folder);
    return QStringLiteral("Spelling needs a dictionary, and none is installed for \"%1\". Install "
                          "the Debian package %2 or put its files (%3) into %4.")
        .arg(languageName, debianPackage, files, folder);
}
