#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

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

// True when a dictionary serves the provider's language; otherwise shows
// "Spell Check not Active" with what to install, in one message.
bool spellingAvailable(SynonymProvider &provider, QWidget *parent);

// The provider's whole-text checks and anagram search with their dialogs and
// messages.  Each uses the provider's check settings (letters, font, colour,
// correction mode, completion message, events).
void checkTextSpelling(SynonymProvider &provider, QString &text, QWidget *parent = nullptr);
void checkRichTextSpelling(SynonymProvider &provider, QTextEdit *richEdit);
void checkPlainTextSpelling(SynonymProvider &provider, QPlainTextEdit *memo);
void findAnagramsOf(SynonymProvider &provider, const QString &input, QStringList &list, QWidget *parent = nullptr);
