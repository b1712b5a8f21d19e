#pragma once
#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class TSpellCheck;

// What the tree window needs of the main window.
struct SynonymTreeContext
{
    TSpellCheck *spellCheck = nullptr;
    QFont font;                        // a copy of aFont
    bool router = false;               // chk1 ticked
    int thesaurusPosition = -1;        // cbb2 position (used with the router)
    std::function<void()> clearCancel; // CancelTag := false
    std::function<bool()> cancelled;   // CancelTag
    // The progress dialog, shown in the state GO left it.
    std::function<void()> progressShow;
    std::function<void(int)> progressMaximum;
    std::function<void(const QString &)> progressText;
    std::function<void(int)> progressPosition;
    std::function<void()> progressHide;
};

// The synonym tree window: a word, its synonyms, their synonyms and the
// synonyms of those, as a tree.  Every opening makes a new window that
// frees itself when closed.
class TForm2 : public QWidget
{
    Q_OBJECT
public:
    explicit TForm2(const SynonymTreeContext &context, QWidget *parent = nullptr);
    ~TForm2() override;

    // Creates a window for `word` and shows it (not modal).  A word without
    // synonyms gives no lasting window: the result is then null (or soon
    // null, the window being on its way out).
    static QPointer<TForm2> open(const QString &word, const SynonymTreeContext &context);

    QString aWord;
    QTreeWidget *tv1;

    // Number of windows alive (tests and the main window's bookkeeping).
    static int liveCount();

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Builds the tree; false when the word has no synonyms (the window then
    // closes at once).
    bool FormShow();

    SynonymTreeContext m_context;
    bool m_built = false;
    bool m_closing = false;
};

// The root node of `word` in the tree: the first node in flat order whose
// text equals the word exactly and which has no parent; null when none.
QTreeWidgetItem *FindRootNode(const QString &word, QTreeWidget *treeView);
