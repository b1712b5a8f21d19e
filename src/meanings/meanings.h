#pragma once
#include "base/result.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

class DictdFile;
class ProgramPaths;
class WordNetDatabase;

// One sense of a word: what it means, how it is used, and the words that
// mean the same or the opposite in that sense.
struct Sense
{
    QString gloss;
    QStringList examples;
    QStringList synonyms;
    QStringList antonyms;
    friend bool operator==(const Sense &, const Sense &) = default;
};

// The senses of one part of speech ("noun", "verb", "adjective", ...), in
// the dictionary's order.
struct Meaning
{
    QString partOfSpeech;
    QList<Sense> senses;
    // Not empty when these are the senses of another word of which the one
    // looked up is an irregular form: "think" for "thought", "see" for
    // "saw" (the word's own senses, when it has any, come first).
    QString form;
    friend bool operator==(const Meaning &, const Meaning &) = default;
};

// What the dictionaries say about a word.
struct Definition
{
    QString word;
    // The dictionary the meanings come from, by its own short name.
    QString source;
    QList<Meaning> meanings;
    // Not empty when the meanings are those of another form of the word:
    // its base form ("climb" for "climbed") or a spelling variant.
    QString shownForm;
    // Why there are no meanings: nothing filed under the word, no dictionary
    // installed (naming the package to install), or a damaged file.
    QString error;
    bool found() const { return !meanings.isEmpty(); }
};

// Reading the entries of the installed dictionaries.
namespace meanings {

// A WordNet entry: "n 1: gloss; "example" [syn: {a}, {b}] [ant: {c}]", the
// senses grouped by part of speech.  `word` itself is left out of the
// synonyms.
QList<Meaning> parseWordNetEntry(const QString &entry, const QString &word);
// A GCIDE entry: "Word \Word\, a. [etymology]" then numbered senses with
// their quotations.
QList<Meaning> parseGcideEntry(const QString &entry);
// GCIDE's markup made plain: its character entities ("[imac]", "[o^]",
// "[ae]") as the letters they stand for, its root references ("[root]173")
// and other bracketed codes left out.
QString plainGcideText(QString text);
// The senses of `lemma` in WordNet's own database: the parts of speech by
// the use of their most used sense, the senses of each most used first,
// each sense with its synonyms and direct opposites.
QList<Meaning> wordNetMeanings(WordNetDatabase &database, const QString &lemma);
// The direct opposites of `lemma` in the database, part of speech by part
// of speech as wordNetMeanings orders them, most used sense first.
QStringList wordNetAntonyms(WordNetDatabase &database, const QString &lemma);
// A FreeDict entry of a foreign-English dictionary: the headword line with
// the part of speech in angle brackets, then the English glosses, examples
// ""foreign" - English" and "Synonyms: {a}, {b}".
QList<Meaning> parseFreedictEntry(const QString &entry);
// The senses the word has as an irregular form of another word, by
// WordNet's exception lists ("thought" of the verb "think", "left" of
// "leave", "better" of "good" and "well"), as WordNet's own browser shows
// them after the word's own: each part of speech of each such word once,
// with its `form` set.
QList<Meaning> irregularFormMeanings(WordNetDatabase &database, const QString &word);
// A part of speech's heading: "verb", or "verb, as a form of think".
QString headingOf(const Meaning &meaning);
// Adds `more` to `into`: senses of a part of speech (of the same form)
// already there go to its end, others make a new group.
void merge(QList<Meaning> *into, const QList<Meaning> &more);
// The first sense as one line of at most `maxLength` characters
// ("adjective: emitting or reflecting light…"); empty when there is none.
QString firstSenseLine(const QList<Meaning> &meanings, int maxLength = 80);
// "wn" -> "dict-wn", "freedict-deu-eng" -> "dict-freedict-deu-eng".
QString packageOf(const QString &dictionaryName);
// The FreeDict code of a language ("de" or "deu" -> "deu"); empty when
// unknown.  English is "eng".
QString freedictCode(const QString &languageCode);

} // namespace meanings

// The dictionaries of a list of folders, opened on first use and again when
// their files change on disk.  English words are looked up in WordNet, then
// in GCIDE when WordNet has nothing; words of another language in the
// FreeDict dictionary from that language into English.
class MeaningsLookup
{
public:
    // The folders are searched in order for "<name>.index" beside
    // "<name>.dict.dz" or "<name>.dict".
    explicit MeaningsLookup(const QStringList &folders);
    ~MeaningsLookup();
    MeaningsLookup(const MeaningsLookup &) = delete;
    MeaningsLookup &operator=(const MeaningsLookup &) = delete;

    // The per-user folder (beside the per-user thesaurus folder, named
    // "dictd"), then the system's.
    static QStringList defaultFolders(const ProgramPaths &paths);
    static QString systemFolder(); // /usr/share/dictd
    static QString userFolder(const ProgramPaths &paths);

    // The meanings of the word in the language (a two- or three-letter
    // code; "en" when empty).
    Definition define(const QString &word, const QString &language = QString());
    // The first sense of define() as one short line, for tooltips; empty
    // when there is none.
    QString firstSenseShort(const QString &word, const QString &language = QString());
    // WordNet's antonyms of the word, sense by sense, once each.  A word
    // WordNet does not hold is looked up by its base form (its name goes
    // into `shownForm` when given; the word itself otherwise).
    QStringList wordNetAntonyms(const QString &word, QString *shownForm = nullptr);

    // WordNet's own database (its exception lists, its senses in the order
    // of their use), read where it is, beside the dictd dictionaries.  Set
    // to the system's (/usr/share/wordnet) when the folders hold the
    // system's dictd folder; empty: none, dict-wn alone.
    void setWordNetFolder(const QString &folder);

    const QStringList &folders() const { return m_folders; }
    // WordNet's own database when it is installed, or null: what knows the
    // parts of speech of English words.
    WordNetDatabase *wordNetDatabase() const { return wordNet(); }

private:
    // The dictionary of that name; nullptr when it is not installed, a
    // failure when it is there but cannot be used.
    Result<DictdFile *> dictionary(const QString &name);
    Definition defineFrom(const QStringList &names, const QString &word, const QString &languageName,
                          bool english);

    // The installed database, or null.
    WordNetDatabase *wordNet() const;
    Definition defineEnglish(const QString &word);

    QStringList m_folders;
    std::map<QString, std::unique_ptr<DictdFile>> m_open;
    std::shared_ptr<WordNetDatabase> m_wordNet;
};
