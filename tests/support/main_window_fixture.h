#pragma once
#include "app/ui/main_window.h"
#include "support/test_env.h"

#include <QEvent>
#include <QObject>
#include <QStringList>

class EditorWindow;
class QToolBar;

namespace testenv {
// A main window's options for tests: offline, an English system and user,
// the small fixture thesaurus and dictionary of tests/data/thesaurus_ui, and
// an empty folder of definitions.
MainWindowOptions fixtureWindowOptions();

// A main window's options for tests of the text processor: offline, an
// English system and user, and the machine's own word data.
MainWindowOptions offlineWindowOptions();

// The editor of the text processor's tab `index`, or null.
EditorWindow *editorAt(MainWindow &window, int index);
// Brings the text processor to the front of the right-hand tabs, as a
// click on its tab does (by way of the info tab, so that it changes).
void switchToEditors(MainWindow &window);
// Types `text` into the editor as the keyboard would.
void typeInto(EditorWindow *editorWindow, const QString &text);

// Chooses "English US [en]" as the thesaurus language of `window`, as the
// Settings tab does; true when the provider is then active.
bool chooseEnglishThesaurus(MainWindow &window);

// Counts the accepted closes of a shown window: each hides it, and a
// refused or deferred close does not.
class AcceptedCloses : public QObject
{
public:
    explicit AcceptedCloses(QWidget *window);
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QObject *m_window;
    int m_count = 0;
};

// The names of the items of `bar` that are not wholly shown on it, and
// "extension button" when the bar has to offer some behind its "»".
QStringList hiddenBarItems(QToolBar *bar);
} // namespace testenv
