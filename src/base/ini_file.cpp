#include "base/ini_file.h"
#include "base/file_stamp.h"
#include "base/atomic_file.h"
#include "base/base_log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <iterator>
#include <limits>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// A file's lines grouped by section.  Each line is held as the bytes it was
// read with (without its line break); lines that were not changed are views
// into `raw`, the file's bytes, so a big file is not held twice.
namespace ini_detail {

// Folded key name -> index of its first line in the section.
using KeyIndex = QHash<QString, qsizetype>;

struct Section
{
    bool hasHeader = false; // false for the lines before the first header
    QByteArray header;      // the "[name]" line as read
    QString name;           // folded, for lookups
    QList<QByteArray> lines;
    // Built on first use (under the lock, like every access), dropped when
    // lines are inserted or removed.
    mutable std::shared_ptr<const KeyIndex> keys;
};

struct IniText
{
    QByteArray raw; // the bytes on disk when read or written last
    bool bom = false;
    // What the lines beyond ASCII are, looked at when the first such line
    // is written (a read does not need it).
    bool encodingsKnown = false;
    bool legacyLines = false; // lines that are not UTF-8 (read in the code page)
    bool utf8Lines = false;   // lines of UTF-8 beyond ASCII
    QList<Section> sections;  // sections[0] holds the lines before the first header
    QHash<QString, qsizetype> firstSection; // folded name -> index
};

} // namespace ini_detail

using ini_detail::IniText;
using ini_detail::KeyIndex;
using ini_detail::Section;

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);

std::atomic<quint64> g_parses{0};

// Every access to a text (the shared ones in the cache and the lazily built
// key indexes) happens under this one lock; the calls are short and the
// program's settings are read on one thread, so it costs nothing.
QMutex &iniLock()
{
    static QMutex lock;
    return lock;
}

// The settings store's words, then the system's reason as it gave it.
QString writeError(const QString &path, const QString &reason)
{
    return QStringLiteral("Unable to write to %1: %2").arg(path, reason);
}

QString unreadableReason() { return QStringLiteral("the file cannot be read, and writing it would lose what it holds"); }

// ---- bytes of a line --------------------------------------------------------

bool isBlank(char c) { return c == ' ' || c == '\t'; }

QByteArrayView trimBlanks(QByteArrayView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s.at(b)))
        ++b;
    while (e > b && isBlank(s.at(e - 1)))
        --e;
    return s.sliced(b, e - b);
}

bool isAscii(QByteArrayView s)
{
    for (char c : s)
        if (uchar(c) >= 0x80)
            return false;
    return true;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isUtf8(QByteArrayView s)
{
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        const uchar c = uchar(s.at(i));
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        uchar lo = 0x80, hi = 0xBF; // range of the first continuation byte
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0)
                lo = 0xA0;
            else if (c == 0xED)
                hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F;
        } else {
            return false;
        }
        if (i + more >= n)
            return false;
        const uchar first = uchar(s.at(i + 1));
        if (first < lo || first > hi)
            return false;
        for (int k = 2; k <= more; ++k)
            if ((uchar(s.at(i + k)) & 0xC0) != 0x80)
                return false;
        i += more + 1;
    }
    return true;
}

// Windows code page 1252 at 0x80..0x9F; the five bytes it leaves undefined
// stand for the control character of the same number, as the system
// converters read them, so every byte reads as something and writes back.
constexpr char16_t kCp1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString fromCp1252(QByteArrayView s)
{
    QString out(s.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < s.size(); ++i) {
        const uchar c = uchar(s.at(i));
        d[i] = QChar(c >= 0x80 && c < 0xA0 ? kCp1252[c - 0x80] : char16_t(c));
    }
    return out;
}

// False when a character has no place in the code page.
bool toCp1252(const QString &s, QByteArray *out)
{
    out->resize(s.size());
    char *d = out->data();
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            d[i] = char(c);
            continue;
        }
        const char16_t *hit = std::find(std::begin(kCp1252), std::end(kCp1252), c);
        if (hit == std::end(kCp1252))
            return false;
        d[i] = char(0x80 + (hit - std::begin(kCp1252)));
    }
    return true;
}

// `part` is a piece of `line`; the whole line decides how it reads.
QString decodePart(QByteArrayView line, QByteArrayView part)
{
    if (isAscii(part))
        return QString::fromLatin1(part);
    return isUtf8(line) ? QString::fromUtf8(part) : fromCp1252(part);
}

// Names compare like QString::compare(Qt::CaseInsensitive): code point by
// code point, simple case folding.
QString fold(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t c = s.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(s.at(i), s.at(i + 1));
            ++i;
        }
        c = QChar::toCaseFolded(c);
        if (QChar::requiresSurrogates(c)) {
            out += QChar(QChar::highSurrogate(c));
            out += QChar(QChar::lowSurrogate(c));
        } else {
            out += QChar(char16_t(c));
        }
    }
    return out;
}

QString foldedPart(QByteArrayView line, QByteArrayView part)
{
    if (isAscii(part)) {
        QString out(part.size(), Qt::Uninitialized);
        QChar *d = out.data();
        for (qsizetype i = 0; i < part.size(); ++i) {
            const char c = part.at(i);
            d[i] = QLatin1Char(c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c);
        }
        return out;
    }
    return fold(decodePart(line, part));
}

// "[name]" (surrounding blanks allowed) gives the trimmed name; anything else
// is not a section line.
bool headerOf(QByteArrayView line, QByteArrayView *name)
{
    const QByteArrayView t = trimBlanks(line);
    if (!t.startsWith('['))
        return false;
    const qsizetype close = t.indexOf(']');
    if (close < 0)
        return false;
    *name = trimBlanks(t.sliced(1, close - 1));
    return true;
}

// "key=value": key and raw value (untrimmed value text).  Comment lines
// (";" or "#") and lines without "=" or with an empty key are not keys.
bool keyOf(QByteArrayView line, QByteArrayView *key, QByteArrayView *value = nullptr)
{
    const QByteArrayView t = trimBlanks(line);
    if (t.isEmpty() || t.startsWith(';') || t.startsWith('#') || t.startsWith('['))
        return false;
    const qsizetype eq = t.indexOf('=');
    if (eq <= 0)
        return false;
    const QByteArrayView k = trimBlanks(t.first(eq));
    if (k.isEmpty())
        return false;
    *key = k;
    if (value)
        *value = t.sliced(eq + 1);
    return true;
}

bool isBlankLine(QByteArrayView line) { return trimBlanks(line).isEmpty(); }

// ---- the parsed text ----------------------------------------------------------

void indexSections(IniText &t)
{
    t.firstSection.clear();
    for (qsizetype i = 0; i < t.sections.size(); ++i)
        if (t.sections.at(i).hasHeader)
            t.firstSection.insert(t.sections.at(i).name, i); // keeps the first
}

// `data` stays referenced by the lines, so it must not change afterwards.
IniText parse(const QByteArray &data)
{
    ++g_parses;
    IniText t;
    t.raw = data;
    t.sections.append(Section());
    const char *p = t.raw.constData();
    const qsizetype n = t.raw.size();
    qsizetype pos = 0;
    if (t.raw.startsWith(kUtf8Bom)) {
        t.bom = true;
        pos = kUtf8Bom.size();
    }
    while (pos < n) {
        const char *nl = static_cast<const char *>(std::memchr(p + pos, '\n', size_t(n - pos)));
        const qsizetype end = nl ? nl - p : n;
        qsizetype len = end - pos;
        if (len > 0 && p[pos + len - 1] == '\r')
            --len;
        const QByteArray line = QByteArray::fromRawData(p + pos, len);
        QByteArrayView name;
        if (headerOf(line, &name)) {
            Section s;
            s.hasHeader = true;
            s.header = line;
            s.name = foldedPart(line, name);
            t.sections.append(s);
        } else {
            t.sections.last().lines.append(line);
        }
        pos = end + 1;
    }
    indexSections(t);
    return t;
}

const KeyIndex &keysOf(const Section &s)
{
    if (!s.keys) {
        auto index = std::make_shared<KeyIndex>();
        for (qsizetype i = 0; i < s.lines.size(); ++i) {
            QByteArrayView key;
            if (keyOf(s.lines.at(i), &key))
                index->insert(foldedPart(s.lines.at(i), key), i); // keeps the first
        }
        s.keys = std::move(index);
    }
    return *s.keys;
}

// Index of the first section with this name, or -1.
qsizetype findSection(const IniText &t, const QString &section)
{
    return t.firstSection.value(fold(section), -1);
}

// Index of the key's first line in the section, or -1.
qsizetype findKey(const Section &s, const QString &key) { return keysOf(s).value(fold(key), -1); }

// The new text of a line.  ASCII is the same in every encoding.  A file
// written wholly in the code page (some line not UTF-8, none UTF-8 beyond
// ASCII) keeps to it, so the editor it was written with still shows it
// right; but only when the text fits the code page and its bytes cannot be
// taken for UTF-8 (which is how the line would read back).  Everything else
// is UTF-8, which holds any text and always reads back as written.
QByteArray encodeLine(IniText &t, const QString &line)
{
    QByteArray utf8 = line.toUtf8();
    if (isAscii(utf8))
        return utf8;
    if (!t.encodingsKnown) {
        auto learn = [&t](QByteArrayView l) {
            if (!isAscii(l))
                (isUtf8(l) ? t.utf8Lines : t.legacyLines) = true;
        };
        for (const Section &s : std::as_const(t.sections)) {
            learn(s.header);
            for (const QByteArray &l : s.lines)
                learn(l);
        }
        t.encodingsKnown = true;
    }
    if (t.legacyLines && !t.utf8Lines) {
        QByteArray legacy;
        if (toCp1252(line, &legacy) && !isUtf8(legacy))
            return legacy;
    }
    t.utf8Lines = true;
    return utf8;
}

// The file's bytes for `t` (CR LF after every line), and `t` rebuilt on
// them, as a fresh parse of those bytes would give it.
IniText withBytes(const IniText &t)
{
    qsizetype size = t.bom ? kUtf8Bom.size() : 0;
    for (const Section &s : t.sections) {
        if (s.hasHeader)
            size += s.header.size() + 2;
        for (const QByteArray &l : s.lines)
            size += l.size() + 2;
    }
    QByteArray data;
    data.reserve(size);
    if (t.bom)
        data += kUtf8Bom;
    for (const Section &s : t.sections) {
        if (s.hasHeader)
            data.append(s.header).append("\r\n", 2);
        for (const QByteArray &l : s.lines)
            data.append(l).append("\r\n", 2);
    }

    IniText out;
    out.raw = data;
    out.bom = t.bom;
    out.encodingsKnown = t.encodingsKnown;
    out.legacyLines = t.legacyLines;
    out.utf8Lines = t.utf8Lines;
    out.firstSection = t.firstSection;
    out.sections.reserve(t.sections.size());
    const char *p = out.raw.constData();
    qsizetype pos = t.bom ? kUtf8Bom.size() : 0;
    auto view = [&](const QByteArray &l) {
        const QByteArray v = QByteArray::fromRawData(p + pos, l.size());
        pos += l.size() + 2;
        return v;
    };
    for (const Section &s : t.sections) {
        Section n;
        n.hasHeader = s.hasHeader;
        n.name = s.name;
        n.keys = s.keys; // same lines at the same places
        if (s.hasHeader)
            n.header = view(s.header);
        n.lines.reserve(s.lines.size());
        for (const QByteArray &l : s.lines)
            n.lines.append(view(l));
        out.sections.append(std::move(n));
    }
    return out;
}

// ---- files on disk and the parses kept of them --------------------------------

qint64 nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct CachedFile
{
    FileStamp stamp;
    qint64 checkedAt = 0; // when the bytes were last known to be `text->raw`
    std::shared_ptr<const IniText> text;
    quint64 lastUse = 0;
};

constexpr int kCachedFiles = 8;

QHash<QString, CachedFile> &cache()
{
    static QHash<QString, CachedFile> files;
    return files;
}

quint64 g_uses = 0;

// A file changed at most a clock tick before we last saw its bytes could
// change again with the same size and times: such a file is compared byte
// for byte.  A file system that keeps whole seconds (no fraction in either
// time) gets the two seconds the coarsest ones need.
bool mayHaveChangedUnseen(const CachedFile &f)
{
    const bool wholeSeconds = f.stamp.modifiedNs % 1000000000 == 0 && f.stamp.changedNs % 1000000000 == 0;
    const qint64 margin = wholeSeconds ? 2000000000 : 100000000;
    return f.checkedAt - qMax(f.stamp.modifiedNs, f.stamp.changedNs) < margin;
}

void remember(const QString &key, const FileStamp &stamp, qint64 checkedAt, std::shared_ptr<const IniText> text)
{
    QHash<QString, CachedFile> &files = cache();
    files.insert(key, CachedFile{stamp, checkedAt, std::move(text), ++g_uses});
    while (files.size() > kCachedFiles) {
        auto oldest = files.begin();
        for (auto it = files.begin(); it != files.end(); ++it)
            if (it->lastUse < oldest->lastUse)
                oldest = it;
        files.erase(oldest);
    }
}

QString cacheKey(const QString &path) { return QFileInfo(path).absoluteFilePath(); }

std::shared_ptr<const IniText> emptyText()
{
    static const auto empty = [] {
        auto t = std::make_shared<IniText>();
        t->sections.append(Section());
        return std::shared_ptr<const IniText>(std::move(t));
    }();
    return empty;
}

struct Loaded
{
    std::shared_ptr<const IniText> text;
    // Set when the file exists but cannot be read: writers must not
    // replace what they could not read.
    QString problem;
    bool readable() const { return problem.isEmpty(); }
};

QString tooLargeReason()
{
    return QStringLiteral("the file is larger than %1 MiB, more than a settings file holds, and was not read")
        .arg(IniFile::kMaxFileBytes / (1024 * 1024));
}

QString notRegularReason() { return QStringLiteral("it is not a regular file (a device, pipe or folder) and was not read"); }

// What cannot be read is logged once per file and reason, not at every call.
Loaded unreadable(const QString &key, const QString &problem)
{
    static QSet<QString> told;
    if (!told.contains(key + problem)) {
        told.insert(key + problem);
        qCWarning(baseLog, "Settings file %s: %s", qUtf8Printable(key), qUtf8Printable(problem));
    }
    return {emptyText(), problem};
}

// The file's bytes, at most IniFile::kMaxFileBytes of them.  Opened without
// waiting (a pipe put there after the look is not waited for) and looked
// at again once open.
Loaded readBytes(const QString &key, QByteArray *data, FileStamp *stamp)
{
    const int fd = ::open(QFile::encodeName(key).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return unreadable(key, unreadableReason() + QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
    struct stat opened{};
    QString problem;
    if (::fstat(fd, &opened) != 0)
        problem = unreadableReason();
    else if (!S_ISREG(opened.st_mode))
        problem = notRegularReason();
    else if (opened.st_size > IniFile::kMaxFileBytes)
        problem = tooLargeReason();
    if (problem.isEmpty()) {
        data->resize(qsizetype(opened.st_size));
        qsizetype got = 0;
        // One byte more than the size shows a file that grew meanwhile.
        QByteArray more(1, '\0');
        for (;;) {
            char *into = got < data->size() ? data->data() + got : more.data();
            const size_t room = got < data->size() ? size_t(data->size() - got) : 1;
            const ssize_t n = ::read(fd, into, room);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                problem = unreadableReason() + QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
                break;
            }
            if (n == 0)
                break;
            if (got >= data->size()) {
                problem = unreadableReason() + QStringLiteral(" (it changed while read)");
                break;
            }
            got += n;
        }
        data->resize(got);
    }
    ::close(fd);
    if (!problem.isEmpty())
        return unreadable(key, problem);
    *stamp = fileStampOf(opened);
    return {};
}

Loaded loadText(const QString &path)
{
    const QString key = cacheKey(path);
    struct stat st{};
    if (::stat(QFile::encodeName(key).constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            cache().remove(key);
            return {emptyText(), QString()};
        }
        return unreadable(key, unreadableReason() + QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    // Looked at before opening: a pipe would wait for a writer, a device
    // could give bytes without end.
    if (!S_ISREG(st.st_mode))
        return unreadable(key, notRegularReason());
    if (st.st_size > IniFile::kMaxFileBytes)
        return unreadable(key, tooLargeReason());
    auto hit = cache().find(key);
    if (hit != cache().end() && hit->stamp == fileStampOf(st) && !mayHaveChangedUnseen(*hit)) {
        hit->lastUse = ++g_uses;
        return {hit->text, QString()};
    }

    const qint64 startedAt = nowNs();
    QByteArray data;
    FileStamp stamp;
    if (Loaded failed = readBytes(key, &data, &stamp); !failed.readable())
        return failed;

    hit = cache().find(key);
    if (hit != cache().end() && hit->stamp == stamp && hit->text->raw == data) {
        hit->checkedAt = startedAt;
        hit->lastUse = ++g_uses;
        return {hit->text, QString()};
    }
    auto text = std::make_shared<const IniText>(parse(data));
    remember(key, stamp, startedAt, text);
    return {text, QString()};
}

Result<void> saveText(const QString &path, const IniText &t)
{
    auto text = std::make_shared<const IniText>(withBytes(t));
    const qint64 startedAt = nowNs();
    // The old file stays as it was.
    if (const Result<void> written = atomicfile::write(path, text->raw); !written)
        return Result<void>::failed(writeError(path, written.message()));
    const QString key = cacheKey(path);
    struct stat st{};
    if (::stat(QFile::encodeName(key).constData(), &st) == 0)
        remember(key, fileStampOf(st), startedAt, std::move(text));
    else
        cache().remove(key);
    return {};
}

// The lock two programs take around the read, change and write of one
// settings file: flock on the folder that holds it.  The file itself is
// replaced by every write, so it cannot carry the lock, and a lock file
// beside it would be one more file in the user's folder (and one more to
// make on a full disk); the folder is there already, and the writes of the
// few settings files in one folder are short.
class WriteLock
{
public:
    explicit WriteLock(const QString &path)
    {
        // A folder that cannot be made is reported by the write, with the
        // system's reason.
        const QString folder = QFileInfo(path).absolutePath();
        QDir().mkpath(folder);
        m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0) {
            qCWarning(baseLog, "Settings file %s written without its lock: %s", qUtf8Printable(path),
                      std::strerror(errno));
            return;
        }
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
            return;
        // The interface thread never waits; elsewhere the wait is bounded.
        const QCoreApplication *app = QCoreApplication::instance();
        const bool mayWait = !app || QThread::currentThread() != app->thread();
        if (mayWait) {
            const QDeadlineTimer deadline(IniFile::kLockWaitMs);
            while (!deadline.hasExpired()) {
                const timespec pause{0, 5 * 1000 * 1000};
                ::nanosleep(&pause, nullptr);
                if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
                    return;
            }
        }
        qCWarning(baseLog, "Settings file %s: another program holds its lock; written without it", qUtf8Printable(path));
    }
    ~WriteLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // and with it the lock
    }
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;

private:
    int m_fd = -1;
};

// The stored text as the Windows routine hands it back: surrounding blanks
// removed, then one pair of enclosing double quotes.
QString cookValue(QByteArrayView line, QByteArrayView raw)
{
    QString v = decodePart(line, trimBlanks(raw));
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
        v = v.mid(1, v.size() - 2);
    return v;
}

// A line break inside a value would cut the line in two and could plant a
// key of its own; such characters are stored as blanks.
QString oneLine(QString s)
{
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

// Integers as the settings files have always held them: optional sign, decimal digits, or
// hexadecimal after "0x" / "$" (32 bits, wrapping into the sign like a
// colour value does).  Anything else fails.
bool parseInteger(const QString &text, int *out)
{
    QString s = text;
    bool negative = false;
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        negative = s.startsWith(QLatin1Char('-'));
        s.remove(0, 1);
    }
    int base = 10;
    if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        s.remove(0, 2);
    } else if (s.startsWith(QLatin1Char('$'))) {
        base = 16;
        s.remove(0, 1);
    }
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        const bool ok = base == 10 ? (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                                   : QStringLiteral("0123456789abcdefABCDEF").contains(c);
        if (!ok)
            return false;
    }
    bool ok = false;
    if (base == 16) {
        const quint64 v = s.toULongLong(&ok, 16);
        if (!ok || v > 0xFFFFFFFFull)
            return false;
        quint32 u = quint32(v);
        if (negative)
            u = 0u - u;
        *out = int(u);
        return true;
    }
    const quint64 v = s.toULongLong(&ok, 10);
    if (!ok)
        return false;
    const qint64 limit = negative ? qint64(std::numeric_limits<int>::max()) + 1 : std::numeric_limits<int>::max();
    if (v > quint64(limit))
        return false;
    *out = negative ? int(-qint64(v)) : int(v);
    return true;
}

} // namespace

quint64 ini_detail::parseCount() { return g_parses.load(); }

struct IniFile::Pending
{
    IniText text;
    // This object's changes, in order, applied again to the file as it is
    // when the update ends.
    QList<std::function<bool(IniText &)>> edits;
    bool changed = false;
};

IniFile::IniFile(const QString &fileName)
    : m_fileName(fileName)
{
}

IniFile::~IniFile() = default;

std::shared_ptr<const IniText> IniFile::current() const
{
    if (m_pending) // owned by this object; no share in its lifetime
        return std::shared_ptr<const IniText>(std::shared_ptr<const IniText>(), &m_pending->text);
    return loadText(m_fileName).text;
}

namespace {
// The file as it is now, `edits` applied, written when one changed it: the
// keys another program wrote since this one read the file stay.
Result<void> applyToFile(const QString &path, const QList<std::function<bool(IniText &)>> &edits)
{
    const WriteLock fileLock(path);
    const Loaded loaded = loadText(path);
    if (!loaded.readable())
        return Result<void>::failed(writeError(path, loaded.problem));
    IniText text = *loaded.text; // shares the lines until one is changed
    bool changed = false;
    for (const auto &edit : edits)
        changed = edit(text) || changed;
    if (!changed)
        return {};
    return saveText(path, text);
}
} // namespace

Result<void> IniFile::change(std::function<bool(IniText &)> edit)
{
    if (m_pending) {
        if (edit(m_pending->text))
            m_pending->changed = true;
        m_pending->edits.append(std::move(edit));
        return {};
    }
    return applyToFile(m_fileName, {std::move(edit)});
}

Result<void> IniFile::problem() const
{
    const QMutexLocker lock(&iniLock());
    const Loaded loaded = loadText(m_fileName);
    if (!loaded.readable())
        return Result<void>::failed(QStringLiteral("%1: %2").arg(m_fileName, loaded.problem));
    return {};
}

void IniFile::beginUpdate()
{
    const QMutexLocker lock(&iniLock());
    if (m_pending)
        return;
    const Loaded loaded = loadText(m_fileName);
    auto pending = std::make_unique<Pending>();
    pending->text = *loaded.text;
    m_pending = std::move(pending);
}

Result<void> IniFile::endUpdate()
{
    const QMutexLocker lock(&iniLock());
    if (!m_pending)
        return {};
    const std::unique_ptr<Pending> pending = std::move(m_pending);
    if (!pending->changed)
        return {};
    return applyToFile(m_fileName, pending->edits);
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    return rawRead(section, key, def);
}

Result<void> IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    return rawWrite(section, key, value);
}

QString IniFile::rawRead(const QString &section, const QString &key, const QString &def) const
{
    const QMutexLocker lock(&iniLock());
    const std::shared_ptr<const IniText> t = current();
    const qsizetype s = findSection(*t, section);
    if (s < 0)
        return def;
    const Section &sec = t->sections.at(s);
    const qsizetype at = findKey(sec, key);
    if (at < 0)
        return def;
    QByteArrayView name, value;
    keyOf(sec.lines.at(at), &name, &value);
    return cookValue(sec.lines.at(at), value);
}

Result<void> IniFile::rawWrite(const QString &section, const QString &key, const QString &value)
{
    const QMutexLocker lock(&iniLock());
    const QString sectionName = oneLine(section).trimmed();
    const QString name = oneLine(key).trimmed();
    const QString stored = oneLine(value);
    const QString line = name + QLatin1Char('=') + stored;
    return change([sectionName, name, stored, line](IniText &t) {
        const qsizetype s = findSection(t, sectionName);
        if (s < 0) {
            Section added;
            added.hasHeader = true;
            added.header = encodeLine(t, QLatin1Char('[') + sectionName + QLatin1Char(']'));
            QByteArrayView header;
            headerOf(added.header, &header);
            added.name = foldedPart(added.header, header); // as a later read will see it
            added.lines.append(encodeLine(t, line));
            t.sections.append(added);
            t.firstSection.insert(added.name, t.sections.size() - 1); // unless one came first
            return true;
        }
        Section &sec = t.sections[s];
        const qsizetype at = findKey(sec, name);
        if (at >= 0) {
            // A value written back as it reads keeps its line as it is
            // (its bytes, blanks and quotes), and the file is not rewritten.
            QByteArrayView oldName, oldValue;
            keyOf(std::as_const(sec.lines).at(at), &oldName, &oldValue);
            if (cookValue(std::as_const(sec.lines).at(at), oldValue) == stored)
                return false;
            // The new line has the same key, so the index stays right.
            sec.lines[at] = encodeLine(t, line);
        } else {
            // After the section's last non-blank line, before the blank
            // lines that separate it from the next one.
            qsizetype pos = sec.lines.size();
            while (pos > 0 && isBlankLine(sec.lines.at(pos - 1)))
                --pos;
            sec.lines.insert(pos, encodeLine(t, line));
            sec.keys.reset();
        }
        return true;
    });
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    const QString s = readString(section, key, QString());
    int v = 0;
    return parseInteger(s, &v) ? v : def;
}

Result<void> IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

Result<void> IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString &section) const
{
    const QMutexLocker lock(&iniLock());
    return findSection(*current(), section) >= 0;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    const QMutexLocker lock(&iniLock());
    const std::shared_ptr<const IniText> t = current();
    const qsizetype s = findSection(*t, section);
    return s >= 0 && findKey(t->sections.at(s), key) >= 0;
}

QStringList IniFile::readSection(const QString &section) const
{
    const QMutexLocker lock(&iniLock());
    const std::shared_ptr<const IniText> t = current();
    const qsizetype s = findSection(*t, section);
    QStringList keys;
    if (s < 0)
        return keys;
    for (const QByteArray &line : t->sections.at(s).lines) {
        QByteArrayView key;
        if (keyOf(line, &key))
            keys << decodePart(line, key);
    }
    return keys;
}

Result<void> IniFile::eraseSection(const QString &section)
{
    const QMutexLocker lock(&iniLock());
    if (!m_pending && !QFileInfo::exists(m_fileName))
        return {};
    const QString name = fold(section);
    return change([name](IniText &t) {
        const qsizetype before = t.sections.size();
        t.sections.removeIf([&](const Section &s) { return s.hasHeader && s.name == name; });
        if (t.sections.size() == before)
            return false;
        indexSections(t);
        return true;
    });
}

Result<void> IniFile::deleteKey(const QString &section, const QString &key)
{
    const QMutexLocker lock(&iniLock());
    if (!m_pending && !QFileInfo::exists(m_fileName))
        return {};
    return change([section, key](IniText &t) {
        const qsizetype s = findSection(t, section);
        if (s < 0)
            return false;
        Section &sec = t.sections[s];
        const qsizetype at = findKey(sec, key);
        if (at < 0)
            return false;
        sec.lines.removeAt(at);
        sec.keys.reset();
        return true;
    });
}
