#include "editor/rtf/reading/rtf_text.h"
#include "editor/rtf/reading/rtf_reader.h"

#include <QStringDecoder>

#include <vector>

namespace rtf {

namespace {

// The characters a QTextCursor turns into a paragraph end when it inserts
// text; the text sink ends its paragraph there too.
bool endsParagraph(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

// Paragraph text as a line: line breaks become line feeds.
void appendLineText(QString &out, QStringView text)
{
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == 0x2028 || c == 0x2029 || c == 0xFFFC) {
            out.append(text.mid(from, i - from));
            if (c != 0xFFFC)
                out.append(u'\n');
            from = i + 1;
        }
    }
    out.append(text.mid(from));
}

// True when the first letter with a direction of its own is right-to-left:
// a paragraph with no direction set reads that way, and so does its label.
bool readsRightToLeft(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t ucs4 = text[i].unicode();
        if (QChar::isHighSurrogate(ucs4) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ucs4 = QChar::surrogateToUcs4(char16_t(ucs4), text[i + 1].unicode());
            ++i;
        }
        switch (QChar::direction(ucs4)) {
        case QChar::DirL: return false;
        case QChar::DirR:
        case QChar::DirAL: return true;
        default: break;
        }
    }
    return false;
}

class TextSink : public ReadSink
{
public:
    explicit TextSink(const ReadTables &tables) : m_numbering(tables.lists) {}

    void startParagraph(const CharProps &) override
    {
        writeParagraph();
    }
    void insertText(const QString &text, const CharProps &) override
    {
        qsizetype from = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (endsParagraph(text[i].unicode())) {
                // The paragraph the cursor leaves behind is in no list.
                m_paragraph.append(QStringView(text).mid(from, i - from));
                writeParagraph();
                from = i + 1;
            }
        }
        m_paragraph.append(QStringView(text).mid(from));
    }
    void insertPicture(const PictInfo &, const CharProps &) override {}
    void finishParagraph(const ParaProps &p, bool) override
    {
        m_list = -1;
        if (ListNumbering::indent(p.ls, p.ilvl, p.pn) > 0) {
            const ListChoice choice = m_numbering.listFor(p.ls, p.ilvl, p.pn);
            m_list = choice.list;
            if (choice.created)
                m_itemCounts.push_back(0);
        } else {
            m_numbering.paragraphOutsideLists();
        }
    }

    QString finish()
    {
        writeParagraph();
        return std::move(m_out);
    }

private:
    void writeParagraph()
    {
        if (m_list >= 0) {
            const ListSpec &spec = m_numbering.spec(m_list);
            const int index = m_itemCounts[size_t(m_list)]++;
            if (isBulletStyle(spec.style))
                m_out.append(QChar(0x2022));
            else
                m_out.append(listLabel(listLabelFormat(spec), index,
                                       spec.start == 1 && readsRightToLeft(m_paragraph)));
            // A label that ends in a tab needs no space after it.
            if (!m_out.endsWith(u'\t'))
                m_out.append(u' ');
        }
        appendLineText(m_out, m_paragraph);
        m_out.append(u'\n');
        m_paragraph.resize(0); // keeps its room for the next paragraph
        m_list = -1;
    }

    ListNumbering m_numbering;
    std::vector<int> m_itemCounts; // items so far, by list
    QString m_out;
    QString m_paragraph;
    int m_list = -1; // the list of the paragraph being read
};

qsizetype skipLeadingWhitespace(const QByteArray &data)
{
    qsizetype i = 0;
    if (data.startsWith("\xEF\xBB\xBF"))
        i = 3;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return i;
}

} // namespace

bool looksLikeRtf(const QByteArray &data)
{
    const qsizetype i = skipLeadingWhitespace(data);
    return QByteArrayView(data).sliced(i).startsWith("{\\rtf");
}

QString decodePlainText(const QByteArray &data)
{
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(data.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                           : QStringConverter::Utf16BE);
        return decoder(data.mid(2));
    }
    QByteArrayView bytes(data);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    text.clear();
    CodePageDecoder cp;
    cp.decode(1252, bytes.data(), bytes.size(), text);
    return text;
}

QString textOfRtf(const QByteArray &data)
{
    if (!looksLikeRtf(data))
        return textOfPlainText(data);
    ReadTables tables;
    TextSink sink(tables);
    readRtf(data, tables, sink, false);
    return sink.finish();
}

QString textOfPlainText(const QByteArray &data)
{
    QString text = decodePlainText(data);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    sanitizeText(text, true);
    QString out;
    out.reserve(text.size() + 1);
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (endsParagraph(text[i].unicode())) {
            appendLineText(out, QStringView(text).mid(from, i - from));
            out.append(u'\n');
            from = i + 1;
        }
    }
    appendLineText(out, QStringView(text).mid(from));
    out.append(u'\n');
    return out;
}

} // namespace rtf
