#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

// The reader works on plain C++ strings (it runs without Qt in the
// converter); these carry its data to and from the Qt types around it.
namespace rtf {

inline std::string_view bytesOf(const QByteArray &data)
{
    return std::string_view(data.constData(), size_t(data.size()));
}

inline QString toQString(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

inline std::u16string_view utf16Of(const QString &text)
{
    return std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size()));
}

inline QByteArray toQByteArray(std::string_view bytes)
{
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

inline QStringList toQStringList(const std::vector<std::string> &texts)
{
    QStringList out;
    out.reserve(qsizetype(texts.size()));
    for (const std::string &text : texts)
        out << QString::fromUtf8(text.data(), qsizetype(text.size()));
    return out;
}

} // namespace rtf
