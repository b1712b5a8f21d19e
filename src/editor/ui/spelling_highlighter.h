#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QVector>
#include <functional>
#include <optional>

#include "base/result.h"
#include "spelling/word_spans.h"

class QTextEdit;
class QTimer;
class SpellChecker;

// Marks the words the dictionary rejects with a red wavy underline as the
// text is typed.  The marks are layout formats only: the document's own
// formats, its undo record and its modified flag stay as they were.
//
// A big document is not checked in one go: paragraphs highlighted in a
// burst of more than a screenful (opening, pasting, switching on) are
// checked later from a zero-time timer, the shown ones first, so that typing
// and opening never wait for the whole text.
class SpellingHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    // `view` shows the document (its shown paragraphs are checked first).
    explicit SpellingHighlighter(QTextEdit *view);
    ~SpellingHighlighter() override;

    // Marks this document (the view's, after it installed another one).
    // Use this, not setDocument: QTextDocument announces every re-marking
    // as a change of its contents, which the editor would take for an edit,
    // so the marks are set with the document's signals held back.
    void attach(QTextDocument *doc);

    // The checker whose dictionary judges the words (not owned; may be
    // null), and the locale to judge them in, asked afresh before each
    // check: the thesaurus language may change at any time.
    void setSpellChecker(SpellChecker *checker, std::function<QString()> locale);
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }
    // True when a dictionary serves the current locale.
    bool hasDictionary() const;

    // The dictionary's verdict (cached); true for ignored words.
    bool isAccepted(const QString &word);
    // The dictionary's suggestions for a rejected word.
    QStringList suggestions(const QString &word) const;
    // "Ignore all": the word is accepted in every tab for the rest of the session.
    void ignoreWord(const QString &word);
    // "Add to dictionary": the personal word list; why it was not written.
    Result<void> addWord(const QString &word);
    // Checks the paragraphs still waiting and marks them (tests and the
    // bench use it to wait for the whole document).
    void checkPendingNow();
    // Paragraphs wait for their check, or checked ones for their marks.
    bool hasPending() const { return m_pendingFrom >= 0 || m_unapplied > 0; }
    // The marked word at a document position; empty when there is none.
    bool markedWordAt(int position, int *start, int *length);

protected:
    void highlightBlock(const QString &text) override;

private:
    void checkBatch();
    void rehighlightQuietly();
    // After a change of the verdicts or the switch: every paragraph waits
    // again (their marks cleared when switched off), the shown ones are
    // checked at once.
    void remarkAll();
    // Checks a waiting paragraph and keeps its marks for applyChecked.
    void checkWaiting(const QTextBlock &block);
    // Puts the kept marks on the layouts of the checked paragraphs before
    // `end` and has them laid out again once for the whole stretch.
    void applyChecked(const QTextBlock &end);
    // Checks and marks the shown paragraphs at once.
    void checkShown();
    QTextCharFormat m_markFormat;
    void resetVerdicts();
    // The current locale has a dictionary (the verdicts are for it).
    bool ready();
    QString currentLocale() const;
    std::optional<QString> m_locale; // none: no verdicts yet
    bool m_hasDictionary = false;
    QTextEdit *m_view;
    SpellChecker *m_checker = nullptr;
    std::function<QString()> m_localeOf;
    bool m_enabled = true;
    bool m_attaching = false;    // a new document's paragraphs are being read
    int m_burst = 0;             // paragraphs highlighted since the event loop last ran
    int m_pendingFrom = -1;      // first paragraph number that may wait; -1 none
    int m_unapplied = 0;         // checked paragraphs whose marks are not on their layouts yet
    QTextCursor m_unappliedStart; // at the first of them
    QTimer *m_batchTimer;
    QTimer *m_burstReset;
    QHash<QString, bool> m_verdicts;
    // "Ignore all" holds in every editor tab until the program ends.
    static QSet<QString> &ignoredWords();
};
