/*
 * Gives a word's stems by a per-locale spelling dictionary, opening each locale's dictionary at
 * most once from the candidate files the constructor's callback lists, and keeping the result, a
 * failed opening included, in m_opened. stems() and prepare() both reach dictionaryOf() under one
 * mutex, so the callback, each opening and each dictionary's stems() run one thread at a time.
 */
#include "spelling/word_stemmer.h"

#include "spelling/spelling_dictionary.h"
#include "spelling/spelling_log.h"

#include <QCoreApplication>
#include <QThread>

WordStemmer::WordStemmer(DictionariesFor dictionariesFor) : m_dictionariesFor(std::move(dictionariesFor)) {}

WordStemmer::~WordStemmer() = default;

bool WordStemmer::onInterfaceThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    // With no application object there is no interface thread, so every thread may open
    // dictionaries.
    return app && QThread::currentThread() == app->thread();
}

QStringList WordStemmer::stems(const QString &locale, const QString &word)
{
    if (locale.isEmpty() || word.isEmpty())
        return {};
    const std::lock_guard<std::mutex> lock(m_mutex);
    const std::shared_ptr<SpellingDictionary> dictionary = dictionaryOf(locale);
    return dictionary ? dictionary->stems(word) : QStringList();
}

void WordStemmer::prepare(const QString &locale)
{
    if (locale.isEmpty())
        return;
    const std::lock_guard<std::mutex> lock(m_mutex);
    dictionaryOf(locale);
}

// Called under m_mutex.
std::shared_ptr<SpellingDictionary> WordStemmer::dictionaryOf(const QString &locale)
{
    auto it = m_opened.find(locale);
    if (it != m_opened.end())
        return it.value();
    // Nothing is recorded in m_opened here, so the first question from another thread still opens
    // the locale.
    if (onInterfaceThread())
        return nullptr;
    std::shared_ptr<SpellingDictionary> opened;
    const std::vector<DictionaryFiles> candidates =
        m_dictionariesFor ? m_dictionariesFor(locale) : std::vector<DictionaryFiles>();
    for (const DictionaryFiles &files : candidates) {
        opened = SpellingDictionary::open(files.dic, files.aff);
        if (opened)
            break;
        qCWarning(spellingLog) << "passed over the dictionary" << files.dic << "for the stems of" << locale
                               << ": its files are not fit to be read";
    }
    if (!opened)
        qCWarning(spellingLog) << "no spelling dictionary of" << locale
                               << "could be opened: its words are looked up only as written";
    // A null entry is stored too: the locale is never tried again and its warning is logged only
    // once.
    m_opened.insert(locale, opened);
    return opened;
}

int WordStemmer::openings() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_opened.size());
}
