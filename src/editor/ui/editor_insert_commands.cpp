/*
 * Adds the date and pictures to an editor window's document, and decides what happens to drags and
 * drops over its text control. Both actions are made in the constructor and run addDate or
 * insertPicture. Every drag event over the control passes through eventFilter, which picks the
 * effect and then either accepts a file drag itself or hands the control a copy of the event
 * offering only that effect. At the drop the control calls acceptsDropData, which sends dropped
 * files on to dropFiles, where one RTF file opens and pictures go into the text. Loading and error
 * reporting for pictures are shared by the dialog path and the drop path.
 */
#include "editor/ui/editor_insert_commands.h"

#include "base/ui/accessibility.h"
#include "base/ui/busy_cursor.h"
#include "editor/drop_rules.h"
#include "editor/ui/editor_commands.h"
#include "editor/ui/editor_control.h"
#include "editor/ui/editor_window.h"
#include "editor/undo_controller.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLocale>
#include <QMimeData>
#include <QTextCursor>
#include <QUrl>

namespace {
// The local files of a drop, in the drop's order; empty when there is none.
QStringList droppedFiles(const QMimeData *data)
{
    // Only file URLs count, so a drop of web links alone gives an empty list.
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    const QList<QUrl> urls = data->urls();
    for (const QUrl &u : urls)
        if (u.isLocalFile())
            files << u.toLocalFile();
    return files;
}

// Builds the dialog's filter from the formats the image reader supports, for example "All pictures
// (*.png *.jpg)" when those two are listed.
QString pictureFilter()
{
    QStringList patterns;
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const QByteArray &f : formats)
        patterns << QStringLiteral("*.") + QString::fromLatin1(f);
    return QStringLiteral("All pictures (%1)").arg(patterns.join(QLatin1Char(' ')));
}
} // namespace

EditorInsertCommands::EditorInsertCommands(EditorWindow &window, const ProgramPaths &paths)
    : QObject(&window), m_window(window), m_editor(window.editor()), m_paths(paths)
{
    using editorcommands::makeAction;
    m_addDate = makeAction(&window, "addDateAction", QStringLiteral("Add date"), QString(), QKeySequence(),
                           QStringLiteral("date"));
    m_insertPicture = makeAction(&window, "insertPictureAction", QStringLiteral("Insert picture"), QString(),
                                 QKeySequence(), QStringLiteral("picture"));
    connect(m_addDate, &QAction::triggered, this, &EditorInsertCommands::addDate);
    connect(m_insertPicture, &QAction::triggered, this, &EditorInsertCommands::insertPicture);

    // The drag effect is decided here for every drag over the control
    // (Drag events reach the control or its viewport, depending on which
    // of them accepts drops.)
    m_editor->setDropHandler([this](const QMimeData *data) { return acceptsDropData(data); });
    m_editor->installEventFilter(this);
    m_editor->viewport()->installEventFilter(this);
}

// Does nothing while the document is protected, without a message.
void EditorInsertCommands::addDate()
{
    if (m_window.isLocked())
        return; // a protected document is not changed
    // The date goes in front of the selection; the selected text stays.
    QTextCursor c = m_editor->textCursor();
    // Collapsing the cursor to the selection's start keeps the selected text and puts the stamp
    // before it.
    c.setPosition(c.selectionStart());
    m_editor->setTextCursor(c);
    const QDateTime now = m_window.currentTime();
    const QLocale locale = QLocale::system();
    // The stamp is the system locale's short date, a space, then its long time.
    const QString stamp = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                        + locale.toString(now.time(), QLocale::LongFormat);
    // Inserting inside editAs makes the stamp one typing step for undo.
    m_editor->editAs(UndoKind::Typing, [&] { m_editor->insertPlainText(stamp); });
}

Result<void> EditorInsertCommands::insertPictureFile(const QString &path)
{
    // The file is read before the protection check, so an unreadable file fails with the reader's
    // reason even in a protected document.
    QImageReader reader(path);
    // Auto-transform applies the file's orientation metadata, so a rotated photo goes in upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return Failure{reader.errorString()};
    if (m_window.isLocked())
        return Failure{QStringLiteral("The document is protected.")};
    m_editor->insertPicture(image);
    return {};
}

void EditorInsertCommands::insertPicture()
{
    // Stops here with a message to the user when the window refuses changes.
    if (editorcommands::refusedWithMessage(m_window))
        return;
    QString path;
    // When a hook is set, the path it returns replaces the dialog; an empty path cancels, as a
    // cancelled dialog does.
    if (m_pictureFileHook) {
        path = m_pictureFileHook();
    } else {
        QFileDialog dialog(&m_window, QStringLiteral("Open"), m_paths.dataFolder(), pictureFilter());
        dialog.setObjectName(QStringLiteral("insertPictureDialog"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        a11y::nameFileDialogBoxes(&dialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        // Only the first selected file is used; the dialog allows one existing file.
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().constFirst();
    }
    if (path.isEmpty())
        return;
    insertPictureReporting(path);
}

void EditorInsertCommands::insertPictureReporting(const QString &path)
{
    Result<void> inserted;
    {
        // The inner block limits the busy cursor to the loading, so it is gone before any error
        // box appears.
        BusyCursor busy;
        inserted = insertPictureFile(path);
    }
    if (!inserted)
        editorcommands::reportError(&m_window, QStringLiteral("Cannot load the picture \"%1\": %2")
                                                   .arg(QDir::toNativeSeparators(path), inserted.message()));
}

// ------------------------------------------------------------------ drag and drop

bool EditorInsertCommands::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool drag = type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
    // Events sent by this filter itself (while m_forwardingDrag is set) go straight through;
    // without the flag, sending the copy to the control would run this filter again without end.
    if (!drag || m_forwardingDrag || (watched != m_editor->viewport() && watched != m_editor))
        return QObject::eventFilter(watched, event);

    auto *e = static_cast<QDropEvent *>(event);
    // A drag that comes from this control itself moves by default.
    m_dragStartedHere = e->source() == m_editor || e->source() == m_editor->viewport();
    // IgnoreAction from the rules refuses the drag outright, for enter, move and drop alike.
    const Qt::DropAction effect = droprules::allowedEffect(e->modifiers(), m_dragStartedHere, e->possibleActions());
    if (effect == Qt::IgnoreAction) {
        e->ignore(); // refused
        return true;
    }
    // During enter and move a drag carrying local files is accepted here with the chosen effect;
    // its drop is still forwarded below, so the control calls acceptsDropData.
    if (type != QEvent::Drop && !droppedFiles(e->mimeData()).isEmpty()) {
        e->setDropAction(effect);
        e->accept();
        return true;
    }
    // Text, pictures and the drop itself: the control handles the event (and
    // asks acceptsDropData at the drop), offered the chosen effect only,
    // so that it takes that one.
    const QPoint pos = e->position().toPoint();
    bool accepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
    // The copies carry the chosen effect as their only possible action, so the control cannot pick
    // another.
    m_forwardingDrag = true;
    if (type == QEvent::DragEnter) {
        QDragEnterEvent one(pos, effect, e->mimeData(), e->buttons(), e->modifiers());
        QCoreApplication::sendEvent(watched, &one);
        accepted = one.isAccepted();
        action = one.dropAction();
    } else if (type == QEvent::DragMove) {
        QDragMoveEvent one(pos, effect, e->mimeData(), e->buttons(), e->modifiers());
        QCoreApplication::sendEvent(watched, &one);
        accepted = one.isAccepted();
        action = one.dropAction();
    } else {
        QDropEvent one(e->position(), effect, e->mimeData(), e->buttons(), e->modifiers());
        QCoreApplication::sendEvent(watched, &one);
        accepted = one.isAccepted();
        action = one.dropAction();
    }
    m_forwardingDrag = false;
    // The original event reports what the control did with the copy, and IgnoreAction when the
    // control refused it.
    e->setDropAction(accepted ? action : Qt::IgnoreAction);
    e->setAccepted(accepted);
    return true;
}

bool EditorInsertCommands::acceptsDropData(const QMimeData *data)
{
    // A drop ends the drag, so the flag for a drag from this control is cleared here.
    m_dragStartedHere = false;
    const QStringList files = droppedFiles(data);
    if (files.isEmpty())
        return false;
    dropFiles(files);
    return true;
}

void EditorInsertCommands::dropFiles(const QStringList &files)
{
    if (files.isEmpty())
        return;
    if (files.size() == 1) {
        const QString path = files.constFirst();
        // The window is brought forward before the save question, so the user sees which document
        // is asked about.
        m_window.window()->raise();
        m_window.window()->activateWindow();
        // Declining the save question drops the file; the check comes before the type test, so it
        // is asked for a picture too.
        if (!m_window.checkSaveChanges())
            return;
        // A single folder is ignored, as is a single file that is neither RTF nor a picture.
        if (QFileInfo(path).isDir())
            return;
        if (droprules::isRtfFile(path)) {
            m_window.openFile(path);
        } else if (droprules::isPictureFile(path)) {
            if (editorcommands::refusedWithMessage(m_window))
                return;
            insertPictureReporting(path);
        }
        return;
    }

    // Several files: the pictures among them go in after the selection, in
    // the drop's order, and the selection grows to cover them.
    if (m_window.isLocked()) {
        // In a protected document one message is shown if any dropped file is a picture; with no
        // picture among them, nothing is said.
        for (const QString &path : files)
            if (!QFileInfo(path).isDir() && droprules::isPictureFile(path)) {
                editorcommands::refusedWithMessage(m_window);
                return;
            }
        return;
    }
    const QTextCursor original = m_editor->textCursor();
    const int start = original.selectionStart();
    int end = original.selectionEnd();
    QStringList failed;
    {
        BusyCursor busy;
        // Each picture goes in at the end of the growing range; for a selection from 5 to 8, the
        // first picture goes in at 8 and the selection becomes 5 to 9, and the next goes in at 9.
        for (const QString &path : files) {
            if (QFileInfo(path).isDir() || !droprules::isPictureFile(path))
                continue;
            m_editor->setSelection(end, 0);
            if (insertPictureFile(path))
                ++end; // a picture is one character of the text
            else
                failed << QDir::toNativeSeparators(path);
            m_editor->setSelection(start, end - start);
        }
    }
    // Failures are reported once after the loop, naming one file or listing all.
    if (failed.size() == 1)
        editorcommands::reportError(&m_window, QStringLiteral("Cannot load the picture \"%1\".").arg(failed.constFirst()));
    else if (failed.size() > 1)
        editorcommands::reportError(&m_window,
                                    QStringLiteral("Cannot load these pictures:\n%1").arg(failed.join(QLatin1Char('\n'))));
}
