/*
 * Maps encoding names to the three cases the data readers distinguish, decodes and encodes text in
 * them, and parses leading integers the way C's atoi does. UTF-8 and Latin-1 go straight through
 * QString. Any other name is handled by a QStringDecoder or QStringEncoder built from that name.
 * encodeText insists on a round trip, so a word it accepts reads back equal.
 */
#include "base/data_file_text.h"

#include <QByteArrayView>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringEncoder>
#include <climits>

namespace data_file_text {

namespace {

inline bool isAscii(const char *data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        if (uchar(data[i]) >= 0x80)
            return false;
    return true;
}

// The blanks atoi skips.
inline bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

} // namespace

Codec codecOf(const QByteArray &name)
{
    // An unknown name gives an empty optional, which falls through to Other.
    const auto e = QStringConverter::encodingForName(name.constData());
    if (e && *e == QStringConverter::Utf8)
        return Codec::Utf8;
    if (e && *e == QStringConverter::Latin1)
        return Codec::Latin1;
    return Codec::Other;
}

QByteArray normalisedCodecName(QByteArray name)
{
    if (name.startsWith("\xEF\xBB\xBF")) // a byte-order mark before the name
        name = name.mid(3);
    name = name.trimmed();
    // The prefix is matched in any case; ten bytes is its length.
    if (name.toUpper().startsWith("MICROSOFT-"))
        name = name.mid(10);
    return name;
}

bool codecAvailable(const QByteArray &name)
{
    if (name.isEmpty())
        return false;
    // Utf8 and Latin1 need no converter object, so they count as available without building one.
    if (codecOf(name) != Codec::Other)
        return true;
    // Both directions must work, since the same name is used to decode and to encode.
    return QStringDecoder(name.constData()).isValid() && QStringEncoder(name.constData()).isValid();
}

QString decodeText(Codec kind, const QByteArray &codec, const char *data, qsizetype size)
{
    switch (kind) {
    case Codec::Utf8:
        // ASCII is the same in both, and widening it is the quicker way.
        return isAscii(data, size) ? QString::fromLatin1(data, size) : QString::fromUtf8(data, size);
    case Codec::Latin1: return QString::fromLatin1(data, size);
    case Codec::Other: break;
    }
    QStringDecoder d(codec.constData());
    return d.decode(QByteArrayView(data, size));
}

bool encodeText(Codec kind, const QByteArray &codec, const QString &text, QByteArray *out)
{
    switch (kind) {
    case Codec::Utf8:
        *out = text.toUtf8();
        return true;
    case Codec::Latin1:
        // Latin-1 holds only U+0000..U+00FF; toLatin1 would turn anything above into '?', so such
        // text is refused first.
        for (QChar c : text)
            if (c.unicode() > 0xFF)
                return false;
        *out = text.toLatin1();
        return true;
    case Codec::Other: break;
    }
    QStringEncoder e(codec.constData());
    *out = e.encode(text);
    if (e.hasError())
        return false;
    // A converter may substitute characters without reporting an error, so the bytes are decoded
    // again and must give back the same text.
    return decodeText(kind, codec, out->constData(), out->size()) == text;
}

qint64 leadingNumber(const char *p, const char *end, bool *ok)
{
    while (p < end && isCSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    qint64 v = 0;
    bool digits = false;
    while (p < end && *p >= '0' && *p <= '9') {
        digits = true;
        // Digits beyond 2^40 are still consumed but no longer added, so a long run of digits
        // cannot overflow qint64.
        if (v < (qint64(1) << 40))
            v = v * 10 + (*p - '0');
        ++p;
    }
    *ok = digits;
    return negative ? -v : v;
}

int cAtoi(const char *p, const char *end)
{
    while (p < end && isCSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // limit is one past LONG_MAX, the magnitude of LONG_MIN, so a negative number may reach it
    // exactly.
    constexpr unsigned long long limit = (unsigned long long)LONG_MAX + 1;
    unsigned long long v = 0;
    bool over = false;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        const unsigned d = unsigned(*p - '0');
        // v*10+d exceeds limit exactly when v > (limit-d)/10, so overflow is caught before the
        // multiply; once set, the remaining digits are only skipped.
        if (over || (v >= limit / 10 && v > (limit - d) / 10))
            over = true;
        else
            v = v * 10 + d;
    }
    long r;
    if (negative)
        r = (over || v >= limit) ? LONG_MIN : -long(v);
    else
        r = (over || v > (unsigned long long)LONG_MAX) ? LONG_MAX : long(v);
    // The long is then cut to int, keeping its low 32 bits where int has 32 bits: with a 64-bit
    // long, 4294967297 gives 1.
    return int(r);
}

} // namespace data_file_text
