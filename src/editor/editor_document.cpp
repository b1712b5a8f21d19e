#include "editor/editor_document.h"

#include "editor/backups.h"
#include "editor/editor_settings.h"
#include "editor/rtf/rtf_document.h"

#include <QBrush>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QTextDocument>
#include <QTimer>

#include <exception>

EditorDocument::EditorDocument(QObject *parent) : QObject(parent)
{
    m_backupTimer = new QTimer(this);
    m_backupTimer->setObjectName(QStringLiteral("backupTimer"));
    connect(m_backupTimer, &QTimer::timeout, this, &EditorDocument::backupDue);
    install(newTextDocument());
}

EditorDocument::~EditorDocument() = default;

QTextDocument *EditorDocument::newTextDocument()
{
    auto *text = new QTextDocument(this);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(8);
    text->setDefaultFont(f);
    text->setUndoRedoEnabled(true);
    return text;
}

void EditorDocument::install(QTextDocument *text)
{
    QTextDocument *old = m_text;
    m_text = text;
    m_droppedParts.clear();
    connect(text, &QTextDocument::contentsChanged, this, [this] { setModified(true); });
    emit documentReplaced(text);
    // Later, so that whoever shows the old one lets go of it first.
    if (old)
        old->deleteLater();
}

// ------------------------------------------------------------------ file

QString EditorDocument::open(const QString &path)
{
    QTextDocument *text = newTextDocument();
    text->setUndoRedoEnabled(false); // the load itself is no undo step
    QString error;
    QStringList dropped;
    try {
        error = docio::load(path, text, &dropped);
    } catch (const std::exception &e) {
        error = QStringLiteral("Cannot open \"%1\": %2").arg(path, QString::fromUtf8(e.what()));
    }
    if (!error.isEmpty()) {
        delete text;
        return error;
    }
    text->setUndoRedoEnabled(true);
    install(text);
    m_droppedParts = dropped;
    setFileName(path);
    setModified(false);
    return QString();
}

void EditorDocument::startNew() { install(newTextDocument()); }

QString EditorDocument::save()
{
    QString error;
    try {
        error = docio::save(m_fileName, m_text);
    } catch (const std::exception &e) {
        error = QStringLiteral("Cannot write \"%1\": %2").arg(m_fileName, QString::fromUtf8(e.what()));
    }
    if (error.isEmpty())
        setModified(false);
    return error;
}

void EditorDocument::setFileName(const QString &path)
{
    m_fileName = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

QString EditorDocument::title() const
{
    return m_fileName.isEmpty() ? QStringLiteral("New Document.rtf") : QFileInfo(m_fileName).fileName();
}

// ------------------------------------------------------------------ state

void EditorDocument::setModified(bool modified)
{
    if (!modified)
        m_text->setModified(false);
    if (modified == m_modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

void EditorDocument::setProtected(bool on) { m_protected = on; }

// ------------------------------------------------------------------ backups

void EditorDocument::setBackupFolder(const QString &folder)
{
    m_backupFolder = folder;
    QDir().mkpath(folder);
}

void EditorDocument::setBackupSchedule(int index)
{
    const int interval = backups::intervalMs(index);
    if (interval <= 0) {
        m_backupTimer->stop();
        return;
    }
    if (m_backupTimer->isActive() && m_backupTimer->interval() == interval)
        return;
    m_backupTimer->start(interval);
}

QString EditorDocument::writeBackup(const QDateTime &now) const
{
    return backups::writeBackup(m_backupFolder, now, m_text);
}

// ------------------------------------------------------------------ the stored font

QTextCharFormat EditorDocument::storedFont(const EditorSettings &settings)
{
    QTextCharFormat f;
    if (!settings.fontName.isEmpty())
        f.setFontFamilies(QStringList{settings.fontName});
    if (settings.fontSize > 0 && settings.fontSize <= 1638)
        f.setFontPointSize(settings.fontSize);
    if (settings.fontColor && settings.fontColor->isValid()) {
        QColor c = *settings.fontColor;
        c.setAlpha(255);
        f.setForeground(c);
    }
    if (settings.fontStyle)
        f.merge(formatOfStyle(*settings.fontStyle));
    return f;
}
