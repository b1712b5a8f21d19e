#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <optional>

#include "editor/char_style.h"

// The editor's formatting commands over a cursor of its document, without a
// window: what the selection's characters look like (font name, size,
// colour, style) and the formats of the paragraphs it touches (alignment,
// bullets and numbering, first-line indent, line spacing).  The editor
// control hands it a copy of its caret and takes the moved cursor back.
//
// Character changes are handed back as the format to merge, not merged
// here: with nothing selected they change the format of the text about to
// be typed, which belongs to the control's own caret.
class TextFormatter
{
public:
    enum class Numbering { None, Bullet, Arabic };
    // How the numbers of a numbered list are written: "1)", "1.", "(1)", "1".
    enum class NumberingStyle { Parenthesis, Period, Enclosed, Plain };
    enum class LineSpacing { Single, OneAndHalf, Double, AtLeast, Exactly, Multiple };

    // The first-line indent steps of the "indent more/less" commands.
    static constexpr int kIndentStepPoints = 10;
    // Font sizes outside 1..kMaxFontPoints are refused.
    static constexpr int kMaxFontPoints = 1638;

    // `documentFont`: what text without a font of its own shows in (the
    // document's default font, when the cursor's document is not at hand).
    explicit TextFormatter(QTextCursor cursor);
    TextFormatter(QTextCursor cursor, QFont documentFont)
        : m_cursor(std::move(cursor)), m_documentFont(std::move(documentFont))
    {
    }
    // The cursor after the commands (the caret to take back).
    const QTextCursor &cursor() const { return m_cursor; }

    // --- characters: the format at the cursor --------------------------------
    // The font family; the document's when the text has none of its own.
    QString fontName() const;
    int fontSize() const; // whole points
    // The text's own colour; none when it shows in the appearance's colour.
    std::optional<QColor> ownColor() const;
    CharStyles style() const;
    // Name, size and style as one font (the font dialog starts from it).
    QFont font() const;

    // The formats the character commands merge; none for a value that is
    // refused (an empty name, a size out of range, an invalid colour).
    static std::optional<QTextCharFormat> fontNameChange(const QString &name);
    static std::optional<QTextCharFormat> fontSizeChange(int points);
    static std::optional<QTextCharFormat> colorChange(const QColor &color); // always opaque
    static QTextCharFormat styleChange(CharStyles style);
    // The style a font dialog's choice gives.
    static CharStyles styleOfFont(const QFont &font);

    // --- paragraphs: those the cursor touches --------------------------------
    // The setters return false when they changed nothing.
    // One of Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignJustify.
    Qt::Alignment alignment() const;
    bool setAlignment(Qt::Alignment alignment);
    Numbering numbering() const;
    bool setNumbering(Numbering numbering);
    NumberingStyle numberingStyle() const;
    bool setNumberingStyle(NumberingStyle style);
    int numberingStart() const;
    bool setNumberingStart(int start);
    // "Numbered list": numbers written "1.", counted from 1, whether the
    // paragraphs were in a list or not.
    void startNumberedList();
    int firstIndent() const; // points
    bool setFirstIndent(int points);
    LineSpacing lineSpacing() const;
    bool setLineSpacing(LineSpacing rule); // only the rules without a height of their own

    // Document units are pixels at 96 per inch.
    static int pointsToPixels(double points);
    static double pixelsToPoints(double pixels);

private:
    void mergeBlockFormat(const QTextBlockFormat &format);

    QTextCursor m_cursor;
    QFont m_documentFont;
};
