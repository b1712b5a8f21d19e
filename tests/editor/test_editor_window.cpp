// The editor window: file commands and the save-changes question, failed
// saves, the lock, the status bar figures, the Save command's state, the
// undo record of the control, start document, settings and bar layout.
#include "base/program_paths.h"
#include "base/ui/elided_label.h"
#include "base/ui/messages.h"
#include "editor/editor_settings.h"
#include "editor/rtf/rtf_document.h"
#include "editor/ui/editor_control.h"
#include "editor/ui/editor_file_commands.h"
#include "editor/ui/editor_window.h"
#include "support/editor_window_fixture.h"
#include "support/accessibility.h"
#include "support/full_disk.h"
#include "support/document_files.h"
#include "support/test_files.h"
#include "support/test_env.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QContextMenuEvent>
#include <QMimeData>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <csignal>
#include <memory>

#include <sys/resource.h>

namespace {

using Env = testenv::ProgramEnv;

using testenv::docText;
using testenv::readFile;

// Records a test failure when the write fails. QVERIFY returns from this helper only, not from the
// calling test.
void writeFile(const QString &path, const QByteArray &data) { QVERIFY(testenv::writeFile(path, data)); }

// A shown editor window with its dialogs replaced by recorders.
struct Window : testenv::EditorWindowFixture
{
    QStringList saveSuggestions; // what the save dialog was offered
    QString saveAnswer;          // path the save dialog returns ("" = cancel)
    // Counts how often the open dialog was asked for, so a test can tell whether a question
    // stopped the command before the dialog.
    int openAsked = 0;
    // The path the open hook returns.
    QString openAnswer;

    // The recorders only store the lambdas while the fixture is being made;
    // the members they use exist by the time a dialog is asked for.
    Window(const ProgramPaths &paths, bool startDocument = true)
        : EditorWindowFixture(paths, Options{.openStartDocument = startDocument,
                                             .width = 700,
                                             .height = 400,
                                             .beforeShow = [this](EditorWindow &editorWindow) {
                                                 // Records each suggested name and answers with
                                                 // saveAnswer, so a test sets the answer before
                                                 // triggering a command that saves.
                                                 editorWindow.setSaveFileHook([this](const QString &suggested) {
                                                     saveSuggestions << suggested;
                                                     return saveAnswer;
                                                 });
                                                 editorWindow.setOpenFileHook([this] {
                                                     ++openAsked;
                                                     return openAnswer;
                                                 });
                                                 // The default print hook answers false.
                                                 // printWritesWholeDocument replaces it with one that
                                                 // answers true, and only then is a PDF written.
                                                 editorWindow.setPrintHook([](QPrinter &) { return false; });
                                             }})
    {
    }
    // Makes w->... reach the EditorWindow, while w.action and w.button reach the fixture's
    // lookups.
    EditorWindow *operator->() const { return w.get(); }
    EditorControl *editor() const { return e(); }
    // Focus first, so the key clicks go to the editor even after a command has moved the focus
    // elsewhere.
    void type(const QString &text) const
    {
        editor()->setFocus();
        QTest::keyClicks(editor(), text);
    }
    QString text() const { return editor()->toPlainText(); }
};

// Lowers the process's file size limit for a scope: writes beyond it fail
// (EFBIG) instead of raising SIGXFSZ.
class FileSizeLimit
{
public:
    // SIGXFSZ is ignored before the limit is lowered, so a write past the limit fails with an
    // error and does not stop the process. Only the soft limit (rlim_cur) changes; the hard limit
    // is kept, which lets the destructor raise it back.
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit lower = m_old;
        lower.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lower);
    }
    // The limit is restored before the signal handler, so no write can meet the low limit while
    // the default handler is back in place.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// Clipboard data that notes when its content (not its list of formats) is read.
class WatchedMimeData : public QMimeData
{
public:
    explicit WatchedMimeData(QStringList offered) : m_offered(std::move(offered)) {}
    // Lists and tests formats from the stored list alone, without calling retrieveData, so
    // checking what is offered leaves read empty.
    QStringList formats() const override { return m_offered; }
    bool hasFormat(const QString &f) const override { return m_offered.contains(f); }
    // Mutable because retrieveData is const. Holds each format whose content was asked for, in
    // order.
    mutable QStringList read;

protected:
    // Every request is logged. Formats starting with "text/" get a short text, all others an empty
    // QVariant.
    QVariant retrieveData(const QString &f, QMetaType) const override
    {
        read << f;
        return f.startsWith(QLatin1String("text/")) ? QVariant(QStringLiteral("words")) : QVariant();
    }

private:
    QStringList m_offered;
};

// The save-changes question. %1 is the document's name, or the window title while the document is
// untitled.
const QString kQuestion = QStringLiteral("Do you want to save the changes you made to \"%1\"?");

} // namespace

class TestTextProcessorWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void controlsCarryTheirNames();
    void screenReaderNamesMatchWhatShows();
    void fileDialogBoxesNamed_data();
    void fileDialogBoxesNamed();
    void saveOnUntitledAsksForName();
    void theDocumentIsNamed();
    void newThenSaveAsksForName();
    void openWithUnsavedChangesAsksFirst();
    void saveChangesAnswers_data();
    void saveChangesAnswers();
    void failedSaveKeepsDocumentAndFile();
    void fullDiskSaveKeepsFileAndSaysWhy_data();
    void fullDiskSaveKeepsFileAndSaysWhy();
    void failedOpenKeepsDocument();
    void firstSaveNamesWhatIsLeftOut_data();
    void firstSaveNamesWhatIsLeftOut();
    void conflictCheckedAfterTheOtherQuestions();
    void lockDisablesCutAndClear();
    void indicatorsStayUnderCommandHints();
    void caretFiguresAtStart();
    void wordCountFollowsTheText();
    void caretFiguresCountDisplayLines();
    void saveStateFollowsNameAndChanges();
    void modifiedIndicator();
    void narrowStatusBarKeepsTheFigures_data();
    void narrowStatusBarKeepsTheFigures();
    void narrowStatusBarKeepsTheWordCount_data();
    void narrowStatusBarKeepsTheWordCount();
    void narrowStatusBarShortensTheName_data();
    void narrowStatusBarShortensTheName();
    void contextMenuShowsTheKeys();
    void undoKinds();
    void undoCommandsFollowTheControl();
    void dropPasteAndTypingKinds();
    void emptiedDocumentKeepsTheFormat_data();
    void emptiedDocumentKeepsTheFormat();
    void pasteStateReadsNoClipboardData_data();
    void pasteStateReadsNoClipboardData();
    void startDocumentOnlyWhenAsked();
    void twoCopiesOfTheStartDocument_data();
    void twoCopiesOfTheStartDocument();
    void settingsAppliedAtFirstShow();
    void openAndSaveStartInTheLastFolder();
    void barsLayout_data();
    void barsLayout();
    void printWritesWholeDocument();
    void zoomScalesTheViewOnly();
};

// QStandardPaths test mode sends writable locations to test folders. The display name set here is
// the message-box title that openWithUnsavedChangesAsksFirst expects.
void TestTextProcessorWindow::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Ideaburst"));
}

void TestTextProcessorWindow::controlsCarryTheirNames()
{
    auto env = testenv::makeProgramEnv();
    // false: no start document, so the window opens untitled and empty.
    Window w(env->paths, false);
    // Each name is passed as the failure message, so a missing command names itself.
    for (const char *name : {"newAction", "openAction", "saveAction", "saveAsAction", "printAction", "cutAction", "copyAction", "pasteAction",
                             "deleteAction", "selectAllAction", "undoAction", "redoAction", "findAction", "replaceAction", "fontAction",
                             "fontColorAction", "boldAction", "italicAction", "underlineAction", "alignLeftAction", "alignRightAction",
                             "alignCenterAction", "bulletsAction", "addDateAction", "insertPictureAction", "highlightAreaAction",
                             "numberListAction", "firstIndentMoreAction", "firstIndentLessAction", "zoomListAction", "backupListAction", "lineSpacingListAction"})
        QVERIFY2(w.action(name), name);
    for (const char *name : {"fileBar", "viewBar", "fontBar", "formatBar"})
        QVERIFY2(w->findChild<QToolBar *>(QLatin1String(name)), name);
    for (const char *name : {"cursorLineIndicator", "cursorColumnIndicator", "lockButton", "modifiedIndicator"})
        QVERIFY2(w.button(name), name);
    QVERIFY(w->findChild<EditorControl *>(QStringLiteral("documentEdit")));
    QCOMPARE(w.action("saveAsAction")->shortcut(), QKeySequence(QStringLiteral("Shift+Ctrl+S")));
    QCOMPARE(w.action("alignCenterAction")->shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
    QCOMPARE(w.action("saveAction")->toolTip(), QStringLiteral("Save"));
    // The font size box offers exactly 16 sizes.
    QCOMPARE(w->findChild<QComboBox *>(QStringLiteral("fontSizeBox"))->count(), 16);
    QCOMPARE(w->windowTitle(), QStringLiteral("Text Processor"));

    // The alignments: at most one checked, and the checked one can be unchecked.
    QAction *left = w.action("alignLeftAction");
    QAction *center = w.action("alignCenterAction");
    // Triggering Center twice checks and then unchecks it, so no alignment need be checked.
    center->trigger();
    QVERIFY(center->isChecked());
    QVERIFY(!left->isChecked());
    center->trigger();
    QVERIFY(!center->isChecked());
}

// What a screen reader reads is what the window shows: the highlight
// button's caption, the caret figures of the status bar.
void TestTextProcessorWindow::screenReaderNamesMatchWhatShows()
{
    auto env = testenv::makeProgramEnv();
    Window w(env->paths, false);
    auto *formatBar = w->findChild<QToolBar *>(QStringLiteral("formatBar"));
    // widgetForAction returns the tool button that shows the action, which is what a screen reader
    // inspects.
    QWidget *highlight = formatBar->widgetForAction(w.action("highlightAreaAction"));
    QCOMPARE(w.action("highlightAreaAction")->text(), QStringLiteral("Highlight area"));
    QCOMPARE(a11y::spokenName(highlight), QStringLiteral("Highlight area"));

    w.type(QStringLiteral("abc"));
    QTest::keyClick(w.editor(), Qt::Key_Return);
    QTest::keyClicks(w.editor(), QStringLiteral("de"));
    // The accessible description and the tooltip of each figure equal its padded text with the
    // spaces simplified. For example, " Line:   2 " becomes "Line: 2".
    for (const char *name : {"cursorLineIndicator", "cursorColumnIndicator"}) {
        QToolButton *figure = w.button(name);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(figure);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Description), figure->text().simplified());
        QCOMPARE(figure->toolTip(), figure->text().simplified());
    }
    QCOMPARE(w.button("cursorLineIndicator")->accessibleDescription(), QStringLiteral("Line: 2"));
    QCOMPARE(w.button("cursorColumnIndicator")->accessibleDescription(), QStringLiteral("Position: 3"));
}

void TestTextProcessorWindow::fileDialogBoxesNamed_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Open") << "openAction";
    QTest::newRow("Save As") << "saveAsAction";
    QTest::newRow("Insert picture") << "insertPictureAction";
}

// The editor's file dialogs name their "Look in" and "Files of type" boxes.
void TestTextProcessorWindow::fileDialogBoxesNamed()
{
    QFETCH(QString, command);
    // The plain fixture installs none of Window's hooks, so the commands open the real file
    // dialogs.
    testenv::EditorWindowFixture w; // the real dialogs
    QStringList names;
    // The zero timer is queued before the trigger. It fires inside the dialog's own event loop,
    // while trigger() is still waiting, and it rejects the dialog so the test goes on.
    QTimer::singleShot(0, w.w.get(), [&names] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        for (const char *box : {"lookInCombo", "fileTypeCombo"})
            if (auto *combo = dialog->findChild<QComboBox *>(QLatin1String(box)))
                names << a11y::spokenName(combo);
        // Any control without a spoken name is appended, so the comparison fails if there is one.
        names << a11y::unnamedControls(dialog);
        dialog->reject();
    });
    w.action(command.toLatin1().constData())->trigger();
    QCOMPARE(names, (QStringList{"Look in", "Files of type"}));
}

void TestTextProcessorWindow::wordCountFollowsTheText()
{
    auto env = testenv::makeProgramEnv();
    Window w(env->paths, false);
    auto *count = w->findChild<QLabel *>(QStringLiteral("wordCountIndicator"));
    QVERIFY(count);
    QCOMPARE(count->text().simplified(), QStringLiteral("Words: 0"));
    w.type(QStringLiteral("Once upon a time"));
    QCOMPARE(count->text().simplified(), QStringLiteral("Words: 4"));
    // "Once upon a time" has 4 words and 16 characters; without its 3 spaces, 13.
    const QString said = QStringLiteral("4 words, 16 characters, 13 characters without spaces");
    QCOMPARE(count->toolTip(), said);
    QCOMPARE(count->accessibleDescription(), said);
    QTest::keyClick(w.editor(), Qt::Key_Return);
    w.type(QStringLiteral("it's"));
    QCOMPARE(count->text().simplified(), QStringLiteral("Words: 5"));
    // "it's" is one word. The new paragraph adds 4 characters and 0 spaces: 16 + 4 = 20 and 13 + 4
    // = 17, so the paragraph break itself is not counted.
    QCOMPARE(count->toolTip(), QStringLiteral("5 words, 20 characters, 17 characters without spaces"));
    // Another document is counted from its first show.
    writeFile(env->prog(QStringLiteral("one.rtf")), "{\\rtf1\\ansi word\\par}");
    w->openFile(env->prog(QStringLiteral("one.rtf")));
    // Opening the file counts its one word at once, without any edit.
    QCOMPARE(count->text().simplified(), QStringLiteral("Words: 1"));
    QCOMPARE(count->toolTip(), QStringLiteral("1 word, 4 characters, 4 characters without spaces"));
    // Undone typing is uncounted again.
    w.editor()->moveCursor(QTextCursor::End);
    w.type(QStringLiteral(" more"));
    QCOMPARE(count->text().simplified(), QStringLiteral("Words: 2"));
    // Settling first puts " more" on the window's undo list, so undoStep takes it back and the
    // count falls from 2 to 1.
    w.settle();
    w->undoStep();
    QCOMPARE(count->text().simplified(), QStringLiteral("Words: 1"));
}

void TestTextProcessorWindow::theDocumentIsNamed()
{
    // The status bar and a screen reader say which file is open: "New
    // Document.rtf" until it has a name, then the file's name.
    auto env = testenv::makeProgramEnv();
    Window w(env->paths, false);
    auto *name = w->findChild<QLabel *>(QStringLiteral("documentNameIndicator"));
    QVERIFY(name);
    QCOMPARE(name->text(), QStringLiteral("New Document.rtf"));
    QCOMPARE(w.editor()->accessibleName(), QStringLiteral("Document"));
    QVERIFY(w->documentName().isEmpty());

    w.type(QStringLiteral("Once upon a time"));
    // The answer has no extension, so the saved file and the shown name get ".rtf".
    w.saveAnswer = env->prog(QStringLiteral("story"));
    w.action("saveAsAction")->trigger();
    QCOMPARE(name->text(), QStringLiteral("story.rtf"));
    // The label shows only the file name, while its tooltip gives the full path.
    QCOMPARE(name->toolTip(), env->prog(QStringLiteral("story.rtf")));
    QCOMPARE(name->accessibleName(), QStringLiteral("File name story.rtf"));
    QCOMPARE(w.editor()->accessibleName(), QStringLiteral("Document story.rtf"));
    QCOMPARE(w->documentName(), QStringLiteral("story.rtf"));

    // Another file opened names that one; New is untitled again.
    writeFile(env->prog(QStringLiteral("other.rtf")), "{\\rtf1\\ansi other\\par}");
    w.openAnswer = env->prog(QStringLiteral("other.rtf"));
    w.action("openAction")->trigger();
    QCOMPARE(name->text(), QStringLiteral("other.rtf"));
    QCOMPARE(w.editor()->accessibleName(), QStringLiteral("Document other.rtf"));
    w.action("newAction")->trigger();
    QCOMPARE(name->text(), QStringLiteral("New Document.rtf"));
    QCOMPARE(w.editor()->accessibleName(), QStringLiteral("Document"));
}

void TestTextProcessorWindow::saveOnUntitledAsksForName()
{
    auto env = testenv::makeProgramEnv();
    Window w(env->paths, false);
    w.type(QStringLiteral("draft"));
    QVERIFY(w->isModified());

    // cancelled: nothing written, still modified
    w.action("saveAction")->trigger();
    // An untitled document offers an empty suggestion. The empty saveAnswer cancels, so nothing is
    // written.
    QCOMPARE(w.saveSuggestions, QStringList{QString()});
    QVERIFY(w->isModified());
    QVERIFY(w->fileName().isEmpty());

    // a name without extension gets ".rtf"
    w.saveAnswer = env->prog(QStringLiteral("draft"));
    w.action("saveAction")->trigger();
    // The second Save asked again, because the first was cancelled and the document still has no
    // name.
    QCOMPARE(w.saveSuggestions.size(), 2);
    QCOMPARE(w->fileName(), env->prog(QStringLiteral("draft.rtf")));
    QVERIFY(!w->isModified());
    QCOMPARE(w->windowTitle(), QStringLiteral("draft.rtf"));
    QVERIFY(QFileInfo::exists(env->prog(QStringLiteral("draft.rtf"))));

    // a second Save writes without asking; Save As offers the bare name
    w.type(QStringLiteral(" more"));
    w.action("saveAction")->trigger();
    // Still two suggestions: once named, Save writes without a dialog.
    QCOMPARE(w.saveSuggestions.size(), 2);
    w.saveAnswer.clear();
    w.action("saveAsAction")->trigger();
    // Save As suggests only the base name: no folder and no extension.
    QCOMPARE(w.saveSuggestions.last(), QStringLiteral("draft"));
}

void TestTextProcessorWindow::newThenSaveAsksForName()
{
    auto env = testenv::makeProgramEnv();
    const QString first = env->prog(QStringLiteral("first.txt"));
    writeFile(first, "first text");
    Window w(env->paths, false);
    w->openFile(first);
    QCOMPARE(w.text(), QStringLiteral("first text"));

    // A guarded pointer to the loaded document becomes null once that document is deleted.
    QPointer<QTextDocument> loaded = w.editor()->document();
    w.action("newAction")->trigger(); // unmodified: no question
    // The replaced document is removed by deferred deletion, so those events are processed before
    // the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(loaded.isNull()); // the replaced document does not linger
    QVERIFY(w->fileName().isEmpty());
    QVERIFY(!w->isModified());
    QCOMPARE(w->windowTitle(), QStringLiteral("New Document.rtf"));
    QVERIFY(w.text().isEmpty());

    w.type(QStringLiteral("second"));
    w.action("saveAction")->trigger(); // asks, cancelled
    QCOMPARE(w.saveSuggestions, QStringList{QString()});
    // The earlier file keeps its text: New dropped its name, so the later Save could not write
    // over it.
    QCOMPARE(docText(first), QStringLiteral("first text"));
}

void TestTextProcessorWindow::openWithUnsavedChangesAsksFirst()
{
    auto env = testenv::makeProgramEnv();
    const QString other = env->prog(QStringLiteral("other.txt"));
    writeFile(other, "other");
    Window w(env->paths, false);
    w.type(QStringLiteral("unsaved"));
    w.openAnswer = other;

    {
        msg::Capture capture;
        // Cancel stops Open before its dialog: openAsked stays 0 and the typed text stays.
        capture.answers = {QMessageBox::Cancel};
        w.action("openAction")->trigger();
        QCOMPARE(capture.messages.size(), 1);
        QVERIFY(capture.messages[0].question);
        // An untitled document is named in the question by the window title.
        QCOMPARE(capture.messages[0].text, kQuestion.arg(QStringLiteral("Text Processor")));
        QCOMPARE(capture.messages[0].title, QStringLiteral("Ideaburst"));
    }
    QCOMPARE(w.openAsked, 0);
    QCOMPARE(w.text(), QStringLiteral("unsaved"));

    {
        msg::Capture capture;
        // No discards the changes and goes on to the open dialog, which returns the prepared path.
        capture.answers = {QMessageBox::No};
        w.action("openAction")->trigger();
        QCOMPARE(capture.messages.size(), 1);
    }
    QCOMPARE(w.openAsked, 1);
    QCOMPARE(w.text(), QStringLiteral("other"));
    QCOMPARE(w->fileName(), other);
    QVERIFY(!w->isModified());
    QCOMPARE(w->windowTitle(), QStringLiteral("other.txt"));
}

void TestTextProcessorWindow::saveChangesAnswers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveDialogConfirms");
    QTest::addColumn<bool>("newGoesOn");
    QTest::addColumn<bool>("written");
    // Each row gives the answer to the save-changes question, whether the save dialog confirms,
    // whether New goes ahead, and whether the file gets written.
    QTest::newRow("No discards") << int(QMessageBox::No) << false << true << false;
    QTest::newRow("Cancel keeps") << int(QMessageBox::Cancel) << false << false << false;
    QTest::newRow("Yes, save dialog cancelled") << int(QMessageBox::Yes) << false << false << false;
    QTest::newRow("Yes, saved") << int(QMessageBox::Yes) << true << true << true;
}

void TestTextProcessorWindow::saveChangesAnswers()
{
    QFETCH(int, answer);
    QFETCH(bool, saveDialogConfirms);
    QFETCH(bool, newGoesOn);
    QFETCH(bool, written);
    auto env = testenv::makeProgramEnv();
    Window w(env->paths, false);
    const QString target = env->prog(QStringLiteral("kept.txt"));
    // Without a saveAnswer the save dialog cancels. Then even Yes cannot save, and New does not go
    // ahead.
    if (saveDialogConfirms)
        w.saveAnswer = target;
    w.type(QStringLiteral("precious"));

    msg::Capture capture;
    capture.answers = {QMessageBox::StandardButton(answer)};
    w.action("newAction")->trigger();
    QCOMPARE(capture.messages.size(), 1);
    // New going ahead is seen as an empty editor, and the document is no longer modified.
    QCOMPARE(w.text().isEmpty(), newGoesOn);
    QCOMPARE(w->isModified(), !newGoesOn);
    QCOMPARE(QFileInfo::exists(target), written);
    if (written)
        QCOMPARE(docText(target).trimmed(), QStringLiteral("precious"));
}

void TestTextProcessorWindow::failedSaveKeepsDocumentAndFile()
{
    auto env = testenv::makeProgramEnv();
    // A save whose folder cannot exist (its "folder" is a file) fails for
    // every user.
    const QString blocker = env->prog(QStringLiteral("blocker"));
    writeFile(blocker, "x");
    Window w(env->paths, false);
    w.type(QStringLiteral("work"));
    // A path below a regular file, so creating its folder must fail.
    w.saveAnswer = blocker + QStringLiteral("/doc.rtf");
    {
        msg::Capture capture;
        // The failed save returns false and shows one error naming the file.
        QVERIFY(!w->saveFile(false));
        QCOMPARE(capture.messages.size(), 1);
        QCOMPARE(capture.messages[0].title, QStringLiteral("Error"));
        QVERIFY(capture.messages[0].text.contains(QStringLiteral("doc.rtf")));
    }
    QVERIFY(w->isModified());
    QCOMPARE(w.text(), QStringLiteral("work"));
    // Save stays enabled, so the user can try again.
    QVERIFY(w.action("saveAction")->isEnabled());

    // A write that fails half-way (the file size limit of the process, which
    // holds for every user) leaves the earlier file as it was.
    const QString folder = env->prog(QStringLiteral("docs"));
    QDir().mkpath(folder);
    const QString doc = folder + QStringLiteral("/doc.txt");
    writeFile(doc, "earlier");
    w->openFile(doc);
    // 2000 copies of an 11-character phrase make 22000 characters, far more than the 4096-byte
    // limit below.
    w.editor()->setPlainText(QStringLiteral("later text ").repeated(2000));
    QVERIFY(w->isModified());
    {
        // The limit lasts only for this scope. The destructor lifts it before the later successful
        // save.
        FileSizeLimit limit(4096);
        msg::Capture capture;
        QVERIFY(!w->saveFile(false));
        QCOMPARE(capture.messages.size(), 1);
        QCOMPARE(capture.messages[0].title, QStringLiteral("Error"));
    }
    // The earlier content survived the failed write.
    QCOMPARE(docText(doc), QStringLiteral("earlier"));
    QVERIFY(w->isModified());
    QCOMPARE(w->fileName(), doc);
    // No temporary or partial file is left beside the document.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("doc.txt")});
    // and once the write can succeed, Save works again
    QVERIFY(w->saveFile(false));
    QVERIFY(!w->isModified());
    QVERIFY(docText(doc).startsWith(QStringLiteral("later text")));
}

void TestTextProcessorWindow::fullDiskSaveKeepsFileAndSaysWhy_data()
{
    QTest::addColumn<int>("repeats");
    // A small document fits in the write buffer: its failure shows only
    // at the final flush.
    QTest::newRow("small") << 40;
    // At 4000 copies (about 44000 characters) the failure appears during the writes themselves,
    // not only at the final flush.
    QTest::newRow("large") << 4000;
}

void TestTextProcessorWindow::fullDiskSaveKeepsFileAndSaysWhy()
{
    QFETCH(int, repeats);
    auto env = testenv::makeProgramEnv();
    FullDisk disk;
    const QByteArray earlier = "{\\rtf1\\ansi earlier words\\par}";
    // The earlier file is placed on the test disk before it is filled, so the open and the earlier
    // content do not depend on free space.
    disk.put(QStringLiteral("doc.rtf"), earlier);
    const QString doc = disk.path(QStringLiteral("doc.rtf"));
    Window w(env->paths, false);
    w->openFile(doc);
    w.editor()->setPlainText(QStringLiteral("later text ").repeated(repeats));
    QVERIFY(w->isModified());
    disk.fill();
    msg::Capture capture;
    const bool saved = w->saveFile(false);
    // Released right after the save and before any check, so a failing check does not leave the
    // disk full.
    disk.release();
    // Logs how the full disk was made, since the error text expected below can differ with it.
    qInfo("full disk made with a %s", qPrintable(disk.how()));
    QVERIFY(!saved);
    QCOMPARE(capture.messages.size(), 1);
    const QString text = capture.messages[0].text;
    QCOMPARE(capture.messages[0].title, QStringLiteral("Error"));
    QVERIFY2(text.contains(QStringLiteral("doc.rtf")), qPrintable(text));
    // the reason, once, after one prefix
    QCOMPARE(text.count(QStringLiteral("doc.rtf")), 1);
    // Either system message is accepted, depending on how the write was refused.
    QVERIFY2(text.contains(QStringLiteral("No space left on device")) || text.contains(QStringLiteral("File too large")),
             qPrintable(text));
    QVERIFY(w->isModified());
    QVERIFY(w.action("saveAction")->isEnabled());
    QCOMPARE(readFile(doc), earlier);
    // Only the document is left on the disk: no partial or temporary file.
    QCOMPARE(disk.files(), QStringList{QStringLiteral("doc.rtf")});
}

void TestTextProcessorWindow::firstSaveNamesWhatIsLeftOut_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("named");
    // A header and a footer, which the editor does not keep. The warning must name them as
    // "headers and footers".
    QTest::newRow("header and footer") << QByteArray("{\\header\\pard Top\\par}{\\footerl\\pard Page\\par}")
                                       << QStringLiteral("headers and footers");
    // Three kinds the editor does not keep, in one file: the warning names all three in one
    // phrase.
    QTest::newRow("footnote, comment, floating picture")
        << QByteArray("note{\\super\\chftn{\\footnote\\pard\\chftn See\\par}} {\\*\\atnid JD}{\\*\\annotation\\pard Hm\\par}"
                      "{\\shp{\\*\\shpinst\\shpleft0{\\sp{\\sn pib}{\\sv {\\pict\\pngblip 00}}}}}")
        << QStringLiteral("footnotes, comments and floating pictures");
}

void TestTextProcessorWindow::firstSaveNamesWhatIsLeftOut()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, named);
    auto env = testenv::makeProgramEnv();
    const QString path = env->prog(QStringLiteral("word.rtf"));
    // The body is wrapped in a plain paragraph of body text, which must survive the save.
    const QByteArray original = "{\\rtf1\\ansi " + body + "\\pard Body text\\par}";
    writeFile(path, original);
    Window w(env->paths, false);
    w->openFile(path);
    // The typing goes to the start of the document, so the saved text begins with "More ".
    w.type(QStringLiteral("More "));
    {
        msg::Capture capture;
        // No declines the warning: the save returns false and the file stays byte for byte as it
        // was.
        capture.answers = {QMessageBox::No};
        QVERIFY(!w->saveFile(false));
        QCOMPARE(capture.messages.size(), 1);
        QVERIFY(capture.messages[0].question);
        // The question names the parts in the form "holds <parts>,".
        QVERIFY2(capture.messages[0].text.contains(QStringLiteral("holds ") + named + QStringLiteral(",")),
                 qPrintable(capture.messages[0].text));
    }
    QCOMPARE(readFile(path), original);
    QVERIFY(w->isModified());
    {
        msg::Capture capture;
        // Yes goes ahead, and the single message is that same question.
        capture.answers = {QMessageBox::Yes};
        QVERIFY(w->saveFile(false));
        QCOMPARE(capture.messages.size(), 1);
    }
    QVERIFY(!w->isModified());
    const QString saved = docText(path);
    QVERIFY2(saved.startsWith(QStringLiteral("More ")) && saved.contains(QStringLiteral("Body text")), qPrintable(saved));
    // asked once: the next save goes ahead
    w.type(QStringLiteral("x"));
    msg::Capture capture;
    QVERIFY(w->saveFile(false));
    // No message at all: the warning was already accepted for this document.
    QCOMPARE(capture.messages.size(), 0);
}

void TestTextProcessorWindow::failedOpenKeepsDocument()
{
    auto env = testenv::makeProgramEnv();
    const QString named = env->prog(QStringLiteral("named.txt"));
    writeFile(named, "mine");
    Window w(env->paths, false);
    w->openFile(named);
    QDir().mkpath(env->prog(QStringLiteral("folder.rtf")));
    // A missing file and a folder with a document's extension: both opens must fail with one
    // error.
    for (const QString &bad : {env->prog(QStringLiteral("missing.rtf")), env->prog(QStringLiteral("folder.rtf"))}) {
        msg::Capture capture;
        w->openFile(bad);
        QCOMPARE(capture.messages.size(), 1);
        QCOMPARE(capture.messages[0].title, QStringLiteral("Error"));
        // one prefix, naming the file once
        QCOMPARE(capture.messages[0].text.count(QFileInfo(bad).fileName()), 1);
    }
    // The name, caption and text are those of the document still shown, so a
    // later Save cannot write it over another file.
    QCOMPARE(w->fileName(), named);
    QCOMPARE(w->windowTitle(), QStringLiteral("named.txt"));
    QCOMPARE(w.text(), QStringLiteral("mine"));
}

void TestTextProcessorWindow::conflictCheckedAfterTheOtherQuestions()
{
    // Another program saves the file while the question about the parts
    // the editor leaves out is open: the save asks about the conflict
    // before replacing the file, and Cancel keeps the other program's text.
    auto env = testenv::makeProgramEnv();
    const QString path = env->prog(QStringLiteral("word.rtf"));
    writeFile(path, "{\\rtf1\\ansi {\\header\\pard Top\\par}\\pard Body text\\par}");
    Window w(env->paths, false);
    w->openFile(path);
    w.type(QStringLiteral("Mine "));
    const QByteArray theirs = "{\\rtf1\\ansi Their text\\par}";
    // The watcher writes another version of the file as soon as the question about left-out parts
    // appears, so the file changes between that question and the actual write.
    w->fileCommands()->setQuestionWatcher([&](const QString &question) {
        if (question.startsWith(QStringLiteral("This document holds")))
            writeFile(path, theirs);
    });
    msg::Capture capture;
    // Yes accepts the left-out parts, and Cancel answers the conflict question that follows.
    capture.answers = {QMessageBox::Yes, QMessageBox::Cancel};
    QVERIFY(!w->saveFile(false));
    QCOMPARE(capture.messages.size(), 2);
    QVERIFY(capture.messages.at(1).text.contains(QStringLiteral("was changed by another program")));
    // The other program's text is still in the file after the cancelled save.
    QCOMPARE(readFile(path), theirs);
    QVERIFY(w->isModified());
}

void TestTextProcessorWindow::lockDisablesCutAndClear()
{
    auto env = testenv::makeProgramEnv();
    Window w(env->paths, false);
    w.type(QStringLiteral("hello"));
    QAction *cut = w.action("cutAction");
    QAction *copy = w.action("copyAction");
    QAction *clear = w.action("deleteAction");
    QAction *paste = w.action("pasteAction");
    // Nothing is selected yet, so Copy and Cut start disabled.
    QVERIFY(!copy->isEnabled());
    QVERIFY(!cut->isEnabled());
    // Selects five characters from offset 0, the whole "hello".
    w.editor()->setSelection(0, 5);
    QVERIFY(copy->isEnabled());
    QVERIFY(cut->isEnabled());
    QVERIFY(clear->isEnabled());

    QToolButton *lock = w.button("lockButton");
    QCOMPARE(lock->toolTip(), QStringLiteral("Editing protection: Writable. Click for read-only mode."));
    QTest::mouseClick(lock, Qt::LeftButton);
    QVERIFY(w->isLocked());
    QVERIFY(lock->isChecked());
    QCOMPARE(lock->toolTip(),
             QStringLiteral("The document is protected. To change uncheck the Protected at the bottom of the form."));
    // Locking removes Cut and Clear but keeps Copy, because copying does not change the document.
    QVERIFY(copy->isEnabled());
    QVERIFY(!cut->isEnabled());
    QVERIFY(!clear->isEnabled());
    w.editor()->setSelection(0, 0);
    QVERIFY(!copy->isEnabled());
    // the keyboard still moves the caret and selects in a locked document
    QTest::keyClick(w.editor(), Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(w.editor()->selLength(), 1);
    QVERIFY(copy->isEnabled());
    QVERIFY(!cut->isEnabled());
    // With offset 0 to 1 selected the figure still reads 1. The plain Right then collapses the
    // selection to offset 1, shown as 2.
    QCOMPARE(w.button("cursorColumnIndicator")->text(), QStringLiteral(" Position:   1 "));
    QTest::keyClick(w.editor(), Qt::Key_Right);
    QCOMPARE(w.button("cursorColumnIndicator")->text(), QStringLiteral(" Position:   2 "));
    w.editor()->setSelection(0, 0);

    // Paste follows the clipboard; the locked control refuses the change.
    QGuiApplication::clipboard()->setText(QStringLiteral("words"));
    // Paste stays enabled while locked. The control itself refuses the change, so the text stays
    // "hello".
    QVERIFY(paste->isEnabled());
    paste->trigger();
    clear->trigger();
    w.type(QStringLiteral("x"));
    QCOMPARE(w.text(), QStringLiteral("hello"));

    // A second click unlocks, and Cut comes back with a selection.
    QTest::mouseClick(lock, Qt::LeftButton);
    QVERIFY(!w->isLocked());
    w.editor()->setSelection(0, 5);
    QVERIFY(cut->isEnabled());
}

void TestTextProcessorWindow::indicatorsStayUnderCommandHints()
{
    auto env = testenv::makeProgramEnv();
    Window w(env->paths, false);
    w.type(QStringLiteral("abc"));
    QToolButton *lock = w.button("lockButton");
    QVERIFY(w.button("modifiedIndicator")->isVisible());
    // The mouse over a command (or over the lock button itself) shows its hint
    // as a status tip; the indicators stay, and the lock button can be clicked.
    for (const QString &tip : {w.action("boldAction")->statusTip(), lock->statusTip()}) {
        QVERIFY(!tip.isEmpty());
        // Sends the hint event that hovering produces.
        QStatusTipEvent hover(tip);
        QApplication::sendEvent(lock, &hover);
        for (const char *name : {"cursorLineIndicator", "cursorColumnIndicator", "lockButton", "modifiedIndicator"})
            QVERIFY2(w.button(name)->isVisible(), name);
    }
    QTest::mouseClick(lock, Qt::LeftButton);
    QVERIFY(w->isLocked());
    // the indicators sit left of zoom and backup
    auto *sb = w->findChild<QStatusBar *>(QStringLiteral("statusBar"));
    QVERIFY(sb);
    QVERIFY(w.button("cursorLineIndicator")->x() < w.button("cursorColumnIndicator")->x());
    QVERIFY(w.button("cursorColumnIndicator")->x() < lock->x());
    QVERIFY(lock->x() < w.button("modifiedIndicator")->x());
    // The line figure starts within the left quarter of the bar.
    QVERIFY(w.button("cursorLineIndicator")->x() < sb->width() / 4);
}

void TestTextProcessorWindow::caretFiguresAtStart()
{
    auto env = testenv::makeProgramEnv();
    Window w(env->paths, false);
    QToolButton *line = w.button("cursorLineIndicator");
    QToolButton *column = w.button("cursorColumnIndicator");
    // The figures are padded: spaces around each, and room before the number.
    QCOMPARE(line->text(), QStringLiteral(" Line:   1 "));
    QCOMPARE(column->text(), QStringLiteral(" Position:   1 "));
    w.type(QStringLiteral("abc"));
    QCOMPARE(column->text(), QStringLiteral(" Position:   4 "));
    QTest::keyClick(w.editor(), Qt::Key_Return);
    QTest::keyClicks(w.editor(), QStringLiteral("de"));
    QCOMPARE(line->text(), QStringLiteral(" Line:   2 "));
    QCOMPARE(column->text(), QStringLiteral(" Position:   3 "));
    w.editor()->setSelection(1, 0); // on every selection change, no timer
    QCOMPARE(line->text(), QStringLiteral(" Line:   1 "));
    QCOMPARE(column->text(), QStringLiteral(" Position:   2 "));
}

void TestTextProcessorWindow::caretFiguresCountDisplayLines()
{
    auto env = testenv::makeProgramEnv();
    Window w(env->paths, false);
    // 300 pixels wide, so the long paragraph below wraps into many display lines.
    w->resize(300, 300);
    QCoreApplication::processEvents();
    EditorControl *e = w.editor();
    // 200 copies of "word " make one 1000-character paragraph without breaks.
    const QString words = QStringLiteral("word ").repeated(200);
    e->setPlainText(words);
    const int end = e->textLength();
    // lineFromChar counts display lines from 0, so the figure shows line + 1.
    const int line = e->lineFromChar(end);
    QVERIFY2(line > 2, "a long paragraph wraps into several display lines");
    QVERIFY(e->lineIndex(line) > 0);
    QVERIFY(e->lineIndex(line) <= end);
    // lineIndex gives the first character of a display line, and lineFromChar of that character
    // gives the same line back.
    QCOMPARE(e->lineFromChar(e->lineIndex(line)), line);
    e->setSelection(end, 0);
    // So narrow a bar shows the figures without captions; what they say
    // keeps them.
    QCOMPARE(w.button("cursorLineIndicator")->accessibleDescription(), QStringLiteral("Line: %1").arg(line + 1));
    QCOMPARE(w.button("cursorColumnIndicator")->accessibleDescription(),
             QStringLiteral("Position: %1").arg(end - e->lineIndex(line) + 1));
}

void TestTextProcessorWindow::saveStateFollowsNameAndChanges()
{
    auto env = testenv::makeProgramEnv();
    const QString doc = env->prog(QStringLiteral("doc.txt"));
    writeFile(doc, "text");
    Window w(env->paths, false);
    // Save is enabled for an untitled document even without changes.
    QVERIFY(w.action("saveAction")->isEnabled()); // untitled
    w->openFile(doc);
    QVERIFY(!w.action("saveAction")->isEnabled()); // named, unmodified
    QVERIFY(w.action("saveAsAction")->isEnabled());
    w.type(QStringLiteral("x"));
    QVERIFY(w.action("saveAction")->isEnabled());
    w.action("saveAction")->trigger();
    QVERIFY(!w.action("saveAction")->isEnabled());
    // The "x" was typed at offset 0, so the file reads "xtext".
    QCOMPARE(docText(doc).trimmed(), QStringLiteral("xtext"));
}

void TestTextProcessorWindow::modifiedIndicator()
{
    auto env = testenv::makeProgramEnv();
    Window w(env->paths, false);
    QToolButton *modified = w.button("modifiedIndicator");
    QCOMPARE(modified->text(), QStringLiteral("Modifed"));
    // Hidden until the first change, and hidden again after a save.
    QVERIFY(!modified->isVisible());
    w.type(QStringLiteral("a"));
    QVERIFY(modified->isVisible());
    w.saveAnswer = env->prog(QStringLiteral("m.rtf"));
    w.action("saveAction")->trigger();
    QVERIFY(!modified->isVisible());
}

void TestTextProcessorWindow::narrowStatusBarKeepsTheFigures_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("captions");
    // Rows give the window width and whether the lock, modified and zoom buttons show their
    // captions: only at 600 and 900 pixels.
    QTest::newRow("half of a 1024-pixel screen") << 455 << false;
    QTest::newRow("just room for the captions") << 600 << true;
    QTest::newRow("beside the columns at 800 logical pixels") << 340 << false;
    QTest::newRow("wide") << 900 << true;
}

void TestTextProcessorWindow::narrowStatusBarKeepsTheWordCount_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("captionShown"); // false: as much as the room allows
    QTest::newRow("half of a 1024-pixel screen") << 455 << false;
    QTest::newRow("beside the columns at 800 logical pixels") << 340 << false;
    QTest::newRow("wide") << 900 << true;
}

void TestTextProcessorWindow::narrowStatusBarKeepsTheWordCount()
{
    // The count never covers the caret's figures: where the bar has no
    // room for its caption it shows the number alone.
    QFETCH(int, width);
    QFETCH(bool, captionShown);
    auto env = testenv::makeProgramEnv();
    Window w(env->paths, false);
    w.w->resize(width, 400);
    w.type(QStringLiteral("Hello there"));
    auto *count = w->findChild<QLabel *>(QStringLiteral("wordCountIndicator"));
    // QTRY_COMPARE waits for the status bar layout to settle after the resize.
    if (captionShown)
        QTRY_COMPARE(count->text(), QStringLiteral("Words: 2"));
    else
        QVERIFY(count->text() == QStringLiteral("Words: 2") || count->text() == QStringLiteral("2"));
    const QString shown = count->text();
    // "Hello there": 2 words, 11 characters, 10 without the space.
    QCOMPARE(count->toolTip(), QStringLiteral("2 words, 11 characters, 10 characters without spaces"));
    QToolButton *column = w.button("cursorColumnIndicator");
    // The count starts at or right of the column figure's right edge, so it never covers it.
    QTRY_VERIFY(count->geometry().left() >= column->geometry().right());
    // The label is wide enough for whatever text it ended up showing.
    QTRY_VERIFY(count->width() >= count->fontMetrics().horizontalAdvance(shown));
}

void TestTextProcessorWindow::narrowStatusBarShortensTheName_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("whole");
    QTest::newRow("half of a 1024-pixel screen") << 455 << false;
    QTest::newRow("beside the columns at 800 logical pixels") << 340 << false;
    QTest::newRow("wide") << 900 << true;
}

void TestTextProcessorWindow::narrowStatusBarShortensTheName()
{
    // A bar too narrow for the document's name once showed it cut through
    // a letter ("Nev"); it shows its start and an ellipsis, and says the
    // whole name to a screen reader and in its tooltip.
    QFETCH(int, width);
    QFETCH(bool, whole);
    auto env = testenv::makeProgramEnv();
    Window w(env->paths, false);
    w.w->resize(width, 400);
    w.type(QStringLiteral("Hello there"));
    // text() keeps the full name, while shownText() is what fits.
    auto *name = w->findChild<ElidedLabel *>(QStringLiteral("documentNameIndicator"));
    QVERIFY(name);
    const QString full = QStringLiteral("New Document.rtf");
    QCOMPARE(name->text(), full);
    QCOMPARE(name->accessibleName(), QStringLiteral("File name ") + full);
    if (whole) {
        QTRY_COMPARE(name->shownText(), full);
        return;
    }
    QTRY_VERIFY(name->shownText() != full);
    const QString shown = name->shownText();
    // The shown text is empty or a prefix of the full name followed by one horizontal ellipsis
    // (U+2026). chopped(1) removes the ellipsis before the prefix test.
    QVERIFY2(shown.isEmpty() || (shown.endsWith(QChar(0x2026)) && full.startsWith(shown.chopped(1))),
             qPrintable(shown));
    // The shortened text fits inside the label's contents rectangle.
    QVERIFY(name->fontMetrics().horizontalAdvance(shown) <= name->contentsRect().width());
}

void TestTextProcessorWindow::contextMenuShowsTheKeys()
{
    // Qt leaves a key out of the editor's own menu when a command of the
    // window already has it, as Undo (Ctrl+Z) and Select All (Ctrl+A) do:
    // the menu then named no key for them while showing Cut's and Paste's.
    auto env = testenv::makeProgramEnv();
    Window w(env->paths, false);
    // An active window with focus in the editor, so the window's commands and their shortcuts are
    // live when the menu is built.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.w.get()));
    w.type(QStringLiteral("Once upon a time"));
    QVERIFY(w.editor()->hasFocus());
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), w.editor()->viewport()->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(w.editor()->viewport(), &event);
    // The menu is the active popup when the event returns.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QHash<QString, QString> keys;
    for (const QAction *a : menu->actions())
        keys.insert(a->objectName(), a->text().section(QLatin1Char('\t'), 1));
    menu->close();
    // Compared in the platform's native notation, as Qt writes it in menus.
    QCOMPARE(keys.value(QStringLiteral("edit-undo")), QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText));
    QCOMPARE(keys.value(QStringLiteral("select-all")),
             QKeySequence(QKeySequence::SelectAll).toString(QKeySequence::NativeText));
    QCOMPARE(keys.value(QStringLiteral("edit-cut")), QKeySequence(QKeySequence::Cut).toString(QKeySequence::NativeText));
}

void TestTextProcessorWindow::narrowStatusBarKeepsTheFigures()
{
    // Beside the word columns on a small screen the bar once cut the
    // position figure ("Line: 2 )osition: 7") when "Modifed" showed.
    QFETCH(int, width);
    QFETCH(bool, captions);
    auto env = testenv::makeProgramEnv();
    Window w(env->paths, false);
    w.w->resize(width, 400);
    w.type(QStringLiteral("Hello there"));
    QToolButton *modified = w.button("modifiedIndicator");
    // Typing made the document modified, so "Modified" takes room in the bar.
    QVERIFY(modified->isVisible());
    for (const char *name : {"cursorLineIndicator", "cursorColumnIndicator"}) {
        QToolButton *figure = w.button(name);
        // Each figure is at least as wide as its size hint, so its text is not cut.
        QTRY_VERIFY2(figure->width() >= figure->sizeHint().width(), name);
    }
    for (const char *name : {"lockButton", "modifiedIndicator", "statusZoom"}) {
        QToolButton *button = w.button(name);
        // The buttons show text beside the icon only where the row expects captions, and otherwise
        // the icon only.
        QCOMPARE(button->toolButtonStyle(), captions ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        QVERIFY(!button->text().isEmpty()); // the name and tooltip keep it
        QTRY_VERIFY2(button->width() >= button->sizeHint().width(), name);
    }
    // Nothing lies over anything else, and the figures still say what they are.
    QStatusBar *bar = w->statusBar();
    // Lists each pair of visible direct children, wider than one pixel, that overlap. Comparing
    // the pointers (a < b) visits each pair once and skips a widget paired with itself.
    const auto overlapping = [bar] {
        QStringList found;
        const QList<QWidget *> items = bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *a : items)
            for (QWidget *b : items)
                if (a < b && a->isVisible() && b->isVisible() && a->width() > 1 && b->width() > 1
                    && a->geometry().intersects(b->geometry()))
                    found << a->objectName() + QLatin1Char('/') + b->objectName();
        return found;
    };
    QTRY_COMPARE(overlapping(), QStringList());
    // The caret is after the 11 characters of "Hello there", so the position is 12.
    QCOMPARE(w.button("cursorColumnIndicator")->accessibleDescription(), QStringLiteral("Position: 12"));
    QCOMPARE(w.button("cursorLineIndicator")->toolTip(), QStringLiteral("Line: 1"));
}

void TestTextProcessorWindow::undoKinds()
{
    auto env = testenv::makeProgramEnv();
    Window w(env->paths, false);
    EditorControl *e = w.editor();
    // An empty history reports Unknown.
    QCOMPARE(e->nextUndoKind(), UndoKind::Unknown);

    // three letters: one typing step
    w.type(QStringLiteral("abc"));
    QCOMPARE(e->nextUndoKind(), UndoKind::Typing);
    // Undo is called on the control here, not through the window, so this checks the control's own
    // record.
    e->undo();
    QCOMPARE(w.text(), QString());
    QVERIFY(!e->canUndo());
    QCOMPARE(e->nextUndoKind(), UndoKind::Unknown);
    QVERIFY(e->canRedo());
    e->redo();
    QCOMPARE(w.text(), QStringLiteral("abc"));
    QCOMPARE(e->nextUndoKind(), UndoKind::Typing);

    // Delete three times: three delete steps
    e->setSelection(0, 0);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(e, Qt::Key_Delete);
    QVERIFY(w.text().isEmpty());
    for (int i = 0; i < 3; ++i) {
        // Each of the three deletions is its own step, and undoing one reveals the next.
        QCOMPARE(e->nextUndoKind(), UndoKind::Delete);
        e->undo();
    }
    QCOMPARE(w.text(), QStringLiteral("abc"));
    QCOMPARE(e->nextUndoKind(), UndoKind::Typing);

    // paste, cut, colour change
    QGuiApplication::clipboard()->setText(QStringLiteral("xyz"));
    // Caret after "abc", so the paste appends "xyz".
    e->setSelection(3, 0);
    w.action("pasteAction")->trigger();
    QCOMPARE(w.text(), QStringLiteral("abcxyz"));
    QCOMPARE(e->nextUndoKind(), UndoKind::Paste);
    e->setSelection(0, 1);
    w.action("cutAction")->trigger();
    QCOMPARE(e->nextUndoKind(), UndoKind::Cut);
    // The first two letters are selected for the colour change.
    e->setSelection(0, 2);
    e->setSelColor(Qt::red);
    QCOMPARE(e->nextUndoKind(), UndoKind::ColorChange);
    // A bold change is still undoable, though its kind is Unknown.
    e->setSelStyle(CharStyle::Bold); // formatting: unknown
    QCOMPARE(e->nextUndoKind(), UndoKind::Unknown);
    QVERIFY(e->canUndo());

    // the keyboard's cut and paste are recorded the same way
    e->setSelection(0, 1);
    QTest::keyClick(e, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(e->nextUndoKind(), UndoKind::Cut);
    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(e->nextUndoKind(), UndoKind::Paste);

    // a new typing run after an undo is a step of its own
    e->undo();
    // Undoing the keyboard paste reveals the keyboard cut below it.
    QCOMPARE(e->nextUndoKind(), UndoKind::Cut);
}

void TestTextProcessorWindow::undoCommandsFollowTheControl()
{
    auto env = testenv::makeProgramEnv();
    Window w(env->paths, false);
    QAction *undo = w.action("undoAction");
    QAction *redo = w.action("redoAction");
    QVERIFY(!undo->isEnabled());
    w.type(QStringLiteral("abc"));
    QCoreApplication::processEvents(); // the posted undo update
    QVERIFY(undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    undo->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(w.text(), QString());
    QVERIFY(!undo->isEnabled());
    QVERIFY(redo->isEnabled());
    // Ctrl+Z in the control goes through the window's Undo command.
    redo->trigger();
    QCoreApplication::processEvents();
    // After the redo, Ctrl+Z in the control undoes the typing through the window, leaving the text
    // empty with nothing named left to undo.
    QTest::keyClick(w.editor(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.text(), QString());
    QCOMPARE(w.editor()->nextUndoKind(), UndoKind::Unknown);
}

void TestTextProcessorWindow::dropPasteAndTypingKinds()
{
    auto env = testenv::makeProgramEnv();
    Window w(env->paths, false);
    EditorControl *e = w.editor();
    w.type(QStringLiteral("one two"));

    // typing over a selection is typing
    e->setSelection(0, 3);
    // "1" replaces the selected "one": one typing step, not a deletion followed by typing.
    QTest::keyClicks(e, QStringLiteral("1"));
    QCOMPARE(w.text(), QStringLiteral("1 two"));
    QCOMPARE(e->nextUndoKind(), UndoKind::Typing);

    // text dropped from elsewhere
    QMimeData dropped;
    dropped.setText(QStringLiteral("[dropped]"));
    // The drop lands at the caret's position on screen.
    const QPoint at = e->cursorRect(e->textCursor()).center();
    QDragEnterEvent enter(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(e->viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(e->viewport(), &move);
    QDropEvent drop(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(e->viewport(), &drop);
    QVERIFY(w.text().contains(QStringLiteral("[dropped]")));
    QCOMPARE(e->nextUndoKind(), UndoKind::DragDrop);

    // a picture on the clipboard can be pasted, and is a paste
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QGuiApplication::clipboard()->setImage(picture);
    QVERIFY(w->canPaste());
    QVERIFY(w.action("pasteAction")->isEnabled());
    const int before = e->textLength();
    w.action("pasteAction")->trigger();
    QCOMPARE(e->textLength(), before + 1); // a picture is one character
    QCOMPARE(e->nextUndoKind(), UndoKind::Paste);

    // rich text from another program
    auto *rtfData = new QMimeData;
    rtfData->setData(QStringLiteral("text/rtf"), "{\\rtf1\\ansi {\\b bold} words\\par}");
    QGuiApplication::clipboard()->setMimeData(rtfData);
    QVERIFY(w->canPaste());
    w.action("pasteAction")->trigger();
    QVERIFY(w.text().contains(QStringLiteral("bold words")));
    QCOMPARE(e->nextUndoKind(), UndoKind::Paste);

    // an empty clipboard offers nothing
    QGuiApplication::clipboard()->clear();
    // With an empty clipboard both canPaste and the command say no.
    QVERIFY(!w->canPaste());
    QVERIFY(!w.action("pasteAction")->isEnabled());
}

void TestTextProcessorWindow::emptiedDocumentKeepsTheFormat_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Delete") << QStringLiteral("Delete");
    QTest::newRow("Backspace") << QStringLiteral("Backspace");
    QTest::newRow("Cut") << QStringLiteral("cutAction");
    QTest::newRow("Clear") << QStringLiteral("deleteAction");
}

void TestTextProcessorWindow::emptiedDocumentKeepsTheFormat()
{
    // Select all and remove it: new text looks like the text it replaced.
    QFETCH(QString, how);
    auto env = testenv::makeProgramEnv();
    Window w(env->paths, false);
    EditorControl *e = w.editor();
    w.type(QStringLiteral("big words"));
    e->selectAll();
    // Size and font are set on the whole text before it is removed.
    e->setSelFontSize(20);
    e->setSelFontName(QStringLiteral("DejaVu Serif"));
    // Selected again, and events processed, so the removal below takes the whole text.
    e->selectAll();
    QCoreApplication::processEvents();
    if (how == QLatin1String("Delete"))
        QTest::keyClick(e, Qt::Key_Delete);
    else if (how == QLatin1String("Backspace"))
        QTest::keyClick(e, Qt::Key_Backspace);
    else
        w.action(qPrintable(how))->trigger();
    QCOMPARE(w.text(), QString());
    QTest::keyClicks(e, QStringLiteral("new"));
    e->selectAll();
    // The new text has the removed text's size and font, not the editor defaults.
    QCOMPARE(e->selFontSize(), 20);
    QCOMPARE(e->selFontName(), QStringLiteral("DejaVu Serif"));
}

void TestTextProcessorWindow::pasteStateReadsNoClipboardData_data()
{
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<bool>("pasteable");
    // Rows give the offered formats and whether Paste should be enabled: any of the three text
    // formats enables it.
    QTest::newRow("text") << QStringList{"text/plain"} << true;
    QTest::newRow("rich text") << QStringList{"text/rtf"} << true;
    QTest::newRow("html") << QStringList{"text/html"} << true;
    QTest::newRow("nothing usable") << QStringList{"application/x-unknown"} << false;
}

void TestTextProcessorWindow::pasteStateReadsNoClipboardData()
{
    QFETCH(QStringList, offered);
    QFETCH(bool, pasteable);
    auto env = testenv::makeProgramEnv();
    Window w(env->paths, false);
    w.type(QStringLiteral("some text"));
    // Handed to the clipboard, which then owns it.
    auto *data = new WatchedMimeData(offered);
    QGuiApplication::clipboard()->setMimeData(data);
    // Only when the clipboard holds this very object can its reads be watched, hence the skip
    // otherwise.
    const QMimeData *held = QGuiApplication::clipboard()->mimeData();
    if (held != data)
        QSKIP("this platform's clipboard copies the data");
    // caret moves refresh Paste's state
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(w.editor(), Qt::Key_Left);
    QCoreApplication::processEvents();
    QCOMPARE(w.action("pasteAction")->isEnabled(), pasteable);
    QCOMPARE(w->canPaste(), pasteable);
    // Paste's state came from the format list alone: no content was read.
    QCOMPARE(data->read, QStringList());
    // Clearing the clipboard deletes the watched data before the next test.
    QGuiApplication::clipboard()->clear();
}

void TestTextProcessorWindow::startDocumentOnlyWhenAsked()
{
    auto env = testenv::makeProgramEnv();
    const QString start = env->paths.startDocument();
    writeFile(start, "{\\rtf1\\ansi start text\\par}");
    {
        // true: the window opens the start document from the paths.
        Window first(env->paths, true);
        QCOMPARE(first->fileName(), QFileInfo(start).absoluteFilePath());
        QCOMPARE(first->windowTitle(), QStringLiteral("IdeaburstProText.rtf"));
        QVERIFY(first.text().contains(QStringLiteral("start text")));
        QVERIFY(!first->isModified());
        QVERIFY(!first.action("saveAction")->isEnabled());
        QVERIFY(!first.editor()->canUndo()); // the load is no undo step
    }
    // false: the same paths, but an untitled window.
    Window later(env->paths, false);
    QVERIFY(later->fileName().isEmpty());
    QVERIFY(later.text().isEmpty());
    QVERIFY(!later->isModified());
}

// Two copies of the program open the start document, both edit it, both
// save on close: the second is asked before it replaces the first one's
// text, and whatever it answers, neither text is lost unasked.
void TestTextProcessorWindow::twoCopiesOfTheStartDocument_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("otherNameGiven");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("startText");
    // Rows give the second copy's answer to the conflict question, whether its save dialog gets a
    // name, whether it may close, and the text the start document ends with.
    QTest::newRow("Overwrite") << int(QMessageBox::Yes) << false << true << "second copy";
    QTest::newRow("Keep the other version, this text under another name")
        << int(QMessageBox::No) << true << true << "first copy";
    QTest::newRow("Keep the other version, no other name") << int(QMessageBox::No) << false << false << "first copy";
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false << false << "first copy";
}

void TestTextProcessorWindow::twoCopiesOfTheStartDocument()
{
    QFETCH(int, answer);
    QFETCH(bool, otherNameGiven);
    QFETCH(bool, closes);
    QFETCH(QString, startText);
    auto env = testenv::makeProgramEnv();
    const QString start = env->paths.startDocument();
    writeFile(start, "{\\rtf1\\ansi start text\\par}");
    Window first(env->paths, true);
    Window second(env->paths, true);
    // Both copies replace the loaded text, so each has unsaved changes to the same file.
    first->editor()->setPlainText(QStringLiteral("first copy"));
    second->editor()->setPlainText(QStringLiteral("second copy"));
    Window::settle();
    const QString elsewhere = env->prog(QStringLiteral("mine.rtf"));
    if (otherNameGiven)
        second.saveAnswer = elsewhere;

    {
        msg::Capture capture;
        // The first copy answers Yes to saving and writes the file unopposed.
        capture.answers = {QMessageBox::Yes};
        QVERIFY(first->checkSaveChanges());
        QCOMPARE(capture.messages.size(), 1); // nobody else wrote the file: no second question
    }
    QCOMPARE(docText(start).trimmed(), QStringLiteral("first copy"));

    msg::Capture capture;
    // The second copy answers Yes to saving, then the row's answer to the conflict question.
    capture.answers = {QMessageBox::Yes, QMessageBox::StandardButton(answer)};
    QCOMPARE(second->checkSaveChanges(), closes);
    QCOMPARE(capture.messages.size(), 2);
    const msg::Record &asked = capture.messages.at(1);
    QCOMPARE(asked.text, QStringLiteral("\"IdeaburstProText.rtf\" was changed by another program. Overwrite, or keep "
                                        "the other version?"));
    QVERIFY(asked.question);
    QCOMPARE(asked.icon, msg::Icon::Warning);
    QCOMPARE(asked.captions, (msg::ButtonCaptions{{QMessageBox::Yes, QStringLiteral("Overwrite")},
                                                  {QMessageBox::No, QStringLiteral("Keep the other version")}}));
    // The conflict question defaults to Cancel, so a careless Enter loses nothing.
    QCOMPARE(asked.defaultButton, QMessageBox::Cancel);
    QCOMPARE(docText(start).trimmed(), startText);
    // Only "Keep the other version" opens the save dialog, to put this text under another name.
    QCOMPARE(second.saveSuggestions.size(), answer == QMessageBox::No ? 1 : 0);
    QCOMPARE(QFileInfo::exists(elsewhere), otherNameGiven);
    if (otherNameGiven) {
        QCOMPARE(docText(elsewhere).trimmed(), QStringLiteral("second copy"));
        QCOMPARE(second->fileName(), elsewhere);
    }
    QCOMPARE(second.text(), QStringLiteral("second copy"));
    // A copy that may not close keeps its changes unsaved.
    QCOMPARE(second->isModified(), !closes);

    // Once it has written the file, a copy saves again without asking.
    if (answer == QMessageBox::Yes) {
        // Clears the records, so the count below covers only the later save.
        capture.clear();
        second->editor()->setPlainText(QStringLiteral("second copy, later"));
        Window::settle();
        QVERIFY(second->saveFile(false));
        QCOMPARE(capture.messages.size(), 0);
        QCOMPARE(docText(start).trimmed(), QStringLiteral("second copy, later"));
    }
}

void TestTextProcessorWindow::openAndSaveStartInTheLastFolder()
{
    // First the user's documents folder; then the folder last saved to or
    // opened from, kept in the editor settings for the next run.
    auto env = testenv::makeProgramEnv();
    // With test mode on this is the test's documents location, which may not exist.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(documents).isDir())
        documents.clear(); // a documents folder that is not there is no place to start
    const QString drafts = env->prog(QStringLiteral("drafts"));
    const QString letters = env->prog(QStringLiteral("letters"));
    QVERIFY(QDir().mkpath(drafts) && QDir().mkpath(letters));
    writeFile(letters + QStringLiteral("/letter.rtf"), "{\\rtf1\\ansi Dear\\par}");
    {
        Window w(env->paths, false);
        EditorFileCommands *file = w->fileCommands();
        // Without a documents folder, the start folder falls back to the home folder.
        QCOMPARE(file->startFolder(), documents.isEmpty() ? QDir::homePath() : documents);
        w.type(QStringLiteral("draft"));
        w.saveAnswer = drafts + QStringLiteral("/story.rtf");
        QVERIFY(w->saveFile(true));
        QCOMPARE(file->startFolder(), drafts);
        w.openAnswer = letters + QStringLiteral("/letter.rtf");
        w.action("openAction")->trigger();
        QCOMPARE(file->startFolder(), letters);
        // The last folder is written to the settings file here, then read back below, as a later
        // run would read it.
        EditorSettings kept;
        kept.lastFolder = file->lastFolder();
        QVERIFY(kept.write(env->paths.editorSettingsFile()));
    }
    QCOMPARE(EditorSettings::read(env->paths.editorSettingsFile()).lastFolder, letters);
    Window again(env->paths, false);
    QCOMPARE(again->fileCommands()->startFolder(), letters);
    // A folder that went is no place to start.
    QVERIFY(QDir(letters).removeRecursively());
    // Once the folder is deleted, the start folder falls back as at first.
    QCOMPARE(again->fileCommands()->startFolder(), documents.isEmpty() ? QDir::homePath() : documents);
}

void TestTextProcessorWindow::settingsAppliedAtFirstShow()
{
    auto env = testenv::makeProgramEnv();
    // A settings file with the CRLF line ends the reader must accept.
    writeFile(env->paths.editorSettingsFile(),
              "[Font]\r\nFontName=Courier New\r\nFontColor=255\r\nFontSize=20\r\nFontStyle=5\r\n"
              "[Margins]\r\nFirst=30\r\n");
    Window w(env->paths, false);
    EditorControl *e = w.editor();
    QCOMPARE(e->selFontSize(), 20);
    QCOMPARE(e->selStyle(), CharStyle::Bold | CharStyle::Underline);
    QCOMPARE(e->selColor(), QColor(255, 0, 0));
    QCOMPARE(e->selFontName(), QStringLiteral("Courier New"));
    QCOMPARE(e->paraFirstIndent(), 30);
    // The size box shows the stored size, so the toolbar matches the text.
    QCOMPARE(w->findChild<QComboBox *>(QStringLiteral("fontSizeBox"))->currentText(), QStringLiteral("20"));
    QVERIFY(w.action("boldAction")->isChecked());
    QVERIFY(w.action("underlineAction")->isChecked());
    QVERIFY(!w.action("italicAction")->isChecked());
    // applying the stored font is no change of the user's
    QVERIFY(!w->isModified());
    QVERIFY(!e->canUndo());
    w.type(QStringLiteral("x"));
    QCOMPARE(e->selFontSize(), 20);

    // nonsense values give the defaults
    writeFile(env->paths.editorSettingsFile(), "[Font]\r\nFontSize=huge\r\nFontStyle=\r\n[Margins]\r\nFirst=99999\r\n");
    const EditorSettings s = EditorSettings::read(env->paths.editorSettingsFile());
    QCOMPARE(s.fontSize, 12);
    QVERIFY(!s.fontStyle.has_value());
    QVERIFY(!s.firstIndent.has_value());
    QCOMPARE(s.fontName, QStringLiteral("Arial"));
    // -1 is the default of backupScheduled when the file does not set it.
    QCOMPARE(s.backupScheduled, -1);
}

void TestTextProcessorWindow::barsLayout_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("order"); // top to bottom, left to right; "/" a new row
    QTest::addColumn<QStringList>("hidden");
    // The built-in layout: file and view bars on the first row, font and format bars on the
    // second.
    const QStringList designed = {"fileBar", "viewBar", "/", "fontBar", "formatBar"};
    QTest::newRow("absent") << QByteArray() << designed << QStringList{};
    // One bar hidden; the order stays as designed.
    QTest::newRow("hidden bar") << QByteArray("[dxbView]\nVisible=0\n") << designed << QStringList{"viewBar"};
    // The file names the bars in its own way. The expected order shows how they map, e.g. dxbFont
    // to fontBar.
    QTest::newRow("reordered") << QByteArray("[Bars]\nOrder=dxbFont,dxbFormat,/,dxbView,dxbFile\n")
                               << QStringList{"fontBar", "formatBar", "/", "viewBar", "fileBar"} << QStringList{};
    // One unknown bar name makes the whole file ignored, so even the Visible=0 above it has no
    // effect.
    QTest::newRow("unknown bar ignores the file")
        << QByteArray("[dxbView]\nVisible=0\n[Bars]\nOrder=dxbFile,dxbNope\n") << designed << QStringList{};
    // An unreadable Visible value also discards the whole file.
    QTest::newRow("bad value ignores the file")
        << QByteArray("[dxbView]\nVisible=0\n[dxbFont]\nVisible=maybe\n") << designed << QStringList{};
    // The length is given because the literal holds a zero byte, which would otherwise end it.
    QTest::newRow("binary junk") << QByteArray("\x00\x01\xff[[[", 6) << designed << QStringList{};
}

void TestTextProcessorWindow::barsLayout()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, order);
    QFETCH(QStringList, hidden);
    auto env = testenv::makeProgramEnv();
    // The "absent" row writes no file at all.
    if (!file.isEmpty())
        writeFile(env->paths.barsLayoutFile(), file);
    Window w(env->paths, false);
    // 1000 pixels leave room for two bars per row.
    w->resize(1000, 400);
    QCoreApplication::processEvents();
    // Read the rows back from the bars' places.
    QList<QToolBar *> bars = w->findChildren<QToolBar *>();
    // Sorted by row, then left to right.
    std::sort(bars.begin(), bars.end(), [](QToolBar *a, QToolBar *b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    QStringList seen;
    int lastY = -1;
    for (QToolBar *b : bars) {
        // A change of y starts a new row, written as "/".
        if (lastY >= 0 && b->y() != lastY)
            seen << QStringLiteral("/");
        lastY = b->y();
        seen << b->objectName();
    }
    for (QToolBar *b : bars)
        QCOMPARE(b->isHidden(), hidden.contains(b->objectName()));
    // The order is checked only when nothing is hidden, because a hidden bar has no place to read
    // back.
    if (hidden.isEmpty())
        QCOMPARE(seen, order);
}

void TestTextProcessorWindow::printWritesWholeDocument()
{
    auto env = testenv::makeProgramEnv();
    const QString doc = env->prog(QStringLiteral("letter.txt"));
    // 200 short lines, more than one printed page.
    writeFile(doc, QByteArray("line\n").repeated(200));
    Window w(env->paths, false);
    w->openFile(doc);
    const QString pdf = env->prog(QStringLiteral("out.pdf"));
    QString jobName;
    // The hook stands in for the print dialog, sends the output to a PDF file and records the job
    // name.
    w->setPrintHook([&](QPrinter &printer) {
        jobName = printer.docName();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    w.action("printAction")->trigger();
    // The print job is named after the document's file path.
    QCOMPARE(jobName, w->fileName());
    const QByteArray out = readFile(pdf);
    QVERIFY(out.startsWith("%PDF"));
    // A PDF's page tree states its page count as "/Count N".
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("/Count (\\d+)"))
                                              .match(QString::fromLatin1(out));
    QVERIFY(pages.hasMatch());
    QVERIFY2(pages.captured(1).toInt() >= 2, "200 lines take more than one page");
}

void TestTextProcessorWindow::zoomScalesTheViewOnly()
{
    auto env = testenv::makeProgramEnv();
    Window w(env->paths, false);
    EditorControl *e = w.editor();
    const QString doc = env->prog(QStringLiteral("lines.txt"));
    writeFile(doc, QByteArray("line\n").repeated(20));
    w->openFile(doc);
    // The document written as RTF before zooming, to compare with after.
    const QByteArray before = rtf::write(e->document());
    const double natural = e->document()->documentLayout()->documentSize().height();
    e->setZoom(200);
    QCOMPARE(e->zoom(), 200);
    const double zoomed = e->document()->documentLayout()->documentSize().height();
    // At 200 % the layout is over 1.6 times as tall, which leaves room for rounding in the layout.
    QVERIFY2(zoomed > natural * 1.6, qPrintable(QStringLiteral("%1 -> %2").arg(natural).arg(zoomed)));
    QCOMPARE(rtf::write(e->document()), before); // the document itself is untouched
    QVERIFY(!w->isModified());
    QVERIFY(!e->canUndo());
    e->setZoom(100);
    // Back at 100 % the height equals the original exactly, so zooming changes nothing for good.
    QCOMPARE(e->document()->documentLayout()->documentSize().height(), natural);
}

QTEST_MAIN(TestTextProcessorWindow)
#include "test_editor_window.moc"
