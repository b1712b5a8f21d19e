#pragma once
#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPushButton;

// The editor's modeless find dialog and replace dialog: the find text (and
// the replace text), match case, whole word, and the buttons Find Next,
// Replace, Replace All and Close.  There is no direction choice: every
// search runs forward from the selection.
class FindReplaceDialog : public QDialog
{
    Q_OBJECT
public:
    enum Kind { FindOnly, FindAndReplace };
    explicit FindReplaceDialog(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    QString findText() const;
    QString replaceText() const;
    bool matchCase() const;
    bool wholeWord() const;
    // Set while the Replace All event runs.
    bool replaceAll() const { return m_replaceAll; }

    void setFindText(const QString &text);
    void setReplaceText(const QString &text);
    void setMatchCase(bool on);
    void setWholeWord(bool on);

    // The buttons, for the window and for tests.
    QPushButton *findNextButton() const { return m_findNext; }
    QPushButton *replaceButton() const { return m_replace; }
    QPushButton *replaceAllButton() const { return m_replaceAllButton; }

signals:
    void find();    // Find Next
    void replace(); // Replace and Replace All (replaceAll() tells which)

private:
    void updateButtons();

    Kind m_kind;
    bool m_replaceAll = false;
    QLineEdit *m_findEdit = nullptr;
    QLineEdit *m_replaceEdit = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QCheckBox *m_wholeWord = nullptr;
    QPushButton *m_findNext = nullptr;
    QPushButton *m_replace = nullptr;
    QPushButton *m_replaceAllButton = nullptr;
    QPushButton *m_close = nullptr;
};
