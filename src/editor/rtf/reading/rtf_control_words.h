#pragma once
#include <string_view>

// The control words the reader knows: one row of the table in
// rtf_control_words.cpp each, read by one case of the reader's switch.
// Several words may share a meaning (\ul and \uldb both underline).
namespace rtf {

enum class ControlWord : unsigned char {
    Unknown,
    // header
    Rtf, Ansi, Mac, Pc, Pca, AnsiCodePage, DefaultFont, FontTable, ColorTable, Font, FontCharset, FontCodePage,
    Red, Green, Blue,
    // character
    Plain, Bold, Italic, Underline, UnderlineNone, Strike, FontSize, ForegroundColor, Highlight, Background,
    CharacterShading, Superscript, Subscript, NoSuperSub, Up, Down,
    // paragraph
    ParagraphDefaults, Paragraph, Line, Tab, Page, Section, AlignLeft, AlignCenter, AlignRight, AlignJustify,
    FirstIndent, LeftIndent, RightIndent, SpaceBefore, SpaceAfter, LineSpacing, LineSpacingMultiple,
    PageBreakBefore, ListOverrideIndex, ListLevelIndex, Cell, Row, InTable,
    // unicode
    Unicode, UnicodeSkip, UnicodePair, UnicodeTwin,
    // special characters
    EmDash, EnDash, Bullet, LeftQuote, RightQuote, LeftDoubleQuote, RightDoubleQuote, EmSpace, EnSpace,
    QuarterEmSpace, ZeroWidthJoiner, ZeroWidthNonJoiner, LeftToRightMark, RightToLeftMark,
    // destinations we read, and the list table's words (see opensTextDestination)
    Picture, ShapePicture, NonShapePicture, Field, FieldInstruction, FieldResult, Numbering, NumberingTextAfter,
    NumberingTextBefore, ListTable, List, ListId, ListLevel, LevelNumberFormat, LevelStartAt, LevelText,
    ListOverrideTable, ListOverride, Object, ObjectResult, ShapeResult,
    // destinations we skip
    SkipDestination,
    // picture
    PngBlip, JpegBlip, DeviceIndependentBitmap, OtherBlip, PictureWidth, PictureHeight, PictureGoalWidth,
    PictureGoalHeight, PictureScaleX, PictureScaleY, Binary,
    // old-style numbering
    NumberingBullet, NumberingBody, NumberingContinue, NumberingLevel, NumberingDecimal, NumberingUpperRoman,
    NumberingLowerRoman, NumberingUpperLetter, NumberingLowerLetter, NumberingStart,
};

// What a control word is, as RTF sorts them: a destination starts the text
// of its group over; a flag sets something; a toggle turns something on (off
// with parameter 0); a value sets something to its parameter; a symbol
// stands for a character or a break.
enum class ControlWordKind : unsigned char { Destination, Flag, Toggle, Value, Symbol };

struct ControlWordInfo
{
    ControlWord word = ControlWord::Unknown;
    ControlWordKind kind = ControlWordKind::Flag;
};

// Where the text of a group goes.  A group starts in its parent's
// destination; a destination word changes it for the rest of the group.
enum class Destination : unsigned char {
    Text,
    Skip,
    FontTable,
    ColorTable,
    Picture,
    FieldInstruction,
    Numbering,
    NumberingTextAfter,
    NumberingTextBefore,
    ListTable,
    LevelText,
    ListOverrideTable,
    UnicodePair,
};

// The word's row of the table; Unknown (a flag) for a word not in it.
ControlWordInfo lookUpControlWord(std::string_view word);

// The words that open one of the destinations read at the text level, and
// the list table's words: inside another destination they start a group
// that is skipped.
bool opensTextDestination(ControlWord word);

} // namespace rtf
