#pragma once
#include <QColor>
#include <QDialog>
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>

#include "spelling/spelling_checks.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class SynonymProvider;

// The suggestion dialog of the text checks, built in code: the word (or its
// replacement) in an edit box, the dictionary's suggestions below, the
// word the dictionary does not know ("Not in dictionary: ..."), "Ignore"
// and "Change".  Escape closes it as Ignore does: the word stays.
class SpellingSuggestionDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SpellingSuggestionDialog(QWidget *parent = nullptr);

    void setWord(const QString &word, const QStringList &suggestions);
    QString replacement() const;

    QLineEdit *wordEdit;
    QListWidget *suggestionList;
    QPushButton *cancelButton;
    QPushButton *changeButton;

    // Tests answer the dialog through this hook instead of exec().
    static std::function<int(SpellingSuggestionDialog &)> execHook;
    int run();

private slots:
    void useSuggestion();

private:
    QLabel *notInDictionaryLabel = nullptr;
};

namespace spelling {

enum SpellingReplacement { repDefault, repUser };

// How the whole-text checks go: which characters make words, the dialog's
// font and colour, who corrects (the dialog, or the caller's handler), the
// completion message, and the caller's events around each correction.
struct CheckSettings
{
    LetterSet letterChars;             // default: every letter and inner apostrophes
    bool completedMessage = true;      // end with a result message
    QColor color;                      // background of the dialog's edit box and list (invalid: the palette's)
    QFont font;                        // their font
    SpellingReplacement replaceDialog = repDefault;
    std::function<void(const QString &mispeltWord, const QStringList &suggestions)> beforeCorrection;
    std::function<void(const QString &mispeltWord, const QString &correctedWord)> afterCorrection;
    std::function<void(QString &wordToCorrect)> onCorrection;
};

} // namespace spelling

// True when a dictionary serves the provider's language; otherwise shows
// "Spell Check not Active" with what to install, in one message.
bool spellingAvailable(SynonymProvider &provider, QWidget *parent);

// The whole-text checks with their dialogs and messages, in the provider's
// language with its spell checker.
void checkTextSpelling(SynonymProvider &provider, QString &text, QWidget *parent = nullptr,
                       const spelling::CheckSettings &settings = {});
void checkRichTextSpelling(SynonymProvider &provider, QTextEdit *richEdit, const spelling::CheckSettings &settings = {});
void checkPlainTextSpelling(SynonymProvider &provider, QPlainTextEdit *memo,
                            const spelling::CheckSettings &settings = {});
