#pragma once
#include "editor/rtf/linear_lists.h" // the document type to read into
#include "editor/rtf/reading/list_labels.h"
#include "editor/rtf/reading/rtf_text.h"
#include "editor/rtf/reading/table_limit.h"
#include "base/result.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

class QTextBlock;
class QTextDocument;
class QTextList;
class QTextListFormat;

// Our RTF reader and writer between RTF and QTextDocument (no widgets).
namespace rtf {

// The size of RTF text that names none (no \fs): 12 points.
constexpr int kDefaultPointSize = 12;

// Replaces the document's content with the RTF data.  Never throws, never
// hangs: malformed input gives as much text as can be recovered.  Data that
// is not RTF is imported as plain text (UTF-8, or Windows-1252 when it is not
// valid UTF-8).  `droppedParts`, when given, receives what the data held
// that the document cannot keep, in the words a user knows: "headers",
// "footers", "footnotes", "comments", "floating pictures" (in this order,
// each once); a save leaves them out.  The document's default font takes
// the RTF default size (kDefaultPointSize), which text without a size of
// its own shows in.  A document that may hold long lists is best a
// LinearListDocument: a plain QTextDocument takes time growing with the
// square of a list's items.
void read(const QByteArray &data, QTextDocument *document, QStringList *droppedParts = nullptr);

// The bounds on what a read keeps.  A long novel has some tens of thousands
// of paragraphs; half a million is far beyond any (and costs the document
// about 70 MB and a few seconds), while data of mere paragraph marks would otherwise
// take the memory of the machine (16 MB of \par, four million empty
// paragraphs, took 2 GB).  A header table of a real document has a few
// hundred entries (see kMaxTableEntries in reading/table_limit.h).
constexpr int kMaxParagraphs = 500'000;
struct ReadLimits
{
    int maxParagraphs = kMaxParagraphs;
    int maxTableEntries = int(kMaxTableEntries);
};

// As read(), for a whole file the user opens: RTF data with more
// paragraphs than `limits.maxParagraphs` is refused, failing with "The
// document has more than <n> paragraphs, more than the editor opens", and
// the document is left empty.  read() keeps the first paragraphs of such
// data (a paste) and logs what it left out.
Result<void> readWithin(const QByteArray &data, QTextDocument *document, QStringList *droppedParts,
                        const ReadLimits &limits = ReadLimits());

// The document as RTF, ending with a newline.
QByteArray write(const QTextDocument *document);

// A picture read from RTF keeps its bytes and its kind in its image format,
// so that the writer puts it back as it came (a WMF stays a WMF, byte for
// byte) whether or not Qt could decode it for the screen.
// PictureData: the picture's bytes (QByteArray).  PictureKind: the RTF
// words that say what the bytes are ("\\wmetafile8\\picw2540\\pich1270",
// "\\dibitmap0\\picw2\\pich2", "\\pngblip\\picw64\\pich48" ...),
// without the display size, which the format's width and height hold.
enum PictureProperty {
    PictureData = 0x100000 + 0x5210, // QTextFormat::UserProperty + n
    PictureKind,
};

// The number a numbered list starts at.  Qt 6.4's QTextListFormat has no
// start of its own, so it is kept in this property of the list's format
// (absent: 1); the writer and the text labels use it.
enum ListProperty {
    ListStart = 0x100000 + 0x5220, // QTextFormat::UserProperty + n
};
int listStart(const QTextListFormat &format);
void setListStart(QTextListFormat &format, int start);

// The label of a list item, counted from the list's start: the third item
// of a list "a)" starting at 5 is "g)".  Bullets give the prefix and suffix
// alone.  It looks the item up in its list: a walk over a whole document
// counts items itself and labels them with listLabel and listLabelFormat.
QString listItemText(const QTextList *list, const QTextBlock &block);
ListLabelFormat listLabelFormat(const QTextListFormat &format);

// The labels of a document's list items, for a walk that meets its blocks
// in order: each list's items are counted as they come, where
// QTextList::itemNumber looks each one up in its list (which made labelling
// a long list take time growing with the square of its items).  Every item
// of a list it labels must be passed, in document order, each once.
class ListItemLabels
{
public:
    // The label of `block`, the next item of `list`, as listItemText gives it.
    QString next(const QTextList *list, const QTextBlock &block);

private:
    struct Counted
    {
        ListLabelFormat format;
        int items = 0; // the items met so far
    };
    QHash<const QTextList *, Counted> m_lists;
};

// Lengths in a document (margins, indents, picture sizes) are pixels at
// 96 dpi; RTF measures in twips (1/1440 inch), so one pixel is 15 twips.
constexpr double kTwipsPerPixel = 15.0;

// Replaces the document's content with plain text: UTF-8 (a byte-order mark
// is dropped), UTF-16 with a byte-order mark, otherwise Windows-1252.
// CR LF, CR and LF all end a paragraph.
void readPlainText(const QByteArray &data, QTextDocument *document);

// The document's text, one line per paragraph, each ending with "\n"; a
// line break inside a paragraph also becomes "\n" and pictures leave no
// character.  With listLabels, a list item starts with its label ("•"
// for bullets, "1." and the like for numbers) and a blank.
QString plainText(const QTextDocument *document, bool listLabels);

} // namespace rtf

// Whole-document load and save by extension: ".txt" (any case) is plain text,
// everything else RTF; an ".rtf" file that does not start with "{\rtf" is
// imported as plain text.  Saves are atomic: a failed save leaves the earlier
// file as it was.  Both return an empty string on success, otherwise the
// error message to show.
namespace docio {
// `droppedParts`, when given, receives what an RTF file held that the
// document cannot keep (see rtf::read); a plain-text file leaves it empty.
QString load(const QString &path, QTextDocument *document, QStringList *droppedParts = nullptr);
QString save(const QString &path, const QTextDocument *document);
}
