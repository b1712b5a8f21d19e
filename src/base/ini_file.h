#pragma once
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

#include "base/app_error.h"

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

namespace ini_detail {
struct IniText;
}

class IniFile
{
public:
    explicit IniFile(const QString &fileName);
    virtual ~IniFile();

    QString fileName() const { return m_fileName; }

    virtual QString readString(const QString &section, const QString &key, const QString &def) const;
    virtual void writeString(const QString &section, const QString &key, const QString &value);

    // Built on readString/writeString.  Integers: decimal, or hexadecimal with
    // a "0x" prefix; a value that is not a number gives the default.
    int readInteger(const QString &section, const QString &key, int def) const;
    void writeInteger(const QString &section, const QString &key, int value);
    bool readBool(const QString &section, const QString &key, bool def) const;
    void writeBool(const QString &section, const QString &key, bool value);

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList readSection(const QString &section) const; // key names in file order
    void eraseSection(const QString &section);
    void deleteKey(const QString &section, const QString &key);

    // Gathers the writes that follow into one update of the file: until
    // endUpdate() they change a copy in memory (reads see it), and
    // endUpdate() writes the file once, atomically, or throws IniWriteError
    // and leaves the file as it was.
    void beginUpdate();
    void endUpdate();

protected:
    // The raw (stored) text of a key, without any cipher.
    QString rawRead(const QString &section, const QString &key, const QString &def) const;
    void rawWrite(const QString &section, const QString &key, const QString &value);

private:
    ini_detail::IniText current() const;
    ini_detail::IniText editable() const;
    void store(const ini_detail::IniText &text);

    QString m_fileName;
    struct Pending;
    std::unique_ptr<Pending> m_pending;
};
