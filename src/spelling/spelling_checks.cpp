/*
 * Splits text into words by a LetterSet, puts each to a dictionary callback and lets hooks replace
 * the rejected ones in the caller's string while walking it. The anagram search builds every
 * ordering recursively, asks the dictionary once per distinct ordering and keeps each accepted
 * word once, case-folded.
 */
#include "spelling/spelling_checks.h"

#include <QHash>
#include <QSet>

namespace spelling {

LetterSet LetterSet::asciiLetters()
{
    std::bitset<256> set;
    for (int c = 'A'; c <= 'Z'; ++c)
        set.set(c);
    for (int c = 'a'; c <= 'z'; ++c)
        set.set(c);
    return LetterSet{set};
}

bool LetterSet::isLetter(const QString &text, qsizetype index) const
{
    // Out-of-range indices count as no letter, which is what stops the scanning loops at the
    // text's end.
    if (index < 0 || index >= text.size())
        return false;
    const QChar ch = text.at(index);
    if (custom) {
        const ushort code = ch.unicode();
        // With a custom set only the Latin-1 range can match; any character from code 256 up ends
        // a word.
        return code < 256 && custom->test(code);
    }
    if (ch.isLetter() || ch.isMark())
        return true;
    // An apostrophe between two letters belongs to the word ("don't").
    if (ch == QLatin1Char('\'') || ch == QChar(0x2019)) {
        auto plainLetter = [&](qsizetype i) {
            return i >= 0 && i < text.size() && (text.at(i).isLetter() || text.at(i).isMark());
        };
        return plainLetter(index - 1) && plainLetter(index + 1);
    }
    return false;
}

int checkText(const WordCheck &check, QString &text, const LetterSet &letters, const TextCheckHooks &hooks)
{
    int changed = 0;
    qsizetype wordStart = 0;
    auto skipToWord = [&] {
        while (wordStart < text.size() && !letters.isLetter(text, wordStart))
            ++wordStart;
    };
    skipToWord();
    while (wordStart < text.size()) {
        qsizetype pos = wordStart;
        while (letters.isLetter(text, pos))
            ++pos;
        const QString word = text.mid(wordStart, pos - wordStart);
        QStringList suggestions;
        if (!word.isEmpty() && !check(word, &suggestions)) {
            if (hooks.beforeCorrection)
                hooks.beforeCorrection(word, suggestions);
            if (hooks.showWord)
                hooks.showWord(int(wordStart), int(word.size()));
            std::optional<QString> correction;
            if (hooks.correct)
                correction = hooks.correct(word, suggestions);
            if (correction) {
                text.replace(wordStart, word.size(), *correction);
                if (hooks.replaceWord)
                    hooks.replaceWord(int(wordStart), int(word.size()), *correction);
                // Scanning resumes after the replacement, so the inserted text is never checked
                // again: for "teh" -> "the" at 4, pos becomes 7.
                pos = wordStart + correction->size();
                // A correction identical to the word still replaces it but is not counted or
                // reported.
                if (*correction != word) {
                    ++changed;
                    if (hooks.afterCorrection)
                        hooks.afterCorrection(word, *correction);
                }
            }
        }
        // For example, an empty correction leaves pos equal to wordStart, and stepping one
        // character keeps the loop from spinning.
        if (pos == wordStart) // never stand still, whatever a hook did
            ++pos;
        wordStart = pos;
        skipToWord();
    }
    return changed;
}

namespace {
struct Search
{
    const std::function<bool(const QString &)> &accepts;
    const std::function<bool()> &cancelled;
    qsizetype target;
    AnagramResult result;
    // Verdicts per exact ordering: with repeated letters the same ordering recurs, and the
    // dictionary is asked once for it.
    QHash<QString, bool> verdicts;
    QSet<QString> listedFolded;

    void recurse(const QString &prefix, const QString &remaining)
    {
        if (result.cancelled)
            return;
        if (prefix.size() == target) {
            // Cancellation is polled only at full-length orderings, so it is seen between two
            // dictionary questions.
            if (cancelled && cancelled()) {
                result.cancelled = true;
                return;
            }
            ++result.checked;
            auto it = verdicts.constFind(prefix);
            bool accepted;
            if (it == verdicts.constEnd()) {
                accepted = accepts(prefix);
                verdicts.insert(prefix, accepted);
            } else {
                accepted = it.value();
            }
            const QString folded = prefix.toCaseFolded();
            if (accepted && !listedFolded.contains(folded)) {
                listedFolded.insert(folded);
                ++result.found;
                result.anagrams << prefix;
            }
        }
        // Each step moves one remaining letter onto the prefix; "aab" yields 6 orderings, 3 of
        // them distinct, so checked ends at 6 while the dictionary is asked at most 3 times.
        for (qsizetype i = 0; i < remaining.size(); ++i)
            recurse(prefix + remaining.at(i), QString(remaining).remove(i, 1));
    }
};
} // namespace

AnagramResult anagrams(const std::function<bool(const QString &)> &accepts, const QString &input,
                       const std::function<bool()> &cancelled)
{
    Search search{accepts, cancelled, input.size(), {}, {}, {}};
    // The input is lower-cased before searching, so anagrams come back in lower case.
    search.recurse(QString(), input.toLower());
    return search.result;
}

} // namespace spelling
