#include "online/html_cleanup.h"

#include <algorithm>
#include <optional>

namespace html {
namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char(':');
}

// Parses the attributes of a start tag from `i` (just after the name) to the
// closing '>'.  Returns the index after '>' (or the text's end).
qsizetype parseAttributes(const QString &s, qsizetype i, Tag &tag)
{
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('>'))
            return i + 1;
        if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('>')) {
            tag.selfClosing = true;
            return i + 2;
        }
        if (c.isSpace() || c == QLatin1Char('/')) {
            ++i;
            continue;
        }
        // attribute name
        const qsizetype nameStart = i;
        while (i < n && !s.at(i).isSpace() && s.at(i) != QLatin1Char('=') && s.at(i) != QLatin1Char('>')
               && !(s.at(i) == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('>')))
            ++i;
        const QString attr = s.mid(nameStart, i - nameStart).toLower();
        while (i < n && s.at(i).isSpace())
            ++i;
        QString value;
        if (i < n && s.at(i) == QLatin1Char('=')) {
            ++i;
            while (i < n && s.at(i).isSpace())
                ++i;
            if (i < n && (s.at(i) == QLatin1Char('"') || s.at(i) == QLatin1Char('\''))) {
                const QChar quote = s.at(i);
                const qsizetype close = s.indexOf(quote, i + 1);
                const qsizetype stop = close < 0 ? n : close;
                value = s.mid(i + 1, stop - i - 1);
                i = close < 0 ? n : close + 1;
            } else {
                const qsizetype vs = i;
                while (i < n && !s.at(i).isSpace() && s.at(i) != QLatin1Char('>'))
                    ++i;
                value = s.mid(vs, i - vs);
            }
        }
        if (attr == QLatin1String("class"))
            tag.classAttr = value;
    }
    return n;
}

struct Range
{
    qsizetype start, end;
};

// The extent of each element named `name` whose start tag lies inside
// [from, to): from its start tag to the end of its matching end tag (or to
// `to` when it has none).  Nested elements of the same name are inside
// their outer one and are not listed separately.
QList<Range> elementRanges(const QList<Tag> &tags, const QString &name, qsizetype from, qsizetype to)
{
    QList<Range> out;
    for (qsizetype k = 0; k < tags.size(); ++k) {
        const Tag &t = tags.at(k);
        if (t.start < from || t.start >= to || t.closing || t.name != name)
            continue;
        if (!out.isEmpty() && t.start < out.last().end)
            continue; // nested in the previous one
        if (t.selfClosing) {
            out.append({t.start, t.end});
            continue;
        }
        int depth = 1;
        qsizetype end = to;
        for (qsizetype j = k + 1; j < tags.size() && tags.at(j).start < to; ++j) {
            const Tag &u = tags.at(j);
            if (u.name != name || u.selfClosing)
                continue;
            depth += u.closing ? -1 : 1;
            if (depth == 0) {
                end = u.end;
                break;
            }
        }
        out.append({t.start, end});
    }
    return out;
}

struct Body
{
    qsizetype from, to;
};

std::optional<Body> findBody(const QString &source, const QList<Tag> &tags)
{
    for (qsizetype k = 0; k < tags.size(); ++k) {
        const Tag &t = tags.at(k);
        if (t.closing || t.name != QLatin1String("body"))
            continue;
        qsizetype to = source.size();
        for (qsizetype j = tags.size() - 1; j > k; --j)
            if (tags.at(j).closing && tags.at(j).name == QLatin1String("body")) {
                to = tags.at(j).start;
                break;
            }
        return Body{t.end, to};
    }
    return std::nullopt;
}

QString noBodyMessage() { return QStringLiteral("Can't find <body> element"); }

QString removeRanges(QString source, const QList<Range> &ranges)
{
    for (qsizetype k = ranges.size() - 1; k >= 0; --k)
        source.remove(ranges.at(k).start, ranges.at(k).end - ranges.at(k).start);
    return source;
}

} // namespace

QList<Tag> scanTags(const QString &s)
{
    QList<Tag> tags;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype lt = s.indexOf(QLatin1Char('<'), i);
        if (lt < 0 || lt + 1 >= n)
            break;
        const QChar next = s.at(lt + 1);
        if (s.mid(lt, 4) == QLatin1String("<!--")) {
            const qsizetype close = s.indexOf(QLatin1String("-->"), lt + 4);
            i = close < 0 ? n : close + 3;
            continue;
        }
        if (next == QLatin1Char('!') || next == QLatin1Char('?')) {
            const qsizetype close = s.indexOf(QLatin1Char('>'), lt + 2);
            i = close < 0 ? n : close + 1;
            continue;
        }
        Tag tag;
        tag.start = lt;
        qsizetype p = lt + 1;
        if (next == QLatin1Char('/')) {
            tag.closing = true;
            ++p;
        }
        if (p >= n || !s.at(p).isLetter()) {
            i = lt + 1; // a lone '<' in text
            continue;
        }
        const qsizetype nameStart = p;
        while (p < n && isNameChar(s.at(p)))
            ++p;
        tag.name = s.mid(nameStart, p - nameStart).toLower();
        if (tag.closing) {
            const qsizetype close = s.indexOf(QLatin1Char('>'), p);
            tag.end = close < 0 ? n : close + 1;
        } else {
            tag.end = parseAttributes(s, p, tag);
        }
        tags.append(tag);
        i = tag.end;
        // Raw text: no tags inside until the matching end tag.
        static const QStringList rawText = {QStringLiteral("script"), QStringLiteral("style"),
                                            QStringLiteral("title"), QStringLiteral("textarea")};
        if (!tag.closing && !tag.selfClosing && rawText.contains(tag.name)) {
            const qsizetype close = s.indexOf(QLatin1String("</") + tag.name, i, Qt::CaseInsensitive);
            i = close < 0 ? n : close;
        }
    }
    return tags;
}

namespace {
// Elements without content: they never hold others open.
bool isVoidElement(const QString &name)
{
    static const QStringList names = {
        QStringLiteral("area"),  QStringLiteral("base"),   QStringLiteral("br"),    QStringLiteral("col"),
        QStringLiteral("embed"), QStringLiteral("hr"),     QStringLiteral("img"),   QStringLiteral("input"),
        QStringLiteral("link"),  QStringLiteral("meta"),   QStringLiteral("param"), QStringLiteral("source"),
        QStringLiteral("track"), QStringLiteral("wbr")};
    return names.contains(name);
}

// Elements whose text is no markup: their tags are always kept together.
bool isRawTextElement(const QString &name)
{
    return name == QLatin1String("script") || name == QLatin1String("style") || name == QLatin1String("title")
        || name == QLatin1String("textarea");
}

// Elements a start tag of the same name closes when one is the innermost
// open element (<p>a<p>b are two paragraphs side by side).
bool closesItsLikes(const QString &name)
{
    static const QStringList names = {QStringLiteral("p"),  QStringLiteral("li"), QStringLiteral("dt"),
                                      QStringLiteral("dd"), QStringLiteral("tr"), QStringLiteral("td"),
                                      QStringLiteral("th"), QStringLiteral("option")};
    return names.contains(name);
}
// The parts of a table: taken out with a table that is taken out, since
// the text view would make a table of its own for a row or cell without one.
bool isTablePart(const QString &name)
{
    static const QStringList names = {QStringLiteral("tr"),      QStringLiteral("td"),    QStringLiteral("th"),
                                      QStringLiteral("thead"),   QStringLiteral("tbody"), QStringLiteral("tfoot"),
                                      QStringLiteral("caption"), QStringLiteral("colgroup")};
    return names.contains(name);
}
} // namespace

QString boundNesting(const QString &source, int maxDepth, int maxTables, qsizetype *removed)
{
    struct Open
    {
        QString name;
        bool kept;
    };
    // An end tag closes the nearest open element of its name among this
    // many innermost ones; looking no further keeps the pass linear.
    const qsizetype searchWindow = qMax(16, 2 * maxDepth);
    QList<Open> open;
    int depth = 0;  // kept open elements
    int tables = 0;        // kept open tables
    int droppedTables = 0; // open tables taken out
    QList<Range> drop;
    auto close = [&](qsizetype index) {
        while (open.size() > index) {
            const Open &o = open.last();
            const bool table = o.name == QLatin1String("table");
            if (o.kept) {
                --depth;
                tables -= table ? 1 : 0;
            } else {
                droppedTables -= table ? 1 : 0;
            }
            open.removeLast();
        }
    };
    for (const Tag &t : scanTags(source)) {
        if (isRawTextElement(t.name))
            continue;
        if (!t.closing) {
            if (t.selfClosing || isVoidElement(t.name))
                continue;
            if (!open.isEmpty() && open.last().name == t.name && closesItsLikes(t.name))
                close(open.size() - 1);
            const bool table = t.name == QLatin1String("table");
            const bool keep = depth < maxDepth && (!table || tables < maxTables)
                           && !(droppedTables > 0 && isTablePart(t.name));
            open.append({t.name, keep});
            if (keep) {
                ++depth;
                tables += table ? 1 : 0;
            } else {
                droppedTables += table ? 1 : 0;
                drop.append({t.start, t.end});
            }
            continue;
        }
        qsizetype match = -1;
        for (qsizetype k = open.size() - 1; k >= 0 && k >= open.size() - searchWindow; --k)
            if (open.at(k).name == t.name) {
                match = k;
                break;
            }
        if (match < 0 || !open.at(match).kept) {
            // Either it closes a tag taken out, or nothing near: both go.
            if (match < 0 && depth < maxDepth && open.size() == depth)
                continue; // a stray end tag in a shallow page is left alone
            drop.append({t.start, t.end});
        }
        if (match >= 0)
            close(match);
    }
    if (removed)
        *removed = drop.size();
    if (drop.isEmpty())
        return source;
    QString out;
    out.reserve(source.size());
    qsizetype from = 0;
    for (const Range &r : std::as_const(drop)) {
        out += QStringView(source).mid(from, r.start - from);
        from = r.end;
    }
    out += QStringView(source).mid(from);
    return out;
}

Result<QString> hideTagsByClass(const QString &source, const QString &className)
{
    QList<Tag> tags = scanTags(source);
    if (source.trimmed().isEmpty() || tags.isEmpty())
        return Result<QString>::failed(QStringLiteral("Invalid HTML document"));

    QString out = source;
    for (const QString &name : {QStringLiteral("head"), QStringLiteral("header")}) {
        const std::optional<Body> body = findBody(out, tags);
        if (!body)
            return Result<QString>::failed(noBodyMessage());
        out = removeRanges(out, elementRanges(tags, name, body->from, body->to));
        tags = scanTags(out);
    }

    const std::optional<Body> found = findBody(out, tags);
    if (!found)
        return Result<QString>::failed(noBodyMessage());
    const Body body = *found;
    for (qsizetype k = 0; k < tags.size(); ++k) {
        const Tag &t = tags.at(k);
        if (t.start < body.from || t.start >= body.to || t.closing || t.name != QLatin1String("div"))
            continue;
        if (t.classAttr.compare(className, Qt::CaseInsensitive) != 0)
            continue;
        const QList<Range> ranges = elementRanges(tags.mid(k), QStringLiteral("div"), t.start, body.to);
        if (!ranges.isEmpty())
            out = removeRanges(out, {ranges.first()});
        break;
    }
    return out;
}

} // namespace html
