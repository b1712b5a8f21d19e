#pragma once
#include <QByteArray>
#include <QString>

// Text of the thesaurus and dictionary files: their encodings and the
// numbers of their header lines, read the way the C readers of these files
// read them, so that a file means here what it means to them.
namespace data_file_text {

enum class Codec { Utf8, Latin1, Other };

Codec codecOf(const QByteArray &name);
// Encoding names as the data files spell them, made acceptable to the
// converters ("MICROSOFT-CP1251" -> "CP1251").
QByteArray normalisedCodecName(QByteArray name);
bool codecAvailable(const QByteArray &name);

QString decodeText(Codec kind, const QByteArray &codec, const char *data, qsizetype size);
// The text in the file's encoding; false when it cannot be written there
// (such a word cannot be in the file).
bool encodeText(Codec kind, const QByteArray &codec, const QString &text, QByteArray *out);

// atoi as the reader applies it: blanks, a sign, digits; clamped.  *ok is
// false when there are no digits.
qint64 leadingNumber(const char *p, const char *end, bool *ok);
// atoi as glibc computes it (strtol clamped to long, then cut to int).
int cAtoi(const char *p, const char *end);

} // namespace data_file_text
