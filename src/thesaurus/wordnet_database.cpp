/*
 * Reads WordNet's plain-text database on demand: per word class an index, a data file and an
 * exception list, plus the tag-count file, each opened on first use and kept open. SortedFile
 * binary-searches a byte-sorted line file by offset, reading only the lines it probes through
 * lineAt. senseOffsets turns an index line into data-file offsets, and synset parses the line at
 * such an offset into words, pointers, gloss and examples. baseForms, antonyms and tagCount build
 * on these, following pointers from synset to synset. The lookups hold the recursive m_mutex, so
 * they can call one another, and shared() hands out one database per folder string.
 */
#include "thesaurus/wordnet_database.h"

#include <QByteArray>
#include <map>

namespace {

// No line of WordNet's files comes near this; a longer one is garbage and
// read no further.
constexpr qint64 kMaxLine = 64 * 1024;
// The exception lists are some tens of kilobytes; a bigger file is no list.
constexpr qint64 kMaxExceptionFile = 4 * 1024 * 1024;
// The read size used by lineAt and nextLineStart: a line of 10000 bytes is gathered in three
// reads.
constexpr qint64 kChunk = 4096;

// The suffix shared by a class's files, as in index.adj, data.adj and adj.exc; the return after
// the switch serves only a value outside the enum.
const char *fileSuffix(WordNetDatabase::WordClass c)
{
    switch (c) {
    case WordNetDatabase::WordClass::Noun:
        return "noun";
    case WordNetDatabase::WordClass::Verb:
        return "verb";
    case WordNetDatabase::WordClass::Adjective:
        return "adj";
    case WordNetDatabase::WordClass::Adverb:
        return "adv";
    }
    return "noun";
}

// The slot of a class in the per-class arrays of open files and lists.
int classIndex(WordNetDatabase::WordClass c) { return int(c); }

// Maps a pointer's part-of-speech letter: "s" (satellite) goes to Adjective, because satellites
// live in the adjective files. Any other letter gives nullopt, and synset then skips that pointer.
std::optional<WordNetDatabase::WordClass> classOfLetter(QStringView letter)
{
    if (letter == u"n")
        return WordNetDatabase::WordClass::Noun;
    if (letter == u"v")
        return WordNetDatabase::WordClass::Verb;
    if (letter == u"a" || letter == u"s")
        return WordNetDatabase::WordClass::Adjective;
    if (letter == u"r")
        return WordNetDatabase::WordClass::Adverb;
    return std::nullopt;
}

// How the index files a word: lower case, underscores for blanks.
QString indexKey(const QString &word)
{
    // simplified() trims and collapses inner whitespace, so "  Ice   cream " becomes "ice_cream".
    QString key = word.simplified().toLower();
    key.replace(QLatin1Char(' '), QLatin1Char('_'));
    return key;
}

// Undoes only the underscores; case is not restored, so "ice_cream" shows as "ice cream".
QString shownWord(QString key)
{
    key.replace(QLatin1Char('_'), QLatin1Char(' '));
    return key;
}

// The line of `file` that starts at `start`, without its end of line; the
// offset after it in `end`.  Empty (end -1) when nothing can be read there.
QByteArray lineAt(const CheckedFile &file, qint64 start, qint64 *end)
{
    QByteArray line;
    *end = -1;
    // The line grows by at most kChunk per round; a line with no newline within kMaxLine comes
    // back cut at that length.
    while (line.size() < kMaxLine) {
        char buffer[kChunk];
        const qint64 got = file.readAt(start + line.size(), buffer, kChunk);
        // End of file or a failed read ends the line where it stands.
        if (got <= 0)
            break;
        const char *newline = static_cast<const char *>(memchr(buffer, '\n', size_t(got)));
        if (newline) {
            line.append(buffer, newline - buffer);
            *end = start + line.size() + 1;
            return line;
        }
        line.append(buffer, got);
    }
    // A last line without a newline still counts when non-empty, ending at the file size; reading
    // nothing at `start` leaves end at -1.
    if (!line.isEmpty())
        *end = start + line.size();
    return line;
}

} // namespace

// A file of lines sorted by their first word in byte order (an index, the
// tag counts), searched where it lies.
class WordNetDatabase::SortedFile
{
public:
    bool open(const QString &path) { return m_file.open(path) == CheckedFile::Problem::None; }
    // An empty file counts as not open, so isInstalled is false for an empty noun index.
    bool isOpen() const { return m_file.isOpen() && m_file.size() > 0; }

    // The line whose first word is `key`; empty when there is none.
    QByteArray find(const QByteArray &key) const
    {
        // A file that failed to open answers every key with nothing; it is not opened again.
        if (key.isEmpty() || !m_file.isOpen())
            return {};
        // Lines starting before `low` come before the key, lines starting at
        // `high` or later after it; `low` is always the start of a line.
        qint64 low = 0;
        qint64 high = m_file.size();
        while (low < high) {
            const qint64 middle = low + (high - low) / 2;
            // When middle equals low, low is already a line start; otherwise the probe moves to
            // the next line start. Example: low 0, high 1000, middle 500, next newline at 530
            // probes the line at 531.
            qint64 start = middle == low ? low : nextLineStart(middle, high);
            // No line starts between middle and high, so low's line is probed instead, which keeps
            // the range shrinking.
            if (start >= high)
                start = low;
            qint64 end = 0;
            const QByteArray line = lineAt(m_file, start, &end);
            // An unreadable line ends the search rather than risking a loop over the same bounds.
            if (end < 0)
                return {};
            const qsizetype blank = line.indexOf(' ');
            const QByteArray lineKey = line.left(blank < 0 ? line.size() : blank);
            // QByteArray compares bytes, which matches the files' byte order, so "Dog" sorts
            // before "dog".
            const int order = lineKey < key ? -1 : (key < lineKey ? 1 : 0);
            if (order == 0)
                return line;
            // Each round drops the probed line from the range, either above (low moves past its
            // end) or below (high moves to its start), so the loop ends.
            if (order < 0)
                low = end;
            else
                high = start;
        }
        return {};
    }

private:
    // The first line start after `from` (which is inside a line), or
    // `limit` when none comes before it.
    qint64 nextLineStart(qint64 from, qint64 limit) const
    {
        // Starting one byte before `from` finds a line that begins exactly at `from`. The scan
        // gives up after kMaxLine bytes or at `limit`.
        for (qint64 at = from - 1; at < limit && at - from < kMaxLine; at += kChunk) {
            char buffer[kChunk];
            const qint64 got = m_file.readAt(at, buffer, kChunk);
            if (got <= 0)
                return limit;
            const char *newline = static_cast<const char *>(memchr(buffer, '\n', size_t(got)));
            if (newline)
                return at + (newline - buffer) + 1;
        }
        return limit;
    }

    CheckedFile m_file;
};

WordNetDatabase::WordNetDatabase(const QString &folder) : m_folder(folder) {}
WordNetDatabase::~WordNetDatabase() = default;

QString WordNetDatabase::systemFolder() { return QStringLiteral("/usr/share/wordnet"); }

// Keyed by the folder string as given, so two spellings of one folder make two databases; entries
// live for the whole process. An empty folder gives nullptr.
std::shared_ptr<WordNetDatabase> WordNetDatabase::shared(const QString &folder)
{
    if (folder.isEmpty())
        return nullptr;
    static std::mutex mutex;
    static std::map<QString, std::shared_ptr<WordNetDatabase>> databases;
    const std::lock_guard<std::mutex> lock(mutex);
    auto &database = databases[folder];
    if (!database)
        database = std::make_shared<WordNetDatabase>(folder);
    return database;
}

QString WordNetDatabase::partOfSpeechName(WordClass wordClass)
{
    switch (wordClass) {
    case WordClass::Noun:
        return QStringLiteral("noun");
    case WordClass::Verb:
        return QStringLiteral("verb");
    case WordClass::Adjective:
        return QStringLiteral("adjective");
    case WordClass::Adverb:
        return QStringLiteral("adverb");
    }
    return QString();
}

// Accepts only the exact names partOfSpeechName gives, so "adj" gives nullopt.
std::optional<WordNetDatabase::WordClass> WordNetDatabase::wordClassNamed(const QString &partOfSpeech)
{
    for (const WordClass c : kWordClasses)
        if (partOfSpeechName(c) == partOfSpeech)
            return c;
    return std::nullopt;
}

WordNetDatabase::SortedFile *WordNetDatabase::index(WordClass wordClass)
{
    // The slot is filled even when the open fails, so a missing file is tried once per database
    // and then answers nothing.
    auto &slot = m_indexes[size_t(classIndex(wordClass))];
    if (!slot) {
        slot = std::make_unique<SortedFile>();
        slot->open(m_folder + QStringLiteral("/index.") + QLatin1String(fileSuffix(wordClass)));
    }
    return slot.get();
}

WordNetDatabase::SortedFile *WordNetDatabase::counts()
{
    if (!m_counts) {
        m_counts = std::make_unique<SortedFile>();
        // cntlist.rev holds sense keys with their tag counts, sorted so that find can search it.
        m_counts->open(m_folder + QStringLiteral("/cntlist.rev"));
    }
    return m_counts.get();
}

// The same .exc file as exceptions() reads, but searched where it lies, one word at a time, by
// exceptionBases.
WordNetDatabase::SortedFile *WordNetDatabase::exceptionFile(WordClass wordClass)
{
    auto &slot = m_exceptionFiles[size_t(classIndex(wordClass))];
    if (!slot) {
        slot = std::make_unique<SortedFile>();
        slot->open(m_folder + QLatin1Char('/') + QLatin1String(fileSuffix(wordClass)) + QStringLiteral(".exc"));
    }
    return slot.get();
}

CheckedFile *WordNetDatabase::data(WordClass wordClass)
{
    auto &slot = m_data[size_t(classIndex(wordClass))];
    if (!slot) {
        slot = std::make_unique<CheckedFile>();
        slot->open(m_folder + QStringLiteral("/data.") + QLatin1String(fileSuffix(wordClass)));
    }
    return slot.get();
}

const QHash<QString, QStringList> &WordNetDatabase::exceptions(WordClass wordClass)
{
    auto &slot = m_exceptions[size_t(classIndex(wordClass))];
    if (slot)
        return *slot;
    // The list exists before the file is read, so a missing, unreadable or oversized file gives an
    // empty list once and is not read again.
    slot.emplace();
    CheckedFile file;
    if (file.open(m_folder + QLatin1Char('/') + QLatin1String(fileSuffix(wordClass)) + QStringLiteral(".exc")) !=
            CheckedFile::Problem::None ||
        file.size() > kMaxExceptionFile)
        return *slot;
    QByteArray bytes(file.size(), Qt::Uninitialized);
    const qint64 got = file.readAt(0, bytes.data(), bytes.size());
    if (got < 0)
        return *slot;
    // Keeps only the bytes actually read.
    bytes.truncate(got);
    for (const QByteArray &line : bytes.split('\n')) {
        // Each line is an inflected form followed by one or more bases, as in "went go"; lines
        // with fewer than two fields are skipped.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        // A form listed on several lines collects the bases of all of them.
        QStringList &bases = (*slot)[QString::fromUtf8(fields.first())];
        for (qsizetype i = 1; i < fields.size(); ++i)
            bases << QString::fromUtf8(fields.at(i));
    }
    return *slot;
}

bool WordNetDatabase::isInstalled()
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The noun index stands for the whole database.
    return index(WordClass::Noun)->isOpen();
}

bool WordNetDatabase::contains(const QString &word, WordClass wordClass)
{
    return !senseOffsets(word, wordClass).isEmpty();
}

QList<qint64> WordNetDatabase::senseOffsets(const QString &word, WordClass wordClass)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const QByteArray line = index(wordClass)->find(indexKey(word).toUtf8());
    if (line.isEmpty())
        return {};
    // lemma pos synset_cnt p_cnt [ptr_symbol...] sense_cnt tagsense_cnt offsets...
    const QList<QByteArray> fields = line.simplified().split(' ');
    // Six fields is the least a valid index line has: lemma, pos, both counts, sense_cnt,
    // tagsense_cnt and at least one offset.
    if (fields.size() < 6)
        return {};
    bool ok = false;
    const int synsets = fields.at(2).toInt(&ok);
    if (!ok || synsets <= 0)
        return {};
    const int pointers = fields.at(3).toInt(&ok);
    if (!ok || pointers < 0)
        return {};
    QList<qint64> offsets;
    // Offsets start after the four leading fields, the p_cnt pointer symbols and the two sense
    // counts: with p_cnt 5 the first offset is field 11. At most synset_cnt are taken, and
    // unreadable ones are skipped.
    for (qsizetype i = 4 + pointers + 2; i < fields.size() && offsets.size() < synsets; ++i) {
        const qint64 offset = fields.at(i).toLongLong(&ok);
        if (ok && offset >= 0)
            offsets << offset;
    }
    return offsets;
}

std::optional<WordNetDatabase::Synset> WordNetDatabase::synset(WordClass wordClass, qint64 offset)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    CheckedFile *file = data(wordClass);
    // An offset outside the data file gives nullopt.
    if (!file->isOpen() || offset < 0 || offset >= file->size())
        return std::nullopt;
    qint64 end = 0;
    const QByteArray line = lineAt(*file, offset, &end);
    // " | " separates the synset's fields from its gloss.
    const qsizetype bar = line.indexOf(" | ");
    const QList<QByteArray> fields = (bar < 0 ? line : line.left(bar)).simplified().split(' ');
    if (fields.size() < 6)
        return std::nullopt;
    bool ok = false;
    Synset s;
    s.wordClass = wordClass;
    // The line must start with its own offset; otherwise the offset fell inside another synset.
    if (fields.at(0).toLongLong(&ok) != offset || !ok)
        return std::nullopt; // not the start of a synset: a damaged index or data file
    s.offset = offset;
    s.lexicographerFile = fields.at(1).toInt();
    s.satellite = fields.at(2) == "s";
    // The word count is hexadecimal, "0a" being 10 words, and each word takes two fields (word and
    // hexadecimal lex id). The bound makes sure the pointer count after the words exists: 10 words
    // fill fields 4 to 23, and p_cnt is field 24.
    const int wordCount = fields.at(3).toInt(&ok, 16);
    if (!ok || wordCount <= 0 || 4 + 2 * wordCount >= fields.size())
        return std::nullopt;
    qsizetype at = 4;
    for (int i = 0; i < wordCount; ++i, at += 2) {
        QString w = QString::fromUtf8(fields.at(at));
        if (w.endsWith(QLatin1Char(')'))) { // an adjective's position: "(a)", "(p)", "(ip)"
            const qsizetype open = w.lastIndexOf(QLatin1Char('('));
            // open > 0 keeps a word that begins with "(".
            if (open > 0)
                w.truncate(open);
        }
        s.words << shownWord(w);
        s.lexicalIds << fields.at(at + 1).toInt(nullptr, 16);
    }
    // The pointer count is decimal. Each pointer takes four fields (symbol, offset, pos letter,
    // source/target), and the loop stops early if the line runs out.
    const int pointerCount = fields.at(at).toInt(&ok);
    ++at;
    for (int i = 0; ok && i < pointerCount && at + 3 < fields.size(); ++i, at += 4) {
        Synset::Pointer p;
        p.symbol = QString::fromLatin1(fields.at(at));
        const auto target = classOfLetter(QString::fromLatin1(fields.at(at + 2)));
        // The skipped pointer's four fields are still passed, because the loop's increments run on
        // continue.
        if (!target)
            continue;
        p.wordClass = *target;
        p.offset = fields.at(at + 1).toLongLong();
        // Four hex digits, source then target word number: "0203" is word 2 to word 3, and "0000"
        // links whole synsets.
        const int ends = fields.at(at + 3).toInt(nullptr, 16);
        p.sourceWord = ends >> 8;
        p.targetWord = ends & 0xff;
        s.pointers << p;
    }
    // The definition is the gloss before the first quote, without trailing semicolons; each quoted
    // piece is an example. Example: `a dog; "the dog barked"` gives "a dog" and "the dog barked".
    if (bar >= 0) {
        const QString gloss = QString::fromUtf8(line.mid(bar + 3)).trimmed();
        const qsizetype quote = gloss.indexOf(QLatin1Char('"'));
        QString definition = (quote < 0 ? gloss : gloss.left(quote)).simplified();
        while (definition.endsWith(QLatin1Char(';')))
            definition = definition.chopped(1).trimmed();
        s.gloss = definition;
        if (quote >= 0) {
            const QStringList parts = gloss.mid(quote).split(QLatin1Char('"'));
            for (qsizetype i = 1; i < parts.size(); i += 2) {
                const QString example = parts.at(i).simplified();
                if (!example.isEmpty())
                    s.examples << example;
            }
        }
    }
    return s;
}

// Builds the WordNet sense key for the word in this synset and reads the tag count, the third
// field of its cntlist.rev line. A word not in the synset, or a key not listed, counts 0.
int WordNetDatabase::tagCount(const QString &word, const Synset &synset)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const QString key = indexKey(word);
    qsizetype position = -1;
    // The last matching word's position supplies the lex id.
    for (qsizetype i = 0; i < synset.words.size(); ++i)
        if (indexKey(synset.words.at(i)) == key)
            position = i;
    if (position < 0)
        return 0;
    // The key's ss_type: 1 noun, 2 verb, 3 adjective, 4 adverb, 5 satellite.
    int type = 1;
    switch (synset.wordClass) {
    case WordClass::Noun:
        type = 1;
        break;
    case WordClass::Verb:
        type = 2;
        break;
    case WordClass::Adjective:
        type = synset.satellite ? 5 : 3;
        break;
    case WordClass::Adverb:
        type = 4;
        break;
    }
    QString head;
    if (synset.satellite) {
        for (const Synset::Pointer &p : synset.pointers) {
            if (p.symbol != QLatin1String("&"))
                continue;
            // Only the first "&" pointer is tried, and the loop stops there even when its head
            // cannot be read.
            if (const auto h = this->synset(WordClass::Adjective, p.offset); h && !h->words.isEmpty())
                head = QStringLiteral("%1:%2").arg(indexKey(h->words.first())).arg(h->lexicalIds.first(), 2, 10, QLatin1Char('0'));
            break;
        }
    }
    // lemma%type:file:id:head:head_id, the head only for a satellite.
    const QString senseKey = key + QLatin1Char('%') + QString::number(type) + QLatin1Char(':') +
                             QStringLiteral("%1:%2:").arg(synset.lexicographerFile, 2, 10, QLatin1Char('0'))
                                 .arg(synset.lexicalIds.at(position), 2, 10, QLatin1Char('0')) +
                             (head.isEmpty() ? QStringLiteral(":") : head);
    // Example: "dog" in lexicographer file 05 with lex id 0 gives "dog%1:05:00::".
    const QByteArray line = counts()->find(senseKey.toUtf8());
    const QList<QByteArray> fields = line.simplified().split(' ');
    return fields.size() >= 3 ? qMax(0, fields.at(2).toInt()) : 0;
}

QList<WordNetDatabase::BaseForm> WordNetDatabase::baseForms(const QString &word)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    QList<BaseForm> found;
    const QString key = indexKey(word);
    // Keys longer than 200 characters are refused.
    if (key.isEmpty() || key.size() > 200)
        return found;
    // A candidate is kept only when the index has it in that class, and only once.
    auto add = [this, &found](const QString &lemma, WordClass c) {
        const BaseForm form{shownWord(lemma), c};
        if (!found.contains(form) && contains(lemma, c))
            found << form;
    };
    // Order of the results: the word itself in each class, then exception-list bases, then the
    // detachment rules.
    for (WordClass c : kWordClasses)
        add(key, c);
    for (WordClass c : kWordClasses)
        for (const QString &base : exceptionBases(key, c))
            add(indexKey(base), c);
    // WordNet's detachment rules, class by class.
    struct Rule
    {
        const char *ending;
        const char *replacement;
    };
    static const std::map<WordClass, std::vector<Rule>> rules = {
        {WordClass::Noun,
         {{"s", ""}, {"ses", "s"}, {"xes", "x"}, {"zes", "z"}, {"ches", "ch"}, {"shes", "sh"}, {"men", "man"},
          {"ies", "y"}}},
        {WordClass::Verb, {{"s", ""}, {"ies", "y"}, {"es", "e"}, {"es", ""}, {"ed", "e"}, {"ed", ""}, {"ing", "e"}, {"ing", ""}}},
        {WordClass::Adjective, {{"er", ""}, {"est", ""}, {"er", "e"}, {"est", "e"}}},
    };
    for (const auto &[c, list] : rules) {
        for (const Rule &r : list) {
            const QLatin1String ending(r.ending);
            // The ending must leave at least two characters: "is" does not go to "i".
            if (!key.endsWith(ending) || key.size() <= ending.size() + 1)
                continue;
            if (c == WordClass::Noun && key.endsWith(QLatin1String("ss")))
                continue; // "glass" is no plural
            const QString stem = key.chopped(ending.size());
            add(stem + QLatin1String(r.replacement), c);
            // "stopped", "bigger": the doubled consonant goes too.
            if (*r.replacement == '\0' && stem.size() > 2 && stem.at(stem.size() - 1) == stem.at(stem.size() - 2) &&
                QStringLiteral("aeiouy").indexOf(stem.back()) < 0)
                add(stem.chopped(1), c);
        }
    }
    // A phrase whose first word is inflected: "went up" -> "go up".
    const qsizetype blank = key.indexOf(QLatin1Char('_'));
    // Tried only when nothing else was found. The recursion ends because the first word has no
    // underscore, and `rest` keeps its leading underscore, so "went_up" becomes "go_up".
    if (found.isEmpty() && blank > 0) {
        const QString rest = key.mid(blank);
        for (const BaseForm &head : baseForms(key.left(blank)))
            for (WordClass c : kWordClasses)
                add(indexKey(head.lemma) + rest, c);
    }
    return found;
}

// The base forms other than the word itself, once each even when several classes give the same
// lemma.
QStringList WordNetDatabase::otherBaseForms(const QString &word)
{
    QStringList lemmas;
    const QString key = indexKey(word);
    for (const BaseForm &form : baseForms(word))
        if (indexKey(form.lemma) != key && !lemmas.contains(form.lemma))
            lemmas << form.lemma;
    return lemmas;
}

QStringList WordNetDatabase::antonyms(const QString &word, WordClass wordClass)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const QString key = indexKey(word);
    QStringList direct;
    QStringList throughHead;
    // targetWord 0 means every word of the target synset; otherwise only that 1-based word.
    auto addWords = [this](QStringList *into, const Synset::Pointer &p) {
        const auto target = synset(p.wordClass, p.offset);
        if (!target)
            return;
        for (qsizetype i = 0; i < target->words.size(); ++i) {
            if (p.targetWord > 0 && i != p.targetWord - 1)
                continue;
            if (!into->contains(target->words.at(i), Qt::CaseInsensitive))
                *into << target->words.at(i);
        }
    };
    for (const qint64 offset : senseOffsets(word, wordClass)) {
        const auto s = synset(wordClass, offset);
        if (!s)
            continue;
        for (const QString &w : directAntonyms(word, *s))
            if (!direct.contains(w, Qt::CaseInsensitive))
                direct << w;
        // Only satellites have a head to borrow opposites from, found through their first "&"
        // pointer.
        if (!s->satellite)
            continue;
        for (const Synset::Pointer &p : s->pointers) {
            if (p.symbol != QLatin1String("&"))
                continue;
            if (const auto head = synset(WordClass::Adjective, p.offset))
                for (const Synset::Pointer &h : head->pointers)
                    if (h.symbol == QLatin1String("!"))
                        addWords(&throughHead, h);
            break;
        }
    }
    // A head's opposites are another word's: they stand in only for a word
    // with none of its own ("huge" -> "small"), where they are all there is.
    if (direct.isEmpty())
        for (const QString &w : std::as_const(throughHead))
            if (indexKey(w) != key)
                direct << w;
    return direct;
}

QStringList WordNetDatabase::exceptionBases(const QString &word, WordClass wordClass)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The lists are sorted like the index: searched where they lie.
    const QList<QByteArray> fields = exceptionFile(wordClass)->find(indexKey(word).toUtf8()).simplified().split(' ');
    // A word not listed gives one empty field, and so no bases.
    QStringList bases;
    for (qsizetype i = 1; i < fields.size(); ++i)
        bases << shownWord(QString::fromUtf8(fields.at(i)));
    return bases;
}

QStringList WordNetDatabase::irregularForms(const QString &base, WordClass wordClass)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The exception list inverted, base to inflected forms, built once per class and sorted: "went
    // go" puts "went" among the forms of "go".
    auto &slot = m_irregularForms[size_t(classIndex(wordClass))];
    if (!slot) {
        slot.emplace();
        const QHash<QString, QStringList> &all = exceptions(wordClass);
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            for (const QString &b : it.value())
                (*slot)[b] << it.key();
        for (QStringList &forms : *slot)
            forms.sort();
    }
    QStringList forms;
    for (const QString &f : slot->value(indexKey(base)))
        forms << shownWord(f);
    return forms;
}

QStringList WordNetDatabase::directAntonyms(const QString &word, const Synset &s)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const QString key = indexKey(word);
    // The 1-based position of the word in the synset (the last match), or 0 when absent; then only
    // pointers with source 0, which link whole synsets, apply.
    int position = 0;
    for (qsizetype i = 0; i < s.words.size(); ++i)
        if (indexKey(s.words.at(i)) == key)
            position = int(i) + 1;
    QStringList found;
    for (const Synset::Pointer &p : s.pointers) {
        if (p.symbol != QLatin1String("!") || (p.sourceWord != 0 && p.sourceWord != position))
            continue;
        const auto target = synset(p.wordClass, p.offset);
        if (!target)
            continue;
        for (qsizetype i = 0; i < target->words.size(); ++i)
            if ((p.targetWord == 0 || i == p.targetWord - 1) && !found.contains(target->words.at(i), Qt::CaseInsensitive))
                found << target->words.at(i);
    }
    return found;
}

// Variants by hyphen/blank swaps and by joining or splitting ligatures, without the word itself or
// duplicates: "ice-cream" gives "ice cream" and "icecream", and "oedema" gives "œdema".
QStringList spellingVariants(const QString &word)
{
    QStringList variants;
    auto add = [&variants, &word](const QString &v) {
        if (v != word && !v.isEmpty() && !variants.contains(v))
            variants << v;
    };
    const QString w = word.simplified();
    if (w.contains(QLatin1Char('-'))) {
        add(QString(w).replace(QLatin1Char('-'), QLatin1Char(' ')));
        add(QString(w).remove(QLatin1Char('-')));
    }
    if (w.contains(QLatin1Char(' ')))
        add(QString(w).replace(QLatin1Char(' '), QLatin1Char('-')));
    static const QList<std::pair<QString, QString>> ligatures = {
        {QStringLiteral("oe"), QStringLiteral("œ")}, {QStringLiteral("ae"), QStringLiteral("æ")},
        {QStringLiteral("OE"), QStringLiteral("Œ")}, {QStringLiteral("AE"), QStringLiteral("Æ")},
        {QStringLiteral("Oe"), QStringLiteral("Œ")}, {QStringLiteral("Ae"), QStringLiteral("Æ")}};
    // Each pair replaces every occurrence. "OE" and "Oe" both join to "Œ", so a word with "Œ"
    // splits back both ways.
    for (const auto &[written, joined] : ligatures) {
        if (w.contains(written))
            add(QString(w).replace(written, joined));
        if (w.contains(joined))
            add(QString(w).replace(joined, written));
    }
    return variants;
}
