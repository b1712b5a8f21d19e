#pragma once
#include <string>
#include <string_view>

// Documents as HTML pages without a QTextDocument: the converter's .html
// output, read with the same reader the editor uses and written as it
// reads, so that converting to HTML needs no QtGui.  The page shows what
// the editor shows: paragraphs with their alignment, indents and spacing,
// character formats (font as the document names it, size, bold, italic,
// underline, strike-out, colour, marking, super- and subscript), links,
// lists as <ul>/<ol> numbered as the text output numbers them, and
// pictures as files beside the page.  Table cells are separated by tabs,
// as in the editor.
namespace rtf {

// Where a page's pictures go.  The converter writes each into the folder
// beside the page; a test may keep them in memory.
class PictureFiles
{
public:
    virtual ~PictureFiles() = default;
    // Saves the bytes as the page's next picture, a file with this
    // extension ("png", "jpg" or "bmp"), and returns the link the page
    // uses for it; on failure an empty string, with the reason in *error.
    virtual std::string save(std::string_view bytes, std::string_view extension, std::string *error) = 0;
};

// At most this many paragraphs are converted, as the editor opens at most
// rtf::kMaxParagraphs: a page takes some fifty bytes for an empty
// paragraph, which RTF writes in four ("\par").
inline constexpr int kMaxHtmlParagraphs = 500'000;

// Why a page could not be made.
struct HtmlProblem
{
    std::string pictureError; // a picture could not be saved: the reason
    bool tooManyParagraphs = false; // more than the bound: no page made
};

// The message for HtmlProblem::tooManyParagraphs, the editor's own words.
inline constexpr char kTooManyParagraphs[] = "The document has more than 500,000 paragraphs, more than the editor opens";

// The page of RTF data; data that is not RTF is taken as plain text
// (htmlOfPlainText).  The pictures go to `pictures`: a PNG or JPEG with
// the bytes it came with, a device-independent bitmap as a BMP file, any
// other kind (metafiles) as the grey placeholder the editor shows.  Stops
// at the first picture that cannot be saved, or past `maxParagraphs`
// paragraphs of RTF, and returns an empty string with *problem set.
std::string htmlOfRtf(std::string_view data, PictureFiles &pictures, HtmlProblem *problem,
                      int maxParagraphs = kMaxHtmlParagraphs);

// The page of plain-text data as the editor reads it (plainTextToInsert):
// one paragraph per line.
std::string htmlOfPlainText(std::string_view data);

// The bytes as a URL path segment: everything but ASCII letters, digits
// and "-._~" percent-encoded, as a link to a picture folder is written.
std::string percentEncoded(std::string_view bytes);

} // namespace rtf
