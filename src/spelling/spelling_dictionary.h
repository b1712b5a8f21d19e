#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class Hunspell;

// One Hunspell dictionary (an .aff/.dic pair), opened once and kept: the
// spelling checks, the suggestions, and the words added to it while it is
// open.
class SpellingDictionary
{
public:
    ~SpellingDictionary();
    SpellingDictionary(const SpellingDictionary &) = delete;
    SpellingDictionary &operator=(const SpellingDictionary &) = delete;

    // nullptr when the pair is not fit to be handed to Hunspell.
    static std::unique_ptr<SpellingDictionary> open(const QString &dicPath, const QString &affPath);

    // Hunspell's verdict.  When the word is rejected and `suggestions` is
    // given, Hunspell's suggestions are appended in its order.  A word the
    // dictionary's encoding cannot hold is rejected without suggestions.
    bool check(const QString &word, QStringList *suggestions);
    // Hunspell's stems of the word, by the affix rules of the dictionary
    // ("Häuser" -> "Haus", "maisons" -> "maison"), each once, in its order;
    // the word itself left out.  Empty for a word it does not know.
    QStringList stems(const QString &word);
    // Accepted from now on while the dictionary is open; a word its encoding
    // cannot hold is passed over.
    void addWord(const QString &word);

private:
    SpellingDictionary() = default;

    std::unique_ptr<Hunspell> m_speller;
    QByteArray m_codec;
};

// The user's own word list: a UTF-8 text file, one word a line, whose words
// every dictionary accepts.
class PersonalWordList
{
public:
    explicit PersonalWordList(const QString &path = QString()) : m_path(path) {}

    QString path() const { return m_path; }
    // The words of the file, read afresh each time.
    QStringList words() const;
    // Appends the word to the file unless it is there already (no file: does
    // nothing); returns empty or why the list was not written.
    QString add(const QString &word) const;

private:
    QString m_path;
};
