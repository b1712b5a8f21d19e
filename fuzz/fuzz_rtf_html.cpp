// Feeds arbitrary bytes to the RTF reader's HTML sink, as the converter's
// .html output does: the page must hold one <p> or <li> for each line of
// the converter's text output (less its line breaks, <br /> in the page),
// and outside its tags no character HTML reserves.  Run from the build folder:
//   ./fuzz_rtf_html -max_total_time=600 -timeout=5 -rss_limit_mb=2048 corpus_html/ ../tests/data/rtf
#include "editor/rtf/reading/rtf_html.h"
#include "editor/rtf/reading/rtf_text.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

class DiscardedPictures : public rtf::PictureFiles
{
public:
    std::string save(std::string_view, std::string_view extension, std::string *) override
    {
        return "doc_files/picture-" + std::to_string(++m_count) + '.' + std::string(extension);
    }

private:
    int m_count = 0;
};

size_t count(std::string_view text, std::string_view what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    DiscardedPictures pictures;
    rtf::HtmlProblem problem;
    const std::string page = rtf::htmlOfRtf(bytes, pictures, &problem);
    if (!problem.pictureError.empty())
        std::abort();
    if (problem.tooManyParagraphs)
        return 0;
    const std::string_view body = std::string_view(page).substr(page.find("<body"));
    const std::string text = rtf::utf8TextOfRtf(bytes);
    const size_t lines = count(text, "\n");
    if (count(body, "<p") + count(body, "<li") + count(body, "<br />") - count(body, "style=\"-qt-paragraph-type:empty;") != lines)
        std::abort();
    // Between tags no "<", ">" or quote: everything the document says is escaped.
    bool inTag = false;
    bool inStyle = false;
    for (size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (inStyle) {
            if (body.substr(i, 8) == "</style>")
                inStyle = false;
            else if (c == '<')
                std::abort();
            continue;
        }
        if (!inTag && c == '<') {
            inTag = true;
            inStyle = body.substr(i, 6) == "<style";
        } else if (inTag && c == '>') {
            inTag = false;
        } else if (!inTag && (c == '>' || c == '"')) {
            std::abort();
        }
    }
    return 0;
}
