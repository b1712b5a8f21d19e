#include "thesaurus/ui/synonym_tree_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QStringList>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/ui/busy_cursor.h"
#include "thesaurus/language_table.h"
#include "thesaurus/spell_check.h"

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

QTreeWidgetItem *FindRootNode(const QString &word, QTreeWidget *treeView)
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

TForm2::TForm2(const SynonymTreeContext &context, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint
                          | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      aWord(), tv1(new QTreeWidget(this)), m_context(context)
{
    ++liveWindows();
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Word"));
    setAttribute(Qt::WA_DeleteOnClose);
    // An open tree window does not keep the program running once the main
    // window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);

    tv1->setObjectName(QStringLiteral("tv1"));
    tv1->setHeaderHidden(true);
    tv1->setColumnCount(1);
    tv1->setIndentation(19);
    tv1->setUniformRowHeights(true);
    tv1->setRootIsDecorated(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tv1);
    resize(444, 619);
}

TForm2::~TForm2()
{
    --liveWindows();
}

int TForm2::liveCount()
{
    return liveWindows();
}

QPointer<TForm2> TForm2::open(const QString &word, const SynonymTreeContext &context)
{
    QPointer<TForm2> window = new TForm2(context, nullptr);
    window->aWord = word;
    window->show();
    if (window && window->m_closing)
        return nullptr;
    return window;
}

void TForm2::setVisible(bool visible)
{
    if (visible && !m_built) {
        // The show step builds the tree before the window first appears.
        m_built = true;
        bool keep = false;
        try {
            keep = FormShow();
        } catch (...) {
            m_closing = true;
            deleteLater();
            throw;
        }
        if (!keep) {
            // No synonyms: the window closes at once, without a message.
            m_closing = true;
            deleteLater();
            return;
        }
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame(QPoint(0, 0), size());
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QWidget::setVisible(visible);
}

void TForm2::closeEvent(QCloseEvent *event)
{
    // FormClose: the window is freed (WA_DeleteOnClose).
    event->accept();
}

bool TForm2::FormShow()
{
    setWindowTitle(aWord);
    if (m_context.clearCancel)
        m_context.clearCancel();
    BusyCursor busy;

    // The ending, on every way out.
    struct Ending
    {
        TForm2 *self;
        ~Ending()
        {
            if (self->tv1->topLevelItemCount() > 0)
                self->tv1->setCurrentItem(self->tv1->topLevelItem(0));
            self->tv1->setUpdatesEnabled(true);
            if (self->m_context.progressHide)
                self->m_context.progressHide();
        }
    } ending{this};

    QStringList level1;
    SeenList seen;
    tv1->setFont(m_context.font);
    new QTreeWidgetItem(tv1, QStringList{aWord});

    TSpellCheck *provider = m_context.spellCheck;
    if (!provider)
        return false;
    if (m_context.router) {
        const int ordinal = langs::enumeratorOfListPosition(m_context.thesaurusPosition);
        if (ordinal >= 0)
            provider->SetLanguage(ordinal);
    }

    provider->GetSynonyms(aWord, level1);
    if (level1.isEmpty())
        return false;

    tv1->setUpdatesEnabled(false);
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
        QTreeWidgetItem *root = FindRootNode(aWord, tv1);
        QTreeWidgetItem *node1 = nullptr;
        if (root) {
            node1 = new QTreeWidgetItem(root, QStringList{word1});
            seen.add(word1);
        }

        provider->GetSynonyms(word1, level2);
        if (node1) {
            for (const QString &word2 : std::as_const(level2)) {
                if (seen.contains(word2))
                    continue;
                auto *node2 = new QTreeWidgetItem(node1, QStringList{word2});
                seen.add(word2);
                provider->GetSynonyms(word2, level3);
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
    tv1->expandAll();
    return true;
}
