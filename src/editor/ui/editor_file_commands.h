#pragma once
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <functional>


class EditorDocument;
class EditorWindow;
class QAction;
class QPrinter;

// The File commands of an editor window: New, Open, Save, Save As and Print,
// with the questions that come before them (unsaved changes, parts the
// editor cannot keep, a file another program changed meanwhile).
class EditorFileCommands : public QObject
{
    Q_OBJECT
public:
    EditorFileCommands(EditorWindow &window, EditorDocument *document);

    QAction *newAction() const { return m_new; }
    QAction *openAction() const { return m_open; }
    QAction *saveAction() const { return m_save; }
    QAction *saveAsAction() const { return m_saveAs; }
    QAction *printAction() const { return m_print; }

    // Opens the file (an empty name: asks for one); a failure is reported
    // and leaves the document as it was.
    void openFile(const QString &fileName);
    // Saves (asking for a name when untitled or saveAs); false when cancelled
    // or failed (reported).
    bool saveFile(bool saveAs);
    // Asks whether to save unsaved changes; false when the user cancelled.
    bool checkSaveChanges();
    // An empty document in place of the current one; its name stays.
    void startNewDocument();
    // The commands' states from the document.
    void refresh();

    // Where Open and Save As start: the folder last opened from or saved
    // to, while it exists; else the user's documents folder.
    QString startFolder() const;
    QString lastFolder() const { return m_lastFolder; }
    void setLastFolder(const QString &folder) { m_lastFolder = folder; }

    void setOpenFileHook(std::function<QString()> hook) { m_openFileHook = std::move(hook); }
    void setSaveFileHook(std::function<QString(const QString &)> hook) { m_saveFileHook = std::move(hook); }
    void setPrintHook(std::function<bool(QPrinter &)> hook) { m_printHook = std::move(hook); }
    // Told each question's text just before it is asked (tests: what
    // happens while a question is open).
    void setQuestionWatcher(std::function<void(const QString &question)> watcher)
    {
        m_questionWatcher = std::move(watcher);
    }

signals:
    // The document took another file name (open, save as, new).
    void fileNameChanged();

private:
    void newDocument();
    void openDocument();
    void printDocument();
    QString askOpenPath();
    QString askSavePath(const QString &current);
    QMessageBox::StandardButton querySaveFile();
    // Before a save over a file that someone else changed since the document
    // read or wrote it: Yes overwrites, No keeps the other version (and this
    // text goes under another name), Cancel saves nothing.
    QMessageBox::StandardButton askOverwriteChangedFile();
    // Before the first save of a document that held parts the editor could
    // not read (headers, footnotes ...): asks whether to save without them.
    bool confirmDroppedParts();

    EditorWindow &m_window;
    EditorDocument *m_document;
    QString m_lastFolder;
    QAction *m_new = nullptr, *m_open = nullptr, *m_save = nullptr, *m_saveAs = nullptr, *m_print = nullptr;
    std::function<QString()> m_openFileHook;
    std::function<QString(const QString &)> m_saveFileHook;
    std::function<bool(QPrinter &)> m_printHook;
    std::function<void(const QString &)> m_questionWatcher;
};
