// The synonym tree window over a small fixture thesaurus.
#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include "base/ui/messages.h"
#include "support/test_env.h"
#include "thesaurus/language_table.h"
#include "thesaurus/synonym_provider.h"
#include "thesaurus/ui/synonym_tree_window.h"

namespace {
QStringList childTexts(const QTreeWidgetItem *item)
{
    QStringList out;
    for (int i = 0; i < item->childCount(); ++i)
        out << item->child(i)->text(0);
    return out;
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

bool allExpanded(const QTreeWidgetItem *item)
{
    if (item->childCount() > 0 && !item->isExpanded())
        return false;
    for (int i = 0; i < item->childCount(); ++i)
        if (!allExpanded(item->child(i)))
            return false;
    return true;
}
} // namespace

class TestSynonymTree : public QObject
{
    Q_OBJECT

    SynonymProvider *provider = nullptr;
    QStringList progressLog;
    bool cancelFlag = false;

    SynonymTreeContext context()
    {
        SynonymTreeContext c;
        c.provider = provider;
        c.font = QApplication::font();
        c.clearCancel = [this] { cancelFlag = false; progressLog << "clear"; };
        c.cancelled = [this] { return cancelFlag; };
        c.progressShow = [this] { progressLog << "show"; };
        c.progressMaximum = [this](int m) { progressLog << QStringLiteral("max %1").arg(m); };
        c.progressText = [this](const QString &t) { progressLog << QStringLiteral("text %1").arg(t); };
        c.progressPosition = [this](int p) { progressLog << QStringLiteral("pos %1").arg(p); };
        c.progressHide = [this] { progressLog << "hide"; };
        return c;
    }

private slots:
    void initTestCase()
    {
        WordSourceOptions options;
        options.thesaurusFolders = {testenv::dataDir() + "/thesaurus_ui"};
        options.dictionaryFolders = {testenv::dataDir() + "/thesaurus_ui"};
        provider = new SynonymProvider(this, options);
        QVERIFY(provider->isActive());
    }

    void init()
    {
        provider->setLanguage(langs::byLocale("en_US"));
        progressLog.clear();
        cancelFlag = false;
    }

    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<SynonymTreeWindow *>(w))
                w->close();
        flushDeletes();
        QCOMPARE(SynonymTreeWindow::liveCount(), 0);
    }

    void treeFollowsTheSeenListRules()
    {
        msg::Capture capture;
        QPointer<SynonymTreeWindow> window = SynonymTreeWindow::open(QStringLiteral("tree"), context());
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("tree"));
        QTreeWidget *tree = window->findChild<QTreeWidget *>("tree");
        QVERIFY(tree == window->tree());
        QCOMPARE(tree->topLevelItemCount(), 1);
        QTreeWidgetItem *root = tree->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("tree"));
        // Level 1: the provider's list as it is, the repeat included.
        QCOMPARE(childTexts(root), (QStringList{"alpha", "beta", "alpha"}));
        // Level 2 under the first alpha: beta (a later level-1 word, not seen
        // yet) and the root word itself (never in the seen list); gamma is
        // missing: it entered at level 3 under beta (as Gamma) just before.
        QTreeWidgetItem *alpha = root->child(0);
        QCOMPARE(childTexts(alpha), (QStringList{"beta", "tree"}));
        // Level 3 under beta: alpha seen, delta new, Gamma new.
        QCOMPARE(childTexts(alpha->child(0)), (QStringList{"delta", "Gamma"}));
        // Under tree: alpha, beta, alpha, all seen.
        QCOMPARE(childTexts(alpha->child(1)), QStringList{});
        // Later level-1 nodes find everything seen already.
        QCOMPARE(childTexts(root->child(1)), QStringList{});
        QCOMPARE(childTexts(root->child(2)), QStringList{});
        // Level-3 words are not expanded further.
        QCOMPARE(alpha->child(0)->child(0)->childCount(), 0);

        QVERIFY(allExpanded(root));
        QCOMPARE(tree->currentItem(), root);
        QCOMPARE(tree->indentation(), 19);
        QVERIFY(capture.messages.isEmpty());
        QCOMPARE(progressLog, (QStringList{"clear", "show", "max 2", "text alpha", "pos 0", "max 2",
                                          "text beta", "pos 1", "max 2", "text alpha", "pos 2", "hide"}));
    }

    void windowKind()
    {
        QPointer<SynonymTreeWindow> window = SynonymTreeWindow::open(QStringLiteral("cut"), context());
        QVERIFY(window);
        QVERIFY(window->windowFlags() & Qt::Tool);
        QVERIFY(window->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(window->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(window->size(), QSize(444, 619));
        QVERIFY(window->parent() == nullptr);
        // Closing frees it.
        window->close();
        flushDeletes();
        QVERIFY(window.isNull());
    }

    // The tree's one column is named by what it holds (its header, hidden
    // on screen, is what a screen reader reads for it).
    void columnIsNamedForScreenReaders()
    {
        QPointer<SynonymTreeWindow> window = SynonymTreeWindow::open(QStringLiteral("cut"), context());
        QVERIFY(window);
        QCOMPARE(window->tree()->headerItem()->text(0), QStringLiteral("Synonyms"));
        QCOMPARE(window->tree()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Synonyms"));
        window->close();
        flushDeletes();
    }

    // Escape closes the tree as it closes the desktop's small windows, and a
    // screen reader meets it as a window named by its word.
    void escapeClosesTheWindow()
    {
        QPointer<SynonymTreeWindow> window = SynonymTreeWindow::open(QStringLiteral("cut"), context());
        QVERIFY(window);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(window.data());
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Window);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("cut"));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window->tree(), Qt::Key_Escape);
        QTRY_VERIFY(window.isNull() || !window->isVisible());
        flushDeletes();
        QVERIFY(window.isNull());
    }

    void twoOpeningsGiveTwoWindows()
    {
        QPointer<SynonymTreeWindow> first = SynonymTreeWindow::open(QStringLiteral("cut"), context());
        QPointer<SynonymTreeWindow> second = SynonymTreeWindow::open(QStringLiteral("cut"), context());
        QVERIFY(first && second && first != second);
        QCOMPARE(SynonymTreeWindow::liveCount(), 2);
        QCOMPARE(first->tree()->topLevelItem(0)->childCount(), 3);
        QCOMPARE(second->tree()->topLevelItem(0)->childCount(), 3);
    }

    void wordWithoutSynonymsClosesWithoutMessage()
    {
        msg::Capture capture;
        QPointer<SynonymTreeWindow> window = SynonymTreeWindow::open(QStringLiteral("lonely"), context());
        QVERIFY(window.isNull() || !window->isVisible());
        flushDeletes();
        QCOMPARE(SynonymTreeWindow::liveCount(), 0);
        QVERIFY(capture.messages.isEmpty());
        // The ending still ran: the progress dialog is hidden again.
        QCOMPARE(progressLog, (QStringList{"clear", "hide"}));
    }

    void cancelStopsAfterTheCurrentLevel1Word()
    {
        SynonymTreeContext c = context();
        c.cancelled = [] { return true; };
        QPointer<SynonymTreeWindow> window = SynonymTreeWindow::open(QStringLiteral("tree"), c);
        QVERIFY(window);
        QCOMPARE(childTexts(window->tree()->topLevelItem(0)), QStringList{"alpha"});
        QCOMPARE(window->tree()->topLevelItem(0)->child(0)->childCount(), 2);
    }

    void routerSetsTheSettingsLanguage()
    {
        const Language german = langs::byDisplayText(QStringLiteral("German [de]"));
        QVERIFY(german.isValid());
        SynonymTreeContext c = context();
        c.router = true;
        c.thesaurusLanguage = german;
        // The fixture has no German thesaurus: nothing is found, and the
        // lookup ran in German.
        QPointer<SynonymTreeWindow> window = SynonymTreeWindow::open(QStringLiteral("cut"), c);
        QVERIFY(window.isNull() || !window->isVisible());
        QCOMPARE(provider->language(), langs::byLocale("de_DE"));
        // Without the router the language stays.
        provider->setLanguage(langs::byLocale("en_US"));
        c.router = false;
        window = SynonymTreeWindow::open(QStringLiteral("cut"), c);
        QVERIFY(window);
        QCOMPARE(provider->language(), langs::byLocale("en_US"));
    }

    void findRootNode()
    {
        QTreeWidget tree;
        auto *x = new QTreeWidgetItem(&tree, QStringList{"x"});
        new QTreeWidgetItem(x, QStringList{"y"});
        auto *y = new QTreeWidgetItem(&tree, QStringList{"y"});
        new QTreeWidgetItem(&tree, QStringList{"y"});
        QCOMPARE(::findRootNode("x", &tree), x);
        // The child "y" comes first in flat order but has a parent.
        QCOMPARE(::findRootNode("y", &tree), y);
        QCOMPARE(::findRootNode("X", &tree), nullptr);
        QCOMPARE(::findRootNode("z", &tree), nullptr);
        QCOMPARE(::findRootNode("x", nullptr), nullptr);
    }
};

QTEST_MAIN(TestSynonymTree)
#include "test_synonym_tree.moc"
