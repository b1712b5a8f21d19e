#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "thesaurus/language_table.h"
#include "thesaurus/synonym_provider.h"

// One word of a result column and the level at which it was found (0, 1, 2).
struct ColumnWord
{
    QString text;
    int level;
};

// How deep GO looks: the synonyms, also their synonyms, a third level; or
// the level box holds a typed text that names none of them (looked up as
// Quick Match, without Alpha 3's limit of words).
enum class GoLevel { QuickMatch, Ideaburst, Alpha3, Unnamed };

// The level at a position of the level box (0, 1, 2); any other position
// is a typed text that names none.
GoLevel goLevelAt(int position);

// The hook GO asks for the level, again for every first-level word.
using GoLevelHook = std::function<GoLevel()>;

// What GO reads from the main window.
struct GoRequest
{
    QString phrase;                 // text of phraseEdit
    Language thesaurusLanguage = langs::languages().first(); // thesaurusLanguageBox choice
    bool router = false;            // routerCheck
    QString routerFrom, routerTo;   // translateFromBox / translateToBox texts
};

// What GO does to the main window.  Every hook is optional.
struct GoHooks
{
    std::function<void()> clearColumns;          // remove all columns, hide the results area
    std::function<void()> resetCancel;           // clears the cancel request
    std::function<bool()> cancelled;             // cancelRequested, polled before each first-level word
    GoLevelHook level;                           // the level box's level, re-read per first-level word
    // thesaurusLanguageBox choice, read for every piece and at an ending before the first
    // piece; without this hook request.thesaurusLanguage stands for it.
    std::function<Language()> thesaurusLanguage;
    std::function<void(int maximum)> progressStart; // text "Generating word lists", cancel hidden, maximum, show
    std::function<void(const QString &)> progressText;
    std::function<void(int)> progressPosition;
    // The translation of a piece; may throw (GO then ends with the reason,
    // keeping the columns made).  Without this hook the text passes through
    // untranslated.
    std::function<QString(const QString &text, const QString &from, const QString &to)> translate;
    // The base forms the spelling dictionary of a language other than
    // English gives for a word its thesaurus lacks ("Häuser" -> "Haus"),
    // tried after its other forms; unset: none.
    std::function<QStringList(const Language &language, const QString &word)> stemsOf;
    std::function<void(int columnNumber, const QString &caption)> columnStarted; // create panel + label
    std::function<void(const QString &caption)> captionChanged;                  // router: "  " + translation
    // The column just started gets no words (or an error ended GO while it
    // was being built): remove it.
    std::function<void()> columnDropped;
    // The piece's word is not in the thesaurus: the column shows the words of
    // `shownForm` (its base form "climb" for "climbed", or a spelling
    // variant), the caption staying the word as typed.  Before columnCompleted.
    std::function<void(const QString &word, const QString &shownForm)> otherFormShown;
    std::function<void(const QList<ColumnWord> &words)> columnCompleted;         // fill it, end batch update
    // The ending (hide progress, show results area); runs on every way out,
    // errors included.
    std::function<void()> finished;
};

// message: empty, or the text to show the user (a refusal or missing data).
struct GoOutcome
{
    QString message;
    int wordsInPhrase = -1;  // -1 when GO ended before counting the pieces
    int columns = 0;         // columns completed
    int lookups = 0;         // synonym lookups made
};

// The "GO" word-list generation: cuts a phrase into pieces and builds one
// column of synonyms (and synonyms of synonyms) per piece.  It looks words
// up with the language passed on each call and changes no state of the
// provider, so it may run off the interface thread (its hooks then run
// there too).
class WordListGenerator
{
public:
    explicit WordListGenerator(const SynonymProvider &provider) : m_lookup(provider.lookup()) {}
    explicit WordListGenerator(SynonymLookup lookup) : m_lookup(std::move(lookup)) {}

    // Runs GO.  Exceptions from translate or lookups propagate after the
    // ending ran.
    GoOutcome run(const GoRequest &request, const GoHooks &hooks);

    // The quote pass, then a split at every blank (empty pieces kept).
    static QStringList splitPhrase(const QString &phrase);
    // Piece with "_" -> blank, blanks and control characters trimmed.
    static QString lookupText(const QString &piece);
    // Lookup text with every blank replaced by "-".
    static QString hyphenForm(const QString &lookupText);
    // Two blanks + the piece with "_" -> blank (not trimmed).
    static QString captionText(const QString &piece);
    // The first thesaurus language whose display text contains
    // "[" + code + "]"; no language when none does.
    static Language routerLanguage(const QString &code);

    static constexpr int kMaxWords = 10;
    static constexpr int kMaxAlpha3Words = 3;

private:
    SynonymLookup m_lookup;
};
