/*
 * Helpers for main-window tests. They build option sets that keep a window offline and English,
 * find the text processor's editors by tab, and type through QTest. They also choose the thesaurus
 * language, count accepted closes and list tool bar items that do not fit. Controls are found
 * through child(), which stops the test program when an object name is missing, so a renamed
 * control fails loudly.
 */
#include "main_window_fixture.h"

#include "test_env.h"

#include "editor/ui/editor_control.h"
#include "editor/ui/editor_window.h"
#include "thesaurus/language_table.h"
#include "thesaurus/ui/language_box.h"

#include <QAction>
#include <QComboBox>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using testenv::child;

namespace testenv {
// No word source folders are set, so the window keeps its defaults; unlike fixtureWindowOptions,
// systemLocale is left unset.
MainWindowOptions offlineWindowOptions()
{
    MainWindowOptions o;
    o.isOnline = [] { return false; };
    o.systemLanguageName = QStringLiteral("English (United States)");
    o.userLanguageId = QStringLiteral("en");
    return o;
}

// QTabWidget::widget gives null for an index out of range, and the result is then null too.
// Otherwise it is the first EditorWindow found below that tab's page.
EditorWindow *editorAt(MainWindow &window, int index)
{
    QWidget *sheet = child<QTabWidget>(window, "editorTabs")->widget(index);
    return sheet ? sheet->findChild<EditorWindow *>() : nullptr;
}

// Selecting the tab that is already current emits no change, so going through infoTab first makes
// the switch to textProcessorTab a real change.
void switchToEditors(MainWindow &window)
{
    child<QTabWidget>(window, "rightTabs")->setCurrentWidget(child<QWidget>(window, "infoTab"));
    child<QTabWidget>(window, "rightTabs")->setCurrentWidget(child<QWidget>(window, "textProcessorTab"));
}

// Focus is set first, so the editor holds it as it would during real typing.
void typeInto(EditorWindow *editorWindow, const QString &text)
{
    editorWindow->editor()->setFocus();
    QTest::keyClicks(editorWindow->editor(), text);
}

// The thesaurus and the dictionary both read from the same fixture folder; systemLocale is set
// here as well.
MainWindowOptions fixtureWindowOptions()
{
    MainWindowOptions options;
    options.isOnline = [] { return false; };
    options.systemLanguageName = QStringLiteral("English (United States)");
    options.systemLocale = QStringLiteral("en_US");
    options.userLanguageId = QStringLiteral("en");
    options.wordSource.thesaurusFolders = {dataDir() + QStringLiteral("/thesaurus_ui")};
    options.wordSource.dictionaryFolders = {dataDir() + QStringLiteral("/thesaurus_ui")};
    // No definitions unless a test brings its own: the machine's dictionaries
    // would change the words' tooltips from one machine to the next.
    options.dictdFolders = {makeTempDir()};
    return options;
}

// The box is set first and the provider is then set directly. When chooseLanguage reports failure,
// the provider is left untouched and false is returned.
bool chooseEnglishThesaurus(MainWindow &window)
{
    const Language englishUS = langs::byDisplayText(QStringLiteral("English US [en]"));
    if (!chooseLanguage(child<QComboBox>(window, "thesaurusLanguageBox"), englishUS))
        return false;
    child<SynonymProvider>(window, "synonymProvider")->setLanguage(englishUS);
    return child<SynonymProvider>(window, "synonymProvider")->isActive();
}

// Parented to the window, so it is deleted with it; the filter watches only that window.
AcceptedCloses::AcceptedCloses(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

// Every Hide of the watched window counts. Returning false lets the event go on to the window
// unchanged.
bool AcceptedCloses::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Hide)
        ++m_count;
    return false;
}

// An item counts as hidden when it has no widget, is not visible, or its geometry does not lie
// wholly inside the bar's rectangle. The extension button is found by Qt's own object name for it.
QStringList hiddenBarItems(QToolBar *bar)
{
    QStringList hidden;
    for (QAction *a : bar->actions()) {
        if (a->isSeparator())
            continue;
        QWidget *item = bar->widgetForAction(a);
        if (!item || !item->isVisible() || !bar->rect().contains(item->geometry()))
            hidden << a->objectName();
    }
    for (auto *extension : bar->findChildren<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
        if (extension->isVisible())
            hidden << QStringLiteral("extension button");
    return hidden;
}
} // namespace testenv
