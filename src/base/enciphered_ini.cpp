/*
 * Layers a reversible cipher over IniFile's string reads and writes: writeString stores the
 * enciphered form, and readString deciphers what it reads, falling back to the caller's default
 * when that fails. The built-in pair turns each UTF-16 unit into two bytes whose low byte is XORed
 * with a running 16-bit key, and writes them as "$HH" groups. The key advances from each
 * enciphered unit, so a reader must start from the writer's key and every unit depends on all
 * those before it.
 */
#include "base/enciphered_ini.h"

namespace {

constexpr quint32 kC1 = 52845;
constexpr quint32 kC2 = 22719;

inline quint16 nextKey(quint16 key, quint16 e)
{
    // Arithmetic modulo 2^32 keeps the result modulo 65536 exact.
    return quint16((quint32(key) + e) * kC1 + kC2);
}

int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

} // namespace

EncipheredIni::EncipheredIni(const QString &fileName)
    : IniFile(fileName)
{
}

void EncipheredIni::setCipher(CryptProc encrypt, DecryptProc decrypt, quint16 key)
{
    m_encrypt = std::move(encrypt);
    m_decrypt = std::move(decrypt);
    m_key = key;
}

void EncipheredIni::useBuiltInCipher(quint16 key)
{
    setCipher(&EncipheredIni::encryptV1, &EncipheredIni::decryptV1, key);
}

QString EncipheredIni::readString(const QString &section, const QString &key, const QString &def) const
{
    const QString rawDefault = m_encrypt ? m_encrypt(def, m_key) : def;
    const QString raw = rawRead(section, key, rawDefault);
    if (!m_decrypt)
        return raw;
    // Edited by hand or damaged: the value is as good as absent.
    return m_decrypt(raw, m_key).valueOr(def);
}

Result<void> EncipheredIni::writeString(const QString &section, const QString &key, const QString &value)
{
    return rawWrite(section, key, m_encrypt ? m_encrypt(value, m_key) : value);
}

QString EncipheredIni::encryptV1(const QString &text, quint16 key)
{
    if (text.isEmpty())
        return QString();
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    quint16 k = key;
    for (QChar ch : text) {
        const quint16 c = ch.unicode();
        // Only the low byte is masked and the high byte passes through. The key then advances from
        // e rather than c, so decryptV1 can follow the chain from the stored bytes alone.
        const quint16 e = quint16((c & 0xFF00) | ((c & 0x00FF) ^ (k >> 8)));
        bytes.append(char(e & 0xFF));
        bytes.append(char(e >> 8));
        k = nextKey(k, e);
    }
    // Every byte is written, so the text has six characters per input unit: two characters give
    // four bytes and twelve characters.
    return asHexString(bytes, int(bytes.size()) - 1);
}

Result<QString> EncipheredIni::decryptV1(const QString &text, quint16 key)
{
    if (text.isEmpty())
        return QString();
    // Each unit became two "$HH" groups, six characters, so no other length can have come from
    // encryptV1.
    if (text.size() % 6 != 0)
        return Result<QString>::failed(QStringLiteral("'%1' is not a valid enciphered value").arg(text));
    const Result<QByteArray> decoded = decodeHexString(text);
    if (!decoded)
        return decoded.failure();
    const QByteArray &bytes = *decoded;
    QString out;
    out.reserve(bytes.size() / 2);
    quint16 k = key;
    // The loop stops before a lone trailing byte, though the length check already makes the byte
    // count even.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const quint16 e = quint16(quint8(bytes.at(i)) | (quint16(quint8(bytes.at(i + 1))) << 8));
        // XOR undoes itself, and the key advances from the same stored unit e as when enciphering.
        out.append(QChar(quint16((e & 0xFF00) | ((e & 0x00FF) ^ (k >> 8)))));
        k = nextKey(k, e);
    }
    return out;
}

QString EncipheredIni::asHexString(const QByteArray &buffer, int lastIndex)
{
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    // lastIndex is capped at the last byte; -1, as for an empty buffer, gives an empty text.
    const qsizetype last = qMin<qsizetype>(lastIndex, buffer.size() - 1);
    out.reserve((last + 1) * 3);
    for (qsizetype i = 0; i <= last; ++i) {
        const quint8 b = quint8(buffer.at(i));
        out.append(QLatin1Char('$'));
        out.append(QLatin1Char(digits[b >> 4]));
        out.append(QLatin1Char(digits[b & 0x0F]));
    }
    return out;
}

Result<QByteArray> EncipheredIni::decodeHexString(const QString &hex)
{
    const auto invalid = [&hex] {
        return Result<QByteArray>::failed(QStringLiteral("'%1' is not a valid hexadecimal text").arg(hex));
    };
    // Three characters per byte: "$0F$A0" has six and gives two bytes.
    if (hex.size() % 3 != 0)
        return invalid();
    QByteArray bytes;
    bytes.reserve(hex.size() / 3);
    for (qsizetype i = 0; i < hex.size(); i += 3) {
        const int hi = hexDigit(hex.at(i + 1));
        const int lo = hexDigit(hex.at(i + 2));
        // Lower-case digits are accepted too, although asHexString writes only upper case.
        if (hex.at(i) != QLatin1Char('$') || hi < 0 || lo < 0)
            return invalid();
        bytes.append(char(hi * 16 + lo));
    }
    return bytes;
}
