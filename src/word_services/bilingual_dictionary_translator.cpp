#include "word_services/bilingual_dictionary_translator.h"

#include <QByteArrayMatcher>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>

#include "meanings/dictd_file.h"
#include "thesaurus/thesaurus_file.h"
#include "thesaurus/word_list_generator.h"
#include "base/folder_listing.h"
#include "word_services/word_services_log.h"

namespace {

// A word is looked up at most this long; longer text is no word.
constexpr qsizetype kMaxWordLength = 64;
// At most this many entries of one headword are weighed (a runaway index
// must not make one word cost seconds).
constexpr qsizetype kMaxEntries = 200;
// At most this many candidates are checked in the reverse dictionary.
constexpr qsizetype kMaxReverseLookups = 40;
// The ranking looks at the clock after this many candidates (or examples).
constexpr qsizetype kDeadlineStride = 4096;
// Phrases (candidates of more than one word) looked for in the examples;
// a real entry has a handful, each costs a search of every example.
constexpr qsizetype kMaxPhraseSearches = 256;
// The longest shorter candidate looked for inside another.
constexpr qsizetype kMaxInnerWord = 48;
// The most of a reverse dictionary read to find a word the dictionary
// lacks.
constexpr qint64 kMaxReverseIndexBytes = 64 * 1024 * 1024;
// The most entries of the reverse dictionary read apart for one word.
constexpr qsizetype kMaxReverseEntriesRead = 4000;
// Only a reverse dictionary this small (its data file) is read whole: the
// small packaged dictionaries (English-Polish, English-Swedish) lack
// everyday words, and reading one costs a fifth of a second once (Polish-
// English, 5.5 MB inflated); a large one (German-English, 16 MB) holds them
// and would cost more than it is worth.
constexpr qint64 kMaxReverseIndexFile = 4 * 1024 * 1024;

// The lists looked at to tell whether a dictionary sorts its lists
// alphabetically, at most, and in at most this much of its entries; fewer
// than kMinSortSample tell nothing.
constexpr qsizetype kSortSampleLists = 1000;
constexpr qsizetype kMinSortSample = 50;
constexpr qint64 kSortSampleBytes = 512 * 1024;
// What a candidate loses whose reverse entries translate only a phrase or
// compound holding the word ("bokförare": "book-keeper", under "book").
constexpr double kPartOnlyWeight = 4.0;
// What the target's thesaurus says for a candidate it holds: more for more
// synonyms, up to kRichnessCap of them (a rich thesaurus lists dozens for
// every word, which says no more).
constexpr double kRichnessWeight = 0.5;
constexpr qsizetype kRichnessCap = 6;
// What each letter costs a candidate (up to twelve).
constexpr double kLengthWeight = 0.05;
// What a candidate gains when another candidate's synonyms name it, shared
// among all the synonyms that other one lists.
constexpr double kNamedWeight = 1.0;
// What the first sense of the first entry gains where the dictionary's order
// says something.
constexpr double kMainSenseWeight = 0.5;
// What a candidate confirmed through its synonym weighs less than the
// synonym the reverse dictionary confirms.
constexpr double kInheritedLoss = 0.5;
// What a reverse entry says for a candidate that gives the word back: a
// base, more for the word's place (first in its list, or all the entry
// says), for the first entry and for its examples (up to four), less for a
// specialist's entry.
constexpr double kReverseBase = 3.0;
constexpr double kReverseMainWeight = 1.5;
constexpr double kReverseFirstEntryWeight = 1.0;
constexpr double kReverseExampleWeight = 0.25;
constexpr int kReverseExamplesCounted = 4;
constexpr double kReverseMarkedLoss = 1.5;
// The most a reverse entry says, and the most an entry after the first.
constexpr double kMostReverseValue =
    kReverseBase + kReverseMainWeight + kReverseFirstEntryWeight + kReverseExamplesCounted * kReverseExampleWeight;
constexpr double kMostLaterReverseValue = kMostReverseValue - kReverseFirstEntryWeight;
// The most the thesaurus says for a candidate it holds.
const double kMostThesaurusGain = 1.0 + kRichnessWeight * std::log2(1.0 + double(kRichnessCap));
// How far ahead the best candidate must be of what any other could still
// reach for the first place to be decided (weights are sums of doubles).
constexpr double kDecidedMargin = 1e-9;

// Whitespace as the entries' patterns counted it: ASCII's.
bool isAsciiSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\v')
           || c == QLatin1Char('\f') || c == QLatin1Char('\r');
}

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Whether `text` is a phrase or compound of words one of which is `word`
// ("book-keeper", "money box" for "book", "money").
bool holdsAsPart(const QString &text, const QString &word)
{
    if (text.size() <= word.size())
        return false;
    const auto separates = [](QChar c) {
        return isAsciiSpace(c) || c == QLatin1Char('-') || c == QChar(0x2010) || c == QChar(0x2011);
    };
    int parts = 0;
    bool holds = false;
    for (qsizetype i = 0; i < text.size();) {
        if (separates(text.at(i))) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !separates(text.at(end)))
            ++end;
        ++parts;
        holds = holds || QStringView(text).mid(i, end - i).compare(word, Qt::CaseInsensitive) == 0;
        i = end;
    }
    return parts > 1 && holds;
}

// What a reverse entry's translations say for the word at `place` in its
// sense number `sense`: the reverse check's weighing.
double reverseValue(qsizetype place, qsizetype sense, const BilingualDictionaryTranslator::Entry &entry)
{
    return 3.0 + (place == 0 ? 1.5 : 0) + (sense == 0 ? 1.0 : 0) + std::min(entry.examples, 4) * 0.25
           - (entry.marked ? 1.5 : 0);
}

// The headword of an entry as its first line writes it, without the
// pronunciation and grammar marks that follow ("auto /ˈawtɔ/ <n>": "auto").
QString headwordOf(const QString &entry)
{
    QString line = entry.section(QLatin1Char('\n'), 0, 0);
    for (const QChar stop : {QLatin1Char('/'), QLatin1Char('<'), QLatin1Char('['), QLatin1Char('(')}) {
        const qsizetype at = line.indexOf(stop);
        if (at >= 0)
            line.truncate(at);
    }
    return line.simplified();
}

// Whether `text` is one word of letters and digits, which a look-up in the
// examples' words finds as a whole-word search would.
bool isSingleWord(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

// The words of `text`, case-folded, each once: runs of what a whole-word
// search counts as word characters.
QSet<QString> foldedWords(const QString &text)
{
    QSet<QString> out;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool inWord = i < text.size()
                            && (text.at(i).isLetterOrNumber() || text.at(i).isMark() || text.at(i) == QLatin1Char('_'));
        if (inWord && start < 0)
            start = i;
        else if (!inWord && start >= 0) {
            out.insert(text.mid(start, i - start).toCaseFolded());
            start = -1;
        }
    }
    return out;
}

QString stripMarks(QString text)
{
    // Marks in brackets of any kind go, each to the first closing bracket
    // of its kind; an opening bracket never closed stays.
    if (std::any_of(text.cbegin(), text.cend(), [](QChar c) {
            return c == QLatin1Char('<') || c == QLatin1Char('[') || c == QLatin1Char('(') || c == QLatin1Char('{');
        })) {
        QString kept;
        kept.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            QChar close;
            if (c == QLatin1Char('<'))
                close = QLatin1Char('>');
            else if (c == QLatin1Char('['))
                close = QLatin1Char(']');
            else if (c == QLatin1Char('('))
                close = QLatin1Char(')');
            else if (c == QLatin1Char('{'))
                close = QLatin1Char('}');
            const qsizetype end = close.isNull() ? -1 : text.indexOf(close, i + 1);
            if (end < 0)
                kept += c;
            else
                i = end;
        }
        text = kept;
    }
    // A sense number before the word ("2. heart", "3) Herz").
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty() && trimmed.at(0).isDigit()) {
        qsizetype i = 0;
        while (i < text.size() && isAsciiSpace(text.at(i)))
            ++i;
        const qsizetype digits = i;
        while (i < text.size() && isAsciiDigit(text.at(i)))
            ++i;
        if (i > digits && i < text.size() && (text.at(i) == QLatin1Char('.') || text.at(i) == QLatin1Char(')'))) {
            ++i;
            while (i < text.size() && isAsciiSpace(text.at(i)))
                ++i;
            text.remove(0, i);
        }
    }
    return text.simplified();
}

bool isSubjectMark(const QString &mark)
{
    // Regional marks say where a word is used, and the marks of animals,
    // plants and cooking come with everyday words: neither means that only
    // specialists use it.
    static const QStringList everyday = {"Br.", "Am.", "Austr.", "Ös.", "Schw.", "Süddt.", "Norddt.", "BE", "AE",
                                         "zool.", "bot.", "cook.", "ornith.", "anat.", "ugs.", "coll.", "fig."};
    return !everyday.contains(mark);
}

// `text` cut at each `separator` that stands outside brackets.
QStringList splitOutsideBrackets(const QString &text, QChar separator)
{
    QStringList parts;
    QString current;
    int depth = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('<') || c == QLatin1Char('[') || c == QLatin1Char('(') || c == QLatin1Char('{'))
            ++depth;
        else if ((c == QLatin1Char('>') || c == QLatin1Char(']') || c == QLatin1Char(')') || c == QLatin1Char('}'))
                 && depth > 0)
            --depth;
        if (c == separator && depth == 0) {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    parts << current;
    return parts;
}

} // namespace

BilingualDictionaryTranslator::BilingualDictionaryTranslator(const QStringList &folders, const QString &thesaurusFolder, QObject *parent)
    : TranslatorEngine(parent), m_pairs(findPairs(folders)), m_thesaurusFolder(thesaurusFolder)
{
}

BilingualDictionaryTranslator::~BilingualDictionaryTranslator() = default;

QString BilingualDictionaryTranslator::routerCode(const QString &freedictCode)
{
    const QLocale::Language language = QLocale::codeToLanguage(freedictCode, QLocale::ISO639Part2);
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return QString();
    return QLocale::languageToCode(language, QLocale::ISO639Part1);
}

namespace {
// The two language codes of a dictionary's index name ("freedict-eng-deu.index":
// "eng", "deu"); false for any other name.
bool dictionaryCodes(const QString &name, QString *from, QString *to)
{
    static const QLatin1String prefix("freedict-"), suffix(".index");
    const qsizetype length = prefix.size() + 3 + 1 + 3 + suffix.size();
    if (name.size() != length || !name.startsWith(prefix) || !name.endsWith(suffix)
        || name.at(prefix.size() + 3) != QLatin1Char('-'))
        return false;
    *from = name.mid(prefix.size(), 3);
    *to = name.mid(prefix.size() + 4, 3);
    const auto lowerAscii = [](const QString &code) {
        return std::all_of(code.cbegin(), code.cend(),
                           [](QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); });
    };
    return lowerAscii(*from) && lowerAscii(*to);
}
} // namespace

QList<DictionaryPair> BilingualDictionaryTranslator::findPairs(const QStringList &folders)
{
    QList<DictionaryPair> pairs;
    // A handful of languages among many dictionaries: each code is looked
    // up once.
    QHash<QString, QString> codes;
    const auto codeOf = [&codes](const QString &freedictCode) {
        auto known = codes.constFind(freedictCode);
        if (known == codes.constEnd())
            known = codes.insert(freedictCode, routerCode(freedictCode));
        return *known;
    };
    for (const QString &folder : folders) {
        const QDir dir(folder);
        // One listing of the folder says which data file each index has.
        const QStringList names = regularFileNames(folder);
        const QSet<QString> present(names.cbegin(), names.cend());
        for (const QString &index : names) {
            QString fromCode, toCode;
            if (!dictionaryCodes(index, &fromCode, &toCode))
                continue;
            DictionaryPair pair;
            pair.from = codeOf(fromCode);
            pair.to = codeOf(toCode);
            if (pair.from.isEmpty() || pair.to.isEmpty())
                continue;
            pair.name = index.chopped(6);
            pair.indexPath = dir.filePath(index);
            QString data = pair.name + QStringLiteral(".dict.dz");
            if (!present.contains(data))
                data = pair.name + QStringLiteral(".dict");
            if (!present.contains(data))
                continue;
            pair.dataPath = dir.filePath(data);
            // An earlier folder (the user's own) wins.
            const bool known = std::any_of(pairs.cbegin(), pairs.cend(), [&](const DictionaryPair &p) {
                return p.from == pair.from && p.to == pair.to;
            });
            if (!known)
                pairs << pair;
        }
    }
    return pairs;
}

QStringList BilingualDictionaryTranslator::sourceLanguages() const
{
    QStringList codes;
    for (const DictionaryPair &p : m_pairs)
        if (!codes.contains(p.from))
            codes << p.from;
    codes.sort();
    return codes;
}

QList<TargetLanguage> BilingualDictionaryTranslator::targetsOf(const QString &from) const
{
    QList<TargetLanguage> targets;
    for (const DictionaryPair &p : m_pairs)
        if (p.from == from)
            targets << TargetLanguage{p.to, QString(), QStringLiteral("dictionary")};
    std::sort(targets.begin(), targets.end(),
              [](const TargetLanguage &a, const TargetLanguage &b) { return a.code < b.code; });
    return targets;
}

bool BilingualDictionaryTranslator::serves(const QString &from, const QString &to) const
{
    return std::any_of(m_pairs.cbegin(), m_pairs.cend(),
                       [&](const DictionaryPair &p) { return p.from == from && p.to == to; });
}

QString BilingualDictionaryTranslator::missingPairMessage(const QString &from, const QString &to) const
{
    if (from.isEmpty() || to.isEmpty())
        return QStringLiteral("Choose the languages to translate from and to in the language router's lists first.");
    if (from == to || serves(from, to))
        return QString();
    return QStringLiteral("No dictionary from %1 (%2) to %3 (%4) is installed. Install the Debian package "
                          "\"dict-freedict-%5-%6\" where Debian has it (sudo apt install dict-freedict-%5-%6).")
        .arg(QLocale::languageToString(QLocale::codeToLanguage(from)), from,
             QLocale::languageToString(QLocale::codeToLanguage(to)), to,
             QLocale::languageToCode(QLocale::codeToLanguage(from), QLocale::ISO639Part2T),
             QLocale::languageToCode(QLocale::codeToLanguage(to), QLocale::ISO639Part2T));
}

namespace {

// "II.  <V> 1.  podlewać": the Roman numeral of a group of senses of one
// part of speech (English-Polish), taken off with its mark; `phrase` is set
// when the group is about another headword ("<V Phras>water down",
// "<N Comp>water lily"), whose translations are not the word's.
QString withoutGroupNumeral(const QString &line, bool *group, bool *phrase)
{
    *group = false;
    *phrase = false;
    qsizetype i = 0;
    while (i < line.size() && (line.at(i) == QLatin1Char('I') || line.at(i) == QLatin1Char('V') || line.at(i) == QLatin1Char('X')))
        ++i;
    if (i == 0 || i >= line.size() || line.at(i) != QLatin1Char('.'))
        return line;
    ++i;
    const qsizetype blanks = i;
    while (i < line.size() && isAsciiSpace(line.at(i)))
        ++i;
    if (i == blanks)
        return line;
    *group = true;
    if (i < line.size() && line.at(i) == QLatin1Char('<')) {
        const qsizetype close = line.indexOf(QLatin1Char('>'), i + 1);
        if (close >= 0) {
            *phrase = line.mid(i + 1, close - i - 1).trimmed().contains(QLatin1Char(' '));
            i = close + 1;
        }
    }
    return line.mid(i).trimmed();
}

// An idiom's own line ("at heart (:at :heart)", "sb's heart sinks (PROPOSS
// :heart sink V:)"): English words with their pattern, no translation.  Its
// mark: brackets holding a colon after a blank or bracket, and a word after
// the colon.
bool isIdiomLine(const QString &sense)
{
    if (!sense.contains(QLatin1Char(':')))
        return false;
    for (qsizetype open = sense.indexOf(QLatin1Char('(')); open >= 0; open = sense.indexOf(QLatin1Char('('), open + 1)) {
        const qsizetype close = sense.indexOf(QLatin1Char(')'), open + 1);
        if (close < 0)
            return false;
        for (qsizetype k = open + 1; k + 2 < close; ++k)
            if ((isAsciiSpace(sense.at(k)) || sense.at(k) == QLatin1Char('(')) && sense.at(k + 1) == QLatin1Char(':')
                && !isAsciiSpace(sense.at(k + 2)))
                return true;
    }
    return false;
}

// True when a sense carries a subject mark ("[techn.]", "[w kartach]").
bool senseHasSubjectMark(const QString &sense)
{
    for (qsizetype open = sense.indexOf(QLatin1Char('[')); open >= 0; open = sense.indexOf(QLatin1Char('['), open)) {
        const qsizetype close = sense.indexOf(QLatin1Char(']'), open + 1);
        if (close < 0)
            return false;
        if (isSubjectMark(sense.mid(open + 1, close - open - 1).trimmed()))
            return true;
        open = close + 1;
    }
    return false;
}

// The mark in the first angle brackets of `line` ("n, sg" of "Haus <n, sg>");
// nullopt without one.
std::optional<QString> firstAngleMark(const QString &line)
{
    const qsizetype open = line.indexOf(QLatin1Char('<'));
    const qsizetype close = open < 0 ? -1 : line.indexOf(QLatin1Char('>'), open + 1);
    if (close < 0)
        return std::nullopt;
    return line.mid(open + 1, close - open - 1);
}

// `line` with each sense number standing alone ("1. heart 2. core": "1."
// at the start or after a blank, then a blank or the end) made a ";", the
// blanks around it with it.
QString numbersAsSemicolons(const QString &line)
{
    QString out;
    out.reserve(line.size());
    qsizetype i = 0;
    while (i < line.size()) {
        // The number at `i` (the line's start) or after the blank at `i`.
        qsizetype end = -1;
        for (const bool afterBlank : {false, true}) {
            if (afterBlank ? !isAsciiSpace(line.at(i)) : i != 0)
                continue;
            qsizetype j = afterBlank ? i + 1 : i;
            const qsizetype digits = j;
            while (j < line.size() && isAsciiDigit(line.at(j)))
                ++j;
            if (j == digits || j >= line.size() || line.at(j) != QLatin1Char('.'))
                continue;
            ++j;
            if (j == line.size() || isAsciiSpace(line.at(j))) {
                end = j == line.size() ? j : j + 1;
                break;
            }
        }
        if (end < 0) {
            out += line.at(i++);
        } else {
            out += QLatin1Char(';');
            i = end;
        }
    }
    return out;
}

// Whether a character counts as a word's for a whole-word search.
bool isWordCharacter(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Whether `text` holds `phrase` as whole words, letter case aside.
bool holdsWhole(const QString &text, const QString &phrase)
{
    if (phrase.isEmpty())
        return false;
    const auto boundary = [&text](qsizetype at) {
        const bool before = at > 0 && isWordCharacter(text.at(at - 1));
        const bool after = at < text.size() && isWordCharacter(text.at(at));
        return before != after;
    };
    for (qsizetype at = text.indexOf(phrase, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(phrase, at + 1, Qt::CaseInsensitive))
        if (boundary(at) && boundary(at + phrase.size()))
            return true;
    return false;
}

} // namespace

BilingualDictionaryTranslator::Entry BilingualDictionaryTranslator::parseEntry(const QString &entry)
{
    Entry out;
    const QStringList lines = entry.split(QLatin1Char('\n'));
    bool headword = true;
    // Inside a group about another headword, or after an idiom's line: the
    // lines that follow translate something else.
    bool otherHeadword = false;
    for (const QString &raw : lines) {
        QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (headword) {
            // "house /hˈaʊs/ <v>": the word, its pronunciation, its part of speech.
            headword = false;
            if (const std::optional<QString> mark = firstAngleMark(line))
                out.partOfSpeech = mark->section(QLatin1Char(','), 0, 0).trimmed();
            continue;
        }
        if (line.startsWith(QLatin1Char('"'))) {
            // "build a house"  - ein Haus bauen
            ++out.examples;
            const qsizetype close = line.indexOf(QLatin1Char('"'), 1);
            const qsizetype dash = close < 0 ? -1 : line.indexOf(QLatin1String(" - "), close);
            if (dash >= 0)
                out.exampleTranslations << line.mid(dash + 3).trimmed();
            continue;
        }
        if (line.startsWith(QLatin1String("- "))) {
            // The translation of the idiom on the line before ("- w sercu").
            ++out.examples;
            out.exampleTranslations << line.mid(2).trimmed();
            continue;
        }
        if (line.startsWith(QLatin1String("Note:"))) {
            out.marked = true;
            out.noted = true;
            continue;
        }
        if (line.startsWith(QLatin1String("Synonym")) || line.startsWith(QLatin1String("Antonym"))
            || line.startsWith(QLatin1String("see:")) || line.startsWith(QLatin1String("Example"))
            || line.startsWith(QLatin1Char('{')))
            continue;
        bool group = false, phrase = false;
        line = withoutGroupNumeral(line, &group, &phrase);
        if (group)
            otherHeadword = phrase;
        if (otherHeadword)
            continue;
        // Senses are separated by ";" or numbered; words of one sense by ",".
        // A number may close the line ("1. heart 2.": the second sense is a
        // definition on the lines below).
        const QStringList senses = splitOutsideBrackets(
            line.contains(QLatin1Char('.')) ? numbersAsSemicolons(line) : line, QLatin1Char(';'));
        for (const QString &sense : senses) {
            if (isIdiomLine(sense))
                continue;
            QStringList words;
            QSet<QString> seen; // a list's contains() made a long sense quadratic
            for (const QString &part : splitOutsideBrackets(sense, QLatin1Char(','))) {
                const QString word = stripMarks(part);
                if (!word.isEmpty() && !seen.contains(word)) {
                    seen.insert(word);
                    words << word;
                }
            }
            // A line with a gender or part of speech ("hell, leuchtend
            // <adj>": the mark closes the list) gives dictionary forms;
            // inflected forms ("gekommen") come without one.
            if (line.contains(QLatin1Char('<')) || group)
                out.withGrammar << words;
            if (words.isEmpty())
                continue;
            out.senses << words;
            // A subject mark weighs against its own sense only: "[w
            // kartach] kier" (hearts, in cards) is no reason to doubt "serce".
            if (senseHasSubjectMark(sense)) {
                out.marked = true;
                out.markedSenses << words;
            }
        }
    }
    return out;
}

bool BilingualDictionaryTranslator::Entry::weighsAsMarked(const QStringList &sense) const
{
    return noted || markedSenses.contains(sense);
}

Result<DictdFile *> BilingualDictionaryTranslator::dictionaryOf(const QString &from, const QString &to)
{
    for (const DictionaryPair &p : std::as_const(m_pairs)) {
        if (p.from != from || p.to != to)
            continue;
        auto it = m_open.find(p.name);
        // Files replaced on disk (a package upgrade) are opened again.
        if (it != m_open.end() && !it->second->isCurrent()) {
            m_entriesRead.clear(); // its entries go with it
            m_reverseChecks.clear();
            m_reverseTexts.erase(it->second.get());
            m_sortedLists.erase(it->second.get());
            m_open.erase(it);
            it = m_open.end();
        }
        if (it == m_open.end()) {
            auto file = DictdFile::open(p.indexPath, p.dataPath);
            if (!file)
                return file.failure();
            it = m_open.emplace(p.name, std::move(file).value()).first;
        }
        return it->second.get();
    }
    return Result<DictdFile *>::failed(missingPairMessage(from, to));
}

ThesaurusFile *BilingualDictionaryTranslator::thesaurusOf(const QString &language)
{
    auto it = m_thesauri.find(language);
    if (it != m_thesauri.end())
        return it->second.get();
    std::unique_ptr<ThesaurusFile> file;
    if (!m_thesaurusFolder.isEmpty()) {
        const QDir folder(m_thesaurusFolder);
        QStringList found = folder.entryList({QStringLiteral("th_%1_*.idx").arg(language),
                                              QStringLiteral("th_%1.idx").arg(language)},
                                             QDir::Files, QDir::Name);
        // The thesaurus GO would look in first ("th_de_DE" for "German
        // [de]", not "th_de_CH"), the others after it.
        const QString locale = WordListGenerator::routerLanguage(language).locale();
        if (!locale.isEmpty())
            std::stable_partition(found.begin(), found.end(), [&locale](const QString &idx) {
                return idx.startsWith(QStringLiteral("th_%1_").arg(locale)) || idx == QStringLiteral("th_%1.idx").arg(locale);
            });
        for (const QString &idx : found) {
            const QString dat = folder.filePath(idx.chopped(4) + QStringLiteral(".dat"));
            // A thesaurus that cannot be read only loses its hint.
            auto opened = ThesaurusFile::open(folder.filePath(idx), dat);
            if (opened) {
                file = std::move(opened).value();
                break;
            }
        }
    }
    return m_thesauri.emplace(language, std::move(file)).first->second.get();
}

bool BilingualDictionaryTranslator::thesaurusHolds(const QString &language, const QString &word)
{
    QStringList synonyms;
    return thesaurusSynonyms(language, word, &synonyms);
}

bool BilingualDictionaryTranslator::thesaurusSynonyms(const QString &language, const QString &word,
                                                      QStringList *synonyms)
{
    synonyms->clear();
    if (m_thesaurusLookup) {
        const Language target = WordListGenerator::routerLanguage(language);
        if (target.isValid() && m_thesaurusLookup->hasThesaurus(target))
            return m_thesaurusLookup->lookUpSynonyms(target, word, *synonyms);
    }
    ThesaurusFile *thesaurus = thesaurusOf(language);
    QList<QStringList> meanings;
    // As GO looks it up: the word as given, else its lower-case form (the
    // German thesaurus files "wasser").
    if (!thesaurus || !thesaurus->lookup(word, WordListGenerator::routerLanguage(language).locale(), &meanings))
        return false;
    for (const QStringList &meaning : std::as_const(meanings))
        *synonyms << meaning;
    return true;
}

bool BilingualDictionaryTranslator::listsSorted(DictdFile *dictionary)
{
    if (const auto known = m_sortedLists.find(dictionary); known != m_sortedLists.end())
        return known->second;
    // A large dictionary (German-English, 16 MB) is one of those written
    // with their lists in order of use, and walking its entries, which lie
    // out of order in its data, would cost every translation's start.
    if (QFileInfo(dictionary->dataPath()).size() > kMaxReverseIndexFile)
        return m_sortedLists.emplace(dictionary, false).first->second;
    qsizetype lists = 0, sorted = 0, steps = 0;
    const Result<void> read = dictionary->forEachEntry(
        [&](const QByteArray &headword, const QByteArray &raw) {
            checkDeadline(++steps);
            if (headword.startsWith("00-database") || headword.startsWith("00database"))
                return true;
            const Entry entry = parseEntry(QString::fromUtf8(raw));
            for (const QStringList &sense : entry.senses) {
                if (sense.size() < 2)
                    continue;
                ++lists;
                bool inOrder = true;
                for (qsizetype k = 1; k < sense.size() && inOrder; ++k)
                    inOrder = QString::compare(sense.at(k - 1).toCaseFolded(), sense.at(k).toCaseFolded()) <= 0;
                sorted += inOrder ? 1 : 0;
            }
            // A dictionary that plainly does not sort (a big one whose
            // entries lie out of order in its data, costly to walk) is
            // told after a hundred lists.
            const bool plainlyUnsorted = lists >= 2 * kMinSortSample && double(sorted) < 0.75 * double(lists);
            return lists < kSortSampleLists && !plainlyUnsorted;
        },
        kSortSampleBytes);
    // Lists in the order of their words' uses come sorted about half the
    // time (two words), rarely when longer; nine in ten is a sorted
    // dictionary.
    // A dictionary whose entries do not follow each other in its data
    // stops the walk at the look-up's limit: what was read still tells.
    if (!read)
        qCInfo(wordServicesLog).noquote() << "The order of the lists of" << dictionary->indexPath()
                                          << "was judged from" << lists << "of them:" << read.message();
    const bool result = lists >= kMinSortSample && double(sorted) >= 0.9 * double(lists);
    return m_sortedLists.emplace(dictionary, result).first->second;
}

BilingualDictionaryTranslator::ReverseCheck BilingualDictionaryTranslator::reverseCheckOf(DictdFile *reverse,
                                                                                         const QString &candidate,
                                                                                         const QString &word,
                                                                                         bool reverseOrdered)
{
    const QPair<const DictdFile *, QString> key(reverse, candidate + QChar(0) + word);
    if (const auto known = m_reverseChecks.constFind(key); known != m_reverseChecks.constEnd())
        return *known;
    ReverseCheck check;
    qsizetype e = 0;
    const Result<void> read = reverse->defineEach(candidate, [&](const QByteArray &raw) {
        check.inReverse = true;
        const Entry r = parseEntry(QString::fromUtf8(raw));
        QSet<QString> said;
        for (const QStringList &sense : r.senses)
            for (const QString &t : sense)
                said.insert(t.toCaseFolded());
        for (const QStringList &sense : r.senses) {
            qsizetype at = -1;
            for (qsizetype k = 0; k < sense.size() && at < 0; ++k) {
                if (sense.at(k).compare(word, Qt::CaseInsensitive) == 0)
                    at = k;
                else if (holdsAsPart(sense.at(k), word))
                    check.givesPart = true;
            }
            if (at < 0)
                continue;
            // Where the lists are in order of use, the first word is the
            // entry's main sense; where they are sorted, the word's share of
            // all the entry says tells it instead.
            const double main = reverseOrdered ? (at == 0 ? kReverseMainWeight : 0)
                                               : kReverseMainWeight / double(std::max<qsizetype>(said.size(), 1));
            double value = kReverseBase + main + (e == 0 ? kReverseFirstEntryWeight : 0)
                           + std::min(r.examples, kReverseExamplesCounted) * kReverseExampleWeight
                           - (r.marked ? kReverseMarkedLoss : 0);
            check.back = std::max(check.back, value);
        }
        ++e;
        // No later entry can say more than this one said: the rest is not
        // read (what gives only a phrase matters only when none gives the
        // word).
        return e < kMaxEntries && check.back < kMostLaterReverseValue;
    });
    if (!read)
        throw TranslationError(QStringLiteral("The dictionary cannot be read: %1").arg(read.message()));
    m_reverseChecks.insert(key, check);
    return check;
}

const QList<BilingualDictionaryTranslator::Entry> &BilingualDictionaryTranslator::entriesOf(DictdFile *dictionary,
                                                                                            const QString &word)
{
    const QPair<const DictdFile *, QString> key(dictionary, word);
    if (const auto read = m_entriesRead.constFind(key); read != m_entriesRead.constEnd())
        return *read;
    const Result<QList<QByteArray>> defined = dictionary->define(word);
    if (!defined)
        throw TranslationError(QStringLiteral("The dictionary cannot be read: %1").arg(defined.message()));
    const QList<QByteArray> &raw = defined.value();
    QList<Entry> entries;
    for (qsizetype i = 0; i < raw.size() && i < kMaxEntries; ++i)
        entries << parseEntry(QString::fromUtf8(raw.at(i)));
    return *m_entriesRead.insert(key, std::move(entries));
}

QList<DictionaryCandidate> BilingualDictionaryTranslator::candidatesOf(const QString &word, const QString &from,
                                                              const QString &to)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_deadline = QDeadlineTimer(QDeadlineTimer::Forever);
    m_entriesRead.clear();
    m_reverseChecks.clear();
    QList<DictionaryCandidate> ranked = rankCandidates(word, from, to, RankingDepth::Whole);
    m_entriesRead.clear();
    m_reverseChecks.clear();
    return ranked;
}

void BilingualDictionaryTranslator::checkDeadline(qsizetype step) const
{
    if (step % kDeadlineStride == 0 && m_deadline.hasExpired())
        throw TranslationError(
            QStringLiteral("The dictionary did not finish the translation within %1 seconds.").arg(m_timeoutMs / 1000));
}

QList<DictionaryCandidate> BilingualDictionaryTranslator::rankCandidates(const QString &word, const QString &from,
                                                                const QString &to, RankingDepth depth)
{
    const Result<DictdFile *> opened = dictionaryOf(from, to);
    if (!opened)
        throw TranslationError(opened.message());
    DictdFile *dictionary = *opened;
    const QList<Entry> entries = entriesOf(dictionary, word); // a copy: the reverse look-ups add to the store
    // A dictionary that sorts its lists alphabetically says nothing by the
    // place of a word in them.
    const double placeWeight = listsSorted(dictionary) ? 0.0 : 0.5;

    struct Weighed
    {
        QString text;
        double best = -1e9;
        int senses = 0;
        int order = 0;
        double back = 0;   // what the reverse dictionary said for it
        bool held = false; // the target's thesaurus holds it
        bool inReverse = false; // the reverse dictionary has an entry for it
        bool partOnly = false;  // that entry gives only phrases holding the word
    };
    // Each pass over the candidates is one look-up per candidate (hash
    // sets, no list searches), so a huge entry costs time in proportion to
    // its size, and the deadline is looked at as the passes go.
    QList<Weighed> weighed;
    QHash<QString, qsizetype> indexOf; // text -> place in weighed
    qsizetype steps = 0;
    for (const Entry &entry : entries) {
        const QSet<QString> withGrammar(entry.withGrammar.begin(), entry.withGrammar.end());
        for (const QStringList &sense : entry.senses) {
            for (qsizetype i = 0; i < sense.size(); ++i) {
                checkDeadline(++steps);
                const QString &text = sense.at(i);
                double score = std::min(entry.examples, 4) * 0.75;
                // Where the order says something, the first sense of the
                // first entry is the word's main one ("table": stół, the
                // noun, before stołowy, the adjective).
                if (placeWeight > 0 && &entry == &entries.first() && &sense == &entry.senses.first())
                    score += kMainSenseWeight;
                if (entry.weighsAsMarked(sense))
                    score -= 2;
                if (withGrammar.contains(text))
                    score += 1.5;
                score -= placeWeight * double(std::min<qsizetype>(i, 4));
                if (text.contains(QLatin1Char(' ')) || text.contains(QLatin1Char('.')))
                    score -= 2.5;
                const auto found = indexOf.constFind(text);
                if (found == indexOf.constEnd()) {
                    indexOf.insert(text, weighed.size());
                    weighed << Weighed{text, score, 1, int(weighed.size())};
                } else {
                    Weighed &w = weighed[*found];
                    w.best = std::max(w.best, score);
                    ++w.senses;
                }
            }
        }
    }

    // A candidate the examples use is a usual translation; one that holds a
    // shorter candidate ("Trinkmilch", "weitersehen") is a narrower word.
    // A one-word candidate is looked up among the examples' words (each
    // example counted once); a phrase is searched for in them, whole words.
    QStringList examples;
    for (const Entry &entry : entries)
        examples << entry.exampleTranslations;
    QHash<QString, int> examplesUsing; // folded word -> examples using it
    for (const QString &example : std::as_const(examples)) {
        checkDeadline(++steps);
        for (const QString &w : foldedWords(example))
            ++examplesUsing[w];
    }
    // The candidates another one may hold: three letters or more, no blank.
    QSet<QString> innerWords;
    for (const Weighed &w : std::as_const(weighed))
        if (w.text.size() >= 3 && !w.text.contains(QLatin1Char(' ')))
            innerWords.insert(w.text.toCaseFolded());
    qsizetype phraseSearches = 0;
    for (Weighed &w : weighed) {
        checkDeadline(++steps);
        int uses = 0;
        if (isSingleWord(w.text)) {
            uses = examplesUsing.value(w.text.toCaseFolded());
        } else if (!examples.isEmpty() && phraseSearches++ < kMaxPhraseSearches) {
            for (const QString &example : std::as_const(examples))
                if (holdsWhole(example, w.text))
                    ++uses;
        }
        w.best += 0.5 * std::min(uses, 6);
        const QString folded = w.text.toCaseFolded();
        bool holdsShorter = false;
        for (qsizetype length = 3; !holdsShorter && length < folded.size() && length <= kMaxInnerWord; ++length)
            for (qsizetype start = 0; start + length <= folded.size(); ++start)
                if (innerWords.contains(folded.mid(start, length))) {
                    holdsShorter = true;
                    break;
                }
        if (holdsShorter)
            w.best -= 1.5;
    }

    // The reverse dictionary: a translation whose own entries give the word
    // back is what the word usually means; best as their first word, where
    // the reverse dictionary orders its lists by use, and best when the
    // word is all the entry says (a Swedish "arbetare" that gives "hand"
    // among seven words for a worker is no Swedish word for the hand).  The
    // likeliest candidates are checked first.
    std::stable_sort(weighed.begin(), weighed.end(), [](const Weighed &a, const Weighed &b) {
        return a.best + 0.75 * std::min(a.senses - 1, 3) > b.best + 0.75 * std::min(b.senses - 1, 3);
    });
    // Without the reverse dictionary the ranking only loses a hint, and
    // the user is told once why the choice may be less sure.
    DictdFile *reverse = nullptr;
    QString reverseError;
    if (serves(to, from)) {
        const Result<DictdFile *> reverseOpened = dictionaryOf(to, from);
        if (reverseOpened)
            reverse = *reverseOpened;
        else
            reverseError = reverseOpened.message();
    }
    if (!reverse)
        noteMissingReverse(from, to, reverseError);
    const bool reverseOrdered = reverse && !listsSorted(reverse);
    // Each candidate in turn, the likeliest first: what the target's
    // thesaurus says of it, which of the likeliest candidates its synonyms
    // name (the candidate the others name is the general word they are
    // kinds of: a word of two synonyms that names it, "kila": springa,
    // rusa, says more than one of twelve), and what the reverse dictionary
    // says of it.  When only the first place matters, the asking stops once
    // no candidate left unasked could take it from the best one asked.
    const qsizetype looked = std::min<qsizetype>(weighed.size(), kMaxReverseLookups);
    QHash<QString, QSet<QString>> synonymsOf; // folded candidate -> its thesaurus synonyms, folded
    QList<double> thesaurusGain(weighed.size(), 0.0), lengthLoss(weighed.size(), 0.0);
    QList<double> inherited(looked, 0.0), named(looked, 0.0);
    // `namedBy[n]`: the candidates that n's synonyms name.
    QList<QList<qsizetype>> namedBy(looked);
    qsizetype done = 0; // the candidates weighed so far: [0, done)
    const auto decided = [&]() {
        // What each candidate's weight is at least and at most, knowing
        // what the thesaurus and the reverse dictionary said so far.
        const qsizetype unknownNamers = looked - std::min(done, looked); // their synonyms not known yet
        const auto known = [&](qsizetype n) {
            const Weighed &w = weighed.at(n);
            return w.best + thesaurusGain.at(n) - lengthLoss.at(n) + (n < looked ? named.at(n) : 0.0);
        };
        qsizetype leader = -1;
        double leaderAtLeast = 0;
        for (qsizetype n = 0; n < done; ++n) {
            const Weighed &w = weighed.at(n);
            if (w.partOnly)
                continue;
            const double atLeast = known(n) + w.back;
            if (leader < 0 || atLeast > leaderAtLeast) {
                leader = n;
                leaderAtLeast = atLeast;
            }
        }
        if (leader < 0)
            return false;
        for (qsizetype n = 0; n < weighed.size(); ++n) {
            if (n == leader)
                continue;
            const Weighed &w = weighed.at(n);
            double atMost = known(n);
            if (n >= done) {
                atMost += kMostThesaurusGain;
                if (n < looked)
                    atMost += kNamedWeight * double(unknownNamers - 1) + (reverse ? kMostReverseValue : 0.0);
            } else {
                if (n < looked)
                    atMost += kNamedWeight * double(unknownNamers);
                atMost += w.back - (w.partOnly ? kPartOnlyWeight : 0.0);
                if (reverse && n < looked && !w.inReverse) {
                    // Confirmed through the candidates its synonyms name.
                    double most = 0;
                    for (const qsizetype m : namedBy.at(n))
                        most = std::max(most, m < done ? weighed.at(m).back - kInheritedLoss
                                                       : kMostReverseValue - kInheritedLoss);
                    atMost += most;
                }
            }
            if (atMost + kDecidedMargin >= leaderAtLeast)
                return false;
            // The rest are never asked, in falling order: none of them
            // could reach more than this one.
            if (n >= done && n >= looked)
                break;
        }
        return true;
    };
    // Two candidates written alike but for letter case share what the
    // thesaurus says (the one asked last): their weights are known only
    // when both are asked, so then every candidate is.
    QSet<QString> texts;
    for (qsizetype n = 0; n < weighed.size(); ++n) {
        checkDeadline(++steps);
        weighed[n].best += 0.75 * std::min(weighed.at(n).senses - 1, 3);
        texts.insert(weighed.at(n).text.toCaseFolded());
    }
    const bool mayStop = depth == RankingDepth::FirstOnly && texts.size() == weighed.size();
    for (; done < weighed.size(); ++done) {
        checkDeadline(++steps);
        if (mayStop && done > 0 && done <= looked && decided())
            break;
        const qsizetype n = done;
        Weighed &w = weighed[n];
        QStringList synonyms;
        if (thesaurusSynonyms(to, w.text, &synonyms)) {
            // A word of many synonyms has many uses: the everyday word
            // rather than the colloquial or rare one ("springa", twelve
            // synonyms, rather than "kila", two).
            QSet<QString> folded;
            for (const QString &s : std::as_const(synonyms))
                if (!s.startsWith(QLatin1Char('(')))
                    folded.insert(s.toCaseFolded());
            folded.remove(w.text.toCaseFolded());
            thesaurusGain[n] = 1.0 + kRichnessWeight * std::log2(1.0 + double(std::min(folded.size(), kRichnessCap)));
            // Everyday words are the short ones.
            lengthLoss[n] = kLengthWeight * double(std::min<qsizetype>(w.text.size(), 12));
            w.held = true;
            const QSet<QString> &mine = *synonymsOf.insert(w.text.toCaseFolded(), folded);
            if (n < looked && !mine.isEmpty()) {
                for (qsizetype m = 0; m < looked; ++m) {
                    checkDeadline(++steps);
                    if (m == n || !mine.contains(weighed.at(m).text.toCaseFolded()))
                        continue;
                    named[m] += kNamedWeight / double(mine.size());
                    namedBy[n] << m;
                }
            }
        }
        if (reverse && n < looked) {
            const ReverseCheck check = reverseCheckOf(reverse, w.text, word, reverseOrdered);
            w.inReverse = check.inReverse;
            w.back = check.back;
            // Its entries translate only a longer phrase or compound of the
            // word ("bokförare": "book-keeper"): the dictionary filed it
            // under the phrase's first word.
            w.partOnly = w.back == 0 && check.givesPart;
        }
    }
    if (texts.size() != weighed.size()) {
        // As the thesaurus's answers stand once all are in.
        named.fill(0.0);
        for (qsizetype n = 0; n < looked; ++n) {
            namedBy[n].clear();
            const auto mine = synonymsOf.constFind(weighed.at(n).text.toCaseFolded());
            if (mine == synonymsOf.constEnd() || mine->isEmpty())
                continue;
            for (qsizetype m = 0; m < looked; ++m) {
                checkDeadline(++steps);
                if (m == n || !mine->contains(weighed.at(m).text.toCaseFolded()))
                    continue;
                named[m] += kNamedWeight / double(mine->size());
                namedBy[n] << m;
            }
        }
    }
    QList<bool> asked(weighed.size(), false);
    for (qsizetype n = 0; reverse && n < std::min(done, looked); ++n)
        asked[n] = true;
    for (qsizetype n = 0; n < weighed.size(); ++n) {
        Weighed &w = weighed[n];
        if (asked.at(n)) {
            w.best += w.back;
            if (w.partOnly)
                w.best -= kPartOnlyWeight;
        }
        if (w.held) {
            w.best += thesaurusGain.at(n);
            w.best -= lengthLoss.at(n);
        }
    }
    // A candidate the reverse dictionary does not hold at all, though the
    // target's thesaurus makes it a synonym of candidates that it gives the
    // word back for, is confirmed through them ("barn", the synonym of
    // "telning" and "unge": child).
    for (qsizetype n = 0; reverse && n < looked; ++n) {
        if (weighed.at(n).inReverse)
            continue;
        for (const qsizetype m : namedBy.at(n)) {
            checkDeadline(++steps);
            if (weighed.at(m).back > 0)
                inherited[n] = std::max(inherited.at(n), weighed.at(m).back - kInheritedLoss);
        }
    }
    for (qsizetype n = 0; n < looked; ++n) {
        weighed[n].best += inherited.at(n) + named.at(n);
        weighed[n].back = std::max(weighed.at(n).back, inherited.at(n));
    }
    std::stable_sort(weighed.begin(), weighed.end(), [](const Weighed &a, const Weighed &b) {
        return a.best > b.best
               || (a.best == b.best && winsTie({a.held, a.back, a.order}, {b.held, b.back, b.order}));
    });
    QList<DictionaryCandidate> out;
    for (const Weighed &w : std::as_const(weighed))
        out << DictionaryCandidate{w.text, w.best, w.partOnly};
    return out;
}

namespace {

// Whether the byte at `at` of UTF-8 text continues a word: a letter, a digit
// or any byte of a character beyond ASCII.
bool continuesWord(const QByteArray &text, qsizetype at)
{
    if (at < 0 || at >= text.size())
        return false;
    const auto c = static_cast<unsigned char>(text.at(at));
    return c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

BilingualDictionaryTranslator::ReverseText &BilingualDictionaryTranslator::reverseTextOf(DictdFile *reverse)
{
    if (const auto known = m_reverseTexts.find(reverse); known != m_reverseTexts.end())
        return known->second;
    // One pass over the entries, copying their bytes into one buffer: what
    // a word needs is found in it later, only the entries that hold the word
    // read apart (reading every entry apart cost the first word 1-2 s).
    ReverseText text;
    qsizetype steps = 0;
    const Result<void> read = reverse->forEachEntry(
        [&](const QByteArray &headword, const QByteArray &raw) {
            checkDeadline(++steps);
            if (headword.startsWith("00-database") || headword.startsWith("00database"))
                return true;
            text.starts << text.raw.size();
            text.raw += raw;
            text.raw += '\n';
            return true;
        },
        kMaxReverseIndexBytes);
    if (!read)
        throw TranslationError(QStringLiteral("The dictionary cannot be read: %1").arg(read.message()));
    text.lowered = text.raw.toLower();
    return m_reverseTexts.emplace(reverse, std::move(text)).first->second;
}

QList<BilingualDictionaryTranslator::ReverseHit> BilingualDictionaryTranslator::reverseHitsOf(DictdFile *reverse,
                                                                                              const QString &word)
{
    ReverseText &text = reverseTextOf(reverse);
    const QString folded = word.toCaseFolded();
    if (const auto known = text.found.constFind(folded); known != text.found.constEnd())
        return *known;
    // The entries where the word stands as a whole word, lower-case or
    // capitalized (the buffer is lowered in ASCII only, so "Ärger" is
    // looked for as it is written).
    QSet<QByteArray> needles{word.toLower().toUtf8().toLower()};
    if (!word.isEmpty())
        needles.insert((word.left(1).toUpper() + word.mid(1).toLower()).toUtf8().toLower());
    QList<qsizetype> entries;
    qsizetype steps = 0;
    for (const QByteArray &needle : std::as_const(needles)) {
        if (needle.isEmpty())
            continue;
        const QByteArrayMatcher matcher(needle);
        for (qsizetype at = matcher.indexIn(text.lowered); at >= 0; at = matcher.indexIn(text.lowered, at + 1)) {
            checkDeadline(++steps);
            if (continuesWord(text.lowered, at - 1) || continuesWord(text.lowered, at + needle.size()))
                continue;
            const auto after = std::upper_bound(text.starts.cbegin(), text.starts.cend(), at);
            const qsizetype entry = qsizetype(after - text.starts.cbegin()) - 1;
            if (entry >= 0 && (entries.isEmpty() || entries.last() != entry))
                entries << entry;
            if (entries.size() >= kMaxReverseEntriesRead)
                break;
        }
    }
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    QList<ReverseHit> hits;
    for (const qsizetype e : std::as_const(entries)) {
        checkDeadline(++steps);
        const qsizetype start = text.starts.at(e);
        const qsizetype end = e + 1 < text.starts.size() ? text.starts.at(e + 1) : text.raw.size();
        const QString raw = QString::fromUtf8(text.raw.constData() + start, end - start);
        const QString target = headwordOf(raw);
        if (target.isEmpty())
            continue;
        const Entry entry = parseEntry(raw);
        for (qsizetype n = 0; n < entry.senses.size(); ++n) {
            const QStringList &sense = entry.senses.at(n);
            for (qsizetype place = 0; place < sense.size(); ++place)
                if (sense.at(place).toCaseFolded() == folded)
                    hits << ReverseHit{target, reverseValue(place, n, entry)};
        }
    }
    text.found.insert(folded, hits);
    return hits;
}

QList<DictionaryCandidate> BilingualDictionaryTranslator::candidatesFromReverse(const QString &word,
                                                                                const QString &from, const QString &to)
{
    if (!serves(to, from))
        return {};
    for (const DictionaryPair &p : std::as_const(m_pairs))
        if (p.from == to && p.to == from && QFileInfo(p.dataPath).size() > kMaxReverseIndexFile)
            return {};
    const Result<DictdFile *> reverse = dictionaryOf(to, from);
    if (!reverse)
        return {};
    const QList<ReverseHit> hits = reverseHitsOf(*reverse, word);
    // Each headword once: its best weight, more for each further sense
    // giving the word, more for a word the target's thesaurus holds, less
    // for a phrase.
    QList<DictionaryCandidate> out;
    QHash<QString, qsizetype> at;
    QHash<QString, int> count;
    for (const ReverseHit &hit : hits) {
        const auto found = at.constFind(hit.headword);
        if (found == at.constEnd()) {
            at.insert(hit.headword, out.size());
            out << DictionaryCandidate{hit.headword, hit.value};
        } else {
            out[*found].score = std::max(out.at(*found).score, hit.value);
        }
        ++count[hit.headword];
    }
    for (DictionaryCandidate &c : out) {
        c.score += 0.75 * std::min(count.value(c.text) - 1, 3);
        if (c.text.contains(QLatin1Char(' ')))
            c.score -= 2.5;
        if (thesaurusHolds(to, c.text))
            c.score += 1.0;
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const DictionaryCandidate &a, const DictionaryCandidate &b) { return a.score > b.score; });
    return out;
}

QString BilingualDictionaryTranslator::translateWord(const QString &word, const QString &from, const QString &to,
                                                     bool *found)
{
    *found = false;
    if (word.size() > kMaxWordLength)
        return word;
    // A candidate that translates only a phrase of the word is no
    // translation of it: "bokförare" (book-keeper) for "book" misleads more
    // than the word's being missing.
    const auto withoutParts = [](QList<DictionaryCandidate> list) {
        list.removeIf([](const DictionaryCandidate &c) { return c.partOnly; });
        return list;
    };
    QList<DictionaryCandidate> candidates = withoutParts(rankCandidates(word, from, to, RankingDepth::FirstOnly));
    if (candidates.isEmpty() && word.at(0).isUpper())
        candidates = withoutParts(rankCandidates(word.toLower(), from, to, RankingDepth::FirstOnly));
    // A small dictionary lacks everyday words ("car" in English-Polish) its
    // reverse holds as translations ("samochód: car").
    if (candidates.isEmpty())
        candidates = candidatesFromReverse(word, from, to);
    *found = !candidates.isEmpty();
    return candidates.isEmpty() ? word : candidates.first().text;
}

QString BilingualDictionaryTranslator::translate(const QString &text, const QString &from, const QString &to)
{
    const QString problem = missingPairMessage(from, to);
    if (!problem.isEmpty())
        throw TranslationError(problem);
    if (from == to || text.trimmed().isEmpty())
        return text;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_deadline = QDeadlineTimer(std::max(0, m_timeoutMs));
    // What is read for this text is kept for it alone: a dictionary
    // replaced on disk is read afresh by the next translation.
    m_entriesRead.clear();
    m_reverseChecks.clear();
    struct Forget
    {
        BilingualDictionaryTranslator &translator;
        ~Forget()
        {
            translator.m_entriesRead.clear();
            translator.m_reverseChecks.clear();
        }
    } forget{*this};
    // Word by word: the letters of each run are looked up, what stands
    // between them stays.  A word costs a few milliseconds; a long text is
    // bounded by its number of words and by the time-out.
    QElapsedTimer clock;
    clock.start();
    QString out;
    int words = 0;
    bool translatedAny = false;
    qsizetype i = 0;
    while (i < text.size()) {
        if (clock.elapsed() > m_timeoutMs)
            throw TranslationError(
                QStringLiteral("The dictionary did not finish the translation within %1 seconds.").arg(m_timeoutMs / 1000));
        if (!text.at(i).isLetterOrNumber()) {
            out += text.at(i++);
            continue;
        }
        qsizetype end = i;
        while (end < text.size()
               && (text.at(end).isLetterOrNumber() || text.at(end) == QLatin1Char('-')
                   || (text.at(end) == QLatin1Char('\'') && end + 1 < text.size() && text.at(end + 1).isLetter())))
            ++end;
        if (++words > kMaxWords)
            throw TranslationError(QStringLiteral("The dictionary translates at most %1 words at a time; "
                                                  "translate a shorter text.")
                                       .arg(kMaxWords));
        bool found = false;
        out += translateWord(text.mid(i, end - i), from, to, &found);
        translatedAny = translatedAny || found;
        i = end;
    }
    // A text none of whose words the dictionary holds is no translation:
    // handed on, "car" would pass for Polish (where it means a tsar).
    if (!translatedAny)
        throw TranslationError(noTranslationMessage(text.trimmed(), from, to));
    return out;
}

bool BilingualDictionaryTranslator::winsTie(const TieBreak &a, const TieBreak &b)
{
    // Equal weights: the word the target's thesaurus holds (it gets a
    // column of synonyms), then the one the reverse dictionary gives the
    // source word back for more surely, then the dictionary's order.
    if (a.held != b.held)
        return a.held;
    if (a.back != b.back)
        return a.back > b.back;
    return a.order < b.order;
}

QString BilingualDictionaryTranslator::noTranslationMessage(const QString &text, const QString &from,
                                                            const QString &to) const
{
    QString dictionary;
    for (const DictionaryPair &p : m_pairs)
        if (p.from == from && p.to == to)
            dictionary = p.name;
    return QStringLiteral("No translation of \u201c%1\u201d into %2: the dictionary %3 does not hold it.")
        .arg(text, QLocale::languageToString(QLocale::codeToLanguage(to)), dictionary);
}

void BilingualDictionaryTranslator::noteMissingReverse(const QString &from, const QString &to,
                                                       const QString &error)
{
    const QString key = from + QLatin1Char('>') + to;
    std::lock_guard<std::mutex> lock(m_notesMutex);
    if (m_reverseNotes.contains(key))
        return;
    const QString reverse = QStringLiteral("freedict-%1-%2")
                                .arg(QLocale::languageToCode(QLocale::codeToLanguage(to), QLocale::ISO639Part2T),
                                     QLocale::languageToCode(QLocale::codeToLanguage(from), QLocale::ISO639Part2T));
    const QString note =
        error.isEmpty()
            ? QStringLiteral("The reverse dictionary %1 is not installed: the translation is the likeliest "
                             "of the dictionary's, unchecked (sudo apt install dict-%1).")
                  .arg(reverse)
            : QStringLiteral("The reverse dictionary %1 cannot be read (%2): the translation is the likeliest "
                             "of the dictionary's, unchecked.")
                  .arg(reverse, error);
    qCWarning(wordServicesLog).noquote() << note;
    m_reverseNotes.insert(key, note);
}

QString BilingualDictionaryTranslator::noteFor(const QString &from, const QString &to) const
{
    std::lock_guard<std::mutex> lock(m_notesMutex);
    return m_reverseNotes.value(from + QLatin1Char('>') + to);
}
