// The editor tabs of the main window's "Text Processor" page: a new tab for
// every switch to the page, their names, the start document, the panel
// width buttons and what the editors take part in at closing.
#include "base/ini_file.h"
#include "base/program_paths.h"
#include "base/system_language.h"
#include "app/ui/main_window.h"
#include "base/ui/messages.h"
#include "editor/ui/editor_control.h"
#include "editor/ui/editor_tabs.h"
#include "editor/ui/editor_window.h"
#include "support/main_window_fixture.h"
#include <QTabBar>
#include <QComboBox>
#include "support/test_env.h"
#include "support/test_files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

using testenv::child;

namespace {

using Env = testenv::ProgramEnv;

using testenv::editorAt;
using testenv::switchToEditors;
using testenv::typeInto;


} // namespace

class TestEditorTabs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everySwitchAddsANamedTab();
    void tabsAndTitleNameTheFile();
    void onlyTheFirstTabOpensTheStartDocument();
    void widthButtons();
    void formatBarWholeAtHalfWidth();
    void shortcutsReachTheShownEditor();
    void closingAsksModifiedEditors();
    void closingWritesTheEditorSettings();
    void closingAfterNewKeepsTheStoredSize();
    void appearanceChangeRefusedWhileModified();
    void appearanceFreeAgainAfterEverythingUndone();
    void tabsWithoutTheMainWindow();
    void backupsNameTheirDocument();
};

void TestEditorTabs::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestEditorTabs::everySwitchAddsANamedTab()
{
    auto env = testenv::makeProgramEnv();
    MainWindow w(env->paths, testenv::offlineWindowOptions());
    w.show();
    QCOMPARE(child<QTabWidget>(w, "editorTabs")->count(), 0);
    child<QTabWidget>(w, "rightTabs")->setCurrentWidget(child<QWidget>(w, "textProcessorTab"));
    QCOMPARE(child<QTabWidget>(w, "editorTabs")->count(), 1);
    QCOMPARE(child<QTabWidget>(w, "editorTabs")->tabText(0), QStringLiteral("File 1"));
    QCOMPARE(child<QTabWidget>(w, "editorTabs")->currentIndex(), 0);
    EditorWindow *first = editorAt(w, 0);
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QVERIFY(first->editor()->isVisible());

    switchToEditors(w);
    QCOMPARE(child<QTabWidget>(w, "editorTabs")->count(), 2);
    QCOMPARE(child<QTabWidget>(w, "editorTabs")->tabText(1), QStringLiteral("File 2"));
    QCOMPARE(child<QTabWidget>(w, "editorTabs")->currentIndex(), 0); // the shown tab stays
    switchToEditors(w);
    QCOMPARE(child<QTabWidget>(w, "editorTabs")->tabText(2), QStringLiteral("File 3"));
    QCOMPARE(child<QTabWidget>(w, "editorTabs")->currentIndex(), 0);

    // Switching to another page adds nothing.
    child<QTabWidget>(w, "rightTabs")->setCurrentWidget(child<QWidget>(w, "infoTab"));
    QCOMPARE(child<QTabWidget>(w, "editorTabs")->count(), 3);
}

void TestEditorTabs::tabsAndTitleNameTheFile()
{
    auto env = testenv::makeProgramEnv();
    MainWindow w(env->paths, testenv::offlineWindowOptions());
    w.show();
    const QString title = QStringLiteral("Ideaburst Business Edition v. ") + buildInfoText();
    QCOMPARE(w.windowTitle(), title);
    switchToEditors(w);
    switchToEditors(w);
    auto *tabs = child<QTabWidget>(w, "editorTabs");
    EditorWindow *first = editorAt(w, 0);
    // Untitled, a tab keeps its number and the title names no file.
    QCOMPARE(tabs->tabText(0), QStringLiteral("File 1"));
    QVERIFY(tabs->tabToolTip(0).isEmpty());
    QCOMPARE(w.windowTitle(), title);

    const QString path = env->prog(QStringLiteral("story.rtf"));
    first->setSaveFileHook([path](const QString &) { return path; });
    typeInto(first, QStringLiteral("Once"));
    first->saveFile(true);
    QCOMPARE(tabs->tabText(0), QStringLiteral("story.rtf"));
    QCOMPARE(tabs->tabToolTip(0), QDir::toNativeSeparators(path));
    QCOMPARE(w.windowTitle(), QStringLiteral("story.rtf \u2013 ") + title);
    // Unsaved changes show in the tab; a save clears the mark.
    typeInto(first, QStringLiteral(" more"));
    QCOMPARE(tabs->tabText(0), QStringLiteral("story.rtf*"));
    first->saveFile(false);
    QCOMPARE(tabs->tabText(0), QStringLiteral("story.rtf"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("File 2"));

    // The title follows the shown tab, and leaves the file when another
    // page of the side panel is shown.
    tabs->setCurrentIndex(1);
    QCOMPARE(w.windowTitle(), title);
    tabs->setCurrentIndex(0);
    QCOMPARE(w.windowTitle(), QStringLiteral("story.rtf \u2013 ") + title);
    child<QTabWidget>(w, "rightTabs")->setCurrentWidget(child<QWidget>(w, "infoTab"));
    QCOMPARE(w.windowTitle(), title);
}

void TestEditorTabs::onlyTheFirstTabOpensTheStartDocument()
{
    auto env = testenv::makeProgramEnv();
    const QString start = env->paths.startDocument();
    {
        QFile f(start);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\\rtf1\\ansi The start document.\\par}");
    }
    MainWindow w(env->paths, testenv::offlineWindowOptions());
    w.show();
    switchToEditors(w);
    switchToEditors(w);
    QCOMPARE(child<QTabWidget>(w, "editorTabs")->count(), 2);
    child<QTabWidget>(w, "editorTabs")->setCurrentIndex(1); // shows (and so starts) the second editor
    EditorWindow *first = editorAt(w, 0);
    EditorWindow *second = editorAt(w, 1);
    QCOMPARE(first->fileName(), QFileInfo(start).absoluteFilePath());
    QVERIFY(first->editor()->toPlainText().contains(QStringLiteral("The start document.")));
    QVERIFY(second->fileName().isEmpty());
    QVERIFY(second->editor()->toPlainText().isEmpty());
    QVERIFY(!second->isModified());
}

void TestEditorTabs::widthButtons()
{
    auto env = testenv::makeProgramEnv();
    MainWindow w(env->paths, testenv::offlineWindowOptions());
    w.show();
    w.setMinimumWidth(0);
    w.resize(1001, 806);
    child<QPushButton>(w, "hideInfoButton")->click();
    QCOMPARE(w.rightPanelWidth(), 30);

    // A left press on the tabs of the collapsed panel opens it at half.
    QTabBar *tabs = child<QTabWidget>(w, "rightTabs")->tabBar();
    QTest::mouseClick(tabs, Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(w.rightPanelWidth(), 30);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(w.rightPanelWidth(), 500);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint(5, 5)); // not collapsed: nothing
    QCOMPARE(w.rightPanelWidth(), 500);

    QTest::mouseClick(child<QPushButton>(w, "fullWidthButton"), Qt::LeftButton);
    QCOMPARE(w.rightPanelWidth(), w.clientWidth());
    QTest::mouseClick(child<QPushButton>(w, "halfWidthButton"), Qt::LeftButton);
    QCOMPARE(w.rightPanelWidth(), 500);
}

void TestEditorTabs::formatBarWholeAtHalfWidth()
{
    // The main window as it starts, the editors at half width: every item
    // of the Format bar is on the bar, none behind its extension button.
    auto env = testenv::makeProgramEnv();
    MainWindow w(env->paths, testenv::offlineWindowOptions());
    w.show();
    switchToEditors(w);
    QTest::mouseClick(child<QPushButton>(w, "halfWidthButton"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EditorWindow *editor = editorAt(w, 0);
    QVERIFY(editor);
    qInfo("editor width at half width: %d", editor->width());
    auto *bar = editor->findChild<QToolBar *>(QStringLiteral("formatBar"));
    QVERIFY(bar);
    QCOMPARE(testenv::hiddenBarItems(bar), QStringList());
}

void TestEditorTabs::shortcutsReachTheShownEditor()
{
    auto env = testenv::makeProgramEnv();
    MainWindow w(env->paths, testenv::offlineWindowOptions());
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    switchToEditors(w);
    switchToEditors(w);
    child<QTabWidget>(w, "editorTabs")->setCurrentIndex(1);
    int asked[2] = {0, 0};
    for (int i = 0; i < 2; ++i)
        editorAt(w, i)->setSaveFileHook([&asked, i](const QString &) {
            ++asked[i];
            return QString();
        });
    EditorControl *second = editorAt(w, 1)->editor();
    second->setFocus();
    QTest::keyClicks(second, QStringLiteral("abc"));
    // Several editors share one main window: Ctrl+S saves the one in use.
    QTest::keyClick(second, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(asked[0], 0);
    QCOMPARE(asked[1], 1);
    // and Ctrl+Z undoes there, once the undo bookkeeping has run from the
    // event loop (as it does between a user's keys): Ctrl+Z follows the
    // window's Undo command
    QCoreApplication::processEvents();
    QTest::keyClick(second, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(second->toPlainText().isEmpty());
}

void TestEditorTabs::closingAsksModifiedEditors()
{
    auto env = testenv::makeProgramEnv();
    MainWindow w(env->paths, testenv::offlineWindowOptions());
    w.show();
    switchToEditors(w);
    switchToEditors(w);
    switchToEditors(w);
    child<QTabWidget>(w, "editorTabs")->setCurrentIndex(1);
    typeInto(editorAt(w, 1), QStringLiteral("second"));
    child<QTabWidget>(w, "editorTabs")->setCurrentIndex(2);
    typeInto(editorAt(w, 2), QStringLiteral("third"));

    msg::Capture capture;
    // The first modified editor asks; No lets the next one ask; Cancel stops.
    capture.answers = {QMessageBox::No, QMessageBox::Cancel};
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QCOMPARE(capture.messages.size(), 2);
    QVERIFY(capture.messages[0].question && capture.messages[1].question);
    QVERIFY(capture.messages[0].text.startsWith(QStringLiteral("Do you want to save the changes you made to")));
    QVERIFY(editorAt(w, 1)->isModified());
    QCOMPARE(editorAt(w, 2)->editor()->toPlainText(), QStringLiteral("third"));
    QVERIFY(!QFile::exists(env->paths.editorSettingsFile()));

    // Yes with a cancelled save dialog stops as well.
    capture.clear();
    capture.answers = {QMessageBox::Yes};
    editorAt(w, 1)->setSaveFileHook([](const QString &) { return QString(); });
    QVERIFY(!w.close());
    QCOMPARE(capture.messages.size(), 1);

    // Saving the one and discarding the other lets the program close.
    capture.clear();
    const QString target = env->root + QStringLiteral("/prog/second.rtf");
    editorAt(w, 1)->setSaveFileHook([target](const QString &) { return target; });
    capture.answers = {QMessageBox::Yes, QMessageBox::No};
    QVERIFY(w.close());
    QCOMPARE(capture.messages.size(), 2);
    QVERIFY(QFile::exists(target));
}

void TestEditorTabs::closingWritesTheEditorSettings()
{
    auto env = testenv::makeProgramEnv();
    msg::Capture capture;
    capture.defaultAnswer = QMessageBox::No; // the indent is a change of the document
    {
        MainWindow w(env->paths, testenv::offlineWindowOptions());
        w.show();
        switchToEditors(w);
        EditorWindow *editorWindow = editorAt(w, 0);
        EditorControl *e = editorWindow->editor();
        e->setSelFontSize(18);
        e->setSelStyle(CharStyle::Italic);
        e->setSelColor(QColor(0, 0, 255));
        e->setParaFirstIndent(20);
        QVERIFY(w.close());
    }
    for (const msg::Record &r : capture.messages)
        QVERIFY2(r.question, qPrintable(r.text)); // no error
    const IniFile ini(env->paths.editorSettingsFile());
    const QStringList font = ini.readSection(QStringLiteral("Font"));
    QCOMPARE(font, (QStringList{"FontName", "FontColor", "FontSize", "FontStyle"}));
    QVERIFY(ini.valueExists(QStringLiteral("Margins"), QStringLiteral("First")));
    QVERIFY(ini.valueExists(QStringLiteral("Backup"), QStringLiteral("Scheduled")));
    QCOMPARE(ini.readInteger(QStringLiteral("Font"), QStringLiteral("FontSize"), 0), 18);
    QCOMPARE(ini.readInteger(QStringLiteral("Font"), QStringLiteral("FontStyle"), 0), 2);
    QCOMPARE(ini.readInteger(QStringLiteral("Font"), QStringLiteral("FontColor"), 0), 0xFF0000); // blue
    QCOMPARE(ini.readInteger(QStringLiteral("Margins"), QStringLiteral("First"), 0), 20);

    // The next start's editor reads them back.
    MainWindow next(env->paths, testenv::offlineWindowOptions());
    next.show();
    switchToEditors(next);
    EditorControl *e = editorAt(next, 0)->editor();
    QCOMPARE(e->selFontSize(), 18);
    QCOMPARE(e->selStyle(), CharStyle::Italic);
    QCOMPARE(e->selColor(), QColor(0, 0, 255));
    QCOMPARE(e->paraFirstIndent(), 20);
}

// File > New and closing: the size kept is the one the user stored, not
// the fallback of an empty document.
void TestEditorTabs::closingAfterNewKeepsTheStoredSize()
{
    auto env = testenv::makeProgramEnv();
    QVERIFY(testenv::writeFile(env->paths.editorSettingsFile(), "[Font]\r\nFontSize=16\r\n"));
    msg::Capture capture;
    capture.defaultAnswer = QMessageBox::No;
    {
        MainWindow w(env->paths, testenv::offlineWindowOptions());
        w.show();
        switchToEditors(w);
        EditorWindow *editorWindow = editorAt(w, 0);
        editorWindow->findChild<QAction *>(QStringLiteral("newAction"))->trigger();
        QCOMPARE(editorWindow->editor()->selFontSize(), 16);
        QVERIFY(w.close());
    }
    const IniFile ini(env->paths.editorSettingsFile());
    QCOMPARE(ini.readInteger(QStringLiteral("Font"), QStringLiteral("FontSize"), 0), 16);
}

void TestEditorTabs::appearanceChangeRefusedWhileModified()
{
    auto env = testenv::makeProgramEnv();
    MainWindow w(env->paths, testenv::offlineWindowOptions());
    w.show();
    // The user picks an appearance; a refusal is a message.
    auto refusesAppearance = [&w] {
        auto *box = child<QComboBox>(w, "appearanceBox");
        msg::Capture capture;
        box->setCurrentIndex(0);
        emit box->activated(0);
        return !capture.messages.isEmpty();
    };
    QVERIFY(!refusesAppearance());
    switchToEditors(w);
    QVERIFY(!refusesAppearance());
    typeInto(editorAt(w, 0), QStringLiteral("x"));
    QVERIFY(refusesAppearance());
}

void TestEditorTabs::appearanceFreeAgainAfterEverythingUndone()
{
    auto env = testenv::makeProgramEnv();
    MainWindow w(env->paths, testenv::offlineWindowOptions());
    w.show();
    auto refusesAppearance = [&w] {
        auto *box = child<QComboBox>(w, "appearanceBox");
        msg::Capture capture;
        box->setCurrentIndex(0);
        emit box->activated(0);
        return !capture.messages.isEmpty();
    };
    switchToEditors(w);
    EditorWindow *editor = editorAt(w, 0);
    typeInto(editor, QStringLiteral("x"));
    QVERIFY(refusesAppearance());
    QTRY_VERIFY(editor->undoController()->canUndo());
    editor->undoStep(); // back to the text as it was: nothing left to save
    QVERIFY(!editor->isModified());
    QCOMPARE(child<QTabWidget>(w, "editorTabs")->tabText(0), QStringLiteral("File 1"));
    QVERIFY(!refusesAppearance());
}

// The tabs alone, in a window of their own: what the main window composes.
void TestEditorTabs::tabsWithoutTheMainWindow()
{
    auto env = testenv::makeProgramEnv();
    QWidget window;
    auto *tabs = new EditorTabs(env->paths, &window);
    auto *layout = new QHBoxLayout(&window);
    layout->addWidget(tabs->panel());
    window.resize(900, 600);
    window.show();
    QList<EditorWindow *> opened;
    QObject::connect(tabs, &EditorTabs::editorOpened, [&opened](EditorWindow *editor) { opened << editor; });
    QSignalSpy full(tabs, &EditorTabs::fullWidthRequested);
    tabs->openEditor();
    tabs->openEditor();
    QCOMPARE(opened.size(), 2);
    QCOMPARE(tabs->tabs()->count(), 2);
    QCOMPARE(tabs->tabs()->tabText(1), QStringLiteral("File 2"));
    QCOMPARE(tabs->tabs()->currentIndex(), 0);
    QCOMPARE(opened.first(), tabs->editorAt(0));
    QVERIFY(!tabs->blockStyleChange());
    typeInto(tabs->editorAt(0), QStringLiteral("draft"));
    QTRY_VERIFY(tabs->blockStyleChange());
    child<QPushButton>(window, "fullWidthButton")->click();
    QCOMPARE(full.count(), 1);
    // A tool button of another feature goes below the width buttons.
    auto *extra = new QPushButton;
    extra->setObjectName(QStringLiteral("extraButton"));
    tabs->addToolButton(extra);
    const QList<QWidget *> order = tabs->tabOrder();
    QCOMPARE(order.size(), 4);
    QCOMPARE(order.at(2), extra);
    QCOMPARE(order.last(), tabs->tabs());
    QVERIFY(child<QWidget>(window, "editorToolsPanel")->isAncestorOf(extra));
}

void TestEditorTabs::backupsNameTheirDocument()
{
    // A backup says which tab's document it holds: "File 2" while it was
    // never saved, the file's name once it has one.
    auto env = testenv::makeProgramEnv();
    MainWindow w(env->paths, testenv::offlineWindowOptions());
    w.show();
    switchToEditors(w);
    switchToEditors(w);
    EditorWindow *second = editorAt(w, 1);
    second->setClock([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); });
    typeInto(second, QStringLiteral("draft"));
    second->writeBackup();
    const QString story = env->root + QStringLiteral("/prog/story.rtf");
    second->setSaveFileHook([story](const QString &) { return story; });
    QVERIFY(second->saveFile(false));
    second->setClock([] { return QDateTime(QDate(2026, 3, 4), QTime(5, 11, 7)); });
    second->writeBackup();
    QCOMPARE(QDir(env->paths.backupFolder()).entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("20260304050607_File 2_backup.rtf"),
                          QStringLiteral("20260304051107_story_backup.rtf")}));
}

QTEST_MAIN(TestEditorTabs)
#include "test_editor_tabs.moc"
