// Find and replace in the editor window.  Every search runs forward from the
// end of the selection to the end of the text; there is no wrap-around.
#include "editor/ui/editor_find_commands.h"

#include "base/ui/busy_cursor.h"
#include "base/ui/messages.h"
#include "editor/find_replace.h"
#include "editor/ui/editor_commands.h"
#include "editor/ui/editor_control.h"
#include "editor/ui/editor_window.h"
#include "editor/ui/find_dialogs.h"
#include "editor/undo_controller.h"

#include <QAction>
#include <QScreen>
#include <QTextCursor>

#include <optional>

namespace {

const char *const kNotFound = "The search text is not found.";

void information(QWidget *parent, const QString &text)
{
    msg::show(parent, text, QStringLiteral("Information"), msg::Icon::Information);
}

findreplace::Options optionsOf(const FindReplaceDialog *d)
{
    findreplace::Options o;
    o.matchCase = d->matchCase();
    o.wholeWord = d->wholeWord();
    return o;
}

// Moves the dialog off the caret when it covers it: below the caret in the
// upper half of the screen, above it in the lower half.
void moveOffCaret(EditorControl *editor, QDialog *dialog)
{
    if (!dialog->isVisible())
        return;
    const QPoint caret = editor->viewport()->mapToGlobal(editor->cursorRect().topLeft());
    const QRect caretArea(caret, QPoint(caret.x() + 2, caret.y() + 20));
    const QRect frame = dialog->frameGeometry();
    if (!caretArea.intersects(frame))
        return;
    const QScreen *screen = dialog->screen() ? dialog->screen() : editor->screen();
    const int screenHeight = screen ? screen->geometry().height() : 0;
    const int top = caret.y() < screenHeight / 2 ? caret.y() + 40 : caret.y() - (frame.height() + 20);
    dialog->move(frame.left(), top);
}

// The find step for the dialog that raised it.  With replaceAll set it is
// silent: no message, no focus change, no dialog move.
bool findStepFor(QWidget *window, EditorControl *editor, FindReplaceDialog *dialog, bool replaceAll)
{
    QTextCursor cursor = editor->textCursor();
    bool found = false;
    {
        std::optional<BusyCursor> busy;
        if (!replaceAll)
            busy.emplace();
        found = findreplace::findStep(cursor, dialog->findText(), optionsOf(dialog));
    }
    if (!found) {
        if (!replaceAll)
            information(window, QString::fromLatin1(kNotFound));
        return false;
    }
    if (replaceAll) {
        editor->setTextCursor(cursor);
        return true;
    }
    editor->setFocus();
    editor->setTextCursor(cursor);
    editor->ensureCursorVisible();
    moveOffCaret(editor, dialog);
    return true;
}

} // namespace

EditorFindCommands::EditorFindCommands(EditorWindow &window)
    : QObject(&window), m_window(window), m_editor(window.editor())
{
    using editorcommands::makeAction;
    m_find = makeAction(&window, "findAction", QStringLiteral("&Find"), QStringLiteral("Find"),
                        QKeySequence(Qt::CTRL | Qt::Key_F), QStringLiteral("find"));
    m_replace = makeAction(&window, "replaceAction", QStringLiteral("&Replace"), QStringLiteral("Replace"),
                           QKeySequence(Qt::CTRL | Qt::Key_H), QStringLiteral("replace"));
    connect(m_find, &QAction::triggered, this, [this] { showDialog(m_findDialog, false); });
    connect(m_replace, &QAction::triggered, this, [this] { showDialog(m_replaceDialog, true); });
}

void EditorFindCommands::refresh()
{
    m_find->setEnabled(true);
    m_replace->setEnabled(true);
}

void EditorFindCommands::showDialog(FindReplaceDialog *&dialog, bool withReplace)
{
    QTextCursor c = m_editor->textCursor();
    c.setPosition(c.selectionStart());
    m_editor->setTextCursor(c);
    if (!dialog) {
        auto *d = new FindReplaceDialog(withReplace ? FindReplaceDialog::FindAndReplace : FindReplaceDialog::FindOnly,
                                        &m_window);
        connect(d, &FindReplaceDialog::find, this, [this, d] { findStepFor(&m_window, m_editor, d, false); });
        if (withReplace)
            connect(d, &FindReplaceDialog::replace, this, &EditorFindCommands::replaceMatches);
        dialog = d;
    }
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void EditorFindCommands::replaceMatches()
{
    FindReplaceDialog *d = m_replaceDialog;
    if (!d)
        return;
    const QString findText = d->findText();
    const QString replaceText = d->replaceText();
    const findreplace::Options options = optionsOf(d);

    if (!d->replaceAll()) {
        // Replace the selection when it is an occurrence, then find the next.
        QTextCursor c = m_editor->textCursor();
        if (findreplace::selectionMatches(c, findText, options.matchCase) && !m_window.isLocked()) {
            m_editor->editAs(UndoKind::Typing, [&] { c.insertText(replaceText); });
            m_editor->setTextCursor(c);
        }
        findStepFor(&m_window, m_editor, d, false);
        return;
    }

    if (m_window.isLocked()) {
        // A protected document is not changed; say what would be found.
        findStepFor(&m_window, m_editor, d, false);
        return;
    }
    int count = 0;
    {
        BusyCursor busy;
        QTextCursor c = m_editor->textCursor();
        // One undoable step, from the home position to the end of the text.
        m_editor->editAs(UndoKind::Typing,
                         [&] { count = findreplace::replaceAll(c, findText, replaceText, options); });
        m_editor->setTextCursor(c);
    }
    if (count == 0)
        information(&m_window, QString::fromLatin1(kNotFound));
    else
        information(&m_window, QStringLiteral("Replaced %1 occurrences.").arg(count));
}
