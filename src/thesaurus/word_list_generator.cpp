#include "thesaurus/word_list_generator.h"
#include "thesaurus/wordnet_database.h"

#include "base/caught_reason.h"

#include "thesaurus/language_table.h"
#include "thesaurus/thesaurus_log.h"
#include "thesaurus/word_hash.h"

#include <exception>
#include <vector>

namespace {

const QString kEmptyPhrase = QStringLiteral("Write a phrase, first!");
const QString kTooManyWords = QStringLiteral("Max 10 words at a time !");
const QString kTooManyAlpha3 = QStringLiteral("Only 3 words at a time when requesting an Alpha 3 result!");
const QString kGenerating = QStringLiteral("Generating word lists");
const QString kGeneratingFor = QStringLiteral("Generating word list for ");

// Blanks and control characters count as white space at the ends.
bool isTrimmable(QChar c) { return c.unicode() <= 0x20; }

QString trimBlanks(const QString &s)
{
    qsizetype a = 0;
    qsizetype b = s.size();
    while (a < b && isTrimmable(s.at(a)))
        ++a;
    while (b > a && isTrimmable(s.at(b - 1)))
        --b;
    return s.mid(a, b - a);
}

// The key a word is told apart by in a column: its case-folded form.  A
// word of ASCII letters alone (nearly every word of an English thesaurus)
// folds by turning A-Z into a-z, which is done as it is hashed and compared,
// without a folded copy; any other word is folded by QString once.  The
// folding of a word never yields A-Z, so a folded copy hashes and compares
// by the same rule.
class FoldedKey
{
public:
    FoldedKey(const QString &word, size_t seed)
    {
        const QChar *p = word.constData();
        const qsizetype n = word.size();
        bool ascii = true;
        for (qsizetype i = 0; i < n && ascii; ++i)
            ascii = p[i].unicode() < 0x80;
        m_text = ascii ? word : word.toCaseFolded();
        quint64 h = wordhash::start(seed);
        for (const QChar c : std::as_const(m_text))
            h = wordhash::step(h, fold(c.unicode()));
        m_hash = wordhash::finished(h);
    }
    quint64 hash() const { return m_hash; }
    bool operator==(const FoldedKey &other) const
    {
        if (m_hash != other.m_hash || m_text.size() != other.m_text.size())
            return false;
        const QChar *a = m_text.constData();
        const QChar *b = other.m_text.constData();
        for (qsizetype i = 0, n = m_text.size(); i < n; ++i)
            if (fold(a[i].unicode()) != fold(b[i].unicode()))
                return false;
        return true;
    }

private:
    static char16_t fold(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }
    QString m_text; // the word itself (ASCII) or its folded form
    quint64 m_hash = 0;
};

// The column being filled: words in discovery order plus the set of their
// keys for the duplicate test, an open-addressing table of places in a
// list of keys, grown before it is half full.
class ColumnBuilder
{
public:
    // Room for the words of an Alpha 3 column (a few thousand) from the
    // start: growing the set step by step cost as much as filling it.
    ColumnBuilder()
    {
        m_keys.reserve(4096);
        m_table.assign(8192, 0);
    }
    bool add(const QString &w, int level)
    {
        if (!insertKey(w))
            return false;
        m_words.append(ColumnWord{w, level});
        return true;
    }
    // A word the column must never show, such as its own headword: thesauri
    // list it among its synonyms ("Haus (Hauptform)" under "Haus") and the
    // deeper levels lead back to it.
    void exclude(const QString &w) { insertKey(w); }
    bool contains(const QString &w) const { return *slotOf(FoldedKey(w, m_seed)) != 0; }
    const QList<ColumnWord> &words() const { return m_words; }

private:
    // The slot that holds the key, or the empty one where it would go.
    const quint32 *slotOf(const FoldedKey &key) const
    {
        const size_t mask = m_table.size() - 1;
        for (size_t i = size_t(key.hash()) & mask;; i = (i + 1) & mask) {
            const quint32 place = m_table[i];
            if (place == 0 || m_keys[place - 1] == key)
                return &m_table[i];
        }
    }
    bool insertKey(const QString &w)
    {
        FoldedKey key(w, m_seed);
        quint32 *slot = const_cast<quint32 *>(slotOf(key));
        if (*slot != 0)
            return false;
        m_keys.push_back(std::move(key));
        *slot = quint32(m_keys.size());
        if (m_keys.size() * 2 > m_table.size())
            grow();
        return true;
    }
    void grow()
    {
        m_table.assign(m_table.size() * 2, 0);
        const size_t mask = m_table.size() - 1;
        for (size_t k = 0; k < m_keys.size(); ++k) {
            size_t i = size_t(m_keys[k].hash()) & mask;
            while (m_table[i] != 0)
                i = (i + 1) & mask;
            m_table[i] = quint32(k + 1);
        }
    }
    const size_t m_seed = wordhash::processSeed();
    std::vector<FoldedKey> m_keys;
    std::vector<quint32> m_table; // 0: empty; else the key's place + 1
    QList<ColumnWord> m_words;
};

// The ending of GO: runs on every way out, including an exception.
class Ending
{
public:
    explicit Ending(const GoHooks &hooks) : m_hooks(hooks) {}
    ~Ending()
    {
        try {
            if (m_hooks.finished)
                m_hooks.finished();
        } catch (...) {
            // An ending that fails must not mask the error that got us here.
            qCWarning(thesaurusLog).noquote() << "GO's ending failed:" << caughtReason();
        }
    }

    Ending(const Ending &) = delete;
    Ending &operator=(const Ending &) = delete;

private:
    const GoHooks &m_hooks;
};

} // namespace

GoLevel goLevelAt(int position)
{
    switch (position) {
    case 0:
        return GoLevel::QuickMatch;
    case 1:
        return GoLevel::Ideaburst;
    case 2:
        return GoLevel::Alpha3;
    default:
        return GoLevel::Unnamed;
    }
}

QStringList WordListGenerator::splitPhrase(const QString &phrase)
{
    QString s = phrase;
    bool inside = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\''))
            inside = !inside;
        else if (c == QLatin1Char(' ') && inside)
            s[i] = QLatin1Char('_');
    }
    s.replace(QLatin1Char('\''), QLatin1Char(' '));
    return s.split(QLatin1Char(' '), Qt::KeepEmptyParts);
}

QString WordListGenerator::lookupText(const QString &piece)
{
    QString s = piece;
    s.replace(QLatin1Char('_'), QLatin1Char(' '));
    return trimBlanks(s);
}

QString WordListGenerator::hyphenForm(const QString &lookupText)
{
    QString s = lookupText;
    s.replace(QLatin1Char(' '), QLatin1Char('-'));
    return s;
}

QString WordListGenerator::captionText(const QString &piece)
{
    QString s = piece;
    s.replace(QLatin1Char('_'), QLatin1Char(' '));
    return QStringLiteral("  ") + s;
}

Language WordListGenerator::routerLanguage(const QString &code)
{
    const QString key = QLatin1Char('[') + code + QLatin1Char(']');
    for (const Language &l : langs::languages())
        if (l.displayText().contains(key))
            return l;
    return Language();
}

GoOutcome WordListGenerator::run(const GoRequest &request, const GoHooks &hooks)
{
    GoOutcome outcome;
    auto shownLanguage = [&hooks, &request]() {
        return hooks.thesaurusLanguage ? hooks.thesaurusLanguage() : request.thesaurusLanguage;
    };
    Ending ending(hooks);

    if (request.phrase.isEmpty()) {
        outcome.message = kEmptyPhrase;
        return outcome;
    }

    if (hooks.clearColumns)
        hooks.clearColumns();

    const QStringList pieces = splitPhrase(request.phrase);
    outcome.wordsInPhrase = int(pieces.size());
    if (hooks.resetCancel)
        hooks.resetCancel();

    auto currentLevel = [&hooks]() { return hooks.level ? hooks.level() : GoLevel::QuickMatch; };
    if (pieces.size() > kMaxWords) {
        outcome.message = kTooManyWords;
        return outcome;
    }
    if (pieces.size() > kMaxAlpha3Words && currentLevel() == GoLevel::Alpha3) {
        outcome.message = kTooManyAlpha3;
        return outcome;
    }

    // Missing data is reported instead of an empty result area.  With the
    // router the words are looked up in the target language.
    Language checkLanguage = shownLanguage();
    if (request.router) {
        const Language target = routerLanguage(request.routerTo);
        if (target.isValid())
            checkLanguage = target;
    }
    if (!m_lookup.isActive() || !m_lookup.hasThesaurus(checkLanguage)) {
        outcome.message = m_lookup.missingThesaurusMessage(checkLanguage);
        return outcome;
    }

    if (hooks.progressStart)
        hooks.progressStart(outcome.wordsInPhrase);

    // The languages looked up in, for the check at the end.
    QList<Language> used;
    // The language of the piece at hand: the one shown, or the router's target.
    Language language;
    auto lookup = [this, &outcome, &used, &language](const QString &word, QStringList &into) {
        if (!used.contains(language))
            used << language;
        QStringList found;
        m_lookup.lookUpSynonyms(language, word, found);
        ++outcome.lookups;
        into.append(found);
    };
    auto isCancelled = [&hooks]() { return hooks.cancelled && hooks.cancelled(); };

    int c = 0;
    for (const QString &piece : pieces) {
        bool columnOpen = false;
        try {
            if (hooks.columnStarted)
                hooks.columnStarted(c, captionText(piece));
            columnOpen = true;

            language = shownLanguage();

            const QString text = lookupText(piece);
            QString looked = text; // the word looked up: the piece's, or its translation
            QStringList L;
            ColumnBuilder B;
            B.exclude(text);
            B.exclude(hyphenForm(text));
            if (request.router) {
                const Language target = routerLanguage(request.routerTo);
                if (target.isValid()) {
                    language = target;
                    // An inflected English word goes by its base form: the
                    // target's thesaurus files its words so.
                    const QString source = m_lookup.translatedForm(text, request.routerFrom);
                    const QString t = hooks.translate
                                          ? hooks.translate(source, request.routerFrom, request.routerTo)
                                          : source;
                    lookup(t, L);
                    // The translation as the target's thesaurus may spell it
                    // ("coeur" from Apertium, "cœur" in the thesaurus).
                    for (const QString &variant : spellingVariants(lookupText(t))) {
                        if (!L.isEmpty())
                            break;
                        lookup(variant, L);
                        B.exclude(variant);
                    }
                    B.exclude(lookupText(t));
                    B.exclude(hyphenForm(lookupText(t)));
                    if (hooks.captionChanged)
                        hooks.captionChanged(QStringLiteral("  ") + t);
                    const QString tText = lookupText(t);
                    looked = tText;
                    if (tText.contains(QLatin1Char(' ')))
                        lookup(hyphenForm(tText), L);
                }
            } else {
                lookup(text, L);
            }
            if (text.contains(QLatin1Char(' ')))
                lookup(hyphenForm(text), L);

            // A list that holds nothing but the headword gives no column.
            L.removeIf([&B](const QString &w) { return B.contains(w); });
            // A word the thesaurus does not hold ("climbed") is looked up as
            // its other forms ("climb"), the first that has words serving.
            if (L.isEmpty() && !looked.isEmpty()) {
                QStringList forms = m_lookup.otherFormsOf(language, looked);
                if (hooks.stemsOf && !language.locale().startsWith(QLatin1String("en")))
                    for (const QString &stem : hooks.stemsOf(language, looked))
                        if (!forms.contains(stem) && stem != looked)
                            forms << stem;
                for (const QString &form : std::as_const(forms)) {
                    QStringList found;
                    lookup(form, found);
                    B.exclude(form);
                    B.exclude(hyphenForm(form));
                    found.removeIf([&B](const QString &w) { return B.contains(w); });
                    if (found.isEmpty())
                        continue;
                    L = found;
                    if (hooks.otherFormShown)
                        hooks.otherFormShown(looked, form);
                    break;
                }
            }
            if (L.isEmpty()) {
                columnOpen = false;
                if (hooks.columnDropped)
                    hooks.columnDropped();
                continue;
            }

            for (qsizetype i = 0; i < L.size() && !isCancelled(); ++i) {
                const QString &word = L.at(i);
                if (hooks.progressText)
                    hooks.progressText(kGeneratingFor + word);
                if (B.add(word, 0)) {
                    const GoLevel lvl = currentLevel();
                    if (lvl == GoLevel::Ideaburst || lvl == GoLevel::Alpha3) {
                        QStringList M;
                        lookup(word, M);
                        for (const QString &w : std::as_const(M)) {
                            if (!B.add(w, 1))
                                continue;
                            if (currentLevel() == GoLevel::Alpha3) {
                                QStringList N;
                                lookup(w, N);
                                for (const QString &v : std::as_const(N))
                                    B.add(v, 2);
                            }
                        }
                    }
                }
                if (hooks.progressPosition)
                    hooks.progressPosition(int(i));
            }
            columnOpen = false;
            if (hooks.columnCompleted)
                hooks.columnCompleted(B.words());
            ++c;
            outcome.columns = c;
        } catch (...) {
            if (columnOpen && hooks.columnDropped) {
                try {
                    hooks.columnDropped();
                } catch (...) {
                    // The error that ended GO goes on; this one is only logged.
                    qCWarning(thesaurusLog).noquote() << "dropping GO's open column failed:" << caughtReason();
                }
            }
            throw;
        }
    }
    // A thesaurus replaced or cut while GO ran gave no words from then on:
    // the user learns why instead of finding columns missing.
    for (const Language &usedLanguage : std::as_const(used)) {
        if (!m_lookup.hasThesaurus(usedLanguage)) {
            outcome.message = m_lookup.missingThesaurusMessage(usedLanguage);
            break;
        }
    }
    return outcome;
}
