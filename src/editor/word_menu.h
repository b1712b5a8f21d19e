#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "thesaurus/wordnet_database.h"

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
    Heading,         // a part of speech over the words after it ("Noun"); cannot be chosen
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
    // The dictionary's verdict on a form made for a synonym ("ascended" in
    // place of "climbed"); none: every form the rules make is offered.
    std::function<bool(const QString &word)> accepts;
    // WordNet's database: a word the thesaurus does not hold in the form
    // written ("climbed", "lamps", "happier") is looked up by its base form,
    // and its synonyms are offered in the written form.  Empty: none.
    QString wordNetFolder = WordNetDatabase::systemFolder();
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

// The text a synonym that could not be put in the written word's form
// shows: "climb (base form)".
QString baseFormText(const QString &synonym);

// The items, in menu order.
QList<Item> items(const Situation &situation, const Sources &sources);

} // namespace wordmenu
