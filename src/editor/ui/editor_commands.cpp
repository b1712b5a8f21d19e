/*
 * Helpers shared by the editor window's components. makeAction and makeBar build actions and
 * toolbars owned by the window. refusedWhileLocked and refusedWithMessage stop commands on a
 * locked window and refresh its controls. selectListIndex and listIndex map between a check-list
 * menu and an index that skips separators.
 */
#include "editor/ui/editor_commands.h"

#include "base/ui/messages.h"
#include "editor/ui/editor_glyphs.h"
#include "editor/ui/editor_window.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace editorcommands {

namespace {
const char *const kProtectedText =
    "The document is protected. To change uncheck the Protected at the bottom of the form.";
} // namespace

QAction *makeAction(QWidget *window, const char *name, const QString &caption, const QString &hint,
                    const QKeySequence &shortcut, const QString &glyph, bool checkable)
{
    auto *a = new QAction(caption, window);
    a->setObjectName(QLatin1String(name));
    // An empty hint leaves both the tooltip and the status tip unset.
    if (!hint.isEmpty()) {
        a->setToolTip(hint);
        a->setStatusTip(hint);
    }
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        // Several editor windows live in one main window: a shortcut works
        // in the editor that has the focus.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    if (!glyph.isEmpty())
        a->setIcon(editorglyphs::glyph(glyph));
    a->setCheckable(checkable);
    window->addAction(a);
    return a;
}

QToolBar *makeBar(QWidget *window, const char *name, const QString &caption)
{
    auto *tb = new QToolBar(caption, window);
    tb->setObjectName(QLatin1String(name));
    tb->setMovable(false);
    tb->setFloatable(false);
    tb->setIconSize(QSize(16, 16));
    tb->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tb->toggleViewAction()->setVisible(false);
    return tb;
}

void addInstantMenu(QToolBar *bar, QAction *action)
{
    bar->addAction(action);
    // widgetForAction gives the button the bar made for the action; with InstantPopup a click
    // opens the menu at once instead of running the action.
    if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(action)))
        b->setPopupMode(QToolButton::InstantPopup);
}

bool refusedWhileLocked(EditorWindow &window)
{
    if (!window.isLocked())
        return false;
    // The refresh undoes any check state that the refused action has already toggled.
    window.updateControls();
    return true;
}

bool refusedWithMessage(EditorWindow &window)
{
    if (!window.isLocked())
        return false;
    msg::show(&window, QLatin1String(kProtectedText), QString(), msg::Icon::Information);
    window.updateControls();
    return true;
}

void selectListIndex(QMenu *list, int index)
{
    // Every action that is not a separator counts toward the index, checkable or not; for [A,
    // separator, B, C], index 2 checks C and unchecks the other checkable entries.
    int i = 0;
    const auto actions = list->actions();
    for (QAction *a : actions) {
        if (a->isSeparator())
            continue;
        if (a->isCheckable())
            a->setChecked(i == index);
        ++i;
    }
}

int listIndex(const QMenu *list)
{
    // The first checked entry wins; -1 when none is checked.
    int i = 0;
    const auto actions = list->actions();
    for (QAction *a : actions) {
        if (a->isSeparator())
            continue;
        if (a->isChecked())
            return i;
        ++i;
    }
    return -1;
}

void reportError(QWidget *window, const QString &text)
{
    msg::show(window, text, QStringLiteral("Error"), msg::Icon::Error);
}

} // namespace editorcommands
