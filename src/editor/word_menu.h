#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QTextCursor;
class QTextDocument;

// What the document's context menu offers for the word under the pointer:
// the dictionary's suggestions for a marked word, the synonyms and
// opposites of the word (or selection), "Look up in Ideaburst" and the
// definition.  Plain: the window builds its menu from the items.
namespace wordmenu {

constexpr int kMaxSuggestions = 5;
constexpr int kMaxSynonymsPerMeaning = 8;
constexpr int kMaxOpposites = kMaxSynonymsPerMeaning * 2;

// A stretch of the document and its text.
struct Span
{
    int start = 0;
    int length = 0;
    QString text;
};

enum class ItemKind {
    Replace,         // puts `replacement` in place of [start, start + length)
    Notice,          // a line that cannot be chosen
    IgnoreAll,       // "Ignore all" for `word`
    AddToDictionary, // "Add to dictionary" for `word`
    Synonyms,        // the "Synonyms" list: `children`
    MoreSynonyms,    // "More…": the synonym tree of `word`
    Opposites,       // the "Opposites" list: `children`
    LookUp,          // "Look up in Ideaburst" for `word`
    Define,          // the definition of `word` (its caption is the window's to say)
    Separator,
};

struct Item
{
    ItemKind kind = ItemKind::Notice;
    QString text; // as shown, before any mnemonic escaping
    QString word;
    int start = 0;
    int length = 0;
    QString replacement;
    QList<Item> children;
};

// Where the words of the items come from.
struct Sources
{
    std::function<QStringList(const QString &word)> suggestions;         // the dictionary's, for a marked word
    std::function<QList<QStringList>(const QString &phrase)> meanings;   // synonyms, meaning by meaning
    std::function<QStringList(const QString &phrase)> opposites;
};

struct Situation
{
    bool locked = false;               // no item may change the document
    bool spelling = false;             // a dictionary is asked as the user types
    std::optional<Span> marked;        // the marked word under the pointer
    QString noDictionaryNotice;        // when not empty: said instead of the spelling items
    std::optional<Span> target;        // the selection or word the other items are about
};

// The selection under the pointer (its blanks at either end left out; none
// when it spans paragraphs or is longer than 100 characters), else the word
// at `position`.
std::optional<Span> targetAt(const QTextDocument &doc, const QTextCursor &selection, int position);

// The items, in menu order.
QList<Item> items(const Situation &situation, const Sources &sources);

} // namespace wordmenu
