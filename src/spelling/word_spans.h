#pragma once
#include <QString>
#include <QVector>

// The words of a paragraph as spelling sees them, and a replacement put
// into the letter case of the word it replaces.
namespace spellmarks {
// One word of a paragraph that the spelling check looks at.
struct WordSpan
{
    int start = 0;
    int length = 0;
};
// The words of a paragraph worth checking: runs of letters (with inner
// apostrophes); words with digits, web addresses and e-mail addresses are
// left out.
QVector<WordSpan> checkableWords(const QString &text);
// `replacement` in the letter case of `original`: an all-capitals word
// (of two letters or more) gives capitals, a capitalised word a capitalised
// replacement, anything else the replacement as it is.
QString matchCase(const QString &original, const QString &replacement);
} // namespace spellmarks
