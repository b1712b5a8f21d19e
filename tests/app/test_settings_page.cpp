// The Settings tab on its own: the main settings file it reads and writes,
// the thesaurus language and the word font it hands to the shared context,
// and the appearance it refuses to change while an editor holds changes.
#include "app/main_settings.h"
#include "app/ui/settings_page.h"
#include "base/ui/messages.h"
#include "support/main_window_fixture.h"
#include "support/test_env.h"
#include "thesaurus/ui/language_box.h"
#include "thesaurus/ui/word_context.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

using testenv::child;

// The slots run in declaration order, and each one builds its own Page, so no state carries from
// one test to the next.
class TestSettingsPage : public QObject
{
    Q_OBJECT
private slots:
    void firstStartGivesTheDefaults();
    void writesWhatItReads();
    void languageGoesToTheContext();
    void appearanceWaitsForTheEditors();
    void leavesARowForTheTranslator();
};

namespace {
// Members are built in declaration order: the file path and the context must exist before the
// page, which takes both, and the page is a child of tab.
struct Page
{
    // A new temporary folder per Page means the settings file does not exist yet, so read() starts
    // from its defaults.
    QString file = testenv::makeTempDir() + QStringLiteral("/ideaburst.ibp");
    QWidget tab;
    WordContext context;
    SettingsPage *page = new SettingsPage(file, context, &tab);
};
} // namespace

void TestSettingsPage::firstStartGivesTheDefaults()
{
    Page p;
    // The spy is attached before read() so that the font change read() sends to the context is
    // counted.
    QSignalSpy fonts(&p.context, &WordContext::wordFontChanged);
    p.page->read();
    QCOMPARE(fonts.count(), 1);
    QCOMPARE(p.context.wordFont().family(), QStringLiteral("Arial"));
    QCOMPARE(p.context.wordFont().pointSize(), 10);
    QCOMPARE(p.context.wordFontColor(), 536870912);
    QCOMPARE(p.page->delimiter(), QStringLiteral(". "));
    QCOMPARE(child<QLineEdit>(p.tab, "delimiterEdit")->text(), QStringLiteral(". "));
}

void TestSettingsPage::writesWhatItReads()
{
    Page p;
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(14);
    font.setItalic(true);
    // The setter takes the colour apart from the font, and write() keeps both.
    p.context.setWordFont(font, 0x0000FF);
    child<QLineEdit>(p.tab, "delimiterEdit")->setText(QStringLiteral(" ; "));
    p.page->write();
    // The file is loaded on its own, not through the page, so this checks what actually reached
    // the disk.
    const MainSettings kept = loadMainSettings(p.file);
    QCOMPARE(kept.fontName, QStringLiteral("Courier New"));
    QCOMPARE(kept.fontSize, 14);
    // The font is italic and not bold, and it is stored with style 2.
    QCOMPARE(kept.fontStyle, 2);
    QCOMPARE(kept.fontColor, 0x0000FF);
    QCOMPARE(kept.delimiter, QStringLiteral(" ; "));

    // The next start reads them back.
    QWidget tab;
    WordContext context;
    // A fresh tab and context reading the same file stand in for the next program start.
    SettingsPage again(p.file, context, &tab);
    again.read();
    QCOMPARE(context.wordFont().family(), QStringLiteral("Courier New"));
    QCOMPARE(context.wordFont().pointSize(), 14);
    QVERIFY(context.wordFont().italic());
    QCOMPARE(context.wordFontColor(), 0x0000FF);
    QCOMPARE(again.delimiter(), QStringLiteral(" ; "));
}

void TestSettingsPage::languageGoesToTheContext()
{
    Page p;
    QSignalSpy changes(&p.context, &WordContext::thesaurusLanguageChanged);
    const Language french = langs::byDisplayText(QStringLiteral("French [fr]"));
    QVERIFY(p.page->chooseLanguage(french));
    QCOMPARE(p.context.thesaurusLanguage(), french);
    QCOMPARE(chosenLanguage(child<QComboBox>(p.tab, "thesaurusLanguageBox")), french);
    // The check is at least one, not exactly one, so a second emission from the combo box echoing
    // the choice still passes.
    QVERIFY(changes.count() >= 1);

    // A choice in the box goes to the context too.
    auto *box = child<QComboBox>(p.tab, "thesaurusLanguageBox");
    const Language englishUS = langs::byDisplayText(QStringLiteral("English US [en]"));
    // This goes through the box instead of the page, so the box's own change path must reach the
    // context.
    QVERIFY(chooseLanguage(box, englishUS));
    QCOMPARE(p.context.thesaurusLanguage(), englishUS);
}

void TestSettingsPage::appearanceWaitsForTheEditors()
{
    Page p;
    p.page->fillAppearances();
    auto *box = child<QComboBox>(p.tab, "appearanceBox");
    QVERIFY(box->count() > 1);
    // Filling the list selects nothing, so -1 stands for the appearance in use.
    QCOMPARE(box->currentIndex(), -1);
    p.page->setStyleChangeBlocker([] { return true; });
    msg::Capture capture;
    // setCurrentIndex does not emit activated, so the test emits it by hand, as a user's pick
    // would.
    box->setCurrentIndex(0);
    emit box->activated(0);
    QCOMPARE(capture.messages.size(), 1);
    QVERIFY(capture.messages.first().text.startsWith(
        QStringLiteral("Appaerance change is not allowed when using text editor.")));
    QCOMPARE(box->currentIndex(), -1); // the appearance in use stays
}

void TestSettingsPage::leavesARowForTheTranslator()
{
    Page p;
    auto *grid = qobject_cast<QGridLayout *>(p.tab.layout());
    QVERIFY(grid);
    for (int column = 0; column < grid->columnCount(); ++column)
        QVERIFY(!grid->itemAtPosition(2, column));
}

QTEST_MAIN(TestSettingsPage)
#include "test_settings_page.moc"
