/*
 * Holds the text processor's panel: a narrow column of tool buttons beside a tab control with one
 * editor window per tab. Each tab's widget is a sheet whose direct child is the EditorWindow,
 * which editorAt finds, and whose property holds the caption used while the document is untitled.
 * The tabs keep their captions and tooltips in step with each editor's document, ask about unsaved
 * work before closing, and store the shown editor's settings. A crash journal watches every
 * editor's document; at start offerRecovery looks for work left by an earlier run, and askRecovery
 * and restoreFound bring it back into tabs.
 */
#include "editor/ui/editor_tabs.h"

#include "base/job_runner.h"
#include "base/ui/busy_cursor.h"
#include "base/ui/icon_when_shown.h"
#include "base/ui/messages.h"
#include "editor/crash_journal.h"
#include "editor/editor_document.h"
#include "editor/editor_settings.h"
#include "editor/ui/editor_control.h"
#include "editor/ui/editor_file_commands.h"
#include "editor/ui/editor_window.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {
// The editor tab control shows the caption of the panel behind it while it
// holds no tab.
class CaptionTabWidget : public QTabWidget
{
public:
    using QTabWidget::QTabWidget;
    // Painted centred and word-wrapped only while the control holds no tab; an empty caption
    // paints nothing.
    QString caption;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QTabWidget::paintEvent(event);
        if (count() == 0 && !caption.isEmpty()) {
            QPainter painter(this);
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, caption);
        }
    }
};

// The caption a tab keeps while its document is untitled.
const char *const kUntitledCaption = "untitledCaption";

// Push buttons of a fixed 24 by 25 size with a style icon, which fit the 26-wide tools column with
// its margins of 1 on each side.
QPushButton *toolButton(const char *name, QStyle::StandardPixmap icon, const QString &tip, const QString &spoken,
                        QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    // The icon is taken from the button's style when the button is shown, not at creation.
    setIconWhenShown(button, [button, icon] { return button->style()->standardIcon(icon); });
    button->setToolTip(tip);
    button->setAccessibleName(spoken);
    button->setFixedSize(24, 25);
    return button;
}
} // namespace

EditorTabs::EditorTabs(const ProgramPaths &paths, QWidget *window) : QObject(window), m_paths(paths), m_window(window)
{
    setObjectName(QStringLiteral("editorTabsFeature"));
    // The panel has no parent here; the window places it, and the destructor deletes it if it
    // never did.
    m_panel = new QWidget;
    m_panel->setObjectName(QStringLiteral("textProcessorPanel"));
    m_tools = new QWidget(m_panel);
    m_tools->setObjectName(QStringLiteral("editorToolsPanel"));
    m_tools->setFixedWidth(26);
    m_fullWidth = toolButton("fullWidthButton", QStyle::SP_ArrowLeft, QStringLiteral("Full width"),
                             QStringLiteral("Text processor full width"), m_tools);
    m_halfWidth = toolButton("halfWidthButton", QStyle::SP_ArrowRight, QStringLiteral("Half width"),
                             QStringLiteral("Text processor half width"), m_tools);
    auto *tools = new QVBoxLayout(m_tools);
    tools->setContentsMargins(1, 2, 1, 2);
    tools->setSpacing(2);
    tools->addWidget(m_fullWidth);
    tools->addWidget(m_halfWidth);
    tools->addStretch(1);
    connect(m_fullWidth, &QPushButton::clicked, this, &EditorTabs::fullWidthRequested);
    connect(m_halfWidth, &QPushButton::clicked, this, &EditorTabs::halfWidthRequested);

    auto *tabs = new CaptionTabWidget(m_panel);
    tabs->caption = QStringLiteral("Loading text processor, please wait...");
    m_tabs = tabs;
    m_tabs->setObjectName(QStringLiteral("editorTabs"));
    m_tabs->tabBar()->setAccessibleName(QStringLiteral("Documents"));
    auto *layout = new QHBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tools);
    layout->addWidget(m_tabs, 1);
    // A change of the current tab is passed on as a change of the shown document.
    connect(m_tabs, &QTabWidget::currentChanged, this, &EditorTabs::shownDocumentChanged);

    CrashJournal::Options journal;
    // The journal lives in a "Journal" folder under the program's data folder.
    journal.root = QDir(m_paths.dataFolder()).filePath(QStringLiteral("Journal"));
    m_journal = new CrashJournal(journal, this);
    m_journal->setObjectName(QStringLiteral("crashJournal"));
    connect(m_journal, &CrashJournal::writeFailed, this,
            [this](const QString &message) { msg::show(m_window, message, QString(), msg::Icon::Warning); });
}

// A panel the window placed belongs to its new parent and is left alone here.
EditorTabs::~EditorTabs()
{
    // The window places the panel; one never placed goes with the tabs.
    if (!m_panel->parent())
        delete m_panel;
}

void EditorTabs::addToolButton(QPushButton *button)
{
    // The last item of the tools layout is the stretch; with the two fixed buttons and the stretch
    // (three items) a new button goes in at index 2, and each later one below the ones added
    // before.
    auto *layout = static_cast<QVBoxLayout *>(m_tools->layout());
    layout->insertWidget(layout->count() - 1, button); // above the stretch
    m_added << button;
}

QList<QWidget *> EditorTabs::tabOrder() const
{
    // Focus order: the two width buttons, the added buttons in the order added, then the tab
    // control.
    QList<QWidget *> order = {m_fullWidth, m_halfWidth};
    for (QPushButton *b : m_added)
        order << b;
    order << m_tabs;
    return order;
}

EditorWindow *EditorTabs::editorAt(int index) const
{
    // An index out of range, such as -1 with no tabs, gives no widget and so nullptr.
    QWidget *sheet = m_tabs->widget(index);
    return sheet ? sheet->findChild<EditorWindow *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void EditorTabs::openEditor()
{
    BusyCursor busy;
    // Only the first editor of the run opens the start document; later ones
    // start untitled, so no two editors hold rival copies of one file.
    const bool first = m_tabs->count() == 0;
    auto *sheet = new QWidget(m_tabs);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *editor = new EditorWindow(m_paths, first, sheet);
    // Emitted before the editor is in a tab, so editorAt does not find it yet while listeners run.
    emit editorOpened(editor);
    layout->addWidget(editor);
    // Adding a tab keeps the shown tab (the very first one becomes current).
    m_tabs->addTab(sheet, QString());
    // The untitled caption is numbered by the count after adding; the third tab opened is "File
    // 3".
    sheet->setProperty(kUntitledCaption, QStringLiteral("File ") + QString::number(m_tabs->count()));
    editor->document()->setUntitledName(sheet->property(kUntitledCaption).toString());
    nameTab(sheet);
    connect(editor, &EditorWindow::documentStateChanged, this, [this, sheet] {
        nameTab(sheet);
        if (m_tabs->currentWidget() == sheet)
            emit shownDocumentChanged();
    });
    // The journal gets the tab's caption through the sheet, so it follows later renames.
    m_journal->watch(editor->document(), [this, sheet] { return captionOf(sheet); });
    editor->show();
}

QString EditorTabs::captionOf(QWidget *sheet) const
{
    const EditorWindow *editor = editorAt(m_tabs->indexOf(sheet));
    const QString name = editor ? editor->documentName() : QString();
    return name.isEmpty() ? sheet->property(kUntitledCaption).toString() : name;
}

void EditorTabs::nameTab(QWidget *sheet)
{
    const int index = m_tabs->indexOf(sheet);
    const EditorWindow *editor = editorAt(index);
    if (!editor)
        return;
    const QString name = editor->documentName();
    // A named document shows its name, with "*" added while modified; an untitled one keeps its
    // "File N" caption.
    const QString caption = name.isEmpty() ? sheet->property(kUntitledCaption).toString()
                                           : name + (editor->isModified() ? QStringLiteral("*") : QString());
    if (m_tabs->tabText(index) != caption)
        m_tabs->setTabText(index, caption);
    // The tooltip shows the full path only for a named document.
    m_tabs->setTabToolTip(index, name.isEmpty() ? QString() : QDir::toNativeSeparators(editor->fileName()));
}

QString EditorTabs::shownDocumentName() const
{
    const EditorWindow *editor = editorAt(m_tabs->currentIndex());
    return editor ? editor->documentName() : QString();
}

bool EditorTabs::allowClose()
{
    const int shown = m_tabs->currentIndex();
    bool allow = true;
    // Stops at the first editor whose save question is declined; unmodified tabs are skipped
    // without being shown.
    for (int i = 0; i < m_tabs->count() && allow; ++i) {
        EditorWindow *editor = editorAt(i);
        if (!editor || !editor->isModified())
            continue;
        m_tabs->setCurrentIndex(i); // the user sees the document asked about
        allow = editor->checkSaveChanges();
    }
    // The tab shown before is restored only when closing is allowed; after a refusal the refused
    // document stays in view.
    if (allow && shown >= 0)
        m_tabs->setCurrentIndex(shown);
    return allow;
}

void EditorTabs::writeSettings()
{
    // The settings come from the shown editor only; with no tab nothing is written.
    EditorWindow *window = editorAt(m_tabs->currentIndex());
    if (!window)
        return;
    const EditorControl *editor = window->editor();
    EditorSettings s;
    s.fontName = window->fontNameBoxValue();
    // An automatic colour leaves the colour setting untouched.
    if (!editor->selColorIsAutomatic())
        s.fontColor = editor->selColor();
    s.fontSize = editor->selFontSize();
    s.fontStyle = editor->selStyle();
    s.firstIndent = editor->paraFirstIndent();
    s.backupScheduled = window->backupScheduleIndex();
    s.spellingAsYouType = window->checksSpellingAsYouType();
    s.lastFolder = window->fileCommands()->lastFolder();
    // The closing goes on; the user learns that the settings were not kept.
    if (const Result<void> saved = s.write(m_paths.editorSettingsFile()); !saved)
        msg::show(m_window, saved.message(), QStringLiteral("Error"), msg::Icon::Error);
}

// True while any tab holds unsaved changes.
bool EditorTabs::blockStyleChange() const
{
    for (int i = 0; i < m_tabs->count(); ++i) {
        const EditorWindow *editor = editorAt(i);
        if (editor && editor->isModified())
            return true;
    }
    return false;
}

// ------------------------------------------------------------------ the journal of unsaved work

void EditorTabs::offerRecovery()
{
    // The search runs as a job on copies of the journal's root and own folder; the second function
    // gets its result, and recoveryOffered is emitted whether the search found anything, nothing,
    // or failed.
    jobs::run(
        this,
        [root = m_journal->root(), own = m_journal->folder()] { return crashjournal::findOrphans(root, own); },
        [this](Result<crashjournal::Found> found) {
            if (found)
                askRecovery(*found);
            emit recoveryOffered();
        });
}

void EditorTabs::askRecovery(const crashjournal::Found &found)
{
    // Messages about set-aside items are shown even when there is nothing to restore.
    if (!found.setAside.isEmpty())
        msg::show(m_window, found.setAside.join(QStringLiteral("\n\n")), QString(), msg::Icon::Warning);
    if (found.entries.isEmpty())
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QStringList lines;
    for (const crashjournal::Entry &e : found.entries) {
        // An entry without a file shows its caption, or "Document", followed by " (never saved)";
        // one with a file shows its file name alone, then a dash and its age.
        const QString name = e.fileName.isEmpty()
                                 ? (e.caption.isEmpty() ? QStringLiteral("Document") : e.caption)
                                       + QStringLiteral(" (never saved)")
                                 : QFileInfo(e.fileName).fileName();
        lines << name + QStringLiteral(" \u2014 ") + crashjournal::ageText(e.written, now);
    }
    const QString question =
        QStringLiteral("Restore unsaved work?\n\nThe program ended without closing, and kept what was not saved:\n\n%1"
                       "\n\nRestore opens it in tabs, still to be saved. Discard deletes it. "
                       "Ask later keeps it and asks again at the next start.")
            .arg(lines.join(QLatin1Char('\n')));
    const auto answer = msg::ask(m_window, question, QGuiApplication::applicationDisplayName(),
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, msg::Icon::Question,
                                 {{QMessageBox::Yes, QStringLiteral("Restore")},
                                  {QMessageBox::No, QStringLiteral("Discard")},
                                  {QMessageBox::Cancel, QStringLiteral("Ask later")}},
                                 QMessageBox::Yes);
    // Closing the box counts as Ask later: the entries stay in the journal.
    switch (answer) {
    case QMessageBox::Yes: restoreFound(found); break;
    case QMessageBox::No: m_journal->discard(found); break;
    default: break; // kept, and let go of: the next start asks again
    }
}

void EditorTabs::restoreFound(const crashjournal::Found &found)
{
    // Emitted first, so an editor tab is open before the entries look for one.
    emit editorsWanted();
    int firstRestored = -1;
    QList<EditorWindow *> taken;
    for (const crashjournal::Entry &e : found.entries) {
        // A tab that shows the entry's file unchanged takes it, so that no
        // two tabs hold rival copies of one file; else an empty untitled
        // tab (the one the text processor just opened).
        EditorWindow *target = nullptr;
        // The first search matches by absolute path, and only in a tab whose document is
        // unchanged.
        for (int i = 0; i < m_tabs->count() && !target && !e.fileName.isEmpty(); ++i) {
            EditorWindow *editor = editorAt(i);
            if (editor && !editor->isModified() && editor->fileName() == QFileInfo(e.fileName).absoluteFilePath())
                target = editor;
        }
        // Each empty untitled tab takes at most one entry, which the taken list ensures.
        for (int i = 0; i < m_tabs->count() && !target; ++i) {
            EditorWindow *editor = editorAt(i);
            if (editor && !editor->isModified() && editor->fileName().isEmpty()
                && editor->document()->textDocument()->isEmpty() && !taken.contains(editor))
                target = editor;
        }
        if (!target) {
            openEditor();
            // The new tab is the last one, since addTab appends.
            target = editorAt(m_tabs->count() - 1);
        }
        if (!target)
            continue;
        target->restoreDocument(e.rtf, e.fileName, e.diskStamp);
        taken << target;
        if (firstRestored < 0)
            firstRestored = m_tabs->indexOf(target->parentWidget());
    }
    // The journal adopts the entries only after all are restored.
    m_journal->adopt(found);
    if (firstRestored >= 0)
        m_tabs->setCurrentIndex(firstRestored);
}

// Closes the journal as a clean end of the run.
void EditorTabs::closeJournal() { m_journal->closeCleanly(); }
