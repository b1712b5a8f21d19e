/*
 * Turns a list item's place into its label text: listLabel works out the item's number,
 * styledNumber writes it in the list's style through the decimal, letter or roman helpers, and the
 * prefix and suffix go around it. Nothing is kept between calls, so labels can be made in any
 * order.
 */
#include "editor/rtf/reading/list_labels.h"

#include <optional>

namespace rtf {

namespace {

std::u16string decimalNumber(int n)
{
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// Counts in letters with no zero digit: a to z, then aa, ab. For 28 the loop takes 27 % 26 = 1
// ('b'), then 1 becomes 0 ('a'), giving "ab"; 26 gives "z". Zero and negative numbers have no
// letter form and fall back to decimal.
std::u16string alphaNumber(int n, bool upper)
{
    if (n <= 0)
        return decimalNumber(n);
    std::u16string out;
    while (n > 0) {
        --n;
        out.insert(out.begin(), char16_t((upper ? u'A' : u'a') + n % 26));
        n /= 26;
    }
    return out;
}

// Greedy: each step of the table is written as often as it fits, largest first, so 1994 gives m,
// then cm (94 left), xc (4 left) and iv: "mcmxciv". The caller chooses what to write outside 1 to
// 4999.
std::u16string romanNumber(int n, bool upper, const std::u16string &outOfRange)
{
    static const struct { int value; const char *digits; } table[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"},
        {50, "l"}, {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}};
    if (n <= 0 || n >= 5000)
        return outOfRange;
    std::u16string out;
    for (const auto &step : table)
        for (; n >= step.value; n -= step.value)
            for (const char *d = step.digits; *d; ++d)
                out.push_back(char16_t(upper ? *d - 'a' + 'A' : *d));
    return out;
}

// The number as the style writes it; none for bullets.
std::optional<std::u16string> styledNumber(int style, int n, const std::u16string &romanOutOfRange)
{
    switch (ListStyle(style)) {
    case ListStyle::Decimal: return decimalNumber(n);
    case ListStyle::LowerAlpha: return alphaNumber(n, false);
    case ListStyle::UpperAlpha: return alphaNumber(n, true);
    case ListStyle::LowerRoman: return romanNumber(n, false, romanOutOfRange);
    case ListStyle::UpperRoman: return romanNumber(n, true, romanOutOfRange);
    default: return std::nullopt;
    }
}

} // namespace

bool isBulletStyle(int style)
{
    return style == int(ListStyle::Disc) || style == int(ListStyle::Circle) || style == int(ListStyle::Square);
}

std::u16string listLabel(const ListLabelFormat &format, int index, bool rightToLeft)
{
    if (index < 0)
        return std::u16string();
    if (format.start == 1) {
        // Qt's own labels: roman numbers stop at 4999, a right-to-left
        // paragraph reads the suffix first.
        const std::u16string number = styledNumber(format.style, index + 1, u"?").value_or(std::u16string());
        return rightToLeft ? format.suffix + number + format.prefix : format.prefix + number + format.suffix;
    }
    // With start 0 the first item is 0 in every numbered style, since the letter and roman forms
    // both fall back to decimal for it.
    const int n = index + format.start;
    const std::optional<std::u16string> number = styledNumber(format.style, n, decimalNumber(n));
    if (!number) // bullets: no number to count on
        return listLabel(ListLabelFormat{format.style, format.prefix, format.suffix, 1}, index, rightToLeft);
    return format.prefix + *number + format.suffix;
}

} // namespace rtf
