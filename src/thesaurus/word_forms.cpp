/*
 * Reads English inflected words as a base form, a word class and an inflection, and makes the
 * inflections of a base form. analyse asks the database for a word's base forms and labels each
 * reading by its ending. The exception lists decide whether a form is irregular, and irregularKind
 * classifies such forms from fewer clues than regularKind. inflect prefers the exception-list
 * forms of the wanted kind and falls back on regularForm's spelling rules, which rest on
 * syllables, doublesLastLetter and consonantY. Both directions handle a phrase through its head
 * word.
 */
#include "thesaurus/word_forms.h"

#include <algorithm>

namespace wordforms {

namespace {

using WordClass = WordNetDatabase::WordClass;

bool isVowel(QChar c) { return QStringLiteral("aeiou").contains(c.toLower()); }

// The vowel groups of a word, "y" after a consonant counting as a vowel:
// near enough the syllables the ending rules ask about.
int syllables(const QString &w)
{
    // "happy" counts "a" and "y" (after p) as 2 groups. "smile" counts "i" and "e", and the
    // silent-e rule below makes it 1. "table" stays at 2 because of its "le".
    int groups = 0;
    bool inGroup = false;
    for (qsizetype i = 0; i < w.size(); ++i) {
        const bool vowel = isVowel(w.at(i)) || (w.at(i) == QLatin1Char('y') && i > 0 && !isVowel(w.at(i - 1)));
        if (vowel && !inGroup)
            ++groups;
        inGroup = vowel;
    }
    // A final silent "e" ("smile") makes no syllable of its own.
    if (groups > 1 && w.endsWith(QLatin1Char('e')) && !w.endsWith(QLatin1String("le")) && w.size() > 2 &&
        !isVowel(w.at(w.size() - 2)))
        --groups;
    return groups;
}

// "stop", "big": one syllable ending consonant, vowel, consonant doubles
// its last letter before an ending that starts with a vowel.
bool doublesLastLetter(const QString &w)
{
    // "stop" (t, o, p) and "big" double; "feel" does not, since its vowel follows another vowel,
    // and "stay" does not, since w, x and y are never doubled.
    if (w.size() < 3 || syllables(w) != 1)
        return false;
    const QChar last = w.back();
    const QChar middle = w.at(w.size() - 2);
    const QChar before = w.at(w.size() - 3);
    return !isVowel(last) && !QStringLiteral("wxy").contains(last) && isVowel(middle) && !isVowel(before);
}

// "city" and "happy" qualify; "play" does not, nor does a lone "y".
bool consonantY(const QString &w) { return w.size() > 1 && w.endsWith(QLatin1Char('y')) && !isVowel(w.at(w.size() - 2)); }

// Classifies a form taken from an exception list by its ending alone. Every irregular noun form is
// a plural. A verb form that ends neither in "ing" nor in a single "s" counts as past, so "went"
// and "gone" both do. An adjective or adverb form is comparative unless it ends in "est".
Inflection irregularKind(const QString &form, WordClass c)
{
    switch (c) {
    case WordClass::Noun:
        return Inflection::Plural;
    case WordClass::Verb:
        if (form.endsWith(QLatin1String("ing")))
            return Inflection::Gerund;
        if (form.endsWith(QLatin1Char('s')) && !form.endsWith(QLatin1String("ss")))
            return Inflection::ThirdPerson;
        return Inflection::Past;
    case WordClass::Adjective:
    case WordClass::Adverb:
        return form.endsWith(QLatin1String("est")) ? Inflection::Superlative : Inflection::Comparative;
    }
    return Inflection::None;
}

// Gives None when the ending fits no inflection of the class, and analyse then drops the reading.
// For a verb, the endings are tested in the order "ing", "ed", "s".
Inflection regularKind(const QString &word, WordClass c)
{
    switch (c) {
    case WordClass::Noun:
        return word.endsWith(QLatin1Char('s')) || word.endsWith(QLatin1String("men")) ? Inflection::Plural : Inflection::None;
    case WordClass::Verb:
        if (word.endsWith(QLatin1String("ing")))
            return Inflection::Gerund;
        if (word.endsWith(QLatin1String("ed")))
            return Inflection::Past;
        if (word.endsWith(QLatin1Char('s')))
            return Inflection::ThirdPerson;
        return Inflection::None;
    case WordClass::Adjective:
    case WordClass::Adverb:
        if (word.endsWith(QLatin1String("est")))
            return Inflection::Superlative;
        if (word.endsWith(QLatin1String("er")))
            return Inflection::Comparative;
        return Inflection::None;
    }
    return Inflection::None;
}

// The regular form; empty when the word is no plain lower-case word.
QString regularForm(const QString &w, WordClass c, Inflection inflection)
{
    // Any capital, digit, space or other character that is not lower case, except the hyphen,
    // rejects the word.
    if (w.isEmpty() || std::any_of(w.cbegin(), w.cend(), [](QChar ch) { return !ch.isLower() && ch != QLatin1Char('-'); }))
        return QString();
    switch (inflection) {
    case Inflection::None:
        return w;
    case Inflection::Plural:
    case Inflection::ThirdPerson:
        // "box" -> "boxes", "church" -> "churches", "city" -> "cities", "lamp" -> "lamps".
        if (w.endsWith(QLatin1Char('s')) || w.endsWith(QLatin1Char('x')) || w.endsWith(QLatin1Char('z')) ||
            w.endsWith(QLatin1String("ch")) || w.endsWith(QLatin1String("sh")))
            return w + QStringLiteral("es");
        if (consonantY(w))
            return w.chopped(1) + QStringLiteral("ies");
        return w + QLatin1Char('s');
    case Inflection::Past:
        // Tested in this order: "smile" -> "smiled", "cry" -> "cried", "stop" -> "stopped",
        // "climb" -> "climbed".
        if (w.endsWith(QLatin1Char('e')))
            return w + QLatin1Char('d');
        if (consonantY(w))
            return w.chopped(1) + QStringLiteral("ied");
        if (doublesLastLetter(w))
            return w + w.back() + QStringLiteral("ed");
        return w + QStringLiteral("ed");
    case Inflection::Gerund:
        // "die" -> "dying". A final e is dropped ("smile" -> "smiling") unless it follows e, y or
        // o ("see" -> "seeing") or the word has two letters.
        if (w.endsWith(QLatin1String("ie")))
            return w.chopped(2) + QStringLiteral("ying");
        if (w.endsWith(QLatin1Char('e')) && !w.endsWith(QLatin1String("ee")) && !w.endsWith(QLatin1String("ye")) &&
            !w.endsWith(QLatin1String("oe")) && w.size() > 2)
            return w.chopped(1) + QStringLiteral("ing");
        if (doublesLastLetter(w))
            return w + w.back() + QStringLiteral("ing");
        return w + QStringLiteral("ing");
    case Inflection::Comparative:
    case Inflection::Superlative: {
        const bool most = inflection == Inflection::Superlative;
        const int count = syllables(w);
        // Adverbs, hyphenated words, words of three or more syllables, and two-syllable words not
        // ending in consonant plus y take "more" or "most": "careful" -> "more careful". "happy"
        // goes on to "happier".
        if (c == WordClass::Adverb || w.contains(QLatin1Char('-')) || count > 2 || (count == 2 && !consonantY(w)))
            return (most ? QStringLiteral("most ") : QStringLiteral("more ")) + w;
        const QString ending = most ? QStringLiteral("est") : QStringLiteral("er");
        if (consonantY(w))
            return w.chopped(1) + QLatin1Char('i') + ending;
        // ending.mid(1) drops the ending's own e: "large" -> "larger", "largest". Then "big" ->
        // "bigger", else "tall" -> "taller".
        if (w.endsWith(QLatin1Char('e')))
            return w + ending.mid(1);
        if (doublesLastLetter(w))
            return w + w.back() + ending;
        return w + ending;
    }
    }
    return QString();
}

} // namespace

QList<Analysis> analyse(WordNetDatabase &database, const QString &word)
{
    QList<Analysis> readings;
    // simplified() trims the ends and collapses inner white space, so splitting at one space finds
    // the head word.
    const QString w = word.simplified();
    if (w.isEmpty())
        return readings;
    for (const WordNetDatabase::BaseForm &form : database.baseForms(w)) {
        // A base form equal to the word itself means the word is already in its base form for that
        // reading, which gives no analysis.
        if (form.lemma.compare(w, Qt::CaseInsensitive) == 0)
            continue;
        // A phrase is read by its head: "went up" is irregular as "went" is.
        const QString head = w.toLower().section(QLatin1Char(' '), 0, 0);
        const QString baseHead = form.lemma.section(QLatin1Char(' '), 0, 0);
        // Irregular when the exception list maps either the whole phrase to the base, or its first
        // word to the base's first word ("went" to "go" for "went up").
        const bool irregular = database.exceptionBases(w, form.wordClass).contains(form.lemma) ||
                               database.exceptionBases(head, form.wordClass).contains(baseHead);
        // The kind is judged from the lower-cased head word alone, so "went up" is classified as
        // "went" is.
        const Inflection kind = irregular ? irregularKind(head, form.wordClass) : regularKind(head, form.wordClass);
        if (kind != Inflection::None)
            readings << Analysis{form.lemma, form.wordClass, kind};
    }
    return readings;
}

QStringList inflect(WordNetDatabase &database, const QString &word, WordClass wordClass, Inflection inflection)
{
    const QString w = word.simplified();
    // With nothing to inflect, the simplified word comes back on its own, even when it is empty.
    if (inflection == Inflection::None || w.isEmpty())
        return {w};
    if (w.contains(QLatin1Char(' '))) {
        // The head takes the ending: a verb's first word ("go up" ->
        // "went up"), a noun's last or the one before "of" ("sources of
        // light").  An adjective phrase has no head to trust.
        QStringList words = w.split(QLatin1Char(' '));
        qsizetype head = -1;
        if (wordClass == WordClass::Verb)
            head = 0;
        else if (wordClass == WordClass::Noun)
            head = words.contains(QStringLiteral("of")) ? words.indexOf(QStringLiteral("of")) - 1 : words.size() - 1;
        // Adjective and adverb phrases end here with an empty list.
        if (head < 0)
            return {};
        QStringList phrases;
        // Each form of the head gives one phrase, in the head's order, the other words unchanged.
        for (const QString &form : inflect(database, words.at(head), wordClass, inflection)) {
            words[head] = form;
            phrases << words.join(QLatin1Char(' '));
        }
        return phrases;
    }
    QStringList forms;
    // Forms of the wrong kind are filtered out by classifying each one as analyse would, and a
    // repeated form is kept once. The test uses lower case, but the database's spelling is what is
    // returned.
    for (const QString &irregular : database.irregularForms(w, wordClass))
        if (irregularKind(irregular.toLower(), wordClass) == inflection && !forms.contains(irregular))
            forms << irregular;
    // Once an irregular form of the kind exists, no regular form is made alongside it.
    if (!forms.isEmpty())
        return forms;
    const QString regular = regularForm(w, wordClass, inflection);
    // A word that regularForm rejects gives an empty list, not a list holding an empty string.
    return regular.isEmpty() ? QStringList() : QStringList{regular};
}

} // namespace wordforms
