#include "editor/editor_document.h"

#include "base/atomic_file.h"
#include "editor/backups.h"
#include "editor/editor_settings.h"
#include "editor/rtf/rtf_document.h"

#include <QBrush>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QTextDocument>
#include <QTimer>

#include <exception>
#include <sys/stat.h>

namespace {
// The font a document shows text in that carries no font of its own.
QFont fontOfFormat(const QTextCharFormat &format)
{
    const EditorSettings defaults;
    const QStringList families = format.fontFamilies().toStringList();
    QFont f(families.isEmpty() || families.first().isEmpty() ? defaults.fontName : families.first());
    f.setPointSizeF(format.fontPointSize() > 0 ? format.fontPointSize() : defaults.fontSize);
    return f;
}
} // namespace

EditorDocument::EditorDocument(QObject *parent)
    : QObject(parent), m_defaultFormat(storedFont(EditorSettings()))
{
    m_backupTimer = new QTimer(this);
    m_backupTimer->setObjectName(QStringLiteral("backupTimer"));
    connect(m_backupTimer, &QTimer::timeout, this, &EditorDocument::backupDue);
    install(newTextDocument());
}

EditorDocument::~EditorDocument() = default;

QTextDocument *EditorDocument::newTextDocument()
{
    auto *text = new rtf::LinearListDocument(this);
    text->setDefaultFont(fontOfFormat(m_defaultFormat));
    text->setUndoRedoEnabled(true);
    return text;
}

void EditorDocument::install(QTextDocument *text)
{
    QTextDocument *old = m_text;
    m_text = text;
    m_droppedParts.clear();
    // A change leaves the document modified, unless an undo or redo took
    // the text back to what was last opened or saved: the text document
    // keeps that state with its undo steps.  (A change made with undo off,
    // a text put in whole, always counts.)
    connect(text, &QTextDocument::contentsChanged, this,
            [this] { setModified(m_text->isModified() || !m_text->isUndoRedoEnabled()); });
    emit documentReplaced(text);
    // Later, so that whoever shows the old one lets go of it first.
    if (old)
        old->deleteLater();
}

// ------------------------------------------------------------------ file

namespace {

// Why a name cannot be opened, or an empty string.  A name the system holds
// as bytes that are not UTF-8 (read from a folder, or a dropped address)
// reaches the program with those bytes replaced by U+FFFD, and so names no
// file.
QString openNameProblem(const QString &path)
{
    if (QString problem = atomicfile::nameProblem(path); !problem.isEmpty())
        return problem;
    if (path.contains(QChar::ReplacementCharacter) && !QFileInfo::exists(path))
        return QStringLiteral("The name holds bytes that are not UTF-8 text, which this program cannot keep. "
                              "Rename the file to open it");
    return QString();
}

} // namespace

EditorDocument::DiskStamp EditorDocument::stampOf(const QString &path, bool withHash)
{
    DiskStamp stamp;
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return stamp;
    stamp.known = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    if (withHash) {
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (file.open(QIODevice::ReadOnly) && hash.addData(&file) && file.error() == QFileDevice::NoError)
            stamp.hash = hash.result();
    }
    return stamp;
}

bool EditorDocument::DiskStamp::sameFile(const DiskStamp &other) const
{
    return known == other.known && device == other.device && inode == other.inode && size == other.size
           && modifiedNs == other.modifiedNs;
}

QString EditorDocument::open(const QString &path)
{
    if (const QString problem = openNameProblem(path); !problem.isEmpty())
        return QStringLiteral("Cannot open \"%1\": %2").arg(path, problem);
    // Taken before the read: when the file changes while it is read, what
    // was read is unknown, and the next save asks rather than guesses.
    const DiskStamp before = stampOf(path, false);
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
    m_onDisk = stampOf(path, true);
    if (!m_onDisk.sameFile(before)) {
        m_onDisk = before;
        m_onDisk.hash.clear();
    }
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
    if (error.isEmpty()) {
        m_onDisk = stampOf(m_fileName, true);
        setModified(false);
    }
    return error;
}

bool EditorDocument::changedOnDisk() const
{
    if (!m_onDisk.known || m_fileName.isEmpty())
        return false;
    const DiskStamp now = stampOf(m_fileName, false);
    if (!now.known)
        return false; // gone: a save takes nothing from anyone
    if (now.sameFile(m_onDisk))
        return false;
    if (now.size != m_onDisk.size || m_onDisk.hash.isEmpty())
        return true;
    // Rewritten or touched with the same content: nothing would be lost.
    return stampOf(m_fileName, true).hash != m_onDisk.hash;
}

Result<void> EditorDocument::restore(const QByteArray &rtf, const QString &fileName, const QString &diskStamp)
{
    QTextDocument *text = newTextDocument();
    text->setUndoRedoEnabled(false); // the text put back is no undo step
    QStringList dropped;
    if (const Result<void> read = rtf::readWithin(rtf, text, &dropped); !read) {
        delete text;
        return read;
    }
    text->setUndoRedoEnabled(true);
    install(text);
    m_droppedParts = dropped;
    setFileName(fileName);
    setDiskStampText(diskStamp);
    // An undo never takes it back to "unmodified": what is on the disk is
    // another text.
    m_text->setModified(true);
    setModified(true);
    return {};
}

QString EditorDocument::diskStampText() const
{
    if (!m_onDisk.known)
        return QString();
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(m_onDisk.device)
        .arg(m_onDisk.inode)
        .arg(m_onDisk.size)
        .arg(m_onDisk.modifiedNs)
        .arg(QString::fromLatin1(m_onDisk.hash.toHex()));
}

void EditorDocument::setDiskStampText(const QString &text)
{
    m_onDisk = DiskStamp();
    const QStringList parts = text.split(QLatin1Char(' '));
    if (parts.size() != 5)
        return;
    bool ok[4] = {};
    DiskStamp stamp;
    stamp.device = parts.at(0).toULongLong(&ok[0]);
    stamp.inode = parts.at(1).toULongLong(&ok[1]);
    stamp.size = parts.at(2).toLongLong(&ok[2]);
    stamp.modifiedNs = parts.at(3).toLongLong(&ok[3]);
    stamp.hash = QByteArray::fromHex(parts.at(4).toLatin1());
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || stamp.size < 0)
        return;
    stamp.known = true;
    m_onDisk = stamp;
}

void EditorDocument::setFileName(const QString &path)
{
    const QString name = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    if (name != m_fileName)
        m_onDisk = DiskStamp();
    m_fileName = name;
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
    return backups::writeBackup(m_backupFolder, now, m_text, m_fileName.isEmpty() ? m_untitledName : m_fileName);
}

// ------------------------------------------------------------------ the stored font

void EditorDocument::setDefaultCharFormat(const QTextCharFormat &format)
{
    m_defaultFormat = format;
    // A document with text keeps the default it was read with (an RTF
    // file's unsized text is 12 pt, whatever the settings say).
    if (m_text->isEmpty())
        m_text->setDefaultFont(fontOfFormat(format));
}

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
