// Files dropped onto the editor: the picture test, the drag effect chosen
// from the keys, one document opened after the save-changes question,
// several pictures inserted after the selection, folders and unloadable
// pictures among them.
#include "base/program_paths.h"
#include "base/ui/messages.h"
#include "editor/drop_rules.h"
#include "editor/rtf/rtf_document.h"
#include "editor/ui/editor_control.h"
#include "editor/ui/editor_window.h"
#include "support/editor_window_fixture.h"
#include "support/test_env.h"
#include "support/test_files.h"

#include <QAction>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <memory>

namespace {

// Extends the shared editor-window fixture with two helpers. Each helper writes a file into the
// fixture's folder `dir` and returns the file's path, so every test drops only files it created
// itself.
struct Window : testenv::EditorWindowFixture
{
    // Writes a red picture `width` pixels wide and 8 high. Each test gives its pictures different
    // widths, and `pictures()` reads the width back, so the result shows which dropped file ended
    // up at which position.
    QString picture(const QString &name, int width) const
    {
        return testenv::writePicture(dir, name, width, 8, Qt::red);
    }
    // Writes the given bytes under any name. This makes files whose name and content disagree,
    // such as `bad.png` holding plain text, or source files that must not be taken as pictures.
    QString file(const QString &name, const QByteArray &content) const
    {
        const QString path = dir + QLatin1Char('/') + name;
        testenv::writeFile(path, content);
        return path;
    }
};

// Widths of the pictures in the document, in text order, with their positions.
QList<QPair<int, int>> pictures(const QTextDocument *doc)
{
    // Collects (position, rounded width) pairs by walking every block and every fragment in text
    // order. The order of the list is therefore the order of the pictures in the document.
    QList<QPair<int, int>> found;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // Only fragments with an image format count. Text fragments are skipped whatever they
            // contain.
            if (f.charFormat().isImageFormat())
                for (int i = 0; i < f.length(); ++i)
                    found << qMakePair(f.position() + i, qRound(f.charFormat().toImageFormat().width()));
        }
    return found;
}

// Builds drag data that holds only local-file URLs. The caller owns the returned object. The tests
// keep it in a unique_ptr because the synthetic drag events below only point at it.
QMimeData *filesMime(const QStringList &paths)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls << QUrl::fromLocalFile(p);
    data->setUrls(urls);
    return data;
}

} // namespace

// Each `_data` slot fills the table of rows for the slot of the same name without the suffix. That
// slot then runs once per row and reads the row's values with QFETCH.
class TestEditorDrop : public QObject
{
    Q_OBJECT
private slots:
    void pictureTest_data();
    void pictureTest();
    void effect_data();
    void effect();
    void oneRtfFileOpensAfterTheQuestion_data();
    void oneRtfFileOpensAfterTheQuestion();
    void twoRtfFilesChangeNothing();
    void oneFileThatIsNoPicture();
    void threePicturesOntoSelection();
    void folderAmongPicturesSkipped();
    void unloadablePictureNamedOthersInserted();
    void picturesRefusedByLockedDocument_data();
    void picturesRefusedByLockedDocument();
    void dragOverRefusedWithoutLink();
    void realDropInsertsPicture();
    void textDropTakesTheChosenEffect_data();
    void textDropTakesTheChosenEffect();
};

// The rows pin down how the extension is judged. Only the part of the file name after the last dot
// counts, and it is compared without regard to case. A prefix of a known extension (`jp`, `pn`) is
// refused. So is a name with no dot, or with an empty part after the final dot. A dot that appears
// only in a folder name does not count either.
void TestEditorDrop::pictureTest_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("picture");
    QTest::newRow("png") << "/a/b.png" << true;
    QTest::newRow("upper case JPEG") << "/a/B.JPEG" << true;
    QTest::newRow("wmf") << "x.wmf" << true;
    QTest::newRow("tiff") << "x.tiff" << true;
    QTest::newRow("jp is no picture") << "x.jp" << false;
    QTest::newRow("c is no picture") << "main.c" << false;
    QTest::newRow("pn is no picture") << "x.pn" << false;
    QTest::newRow("no extension") << "/a/png" << false;
    QTest::newRow("trailing dot") << "/a/pic." << false;
    QTest::newRow("dot in folder only") << "/a.png/readme" << false;
    QTest::newRow("rtf") << "x.rtf" << false;
}

void TestEditorDrop::pictureTest()
{
    QFETCH(QString, path);
    QFETCH(bool, picture);
    // `isPictureFile` works on the path string alone. None of these paths exist on disk.
    QCOMPARE(droprules::isPictureFile(path), picture);
}

// Each row gives the keys held, whether the drag began in this editor, the actions the source
// allows, and the expected effect. Ctrl+Shift asks for a link and is refused outright when linking
// is not allowed; it does not fall back to copy. Ctrl copies even from here. Alt moves. With no
// keys, a drag from here moves and one from elsewhere copies. Shift alone changes nothing. An
// effect the source does not allow becomes IgnoreAction.
void TestEditorDrop::effect_data()
{
    QTest::addColumn<int>("keys");
    QTest::addColumn<bool>("startedHere");
    QTest::addColumn<int>("allowed");
    QTest::addColumn<int>("effect");
    // The flag sets are stored as plain ints because the table columns are declared as int. They
    // are turned back into Qt flag types inside `effect()`.
    const int all = int(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    const int copyMove = int(Qt::CopyAction | Qt::MoveAction);
    QTest::newRow("ctrl+shift link") << int(Qt::ControlModifier | Qt::ShiftModifier) << false << all << int(Qt::LinkAction);
    QTest::newRow("ctrl+shift refused without link") << int(Qt::ControlModifier | Qt::ShiftModifier) << true << copyMove
                                                     << int(Qt::IgnoreAction);
    QTest::newRow("ctrl copies") << int(Qt::ControlModifier) << true << all << int(Qt::CopyAction);
    QTest::newRow("alt moves") << int(Qt::AltModifier) << false << all << int(Qt::MoveAction);
    QTest::newRow("from here moves") << int(Qt::NoModifier) << true << all << int(Qt::MoveAction);
    QTest::newRow("from elsewhere copies") << int(Qt::NoModifier) << false << all << int(Qt::CopyAction);
    QTest::newRow("shift alone changes nothing") << int(Qt::ShiftModifier) << false << all << int(Qt::CopyAction);
    QTest::newRow("copy not allowed") << int(Qt::NoModifier) << false << int(Qt::MoveAction) << int(Qt::IgnoreAction);
}

void TestEditorDrop::effect()
{
    QFETCH(int, keys);
    QFETCH(bool, startedHere);
    QFETCH(int, allowed);
    QFETCH(int, effect);
    // The result goes through int so it can be compared with the int column. IgnoreAction stands
    // for a refused drag.
    QCOMPARE(int(droprules::allowedEffect(Qt::KeyboardModifiers(keys), startedHere, Qt::DropActions(allowed))), effect);
}

// The answer is given to the save-changes question that the drop asks because the current text is
// modified. No (do not save) still opens the dropped file. Cancel keeps the current text and
// leaves the window untitled.
void TestEditorDrop::oneRtfFileOpensAfterTheQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("opened");
    QTest::newRow("no: opened") << int(QMessageBox::No) << true;
    QTest::newRow("cancel: kept") << int(QMessageBox::Cancel) << false;
}

void TestEditorDrop::oneRtfFileOpensAfterTheQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, opened);
    Window win;
    QTextDocument src;
    src.setPlainText(QStringLiteral("from the file"));
    // The upper-case `.RTF` extension must still be recognised as a document to open.
    const QString path = win.dir + QStringLiteral("/Dropped.RTF");
    // The save must report no error before the drop can use the file.
    QCOMPARE(docio::save(path, &src), QString());
    // Typing unsaved text first makes the window modified, which is what triggers the question.
    win.setText(QStringLiteral("unsaved text"));
    QVERIFY(win.w->isModified());
    msg::Capture capture;
    // The queued answer goes to the first question the window asks during this test.
    capture.answers.push_back(QMessageBox::StandardButton(answer));
    // `dropFiles` takes the dropped path list directly and skips the drag events. This isolates
    // what the window does with the files.
    win.w->dropFiles({path});
    // Exactly one message must appear, and it must be the question: opening the file reports no
    // error.
    QCOMPARE(capture.messages.size(), 1);
    QVERIFY(capture.messages.constFirst().question);
    QCOMPARE(win.e()->toPlainText(), opened ? QStringLiteral("from the file") : QStringLiteral("unsaved text"));
    // When the file opens, the window takes its absolute path as its file name. On Cancel the name
    // stays empty.
    QCOMPARE(win.w->fileName(), opened ? QFileInfo(path).absoluteFilePath() : QString());
}

// When two document files are dropped together, nothing is opened: no question, no text change, no
// file name.
void TestEditorDrop::twoRtfFilesChangeNothing()
{
    Window win;
    QTextDocument src;
    src.setPlainText(QStringLiteral("other"));
    const QString a = win.dir + QStringLiteral("/a.rtf"), b = win.dir + QStringLiteral("/b.rtf");
    QCOMPARE(docio::save(a, &src), QString());
    QCOMPARE(docio::save(b, &src), QString());
    win.setText(QStringLiteral("mine"));
    msg::Capture capture;
    win.w->dropFiles({a, b});
    QVERIFY(capture.messages.isEmpty()); // no save-changes question either
    QCOMPARE(win.e()->toPlainText(), QStringLiteral("mine"));
    QCOMPARE(win.w->fileName(), QString());
}

// Each of the two drops has a single non-picture file, so each may ask the save-changes question.
// The default answer No covers any number of questions. The text must survive both drops, and no
// message may be anything but a question.
void TestEditorDrop::oneFileThatIsNoPicture()
{
    Window win;
    win.setText(QStringLiteral("kept"));
    const QString jp = win.file(QStringLiteral("photo.jp"), "xx");
    const QString c = win.file(QStringLiteral("main.c"), "int main;");
    msg::Capture capture;
    capture.defaultAnswer = QMessageBox::No;
    win.w->dropFiles({jp});
    win.w->dropFiles({c});
    QCOMPARE(win.e()->toPlainText(), QStringLiteral("kept"));
    // This loop also passes when no message was shown at all. It only rules out error messages.
    for (const msg::Record &r : capture.messages)
        QVERIFY(r.question); // only the save-changes question, no load error
}

// Three pictures dropped onto the selected word "abc" go in after the selection; they do not
// replace it. The selection then grows to cover the inserted pictures as well.
void TestEditorDrop::threePicturesOntoSelection()
{
    Window win;
    win.setText(QStringLiteral("abc def"));
    // Selects characters 0 to 2, the word "abc".
    win.e()->setSelection(0, 3);
    const QStringList files{win.picture(QStringLiteral("p1.png"), 11), win.picture(QStringLiteral("p2.bmp"), 22),
                            win.picture(QStringLiteral("p3.PNG"), 33)};
    msg::Capture capture;
    win.w->dropFiles(files);
    QVERIFY(capture.messages.isEmpty());
    // The selection grows from 0+3 to 0+6: the three letters plus one object character per
    // picture.
    QCOMPARE(win.e()->selStart(), 0);
    QCOMPARE(win.e()->selLength(), 6);
    const auto found = pictures(win.e()->document());
    // The pictures sit at positions 3, 4 and 5 in the order they were dropped. The widths 11, 22
    // and 33 show that order.
    QCOMPARE(found, (QList<QPair<int, int>>{{3, 11}, {4, 22}, {5, 33}}));
    QVERIFY(win.e()->toPlainText().startsWith(QLatin1String("abc")));
    QVERIFY(win.e()->toPlainText().endsWith(QLatin1String(" def")));
}

// A folder whose name ends in `.png` passes the name test, so skipping it must come from checking
// what the path is on disk. The pictures on either side of it are still inserted, in order.
void TestEditorDrop::folderAmongPicturesSkipped()
{
    Window win;
    win.setText(QStringLiteral("x"));
    // Places an empty selection at position 1, after the only character.
    win.e()->setSelection(1, 0);
    const QString folder = win.dir + QStringLiteral("/folder.png");
    // Creates the folder on disk so the path exists but is not a file.
    QDir().mkpath(folder);
    msg::Capture capture;
    win.w->dropFiles({win.picture(QStringLiteral("a.png"), 5), folder, win.picture(QStringLiteral("b.png"), 6)});
    QVERIFY(capture.messages.isEmpty());
    // Only two pictures go in, at 1 and 2, with widths 5 and 6. The folder takes no position
    // between them.
    QCOMPARE(pictures(win.e()->document()), (QList<QPair<int, int>>{{1, 5}, {2, 6}}));
    // The empty selection at 1 grows to cover just the two inserted pictures: start 1, length 2.
    QCOMPARE(win.e()->selStart(), 1);
    QCOMPARE(win.e()->selLength(), 2);
}

// A `.png` file holding text cannot be loaded. The pictures before and after it are still
// inserted, at 0 and 1 in the empty document. The failure is reported once, as an error message
// that names the file. Since only one message appears, no save-changes question is asked for this
// three-file drop.
void TestEditorDrop::unloadablePictureNamedOthersInserted()
{
    Window win;
    win.setText(QString());
    const QString bad = win.file(QStringLiteral("bad.png"), "garbage");
    msg::Capture capture;
    win.w->dropFiles({win.picture(QStringLiteral("a.png"), 7), bad, win.picture(QStringLiteral("c.png"), 9)});
    QCOMPARE(pictures(win.e()->document()), (QList<QPair<int, int>>{{0, 7}, {1, 9}}));
    QCOMPARE(capture.messages.size(), 1);
    QVERIFY(capture.messages.constFirst().text.contains(QLatin1String("bad.png")));
    QCOMPARE(capture.messages.constFirst().icon, msg::Icon::Error);
}

// Runs once with a single picture and once with three, because a one-file drop first asks the
// save-changes question.
void TestEditorDrop::picturesRefusedByLockedDocument_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("one picture") << 1;
    QTest::newRow("three pictures") << 3;
}

// A locked document must refuse dropped pictures. The HTML, the selection and the picture count
// all stay the same. The user gets one protection notice, not a load error and not one notice per
// picture.
void TestEditorDrop::picturesRefusedByLockedDocument()
{
    QFETCH(int, count);
    Window win;
    win.setText(QStringLiteral("abc"));
    win.e()->setSelection(1, 1);
    win.w->setLocked(true);
    QStringList files;
    for (int i = 0; i < count; ++i)
        files << win.picture(QStringLiteral("p%1.png").arg(i), 5 + i);
    // Comparing the whole HTML also catches format changes that leave the plain text alone.
    const QString before = win.e()->toHtml();
    msg::Capture capture;
    capture.defaultAnswer = QMessageBox::No; // the save-changes question of a one-file drop
    win.w->dropFiles(files);
    QCOMPARE(win.e()->toHtml(), before);
    QVERIFY(pictures(win.e()->document()).isEmpty());
    // the user is told why, not that the pictures could not be loaded
    QStringList told = capture.texts();
    // Only the one-file drop asks the save-changes question. It comes before the protection notice
    // and is removed here, so the rest of the list is compared the same way for both rows.
    if (count == 1)
        QCOMPARE(told.takeFirst(), QStringLiteral("Do you want to save the changes you made to \"Text Processor\"?"));
    QCOMPARE(told,
             QStringList{"The document is protected. To change uncheck the Protected at the bottom of the form."});
    // The selection of character 1 (start 1, length 1) must be left as it was.
    QCOMPARE(win.e()->selStart(), 1);
    QCOMPARE(win.e()->selLength(), 1);
}

// Sends synthetic drag events to the editor's viewport and checks what it accepts. The drag
// carries one picture file. Ctrl+Shift (link) must be refused when the source allows only copy and
// move, and accepted when it allows linking. A plain drag from outside the editor copies.
void TestEditorDrop::dragOverRefusedWithoutLink()
{
    Window win;
    win.setText(QStringLiteral("text"));
    // The mime data must outlive every event below, since the events only point at it.
    std::unique_ptr<QMimeData> data(filesMime({win.picture(QStringLiteral("d.png"), 4)}));
    const QPointF at(5, 5);
    QWidget *viewport = win.e()->viewport();

    // a drag always enters before it moves or drops
    const auto enter = [&](Qt::DropActions actions, Qt::KeyboardModifiers keys) {
        QDragEnterEvent e(at.toPoint(), actions, data.get(), Qt::LeftButton, keys);
        QCoreApplication::sendEvent(viewport, &e);
        return e.isAccepted();
    };
    // Ctrl+Shift without LinkAction allowed is refused already at enter.
    QVERIFY(!enter(Qt::CopyAction | Qt::MoveAction, Qt::ControlModifier | Qt::ShiftModifier));
    // This accepted enter opens the drag that the move events below continue.
    QVERIFY(enter(Qt::CopyAction | Qt::LinkAction, Qt::ControlModifier | Qt::ShiftModifier));
    QDragMoveEvent refused(at.toPoint(), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                           Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::sendEvent(viewport, &refused);
    // Even after an accepted enter, a move that no longer allows linking is refused.
    QVERIFY(!refused.isAccepted());

    QDragMoveEvent link(at.toPoint(), Qt::CopyAction | Qt::LinkAction, data.get(), Qt::LeftButton,
                        Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::sendEvent(viewport, &link);
    QVERIFY(link.isAccepted());
    // The effect chosen for Ctrl+Shift is reported back as the event's drop action.
    QCOMPARE(link.dropAction(), Qt::LinkAction);

    QDragMoveEvent plain(at.toPoint(), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &plain);
    QVERIFY(plain.isAccepted());
    // A plain drag that did not begin in this editor copies, as in the effect table.
    QCOMPARE(plain.dropAction(), Qt::CopyAction);

    // a refused drop inserts nothing
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                    Qt::ControlModifier | Qt::ShiftModifier);
    // A drop with Ctrl+Shift and no link allowed must insert nothing.
    QCoreApplication::sendEvent(viewport, &drop);
    QVERIFY(pictures(win.e()->document()).isEmpty());
}

// Runs the full event path, enter then drop, for one picture file. The caret sits between "a" and
// "b". A one-file drop asks the save-changes question, answered No. The result is one picture, and
// the text grows from 2 to 3 characters because a picture takes one character.
void TestEditorDrop::realDropInsertsPicture()
{
    Window win;
    win.setText(QStringLiteral("ab"));
    win.e()->setSelection(1, 0);
    std::unique_ptr<QMimeData> data(filesMime({win.picture(QStringLiteral("e.png"), 12)}));
    msg::Capture capture;
    capture.defaultAnswer = QMessageBox::No; // the save-changes question of a one-file drop
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(win.e()->viewport(), &enter);
    // The drop is only meaningful after the enter has been accepted.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(win.e()->viewport(), &drop);
    QCOMPARE(pictures(win.e()->document()).size(), 1);
    QCOMPARE(win.e()->toPlainText().size(), 3);
}

// Runs the effect table through a real text drag rather than `allowedEffect` alone. A synthetic
// drag does not begin in the editor, so with no keys it copies.
void TestEditorDrop::textDropTakesTheChosenEffect_data()
{
    QTest::addColumn<int>("keys");
    QTest::addColumn<int>("allowed");
    // IgnoreAction in the `effect` column means every stage of the drag must refuse it.
    QTest::addColumn<int>("effect"); // IgnoreAction: refused
    const int copyMove = int(Qt::CopyAction | Qt::MoveAction);
    QTest::newRow("from elsewhere: copy") << int(Qt::NoModifier) << copyMove << int(Qt::CopyAction);
    QTest::newRow("alt: move") << int(Qt::AltModifier) << copyMove << int(Qt::MoveAction);
    QTest::newRow("ctrl: copy") << int(Qt::ControlModifier) << copyMove << int(Qt::CopyAction);
    QTest::newRow("ctrl+shift without link: refused") << int(Qt::ControlModifier | Qt::ShiftModifier) << copyMove
                                                      << int(Qt::IgnoreAction);
    QTest::newRow("copy not allowed: refused") << int(Qt::NoModifier) << int(Qt::MoveAction) << int(Qt::IgnoreAction);
}

void TestEditorDrop::textDropTakesTheChosenEffect()
{
    QFETCH(int, keys);
    QFETCH(int, allowed);
    QFETCH(int, effect);
    Window win;
    win.setText(QStringLiteral("base"));
    QMimeData data;
    data.setText(QStringLiteral("[in]"));
    QWidget *viewport = win.e()->viewport();
    // Aims the drag at the caret so that an accepted drop lands inside the text "base".
    const QPoint at = win.e()->cursorRect().center();
    const auto actions = Qt::DropActions(allowed);
    const auto mods = Qt::KeyboardModifiers(keys);
    QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, mods);
    QCoreApplication::sendEvent(viewport, &enter);
    // Enter and move are accepted exactly when the expected effect is not IgnoreAction.
    QCOMPARE(enter.isAccepted(), effect != int(Qt::IgnoreAction));
    QDragMoveEvent move(at, actions, &data, Qt::LeftButton, mods);
    QCoreApplication::sendEvent(viewport, &move);
    QCOMPARE(move.isAccepted(), effect != int(Qt::IgnoreAction));
    // The drop action is compared only for accepted moves, since a refused move leaves it
    // meaningless.
    if (move.isAccepted())
        QCOMPARE(int(move.dropAction()), effect);
    QDropEvent drop(QPointF(at), actions, &data, Qt::LeftButton, mods);
    QCoreApplication::sendEvent(viewport, &drop);
    // The dropped text "[in]" appears only when the drag was accepted.
    QCOMPARE(win.e()->toPlainText().contains(QLatin1String("[in]")), effect != int(Qt::IgnoreAction));
    if (effect != int(Qt::IgnoreAction))
        QCOMPARE(int(drop.dropAction()), effect);
}

// Builds the test application and runs every private slot of the class in turn.
QTEST_MAIN(TestEditorDrop)
#include "test_editor_drop.moc"
