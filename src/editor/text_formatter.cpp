/*
 * Reads and builds the character and paragraph formatting for one QTextCursor, in the units a
 * formatting toolbar shows: points, named alignments, list kinds and line-spacing rules. Getters
 * read the cursor's current char or block format and fall back to the document's default font,
 * which is captured at construction. The static *Change functions return partial QTextCharFormats
 * that carry only the one property, or nullopt for unusable input. Paragraph setters either merge
 * a partial QTextBlockFormat into the cursor's blocks or edit the QTextList the cursor is in.
 * Lengths are stored in pixels at 96 dpi and reported in points.
 */
#include "editor/text_formatter.h"

#include "editor/rtf/rtf_document.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace {
// Screen resolution used for every points/pixels conversion: 12 pt = 12 * 96 / 72 = 16 px.
constexpr double kDocumentDpi = 96.0;
}

// The default font is copied once, so later changes to the document's default are not seen; a
// cursor without a document falls back to QFont().
TextFormatter::TextFormatter(QTextCursor cursor)
    : m_cursor(std::move(cursor)), m_documentFont(m_cursor.document() ? m_cursor.document()->defaultFont() : QFont())
{
}

int TextFormatter::pointsToPixels(double points) { return qRound(points * kDocumentDpi / 72.0); }
double TextFormatter::pixelsToPoints(double pixels) { return pixels * 72.0 / kDocumentDpi; }

// ---------------------------------------------------------------- characters

QString TextFormatter::fontName() const
{
    // An explicit family on the cursor's format wins; an empty or absent list means the text
    // inherits the document's family.
    const QStringList families = m_cursor.charFormat().fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    return m_documentFont.family();
}

int TextFormatter::fontSize() const
{
    const double pt = m_cursor.charFormat().fontPointSize();
    if (pt > 0)
        return qRound(pt);
    const QFont &df = m_documentFont;
    // Example: a default font sized as 16 px and not in points reports 12 pt. A fractional size
    // such as 10.5 pt is rounded.
    return df.pointSizeF() > 0 ? qRound(df.pointSizeF()) : qRound(pixelsToPoints(df.pixelSize()));
}

std::optional<QColor> TextFormatter::ownColor() const
{
    const QTextCharFormat f = m_cursor.charFormat();
    // Only a colour set on the text itself counts; nullopt means the text shows whatever colour it
    // inherits.
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        return f.foreground().color();
    return std::nullopt;
}

CharStyles TextFormatter::style() const { return styleOfFormat(m_cursor.charFormat()); }

QFont TextFormatter::font() const
{
    QFont f(fontName());
    // The size is clamped to at least 1, since a zero or negative size from fontSize must not
    // reach QFont.
    f.setPointSize(qMax(1, fontSize()));
    const CharStyles s = style();
    f.setBold(s.testFlag(CharStyle::Bold));
    f.setItalic(s.testFlag(CharStyle::Italic));
    f.setUnderline(s.testFlag(CharStyle::Underline));
    f.setStrikeOut(s.testFlag(CharStyle::StrikeOut));
    return f;
}

std::optional<QTextCharFormat> TextFormatter::fontNameChange(const QString &name)
{
    if (name.isEmpty())
        return std::nullopt;
    QTextCharFormat f;
    // Carries only the family, so merging it into a selection leaves size, colour and styles
    // untouched.
    f.setFontFamilies(QStringList{name});
    return f;
}

std::optional<QTextCharFormat> TextFormatter::fontSizeChange(int points)
{
    // Accepted range is 1 to kMaxFontPoints inclusive; anything else yields nullopt rather than a
    // clamped value.
    if (points <= 0 || points > kMaxFontPoints)
        return std::nullopt;
    QTextCharFormat f;
    f.setFontPointSize(points);
    return f;
}

std::optional<QTextCharFormat> TextFormatter::colorChange(const QColor &color)
{
    if (!color.isValid())
        return std::nullopt;
    QTextCharFormat f;
    QColor c = color;
    // Alpha is forced to 255, so a translucent pick is applied as opaque.
    c.setAlpha(255);
    f.setForeground(c);
    return f;
}

QTextCharFormat TextFormatter::styleChange(CharStyles style) { return formatOfStyle(style); }

CharStyles TextFormatter::styleOfFont(const QFont &font)
{
    CharStyles style;
    style.setFlag(CharStyle::Bold, font.bold());
    style.setFlag(CharStyle::Italic, font.italic());
    style.setFlag(CharStyle::Underline, font.underline());
    style.setFlag(CharStyle::StrikeOut, font.strikeOut());
    return style;
}

// ---------------------------------------------------------------- paragraphs

void TextFormatter::mergeBlockFormat(const QTextBlockFormat &format) { m_cursor.mergeBlockFormat(format); }

Qt::Alignment TextFormatter::alignment() const
{
    // Masking drops vertical bits and AlignAbsolute. Checked in priority order, so AlignRight |
    // AlignAbsolute reads as AlignRight, and anything unrecognised reads as left.
    const Qt::Alignment a = m_cursor.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignJustify)
        return Qt::AlignJustify;
    if (a & Qt::AlignHCenter)
        return Qt::AlignHCenter;
    if (a & Qt::AlignRight)
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

bool TextFormatter::setAlignment(Qt::Alignment alignment)
{
    // Left and right are absolute: a right-to-left paragraph keeps its side.
    const Qt::Alignment a = alignment & Qt::AlignHorizontal_Mask;
    QTextBlockFormat f;
    if (a & Qt::AlignJustify)
        f.setAlignment(Qt::AlignJustify);
    else if (a & Qt::AlignHCenter)
        f.setAlignment(Qt::AlignHCenter);
    else if (a & Qt::AlignRight)
        f.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    else
        f.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    // Always reports success; the same priority order as alignment() decides which flag wins when
    // several are passed.
    mergeBlockFormat(f);
    return true;
}

TextFormatter::Numbering TextFormatter::numbering() const
{
    const QTextList *list = m_cursor.currentList();
    if (!list)
        return Numbering::None;
    // Disc, circle and square read as bullets; every other list style, including letters and roman
    // numerals, reads as Arabic.
    switch (list->format().style()) {
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListSquare:
        return Numbering::Bullet;
    default:
        return Numbering::Arabic;
    }
}

bool TextFormatter::setNumbering(Numbering numbering)
{
    QTextList *list = m_cursor.currentList();
    if (numbering == Numbering::None) {
        if (!list)
            return false;
        QTextDocument *doc = m_cursor.document();
        // Grouped into one edit block, so undo restores the whole list at once.
        m_cursor.beginEditBlock();
        const int from = m_cursor.selectionStart(), to = m_cursor.selectionEnd();
        QTextBlock b = doc->findBlock(from);
        const QTextBlock endBlock = doc->findBlock(to);
        while (b.isValid()) {
            if (QTextList *l = b.textList()) {
                l->remove(b);
                QTextCursor bc(b);
                QTextBlockFormat bf = bc.blockFormat();
                // Indent is reset so the freed paragraph does not keep the list's indentation
                // level.
                bf.setIndent(0);
                bc.setBlockFormat(bf);
            }
            if (b == endBlock)
                break;
            b = b.next();
        }
        m_cursor.endEditBlock();
        return true;
    }
    const QTextListFormat::Style style =
        numbering == Numbering::Bullet ? QTextListFormat::ListDisc : QTextListFormat::ListDecimal;
    if (list) {
        // An existing list changes style in place, which affects all of its items, not just the
        // selected ones.
        QTextListFormat lf = list->format();
        lf.setStyle(style);
        list->setFormat(lf);
    } else {
        QTextListFormat lf;
        lf.setStyle(style);
        lf.setIndent(1);
        if (style == QTextListFormat::ListDecimal)
            lf.setNumberSuffix(QStringLiteral("."));
        m_cursor.createList(lf);
    }
    return true;
}

TextFormatter::NumberingStyle TextFormatter::numberingStyle() const
{
    const QTextList *list = m_cursor.currentList();
    if (!list)
        return NumberingStyle::Period;
    const QTextListFormat lf = list->format();
    const QString pre = lf.numberPrefix();
    // A list with no suffix property shows the default "." suffix. Examples: "(" and ")" give
    // Enclosed, "" and ")" give Parenthesis, "(" and "." give Period.
    const QString suf = lf.hasProperty(QTextFormat::ListNumberSuffix) ? lf.numberSuffix() : QStringLiteral(".");
    if (pre == QLatin1String("(") && suf == QLatin1String(")"))
        return NumberingStyle::Enclosed;
    if (suf == QLatin1String(")"))
        return NumberingStyle::Parenthesis;
    if (suf.isEmpty())
        return NumberingStyle::Plain;
    return NumberingStyle::Period;
}

bool TextFormatter::setNumberingStyle(NumberingStyle style)
{
    QTextList *list = m_cursor.currentList();
    if (!list)
        return false;
    QTextListFormat lf = list->format();
    // Each case sets both prefix and suffix, so switching from Enclosed to Parenthesis clears the
    // "(".
    switch (style) {
    case NumberingStyle::Parenthesis: lf.setNumberPrefix(QString()); lf.setNumberSuffix(QStringLiteral(")")); break;
    case NumberingStyle::Enclosed: lf.setNumberPrefix(QStringLiteral("(")); lf.setNumberSuffix(QStringLiteral(")")); break;
    case NumberingStyle::Plain: lf.setNumberPrefix(QString()); lf.setNumberSuffix(QString()); break;
    case NumberingStyle::Period: lf.setNumberPrefix(QString()); lf.setNumberSuffix(QStringLiteral(".")); break;
    }
    list->setFormat(lf);
    return true;
}

int TextFormatter::numberingStart() const
{
    const QTextList *list = m_cursor.currentList();
    // With no list the start is 1.
    if (!list)
        return 1;
    return rtf::listStart(list->format());
}

bool TextFormatter::setNumberingStart(int start)
{
    QTextList *list = m_cursor.currentList();
    if (!list)
        return false;
    // The same property the RTF writer and the text labels read, so the
    // start number is saved with the document.
    QTextListFormat lf = list->format();
    rtf::setListStart(lf, start);
    list->setFormat(lf);
    return true;
}

void TextFormatter::startNumberedList()
{
    // One edit block makes all four steps a single undo step. The first style call acts only if
    // the cursor is already in a list and returns false otherwise. setNumberingStart(1) restarts
    // numbering even when an existing list is converted.
    m_cursor.beginEditBlock();
    setNumberingStyle(NumberingStyle::Period);
    setNumbering(Numbering::Arabic);
    setNumberingStyle(NumberingStyle::Period); // a new list takes the style too
    setNumberingStart(1);
    m_cursor.endEditBlock();
}

// Stored in pixels and reported in whole points: 16 px reads as 12.
int TextFormatter::firstIndent() const { return qRound(pixelsToPoints(m_cursor.blockFormat().textIndent())); }

bool TextFormatter::setFirstIndent(int points)
{
    QTextBlockFormat f;
    f.setTextIndent(pointsToPixels(points));
    mergeBlockFormat(f);
    return true;
}

TextFormatter::LineSpacing TextFormatter::lineSpacing() const
{
    const QTextBlockFormat f = m_cursor.blockFormat();
    switch (f.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight: {
        const double h = f.lineHeight();
        // Percentages other than 100, 150 or 200, for example 115, read as Multiple.
        if (qFuzzyCompare(h, 100.0))
            return LineSpacing::Single;
        if (qFuzzyCompare(h, 150.0))
            return LineSpacing::OneAndHalf;
        if (qFuzzyCompare(h, 200.0))
            return LineSpacing::Double;
        return LineSpacing::Multiple;
    }
    case QTextBlockFormat::MinimumHeight: return LineSpacing::AtLeast;
    case QTextBlockFormat::FixedHeight: return LineSpacing::Exactly;
    // SingleHeight, which setLineSpacing writes for Single, and any other height type land here.
    default: return LineSpacing::Single;
    }
}

bool TextFormatter::setLineSpacing(LineSpacing rule)
{
    QTextBlockFormat f;
    switch (rule) {
    case LineSpacing::OneAndHalf: f.setLineHeight(150, QTextBlockFormat::ProportionalHeight); break;
    case LineSpacing::Double: f.setLineHeight(200, QTextBlockFormat::ProportionalHeight); break;
    // Single switches the height type to SingleHeight, so lineSpacing() then reads it through the
    // default branch.
    case LineSpacing::Single: f.setLineHeight(100, QTextBlockFormat::SingleHeight); break;
    default: return false; // the other rules need a height of their own
    }
    mergeBlockFormat(f);
    return true;
}
