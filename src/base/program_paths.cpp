/*
 * Resolves every file and folder the program uses from one executable path. The constructor
 * decides once whether the program folder holds the files. settingsFolder, dataFolder and
 * cacheRoot then return that folder or a per-user one from userFolder, and each named file is
 * built on one of them. The languages cache, thesaurus and personal dictionary always go to
 * per-user folders, whatever the program folder allows.
 */
#include "base/program_paths.h"

#include "base/program_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
enum Kind { Config, Data, Cache, GenericData };
} // namespace

ProgramPaths::ProgramPaths(const QString &programFile, const QString &userRoot, bool forceReadOnly)
    : m_programFile(QFileInfo(programFile).absoluteFilePath()), m_userRoot(userRoot)
{
    const QFileInfo fi(m_programFile);
    m_programFolder = fi.absolutePath();
    m_baseName = fi.completeBaseName();
    // An executable name with nothing before its last dot, such as ".run", gives an empty base
    // name, so a fixed one is used.
    if (m_baseName.isEmpty())
        m_baseName = QStringLiteral("ideaburst");
    // forceReadOnly wins; otherwise the folder must not be a system folder and must pass the write
    // probe, with its path handed over as the file system's bytes.
    m_writable = !forceReadOnly && programfolder::holdsOwnFiles(QFile::encodeName(m_programFolder).toStdString());
}

ProgramPaths ProgramPaths::fromApplication()
{
    return ProgramPaths(QCoreApplication::applicationFilePath());
}

QString ProgramPaths::userFolder(int kind) const
{
    // A userRoot replaces QStandardPaths entirely: a root of /tmp/t gives /tmp/t/config for Config
    // and /tmp/t/share for GenericData.
    if (!m_userRoot.isEmpty()) {
        switch (kind) {
        case Config: return m_userRoot + QStringLiteral("/config");
        case Data: return m_userRoot + QStringLiteral("/data");
        case Cache: return m_userRoot + QStringLiteral("/cache");
        default: return m_userRoot + QStringLiteral("/share");
        }
    }
    switch (kind) {
    case Config: return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    case Data: return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    case Cache: return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    default: return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    }
}

QString ProgramPaths::settingsFolder() const { return m_writable ? m_programFolder : userFolder(Config); }
QString ProgramPaths::dataFolder() const { return m_writable ? m_programFolder : userFolder(Data); }
QString ProgramPaths::cacheRoot() const { return m_writable ? m_programFolder : userFolder(Cache); }

QString ProgramPaths::mainSettingsFile() const { return settingsFolder() + QLatin1Char('/') + m_baseName + QStringLiteral(".ibp"); }
QString ProgramPaths::editorSettingsFile() const { return settingsFolder() + QLatin1Char('/') + m_baseName + QStringLiteral(".ini"); }
// These two names do not follow the executable's base name.
QString ProgramPaths::placementFile() const { return settingsFolder() + QStringLiteral("/IBP.ini"); }
QString ProgramPaths::barsLayoutFile() const { return settingsFolder() + QStringLiteral("/BarsLayout.ini"); }
QString ProgramPaths::webCacheFolder() const { return cacheRoot() + QStringLiteral("/Cache"); }
QString ProgramPaths::startDocument() const { return dataFolder() + QStringLiteral("/IdeaburstProText.rtf"); }
QString ProgramPaths::backupFolder() const { return dataFolder() + QStringLiteral("/Backups/"); }
QString ProgramPaths::languagesCacheFile() const { return userFolder(Cache) + QStringLiteral("/languages.txt"); }
QString ProgramPaths::userThesaurusFolder() const { return userFolder(GenericData) + QStringLiteral("/ideaburst/thesaurus"); }
QString ProgramPaths::personalDictionaryFile() const { return userFolder(GenericData) + QStringLiteral("/ideaburst/personal-words.txt"); }
