#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "thesaurus/language_table.h"
#include "thesaurus/wordnet_database.h"

class ProgramPaths;
class SpellChecker;
class WordSource;

// Where the word source finds its data.  Empty lists mean the system's
// folders (/usr/share/mythes, /usr/share/hunspell) plus the per-user
// thesaurus folder.
struct WordSourceOptions
{
    QStringList thesaurusFolders;
    QStringList dictionaryFolders;
    // The folder the user may put thesauri into (named in the message about
    // a missing thesaurus).  Empty: the per-user folder, or the first
    // thesaurus folder when folders are given.
    QString userThesaurusFolder;
    // Where the thesauri keep the tables of their index lines between runs,
    // so that an opening need not scan the index again.  Empty: nowhere.
    QString indexCacheFolder;
    // The user's own word list that every spelling dictionary accepts ("Add
    // to dictionary"), one word a line.  Empty: none.
    QString personalDictionaryFile;
    // WordNet's own database, whose exception lists and index give the base
    // form of an inflected English word ("climbed" -> "climb") the
    // thesaurus does not hold.  Empty: none (only spelling variants are
    // tried then).
    QString wordNetFolder;

    // The per-user thesaurus folder of `paths` first, then the system's; the
    // index tables in the per-user cache folder.
    static WordSourceOptions defaults(const ProgramPaths &paths);
    static QString systemThesaurusFolder();  // /usr/share/mythes
    static QString systemDictionaryFolder(); // /usr/share/hunspell
};

// The synonym side of the provider as a value, with the language passed
// with each call: a copy is what GO's worker looks words up with, safe while
// the interface thread uses the provider (the word source locks its calls)
// and while the provider goes away (the copy shares the word source).
class SynonymLookup
{
public:
    SynonymLookup() = default;

    // True when the word source found at least one thesaurus at start.
    bool isActive() const { return m_active; }
    // True when a thesaurus is installed for the language.
    bool hasThesaurus(const Language &language) const;
    // The message for a language without thesaurus: names the language and
    // how to get its data.
    QString missingThesaurusMessage(const Language &language) const;
    // Clears `synonyms`, then appends the synonyms of every meaning in order,
    // from the thesaurus of `language`; returns the found flag.
    bool lookUpSynonyms(const Language &language, const QString &word, QStringList &synonyms) const;
    // What else to look the word up as when the thesaurus does not hold it:
    // its spelling variants, then (in English) its base forms by WordNet,
    // most likely first.
    QStringList otherFormsOf(const Language &language, const QString &word) const;
    // What the router translates of `word` from the translator language
    // `from`: the base form of one inflected English word WordNet does not
    // hold as written ("climbed" -> "climb"); otherwise `word`.
    QString translatedForm(const QString &word, const QString &from) const;
    // WordNet's database of the options; null when none is set.
    const std::shared_ptr<WordNetDatabase> &wordNet() const { return m_wordNet; }

private:
    friend class SynonymProvider;
    std::shared_ptr<WordSource> m_source;
    std::shared_ptr<WordNetDatabase> m_wordNet;
    bool m_active = false;
    QString m_userThesaurusFolder;
};

// The synonym provider.  Behind it stands a word source over MyThes thesauri
// and Hunspell dictionaries, chosen by the locale of its language.
class SynonymProvider : public QObject
{
    Q_OBJECT
public:
    explicit SynonymProvider(QObject *owner = nullptr, const WordSourceOptions &options = {});
    ~SynonymProvider() override;

    // The language whose thesaurus and dictionary the lookups below use when
    // they are not given one (the window's choice; GO never changes it).
    const Language &language() const { return m_language; }
    void setLanguage(const Language &language) { m_language = language; }

    // True when the word source found at least one thesaurus at start.
    bool isActive() const { return m_active; }

    // Clears `synonyms`, then appends the synonyms of every meaning in order;
    // returns the found flag.
    bool lookUpSynonyms(const QString &word, QStringList &synonyms);
    // The same in the thesaurus of `language`, whatever language() is.
    bool lookUpSynonyms(const Language &language, const QString &word, QStringList &synonyms) const;
    // The synonym lookups as a value, for work off the interface thread.
    SynonymLookup lookup() const { return m_lookup; }
    // Clears `antonyms`, then appends the terms the thesaurus marks as the
    // word's antonyms, in entry order; returns the found flag.
    bool lookUpAntonyms(const QString &word, QStringList &antonyms);
    // The same, trying the word's other forms (otherFormsOf) when the
    // thesaurus holds none for the word itself; `shownForm` gets the form
    // that gave them (the word itself, or a base form).
    bool lookUpAntonyms(const QString &word, QStringList &antonyms, QString *shownForm);
    // See SynonymLookup::otherFormsOf, in the provider's language.
    QStringList otherFormsOf(const QString &word) const { return m_lookup.otherFormsOf(m_language, word); }
    const std::shared_ptr<WordNetDatabase> &wordNet() const { return m_lookup.wordNet(); }

    // Starts opening the language's thesaurus on another thread, so that the
    // first GO does not wait for it (see WordSource::openInBackground).
    void openThesaurusInBackground(const Language &language);
    // True while such an opening has not finished.
    bool isOpeningThesaurus() const;

    // True when a thesaurus is installed for the language.
    bool hasThesaurus(const Language &language) const;
    // The message for a language without thesaurus: names the language and
    // how to get its data.
    QString missingThesaurusMessage(const Language &language) const;
    // The spelling dictionaries of the same folders (spelling/spell_checker.h).
    SpellChecker &spellChecker() const { return *m_spellChecker; }
    // The spell checker's message for a language without dictionary, with
    // the language's name and Debian package from the language table.
    QString missingDictionaryMessage(const Language &language) const;

    const WordSourceOptions &options() const { return m_options; }
    WordSource &wordSource() const { return *m_source; }

private:
    Language m_language = langs::byLocale(QStringLiteral("en_US"));
    bool m_active = false;
    WordSourceOptions m_options;
    // Shared with the lookups handed out (lookup()).
    std::shared_ptr<WordSource> m_source;
    SynonymLookup m_lookup;
    std::unique_ptr<SpellChecker> m_spellChecker;
};
