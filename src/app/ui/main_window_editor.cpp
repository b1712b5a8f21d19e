// Main window: the text processor tabs on the right panel.
#include "app/ui/main_window.h"

#include "app/app_error.h"
#include "app/ui/busy_cursor.h"
#include "app/ui/messages.h"
#include "editor/editor_settings.h"
#include "editor/ui/editor_control.h"
#include "editor/ui/text_processor_window.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace {
TTextProcessorForm *editorOfTab(QTabWidget *tabs, int index)
{
    QWidget *sheet = tabs->widget(index);
    return sheet ? sheet->findChild<TTextProcessorForm *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}
} // namespace

void TForm1::pgc2Change()
{
    if (pgc2->currentWidget() != ts7)
        return;
    BusyCursor busy;
    // Only the first editor of the run opens the start document; later ones
    // start untitled, so no two editors hold rival copies of one file.
    const bool first = pgcTextEditors->count() == 0;
    auto *sheet = new QWidget(pgcTextEditors);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *form = new TTextProcessorForm(paths(), first, sheet);
    form->setSpellChecker(SpellCheck1);
    layout->addWidget(form);
    // Adding a tab keeps the shown tab (the very first one becomes current).
    const int index = pgcTextEditors->addTab(sheet, QString());
    pgcTextEditors->setTabText(index, QStringLiteral("File ") + QString::number(pgcTextEditors->count()));
    form->show();
}

bool TForm1::pgc2Changing() { return true; }

void TForm1::pgc2MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    Q_UNUSED(Shift);
    Q_UNUSED(X);
    Q_UNUSED(Y);
    if (Button == Qt::LeftButton && rightPanelWidth() == CollapsedWidth)
        setRightPanelHalf();
}

void TForm1::btn8Click() { setRightPanelFull(); }
void TForm1::btn9Click() { setRightPanelHalf(); }

bool TForm1::editorsAllowClose()
{
    // Every editor with unsaved changes asks its question in turn; Cancel
    // (or a save that did not happen) keeps the program open.
    const int shown = pgcTextEditors->currentIndex();
    bool allow = true;
    for (int i = 0; i < pgcTextEditors->count() && allow; ++i) {
        TTextProcessorForm *form = editorOfTab(pgcTextEditors, i);
        if (!form || !form->isModified())
            continue;
        pgcTextEditors->setCurrentIndex(i); // the user sees the document asked about
        allow = form->CheckSaveChanges();
    }
    if (allow && shown >= 0)
        pgcTextEditors->setCurrentIndex(shown);
    return allow;
}

void TForm1::writeEditorSettings()
{
    TTextProcessorForm *form = editorOfTab(pgcTextEditors, pgcTextEditors->currentIndex());
    if (!form)
        return;
    const EditorControl *editor = form->editor();
    EditorSettings s;
    s.fontName = form->fontNameBoxValue();
    s.fontColor = editor->selColor();
    s.fontSize = editor->selFontSize();
    s.fontStyle = editor->selStyle() & 0xFF;
    s.firstIndent = editor->paraFirstIndent();
    s.backupScheduled = form->backupScheduleIndex();
    try {
        s.write(paths().editorSettingsFile());
    } catch (const AppError &e) {
        // The closing goes on; the user learns that the settings were not kept.
        msg::show(this, e.message(), QStringLiteral("Error"), msg::Icon::Error);
    }
}

bool TForm1::editorsBlockStyleChange()
{
    for (int i = 0; i < pgcTextEditors->count(); ++i) {
        const TTextProcessorForm *form = editorOfTab(pgcTextEditors, i);
        if (form && form->isModified())
            return true;
    }
    return false;
}
