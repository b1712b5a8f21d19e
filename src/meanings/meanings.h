#pragma once
#include "base/result.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

class DictdFile;
class ProgramPaths;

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
    friend bool operator==(const Meaning &, const Meaning &) = default;
};

// What the dictionaries say about a word.
struct Definition
{
    QString word;
    // The dictionary the meanings come from, by its own short name.
    QString source;
    QList<Meaning> meanings;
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
// A FreeDict entry of a foreign-English dictionary: the headword line with
// the part of speech in angle brackets, then the English glosses, examples
// ""foreign" - English" and "Synonyms: {a}, {b}".
QList<Meaning> parseFreedictEntry(const QString &entry);
// Adds `more` to `into`: senses of a part of speech already there go to
// its end, others make a new group.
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
    // WordNet's antonyms of the word, sense by sense, once each.
    QStringList wordNetAntonyms(const QString &word);

    const QStringList &folders() const { return m_folders; }

private:
    // The dictionary of that name; nullptr when it is not installed, a
    // failure when it is there but cannot be used.
    Result<DictdFile *> dictionary(const QString &name);
    Definition defineFrom(const QStringList &names, const QString &word, const QString &languageName,
                          bool english);

    QStringList m_folders;
    std::map<QString, std::unique_ptr<DictdFile>> m_open;
};
