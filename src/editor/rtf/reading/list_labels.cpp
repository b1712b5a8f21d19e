#include "editor/rtf/reading/list_labels.h"

namespace rtf {

namespace {

QString alphaNumber(int n, bool upper)
{
    if (n <= 0)
        return QString::number(n);
    QString out;
    while (n > 0) {
        --n;
        out.prepend(QChar((upper ? u'A' : u'a') + n % 26));
        n /= 26;
    }
    return out;
}

QString romanNumber(int n, bool upper, const QString &outOfRange)
{
    static const struct { int value; const char *digits; } table[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"},
        {50, "l"}, {40, "xl"}, {10, "x"}, {9, "ix"}, {5, "v"}, {4, "iv"}, {1, "i"}};
    if (n <= 0 || n >= 5000)
        return outOfRange;
    QString out;
    for (const auto &step : table)
        for (; n >= step.value; n -= step.value)
            out += QLatin1String(step.digits);
    return upper ? out.toUpper() : out;
}

// The number as the style writes it, or a null string for bullets.
QString styledNumber(int style, int n, const QString &romanOutOfRange)
{
    switch (ListStyle(style)) {
    case ListStyle::Decimal: return QString::number(n);
    case ListStyle::LowerAlpha: return alphaNumber(n, false);
    case ListStyle::UpperAlpha: return alphaNumber(n, true);
    case ListStyle::LowerRoman: return romanNumber(n, false, romanOutOfRange);
    case ListStyle::UpperRoman: return romanNumber(n, true, romanOutOfRange);
    default: return QString();
    }
}

} // namespace

bool isBulletStyle(int style)
{
    return style == int(ListStyle::Disc) || style == int(ListStyle::Circle) || style == int(ListStyle::Square);
}

QString listLabel(const ListLabelFormat &format, int index, bool rightToLeft)
{
    if (index < 0)
        return QString();
    if (format.start == 1) {
        // Qt's own labels: roman numbers stop at 4999, a right-to-left
        // paragraph reads the suffix first.
        const QString number = styledNumber(format.style, index + 1, QStringLiteral("?"));
        return rightToLeft ? format.suffix + number + format.prefix : format.prefix + number + format.suffix;
    }
    const int n = index + format.start;
    const QString number = styledNumber(format.style, n, QString::number(n));
    if (number.isNull()) // bullets: no number to count on
        return listLabel(ListLabelFormat{format.style, format.prefix, format.suffix, 1}, index, rightToLeft);
    return format.prefix + number + format.suffix;
}

} // namespace rtf
