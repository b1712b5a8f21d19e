#pragma once
#include <QString>

// Where the program keeps its files.  Created once in main() from the running
// executable and passed down; nothing else computes paths, so tests hand in a
// temporary folder.
//
// Files live beside the program file when that folder is writable (where
// existing installations keep them); otherwise in the per-user folders of
// QStandardPaths under the same names.
class ProgramPaths
{
public:
    // programFile: full path of the running program.  userRoot: when not
    // empty, the per-user folders are userRoot/config, userRoot/data,
    // userRoot/cache (tests); otherwise QStandardPaths decides.
    // forceReadOnly: treat the program folder as read-only (tests).
    explicit ProgramPaths(const QString &programFile, const QString &userRoot = QString(),
                          bool forceReadOnly = false);

    static ProgramPaths fromApplication(); // QCoreApplication::applicationFilePath()

    QString programFile() const { return m_programFile; }
    QString programFolder() const { return m_programFolder; }
    QString baseName() const { return m_baseName; }      // "ideaburst"
    bool programFolderWritable() const { return m_writable; }

    QString settingsFolder() const;     // program folder, or per-user config folder
    QString dataFolder() const;         // program folder, or per-user data folder
    QString cacheRoot() const;          // program folder, or per-user cache folder

    QString mainSettingsFile() const;   // <settings>/<base>.ibp  (enciphered)
    QString editorSettingsFile() const; // <settings>/<base>.ini  (plain; also "Services")
    QString placementFile() const;      // <settings>/IBP.ini
    QString barsLayoutFile() const;     // <settings>/BarsLayout.ini
    QString webCacheFolder() const;     // <cacheRoot>/Cache
    QString startDocument() const;      // <data>/IdeaburstProText.rtf
    QString backupFolder() const;       // <data>/Backups/  (trailing separator)
    QString languagesCacheFile() const; // per-user cache folder/languages.txt
    QString userThesaurusFolder() const;// per-user generic data folder/ideaburst/thesaurus
    QString personalDictionaryFile() const; // per-user generic data folder/ideaburst/personal-words.txt

private:
    QString userFolder(int kind) const;
    QString m_programFile;
    QString m_programFolder;
    QString m_baseName;
    QString m_userRoot;
    bool m_writable = false;
};
