#include "thesaurus/word_source.h"

#include "thesaurus/thesaurus_file.h"

#include <QFileInfo>
#include <utility>

WordSource::WordSource(const QStringList &thesaurusFolders, const QStringList &dictionaryFolders,
                       const QString &indexCacheFolder)
    : m_thesauri(word_data_files::findThesauri(thesaurusFolders)), m_dictionaryFolders(dictionaryFolders),
      m_indexCacheFolder(indexCacheFolder)
{
}

// The dictionary folders are looked through on the first spelling question:
// a lookup of synonyms never needs them.
const std::vector<WordDataFile> &WordSource::dictionaries() const
{
    if (!m_dictionariesScanned) {
        m_dictionaries = word_data_files::findDictionaries(m_dictionaryFolders);
        m_dictionariesScanned = true;
    }
    return m_dictionaries;
}

WordSource::~WordSource() = default;

WordSource::LoadedThesaurus *WordSource::loadedThesaurus(const QString &locale)
{
    const auto it = m_byLocale.constFind(locale);
    if (it != m_byLocale.constEnd())
        return it.value();
    LoadedThesaurus *result = nullptr;
    QStringList errors;
    for (const WordDataFile *f : word_data_files::candidatesFor(m_thesauri, locale)) {
        // Locales whose files are links to one pair share it.
        QString key = QFileInfo(f->path).canonicalFilePath();
        if (key.isEmpty())
            key = f->path;
        if (auto done = m_loaded.value(key)) {
            result = done.get();
            break;
        }
        QString error;
        auto file = ThesaurusFile::open(f->path, f->partner, &error, m_indexCacheFolder);
        if (!file) {
            errors << error;
            continue;
        }
        auto loaded = std::make_shared<LoadedThesaurus>();
        loaded->file = std::move(file);
        m_loaded.insert(key, loaded);
        result = loaded.get();
        break;
    }
    m_byLocale.insert(locale, result);
    if (!result && !errors.isEmpty())
        m_loadErrors.insert(locale, errors.join(QStringLiteral("; ")));
    return result;
}

bool WordSource::hasThesaurus(const QString &locale) { return loadedThesaurus(locale) != nullptr; }

ThesaurusFile *WordSource::thesaurus(const QString &locale)
{
    LoadedThesaurus *t = loadedThesaurus(locale);
    return t ? t->file.get() : nullptr;
}

bool WordSource::synonyms(const QString &locale, const QString &word, QStringList &out)
{
    out.clear();
    if (word.isEmpty())
        return false;
    LoadedThesaurus *t = loadedThesaurus(locale);
    if (!t)
        return false;
    const auto hit = t->cache.constFind(word);
    if (hit != t->cache.constEnd()) {
        out = hit->synonyms;
        return hit->found;
    }
    Cached c;
    c.found = t->file->lookupAll(word, locale, &c.synonyms);
    // Keep memory bounded over a long session.
    if (t->cache.size() > 200000)
        t->cache.clear();
    t->cache.insert(word, c);
    out = c.synonyms;
    return c.found;
}

bool WordSource::meanings(const QString &locale, const QString &word, QList<QStringList> *meanings)
{
    if (meanings)
        meanings->clear();
    ThesaurusFile *t = thesaurus(locale);
    return t && !word.isEmpty() && t->lookup(word, locale, meanings);
}

int WordSource::cachedWords() const
{
    int n = 0;
    for (const auto &t : m_loaded)
        n += int(t->cache.size());
    return n;
}

void WordSource::clearCache()
{
    for (const auto &t : std::as_const(m_loaded))
        t->cache.clear();
}

bool WordSource::hasDictionary(const QString &locale) const
{
    return !word_data_files::candidatesFor(dictionaries(), locale).empty();
}

SpellingDictionary *WordSource::loadedDictionary(const QString &locale)
{
    const auto it = m_dictionariesByLocale.constFind(locale);
    if (it != m_dictionariesByLocale.constEnd())
        return it.value().get();
    std::shared_ptr<SpellingDictionary> result;
    for (const WordDataFile *f : word_data_files::candidatesFor(dictionaries(), locale)) {
        std::shared_ptr<SpellingDictionary> d = SpellingDictionary::open(f->path, f->partner);
        if (!d)
            continue;
        for (const QString &w : m_personalWords.words())
            d->addWord(w);
        result = d;
        break;
    }
    m_dictionariesByLocale.insert(locale, result);
    return result.get();
}

QString WordSource::addPersonalWord(const QString &word)
{
    const QString w = word.trimmed();
    if (w.isEmpty() || w.size() > 100 || w.contains(QLatin1Char('\n')))
        return QStringLiteral("This is no word.");
    for (const auto &d : std::as_const(m_dictionariesByLocale))
        if (d)
            d->addWord(w);
    return m_personalWords.add(w);
}

bool WordSource::checkSpelling(const QString &locale, const QString &word, QStringList *suggestions)
{
    if (suggestions)
        suggestions->clear();
    SpellingDictionary *d = loadedDictionary(locale);
    return d && d->check(word, suggestions);
}
