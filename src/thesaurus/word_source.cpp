/*
 * Finds thesaurus files in folders at construction and spelling dictionaries on first need, opens
 * one thesaurus pair per locale on demand, and caches lookup answers per opened pair. m_byLocale
 * maps a locale to its loaded pair or to nullptr for a failed load, while m_loaded owns the pairs
 * by path key, so locales that resolve to the same files share one pair and its cache. Loaded
 * pairs are rechecked on disk on a timer and reopened when changed. Failed loads are retried only
 * when the candidate files' stamps differ from those seen at the failure. A pair may be opened
 * ahead on a worker thread and is collected by the first load that needs it; the public thesaurus
 * methods hold m_mutex.
 */
#include "thesaurus/word_source.h"

#include "thesaurus/thesaurus_file.h"

#include "base/job_runner.h"

#include <QFileInfo>
#include <QScopeGuard>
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
    // Scanned once per object: dictionary files added to the folders later are not seen.
    if (!m_dictionariesScanned) {
        m_dictionaries = word_data_files::findDictionaries(m_dictionaryFolders);
        m_dictionariesScanned = true;
    }
    return m_dictionaries;
}

WordSource::~WordSource() = default;

// True when asked now, when the timer never started, or when kRecheckMs has passed; each true
// answer restarts the timer, so without now the disk is looked at no more than once per
// kRecheckMs.
bool WordSource::checkDue(QElapsedTimer &timer, bool now)
{
    if (!now && timer.isValid() && timer.elapsed() < kRecheckMs)
        return false;
    timer.start();
    return true;
}

// Index and partner stamps of every candidate in candidate order; a candidate that appears or
// vanishes changes the list's length, so comparing whole lists catches it.
QList<FileStamp> WordSource::candidateStamps(const QString &locale) const
{
    QList<FileStamp> stamps;
    for (const WordDataFile *f : word_data_files::candidatesFor(m_thesauri, locale))
        stamps << fileStampOf(f->path) << fileStampOf(f->partner);
    return stamps;
}

// The thesaurus is no longer used: every locale it served loads afresh.
void WordSource::forget(LoadedThesaurus *t)
{
    // Several locales may resolve to the same pair, so every entry pointing at t goes, not only
    // the first.
    for (auto it = m_byLocale.begin(); it != m_byLocale.end();) {
        if (it.value() == t)
            it = m_byLocale.erase(it);
        else
            ++it;
    }
    m_loaded.remove(t->key); // destroys *t
}

WordSource::LoadedThesaurus *WordSource::loadedThesaurus(const QString &locale, Recheck recheck)
{
    // A present entry is either a loaded pair or nullptr for a remembered failure; Recheck::No
    // returns either as it stands.
    const auto it = m_byLocale.constFind(locale);
    if (it != m_byLocale.constEnd()) {
        LoadedThesaurus *t = it.value();
        if (recheck == Recheck::No)
            return t;
        const bool now = recheck == Recheck::Now;
        // The pair is kept unless a check is due and the files changed; otherwise it is dropped
        // and the locale loads afresh below.
        if (t) {
            // A read that found the data changed needs no wait to look.
            if (!checkDue(t->lastCheck, now || t->file->readFoundChange()) || !t->file->changedOnDisk())
                return t;
            forget(t);
        } else {
            // A failure stays remembered until a check is due and some candidate's stamp differs
            // from those recorded when it failed.
            FailedLoad &failed = m_failedLoads[locale];
            if (!checkDue(failed.lastCheck, now) || candidateStamps(locale) == failed.stamps)
                return nullptr;
            m_byLocale.remove(locale);
            m_loadErrors.remove(locale);
            m_failedLoads.remove(locale);
        }
    }
    LoadedThesaurus *result = nullptr;
    QStringList errors;
    // Taken before the attempt: a change made while it runs is seen next time.
    const QList<FileStamp> stamps = candidateStamps(locale);
    // The first candidate that opens wins; later ones are tried only after earlier ones fail, and
    // their messages are joined. A pair another locale already loaded is reused with its cache.
    for (const WordDataFile *f : word_data_files::candidatesFor(m_thesauri, locale)) {
        const QString key = pairKey(*f);
        if (auto done = m_loaded.value(key)) {
            result = done.get();
            break;
        }
        // A finished background opening of this pair saves the open; a running one is waited for
        // inside takeOpenedInBackground.
        auto file = takeOpenedInBackground(key);
        if (!file) {
            auto opened = ThesaurusFile::open(f->path, f->partner, m_indexCacheFolder,
                                              m_searchWithoutTable ? ThesaurusFile::WithoutTable::SearchIndexFile
                                                                   : ThesaurusFile::WithoutTable::ScanIndex);
            if (!opened) {
                errors << opened.message();
                continue;
            }
            file = std::move(opened).value();
        }
        auto loaded = std::make_shared<LoadedThesaurus>();
        loaded->file = std::move(file);
        loaded->key = key;
        loaded->lastCheck.start();
        m_loaded.insert(key, loaded);
        result = loaded.get();
        break;
    }
    // Stored even when nullptr, so the next call meets the failure branch instead of retrying at
    // once.
    m_byLocale.insert(locale, result);
    if (!result) {
        FailedLoad &failed = m_failedLoads[locale];
        failed.stamps = stamps;
        failed.lastCheck.start();
        // No candidates at all leaves no load error for the locale.
        if (!errors.isEmpty())
            m_loadErrors.insert(locale, errors.join(QStringLiteral("; ")));
    }
    return result;
}

// After a lookup: a pair whose file reports a refusal is dropped, and every locale it served, plus
// the asking one, is recorded as failed with the refusal as its error, retried only when its files
// change.
bool WordSource::refusedByLookup(const QString &locale, LoadedThesaurus *t)
{
    const QString why = t->file->refusal();
    if (why.isEmpty())
        return false;
    QStringList locales;
    for (auto it = m_byLocale.cbegin(); it != m_byLocale.cend(); ++it)
        if (it.value() == t)
            locales << it.key();
    if (!locales.contains(locale))
        locales << locale;
    forget(t);
    for (const QString &l : std::as_const(locales)) {
        m_byLocale.insert(l, nullptr);
        m_loadErrors.insert(l, why);
        FailedLoad &failed = m_failedLoads[l];
        failed.stamps = candidateStamps(l);
        failed.lastCheck.start();
    }
    return true;
}

// canonicalFilePath is empty for a path that does not exist; then the path as given is the key.
// Two paths to the same existing file give one key and share one pair.
QString WordSource::pairKey(const WordDataFile &file)
{
    const QString key = QFileInfo(file.path).canonicalFilePath();
    return key.isEmpty() ? file.path : key;
}

void WordSource::openInBackground(const QString &locale)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Only the locale's first candidate is opened ahead.
    if (m_byLocale.contains(locale))
        return; // opened, or tried and failed: the lookups know what to do
    const std::vector<const WordDataFile *> candidates = word_data_files::candidatesFor(m_thesauri, locale);
    if (candidates.empty())
        return;
    const WordDataFile &first = *candidates.front();
    const QString key = pairKey(first);
    // Finished openings of other pairs are not wanted now (the user chose
    // another language since): their memory goes.
    int running = 0;
    // The entry for this pair is kept whatever its state; finished entries of other pairs are
    // erased and running ones counted.
    for (auto it = m_backgroundOpenings.begin(); it != m_backgroundOpenings.end();) {
        if (it->first == key) {
            ++it;
        } else if (it->second->isFinished()) {
            it = m_backgroundOpenings.erase(it);
        } else {
            ++running;
            ++it;
        }
    }
    // A user running through the language list starts no crowd of threads:
    // a language chosen meanwhile opens at its first lookup, as without this.
    if (m_loaded.contains(key) || m_backgroundOpenings.count(key) || running >= kMaxBackgroundOpenings)
        return;
    auto opening = std::make_shared<Opened>();
    m_backgroundOpenings.emplace(key, opening);
    // The job captures copies of the paths and a shared pointer to the Opened record, not this
    // object, so the record outlives its erasure from m_backgroundOpenings.
    jobs::runUnattended(QStringLiteral("opening the thesaurus %1").arg(first.path),
                        [opening, idx = first.path, dat = first.partner, cache = m_indexCacheFolder] {
                            QString error;
                            std::unique_ptr<ThesaurusFile> file;
                            // Whatever happens, the opening is finished: a
                            // lookup waiting for it goes on.
                            const auto finish = qScopeGuard([&] {
                                {
                                    // The result is published under the record's mutex, and
                                    // waiters are notified after it is released.
                                    const std::lock_guard<std::mutex> lock(opening->mutex);
                                    opening->file = std::move(file);
                                    opening->error = error;
                                    opening->finished = true;
                                }
                                opening->done.notify_all();
                            });
                            auto opened = ThesaurusFile::open(idx, dat, cache);
                            if (opened) {
                                file = std::move(opened).value();
                                // GO's hundreds of lookups then read no index.
                                file->holdIndex();
                            }
                            else
                                error = opened.message();
                        });
}

bool WordSource::isOpeningInBackground() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (const auto &[key, opening] : m_backgroundOpenings)
        if (!opening->isFinished())
            return true;
    return false;
}

std::unique_ptr<ThesaurusFile> WordSource::takeOpenedInBackground(const QString &key)
{
    // Called with m_mutex held, so this may block every other thesaurus call until the opening
    // ends. The entry is erased first, so a second caller opens the pair itself.
    const auto it = m_backgroundOpenings.find(key);
    if (it == m_backgroundOpenings.end())
        return nullptr;
    // Bounded like an opening here would be, and shorter: part of it is done.
    const std::shared_ptr<Opened> opening = it->second;
    m_backgroundOpenings.erase(it);
    Opened &opened = *opening;
    {
        std::unique_lock<std::mutex> lock(opened.mutex);
        opened.done.wait(lock, [&opened] { return opened.finished; });
    }
    // Opened a while ago: only a pair still as it was then is taken; a
    // failure is left to the opening here, which reports it afresh.
    if (!opened.file || opened.file->changedOnDisk())
        return nullptr;
    return std::move(opened.file);
}

bool WordSource::hasThesaurus(const QString &locale)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Recheck::Now looks at the disk whatever the timer says, so a pair added or changed since is
    // noticed here.
    return loadedThesaurus(locale, Recheck::Now) != nullptr;
}

QString WordSource::loadError(const QString &locale) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_loadErrors.value(locale);
}

ThesaurusFile *WordSource::thesaurus(const QString &locale)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    LoadedThesaurus *t = loadedThesaurus(locale, Recheck::WhenDue);
    return t ? t->file.get() : nullptr;
}

// Lookups not found are cached too, with found false, so a repeated miss reads no file.
bool WordSource::synonyms(const QString &locale, const QString &word, QStringList &out)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    out.clear();
    if (word.isEmpty())
        return false;
    // Answers already given stay valid answers of the files as they were;
    // only a lookup that reads the files looks whether they changed.
    LoadedThesaurus *held = loadedThesaurus(locale, Recheck::No);
    if (held) {
        const auto hit = held->cache.constFind(word);
        if (hit != held->cache.constEnd()) {
            out = hit->synonyms;
            return hit->found;
        }
    }
    // A cache miss is the only path that may recheck the disk and reopen the pair.
    LoadedThesaurus *t = loadedThesaurus(locale, Recheck::WhenDue);
    if (!t)
        return false;
    // Opened again since: its cache is new.
    if (t != held) {
        const auto hit = t->cache.constFind(word);
        if (hit != t->cache.constEnd()) {
            out = hit->synonyms;
            return hit->found;
        }
    }
    Cached c;
    c.found = t->file->lookupAll(word, locale, &c.synonyms);
    if (refusedByLookup(locale, t)) {
        out.clear();
        return false;
    }
    // A read refused because the file changed answers nothing, and is not
    // remembered: the next lookup reads the thesaurus opened again.
    if (t->file->readFoundChange()) {
        out.clear();
        return false;
    }
    // Keep memory bounded over a long session.
    if (t->cache.size() > 200000)
        t->cache.clear();
    t->cache.insert(word, c);
    out = c.synonyms;
    return c.found;
}

// Meanings are not cached; a null meanings pointer asks only whether the word is found.
bool WordSource::meanings(const QString &locale, const QString &word, QList<QStringList> *meanings)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (meanings)
        meanings->clear();
    LoadedThesaurus *loaded = loadedThesaurus(locale, Recheck::WhenDue);
    ThesaurusFile *t = loaded ? loaded->file.get() : nullptr;
    if (!t || word.isEmpty())
        return false;
    const bool found = t->lookup(word, locale, meanings);
    // The refusal is checked before the found result, so a refused pair is dropped even when the
    // word was found.
    if (refusedByLookup(locale, loaded)) {
        if (meanings)
            meanings->clear();
        return false;
    }
    if (!found)
        return false;
    if (t->readFoundChange()) {
        if (meanings)
            meanings->clear();
        return false;
    }
    return true;
}

bool WordSource::antonyms(const QString &locale, const QString &word, QStringList &out)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    out.clear();
    // Antonyms are not cached; a change on disk is noticed only through the timed recheck.
    LoadedThesaurus *loaded = loadedThesaurus(locale, Recheck::WhenDue);
    if (!loaded)
        return false;
    const bool found = loaded->file->lookupAntonyms(word, locale, &out);
    if (refusedByLookup(locale, loaded)) {
        out.clear();
        return false;
    }
    return found;
}

// Counts cached answers over every loaded pair, misses included.
int WordSource::cachedWords() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    int n = 0;
    for (const auto &t : m_loaded)
        n += int(t->cache.size());
    return n;
}

void WordSource::clearCache()
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (const auto &t : std::as_const(m_loaded))
        t->cache.clear();
}

bool WordSource::hasDictionary(const QString &locale) const
{
    // Looks only at found files, without opening a dictionary.
    return !word_data_files::candidatesFor(dictionaries(), locale).empty();
}

SpellingDictionary *WordSource::loadedDictionary(const QString &locale)
{
    // A locale whose candidates all failed to open is stored as null and never retried by this
    // object.
    const auto it = m_dictionariesByLocale.constFind(locale);
    if (it != m_dictionariesByLocale.constEnd())
        return it.value().get();
    std::shared_ptr<SpellingDictionary> result;
    for (const WordDataFile *f : word_data_files::candidatesFor(dictionaries(), locale)) {
        std::shared_ptr<SpellingDictionary> d = SpellingDictionary::open(f->path, f->partner);
        if (!d)
            continue;
        // Personal words added before this first opening are copied in here; dictionaries already
        // open got them in addPersonalWord.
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
    // Only trimmed text of 1 to 100 characters with no line break is accepted; the message is
    // returned instead of stored.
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
    // A locale with no dictionary answers false, with no suggestions.
    return d && d->check(word, suggestions);
}
