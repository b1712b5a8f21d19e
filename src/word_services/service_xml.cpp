#include "word_services/service_xml.h"

#include <QCollator>
#include <QDomDocument>
#include <QDomElement>
#include <QIODevice>
#include <QLocale>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>

const QString ServiceXml::SerializationNamespace =
    QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/");

namespace {

// The texts of a parsed reply: the root element's text, or the text of each
// child element of an ArrayOfstring root.
QStringList textsOf(const QDomDocument &doc)
{
    QStringList out;
    QDomElement node = doc.documentElement();
    if (node.isNull())
        return out;
    if (node.tagName().toLower() == QLatin1String("arrayofstring")) {
        node = node.firstChildElement();
        if (node.isNull())
            return out;
    }
    for (; !node.isNull(); node = node.nextSiblingElement())
        out.append(node.text());
    return out;
}

// What a document the parser refused still says: the service's wrapping tag
// removed, the rest taken line by line.
QStringList textualFallback(const QString &text)
{
    QString rest = text;
    const QString opening = QStringLiteral("<string xmlns=\"") + ServiceXml::SerializationNamespace
                            + QStringLiteral("\">");
    rest.remove(opening, Qt::CaseInsensitive);
    rest.remove(QStringLiteral("</string>"), Qt::CaseInsensitive);
    rest.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    rest.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = rest.split(QLatin1Char('\n'));
    // A final line break does not start another line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The document tree parser takes time quadratic in the nesting depth; a
// reply nested deeper than the service ever writes is refused before it
// gets there.  The streaming reader stops at the first element too deep.
template <class Source>
bool nestingWithinBound(const Source &xml)
{
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (++depth > ServiceXml::kMaxDepth)
                return false;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return true;
}

void finish(QStringList list, QStringList &strings, bool sort)
{
    if (sort)
        ServiceXml::sortCaseInsensitive(list);
    strings = list;
}

} // namespace

void ServiceXml::sortCaseInsensitive(QStringList &list)
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(list.begin(), list.end(), [&](const QString &a, const QString &b) {
        const int c = collator.compare(a, b);
        if (c != 0)
            return c < 0;
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
}

bool ServiceXml::withinDepthBound(const QString &xml)
{
    return nestingWithinBound(xml);
}

bool ServiceXml::withinDepthBound(const QByteArray &xml)
{
    return nestingWithinBound(xml);
}

void ServiceXml::xmlToStrings(const QString &xml, QStringList &strings, bool sort)
{
    if (!withinDepthBound(xml)) {
        strings.clear();
        return;
    }
    QDomDocument doc;
    if (!doc.setContent(xml, false)) {
        strings = textualFallback(xml);
        return;
    }
    finish(textsOf(doc), strings, sort);
}

void ServiceXml::xmlBytesToStrings(const QByteArray &xml, QStringList &strings, bool sort)
{
    if (!withinDepthBound(xml)) {
        strings.clear();
        return;
    }
    QDomDocument doc;
    if (!doc.setContent(xml, false)) {
        // Bytes that are not UTF-8 are taken as Latin-1 rather than lost.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(xml);
        if (utf8.hasError())
            text = QString::fromLatin1(xml);
        strings = textualFallback(text);
        return;
    }
    finish(textsOf(doc), strings, sort);
}

void ServiceXml::xmlToStrings(QIODevice *stream, QStringList &strings, bool sort)
{
    if (!stream) {
        strings.clear();
        return;
    }
    if (!stream->isOpen())
        stream->open(QIODevice::ReadOnly);
    xmlBytesToStrings(stream->readAll(), strings, sort);
}

namespace {

QString joinedAndTrimmed(const QStringList &list)
{
    QString text = list.join(QStringLiteral("\r\n"));
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).unicode() <= 0x20)
        --end;
    text.truncate(end);
    return text;
}

} // namespace

QString ServiceXml::xmlToString(const QString &xml)
{
    QStringList list;
    xmlToStrings(xml, list, false);
    return joinedAndTrimmed(list);
}

QString ServiceXml::xmlBytesToString(const QByteArray &xml)
{
    QStringList list;
    xmlBytesToStrings(xml, list, false);
    return joinedAndTrimmed(list);
}
