#include "thesaurus/ui/synonym_tree_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QShortcut>
#include <QStringList>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "base/ui/accessibility.h"
#include "base/ui/busy_cursor.h"
#include "thesaurus/language_table.h"
#include "thesaurus/synonym_provider.h"

namespace {
int &liveWindows()
{
    static int count = 0;
    return count;
}

// The seen list: words compared case-insensitively, kept case-folded in a
// hashed set so that a test costs the same however long the tree grows.
class SeenList
{
public:
    bool contains(const QString &word) const { return m_words.contains(word.toCaseFolded()); }
    void add(const QString &word) { m_words.insert(word.toCaseFolded()); }

private:
    QSet<QString> m_words;
};
} // namespace

QTreeWidgetItem *findRootNode(const QString &word, QTreeWidget *treeView)
{
    if (!treeView)
        return nullptr;
    // In flat order the nodes without a parent are the top-level nodes, met
    // in their own order; so the first top-level match is the answer.
    const int count = treeView->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *item = treeView->topLevelItem(i);
        if (item->text(0) == word)
            return item;
    }
    return nullptr;
}

SynonymTreeWindow::SynonymTreeWindow(const SynonymTreeContext &context, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_tree(new QTreeWidget(this)), m_context(context)
{
    // Announced as a window of its own, as the desktop's windows are.
    a11y::installInterfaces();
    ++liveWindows();
    setObjectName(QStringLiteral("synonymTreeWindow"));
    setWindowTitle(QStringLiteral("Word"));
    setAttribute(Qt::WA_DeleteOnClose);
    // An open tree window does not keep the program running once the main
    // window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    // Escape closes it, as it closes the desktop's other small windows.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    m_tree->setObjectName(QStringLiteral("tree"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    // The hidden header still names the column for a screen reader.
    m_tree->setHeaderLabel(QStringLiteral("Synonyms"));
    m_tree->setIndentation(19);
    m_tree->setUniformRowHeights(true);
    m_tree->setRootIsDecorated(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree);
    resize(444, 619);
}

SynonymTreeWindow::~SynonymTreeWindow()
{
    --liveWindows();
}

int SynonymTreeWindow::liveCount()
{
    return liveWindows();
}

QPointer<SynonymTreeWindow> SynonymTreeWindow::open(const QString &word, const SynonymTreeContext &context)
{
    QPointer<SynonymTreeWindow> window = new SynonymTreeWindow(context, nullptr);
    window->m_rootWord = word;
    // The tree is built before the window first appears; a failure leaves
    // no window behind and reaches the caller, never the show step.
    bool keep = false;
    try {
        keep = window->buildTree();
    } catch (...) {
        if (window) {
            window->m_closing = true;
            window->deleteLater();
        }
        throw;
    }
    if (!window)
        return nullptr;
    if (!keep) {
        // No synonyms: the window closes at once, without a message.
        window->m_closing = true;
        window->deleteLater();
        return nullptr;
    }
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), window->size());
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    window->show();
    if (window && window->m_closing)
        return nullptr;
    return window;
}

void SynonymTreeWindow::closeEvent(QCloseEvent *event)
{
    // Closing: the window is freed (WA_DeleteOnClose).
    event->accept();
}

bool SynonymTreeWindow::buildTree()
{
    setWindowTitle(m_rootWord);
    m_tree->setAccessibleName(QStringLiteral("Synonym tree of ") + m_rootWord);
    if (m_context.clearCancel)
        m_context.clearCancel();
    BusyCursor busy;

    // The ending, on every way out.
    struct Ending
    {
        SynonymTreeWindow *self;
        ~Ending()
        {
            if (self->m_tree->topLevelItemCount() > 0)
                self->m_tree->setCurrentItem(self->m_tree->topLevelItem(0));
            self->m_tree->setUpdatesEnabled(true);
            if (self->m_context.progressHide)
                self->m_context.progressHide();
        }
    } ending{this};

    QStringList level1;
    SeenList seen;
    m_tree->setFont(m_context.font);
    if (m_context.textColor.isValid()) {
        QPalette palette = m_tree->palette();
        palette.setColor(QPalette::Text, m_context.textColor);
        m_tree->setPalette(palette);
    }
    new QTreeWidgetItem(m_tree, QStringList{m_rootWord});

    SynonymProvider *provider = m_context.provider;
    if (!provider)
        return false;
    if (m_context.router) {
        if (m_context.thesaurusLanguage.isValid())
            provider->setLanguage(m_context.thesaurusLanguage);
    }

    provider->lookUpSynonyms(m_rootWord, level1);
    if (level1.isEmpty())
        return false;

    m_tree->setUpdatesEnabled(false);
    if (m_context.progressShow)
        m_context.progressShow();
    QStringList level2, level3;
    for (int i = 0; i < level1.size(); ++i) {
        const QString &word1 = level1.at(i);
        if (m_context.progressMaximum)
            m_context.progressMaximum(int(level1.size()) - 1);
        if (m_context.progressText)
            m_context.progressText(word1);

        // Level 1 shows the provider's list as it is, repeats included.
        QTreeWidgetItem *root = findRootNode(m_rootWord, m_tree);
        QTreeWidgetItem *node1 = nullptr;
        if (root) {
            node1 = new QTreeWidgetItem(root, QStringList{word1});
            seen.add(word1);
        }

        provider->lookUpSynonyms(word1, level2);
        if (node1) {
            for (const QString &word2 : std::as_const(level2)) {
                if (seen.contains(word2))
                    continue;
                auto *node2 = new QTreeWidgetItem(node1, QStringList{word2});
                seen.add(word2);
                provider->lookUpSynonyms(word2, level3);
                for (const QString &word3 : std::as_const(level3)) {
                    if (seen.contains(word3))
                        continue;
                    new QTreeWidgetItem(node2, QStringList{word3});
                    seen.add(word3);
                }
            }
        }

        if (m_context.progressPosition)
            m_context.progressPosition(i);
        if (m_context.cancelled && m_context.cancelled())
            break;
    }
    m_tree->expandAll();
    return true;
}
