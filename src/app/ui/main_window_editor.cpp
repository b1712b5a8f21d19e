// Main window: the text processor tabs on the right panel.
#include "app/ui/main_window.h"

#include "base/app_error.h"
#include "base/ui/busy_cursor.h"
#include "base/ui/messages.h"
#include "editor/editor_settings.h"
#include "editor/ui/editor_control.h"
#include "editor/ui/editor_window.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
EditorWindow *editorOfTab(QTabWidget *tabs, int index)
{
    QWidget *sheet = tabs->widget(index);
    return sheet ? sheet->findChild<EditorWindow *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}
} // namespace

void MainWindow::rightTabChanged()
{
    if (rightTabs->currentWidget() != textProcessorTab)
        return;
    BusyCursor busy;
    // Only the first editor of the run opens the start document; later ones
    // start untitled, so no two editors hold rival copies of one file.
    const bool first = editorTabs->count() == 0;
    auto *sheet = new QWidget(editorTabs);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *form = new EditorWindow(paths(), first, sheet);
    form->setSpellChecker(synonymProvider);
    connect(form, &EditorWindow::lookUpRequested, this, [this](const QString &word) {
        phraseEdit->setText(word);
        runGo();
    });
    connect(form, &EditorWindow::synonymTreeRequested, this, &MainWindow::openSynonymTreeOf);
    wireEditorMeanings(form);
    layout->addWidget(form);
    // Adding a tab keeps the shown tab (the very first one becomes current).
    const int index = editorTabs->addTab(sheet, QString());
    editorTabs->setTabText(index, QStringLiteral("File ") + QString::number(editorTabs->count()));
    form->show();
}

bool MainWindow::rightTabMayChange() { return true; }

void MainWindow::rightTabsMouseDown(Qt::MouseButton button)
{
    if (button == Qt::LeftButton && rightPanelWidth() == CollapsedWidth)
        setRightPanelHalf();
}

void MainWindow::rightTabsActivated()
{
    if (rightPanelWidth() == CollapsedWidth)
        setRightPanelHalf();
}

void MainWindow::showFullWidth() { setRightPanelFull(); }
void MainWindow::showHalfWidth() { setRightPanelHalf(); }

bool MainWindow::editorsAllowClose()
{
    // Every editor with unsaved changes asks its question in turn; Cancel
    // (or a save that did not happen) keeps the program open.
    const int shown = editorTabs->currentIndex();
    bool allow = true;
    for (int i = 0; i < editorTabs->count() && allow; ++i) {
        EditorWindow *form = editorOfTab(editorTabs, i);
        if (!form || !form->isModified())
            continue;
        editorTabs->setCurrentIndex(i); // the user sees the document asked about
        allow = form->checkSaveChanges();
    }
    if (allow && shown >= 0)
        editorTabs->setCurrentIndex(shown);
    return allow;
}

void MainWindow::writeEditorSettings()
{
    EditorWindow *form = editorOfTab(editorTabs, editorTabs->currentIndex());
    if (!form)
        return;
    const EditorControl *editor = form->editor();
    EditorSettings s;
    s.fontName = form->fontNameBoxValue();
    if (!editor->selColorIsAutomatic())
        s.fontColor = editor->selColor();
    s.fontSize = editor->selFontSize();
    s.fontStyle = editor->selStyle();
    s.firstIndent = editor->paraFirstIndent();
    s.backupScheduled = form->backupScheduleIndex();
    s.spellingAsYouType = form->checksSpellingAsYouType();
    try {
        s.write(paths().editorSettingsFile());
    } catch (const AppError &e) {
        // The closing goes on; the user learns that the settings were not kept.
        msg::show(this, e.message(), QStringLiteral("Error"), msg::Icon::Error);
    }
}

bool MainWindow::editorsBlockStyleChange()
{
    for (int i = 0; i < editorTabs->count(); ++i) {
        const EditorWindow *form = editorOfTab(editorTabs, i);
        if (form && form->isModified())
            return true;
    }
    return false;
}
