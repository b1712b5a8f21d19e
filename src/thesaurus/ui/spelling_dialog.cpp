/*
 * Builds the spell-check suggestion dialog and runs the whole-text checks through it.
 * spellingAvailable gates every check on a dictionary for the provider's language. runTextCheck
 * styles one dialog, wraps the caller's settings into spelling::TextCheckHooks and lets
 * spelling::checkText walk the text. For each unknown word it asks the dialog, or the caller's
 * onCorrection handler when replaceDialog is repUser. checkControl adapts a QTextEdit or
 * QPlainTextEdit by checking its document's raw text and selecting or replacing each word in the
 * control as the walk goes.
 */
#include "thesaurus/ui/spelling_dialog.h"

#include "base/ui/messages.h"
#include "spelling/spell_checker.h"
#include "thesaurus/synonym_provider.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>

// Empty by default, so run() falls back to exec() until a test sets it.
std::function<int(SpellingSuggestionDialog &)> SpellingSuggestionDialog::execHook;

SpellingSuggestionDialog::SpellingSuggestionDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("spellingSuggestionDialog"));
    setWindowTitle(QStringLiteral("Spell Check"));
    setAccessibleName(QStringLiteral("Spell Check"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The controls below are placed by absolute pixel geometry with no layout, so resizing one
    // means moving the coordinates of the others.
    setFixedSize(210, 284);

    // Made first, so that a screen reader meets the word before the boxes;
    // it shows between the suggestions and the buttons.
    notInDictionaryLabel = new QLabel(this);
    notInDictionaryLabel->setObjectName(QStringLiteral("notInDictionaryLabel"));
    notInDictionaryLabel->setGeometry(8, 230, 185, 20);
    notInDictionaryLabel->setTextFormat(Qt::PlainText);

    wordEdit = new QLineEdit(this);
    wordEdit->setObjectName(QStringLiteral("wordEdit"));
    wordEdit->setGeometry(8, 8, 185, 21);
    wordEdit->setAccessibleName(QStringLiteral("Replace with"));

    suggestionList = new QListWidget(this);
    suggestionList->setObjectName(QStringLiteral("suggestionList"));
    suggestionList->setGeometry(8, 32, 185, 193);
    suggestionList->setAccessibleName(QStringLiteral("Suggestions"));
    // A click or double-click only copies the current suggestion into the edit box; the dialog
    // still closes only through Change, Ignore or Escape.
    connect(suggestionList, &QListWidget::itemClicked, this, &SpellingSuggestionDialog::useSuggestion);
    connect(suggestionList, &QListWidget::itemDoubleClicked, this, &SpellingSuggestionDialog::useSuggestion);

    cancelButton = new QPushButton(QStringLiteral("Ignore"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(8, 256, 75, 25);
    // Rejecting makes the correct hook in runTextCheck return nullopt, which leaves the word as it
    // is.
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    changeButton = new QPushButton(QStringLiteral("Change"), this);
    changeButton->setObjectName(QStringLiteral("changeButton"));
    changeButton->setGeometry(120, 256, 75, 25);
    // As the default button, Change is what Enter in the edit box presses, accepting whatever text
    // the box holds.
    changeButton->setDefault(true);
    connect(changeButton, &QPushButton::clicked, this, &QDialog::accept);
}

void SpellingSuggestionDialog::setWord(const QString &word, const QStringList &suggestions)
{
    // The unknown word goes into the label and the accessible description; the edit box starts
    // with the word itself, so Change without edits returns it unchanged.
    const QString notFound = QStringLiteral("Not in dictionary: %1").arg(word);
    notInDictionaryLabel->setText(notFound);
    setAccessibleDescription(notFound);
    wordEdit->setText(word);
    // The dialog is reused for every word of one check, so the previous word's suggestions must
    // go.
    suggestionList->clear();
    suggestionList->addItems(suggestions);
}

QString SpellingSuggestionDialog::replacement() const { return wordEdit->text(); }

// A hook must answer with QDialog's result codes, since runTextCheck compares the result with
// QDialog::Accepted.
int SpellingSuggestionDialog::run() { return execHook ? execHook(*this) : exec(); }

void SpellingSuggestionDialog::useSuggestion()
{
    if (QListWidgetItem *item = suggestionList->currentItem())
        wordEdit->setText(item->text());
}

bool spellingAvailable(SynonymProvider &provider, QWidget *parent)
{
    // Without a dictionary every word would look misspelt and no anagram
    // would be found; the thesaurus has no say in spelling.
    if (provider.spellChecker().hasDictionary(provider.language().locale()))
        return true;
    msg::show(parent,
              QStringLiteral("Spell Check not Active\n") + provider.missingDictionaryMessage(provider.language()),
              QString(), msg::Icon::Error);
    return false;
}

namespace {
// The shared loop of the three checks.  `show` and `replace` put the word
// being corrected and its correction into a control, when there is one.
void runTextCheck(SynonymProvider &provider, QString &text, QWidget *parent, const spelling::CheckSettings &settings,
                  const std::function<void(int, int)> &show,
                  const std::function<void(int, int, const QString &)> &replace)
{
    if (!spellingAvailable(provider, parent))
        return;
    // Reports the count once the walk ends, e.g. three corrections give "Spell Check Complete\n3
    // words changed"; nothing is shown when completedMessage is off.
    auto complete = [&](int changed) {
        if (settings.completedMessage)
            msg::show(parent, QStringLiteral("Spell Check Complete\n%1 words changed").arg(changed), QString(),
                      msg::Icon::Information);
    };
    // Empty text opens no dialog and reports 0 words changed.
    if (text.isEmpty()) {
        complete(0);
        return;
    }

    SpellingSuggestionDialog dialog(parent);
    // A default-constructed QColor is invalid, so the edit box and list keep the palette's
    // background.
    if (settings.color.isValid()) {
        QPalette pal = dialog.wordEdit->palette();
        pal.setColor(QPalette::Base, settings.color);
        dialog.wordEdit->setPalette(pal);
        dialog.suggestionList->setPalette(pal);
    }
    dialog.wordEdit->setFont(settings.font);
    dialog.suggestionList->setFont(settings.font);

    spelling::TextCheckHooks hooks;
    // These wrappers keep the hooks callable even when the caller left the matching settings
    // function empty.
    hooks.beforeCorrection = [&](const QString &word, const QStringList &suggestions) {
        if (settings.beforeCorrection)
            settings.beforeCorrection(word, suggestions);
    };
    hooks.correct = [&](const QString &word, const QStringList &suggestions) -> std::optional<QString> {
        // With repUser no dialog opens: the correction starts as the word, onCorrection may
        // rewrite it in place, and without a handler the word comes back as it was.
        if (settings.replaceDialog == spelling::repUser) {
            QString correction = word;
            if (settings.onCorrection)
                settings.onCorrection(correction);
            return correction;
        }
        dialog.setWord(word, suggestions);
        if (dialog.run() == QDialog::Accepted)
            return dialog.replacement();
        return std::nullopt;
    };
    hooks.afterCorrection = [&](const QString &word, const QString &corrected) {
        if (settings.afterCorrection)
            settings.afterCorrection(word, corrected);
    };
    hooks.showWord = show;
    hooks.replaceWord = replace;

    SpellChecker &checker = provider.spellChecker();
    const QString locale = provider.language().locale();
    // The lambda holds the checker and locale by reference; both outlive checkText, which uses it
    // only until it returns.
    const spelling::WordCheck check = [&checker, &locale](const QString &word, QStringList *suggestions) {
        return checker.check(locale, word, suggestions);
    };
    // checkText edits `text` in place and returns the count; for a control that string is a local
    // copy, and the control's document changes only through `replace`.
    const int changed = spelling::checkText(check, text, settings.letterChars, hooks);
    complete(changed);
}

template <typename Edit>
void checkControl(SynonymProvider &provider, Edit *edit, const spelling::CheckSettings &settings)
{
    if (!edit)
        return;
    QTextDocument *doc = edit->document();
    // The raw text keeps one character per document position (paragraph
    // breaks and pictures included), so word positions map one to one.
    QString text = doc->toRawText();
    // Anchors at `start` and moves to `start + length`, so start 4 and length 5 select positions 4
    // to 9, then scrolls the selection into view.
    auto select = [edit](int start, int length) {
        QTextCursor c = edit->textCursor();
        c.setPosition(start);
        c.setPosition(start + length, QTextCursor::KeepAnchor);
        edit->setTextCursor(c);
        edit->ensureCursorVisible();
    };
    // Inserting over the selection replaces exactly the misspelt word and leaves the cursor after
    // the replacement.
    auto replace = [edit, select](int start, int length, const QString &replacement) {
        select(start, length);
        QTextCursor c = edit->textCursor();
        c.insertText(replacement);
        edit->setTextCursor(c);
    };
    // The edit's window parents the dialog and the messages.
    runTextCheck(provider, text, edit->window(), settings, select, replace);
}
} // namespace

void checkTextSpelling(SynonymProvider &provider, QString &text, QWidget *parent,
                       const spelling::CheckSettings &settings)
{
    // With no control there is no show or replace step: only `text` changes.
    runTextCheck(provider, text, parent, settings, {}, {});
}

void checkRichTextSpelling(SynonymProvider &provider, QTextEdit *richEdit, const spelling::CheckSettings &settings)
{
    checkControl(provider, richEdit, settings);
}

void checkPlainTextSpelling(SynonymProvider &provider, QPlainTextEdit *memo, const spelling::CheckSettings &settings)
{
    checkControl(provider, memo, settings);
}
