#include "editor/rtf/reading/rtf_text.h"
#include "editor/rtf/reading/paragraph_text.h"
#include "editor/rtf/reading/rtf_reader.h"
#include "editor/rtf/reading/rtf_unicode.h"

#include <vector>

namespace rtf {

namespace {

// Paragraph text as a line: line breaks become line feeds.
void appendLineText(std::u16string &out, std::u16string_view text)
{
    size_t from = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == 0x2028 || c == 0x2029 || c == 0xFFFC) {
            out.append(text.substr(from, i - from));
            if (c != 0xFFFC)
                out.push_back(u'\n');
            from = i + 1;
        }
    }
    out.append(text.substr(from));
}

// A finished line goes out as UTF-16, or for the converter as UTF-8 (the
// same as converting the UTF-16 afterwards: a line holds no unpaired
// surrogate that the next could complete, since the reader's runs are made
// safe first and a label is followed by a blank or ends in a tab).
void appendLine(std::u16string &out, std::u16string_view line)
{
    out.append(line);
}

void appendLine(std::string &out, std::u16string_view line)
{
    unicode::appendUtf8(out, line);
}

// The text, line by line, in a std::u16string or a UTF-8 std::string.
template <class Text>
class TextSink : public ReadSink
{
public:
    TextSink(const ReadTables &tables, size_t expectedSize) : m_numbering(tables.lists)
    {
        // A hint: the text is mostly shorter than the RTF it comes from.
        // Untouched room costs no memory, and copying a long text each
        // time it outgrows its room costs time.
        m_out.reserve(expectedSize);
    }

    void startParagraph(const CharProps &) override
    {
        writeParagraph();
    }
    void insertText(std::u16string_view text, const CharProps &) override
    {
        size_t from = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (endsParagraph(text[i])) {
                // The paragraph the cursor leaves behind is in no list.
                m_paragraph.append(text.substr(from, i - from));
                writeParagraph();
                from = i + 1;
            }
        }
        m_paragraph.append(text.substr(from));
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

    Text finish()
    {
        writeParagraph();
        return std::move(m_out);
    }

private:
    void writeParagraph()
    {
        m_line.clear(); // keeps its room for the next line
        if (m_list >= 0) {
            const ListSpec &spec = m_numbering.spec(m_list);
            const int index = m_itemCounts[size_t(m_list)]++;
            if (isBulletStyle(spec.style))
                m_line.push_back(0x2022);
            else
                m_line.append(listLabel(listLabelFormat(spec), index,
                                        spec.start == 1 && readsRightToLeft(m_paragraph)));
            // A label that ends in a tab needs no space after it.
            if (!m_line.ends_with(u'\t'))
                m_line.push_back(u' ');
        }
        appendLineText(m_line, m_paragraph);
        m_line.push_back(u'\n');
        appendLine(m_out, m_line);
        m_paragraph.clear();
        m_list = -1;
    }

    ListNumbering m_numbering;
    std::vector<int> m_itemCounts; // items so far, by list
    Text m_out;
    std::u16string m_line;
    std::u16string m_paragraph;
    int m_list = -1; // the list of the paragraph being read
};

size_t skipLeadingWhitespace(std::string_view data)
{
    size_t i = 0;
    if (data.starts_with("\xEF\xBB\xBF"))
        i = 3;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return i;
}

// The text of RTF data through the reader (pictures' bytes left out).
template <class Text>
Text readText(std::string_view data)
{
    ReadTables tables;
    TextSink<Text> sink(tables, data.size());
    readRtf(data, tables, sink, false);
    return sink.finish();
}

// Every CR LF and lone CR as LF.
void unifyLineEnds(std::u16string &text)
{
    size_t out = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            text[out++] = u'\n';
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            text[out++] = text[i];
        }
    }
    text.resize(out);
}

} // namespace

bool looksLikeRtf(std::string_view data)
{
    return data.substr(skipLeadingWhitespace(data)).starts_with("{\\rtf");
}

std::u16string decodePlainText(std::string_view data)
{
    if (data.starts_with("\xFF\xFE") || data.starts_with("\xFE\xFF"))
        return unicode::fromUtf16(data.substr(2), data.starts_with("\xFF\xFE"));
    std::string_view bytes = data;
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    bool error = false;
    std::u16string text = unicode::fromUtf8(bytes, &error);
    if (!error)
        return text;
    text.clear();
    CodePageDecoder cp;
    cp.decode(1252, bytes.data(), bytes.size(), text);
    return text;
}

std::u16string textOfRtf(std::string_view data)
{
    return looksLikeRtf(data) ? readText<std::u16string>(data) : textOfPlainText(data);
}

std::string utf8TextOfRtf(std::string_view data)
{
    return looksLikeRtf(data) ? readText<std::string>(data) : utf8TextOfPlainText(data);
}

std::string utf8TextOfPlainText(std::string_view data)
{
    return unicode::toUtf8(textOfPlainText(data));
}

std::u16string plainTextToInsert(std::string_view data)
{
    std::u16string text = decodePlainText(data);
    unifyLineEnds(text);
    sanitizeText(text, true);
    return text;
}

std::u16string textOfPlainText(std::string_view data)
{
    const std::u16string text = plainTextToInsert(data);
    std::u16string out;
    out.reserve(text.size() + 1);
    const std::u16string_view all(text);
    size_t from = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (endsParagraph(all[i])) {
            appendLineText(out, all.substr(from, i - from));
            out.push_back(u'\n');
            from = i + 1;
        }
    }
    appendLineText(out, all.substr(from));
    out.push_back(u'\n');
    return out;
}

} // namespace rtf
