#include "thesaurus/word_list_generator.h"

#include <QSet>

#include "thesaurus/language_table.h"
#include "thesaurus/synonym_provider.h"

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

// The column being filled: words in discovery order plus a case-folded set
// for the duplicate test.
class ColumnBuilder
{
public:
    // Room for the words of an Alpha 3 column (a few thousand) from the
    // start: growing the set step by step cost as much as filling it.
    ColumnBuilder() { m_seen.reserve(4096); }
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
    bool contains(const QString &w) const { return m_seen.contains(w.toCaseFolded()); }
    const QList<ColumnWord> &words() const { return m_words; }

private:
    bool insertKey(const QString &w)
    {
        const QString key = w.toCaseFolded();
        const qsizetype before = m_seen.size();
        m_seen.insert(key);
        return m_seen.size() != before;
    }
    QSet<QString> m_seen;
    QList<ColumnWord> m_words;
};

// The ending of GO: runs on every way out, including an exception.
class Ending
{
public:
    Ending(SynonymProvider &provider, const GoHooks &hooks, std::function<Language()> shownLanguage)
        : m_provider(provider), m_hooks(hooks), m_shownLanguage(std::move(shownLanguage)) {}
    ~Ending()
    {
        // The language read for the last piece, or the one thesaurusLanguageBox shows now.
        Language language = m_language;
        if (!m_languageRead) {
            try {
                language = m_shownLanguage();
            } catch (...) {
                language = Language();
            }
        }
        m_provider.setLanguage(language);
        try {
            if (m_hooks.finished)
                m_hooks.finished();
        } catch (...) {
            // An ending that fails must not mask the error that got us here.
        }
    }
    void setLanguage(const Language &language)
    {
        m_language = language;
        m_languageRead = true;
    }

    Ending(const Ending &) = delete;
    Ending &operator=(const Ending &) = delete;

private:
    SynonymProvider &m_provider;
    const GoHooks &m_hooks;
    std::function<Language()> m_shownLanguage;
    Language m_language;
    bool m_languageRead = false;
};

} // namespace

WordListGenerator::WordListGenerator(SynonymProvider &provider) : m_provider(provider) {}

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
    Ending ending(m_provider, hooks, shownLanguage);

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

    auto currentLevel = [&hooks]() { return hooks.level ? hooks.level() : 0; };
    if (pieces.size() > maxWords) {
        outcome.message = kTooManyWords;
        return outcome;
    }
    if (pieces.size() > MaxAlpha3Words && currentLevel() == 2) {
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
    if (!m_provider.isActive() || !m_provider.hasThesaurus(checkLanguage)) {
        outcome.message = m_provider.missingThesaurusMessage(checkLanguage);
        return outcome;
    }

    if (hooks.progressStart)
        hooks.progressStart(outcome.wordsInPhrase);

    // The languages looked up in, for the check at the end.
    QList<Language> used;
    auto lookup = [this, &outcome, &used](const QString &word, QStringList &into) {
        if (!used.contains(m_provider.language()))
            used << m_provider.language();
        QStringList found;
        m_provider.lookUpSynonyms(word, found);
        ++outcome.lookups;
        into.append(found);
    };
    auto isCancelled = [&hooks]() { return hooks.cancelled && hooks.cancelled(); };
    auto pump = [&hooks]() {
        if (hooks.processEvents)
            hooks.processEvents();
    };

    int c = 0;
    for (const QString &piece : pieces) {
        bool columnOpen = false;
        try {
            if (hooks.columnStarted)
                hooks.columnStarted(c, captionText(piece));
            columnOpen = true;

            const Language shown = shownLanguage();
            ending.setLanguage(shown);
            m_provider.setLanguage(shown);

            const QString text = lookupText(piece);
            QStringList L;
            ColumnBuilder B;
            B.exclude(text);
            B.exclude(hyphenForm(text));
            if (request.router) {
                const Language target = routerLanguage(request.routerTo);
                if (target.isValid()) {
                    m_provider.setLanguage(target);
                    const QString t = hooks.translate
                                          ? hooks.translate(text, request.routerFrom, request.routerTo)
                                          : text;
                    lookup(t, L);
                    B.exclude(lookupText(t));
                    B.exclude(hyphenForm(lookupText(t)));
                    if (hooks.captionChanged)
                        hooks.captionChanged(QStringLiteral("  ") + t);
                    const QString tText = lookupText(t);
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
                pump();
                if (B.add(word, 0)) {
                    const int lvl = currentLevel();
                    if (lvl == 1 || lvl == 2) {
                        QStringList M;
                        lookup(word, M);
                        for (const QString &w : std::as_const(M)) {
                            if (!B.add(w, 1))
                                continue;
                            if (currentLevel() == 2) {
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
                pump();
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
                }
            }
            throw;
        }
    }
    // A thesaurus replaced or cut while GO ran gave no words from then on:
    // the user learns why instead of finding columns missing.
    for (const Language &language : std::as_const(used)) {
        if (!m_provider.hasThesaurus(language)) {
            outcome.message = m_provider.missingThesaurusMessage(language);
            break;
        }
    }
    return outcome;
}
