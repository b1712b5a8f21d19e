/*
 * Builds a shown EditorWindow for GUI tests, over either a fresh temporary folder or folders the
 * test has prepared, and finds its actions, menus and tool buttons by object name. Both public
 * constructors lead to create(). create() writes any editor settings to disk before the window is
 * built, then runs beforeShow, then sizes and shows the window. setText() and settle() pump the
 * event loop, so queued notifications have run by the time the test checks.
 */
#include "support/editor_window_fixture.h"

#include "editor/ui/editor_control.h"
#include "support/test_env.h"
#include "support/test_files.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QToolButton>

namespace testenv {

EditorWindowFixture::EditorWindowFixture() : EditorWindowFixture(Options{}) {}

namespace {
// Only root/prog is made here; the user folder is not created by this helper.
QString freshFolders()
{
    const QString dir = makeTempDir();
    QDir().mkpath(dir + QStringLiteral("/prog"));
    return dir;
}
} // namespace

// dir is set in the initializer, so the body can build both paths from it: root/prog/ideaburst and
// root/user.
EditorWindowFixture::EditorWindowFixture(const Options &options) : dir(freshFolders())
{
    create(ProgramPaths(dir + QStringLiteral("/prog/ideaburst"), dir + QStringLiteral("/user")), options);
}

// dir stays empty with folders the test gives.
EditorWindowFixture::EditorWindowFixture(const ProgramPaths &givenPaths, const Options &options)
{
    create(givenPaths, options);
}

void EditorWindowFixture::create(const ProgramPaths &givenPaths, const Options &options)
{
    // paths is declared before w, so it is destroyed after the window that was handed *paths.
    paths = std::make_unique<ProgramPaths>(givenPaths);
    if (!options.editorSettings.isEmpty())
        writeFile(paths->editorSettingsFile(), options.editorSettings);
    w = std::make_unique<EditorWindow>(*paths, options.openStartDocument);
    if (options.beforeShow)
        options.beforeShow(*w);
    // A width of 0 keeps the window's own size; height is used only together with a width.
    if (options.width > 0)
        w->resize(options.width, options.height);
    w->show();
}

EditorWindowFixture::~EditorWindowFixture() = default;

QAction *EditorWindowFixture::action(const char *name) const
{
    return w->findChild<QAction *>(QLatin1String(name));
}

QMenu *EditorWindowFixture::list(const char *name) const { return w->findChild<QMenu *>(QLatin1String(name)); }

QToolButton *EditorWindowFixture::button(const char *name) const
{
    return w->findChild<QToolButton *>(QLatin1String(name));
}

// Separators are skipped without counting: for [A, separator, B checked] the result is 1, not 2.
int EditorWindowFixture::checkedIndex(const char *listName) const
{
    int i = 0;
    const auto actions = list(listName)->actions();
    for (QAction *a : actions) {
        if (a->isSeparator())
            continue;
        if (a->isChecked())
            return i;
        ++i;
    }
    return -1;
}

// The first action whose text matches exactly wins; the match is case-sensitive.
QAction *EditorWindowFixture::entry(const char *listName, const QString &caption) const
{
    const auto actions = list(listName)->actions();
    for (QAction *a : actions)
        if (a->text() == caption)
            return a;
    return nullptr;
}

void EditorWindowFixture::setText(const QString &text) const
{
    e()->setPlainText(text);
    settle();
}

// Several rounds, since work handled in one round may post more work for the next.
void EditorWindowFixture::settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace testenv
