#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

// Between Qt's strings and the standard library's, for the parts of the
// program that run without Qt (the RTF reader, the atomic writer's core)
// and the Qt code around them.  Views borrow the Qt string's data.
namespace stdstrings {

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

inline QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

inline QStringList toQStringList(const std::vector<std::string> &texts)
{
    QStringList out;
    out.reserve(qsizetype(texts.size()));
    for (const std::string &text : texts)
        out << fromUtf8(text);
    return out;
}

} // namespace stdstrings
