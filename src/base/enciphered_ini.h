#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

#include "base/ini_file.h"

// Start key of the main settings file: the same for every read and write of
// it, so it must never change once files exist.
inline constexpr quint16 kMainSettingsKey = 0x4A17;

// An ini file whose values pass through an encipher/decipher pair.  A new
// object has no routines installed and behaves as the plain IniFile.  Every
// typed read and write of IniFile (integers, Booleans) goes through
// readString/writeString and so through the cipher too.
class EncipheredIni : public IniFile
{
public:
    using CryptProc = std::function<QString(const QString &text, quint16 key)>;
    // A stored text that is not in the cipher's form gives a failure.
    using DecryptProc = std::function<Result<QString>(const QString &text, quint16 key)>;

    explicit EncipheredIni(const QString &fileName);

    void setCipher(CryptProc encrypt, DecryptProc decrypt, quint16 key);
    // Installs encryptV1/decryptV1 with the given start key.
    void useBuiltInCipher(quint16 key);

    // The default is enciphered before the raw read, so a missing key gives
    // the caller's default back unchanged.  A stored value that cannot be
    // deciphered (not in the hexadecimal form) gives the caller's default.
    QString readString(const QString &section, const QString &key, const QString &def) const override;
    Result<void> writeString(const QString &section, const QString &key, const QString &value) override;

    // The built-in cipher.  Each UTF-16 code unit c becomes
    //   e = (c & 0xFF00) | ((c & 0xFF) ^ (K >> 8)),
    //   K = ((K + e) * 52845 + 22719) mod 65536,
    // stored as "$ll$hh" (low byte first, upper-case hex).  For characters
    // below U+0100 this is the cipher the files have always used, and the
    // high byte of other characters is kept instead of being lost.
    static QString encryptV1(const QString &text, quint16 key);
    // Fails when `text` is not a run of "$hh" groups whose length is a
    // multiple of six.
    static Result<QString> decryptV1(const QString &text, quint16 key);

    // "$HH" for each byte of buffer[0..lastIndex].
    static QString asHexString(const QByteArray &buffer, int lastIndex);
    // The bytes of a "$hh$hh..." text; a failure for anything else.
    static Result<QByteArray> decodeHexString(const QString &hex);

private:
    CryptProc m_encrypt;
    DecryptProc m_decrypt;
    quint16 m_key = 0;
};
