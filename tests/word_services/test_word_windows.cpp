// The rhymes window and the router's lists as the keyboard and a screen
// reader meet them: Escape, the window's role, the words' check boxes, the
// languages' names.
#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QTest>

#include "thesaurus/ui/word_list_view.h"
#include "word_services/ui/rhyme_window.h"
#include "word_services/ui/router_controls.h"

class TestWordWindows : public QObject
{
    Q_OBJECT
private slots:
    void rhymesWindowIsAWindowAndEscapeClosesIt();
    void uncheckedWordsAreAnnouncedAsCheckable();
    void languagesAreNamed_data();
    void languagesAreNamed();
};

void TestWordWindows::rhymesWindowIsAWindowAndEscapeClosesIt()
{
    QPointer<RhymeWindow> window = new RhymeWindow(QStringLiteral("cat"), QApplication::font(), nullptr);
    window->addWord(QStringLiteral("hat"));
    window->show();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(window.data());
    QVERIFY(iface);
    // A window of its own, not a "filler" inside one.
    QCOMPARE(iface->role(), QAccessible::Window);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Rhymes for cat"));
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window->list(), Qt::Key_Escape);
    QTRY_VERIFY(window.isNull());
}

void TestWordWindows::uncheckedWordsAreAnnouncedAsCheckable()
{
    RhymeWindow window(QStringLiteral("cat"), QApplication::font(), nullptr);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.beginFill();
    window.addWord(QStringLiteral("hat"));
    window.addWord(QStringLiteral("bat"));
    window.endFill();
    window.show();
    auto *model = qobject_cast<WordListModel *>(window.list()->model());
    QVERIFY(model);
    model->setChecked(1, true);
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(window.list());
    QVERIFY(list);
    QCOMPARE(list->childCount(), 2);
    const QAccessible::State unticked = list->child(0)->state();
    QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("hat"));
    QVERIFY(unticked.checkable);
    QVERIFY(!unticked.checked);
    const QAccessible::State ticked = list->child(1)->state();
    QVERIFY(ticked.checkable);
    QVERIFY(ticked.checked);
}

// The open lists say which language a code is and how it is reached; the
// entry's own text (what is stored and compared) stays the code.
void TestWordWindows::languagesAreNamed_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("pivot");
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("text");
    QTest::newRow("direct") << "it" << "" << "" << QStringLiteral("it \u2014 Italian");
    QTest::newRow("dictionary") << "it" << "" << "dictionary" << QStringLiteral("it \u2014 Italian (dictionary)");
    QTest::newRow("through a pivot") << "fr" << "es" << "" << QStringLiteral("fr \u2014 French (via es)");
    QTest::newRow("unknown code") << "xx-YY" << "" << "" << QStringLiteral("xx-YY");
}

void TestWordWindows::languagesAreNamed()
{
    QFETCH(QString, code);
    QFETCH(QString, pivot);
    QFETCH(QString, engine);
    QFETCH(QString, text);
    QCOMPARE(RouterControls::targetText(TargetLanguage{code, pivot, engine}), text);
}

QTEST_MAIN(TestWordWindows)
#include "test_word_windows.moc"
