#pragma once
#include <string>

// List item labels worked out from a list's format and the item's place in
// it, with no document at hand: the plain-text output and the writer number
// items as they walk the document, in one pass, and a reader with no
// document at all labels its items the same way.
namespace rtf {

// The list styles, with the numbers QTextListFormat::Style gives them.
enum class ListStyle : int {
    Disc = -1,
    Circle = -2,
    Square = -3,
    Decimal = -4,
    LowerAlpha = -5,
    UpperAlpha = -6,
    LowerRoman = -7,
    UpperRoman = -8,
};

struct ListLabelFormat
{
    int style = int(ListStyle::Disc);
    std::u16string prefix;
    std::u16string suffix = u".";
    int start = 1; // the number of the list's first item
};

// True for the styles that show a bullet rather than a number.
bool isBulletStyle(int style);

// The label of the item at `index` (0: the list's first item).  A list
// starting at 1 is labelled as Qt draws it (a right-to-left item puts the
// suffix first); one starting elsewhere counts on from its start, as the
// writer and the text output have always done.  Bullet styles give the
// prefix and suffix alone.
std::u16string listLabel(const ListLabelFormat &format, int index, bool rightToLeft = false);

} // namespace rtf
