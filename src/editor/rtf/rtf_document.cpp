/*
 * Joins the RTF reader and writer to QTextDocument and to files. A read checks whether the data
 * looks like RTF, falls back to plain text otherwise, and fills the document with undo switched
 * off. Too many paragraphs are either logged and cut (read) or refused with the document emptied
 * (readWithin). List labels come from a list's format through listLabelFormat, and ListItemLabels
 * counts items itself for walks in document order. plainText flattens blocks into newline-ended
 * lines, and docio chooses plain text or RTF by the ".txt" suffix, saving through an atomic write.
 */
#include "editor/rtf/rtf_document.h"
#include "editor/rtf/reading/list_labels.h"
#include "editor/rtf/reading/rtf_text.h"
#include "editor/rtf/rtf_log.h"
#include "base/std_strings.h"

#include "base/atomic_file.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

namespace rtf {

// Defined beside the document sink: it fills the document inside one edit block and sets *cut when
// the paragraph bound was passed.
QStringList readRtf(const QByteArray &data, QTextDocument *document, const ReadLimits &limits,
                    bool *cut); // rtf_document_sink.cpp

namespace {

// Loads with the undo history off, so that a load is not one huge undo step.
template <typename F>
void replaceContent(QTextDocument *document, F fill)
{
    // The earlier setting is restored afterwards, not forced on. clear() runs inside the undo-off
    // window too, so clearing records no undo step either.
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->clear();
    fill();
    document->setUndoRedoEnabled(undo);
}

} // namespace

int listStart(const QTextListFormat &format)
{
    return format.hasProperty(ListStart) ? format.intProperty(ListStart) : 1;
}

void setListStart(QTextListFormat &format, int start)
{
    // Storing 1 as no property at all matches listStart's fallback. It also keeps a list whose
    // start was set to 1 equal in format to one never given a start.
    if (start == 1)
        format.clearProperty(ListStart);
    else
        format.setProperty(ListStart, start);
}

ListLabelFormat listLabelFormat(const QTextListFormat &format)
{
    ListLabelFormat out;
    out.style = format.style();
    out.prefix = format.numberPrefix().toStdU16String();
    // Without the property, out.suffix keeps ListLabelFormat's own default rather than whatever
    // numberSuffix() reports for an unset suffix.
    if (format.hasProperty(QTextFormat::ListNumberSuffix))
        out.suffix = format.numberSuffix().toStdU16String();
    out.start = listStart(format);
    return out;
}

QString listItemText(const QTextList *list, const QTextBlock &block)
{
    // itemNumber searches the list for the block on every call, so labelling every item this way
    // costs time growing with the square of the list's length.
    return stdstrings::toQString(listLabel(listLabelFormat(list->format()), list->itemNumber(block),
                               block.textDirection() == Qt::RightToLeft));
}

QString ListItemLabels::next(const QTextList *list, const QTextBlock &block)
{
    auto it = m_lists.find(list);
    // The first time a list is met, its format is cached with a count of 0. items++ then hands out
    // 0, 1, 2 and so on, the same zero-based numbers itemNumber gives.
    if (it == m_lists.end())
        it = m_lists.insert(list, Counted{listLabelFormat(list->format()), 0});
    return stdstrings::toQString(listLabel(it->format, it->items++, block.textDirection() == Qt::RightToLeft));
}

void readPlainText(const QByteArray &data, QTextDocument *document)
{
    const QString text = stdstrings::toQString(plainTextToInsert(stdstrings::bytesOf(data)));
    replaceContent(document, [&] { QTextCursor(document).insertText(text); });
}

namespace {

// Reads the data; true when it held more paragraphs than the bound.
bool readBounded(const QByteArray &data, QTextDocument *document, QStringList *droppedParts, const ReadLimits &limits)
{
    // Cleared first, so that a plain-text read leaves nothing from an earlier call.
    if (droppedParts)
        droppedParts->clear();
    if (!looksLikeRtf(stdstrings::bytesOf(data))) {
        readPlainText(data, document);
        return false;
    }
    // RTF text that names no size (\fs) is 12 pt, whatever default the
    // document had before: it takes that default.
    QFont base = document->defaultFont();
    // This is set before the content is replaced, so it holds even when reading fails partway.
    base.setPointSize(kDefaultPointSize);
    document->setDefaultFont(base);
    bool cut = false;
    replaceContent(document, [&] {
        const QStringList dropped = readRtf(data, document, limits, &cut);
        if (droppedParts)
            *droppedParts = dropped;
    });
    return cut;
}

} // namespace

void read(const QByteArray &data, QTextDocument *document, QStringList *droppedParts)
{
    if (readBounded(data, document, droppedParts, ReadLimits()))
        qCWarning(rtfLog) << "RTF data holds more than" << kMaxParagraphs << "paragraphs; the rest is left out";
}

Result<void> readWithin(const QByteArray &data, QTextDocument *document, QStringList *droppedParts,
                        const ReadLimits &limits)
{
    if (!readBounded(data, document, droppedParts, limits))
        return {};
    // An empty fill just clears the document with undo off. droppedParts is emptied so that it
    // describes nothing that is no longer there.
    replaceContent(document, [] {});
    if (droppedParts)
        droppedParts->clear();
    return Result<void>::failed(
        QStringLiteral("The document has more than %L1 paragraphs, more than the editor opens").arg(limits.maxParagraphs));
}

QString plainText(const QTextDocument *document, bool listLabels)
{
    QString out;
    out.reserve(document->characterCount() + 16);
    ListItemLabels labels;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (listLabels) {
            if (QTextList *list = block.textList()) {
                const int style = list->format().style();
                // Disc, circle and square all give U+2022. Every other item goes through labels,
                // which this loop feeds each block once, in document order.
                if (style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
                    || style == QTextListFormat::ListSquare)
                    out.append(QChar(0x2022));
                else
                    out.append(labels.next(list, block));
                // A label that ends in a tab needs no space after it.
                if (!out.endsWith(u'\t'))
                    out.append(u' ');
            }
        }
        const QString text = block.text();
        for (const QChar ch : text) {
            switch (ch.unicode()) {
            // U+FFFC is the character an inline image occupies in a block's text.
            case 0xFFFC: break; // a picture
            case 0x2028:
            // Line and paragraph separators inside a block's text both become plain newlines.
            case 0x2029: out.append(u'\n'); break;
            default: out.append(ch); break;
            }
        }
        // Every block ends with "\n", the last one included, so an empty document gives "\n".
        out.append(u'\n');
    }
    return out;
}

} // namespace rtf

namespace docio {

namespace {
bool isTextName(const QString &path)
{
    // suffix() is the text after the last dot, so "notes.TXT" counts as plain text while a file
    // named just "txt" does not.
    return QFileInfo(path).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0;
}
} // namespace

QString load(const QString &path, QTextDocument *document, QStringList *droppedParts)
{
    if (droppedParts)
        droppedParts->clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot open \"%1\": %2").arg(path, f.errorString());
    const QByteArray data = f.readAll();
    // readAll can stop partway through; the device error tells a short read from a complete one.
    if (f.error() != QFileDevice::NoError)
        return QStringLiteral("Cannot read \"%1\": %2").arg(path, f.errorString());
    // Only names ending in .txt skip RTF detection; readWithin still imports non-RTF data under
    // other names as plain text.
    if (isTextName(path))
        rtf::readPlainText(data, document);
    else if (const Result<void> read = rtf::readWithin(data, document, droppedParts); !read)
        return QStringLiteral("Cannot open \"%1\": %2").arg(path, read.message());
    document->setModified(false);
    return QString();
}

QString save(const QString &path, const QTextDocument *document)
{
    QByteArray data;
    if (isTextName(path)) {
        // One line per paragraph, LF between them; loading it back gives the same paragraphs.
        QString text = rtf::plainText(document, false);
        // Drops the final "\n" plainText always adds. Three paragraphs then give two LFs, which a
        // plain-text load splits back into three paragraphs.
        text.chop(1);
        data = text.toUtf8();
    } else {
        data = rtf::write(document);
    }
    // atomicfile::write leaves any earlier file untouched when it fails.
    if (const Result<void> saved = atomicfile::write(path, data); !saved)
        return QStringLiteral("Cannot write \"%1\": %2").arg(path, saved.message());
    return QString();
}

} // namespace docio
