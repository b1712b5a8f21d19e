/*
 * Builds the window's File actions (New, Open, Save, Save As, Print) and runs them against the
 * EditorDocument. New and Open first pass through checkSaveChanges, so unsaved edits are offered a
 * save before anything is replaced. Paths come from file dialogs, or from the hooks when they are
 * set, and the document does the reading and writing under a busy cursor. m_lastFolder is the
 * state shared between commands: a successful open or a Save As name updates it, and startFolder
 * reads it for the next dialog. A save runs in a fixed order: choose the name, confirm dropped
 * parts, check for a change on disk, then write.
 */
#include "editor/ui/editor_file_commands.h"

#include "base/ui/accessibility.h"
#include "base/ui/busy_cursor.h"
#include "base/ui/messages.h"
#include "editor/editor_document.h"
#include "editor/ui/editor_commands.h"
#include "editor/ui/editor_control.h"
#include "editor/ui/editor_window.h"

#include <QAction>
#include <QDir>
#include <QStandardPaths>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

namespace {
// Both dialogs use this filter, so Open lists the same files that Save As writes.
QString rtfFilter() { return QStringLiteral("Rich Text Files (*.RTF)"); }
} // namespace

EditorFileCommands::EditorFileCommands(EditorWindow &window, EditorDocument *document)
    : QObject(&window), m_window(window), m_document(document)
{
    using editorcommands::makeAction;
    // Turns a key into Ctrl+key, e.g. ctrl(Qt::Key_N) gives Ctrl+N.
    const auto ctrl = [](int key) { return QKeySequence(Qt::CTRL | key); };
    m_new = makeAction(&window, "newAction", QStringLiteral("&New"), QStringLiteral("New"), ctrl(Qt::Key_N),
                       QStringLiteral("new"));
    m_open = makeAction(&window, "openAction", QStringLiteral("&Open"), QStringLiteral("Open"), ctrl(Qt::Key_O),
                        QStringLiteral("open"));
    m_save = makeAction(&window, "saveAction", QStringLiteral("&Save"), QStringLiteral("Save"), ctrl(Qt::Key_S),
                        QStringLiteral("save"));
    m_saveAs = makeAction(&window, "saveAsAction", QStringLiteral("Save As..."), QStringLiteral("Save As"),
                          QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S), QString());
    m_print = makeAction(&window, "printAction", QStringLiteral("&Print"), QStringLiteral("Print"), ctrl(Qt::Key_P),
                         QStringLiteral("print"));
    connect(m_new, &QAction::triggered, this, &EditorFileCommands::newDocument);
    connect(m_open, &QAction::triggered, this, &EditorFileCommands::openDocument);
    // Save and Save As share saveFile; the flag forces the name question even when the document
    // already has a file name.
    connect(m_save, &QAction::triggered, this, [this] { saveFile(false); });
    connect(m_saveAs, &QAction::triggered, this, [this] { saveFile(true); });
    connect(m_print, &QAction::triggered, this, &EditorFileCommands::printDocument);
}

void EditorFileCommands::refresh()
{
    // Only Save depends on the document's state; Print and Save As stay enabled at all times.
    m_print->setEnabled(true);
    m_save->setEnabled(m_document->canSave());
    m_saveAs->setEnabled(true);
}

QString EditorFileCommands::askOpenPath()
{
    // The hook replaces the dialog entirely, and its empty result counts as a cancel, just as a
    // rejected dialog does.
    if (m_openFileHook)
        return m_openFileHook();
    QFileDialog dialog(&m_window, QStringLiteral("Open"), startFolder(), rtfFilter());
    dialog.setObjectName(QStringLiteral("OpenDialog"));
    // Qt's own widget dialog rather than the platform's, so that its boxes exist as widgets for
    // a11y::nameFileDialogBoxes to name.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    a11y::nameFileDialogBoxes(&dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("rtf"));
    // Returns an empty string when the dialog is rejected or nothing is selected; every caller
    // treats empty as a cancel.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        return dialog.selectedFiles().constFirst();
    return QString();
}

QString EditorFileCommands::askSavePath(const QString &current)
{
    // Only the base name is suggested, without its last suffix, e.g. "/docs/report.v2.rtf" gives
    // "report.v2"; an untitled document gets an empty suggestion.
    const QString suggested = current.isEmpty() ? QString() : QFileInfo(current).completeBaseName();
    if (m_saveFileHook)
        return m_saveFileHook(suggested);
    QFileDialog dialog(&m_window, QStringLiteral("Save As"), startFolder(), rtfFilter());
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    a11y::nameFileDialogBoxes(&dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("rtf"));
    dialog.selectFile(suggested);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        return dialog.selectedFiles().constFirst();
    return QString();
}

void EditorFileCommands::openFile(const QString &fileName)
{
    // An empty name opens the dialog, and an empty answer from it ends the command with nothing
    // changed.
    const QString path = fileName.isEmpty() ? askOpenPath() : fileName;
    if (path.isEmpty())
        return;
    QString error;
    {
        // The busy cursor is scoped to the read alone, so it is gone before any error message
        // appears.
        BusyCursor busy;
        error = m_document->open(path);
    }
    if (!error.isEmpty()) {
        // The document and its name stay as they were.  The message names
        // the file already.
        editorcommands::reportError(&m_window, error);
        return;
    }
    // The folder is taken from the name the document now holds, and only after a successful open.
    m_lastFolder = QFileInfo(m_document->fileName()).absolutePath();
    emit fileNameChanged();
    m_window.updateControls();
}

QString EditorFileCommands::startFolder() const
{
    // A remembered folder that has since been removed or renamed is skipped.
    if (!m_lastFolder.isEmpty() && QFileInfo(m_lastFolder).isDir())
        return m_lastFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

bool EditorFileCommands::confirmDroppedParts()
{
    // Each part that is still listed is asked about again at every save, until the user agrees.
    QStringList parts = m_document->droppedParts();
    if (parts.isEmpty())
        return true;
    const QString last = parts.takeLast();
    // Joins the names in prose, e.g. ["headers", "footnotes", "comments"] gives "headers,
    // footnotes and comments"; a single part stands alone.
    const QString named = parts.isEmpty() ? last : parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    const QString question = QStringLiteral("This document holds %1, which the editor cannot show. Saving it "
                                            "leaves them out of the file. Save anyway?")
                                 .arg(named);
    // The watcher sees the text before the modal question blocks.
    if (m_questionWatcher)
        m_questionWatcher(question);
    const auto answer = msg::ask(&m_window, question, QGuiApplication::applicationDisplayName(), QMessageBox::Yes | QMessageBox::No,
                                 msg::Icon::Warning);
    if (answer != QMessageBox::Yes)
        return false;
    m_document->forgetDroppedParts(); // asked once per document
    return true;
}

bool EditorFileCommands::saveFile(bool saveAs)
{
    const QString current = m_document->fileName();
    // A document with no file name cannot be saved in place, so it takes the Save As path.
    if (saveAs || current.isEmpty()) {
        QString path = askSavePath(current);
        if (path.isEmpty())
            return false;
        // A suffix is added only when there is none: "letter" becomes "letter.rtf", while
        // "letter.txt" keeps its own.
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".rtf");
        // The new name is kept even if a later question in this call cancels the save.
        m_document->setFileName(path);
        m_lastFolder = QFileInfo(m_document->fileName()).absolutePath();
        emit fileNameChanged();
    }
    // Whatever was asked first, the file is compared with what the document
    // read or wrote just before it is replaced: another program may have
    // saved it while a question was open.
    if (!confirmDroppedParts())
        return false;
    if (m_document->changedOnDisk()) {
        switch (askOverwriteChangedFile()) {
        case QMessageBox::Yes: break;
        // The other version stays on disk; this text keeps its changes and
        // is offered another name, so that neither is lost.  Cancelling
        // that leaves it unsaved and modified.
        case QMessageBox::No: return saveFile(true);
        default: return false;
        }
    }
    QString error;
    {
        // The busy cursor covers the write alone, not the questions asked before it.
        BusyCursor busy;
        error = m_document->save();
    }
    if (!error.isEmpty()) {
        // The earlier file is untouched (atomic save); the changes are kept
        // and the document stays modified.  The message names the file.
        editorcommands::reportError(&m_window, error);
        // Controls are refreshed on failure too, because the file name may have changed above.
        m_window.updateControls();
        return false;
    }
    m_window.updateControls();
    return true;
}

QMessageBox::StandardButton EditorFileCommands::askOverwriteChangedFile()
{
    const QString question =
        QStringLiteral("\"%1\" was changed by another program. Overwrite, or keep the other version?")
            .arg(m_document->title());
    if (m_questionWatcher)
        m_questionWatcher(question);
    return msg::ask(&m_window, question,
                    QGuiApplication::applicationDisplayName(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    msg::Icon::Warning,
                    {{QMessageBox::Yes, QStringLiteral("Overwrite")},
                     {QMessageBox::No, QStringLiteral("Keep the other version")}},
                    QMessageBox::Cancel); // Return alone never writes over the other program's text
}

QMessageBox::StandardButton EditorFileCommands::querySaveFile()
{
    const QString question =
        QStringLiteral("Do you want to save the changes you made to \"%1\"?").arg(m_window.windowTitle());
    if (m_questionWatcher)
        m_questionWatcher(question);
    return msg::ask(&m_window, question,
                    QGuiApplication::applicationDisplayName(),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, msg::Icon::Question);
}

bool EditorFileCommands::checkSaveChanges()
{
    // An unmodified document needs no question, so the caller goes on at once.
    if (!m_document->isModified())
        return true;
    switch (querySaveFile()) {
    // A Save that is cancelled or fails returns false, so New or Open stops and the changes are
    // kept.
    case QMessageBox::Yes: return saveFile(false);
    case QMessageBox::No: return true;
    default: return false;
    }
}

void EditorFileCommands::startNewDocument()
{
    m_document->startNew(); // installs an empty document: no change event
    m_window.updateControls();
}

void EditorFileCommands::newDocument()
{
    if (!checkSaveChanges())
        return;
    startNewDocument();
    // A new document is untitled and unmodified, so that Save asks for a
    // name instead of writing over the previous file.
    m_document->setFileName(QString());
    m_document->setModified(false);
    // Listeners see the cleared name, e.g. the window title falls back to untitled.
    emit fileNameChanged();
    m_window.updateControls();
}

void EditorFileCommands::openDocument()
{
    // Unsaved changes are never dropped without the question.
    if (!checkSaveChanges())
        return;
    // The empty name makes openFile ask for a path.
    openFile(QString());
}

void EditorFileCommands::printDocument()
{
    // High resolution gives device-resolution output for the rendered pages.
    QPrinter printer(QPrinter::HighResolution);
    // The full path is used as the job name; it is empty for an untitled document.
    printer.setDocName(m_document->fileName());
    bool go = false;
    if (m_printHook) {
        // The hook stands in for the print dialog and decides on its own whether printing goes
        // ahead.
        go = m_printHook(printer);
    } else {
        QPrintDialog dialog(&printer, &m_window);
        dialog.setObjectName(QStringLiteral("printDialog"));
        go = dialog.exec() == QDialog::Accepted;
    }
    if (!go)
        return;
    BusyCursor busy;
    // Prints the document that the editor control shows at this moment.
    m_window.editor()->document()->print(&printer);
    // Only an error state left on the printer after the job is reported; a successful print says
    // nothing.
    if (printer.printerState() == QPrinter::Error)
        editorcommands::reportError(&m_window, QStringLiteral("The document could not be printed."));
}
