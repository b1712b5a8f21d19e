// The definitions' part of the main window on its own: the word a text box
// gives its menu, and the menu's "Define" item.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "meanings/ui/meanings_feature.h"
#include "support/test_env.h"
#include "thesaurus/synonym_provider.h"

// Checks MeaningsFeature apart from the main window: which word a text box hands its menu, and how
// the Define item follows that word.
class TestMeaningsFeature : public QObject
{
    Q_OBJECT

private slots:
    // A selection wins over the caret, and a caret just after a word, as at 8 in "a bright day",
    // still picks that word; a box holding one word gives it even with the caret before the
    // leading blank.
    void menuWordOfATextBox_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("selectionStart"); // -1: none
        QTest::addColumn<int>("selectionLength");
        QTest::addColumn<QString>("word");
        QTest::newRow("one word") << " bright " << 0 << -1 << 0 << "bright";
        QTest::newRow("the selection") << "a bright day" << 0 << 2 << 6 << "bright";
        QTest::newRow("word at the caret") << "a bright day" << 4 << -1 << 0 << "bright";
        QTest::newRow("caret after a word") << "a bright day" << 8 << -1 << 0 << "bright";
        QTest::newRow("caret between blanks") << "a  day" << 2 << -1 << 0 << "";
        QTest::newRow("empty") << "" << 0 << -1 << 0 << "";
    }
    void menuWordOfATextBox()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionLength);
        QFETCH(QString, word);
        QLineEdit edit(text);
        edit.setCursorPosition(caret);
        // The selection is set after the caret because setSelection moves the caret itself; a
        // start of -1 leaves only the caret.
        if (selectionStart >= 0)
            edit.setSelection(selectionStart, selectionLength);
        QCOMPARE(MeaningsFeature::menuWordOf(&edit), word);
    }

    // An empty word still adds an item, but a disabled one; a real word gets an enabled item
    // naming it in curly quotes. Both carry the object name DefineItem, and the checks rely on
    // them coming back in the order added.
    void defineItemNeedsAWord()
    {
        QWidget window;
        SynonymProvider provider(nullptr, {});
        MeaningsFeature meanings({testenv::makeTempDir()}, provider, &window);
        QMenu menu;
        meanings.addDefineItem(&menu, QString());
        meanings.addDefineItem(&menu, QStringLiteral("bright"));
        const QList<QAction *> items = menu.findChildren<QAction *>(QStringLiteral("DefineItem"));
        QCOMPARE(items.size(), 2);
        QVERIFY(!items.at(0)->isEnabled());
        QVERIFY(items.at(1)->isEnabled());
        QCOMPARE(items.at(1)->text(), QStringLiteral("Define \u201cbright\u201d"));
    }
};

// QTEST_MAIN rather than the guiless variant, since the test builds a line edit, a menu and a
// window.
QTEST_MAIN(TestMeaningsFeature)
#include "test_meanings_feature.moc"
