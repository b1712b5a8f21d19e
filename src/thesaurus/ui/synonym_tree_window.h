#pragma once
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "thesaurus/language_table.h"

class QTreeWidget;
class QTreeWidgetItem;
class SynonymProvider;

// What the tree window needs of the main window.
struct SynonymTreeContext
{
    SynonymProvider *provider = nullptr;
    QFont font;                        // a copy of wordFont
    QColor textColor;                  // its colour; invalid: the palette's
    bool router = false;               // routerCheck ticked
    Language thesaurusLanguage;        // thesaurusLanguageBox choice (used with the router)
    std::function<void()> clearCancel; // clears the cancel request
    std::function<bool()> cancelled;   // cancelRequested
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
class SynonymTreeWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SynonymTreeWindow(const SynonymTreeContext &context, QWidget *parent = nullptr);
    ~SynonymTreeWindow() override;

    // Creates a window for `word`, builds its tree and shows it (not
    // modal).  A word without synonyms gives no lasting window: the result
    // is then null (or soon null, the window being on its way out).  A
    // failing look-up (a translation with the router) is thrown to the
    // caller, and no window stays.
    static QPointer<SynonymTreeWindow> open(const QString &word, const SynonymTreeContext &context);

    QString rootWord() const { return m_rootWord; }
    QTreeWidget *tree() const { return m_tree; }

    // Number of windows alive (tests and the main window's bookkeeping).
    static int liveCount();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Builds the tree; false when the word has no synonyms (the window then
    // closes at once).
    bool buildTree();

    QString m_rootWord;
    QTreeWidget *m_tree;
    SynonymTreeContext m_context;
    bool m_closing = false;
};

// The root node of `word` in the tree: the first node in flat order whose
// text equals the word exactly and which has no parent; null when none.
QTreeWidgetItem *findRootNode(const QString &word, QTreeWidget *treeView);
