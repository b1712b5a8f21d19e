#pragma once
#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "base/result.h"
#include "thesaurus/synonym_provider.h"
#include "word_services/translator.h"

class DictdFile;
class ThesaurusFile;

// One installed bilingual dictionary ("freedict-eng-deu").
struct DictionaryPair
{
    QString from, to;        // bare codes as the router shows them ("en", "de")
    QString name;            // "freedict-eng-deu"
    QString indexPath, dataPath;
};

// One translation a dictionary offers for a word, with what its entries say
// about it.
struct DictionaryCandidate
{
    QString text;
    double score = 0;
    // Its reverse entries translate only a phrase or compound holding the
    // word ("bokförare": "book-keeper" for "book"): not offered as the
    // word's translation.
    bool partOnly = false;
};

// The third offline translator: the FreeDict bilingual dictionaries (dictd
// format) installed in a list of folders, used word by word where Apertium
// has no pair.  A dictionary lists a word's translations sense by sense in
// no useful order (the technical sense of "dog" comes before the animal), so
// each candidate is weighed by what the data tells about it: the examples
// of its entry, the subject marks and notes that make it a specialist's
// word, its place in its sense (where the dictionary's lists are not simply
// sorted alphabetically), how many senses give it, whether the reverse
// dictionary gives the source word back for it (and how much of that entry
// the word is), whether it only translates a compound of the word, and what
// the target language's thesaurus says of it and of the other candidates.
class BilingualDictionaryTranslator : public TranslatorEngine
{
    Q_OBJECT
public:
    static QString defaultThesaurusFolder() { return QStringLiteral("/usr/share/mythes"); }
    static constexpr int kDefaultTimeoutMs = 15000;
    // Most words translated in one call.
    static constexpr int kMaxWords = 500;

    // `folders` are searched for "freedict-xxx-yyy.index" beside ".dict.dz"
    // or ".dict"; `thesaurusFolder` for the target's "th_<code>_*.idx".
    explicit BilingualDictionaryTranslator(const QStringList &folders,
                                  const QString &thesaurusFolder = defaultThesaurusFolder(),
                                  QObject *parent = nullptr);
    ~BilingualDictionaryTranslator() override;

    QString name() const override { return QStringLiteral("FreeDict dictionaries (offline)"); }
    bool isOnline() const override { return false; }
    QStringList sourceLanguages() const override;
    QList<TargetLanguage> targetsOf(const QString &from) const override;
    QString missingPairMessage(const QString &from, const QString &to) const override;
    // Word by word; a word the dictionary lacks stays as it is.  A text of
    // which the dictionary holds no word raises TranslationError ("No
    // translation of “car” into Polish…").
    QString translate(const QString &text, const QString &from, const QString &to) override;
    // What the user should know of the translations from `from` to `to`: a
    // reverse dictionary missing or unreadable, so that the choice among a
    // word's translations went unchecked.  Empty when nothing.
    QString noteFor(const QString &from, const QString &to) const override;

    // The word source GO looks the translations up in: the target's
    // thesaurus is asked there (open already, through its line-table cache,
    // its answers kept for GO) instead of being opened a second time.
    // Unset: the translator opens the target's thesaurus itself.
    void setThesaurusLookup(const SynonymLookup &lookup) { m_thesaurusLookup = lookup; }

    const QList<DictionaryPair> &pairs() const { return m_pairs; }
    bool serves(const QString &from, const QString &to) const;
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

    // The translations of one word, best first, with their weights; empty
    // when the dictionary has none.  Raises TranslationError for a damaged
    // dictionary.
    QList<DictionaryCandidate> candidatesOf(const QString &word, const QString &from, const QString &to);

    // ---- pieces, public for their tests ----
    static QList<DictionaryPair> findPairs(const QStringList &folders);
    // One entry read apart: its translations (grammar and subject marks,
    // parentheses and sense numbers taken off), in order, sense by sense.
    struct Entry
    {
        QList<QStringList> senses; // the translations of each line of them
        QStringList withGrammar;   // those that carry a gender or part of speech
        int examples = 0;          // quoted examples
        QStringList exampleTranslations; // their translated sides
        bool marked = false;       // a subject mark ([techn.]) or a note
        bool noted = false;        // a note, which weighs on the whole entry
        QList<QStringList> markedSenses; // the senses with a subject mark
        QString partOfSpeech;      // the headword line's mark ("v"), if any
        // True when `sense` (one of `senses`) counts as a specialist's: the
        // entry has a note, or the sense its own subject mark.
        bool weighsAsMarked(const QStringList &sense) const;
    };
    static Entry parseEntry(const QString &entry);
    // The code of a FreeDict language name as the router shows it ("deu"
    // -> "de"); empty when unknown.
    static QString routerCode(const QString &freedictCode);
    // The order of two candidates of equal weight: true when `a` goes first.
    struct TieBreak
    {
        bool held;   // the target's thesaurus holds it
        double back; // what the reverse dictionary said for it (0: nothing)
        int order;   // its place in the dictionary
    };
    static bool winsTie(const TieBreak &a, const TieBreak &b);

private:
    // The open dictionary of the pair; a failure says why there is none
    // (no such pair installed, or its files cannot be read).
    Result<DictdFile *> dictionaryOf(const QString &from, const QString &to);
    ThesaurusFile *thesaurusOf(const QString &language);
    // Whether the thesaurus of `language` (a router code) holds `word`: the
    // one GO looks in, through the word source when it is set.
    bool thesaurusHolds(const QString &language, const QString &word);
    // The same, with the synonyms it lists for `word` (all meanings).
    bool thesaurusSynonyms(const QString &language, const QString &word, QStringList *synonyms);
    // Whether the dictionary lists the words of a sense alphabetically (a
    // sample of its lists, read once): then a word's place in its list
    // says nothing of how usual it is.
    bool listsSorted(DictdFile *dictionary);
    // The entries of `word`, read once per translation: a word met again in
    // the same text (or as another word's candidate) is not read again.
    const QList<Entry> &entriesOf(DictdFile *dictionary, const QString &word);
    // `found`: whether the dictionary held the word (else it is returned).
    QString translateWord(const QString &word, const QString &from, const QString &to, bool *found);
    QString noTranslationMessage(const QString &text, const QString &from, const QString &to) const;
    // Logs, once per pair, that the reverse dictionary is missing or
    // unreadable (`error`), and keeps it as the pair's note.
    void noteMissingReverse(const QString &from, const QString &to, const QString &error);
    // How much of the ranking a caller needs: every candidate in its place
    // with its weight, or only the first that is no part of a phrase (the
    // others in an order close to theirs), for which the reverse dictionary
    // is asked only until no other candidate could take the first place.
    enum class RankingDepth { Whole, FirstOnly };
    QList<DictionaryCandidate> rankCandidates(const QString &word, const QString &from, const QString &to,
                                              RankingDepth depth);
    // What the reverse dictionary says of `candidate` as a translation of
    // `word`: whether it has an entry for it, the most one of its entries
    // says for the word (0: none gives it), and whether one gives only a
    // phrase or compound holding the word.  Its entries are read only as
    // far as a later one could still say more.
    struct ReverseCheck
    {
        bool inReverse = false;
        double back = 0;
        bool givesPart = false;
    };
    ReverseCheck reverseCheckOf(DictdFile *reverse, const QString &candidate, const QString &word,
                                bool reverseOrdered);
    // A word the dictionary lacks, found the other way round: the reverse
    // dictionary's headwords that give it as their translation, best first
    // (weighed as the reverse check weighs them).  Empty without a reverse
    // dictionary or when none gives it.
    QList<DictionaryCandidate> candidatesFromReverse(const QString &word, const QString &from, const QString &to);
    struct ReverseHit
    {
        QString headword;
        double value = 0;
    };
    // The reverse dictionary's entries read once into one buffer (and its
    // ASCII lower-case copy), with where each starts; the hits found for
    // each word asked, by the word case-folded.
    struct ReverseText
    {
        QByteArray raw, lowered;
        QList<qsizetype> starts;
        QHash<QString, QList<ReverseHit>> found;
    };
    ReverseText &reverseTextOf(DictdFile *reverse);
    // The reverse dictionary's headwords that translate into `word`, with
    // what their entries say for it, in the dictionary's order.
    QList<ReverseHit> reverseHitsOf(DictdFile *reverse, const QString &word);

    QList<DictionaryPair> m_pairs;
    QString m_thesaurusFolder;
    int m_timeoutMs = kDefaultTimeoutMs;
    // When the translation under way must end; the ranking of one word
    // looks at it every few thousand candidates (throwing the time-out).
    QDeadlineTimer m_deadline{QDeadlineTimer::Forever};
    void checkDeadline(qsizetype step) const;
    std::mutex m_mutex; // one lookup at a time: the readers keep state
    std::map<QString, std::unique_ptr<DictdFile>> m_open;
    std::map<QString, std::unique_ptr<ThesaurusFile>> m_thesauri; // nullptr: none installed
    std::optional<SynonymLookup> m_thesaurusLookup;
    std::map<const DictdFile *, ReverseText> m_reverseTexts;
    std::map<const DictdFile *, bool> m_sortedLists;
    // The entries read in the translation under way, by dictionary and word.
    QHash<QPair<const DictdFile *, QString>, QList<Entry>> m_entriesRead;
    // The reverse checks made in the translation under way, by reverse
    // dictionary and candidate with the word it translates.
    QHash<QPair<const DictdFile *, QString>, ReverseCheck> m_reverseChecks;
    mutable std::mutex m_notesMutex;
    QHash<QString, QString> m_reverseNotes; // by "from>to"
};
