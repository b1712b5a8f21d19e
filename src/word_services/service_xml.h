#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

// Reads the translator's XML replies: a single <string> element holding a
// translation, or an <ArrayOfstring> holding one <string> per language code.
class ServiceXml
{
public:
    // The service's serialization namespace, as written in its replies.
    static const QString SerializationNamespace;

    // The service's replies are two elements deep; a document nested deeper
    // than this is refused (read as holding nothing) before it is parsed.
    static constexpr int kMaxDepth = 32;
    static bool withinDepthBound(const QString &xml);
    static bool withinDepthBound(const QByteArray &xml);

    // The reply's texts joined by CR LF, trailing blanks and line breaks
    // removed.
    static QString xmlToString(const QString &xml);
    static QString xmlBytesToString(const QByteArray &xml);

    // Fills `strings` with the text of the root element, or, when the root is
    // an ArrayOfstring (any case), with the text of each of its child
    // elements; sorted case-insensitively when `sort` is true.  A document
    // the parser rejects is read as plain text: the service's <string ...>
    // opening tag and every "</string>" are removed and the remaining lines
    // are taken as they stand.
    static void xmlToStrings(const QString &xml, QStringList &strings, bool sort);
    // As above, from raw bytes: the document's own encoding declaration (or
    // UTF-8) decides how they are read.
    static void xmlToStrings(QIODevice *stream, QStringList &strings, bool sort);
    static void xmlBytesToStrings(const QByteArray &xml, QStringList &strings, bool sort);

    // Case-insensitive sort by the user's locale (stable, deterministic).
    static void sortCaseInsensitive(QStringList &list);
};
