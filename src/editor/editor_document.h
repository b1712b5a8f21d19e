#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>

#include "base/result.h"

class QDateTime;
class QTextDocument;
class QTimer;
struct EditorSettings;

// The document of an editor window, apart from any widget: its text (a
// QTextDocument the window's control shows), its file, whether it holds
// unsaved changes, whether it is protected against changes, and its
// scheduled backups.
//
// Opening reads RTF or plain text (by the file's extension); saving writes
// the whole file atomically, so that a failed save leaves the old file as it
// was.  Opening or starting a new document installs another QTextDocument,
// announced by documentReplaced.
//
// The document remembers which file it last read or wrote (device, inode,
// size, modification time and a hash of the content), so that a save can
// tell whether another program, or another copy of this one, changed the
// file meanwhile (changedOnDisk).
class EditorDocument : public QObject
{
    Q_OBJECT
public:
    explicit EditorDocument(QObject *parent = nullptr);
    ~EditorDocument() override;

    QTextDocument *textDocument() const { return m_text; }

    // --- file ------------------------------------------------------------------
    // Reads the file into a fresh text document, which then replaces the
    // current one; the document takes the file's name and is unmodified.
    // When the file cannot be read nothing changes.  Returns an empty string
    // or the error message (which names the file).  A name the program
    // cannot keep byte for byte (atomicfile::nameProblem, or one that came
    // with its invalid bytes replaced) is refused with a message that says so.
    QString open(const QString &path);
    // An empty text document replaces the current one; name and modified
    // flag stay as they are (see clearFileName).
    void startNew();
    // Writes the document to fileName().  On success the document is
    // unmodified; on failure the old file is untouched and the document stays
    // modified.  Returns an empty string or the error message.  It writes
    // whatever the file holds now: ask changedOnDisk() first.
    QString save();
    // The file at fileName() holds other content than this document last
    // read from it or wrote to it: someone else saved it meanwhile, and a
    // save would replace their text.  A file that is gone, or one this
    // document has not read or written yet, counts as unchanged.
    bool changedOnDisk() const;
    // Takes back a document kept by the journal of unsaved work after a
    // crash: the RTF replaces the current text, the document takes the file
    // name and what it knew of that file (diskStampText), and is modified:
    // it was not saved, and a save still asks when someone else changed the
    // file meanwhile.  Nothing is written.  Fails (nothing changes) for RTF
    // beyond the editor's bounds.
    Result<void> restore(const QByteArray &rtf, const QString &fileName, const QString &diskStamp);
    // What the document knows of its file on disk, as text for the journal;
    // setDiskStampText takes it back (text that does not parse: unknown).
    QString diskStampText() const;
    void setDiskStampText(const QString &text);

    QString fileName() const { return m_fileName; }
    // Takes the absolute form of path; an empty path makes it untitled.
    // Another name forgets what the document knew of its file on disk.
    void setFileName(const QString &path);
    // "New Document.rtf" while untitled, else the file's name without folder.
    QString title() const;

    // --- state -------------------------------------------------------------------
    bool isModified() const { return m_modified; }
    void setModified(bool modified);
    // Save has something to do: the document is modified or untitled.
    bool canSave() const { return m_modified || m_fileName.isEmpty(); }
    // A protected document takes no edits; it can still be saved.
    bool isProtected() const { return m_protected; }
    void setProtected(bool on);
    // What the opened file held that the document cannot keep ("headers",
    // "footnotes" ... see rtf::read): a save leaves them out, so the editor
    // asks before the first one and then forgets them.
    QStringList droppedParts() const { return m_droppedParts; }
    void forgetDroppedParts() { m_droppedParts.clear(); }

    // --- backups -----------------------------------------------------------------
    // The folder the backups go to; made at once when it does not exist (a
    // folder that cannot be made is reported by the first backup).
    void setBackupFolder(const QString &folder);
    // Starts or stops the backup timer for an index of the schedule list
    // (backups::schedule()); the interval already in force keeps counting.
    void setBackupSchedule(int index);
    // What the backups of an untitled document are named after (its tab's
    // "File <n>"); a document with a file is named after the file.  Unset
    // and untitled: the backups carry no name (the earlier form).
    void setUntitledName(const QString &name) { m_untitledName = name; }
    // Saves the document as a new backup taken at `now`, named after the
    // document, and prunes the old ones of that document.  Returns an empty
    // string or the error message.
    QString writeBackup(const QDateTime &now) const;

    // --- the stored font ---------------------------------------------------------
    // The character format the editor settings give new text: font name,
    // size, and the colour and style when they are stored.
    static QTextCharFormat storedFont(const EditorSettings &settings);
    // The format new text starts in: the stored font, Arial 12 pt until the
    // settings are read.  Its name and size are the default font of every
    // new document (and of the current one while it is empty), so that text
    // that loses its own format (an emptied document, a list ended with
    // Return) falls back to it and not to some smaller font.
    QTextCharFormat defaultCharFormat() const { return m_defaultFormat; }
    void setDefaultCharFormat(const QTextCharFormat &format);

signals:
    // Another text document replaced the current one (open, startNew).
    void documentReplaced(QTextDocument *document);
    void modifiedChanged(bool modified);
    // The backup timer ran out: a backup is due.
    void backupDue();

private:
    // What the document knows of its file on disk.
    struct DiskStamp
    {
        bool known = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1;
        qint64 modifiedNs = 0;
        QByteArray hash; // empty: not known
        bool sameFile(const DiskStamp &other) const;
    };
    static DiskStamp stampOf(const QString &path, bool withHash);

    QTextDocument *newTextDocument();
    void install(QTextDocument *text);

    QTextDocument *m_text = nullptr;
    QTextCharFormat m_defaultFormat;
    QString m_fileName;
    DiskStamp m_onDisk;
    bool m_modified = false;
    bool m_protected = false;
    QStringList m_droppedParts;
    QString m_backupFolder;
    QString m_untitledName;
    QTimer *m_backupTimer = nullptr;
};
