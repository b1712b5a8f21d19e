#include "thesaurus/word_source.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <string_view>

#include <climits>
#include <cstring>
#include <mythes.hxx>
#include <hunspell/hunspell.hxx>

// ---------------------------------------------------------------------------
// Terms of a meaning line

namespace thesaurus_terms {

namespace {

inline char16_t unit(QChar c) { return c.unicode(); }
inline char16_t unit(char c) { return char16_t(uchar(c)); }

// " (antonym)" anywhere in the term, ASCII letters in any case.  Works on
// QString and on the encoded bytes alike (the marker is ASCII).
template <typename Ch>
bool hasAntonymMark(const Ch *s, qsizetype n)
{
    static const char mark[] = " (antonym)";
    constexpr qsizetype m = sizeof(mark) - 1;
    for (qsizetype i = 0; i + m <= n; ++i) {
        if constexpr (sizeof(Ch) == 1) {
            // Bytes: jump to the next parenthesis.
            const void *open = memchr(s + i + 1, '(', size_t(n - m + 1 - i));
            if (!open)
                return false;
            i = static_cast<const Ch *>(open) - s - 1;
        }
        if (unit(s[i]) != u' ' || unit(s[i + 1]) != u'(')
            continue;
        qsizetype k = 2;
        while (k < m) {
            char16_t c = unit(s[i + k]);
            if (c >= u'A' && c <= u'Z')
                c = char16_t(c + 32);
            if (c != char16_t(mark[k]))
                break;
            ++k;
        }
        if (k == m)
            return true;
    }
    return false;
}

// Length of the term without its trailing annotations in parentheses.
template <typename Ch>
qsizetype keptLength(const Ch *s, qsizetype n)
{
    while (n > 0 && unit(s[n - 1]) == u')') {
        int depth = 0;
        qsizetype open = -1;
        for (qsizetype i = n - 1; i >= 0; --i) {
            const char16_t c = unit(s[i]);
            if (c == u')') {
                ++depth;
            } else if (c == u'(' && --depth == 0) {
                open = i;
                break;
            }
        }
        if (open <= 0)
            break; // unbalanced, or the annotation starts the term
        qsizetype cut = open;
        while (cut > 0 && unit(s[cut - 1]) == u' ')
            --cut;
        if (cut == open || cut == 0)
            break; // "word(s)", or nothing but blanks before it
        n = cut;
    }
    return n;
}

} // namespace

bool isAntonym(const QString &term) { return hasAntonymMark(term.constData(), term.size()); }

QString stripAnnotations(const QString &term) { return term.left(keptLength(term.constData(), term.size())); }

QStringList synonymsOfMeaning(const QStringList &terms)
{
    QStringList out;
    out.reserve(terms.size());
    for (const QString &term : terms) {
        if (isAntonym(term))
            continue;
        QString s = stripAnnotations(term);
        if (!s.isEmpty())
            out.append(s);
    }
    return out;
}

QString localeOfThesaurusFile(const QString &fileName)
{
    static const QRegularExpression re(
        QStringLiteral("^th_([A-Za-z]{2,3}(?:_[A-Za-z0-9]+)*?)(?:_v\\d+)?\\.idx$"));
    const auto m = re.match(fileName);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString localeOfDictionaryFile(const QString &fileName)
{
    static const QRegularExpression re(QStringLiteral("^([a-z]{2,3}(?:_[A-Z][a-z]{3})?(?:_[A-Z]{2})?)\\.dic$"));
    const auto m = re.match(fileName);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace thesaurus_terms

// ---------------------------------------------------------------------------
// Text conversion between the data file's encoding and QString

namespace {

enum class Codec { Utf8, Latin1, Other };

Codec codecOf(const QByteArray &name)
{
    const auto e = QStringConverter::encodingForName(name.constData());
    if (e && *e == QStringConverter::Utf8)
        return Codec::Utf8;
    if (e && *e == QStringConverter::Latin1)
        return Codec::Latin1;
    return Codec::Other;
}

// Encoding names as the data files spell them, made acceptable to the
// converters ("MICROSOFT-CP1251" -> "CP1251").
QByteArray normalisedCodecName(QByteArray name)
{
    if (name.startsWith("\xEF\xBB\xBF")) // a byte-order mark before the name
        name = name.mid(3);
    name = name.trimmed();
    if (name.toUpper().startsWith("MICROSOFT-"))
        name = name.mid(10);
    return name;
}

bool codecAvailable(const QByteArray &name)
{
    if (name.isEmpty())
        return false;
    if (codecOf(name) != Codec::Other)
        return true;
    return QStringDecoder(name.constData()).isValid() && QStringEncoder(name.constData()).isValid();
}

inline bool isAscii(const char *data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        if (uchar(data[i]) >= 0x80)
            return false;
    return true;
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

// The text in the file's encoding; false when it cannot be written there
// (such a word cannot be in the file).
bool encodeText(Codec kind, const QByteArray &codec, const QString &text, QByteArray *out)
{
    switch (kind) {
    case Codec::Utf8:
        *out = text.toUtf8();
        return true;
    case Codec::Latin1:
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
    return decodeText(kind, codec, out->constData(), out->size()) == text;
}

// The blanks atoi skips.
inline bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// atoi as the reader applies it: blanks, a sign, digits; clamped.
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
        if (v < (qint64(1) << 40))
            v = v * 10 + (*p - '0');
        ++p;
    }
    *ok = digits;
    return negative ? -v : v;
}

// Sizes of the reader's line buffers (mythes.hxx): a longer line would be
// read in pieces.
constexpr qsizetype kMaxIndexLine = MAX_WD_LEN - 2;
constexpr qsizetype kMaxDataLine = MAX_LN_LEN - 3;
constexpr qint64 kMaxMeanings = 100000;
constexpr qint64 kMaxIndexFile = 256ll * 1024 * 1024;

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// ThesaurusFile

ThesaurusFile::~ThesaurusFile() = default;

namespace {

// Reads a whole file; false with the reason when it cannot be opened or is
// larger than `limit`.
bool readWhole(const QString &path, qint64 limit, QByteArray *out, QString *error)
{
    const QString name = QFileInfo(path).fileName();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("%1 cannot be opened").arg(name));
    if (f.size() > limit)
        return fail(error, QStringLiteral("%1 is too large").arg(name));
    *out = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return fail(error, QStringLiteral("%1 cannot be read").arg(name));
    return true;
}

// The data file is held in memory while the thesaurus is in use.
constexpr qint64 kMaxDataFile = 512ll * 1024 * 1024;

} // namespace

bool ThesaurusFile::check(const QString &idxPath, const QString &datPath, QString *error)
{
    QByteArray index, data;
    if (!readWhole(idxPath, kMaxIndexFile, &index, error) || !readWhole(datPath, kMaxDataFile, &data, error))
        return false;
    return checkContents(index, QFileInfo(idxPath).fileName(), data, QFileInfo(datPath).fileName(), error);
}

bool ThesaurusFile::checkContents(const QByteArray &index, const QString &idxName, const QByteArray &dat,
                                  const QString &datName, QString *error)
{
    const qint64 datSize = dat.size();

    // Index: encoding, count, then "word|offset" lines up to the first
    // empty line, as the reader takes them.
    qsizetype pos = 0;
    auto nextLine = [&index, &pos](QByteArrayView *line) -> bool {
        if (pos >= index.size())
            return false;
        qsizetype nl = index.indexOf('\n', pos);
        if (nl < 0)
            nl = index.size();
        *line = QByteArrayView(index.constData() + pos, nl - pos);
        if (line->endsWith('\r'))
            line->chop(1);
        pos = nl + 1;
        return true;
    };
    QByteArrayView line;
    if (!nextLine(&line) || line.trimmed().isEmpty())
        return fail(error, QStringLiteral("%1 names no encoding").arg(idxName));
    const QByteArray codec = normalisedCodecName(line.toByteArray());
    if (!codecAvailable(codec))
        return fail(error, QStringLiteral("%1: unknown encoding \"%2\"")
                               .arg(idxName, QString::fromLatin1(line)));
    bool ok = false;
    if (!nextLine(&line))
        return fail(error, QStringLiteral("%1 has no entry count").arg(idxName));
    const qint64 count = leadingNumber(line.constData(), line.constData() + line.size(), &ok);
    if (!ok || count <= 0)
        return fail(error, QStringLiteral("%1 has no entries").arg(idxName));
    if (count > index.size())
        return fail(error, QStringLiteral("%1: entry count %2 does not fit the file")
                               .arg(idxName).arg(count));

    std::vector<qint64> offsets;
    offsets.reserve(size_t(count));
    std::string_view previous;
    while (qint64(offsets.size()) < count && nextLine(&line) && !line.isEmpty()) {
        if (line.size() > kMaxIndexLine)
            return fail(error, QStringLiteral("%1: an entry is too long").arg(idxName));
        const qsizetype bar = line.indexOf('|');
        if (bar < 0)
            continue;
        // Byte order (char_traits<char> compares like memcmp).
        const std::string_view word(line.data(), size_t(bar));
        if (!offsets.empty() && word < previous)
            return fail(error, QStringLiteral("%1 is not sorted (at \"%2\")")
                                   .arg(idxName, decodeText(codecOf(codec), codec, word.data(), qsizetype(word.size()))));
        const qint64 off = leadingNumber(line.constData() + bar + 1, line.constData() + line.size(), &ok);
        if (!ok || off < 0 || off >= datSize || off > 0x7fffffffll)
            return fail(error, QStringLiteral("%1: the entry \"%2\" points outside %3")
                                   .arg(idxName, decodeText(codecOf(codec), codec, word.data(), qsizetype(word.size())), datName));
        offsets.push_back(off);
        previous = word;
    }

    // Data: every entry the index points to is a "word|count" line followed
    // by that many whole lines.  The sum of the counts cannot exceed the
    // number of lines, which also bounds the work done here.
    const char *begin = dat.constData();
    const char *end = begin + datSize;
    qint64 totalLines = 0;
    for (const char *p = begin; p < end;) {
        const void *nl = memchr(p, '\n', size_t(end - p));
        ++totalLines;
        if (!nl)
            break;
        p = static_cast<const char *>(nl) + 1;
    }
    qint64 budget = totalLines;
    auto lineEnd = [end](const char *p) {
        const void *nl = memchr(p, '\n', size_t(end - p));
        return nl ? static_cast<const char *>(nl) : end;
    };
    for (const qint64 off : offsets) {
        const char *p = begin + off;
        const char *e = lineEnd(p);
        if (e - p > kMaxDataLine)
            return fail(error, QStringLiteral("%1: a line at %2 is too long").arg(datName).arg(off));
        const char *bar = static_cast<const char *>(memchr(p, '|', size_t(e - p)));
        if (!bar)
            continue; // the reader finds no meanings there
        const qint64 n = leadingNumber(bar + 1, e, &ok);
        if (!ok || n <= 0)
            continue;
        if (n > kMaxMeanings || n > budget)
            return fail(error, QStringLiteral("%1: the entry at %2 claims %3 meanings")
                                   .arg(datName).arg(off).arg(n));
        budget -= n;
        p = e < end ? e + 1 : end;
        for (qint64 k = 0; k < n; ++k) {
            if (p >= end)
                return fail(error, QStringLiteral("%1: the entry at %2 is cut short").arg(datName).arg(off));
            e = lineEnd(p);
            if (e - p > kMaxDataLine)
                return fail(error, QStringLiteral("%1: a line of the entry at %2 is too long")
                                       .arg(datName).arg(off));
            p = e < end ? e + 1 : end;
        }
    }
    return true;
}

namespace {

// One line as MyThes's readLine takes it: fgets(buf, nc) from *pos (at most
// nc - 1 bytes, up to and with a line feed), then the C string in buf (cut
// at a NUL byte) with its line end removed by mychomp.  False at the end
// of the data, where fgets finds nothing.
struct LineView
{
    const char *text = nullptr;
    qsizetype size = 0;
};

bool readLine(const char *end, const char **pos, qsizetype nc, LineView *line)
{
    const char *p = *pos;
    if (p >= end || nc <= 1)
        return false;
    const qsizetype room = std::min<qsizetype>(nc - 1, end - p);
    const char *nl = static_cast<const char *>(memchr(p, '\n', size_t(room)));
    const char *stop = nl ? nl + 1 : p + room;
    *pos = stop;
    const char *nul = static_cast<const char *>(memchr(p, '\0', size_t(stop - p)));
    const qsizetype k = (nul ? nul : stop) - p;
    qsizetype n = k;
    if (k > 0 && (p[k - 1] == '\r' || p[k - 1] == '\n'))
        n = k - 1;
    if (k > 1 && p[k - 2] == '\r')
        n = k - 2;
    line->text = p;
    line->size = n;
    return true;
}

// atoi as glibc computes it (strtol clamped to long, then cut to int).
int cAtoi(const char *p, const char *end)
{
    while (p < end && isCSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    constexpr unsigned long long limit = (unsigned long long)LONG_MAX + 1;
    unsigned long long v = 0;
    bool over = false;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        const unsigned d = unsigned(*p - '0');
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
    return int(r);
}

inline const char *findBar(const char *p, const char *end)
{
    return static_cast<const char *>(memchr(p, '|', size_t(end - p)));
}

} // namespace

std::unique_ptr<ThesaurusFile> ThesaurusFile::open(const QString &idxPath, const QString &datPath,
                                                   QString *error)
{
    std::unique_ptr<ThesaurusFile> f(new ThesaurusFile);
    if (!readWhole(idxPath, kMaxIndexFile, &f->m_index, error)
        || !readWhole(datPath, kMaxDataFile, &f->m_data, error)
        || !checkContents(f->m_index, QFileInfo(idxPath).fileName(), f->m_data, QFileInfo(datPath).fileName(),
                          error))
        return nullptr;
    f->m_idxPath = idxPath;
    if (!f->buildIndex()) {
        fail(error, QStringLiteral("%1 cannot be read").arg(QFileInfo(idxPath).fileName()));
        return nullptr;
    }
    f->m_codecKind = int(codecOf(f->m_codecName));
    return f;
}

// The index as MyThes takes it: the encoding line, the entry count, then
// "word|offset" lines up to the first empty one, at most `count` of them;
// lines without a bar are passed over.
bool ThesaurusFile::buildIndex()
{
    const char *end = m_index.constData() + m_index.size();
    const char *pos = m_index.constData();
    LineView line;
    QByteArray encoding;
    if (readLine(end, &pos, MAX_WD_LEN, &line))
        encoding = QByteArray(line.text, line.size);
    // A failed read leaves the previous line in the reader's buffer.
    LineView countLine{encoding.constData(), encoding.size()};
    if (readLine(end, &pos, MAX_WD_LEN, &line))
        countLine = line;
    const int count = cAtoi(countLine.text, countLine.text + countLine.size);
    if (count <= 0)
        return false;
    m_encodingName = QString::fromLatin1(encoding).trimmed();
    m_codecName = normalisedCodecName(encoding);

    m_entries.clear();
    m_entries.reserve(size_t(std::min<qint64>(count, m_index.size() / 2 + 1)));
    while (qint64(m_entries.size()) < count && readLine(end, &pos, MAX_WD_LEN, &line) && line.size > 0) {
        const char *e = line.text + line.size;
        const char *bar = findBar(line.text, e);
        if (!bar)
            continue;
        Entry entry;
        entry.word = quint32(line.text - m_index.constData());
        entry.length = quint32(bar - line.text);
        entry.offset = quint32(cAtoi(bar + 1, e));
        m_entries.push_back(entry);
    }
    m_entries.shrink_to_fit();
    return true;
}

// MyThes's binary search (strcmp order), step for step, so that even an
// index with repeated headwords gives the entry MyThes gives.
qsizetype ThesaurusFile::find(const QByteArray &word) const
{
    const qsizetype nw = qsizetype(m_entries.size());
    if (nw <= 0)
        return -1;
    const char *w = word.constData();
    const size_t wn = size_t(word.size());
    auto compare = [&](qsizetype i) {
        const Entry &e = m_entries[size_t(i)];
        const int r = memcmp(w, m_index.constData() + e.word, std::min<size_t>(wn, e.length));
        if (r != 0)
            return r;
        return wn < e.length ? -1 : (wn > e.length ? 1 : 0);
    };
    qsizetype lp = 0, up = nw - 1;
    if (compare(lp) < 0 || compare(up) > 0)
        return -1;
    for (;;) {
        const qsizetype mp = (lp + up) >> 1;
        const int j = compare(mp);
        if (j > 0)
            lp = mp + 1;
        else if (j < 0)
            up = mp - 1;
        else
            return mp;
        if (lp > up)
            return -1;
    }
}

// The entry as MyThes's Lookup reads it: the "word|count" line, then `count`
// meaning lines "part of speech|term|term...".  The terms are taken as the
// reader hands them over: an empty field makes it repeat the rest of the
// line in every later slot, so the fields are then taken from that rest.
bool ThesaurusFile::readEntry(const QString &word, QList<QStringList> *meanings, QStringList *flat) const
{
    if (meanings)
        meanings->clear();
    if (word.isEmpty())
        return false;
    QByteArray bytes;
    if (!encodeText(Codec(m_codecKind), m_codecName, word, &bytes) || bytes.isEmpty() || bytes.contains('\0'))
        return false;
    const qsizetype at = find(bytes);
    if (at < 0)
        return false;
    const quint32 offset = m_entries[size_t(at)].offset;
    if (qint64(offset) >= m_data.size())
        return false;
    const char *end = m_data.constData() + m_data.size();
    const char *pos = m_data.constData() + offset;
    LineView line;
    if (!readLine(end, &pos, MAX_LN_LEN - 1, &line))
        return false;
    const char *bar = findBar(line.text, line.text + line.size);
    if (!bar)
        return false;
    const int n = cAtoi(bar + 1, line.text + line.size);
    if (n <= 0 || size_t(n) > size_t(INT_MAX) / sizeof(mentry))
        return false;

    const Codec kind = Codec(m_codecKind);
    if (meanings) {
        meanings->reserve(n);
    } else if (flat) {
        // Room for every field of the entry's lines (at most n lines of at
        // most kMaxDataLine bytes): one allocation instead of regrowing.
        qsizetype fields = 0;
        const char *p = pos;
        for (int m = 0; m < n && p < end; ++m) {
            const char *e = static_cast<const char *>(memchr(p, '\n', size_t(end - p)));
            if (!e)
                e = end;
            for (const char *b = findBar(p, e); b; b = findBar(b + 1, e))
                ++fields;
            ++fields;
            p = e + 1;
        }
        flat->reserve(flat->size() + fields);
    }
    for (int m = 0; m < n; ++m) {
        // The check on opening makes sure every line is there.
        if (!readLine(end, &pos, MAX_LN_LEN - 1, &line))
            break;
        QStringList one;
        QStringList *out = meanings ? &one : flat;
        const char *e = line.text + line.size;
        const char *posBar = findBar(line.text, e);
        const char *d = posBar ? posBar + 1 : line.text;
        for (;;) {
            const char *b = findBar(d, e);
            if (b == d) {
                const QString rest = decodeText(kind, m_codecName, d, e - d);
                out->append(thesaurus_terms::synonymsOfMeaning(rest.split(QLatin1Char('|'))));
                break;
            }
            const char *fieldEnd = b ? b : e;
            const qsizetype len = fieldEnd - d;
            // The markers are ASCII: test and cut before decoding.
            if (!thesaurus_terms::hasAntonymMark(d, len)) {
                const qsizetype kept = thesaurus_terms::keptLength(d, len);
                if (kept > 0)
                    out->append(decodeText(kind, m_codecName, d, kept));
            }
            if (!b)
                break;
            d = b + 1;
        }
        if (meanings)
            meanings->append(std::move(one));
    }
    return true;
}

bool ThesaurusFile::lookupExact(const QString &word, QList<QStringList> *meanings)
{
    if (meanings)
        return readEntry(word, meanings, nullptr);
    QStringList ignored;
    return readEntry(word, nullptr, &ignored);
}

QString ThesaurusFile::lowerCase(const QString &word, const QString &locale)
{
    if (!m_localeSet || m_localeName != locale) {
        m_locale = QLocale(locale);
        m_localeName = locale;
        m_localeSet = true;
    }
    return m_locale.toLower(word);
}

bool ThesaurusFile::lookup(const QString &word, const QString &locale, QList<QStringList> *meanings)
{
    if (lookupExact(word, meanings))
        return true;
    const QString lower = lowerCase(word, locale);
    return lower != word && lookupExact(lower, meanings);
}

bool ThesaurusFile::lookupAll(const QString &word, const QString &locale, QStringList *synonyms)
{
    QStringList ignored;
    QStringList *out = synonyms ? synonyms : &ignored;
    out->clear();
    if (readEntry(word, nullptr, out))
        return true;
    const QString lower = lowerCase(word, locale);
    return lower != word && readEntry(lower, nullptr, out);
}

// ---------------------------------------------------------------------------
// WordSource

struct WordSource::LoadedDictionary
{
    std::unique_ptr<Hunspell> speller;
    QByteArray codec;
};

namespace {

QString languageOf(const QString &locale) { return locale.section(QLatin1Char('_'), 0, 0).toLower(); }

std::vector<WordDataFile> scanFolders(const QStringList &folders, bool thesauri)
{
    std::vector<WordDataFile> out;
    for (int fi = 0; fi < folders.size(); ++fi) {
        const QDir dir(folders.at(fi));
        if (folders.at(fi).isEmpty() || !dir.exists())
            continue;
        const QStringList names = dir.entryList(
            {thesauri ? QStringLiteral("th_*.idx") : QStringLiteral("*.dic")}, QDir::Files | QDir::Readable,
            QDir::Name);
        for (const QString &name : names) {
            const QString locale = thesauri ? thesaurus_terms::localeOfThesaurusFile(name)
                                            : thesaurus_terms::localeOfDictionaryFile(name);
            if (locale.isEmpty())
                continue;
            const QString base = name.left(name.size() - 4);
            const QString partner = dir.filePath(base + (thesauri ? QStringLiteral(".dat") : QStringLiteral(".aff")));
            if (!QFileInfo(partner).isFile())
                continue;
            out.push_back(WordDataFile{locale, dir.filePath(name), partner, name, fi});
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const WordDataFile &a, const WordDataFile &b) {
        if (a.fileName != b.fileName)
            return a.fileName < b.fileName;
        return a.folderIndex < b.folderIndex;
    });
    return out;
}

// Candidates for a locale: the exact locale first, then the same language,
// each group in file-name order.
std::vector<const WordDataFile *> candidatesFor(const std::vector<WordDataFile> &files, const QString &locale)
{
    std::vector<const WordDataFile *> exact, sameLanguage;
    if (locale.isEmpty())
        return exact;
    const QString lang = languageOf(locale);
    for (const WordDataFile &f : files) {
        if (f.locale.compare(locale, Qt::CaseInsensitive) == 0)
            exact.push_back(&f);
        else if (languageOf(f.locale) == lang)
            sameLanguage.push_back(&f);
    }
    exact.insert(exact.end(), sameLanguage.begin(), sameLanguage.end());
    return exact;
}

// Hunspell sizes its word table from the count on the first line of the
// .dic file: a count the file cannot hold would make it claim gigabytes.
bool dictionaryLooksSound(const QString &dicPath, const QString &affPath)
{
    const QFileInfo dic(dicPath);
    if (dic.size() <= 0 || QFileInfo(affPath).size() <= 0)
        return false;
    QFile f(dicPath);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray first = f.readLine(256).trimmed();
    if (first.startsWith("\xEF\xBB\xBF"))
        first = first.mid(3);
    bool ok = false;
    const qint64 count = leadingNumber(first.constData(), first.constData() + first.size(), &ok);
    return ok && count >= 0 && count <= dic.size();
}

} // namespace

WordSource::WordSource(const QStringList &thesaurusFolders, const QStringList &dictionaryFolders)
    : m_thesauri(scanFolders(thesaurusFolders, true)), m_dictionaries(scanFolders(dictionaryFolders, false))
{
}

WordSource::~WordSource() = default;

WordSource::LoadedThesaurus *WordSource::loadedThesaurus(const QString &locale)
{
    const auto it = m_byLocale.constFind(locale);
    if (it != m_byLocale.constEnd())
        return it.value();
    LoadedThesaurus *result = nullptr;
    QStringList errors;
    for (const WordDataFile *f : candidatesFor(m_thesauri, locale)) {
        // Locales whose files are links to one pair share it.
        QString key = QFileInfo(f->path).canonicalFilePath();
        if (key.isEmpty())
            key = f->path;
        if (auto done = m_loaded.value(key)) {
            result = done.get();
            break;
        }
        QString error;
        auto file = ThesaurusFile::open(f->path, f->partner, &error);
        if (!file) {
            errors << error;
            continue;
        }
        auto loaded = std::make_shared<LoadedThesaurus>();
        loaded->file = std::move(file);
        m_loaded.insert(key, loaded);
        result = loaded.get();
        break;
    }
    m_byLocale.insert(locale, result);
    if (!result && !errors.isEmpty())
        m_loadErrors.insert(locale, errors.join(QStringLiteral("; ")));
    return result;
}

bool WordSource::hasThesaurus(const QString &locale) { return loadedThesaurus(locale) != nullptr; }

ThesaurusFile *WordSource::thesaurus(const QString &locale)
{
    LoadedThesaurus *t = loadedThesaurus(locale);
    return t ? t->file.get() : nullptr;
}

bool WordSource::synonyms(const QString &locale, const QString &word, QStringList &out)
{
    out.clear();
    if (word.isEmpty())
        return false;
    LoadedThesaurus *t = loadedThesaurus(locale);
    if (!t)
        return false;
    const auto hit = t->cache.constFind(word);
    if (hit != t->cache.constEnd()) {
        out = hit->synonyms;
        return hit->found;
    }
    Cached c;
    c.found = t->file->lookupAll(word, locale, &c.synonyms);
    // Keep memory bounded over a long session.
    if (t->cache.size() > 200000)
        t->cache.clear();
    t->cache.insert(word, c);
    out = c.synonyms;
    return c.found;
}

bool WordSource::meanings(const QString &locale, const QString &word, QList<QStringList> *meanings)
{
    if (meanings)
        meanings->clear();
    ThesaurusFile *t = thesaurus(locale);
    return t && !word.isEmpty() && t->lookup(word, locale, meanings);
}

int WordSource::cachedWords() const
{
    int n = 0;
    for (const auto &t : m_loaded)
        n += int(t->cache.size());
    return n;
}

void WordSource::clearCache()
{
    for (const auto &t : std::as_const(m_loaded))
        t->cache.clear();
}

bool WordSource::hasDictionary(const QString &locale) const
{
    return !candidatesFor(m_dictionaries, locale).empty();
}

WordSource::LoadedDictionary *WordSource::loadedDictionary(const QString &locale)
{
    const auto it = m_dictionariesByLocale.constFind(locale);
    if (it != m_dictionariesByLocale.constEnd())
        return it.value().get();
    std::shared_ptr<LoadedDictionary> result;
    for (const WordDataFile *f : candidatesFor(m_dictionaries, locale)) {
        if (!dictionaryLooksSound(f->path, f->partner))
            continue;
        auto d = std::make_shared<LoadedDictionary>();
        d->speller = std::make_unique<Hunspell>(QFile::encodeName(f->partner).constData(),
                                                QFile::encodeName(f->path).constData());
        QByteArray codec = normalisedCodecName(QByteArray::fromStdString(d->speller->get_dict_encoding()));
        if (!codecAvailable(codec))
            codec = "UTF-8";
        d->codec = codec;
        result = d;
        break;
    }
    m_dictionariesByLocale.insert(locale, result);
    return result.get();
}

bool WordSource::checkSpelling(const QString &locale, const QString &word, QStringList *suggestions)
{
    if (suggestions)
        suggestions->clear();
    LoadedDictionary *d = loadedDictionary(locale);
    if (!d)
        return false;
    QByteArray bytes;
    const Codec kind = codecOf(d->codec);
    const bool encodable = encodeText(kind, d->codec, word, &bytes);
    if (encodable && d->speller->spell(bytes.toStdString()))
        return true;
    if (!suggestions || !encodable)
        return false;
    for (const std::string &s : d->speller->suggest(bytes.toStdString()))
        suggestions->append(decodeText(kind, d->codec, s.data(), qsizetype(s.size())));
    return false;
}
