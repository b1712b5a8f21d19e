/*
 * Splits a paragraph at whitespace into tokens, drops whole tokens that look like addresses, and
 * cuts each remaining token into runs of letters, digits and marks, joined across inner
 * apostrophes; runs holding a digit are not reported. matchCase copies the casing pattern of a
 * word onto its replacement.
 */
#include "spelling/word_spans.h"

#include <algorithm>

namespace spellmarks {

namespace {
bool isApostrophe(QChar c) { return c == QLatin1Char('\'') || c == QChar(0x2019); }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c.isMark(); }

// Web and e-mail addresses are names, not words of the language.
bool isAddress(QStringView token)
{
    if (token.contains(QLatin1String("://")) || token.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return true;
    const qsizetype at = token.indexOf(QLatin1Char('@'));
    return at > 0 && token.indexOf(QLatin1Char('.'), at) > at + 1;
}
} // namespace

QVector<WordSpan> checkableWords(const QString &text)
{
    QVector<WordSpan> out;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        while (i < n && text.at(i).isSpace())
            ++i;
        int end = i;
        while (end < n && !text.at(end).isSpace())
            ++end;
        if (end > i && !isAddress(QStringView(text).mid(i, end - i))) {
            int k = i;
            while (k < end) {
                while (k < end && !isWordChar(text.at(k)))
                    ++k;
                const int start = k;
                bool digit = false;
                while (k < end) {
                    const QChar c = text.at(k);
                    if (isWordChar(c)) {
                        digit = digit || c.isDigit();
                        ++k;
                    } else if (isApostrophe(c) && k + 1 < end && isWordChar(text.at(k + 1)) && k > start) {
                        ++k;
                    } else {
                        break;
                    }
                }
                if (k > start && !digit)
                    out.append({start, k - start});
            }
        }
        i = end;
    }
    return out;
}

QString matchCase(const QString &original, const QString &replacement)
{
    int letters = 0, upper = 0;
    for (const QChar c : original) {
        if (c.isLetter()) {
            ++letters;
            if (c.isUpper())
                ++upper;
        }
    }
    // A single capital such as "I" falls through to the capitalised case; "TEH" -> "THE", "Teh" ->
    // "The".
    if (letters >= 2 && upper == letters)
        return replacement.toUpper();
    const auto first = std::find_if(original.begin(), original.end(), [](QChar c) { return c.isLetter(); });
    if (first != original.end() && first->isUpper() && !replacement.isEmpty())
        return replacement.left(1).toUpper() + replacement.mid(1);
    return replacement;
}

} // namespace spellmarks
