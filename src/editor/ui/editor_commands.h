#pragma once
#include <QKeySequence>
#include <QString>

class EditorWindow;
class QAction;
class QMenu;
class QToolBar;
class QWidget;

// What the editor window's components share when they make and refresh
// their commands.
namespace editorcommands {

// An action of the editor window: named, with its hint as tooltip and
// status tip, its shortcut working in the editor that has the focus, and
// added to the window so that the shortcut is heard there.
QAction *makeAction(QWidget *window, const char *name, const QString &caption, const QString &hint,
                    const QKeySequence &shortcut, const QString &glyph, bool checkable = false);

// A bar of the editor window: fixed in place, glyphs alone, not listed in
// any menu (the bars are not customisable).
QToolBar *makeBar(QWidget *window, const char *name, const QString &caption);
// Adds an action whose menu opens at once from its bar button.
void addInstantMenu(QToolBar *bar, QAction *action);

// A protected document is not changed by any command.  True when the command
// is to stop; the refresh puts check marks and boxes back to the state in force.
bool refusedWhileLocked(EditorWindow &window);
// The same for the commands that would open a dialog: the user is told why
// nothing opens.
bool refusedWithMessage(EditorWindow &window);

// The check lists (zoom, line spacing, backup schedule): the entry at an
// index, separators not counted; -1 checks none.
void selectListIndex(QMenu *list, int index);
int listIndex(const QMenu *list);

// Tells the user of a failure where it is met.
void reportError(QWidget *window, const QString &text);

} // namespace editorcommands
