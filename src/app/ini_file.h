#pragma once
#include <QString>
#include <QStringList>
#include <stdexcept>

#include "app/app_error.h"

// Ini files that behave like the Windows private-profile routines: one key
// per call, no file held open between calls, a missing file or key yields the
// default, a write creates the file (and its folder) and keeps every other
// section and key in their order, section and key names compare without
// regard to case, CR LF line ends.  Every write is atomic (temporary file,
// then rename).  A refused write raises IniWriteError "Unable to write to %s".
class IniWriteError : public AppError
{
public:
    using AppError::AppError;
};

class IniFile
{
public:
    explicit IniFile(const QString &fileName);
    virtual ~IniFile();

    QString fileName() const { return m_fileName; }

    virtual QString ReadString(const QString &section, const QString &key, const QString &def) const;
    virtual void WriteString(const QString &section, const QString &key, const QString &value);

    // Built on ReadString/WriteString.  Integers: decimal, or hexadecimal with
    // a "0x" prefix; a value that is not a number gives the default.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    void WriteInteger(const QString &section, const QString &key, int value);
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    void WriteBool(const QString &section, const QString &key, bool value);

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;
    QStringList ReadSection(const QString &section) const; // key names in file order
    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &key);

protected:
    // The raw (stored) text of a key, without any cipher.
    QString rawRead(const QString &section, const QString &key, const QString &def) const;
    void rawWrite(const QString &section, const QString &key, const QString &value);

private:
    QString m_fileName;
};
